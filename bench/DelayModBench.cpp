// Cost per sample (both channels) of every delay and modulation entry at 48 and
// 192 kHz, and the cost of the first chunk of a delay switched in at 8x against a
// running one.

#include "bench/PedalCost.h"

namespace
{
const bool registered = farrow::bench::registerPedalCosts ({
    58, 59, 60, 61, 66, 67, 68, 69, // the eight delays
    23, 24, 25, 26, 27, 28, 29, 30, // chorus and flanger
    35, 36, 37, 38,                 // vibrato
});

const bool chunksRegistered = farrow::bench::registerChunksAt8x ({ 58, 60, 23, 37 });
} // namespace
