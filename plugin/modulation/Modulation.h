#pragma once

#include "plugin/params/ParamTable.h"

namespace farrow
{

/*  Modulation sources and targets. Source 0 is the morph, 1..8 the macros; a
    source's value is the raw value of Morph or Macro1..Macro8. The 65 targets are
    the ten continuous controls of each slot (Drive .. X4: target 10 x slot + k)
    and the board's Input, Output, Mix, LowKeep and Gate (targets 60..64). Depths
    are in the target's normalised units, -1..1.

    Constants and index maps only, for any thread; the modulation state itself
    belongs to the processor (its depths, flags and morph ends, Modulation.cpp).
*/
constexpr int numSources = 9;
constexpr int numMacros = 8;
constexpr int numTargets = 65;
constexpr int targetsPerSlot = 10;

/** The most characters a macro's name keeps, for its knob's caption. */
constexpr int macroNameLength = 14;

/** A depth smaller than this in size counts as none. */
constexpr float smallestDepth = 0.003f;

/** The target of a parameter index, or -1 for a parameter without one. */
constexpr int modIndex (int index) noexcept
{
    if (index >= 0 && index < pInput)
    {
        const int offset = index % paramsPerSlot;
        return offset >= offDrive ? targetsPerSlot * (index / paramsPerSlot) + offset - offDrive : -1;
    }
    return index >= pInput && index <= pGate ? index - pInput + numSlots * targetsPerSlot : -1;
}

/** The parameter index of a target 0..64. */
constexpr int targetParam (int target) noexcept
{
    return target < numSlots * targetsPerSlot ? slotParam (target / targetsPerSlot, target % targetsPerSlot + offDrive)
                                              : target + paramsPerSlot;
}

} // namespace farrow
