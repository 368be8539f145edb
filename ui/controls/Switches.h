#pragma once

#include "ui/look/Theme.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class FarrowdeckAudioProcessor;

/*  The board's switches and its one choice box.

    Footswitch: a slot's round on/off switch with an LED in the pedal's colour; the
    slot panel owns its attachment to the slot's On parameter and sets led and
    hasPedal. ToggleText: a text button bound to a boolean parameter (Limiter,
    DC Block, Bypass). ChoiceBox: a combo box bound to a choice parameter
    (Oversampling). Their attachments turn every click or choice into one change
    gesture, so each is one undo step and the host sees it as automation; automation
    from the host shows on them.

    Message thread only. ToggleText and ChoiceBox own their attachments.
*/
namespace farrow::ui
{

class Footswitch : public juce::ToggleButton
{
public:
    Footswitch();
    ~Footswitch() override;

    /** The LED's colour; the slot panel gives it the pedal's colour made brighter. */
    juce::Colour led { theme::ledOn };
    /** The slot holds a known pedal. The LED lights only when the switch is on and this is set. */
    bool hasPedal = false;

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Footswitch)
};

class ToggleText : public juce::TextButton
{
public:
    /** A button showing buttonText, bound to the boolean parameter of row paramIndex (clamped
        to the table), titled with its display name and with its help as tooltip. */
    ToggleText (FarrowdeckAudioProcessor& processor, int paramIndex, const juce::String& buttonText);
    ~ToggleText() override;

private:
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToggleText)
};

class ChoiceBox : public juce::ComboBox
{
public:
    /** A box with the items of itemList (separated by "|"; item i + 1 stands for choice
        i), bound to the choice parameter of row paramIndex (clamped to the table),
        titled with its display name and with its help as tooltip (on the box and on
        its text). */
    ChoiceBox (FarrowdeckAudioProcessor& processor, int paramIndex, const juce::String& itemList);
    ~ChoiceBox() override;

private:
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChoiceBox)
};

} // namespace farrow::ui
