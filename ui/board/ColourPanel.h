#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

#include <functional>

namespace farrow::ui
{

/*  The colour card of the board view: the user picks the window background and the
    panels colour (the two user colours of the theme, ui/look/Theme.h) with a colour
    selector, or resets both to the defaults.

    A pick changes the theme at once (every open board view follows at its next tick)
    and is written to the preferences file when the picks pause: the board view calls
    tick() on every refresh, and the colours are written 15 ticks after the last change
    of the theme. Hiding the panel, or its going away with the board view, writes a
    pick that is still waiting; a reset is written at once.

    Built hidden by the board view, which owns it; message thread only.
*/
class ColourPanel : public juce::Component, private juce::ChangeListener
{
public:
    ColourPanel();
    ~ColourPanel() override;

    /** Makes colour (opaque) the colour of the current target and raises the theme's generation. */
    void setChosenColour (juce::Colour colour);

    /** One refresh tick of the board view: writes waiting picks once the theme has not
        changed for saveDelayTicks ticks. */
    void tick();

    /** Called by the Close button; the board view hides the panel. */
    std::function<void()> onClose;

    static constexpr int saveDelayTicks = 15;

    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    /** Edits background (0) or panels (1) from now on, and shows that colour. */
    void selectTarget (int index);
    void resetColours();
    void showInSelector (juce::Colour colour);

    juce::OwnedArray<juce::TextButton> targetButtons; // "Background", "Panels"
    juce::ColourSelector selector;
    juce::TextButton resetButton { "Reset colours" };
    juce::TextButton closeButton { "Close" };

    int target = 0;        // 0 background, 1 panels
    bool updating = false; // the panel itself is setting the selector
    bool unsaved = false;  // a pick not yet written
    int seenGeneration = 0;
    int saveCountdown = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColourPanel)
};

} // namespace farrow::ui
