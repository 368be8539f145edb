#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

class FarrowdeckAudioProcessor;

/*  The small pieces every control and panel of the board shares: what counts as a
    popup click, the parameter behind an index, labels that let clicks through, and
    the options every popup menu of the editor opens with.

    Message thread only. Nothing here owns anything.
*/
namespace farrow::ui
{

/** A press that asks for a control's menu: the right button, or Ctrl held with any
    button. On Linux and Windows Ctrl is also JUCE's command key, so a control that has
    a menu must take this test before the framework's own drag handling sees the press
    (a juce::Slider would read Ctrl as "switch to velocity mode"). Every control with a
    popup uses this one test. */
bool isPopupClick (const juce::MouseEvent& e) noexcept;

/** The parameter object of a parameter index, or null outside 0..89 or before the
    processor has resolved its parameters. */
juce::RangedAudioParameter* parameterAt (const FarrowdeckAudioProcessor& processor, int paramIndex) noexcept;

/** The display name of a parameter index from the parameter table (index clamped to 0..89). */
juce::String displayName (int paramIndex);

/** The default typeface at height (plain), the text colour and the justification, and
    the label and its children let mouse clicks through to what lies under them. */
void styleLabel (juce::Label& label, float height, juce::Colour colour, juce::Justification justification);

/** Options for a popup menu shown at target: target as the target component and, as
    the parent, the board view around it inside the nearest juce::AudioProcessorEditor
    (LookAndFeel::menuParentFor), so the menu opens inside the plug-in window at the
    board's scale; no parent when there is no editor. */
juce::PopupMenu::Options menuOptionsFor (juce::Component& target);

/** The help text of a parameter: a sentence for each board parameter, the display
    name for the slot parameters (whose help comes from the pedal in the slot). */
juce::String paramHelp (int paramIndex);

/** A knob's tooltip: its help followed by how to reset it and type a value. */
juce::String knobTooltip (const juce::String& help);

} // namespace farrow::ui
