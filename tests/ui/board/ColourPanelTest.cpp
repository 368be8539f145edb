/*
 * Tests the colour panel on its own: its layout, its drawing, and how a pick in its colour
 * selector changes the shared theme at once. They also fix when the two colours reach the
 * preferences file. Writing is held back by tick(): nothing is stored until saveDelayTicks ticks
 * after the tick that saw the last change. Hiding or destroying the panel, and Reset, write at
 * once. The fixture calls tick() directly and counts ticks, so no real timer is involved.
 */
#include "tests/ui/Harness.h"

#include "ui/board/ColourPanel.h"
#include "ui/look/Theme.h"

namespace
{
namespace theme = farrow::ui::theme;
using farrow::test::findFirst;
using farrow::ui::ColourPanel;

// The first text button whose text matches; a miss is reported with the text sought.
juce::TextButton& button (ColourPanel& panel, const juce::String& text)
{
    auto* b = findFirst<juce::TextButton> (panel, [&] (auto& candidate) { return candidate.getButtonText() == text; });
    EXPECT_NE (b, nullptr) << text;
    return *b;
}

// The first colour selector found in the panel.
juce::ColourSelector& selectorOf (ColourPanel& panel) { return *findFirst<juce::ColourSelector> (panel); }

/** The panel as the board view holds it: 600 x 380, shown. */
struct ColourPanelTest : farrow::test::EditorFixture
{
    // Held by pointer so a test can destroy the panel while it is still shown.
    std::unique_ptr<ColourPanel> panel = std::make_unique<ColourPanel>();

    ColourPanelTest()
    {
        panel->setSize (600, 380);
        panel->setVisible (true);
    }

    /** The two colours in the preferences file, or empty texts when there is no file. */
    std::pair<juce::String, juce::String> stored() const
    {
        // No file gives a pair of empty strings.
        if (! preferencesFile().existsAsFile())
            return {};
        juce::PropertiesFile file (preferencesFile(), juce::PropertiesFile::Options());
        return { file.getValue ("backgroundColour"), file.getValue ("panelColour") };
    }

    void ticks (int n)
    {
        for (int i = 0; i < n; ++i)
            panel->tick();
    }

