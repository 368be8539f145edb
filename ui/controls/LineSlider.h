#pragma once

#include "ui/controls/ModulationMark.h"
#include "ui/controls/ValueEntry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class FarrowdeckAudioProcessor;

/*  A flat control that sets one parameter along a glowing line: the slot panels' and
    the detail page's MIX.

    The line runs from x = 7 to x = w - 7 at y = 8; a press anywhere on its top 14
    pixels, with any button, puts the value there and drags it (one change gesture
    from press to release); a press below opens a typed entry over the value text; a
    double-click on the line returns to the parameter's default. A mark across the
    line shows where the morph and the macros take the value.

    Polled: the owner calls refresh() on its tick. Message thread only. Owns its
    typed entry; a slider deleted mid-drag closes its gesture first.
*/
namespace farrow::ui
{

class LineSlider : public juce::Component, public juce::SettableTooltipClient
{
public:
    /** A slider of 120 x 28 on parameter paramIndex, label drawn under the line's start. */
    LineSlider (FarrowdeckAudioProcessor& processor, int paramIndex, const juce::String& label);
    ~LineSlider() override;

    /** Re-reads the value, its text and the modulation; repaints when something shown changed. */
    void refresh();

    /** The line's colour (the accent at first); repaints on a change. */
    void setLineColour (juce::Colour colour);
    juce::Colour getLineColour() const noexcept { return colour; }

    int getParamIndex() const noexcept { return paramIndex; }

    /** The line in the slider's coordinates: from (7, 8) to (w - 7, 8). */
    juce::Line<float> getLine() const;

    /** What the slider shows, as last refreshed (the value -1 before the first refresh). */
    float getShownNorm() const noexcept { return shownNorm; }
    const juce::String& getValueText() const noexcept { return valueText; }
    const ModulationView& getShownModulation() const noexcept { return shown; }
    bool isDragging() const noexcept { return dragging; }
    ValueEntry* getValueEntry() const noexcept { return valueEntry.get(); }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    /** The normalised value under the mouse x: 0 at or left of x 7, 1 at or right of w - 7. */
    float valueAt (float x) const;
    void setFromX (float x);

    FarrowdeckAudioProcessor& processor;
    const int paramIndex;
    juce::String label;
    juce::String valueText;
    juce::Colour colour;
    float shownNorm = -1.0f;
    ModulationView shown;
    bool dragging = false;
    std::unique_ptr<ValueEntry> valueEntry;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LineSlider)
};

} // namespace farrow::ui
