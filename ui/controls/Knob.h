#pragma once

#include "ui/controls/ModulationMark.h"
#include "ui/controls/ValueEntry.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class FarrowdeckAudioProcessor;

/*  The rotary control of every continuous parameter the board shows as a knob: the
    slot panels' three, the detail page's, the five board knobs and the macros.

    A knob is a name row, a rotary face (its inner PopupSlider, drawn by the look and
    feel) and a value row. The face is dragged like a slider (up or right raises it,
    250 px for the whole range); a double-click or an Alt-click sends it back to its
    default; a click on the value row opens a typed entry; popup clicks (right button
    or Ctrl) go to onPopup when the owner installed one. Over the face it marks where
    the morph and the macros take the parameter: a dot at the heard value and an arc
    from the knob's own value to it, in the colour of the first source acting.

    Every write goes through the parameter: a drag is one change gesture from press to
    release (the slider attachment opens and closes it), a typed value is
    setFromText's gesture, so each edit is one undo step and the host sees automation.
    A knob deleted during a drag closes its gesture first.

    The knob never polls by itself: its owner calls refresh() on its tick. Message
    thread only; it reads the processor's parameters and depth table directly.
*/
namespace farrow::ui
{

/** The knob's inner slider: a juce::Slider that hands popup clicks to onPopup (when
    installed) and then ignores that press's drag, release and double-click. Modifier
    keys never switch it to velocity-sensitive dragging: Ctrl is the popup key where a
    popup exists and otherwise drags as a plain drag does. */
class PopupSlider : public juce::Slider
{
public:
    PopupSlider();
    ~PopupSlider() override;

    std::function<void()> onPopup;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

private:
    bool popupClick = false; // the current press went to onPopup

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PopupSlider)
};

class Knob : public juce::Component
{
public:
    /** A knob of 60 x 84 on parameter paramIndex with the name label. */
    Knob (FarrowdeckAudioProcessor& processor, int paramIndex, const juce::String& label);
    ~Knob() override;

    /** Re-reads the value text and the modulation; repaints when something shown changed. */
    void refresh();

    /** The face's arc colour (the slider's "colour" property); repaints the face on a change. */
    void setKnobColour (juce::Colour colour);
    juce::Colour getKnobColour() const;

    /** The name row; repaints on a change. */
    void setLabel (const juce::String& newLabel);
    const juce::String& getLabel() const noexcept { return label; }

    /** Where a double-click or an Alt-click takes the knob, as a real value (the
        parameter's default unless set otherwise). */
    void setDefaultValue (float realValue);

    int getParamIndex() const noexcept { return paramIndex; }

    /** The face. Its bounds in the knob and its rotary parameters are the dial the
        assign overlay draws on; its tooltip is the knob's (see knobTooltip). */
    PopupSlider& getSlider() noexcept { return slider; }
    const PopupSlider& getSlider() const noexcept { return slider; }

    /** What the knob shows, as last refreshed. */
    const juce::String& getValueText() const noexcept { return valueText; }
    const ModulationView& getShownModulation() const noexcept { return shown; }
    /** A slider drag is under way (between its drag start and drag end). */
    bool isDragging() const noexcept { return dragging; }
    /** The open typed entry, or null. */
    ValueEntry* getValueEntry() const noexcept { return valueEntry.get(); }

    /** A click on the name row (the macros: rename). */
    std::function<void()> onLabelClick;
    /** A popup click on the rows (the macros: their menu). The owner gives the slider
        the same function for the face. */
    std::function<void()> onPopup;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    static constexpr int rowHeight = 14; // the name row on top and the value row at the bottom
    static constexpr int rowMargin = 2;  // the rows' texts keep this clear of the knob's sides

private:
    FarrowdeckAudioProcessor& processor;
    const int paramIndex;
    juce::String label;
    juce::String valueText;
    ModulationView shown;
    bool dragging = false;
    PopupSlider slider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    std::unique_ptr<ValueEntry> valueEntry;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
};

} // namespace farrow::ui