    /** A pick in the selector, as the user drags in it. */
    void pick (juce::Colour c)
    {
        // dispatchPendingMessages delivers the selector's change broadcast now, so the panel
        // reacts without the message loop running.
        auto& selector = selectorOf (*panel);
        selector.setCurrentColour (c, juce::sendNotification);
        selector.dispatchPendingMessages();
    }
};

TEST_F (ColourPanelTest, LayoutAt600By380)
{
    const std::pair<const char*, juce::Rectangle<int>> cases[] = {
        { "Close", { 500, 338, 80, 28 } },
        { "Reset colours", { 372, 338, 120, 28 } },
        { "Background", { 20, 44, 160, 30 } },
        { "Panels", { 20, 84, 160, 30 } },
    };
    for (const auto& [text, bounds] : cases)
        EXPECT_EQ (button (*panel, text).getBounds(), bounds) << text;
    EXPECT_EQ (selectorOf (*panel).getBounds(), juce::Rectangle<int> (220, 44, 360, 286));
}

TEST_F (ColourPanelTest, DrawsTheCardAndTheTwoSwatchesInTheThemesColours)
{
    // Non-default colours, so the samples cannot match the defaults by chance.
    theme::setBackground (juce::Colour (0xff2b3a2f), juce::Colour (0xff41584a));
    const auto picture = farrow::test::snapshot (*panel);
    farrow::test::savePicture (picture, "colour panel");

    farrow::test::expectSamples (picture,
                                 {
                                     { { 590, 200 }, theme::panelRaised, "card" },
                                     { { 0, 200 }, theme::grid, "outline, left" },
                                     { { 599, 200 }, theme::grid, "outline, right" },
                                     { { 200, 59 }, theme::background, "background swatch" },
                                     { { 200, 99 }, theme::panels, "panels swatch" },
                                 },
                                 1);
}

TEST_F (ColourPanelTest, APickChangesTheThemeAtOnceAndRaisesTheGeneration)
{
    const int before = theme::generation.load();
    pick (juce::Colour (0x80336699)); // the selector has no alpha slider; a colour with alpha comes out opaque
    EXPECT_EQ (theme::background.getARGB(), 0xff336699u);
    EXPECT_EQ (theme::panels, theme::defaultPanels);
    // One pick raises the generation by exactly one.
    EXPECT_EQ (theme::generation.load(), before + 1);

    // The Panels target edits the other colour, and the selector shows it first.
    button (*panel, "Panels").triggerClick();
    pump (50);
    EXPECT_TRUE (button (*panel, "Panels").getToggleState());
    EXPECT_FALSE (button (*panel, "Background").getToggleState());
    EXPECT_EQ (selectorOf (*panel).getCurrentColour(), theme::defaultPanels);
    pick (juce::Colour (0xff8d8d8d));
    EXPECT_EQ (theme::panels.getARGB(), 0xff8d8d8du);
    EXPECT_EQ (theme::background.getARGB(), 0xff336699u);
}

TEST_F (ColourPanelTest, ThreePicksAreWrittenOnce15TicksAfterTheLast)
{
    // Three picks one tick apart; each change restarts the countdown.
    pick (juce::Colour (0xff101010));
    ticks (1);
    pick (juce::Colour (0xff202020));
    ticks (1);
    pick (juce::Colour (0xff303030));
    ticks (1); // the tick that sees the last change

    ticks (ColourPanel::saveDelayTicks - 1);
    EXPECT_FALSE (preferencesFile().exists()) << "nothing written while the picks may go on";
    ticks (1);
    // The background is the last pick, and the panels colour is stored as text too, still at its
    // starting value.
    EXPECT_EQ (stored(), std::make_pair (juce::String ("ff303030"), juce::String ("ff191d23")));

    preferencesFile().deleteFile();
    // Many more ticks after the file is deleted: the countdown does not write a second time.
    ticks (3 * ColourPanel::saveDelayTicks);
    EXPECT_FALSE (preferencesFile().exists()) << "written once";
}

TEST_F (ColourPanelTest, HidingThePanelWritesAWaitingPickAtOnceAndTheCountdownNothingMore)
{
    pick (juce::Colour (0xff445566));
    ticks (2);
    // Hiding writes the waiting pick without any further tick.
    panel->setVisible (false);
    EXPECT_EQ (stored().first, "ff445566");

    preferencesFile().deleteFile();
    ticks (3 * ColourPanel::saveDelayTicks);
    EXPECT_FALSE (preferencesFile().exists());
}

TEST_F (ColourPanelTest, ResetWritesTheDefaultsAtOnceAndShowsThem)
{
    button (*panel, "Panels").triggerClick();
    pump (50);
    pick (juce::Colour (0xff556677));
    const int before = theme::generation.load();

    // Reset stores both defaults straight away, with no ticks.
    button (*panel, "Reset colours").triggerClick();
    pump (50);
    EXPECT_EQ (stored(), std::make_pair (juce::String ("ff13161b"), juce::String ("ff191d23")));
    EXPECT_EQ (theme::panels, theme::defaultPanels);
    EXPECT_EQ (theme::background, theme::defaultBackground);
    EXPECT_GT (theme::generation.load(), before);
    EXPECT_EQ (selectorOf (*panel).getCurrentColour(), theme::defaultPanels) << "the target's default colour";
}

TEST_F (ColourPanelTest, APickRightBeforeTheEditorClosesIsKeptForTheNextEditor)
{
    pick (juce::Colour (0xff6a5acd));
    ticks (3);
    panel.reset(); // the board view goes, and its colour panel with it, shown

    EXPECT_EQ (stored().first, "ff6a5acd");

    // The next editor of this or another process reads the pick back.
    farrow::test::InitialTheme::reset();
    theme::loadColours();
    EXPECT_EQ (theme::background.getARGB(), 0xff6a5acdu);
}

TEST_F (ColourPanelTest, ShowingThePanelAgainShowsTheColourInForce)
{
    // While the panel is hidden, the theme changes elsewhere; showing it again loads the colour in
    // force into the selector instead of keeping its last pick.
    panel->setVisible (false);
    // Another window changes the background meanwhile.
    theme::setBackground (juce::Colour (0xff0f3f2f), theme::panels);
    ++theme::generation;
    panel->setVisible (true);
    EXPECT_EQ (selectorOf (*panel).getCurrentColour(), juce::Colour (0xff0f3f2f));
}

TEST_F (ColourPanelTest, CloseAsksTheOwner)
{
    int closes = 0;
    // Close only calls onClose, once per click.
    panel->onClose = [&] { ++closes; };
    button (*panel, "Close").triggerClick();
    pump (50);
    EXPECT_EQ (closes, 1);
}

} // namespace
