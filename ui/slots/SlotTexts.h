#pragma once

#include "engine/Catalogue.h"

#include <juce_core/juce_core.h>

/*  The texts a slot's controls take from its pedal, shared by the slot panel and the
    details page, which show the same knobs, band and MIX line of one slot: the third
    knob's caption and help (the pedal's own third knob, or the slot's Level) and the
    tooltips of the band and the MIX line.

    Any thread; plain functions of the catalogue entry, owning nothing.
*/
namespace farrow::ui
{

/** The tooltip of a slot's HP/LP band. */
extern const char* const bandHelp;
/** The tooltip of a slot's MIX line. */
extern const char* const mixHelp;

/** A catalogue text, empty where the entry has none. */
juce::String pedalText (const char* text);

/** The third knob's caption: the pedal's own third knob, else "Level" (also without a pedal). */
juce::String thirdKnobCaption (const farrow::dsp::PedalInfo* info);

/** The third knob's help: the pedal's own when it names and explains a third knob,
    else the slot's Level. */
juce::String thirdKnobHelp (const farrow::dsp::PedalInfo* info);

} // namespace farrow::ui
