// Cost per sample of the tone pedals (distortions, extremes, amps, equalisers, Push,
// Filter) at 48 and 192 kHz.

#include "bench/PedalCost.h"

namespace
{
const bool registered = farrow::bench::registerPedalCosts ({
    1, 17, 18, 19,      // Rodent, Warm, Tape, Iron
    4, 2, 22,           // Chainsaw, Fold, Glitch
    12, 13, 14, 15, 16, // Tweed, Chime, Stack, Lead, Modern
    11, 51, 52, 53,     // EQ, Bass EQ, Mid EQ, Air EQ
    3, 10,              // Push, Filter
});
} // namespace
