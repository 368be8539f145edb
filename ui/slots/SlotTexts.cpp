/*
 * Defines the slot texts: two fixed tooltips, and the third knob's caption and help, which fall
 * back to the slot's Level when there is no entry or it names no third knob.
 */
#include "ui/slots/SlotTexts.h"

namespace farrow::ui
{

const char* const bandHelp = "HP: a high-pass on this pedal's output, 12 dB per octave, up to 2 kHz. Takes the mud "
                             "or the boom out of what the pedal adds. All the way down it is off";

const char* const mixHelp = "MIX: this pedal against what came into its slot. 100 % is the pedal alone, 0 % is as "
                            "if it were off. Reverbs, delays and resonators put out the effect alone, so this is "
                            "how much of it you hear (choosing one sets it for you)";

// A null catalogue text becomes an empty string instead of being passed to the String constructor.
juce::String pedalText (const char* text) { return text != nullptr ? juce::String (text) : juce::String(); }

juce::String thirdKnobCaption (const farrow::dsp::PedalInfo* info)
{
    return info != nullptr && info->thirdName != nullptr ? juce::String (info->thirdName) : juce::String ("Level");
}

juce::String thirdKnobHelp (const farrow::dsp::PedalInfo* info)
{
    // Also checks thirdName, so a pedal with help text but no third-knob name gets the Level help,
    // matching its "Level" caption.
    if (info != nullptr && info->thirdName != nullptr && info->thirdHelp != nullptr)
        return info->thirdHelp;
    return "Level: the slot's output, into the next slot. Use it to hit the next pedal harder or softer";
}

} // namespace farrow::ui
