#pragma once

#include "ui/controls/ModulationMark.h"
#include "ui/controls/ValueEntry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class FarrowdeckAudioProcessor;

/*  A slot's HP and LP as the two ends of one band on a logarithmic axis from 20 Hz
    to 20 kHz: the band is the part of the spectrum the slot lets through.

    Position p on the axis (0..1) stands for 20 x 1000^p Hz; the line runs from
    x = 7 to x = w - 7 at y = 8. A press on the line takes the nearer end within
    5 px of it, or the band between them; the press position applies at once and the
    drag follows (the ends stay 0.05 of the axis apart, the band keeps its width). A
    press below the line types a frequency into the end on that side; a double-click
    on the line switches both filters off. Every drag, typed end and double-click is
    one undo step: the change gestures of the parameters it moves stay open from the
    press to the release, and a slider deleted mid-drag closes them first.

    Writes never round-trip an end that did not move (position to Hz to normalised
    would shift it by a hair and record a step for a click that moved nothing).

    Polled: the owner calls refresh() on its tick. Message thread only. Owns its
    typed entry, one for both ends.
*/
namespace farrow::ui
{

class RangeSlider : public juce::Component, public juce::SettableTooltipClient
{
public:
    /** A band of 120 x 30 on the HP parameter lowIndex and the LP parameter highIndex. */
    RangeSlider (FarrowdeckAudioProcessor& processor, int lowIndex, int highIndex);
    ~RangeSlider() override;

    /** Re-reads both ends, their texts and their modulation; repaints when something shown changed. */
    void refresh();

    /** The line's colour (the accent at first); repaints on a change. */
    void setLineColour (juce::Colour colour);
    juce::Colour getLineColour() const noexcept { return colour; }

    int getLowIndex() const noexcept { return lowIndex; }
    int getHighIndex() const noexcept { return highIndex; }

    /** The line in the slider's coordinates: from (7, 8) to (w - 7, 8). */
    juce::Line<float> getLine() const;

    /** The two handles' positions on the axis as drawn: the lower one 0 while it is
        not above 0, the upper one 1 while it is negative (before the first refresh). */
    float getDrawnLow() const noexcept;
    float getDrawnHigh() const noexcept;
    /** The x (whole pixels) at which a position on the axis is drawn. */
    int handleX (float position) const noexcept;

    /** The axis: the position of a frequency (clamped to 0..1) and the frequency of a position. */
    static float positionOf (float hz) noexcept;
    static float frequencyAt (float position) noexcept;

    enum Part
    {
        nothing = 0,
        lowerEnd,
        upperEnd,
        wholeBand
    };

    /** What a press on the line at x takes, with the ends where they were last shown. */
    Part partAt (float x) const noexcept;

    /** What the slider shows, as last refreshed. */
    float getShownLow() const noexcept { return shownLow; }
    float getShownHigh() const noexcept { return shownHigh; }
    const juce::String& getLowText() const noexcept { return lowText; }
    const juce::String& getHighText() const noexcept { return highText; }
    /** The modulation of each end; its modNorm is the heard position on the axis. */
    const ModulationView& getShownModLow() const noexcept { return shownModLow; }
    const ModulationView& getShownModHigh() const noexcept { return shownModHigh; }
    Part getDragPart() const noexcept { return dragPart; }
    ValueEntry* getValueEntry() const noexcept { return valueEntry.get(); }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    float span() const noexcept { return (float) (getWidth() - 14); }
    float axisAt (float x) const noexcept;

    /** The drag rule for the mouse at x. */
    void dragTo (float x);
    /** Writes both ends from axis positions (no gestures of its own), then refreshes. */
    void set (float lowPos, float highPos);
    /** Writes one end's frequency unless the end already stands there. */
    void writeEnd (int index, float hz);
    /** The commit of a typed end. */
    void typeEnd (bool upper, const juce::String& text);
    void endGestures();

    FarrowdeckAudioProcessor& processor;
    const int lowIndex, highIndex;
    juce::String lowText, highText;
    juce::Colour colour;
    float shownLow = -1.0f, shownHigh = -1.0f;
    ModulationView shownModLow, shownModHigh;
    Part dragPart = nothing;
    float grabOffset = 0.0f; // press position minus the lower end's position (band drags)
    float bandWidth = 0.0f;  // upper minus lower position at the press (band drags)
    std::unique_ptr<ValueEntry> valueEntry;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RangeSlider)
};

} // namespace farrow::ui
