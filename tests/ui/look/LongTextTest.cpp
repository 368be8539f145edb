// Long texts on the board, in a real editor at scale 1: a knob's name and value, a
// slot's preset name in its row and in its menu. Each is drawn on one line inside its
// own box, smaller, then cut at its end; never cut at both ends, never on two lines,
// and no menu grows across the window. FARROW_PICTURES keeps the pictures.

#include "tests/ui/Harness.h"

#include "plugin/params/ParamTable.h"
#include "ui/board/PluginEditor.h"
#include "ui/look/LookAndFeel.h"
#include "ui/look/Theme.h"

namespace
{
namespace theme = farrow::ui::theme;
using farrow::test::snapshot;

constexpr int chord = 41; // its third extra is the Scale, one of whose names is "Phrygian Dominant"

/** 128 characters, as a preset name may be. */
const juce::String longName =
    juce::String::repeatedString ("Warm crunch for the verse with a slow chorus ", 3).substring (0, 128);

struct LongTextTest : farrow::test::EditorFixture
{
    std::unique_ptr<FarrowdeckAudioProcessorEditor> editor;

    void SetUp() override
    {
        processor.choosePedal (0, chord);
        processor.setFromText (farrow::slotParam (0, farrow::offX3), "Phrygian Dominant");
        processor.setMacroName (0, "Filter Sweep And Drive");
        processor.setSlotPresetName (0, longName);
        editor = std::make_unique<FarrowdeckAudioProcessorEditor> (processor);
        editor->content.timerCallback(); // the first refresh: values, names
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        editor.reset();
        pump (20);
    }

    /** Whether any pixel of the columns x0 .. x0 + 1 of a band of rows stands out from the surface. */
    static bool textAtColumns (const juce::Image& picture, int x0, juce::Range<int> rows, juce::Colour surface)
    {
        for (int y = rows.getStart(); y < rows.getEnd(); ++y)
            for (int x = x0; x < x0 + 2; ++x)
                if (theme::contrast (picture.getPixelAt (x, y), surface) > 1.5f)
                    return true;
        return false;
    }

    /** The rows of area in which some pixel stands out from the surface. */
    static juce::Range<int> textRows (const juce::Image& picture, juce::Rectangle<int> area, juce::Colour surface)
    {
        int top = area.getBottom(), bottom = area.getY();
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (theme::contrast (picture.getPixelAt (x, y), surface) > 1.5f)
                {
                    top = juce::jmin (top, y);
                    bottom = juce::jmax (bottom, y + 1);
                }
        return { top, juce::jmax (top, bottom) };
    }
};

TEST_F (LongTextTest, AKnobsNameAndValueStayWithinTheKnob)
{
    auto& board = editor->content;
    board.showDetails (0);
    const auto& offsets = board.detailPanel.knobParams;
    const auto at = std::find (offsets.begin(), offsets.end(), farrow::offX3);
    ASSERT_NE (at, offsets.end());
    auto* scale = board.detailPanel.knobs[(int) (at - offsets.begin())];
    ASSERT_EQ (scale->getValueText(), "Phrygian Dominant");
    auto& macro = *board.macroKnobs[0];
    ASSERT_EQ (macro.getLabel(), "Filter Sweep A") << "a macro's name keeps 14 characters";

    // The page first, with the value; then the board under it, with the macros.
    const auto scaleKnob = board.getLocalArea (scale, scale->getLocalBounds());
    const auto withPage = snapshot (*editor);
    farrow::test::savePicture (withPage, "long-knob-value", 2);
    board.detailPanel.hide(); // deletes the page's knobs
    const auto withoutPage = snapshot (*editor);
    farrow::test::savePicture (withoutPage, "long-knob-caption", 2);

    struct Case
    {
        const char* what;
        const juce::Image& picture;
        juce::Rectangle<int> knob; // in the window
        juce::Range<int> rows;     // the row's pixel rows, in the window
        juce::Colour surface;
    };
    const auto macroKnob = macro.getBounds();
    const Case cases[] = {
        { "the value \"Phrygian Dominant\"",
          withPage,
          scaleKnob,
          { scaleKnob.getBottom() - 14, scaleKnob.getBottom() },
          theme::panelRaised },
        { "the caption \"Filter Sweep A\"",
          withoutPage,
          macroKnob,
          { macroKnob.getY(), macroKnob.getY() + 14 },
          theme::panel },
    };
    for (const auto& c : cases)
    {
        EXPECT_FALSE (textAtColumns (c.picture, c.knob.getX(), c.rows, c.surface)) << c.what << ": its left edge";
        EXPECT_FALSE (textAtColumns (c.picture, c.knob.getRight() - 2, c.rows, c.surface)) << c.what << ": its right";
        EXPECT_TRUE (textAtColumns (c.picture, c.knob.getX() + 12, c.rows, c.surface)) << c.what << ": drawn";
    }
}

TEST_F (LongTextTest, ALongPresetNameIsOneLineInItsRowAndItsMenuStaysNarrow)
{
    auto& slot = *editor->content.slots[0];
    ASSERT_EQ (slot.presetsButton.getButtonText(), longName);

    auto picture = snapshot (*editor);
    farrow::test::savePicture (picture, "long-preset-row", 2);
    const auto row = editor->content.getLocalArea (&slot, slot.presetsButton.getBounds());
    const auto rows = textRows (picture, row.reduced (2), theme::panelRaised);
    EXPECT_LE (rows.getLength(), 11) << "one line of text: " << rows.getStart() << " to " << rows.getEnd();
    EXPECT_GT (rows.getLength(), 5);

    // The menu of the slot's presets, with that name among the user's own.
    const auto folder = FarrowdeckAudioProcessor::getPedalPresetFolder (chord);
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (folder.getChildFile (longName + ".farrowpedal").replaceWithText ("<PedalPreset/>"));
    slot.showPresetMenu();
    auto* menu = farrow::test::findFirst<juce::Component> (*editor, [] (auto& c) { return c.getName() == "menu"; });
    ASSERT_NE (menu, nullptr);
    EXPECT_LE (menu->getWidth(), farrow::ui::LookAndFeel::maxMenuItemWidth + 16) << "not across the window";
    picture = snapshot (*editor);
    farrow::test::savePicture (picture, "long-preset-menu", 2);
}

} // namespace
