#pragma once

// The factory tables as written, for FactoryPresets.cpp, which builds the lists from
// them once, on the message thread. Constant data; owns nothing.

#include "plugin/presets/FactoryPresets.h"

namespace farrow::factory
{

/** A pedal preset as tabled: the pedal by its catalogue name. */
struct PedalRow
{
    const char* pedal;
    const char* name;
    const char* settings;
};

constexpr int numChainPresets = 77;
constexpr int numPedalRows = 198;

extern const ChainPreset chainTable[numChainPresets];
extern const PedalRow pedalTable[numPedalRows];

} // namespace farrow::factory
