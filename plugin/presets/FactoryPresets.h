#pragma once

#include "plugin/params/ParamTable.h"

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

namespace farrow::dsp
{
struct PedalInfo;
}

/*  The factory library and its recipe language.

    Factory presets are not documents but recipes in the units a user would type.
    A board preset is a chain of stages joined by ">", each a pedal's catalogue
    name with an optional settings list in parentheses, plus an optional board
    recipe:

        "Rodent(d=90 c=70 l=-6) > Hall(d=2.5s c=4k mix=18)"      "lowkeep=90"

    A settings list is tokens separated by spaces, tabs or commas. d and c go
    through the pedal's own drive and character scales (as typed values at
    120 bpm), l is dB, mix per cent, hp and lp Hz (or a note, or "off"), and an
    extra control is named by its catalogue name in lower case without spaces,
    "-" or "_" (or x1..x4). The bare word "off" switches the slot off. A board
    recipe holds in, out (dB), mix (per cent), lowkeep (Hz) and gate (dB).

    Everything here is read on the message thread. The two lists are built once,
    on first use, and hold pointers to the static texts of the tables.
*/
namespace farrow::factory
{

/** One factory board preset. */
struct ChainPreset
{
    const char* name;
    const char* use;    // category by use
    const char* effect; // category by effect
    const char* chain;  // the chain recipe
    const char* board;  // the board recipe, possibly empty
};

/** One factory pedal preset. */
struct PedalPreset
{
    int pedal = 0; // pedal id
    const char* name = "";
    const char* settings = ""; // a settings list
};

/** One slot's values as a recipe or a pedal preset gives them, in real units.
    The defaults are those of an empty slot. */
struct SlotValues
{
    int pedal = 0;
    bool on = true;
    float drive = 0.5f;
    float character = 0.5f;
    float level = 0.0f; // dB
    float hp = 20.0f;   // Hz; 20 is off
    float mix = 1.0f;
    float lp = 20000.0f; // Hz; 20000 is off
    std::array<float, 4> extras { 0.5f, 0.5f, 0.5f, 0.5f };

    /** A fresh slot of that pedal: knobs at half, 0 dB, filters off, the pedal's
        own mix and extra-control defaults. */
    static SlotValues freshFor (const dsp::PedalInfo& pedal);

    /** The ten continuous values in the order of the slot's parameters from Drive:
        k = 0 Drive, 1 Char, 2 Level, 3 Hp, 4 Mix, 5 Lp, 6..9 X1..X4. */
    static constexpr int numControls = 10;
    float& control (int k);
    float control (int k) const { return const_cast<SlotValues&> (*this).control (k); }
};

/** The board values a board recipe sets; the defaults are the board's resting ones. */
struct BoardValues
{
    float input = 0.0f;  // dB
    float output = 0.0f; // dB
    float mix = 1.0f;
    float lowKeep = 20.0f; // Hz
    float gate = -80.0f;   // dB
};

/** A whole board preset read from its two recipes. */
struct ChainValues
{
    std::array<SlotValues, numSlots> slots {};
    BoardValues board {};
};

/** The uses and effects by which the board presets are grouped, in menu order. */
constexpr int numUses = 9;
constexpr int numEffects = 10;
extern const char* const uses[numUses];
extern const char* const effects[numEffects];

/** The 77 board presets; the index is the preset's number everywhere. */
const std::vector<ChainPreset>& chainPresets();

/** The 198 pedal presets, three per pedal in catalogue order. */
const std::vector<PedalPreset>& pedalPresets();

/** Reads a settings list into values, token by token, later tokens overriding
    earlier ones. On the first bad token: false, and error says which, for
    example
        Rodent: "q=13" is not a setting of this pedal
    values may then hold the earlier tokens' effect; callers discard them. */
bool readSettings (const dsp::PedalInfo& pedal, const juce::String& settings, SlotValues& values, juce::String& error);

/** Reads a board preset's chain and board recipes into values, from the empty
    board up. False with a message naming the preset on the first error. */
bool readChain (const ChainPreset& preset, ChainValues& values, juce::String& error);

} // namespace farrow::factory
