#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace farrow::ui
{

/*  One of the morph's end buttons, "A" or "B", beside the morph strip.

    A plain click is the button's own click (onClick: the strip goes to that end).
    Alt-click stores the board as it sounds as this end (onStore); Ctrl, the right
    button or Shift open the morph menu of this end (onMenu). A press that went to
    onStore or onMenu is consumed: its drag and release are withheld from the button,
    so it never also clicks. Window managers on Linux often take Alt-click for
    themselves; the menu's "Set A" and "Set B" items always work.

    After a store the board view calls flashStored: the button lights white and fades
    over 17 ticks of 25 ms (about 0.43 s).

    Message thread only; the flash timer is a message-thread timer.
*/
class MorphEndButton : public juce::TextButton, public juce::Timer
{
public:
    explicit MorphEndButton (const juce::String& buttonText);
    ~MorphEndButton() override;

    /** A menu press (Ctrl, the right button, or Shift). */
    std::function<void()> onMenu;
    /** An Alt press: store this end. */
    std::function<void()> onStore;

    /** Starts the store flash at full strength (again, when it is running). */
    void flashStored();

    float getFlash() const noexcept { return flash; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
    void timerCallback() override;

private:
    bool consumed = false;
    float flash = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MorphEndButton)
};

} // namespace farrow::ui
