// Cost per sample (both channels) of every phaser, wah and resonator entry at
// 48 kHz and at 192 kHz (the running rate of 4x oversampling at 48 kHz).

#include "bench/PedalCost.h"

namespace
{
const bool registered = farrow::bench::registerPedalCosts ({ 31, 32, 33, 34, 62, 63, 64, 65, 39, 40, 41, 42 });
} // namespace
