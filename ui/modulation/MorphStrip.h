#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class FarrowdeckAudioProcessor;

namespace farrow::ui
{

/*  The morph slider of the board's bottom strip: moves the Morph parameter between
    end A (0, left) and end B (1, right).

    A press sets Morph where it lands and holds one change gesture on Morph until the
    release, so a press, its drags and the release are one undo step; every move also
    runs the processor's morphMoved at once, so an absolute morph follows the mouse
    without waiting for the processor's timer. A popup click (right button or Ctrl)
    goes to onPopup (the board view's morph menu) and moves nothing; a double-click
    sends the board to end A (setMorph (0), a step of its own).

    The strip never polls by itself: the board view calls refresh on its tick, and
    the strip repaints only when the drawn value or the absolute flag changed.

    Message thread only. Owns nothing but the gesture it may hold, which its
    destructor ends.
*/
class MorphStrip : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit MorphStrip (FarrowdeckAudioProcessor&);
    ~MorphStrip() override;

    /** Re-reads Morph and the absolute flag; repaints when either changed. */
    void refresh();

    /** A right-button or Ctrl press; installed by the board view (the morph menu). */
    std::function<void()> onPopup;

    /** The normalised Morph value last drawn; -1 before the first refresh. */
    float getShownValue() const noexcept { return shownValue; }
    /** Whether a press holds a change gesture on Morph. */
    bool isDragging() const noexcept { return dragging; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    /** Sets Morph from the mouse x (inside the open gesture) and follows it at once. */
    void setFromMouse (const juce::MouseEvent&);

    FarrowdeckAudioProcessor& processor;
    float shownValue = -1.0f;
    bool dragging = false;
    bool shownAbsolute = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MorphStrip)
};

} // namespace farrow::ui
