// The morph end buttons: which modifiers store, open the menu or click, that a
// consumed press never clicks too, and the store flash.

#include "tests/ui/Harness.h"

#include "ui/look/Theme.h"
#include "ui/modulation/MorphEndButton.h"

namespace
{
using namespace farrow::test;
namespace theme = farrow::ui::theme;

/** A button with counters on its three callbacks. */
struct CountingButton
{
    // A 26 by 38 button; the tests press it at its centre, (13, 19).
    farrow::ui::MorphEndButton button { "A" };
    int clicks = 0, stores = 0, menus = 0;

    CountingButton()
    {
        button.setBounds (0, 0, 26, 38);
        button.setVisible (true);
        button.onClick = [this] { ++clicks; };
        button.onStore = [this] { ++stores; };
        button.onMenu = [this] { ++menus; };
    }

    // Names the callbacks that fired, in the fixed order click, store, menu; an empty string if
    // none fired.
    juce::String outcome() const
    {
        juce::StringArray what;
        if (clicks > 0)
            what.add ("click");
        if (stores > 0)
            what.add ("store");
        if (menus > 0)
            what.add ("menu");
        return what.joinIntoString ("+");
    }
};

// Each row gives a press's modifiers and the one callback it should fire.
struct ModifierCase
{
    const char* name;
    int modifiers;
    const char* outcome;
};

// On Linux Cmd is Ctrl, so Alt with Cmd is Alt with Ctrl: the menu.
const ModifierCase modifierCases[] = {
    { "plain", mods::none, "click" },
    { "Alt", mods::alt, "store" },
    { "Alt+Shift", mods::alt | mods::shift, "store" },
    { "Alt+Ctrl", mods::alt | mods::ctrl, "menu" },
    { "Alt+right button", mods::alt | mods::right, "menu" },
    { "Ctrl", mods::ctrl, "menu" },
    { "right button", mods::right, "menu" },
    { "Shift", mods::shift, "menu" },
};

using MorphEndButtonTest = EditorFixture;

TEST_F (MorphEndButtonTest, ModifiersPickStoreMenuOrTheButtonsOwnPress)
{
    for (const auto& c : modifierCases)
    {
        CountingButton b;
        Mouse mouse (b.button);
        mouse.press ({ 13.0f, 19.0f }, c.modifiers);
        // Only a press the button handles itself leaves it in the down state; store and menu
        // presses are taken before the button sees them.
        const bool ownPress = b.button.getState() == juce::Button::buttonDown;
        mouse.drag ({ 14.0f, 20.0f });
        mouse.release();

        const juce::String expected = c.outcome;
        EXPECT_EQ (ownPress, expected == "click") << c.name << ": only a plain press reaches the button";
        // Here the click count is not checked; whether a release clicks is left to the window test
        // below.
        if (expected != "click")
        {
            EXPECT_EQ (b.outcome(), expected) << c.name;
        }
        // Whatever the press did, the button is back to normal after the release.
        EXPECT_EQ (b.button.getState(), juce::Button::buttonNormal) << c.name;
    }
}

TEST_F (MorphEndButtonTest, ADisabledButtonNeitherStoresNorOpensItsMenu)
{
    CountingButton b;
    b.button.setEnabled (false);
    Mouse mouse (b.button);
    // Both an Alt press and a right-button press on a disabled button must fire nothing, the click
    // included.
    mouse.click ({ 13.0f, 19.0f }, mods::alt);
    mouse.click ({ 13.0f, 19.0f }, mods::right);
    EXPECT_EQ (b.outcome(), "");
}

TEST_F (MorphEndButtonTest, TheFlashFadesOverSeventeenTicksAndRestartsAtFullStrength)
{
    CountingButton b;
    // MorphEndButton is a juce::Timer, so its ticks can be run directly, with no real time
    // passing.
    auto& timer = static_cast<juce::Timer&> (b.button);

    b.button.flashStored();
    EXPECT_EQ (b.button.getFlash(), 1.0f);
    EXPECT_TRUE (timer.isTimerRunning());
    EXPECT_EQ (timer.getTimerInterval(), 25);

    // After sixteen ticks the flash is still above zero and the timer still runs; the seventeenth
    // brings it to zero and stops the timer.
    for (int tick = 1; tick <= 16; ++tick)
        timer.timerCallback();
    EXPECT_GT (b.button.getFlash(), 0.0f);
    EXPECT_TRUE (timer.isTimerRunning());

    timer.timerCallback();
    EXPECT_EQ (b.button.getFlash(), 0.0f);
    EXPECT_FALSE (timer.isTimerRunning());

    timer.timerCallback(); // a late tick changes nothing
    EXPECT_EQ (b.button.getFlash(), 0.0f);

    // Extra ticks after the fade must not stop a new flash from starting again at full strength.
    for (int tick = 0; tick < 5; ++tick)
        timer.timerCallback();
    b.button.flashStored();
    EXPECT_EQ (b.button.getFlash(), 1.0f);
}

TEST_F (MorphEndButtonTest, AFlashingButtonIsDrawnWhiteAndThenAsAnyButton)
{
    CountingButton b;
    b.button.flashStored();
    auto picture = snapshot (b.button);
    savePicture (picture, "end-button-flash", 6);
    // Away from the letter: white at 0.75 over the button's own fill.
    const auto lit = picture.getPixelAt (4, 32);
    EXPECT_GT (lit.getBrightness(), 0.75f);

    auto& timer = static_cast<juce::Timer&> (b.button);
    for (int tick = 0; tick < 17; ++tick)
        timer.timerCallback();
    picture = snapshot (b.button);
    // After seventeen ticks the same pixel is the plain raised-panel fill again.
    EXPECT_TRUE (hasColourAt (picture, { 4, 32 }, theme::panelRaised, 2));
}

//==============================================================================
// Through a real window: JUCE's own click handling, which decides whether a release
// clicks the button.
using MorphEndButtonWindow = WindowFixture;

TEST_F (MorphEndButtonWindow, AConsumedPressNeverClicksAndAPlainOneDoes)
{
    for (const auto& c : modifierCases)
    {
        CountingButton b;
        TestWindow window (b.button);
        // A real click with each modifier set; messages are pumped so JUCE's own click handling
        // can run before the counts are read, and this time a plain press must click.
        window.click ({ 13, 19 }, c.modifiers);
        pump (10);
        EXPECT_EQ (b.outcome(), juce::String (c.outcome)) << c.name;
    }
}

} // namespace
