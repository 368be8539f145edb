/*
 * Tests the board's plug-in editor without a real window. Each test builds an editor over the
 * fixture's processor through open(), then drives it with setSize, menu items run through the
 * harness, keyPressed and direct calls on its content, and checks sizes, the stored scale, menus,
 * theme and key handling. The processor's uiScale is shared between editors: an editor opens at
 * the stored scale and a resize writes the scale back, so a later open() sees what an earlier
 * editor left. Theme colours, their generation counter and the tooltips switch are process-wide.
 * Changes made elsewhere reach an editor only when its content's timerCallback runs, which the
 * tests call by hand.
 */
#include "tests/ui/Harness.h"
#include "tests/ui/platform/FakeDesktop.h"

#include "plugin/files/Settings.h"
#include "ui/board/MessageDialog.h"
#include "ui/board/PluginEditor.h"

#include <cmath>
#include <limits>

namespace
{
using farrow::test::describeMenu;
using farrow::test::findMenuItem;
using farrow::test::runMenuItem;
using Editor = FarrowdeckAudioProcessorEditor;

// Builds a Z key with the given modifier flags and no text character, so the editor must recognise
// the key by its code and modifiers alone.
juce::KeyPress keyZ (int modifiers) { return juce::KeyPress ('z', juce::ModifierKeys (modifiers), 0); }
const juce::KeyPress escape (juce::KeyPress::escapeKey);

/** The tooltips switch is process-wide: each test starts with it on and leaves it on. */
struct EditorTest : farrow::test::EditorFixture
{
    // Setting the switch in both the constructor and the destructor keeps one test's Tooltips
    // toggling from changing how the next test's editors start.
    EditorTest() { farrow::settings::tooltips.store (true); }
    ~EditorTest() override { farrow::settings::tooltips.store (true); }

    // The editor is owned by the caller, so its scope decides when it is destroyed; a test can
    // close one editor before opening the next and check what it left in the processor.
    std::unique_ptr<Editor> open() { return std::make_unique<Editor> (processor); }

    /** One undoable step: a gesture on Input. */
    void editInput (float normalised)
    {
        // Begin, set and end as one gesture make a single undoable step, which is what Ctrl+Z is
        // expected to take back.
        auto& p = *processor.params[farrow::pInput];
        p.beginChangeGesture();
        p.setValueNotifyingHost (normalised);
        p.endChangeGesture();
    }
};

//==============================================================================
TEST_F (EditorTest, OpensAtTheStoredScaleClampedAndRoundedWithinTheLimits)
{
    // Each case gives a stored scale and the window size it must open at, from the 1278 x 620
    // design size; for example 1.15 gives 1278 * 1.15 = 1469.7, which rounds to 1470, and 620 *
    // 1.15 = 713.
    struct Case
    {
        float stored;
        int width, height;
    };
    // The limits are 0.6 to 1.6 of the design size. NaN and infinity fall back to scale 1.
    const Case cases[] = {
        { 1.0f, 1278, 620 },
        { 0.5f, 767, 372 },  // clamped to 0.6
        { 0.75f, 958, 465 }, // 958.5: the half goes to the even neighbour
        { 1.15f, 1470, 713 },
        { 1.6f, 2044, 992 }, // 2044.8 would round to 2045, one over the limit
        { 2.0f, 2044, 992 }, // clamped to 1.6
        { std::numeric_limits<float>::quiet_NaN(), 1278, 620 },
        { std::numeric_limits<float>::infinity(), 1278, 620 },
    };
    for (const auto& c : cases)
    {
        processor.uiScale.store (c.stored);
        const auto editor = open();
        EXPECT_EQ (editor->getWidth(), c.width) << c.stored;
        EXPECT_EQ (editor->getHeight(), c.height) << c.stored;
        // The stored scale is rewritten from the rounded width, so a stored 0.5 ends as 767 / 1278
        // (about 0.6002), not 0.6.
        EXPECT_FLOAT_EQ (processor.uiScale.load(), (float) c.width / 1278.0f) << c.stored;
    }
}

// The inner block destroys the first editor before the second opens, so the second can only take
// its size from the scale the first stored.
TEST_F (EditorTest, AResizeStoresItsScaleAndTheNextEditorOpensAtIt)
{
    {
        const auto editor = open();
        editor->setSize (1470, 713);
        EXPECT_FLOAT_EQ (processor.uiScale.load(), 1470.0f / 1278.0f);
        // The window grows, but the content keeps its design bounds and is scaled by its
        // transform, whose x factor equals the stored scale.
        EXPECT_FLOAT_EQ (editor->content.getTransform().mat00, 1470.0f / 1278.0f);
        EXPECT_EQ (editor->content.getBounds(), juce::Rectangle<int> (0, 0, 1278, 620));
    }
    const auto second = open();
    EXPECT_EQ (second->getWidth(), 1470);
    EXPECT_EQ (second->getHeight(), 713);
}

TEST_F (EditorTest, TheSizeItemsSizeTheWindowFromTheChosenScaleAndTickIt)
{
    const auto editor = open();
    // The Size items set the window from the chosen scale: 75 % gives 1278 * 0.75 = 958.5, rounded
    // to even 958, and 620 * 0.75 = 465.
    ASSERT_TRUE (runMenuItem (editor->makeOptionsMenu(), { "Size", "75 %" }));
    EXPECT_EQ (editor->getWidth(), 958);
    EXPECT_EQ (editor->getHeight(), 465);

    const auto menu = editor->makeOptionsMenu();
    // Exactly one item, the size just chosen, is ticked.
    for (const auto* size : { "75 %", "90 %", "100 %", "115 %", "130 %", "150 %" })
        EXPECT_EQ (findMenuItem (menu, { "Size", size })->isTicked, juce::String (size) == "75 %") << size;

    ASSERT_TRUE (runMenuItem (editor->makeOptionsMenu(), { "Size", "150 %" }));
    // 150 % is exact: 1278 * 1.5 = 1917 and 620 * 1.5 = 930.
    EXPECT_EQ (editor->getWidth(), 1917);
    EXPECT_EQ (editor->getHeight(), 930);
}

TEST_F (EditorTest, TheOptionsMenu)
{
    const auto editor = open();
    // describeMenu prints headers with #, submenus with > and indented items, ticks as [x] and
    // separators as --. At scale 1 the 100 % item is ticked.
    EXPECT_EQ (describeMenu (editor->makeOptionsMenu()), "# Farrowdeck " FARROW_VERSION "\n"
                                                         "Size >\n"
                                                         "  75 %\n"
                                                         "  90 %\n"
                                                         "  100 % [x]\n"
                                                         "  115 %\n"
                                                         "  130 %\n"
                                                         "  150 %\n"
                                                         "Tooltips [x]\n"
                                                         "Colours...\n"
                                                         "--\n"
                                                         "orvo.works");
}

TEST_F (EditorTest, TheWebSiteOpensThroughTheDesktop)
{
    farrow::test::FakeDesktop desktop;
    // While useIt lives, the editor opens links through the fake desktop, which records them
    // instead of starting a browser.
    const farrow::ui::ScopedDesktop useIt (desktop);
    const auto editor = open();
    ASSERT_TRUE (runMenuItem (editor->makeOptionsMenu(), { "orvo.works" }));
    EXPECT_EQ (desktop.opened, juce::StringArray ("https://orvo.works"));
}

TEST_F (EditorTest, TheTooltipsItemFlipsTheSwitchWritesItAndTheWindowFollowsAtTheNextTick)
{
    const auto editor = open();
    ASSERT_NE (editor->tooltipWindow, nullptr);

    // Running the item flips the process-wide switch and writes it to the preferences file.
    ASSERT_TRUE (runMenuItem (editor->makeOptionsMenu(), { "Tooltips" }));
    EXPECT_FALSE (farrow::settings::tooltips.load());
    // Reading with a default of true shows that false was actually written, not merely missing.
    EXPECT_FALSE (juce::PropertiesFile (preferencesFile(), {}).getBoolValue ("tooltips", true));
    // The tooltip window is not removed by the menu item itself; it goes only at the content's
    // next tick.
    EXPECT_NE (editor->tooltipWindow, nullptr);
    editor->content.timerCallback();
    EXPECT_EQ (editor->tooltipWindow, nullptr);
    EXPECT_FALSE (findMenuItem (editor->makeOptionsMenu(), { "Tooltips" })->isTicked);

    // An editor opened with the switch off has none; turning it on brings one.
    const auto second = open();
    EXPECT_EQ (second->tooltipWindow, nullptr);
    ASSERT_TRUE (runMenuItem (second->makeOptionsMenu(), { "Tooltips" }));
    EXPECT_TRUE (juce::PropertiesFile (preferencesFile(), {}).getBoolValue ("tooltips", false));
    // The first editor never touched its menu, yet it regains a tooltip window because every
    // editor follows the shared switch at its own tick.
    editor->content.timerCallback();
    second->content.timerCallback();
    EXPECT_NE (editor->tooltipWindow, nullptr);
    EXPECT_NE (second->tooltipWindow, nullptr);
}

TEST_F (EditorTest, ColoursShowsTheColourPanelInFront)
{
    const auto editor = open();
    auto& content = editor->content;
    ASSERT_FALSE (content.colourPanel.isVisible());
    ASSERT_TRUE (runMenuItem (editor->makeOptionsMenu(), { "Colours..." }));
    EXPECT_TRUE (content.colourPanel.isVisible());
    // In front of the board's children; only what stays on top (the tooltip window) is above it.
    juce::Component* front = nullptr;
    // Children are listed back to front, so the last child that is not always on top is the
    // frontmost ordinary one.
    for (auto* child : content.getChildren())
        if (! child->isAlwaysOnTop())
            front = child;
    EXPECT_EQ (front, &content.colourPanel);
}

TEST_F (EditorTest, AThemeChangeFromAnyWindowReachesThisOneAtItsNextTick)
{
    namespace theme = farrow::ui::theme;
    const auto editor = open();
    auto& content = editor->content;
    // A pedal in slot 1 gives the tick a slot to rebuild, which the last check reads through
    // shownPedal.
    processor.choosePedal (1, farrow::dsp::pedalList().front()->id);
    content.timerCallback();
    ASSERT_EQ (content.presetLabel.findColour (juce::Label::backgroundColourId), theme::panelRaised);

    // Only the palette and the generation counter change here. The editor is not told and must
    // notice the new generation at its tick.
    theme::setBackground (juce::Colour (0xff203040), juce::Colour (0xff405060)); // as another window's panel does
    ++theme::generation;
    content.timerCallback();

    EXPECT_EQ (content.presetLabel.findColour (juce::Label::backgroundColourId), theme::panelRaised)
        << "a colour set from the palette follows it";
    EXPECT_EQ (editor->getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId), theme::background);
    EXPECT_EQ (editor->getLookAndFeel().findColour (juce::TextButton::buttonColourId), theme::panelRaised);
    // After the tick the content records the palette and generation it drew with, so the next tick
    // can tell whether anything changed.
    EXPECT_EQ (content.shownPalette, theme::palette());
    EXPECT_EQ (content.seenGeneration, theme::generation.load());
    EXPECT_NE (content.slots[1]->shownPedal, -1) << "rebuilt in the same tick";
}

TEST_F (EditorTest, TheStoredColoursAreTakenWhenTheBoardIsBuilt)
{
    namespace theme = farrow::ui::theme;
    // The generation is process-wide and other tests may have raised it, so only differences from
    // this starting value are checked.
    const int before = theme::generation.load();
    {
        // With no colours in the preferences, building the board leaves the generation untouched.
        const auto editor = open(); // nothing stored: the theme stays as it is
        EXPECT_EQ (theme::generation.load(), before);
        EXPECT_EQ (theme::background, theme::defaultBackground);
    }

    {
        // Writes background and panel colours into the preferences file that the next board reads
        // as it is built. The panel colour written is expected to leave the panels at their
        // defaults.
        juce::PropertiesFile file (preferencesFile(), juce::PropertiesFile::Options());
        file.setValue ("backgroundColour", "ff302010");
        file.setValue ("panelColour", "ff191d23");
        ASSERT_TRUE (file.saveIfNeeded());
    }
    const auto editor = open();
    EXPECT_EQ (theme::background, juce::Colour (0xff302010));
    EXPECT_EQ (theme::panels, theme::defaultPanels);
    // Taking the stored colours raises the generation once, and the new board records that value
    // so its first tick does not rebuild again.
    EXPECT_EQ (theme::generation.load(), before + 1);
    EXPECT_EQ (editor->content.seenGeneration, before + 1) << "the board starts in the colours it was built in";

    // A second board that finds the same colours already in place does not raise the generation
    // again.
    const auto second = open(); // the same colours again: nothing more to do
    EXPECT_EQ (theme::generation.load(), before + 1);
}

//==============================================================================
TEST_F (EditorTest, EscapeClosesWhatIsOpenAndIsNotUsedOtherwise)
{
    const auto editor = open();
    auto& content = editor->content;

    // keyPressed returning false leaves Escape for the host.
    EXPECT_FALSE (editor->keyPressed (escape)) << "nothing open: the host gets it";

    content.colourPanel.setVisible (true);
    // Escape with Shift is refused, and the panel stays open.
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)))
        << "with a modifier it is not ours";
    EXPECT_TRUE (content.colourPanel.isVisible());

    EXPECT_TRUE (editor->keyPressed (escape));
    EXPECT_FALSE (content.colourPanel.isVisible());
    EXPECT_FALSE (editor->keyPressed (escape));
}

TEST_F (EditorTest, EscapeClosesADragTheColourPanelTheDetailsPageAndTheAssignLayerInThatOrder)
{
    const auto editor = open();
    auto& content = editor->content;
    processor.choosePedal (0, farrow::dsp::pedalList().front()->id);
    content.timerCallback();

    // Everything open at once: the layer, the page, the colour panel and a slot drag.
    content.beginAssign (1);
    content.showDetails (0);
    content.colourPanel.setVisible (true);
    auto& panel = *content.slots[3];
    // Starting the drag at the centre of slot 3's home position makes slot 3 the dragged slot.
    content.startSlotDrag (panel, content.slotHome (3).getCentreX());
    ASSERT_EQ (content.dragSlot, 3);

    // Lists what is open, in the order Escape is expected to close things: drag, colour panel,
    // details page, assign layer.
    const auto open = [&]
    {
        juce::StringArray names;
        if (content.dragSlot >= 0)
            names.add ("drag");
        if (content.colourPanel.isVisible())
            names.add ("colours");
        if (content.detailPanel.isVisible())
            names.add ("details");
        if (content.assignOverlay.isVisible())
            names.add ("assign");
        return names.joinIntoString (" ");
    };
    EXPECT_EQ (open(), "drag colours details assign");
    // Each Escape closes only the frontmost open thing, so the list shrinks from the front one
    // name at a time.
    const char* const left[] = { "colours details assign", "details assign", "assign", "" };
    for (const auto* expected : left)
    {
        EXPECT_TRUE (editor->keyPressed (escape));
        EXPECT_EQ (open(), expected);
    }
    EXPECT_FALSE (editor->keyPressed (escape)) << "nothing left: the host gets it";
}

TEST_F (EditorTest, EscapeClosesTheColourPanelThenTheAssignLayer)
{
    const auto editor = open();
    auto& content = editor->content;
    // Opening the layer for 3 and refreshing the buttons ticks macroAssign[2], the + of macro 3.
    content.assignOverlay.open (3);
    content.colourPanel.setVisible (true);
    // updateButtons makes the toggle reflect the layer that was just opened.
    content.updateButtons();
    ASSERT_TRUE (content.macroAssign[2]->getToggleState());

    EXPECT_TRUE (editor->keyPressed (escape));
    EXPECT_FALSE (content.colourPanel.isVisible());
    EXPECT_TRUE (content.assignOverlay.isVisible());

    EXPECT_TRUE (editor->keyPressed (escape));
    EXPECT_FALSE (content.assignOverlay.isVisible());
    // Closing the layer also clears its target list, so no target is left over for the next time
    // it opens.
    EXPECT_TRUE (content.assignOverlay.getTargetList().empty());
    EXPECT_FALSE (content.macroAssign[2]->getToggleState()) << "the + of macro 3 goes out with the layer";

    EXPECT_FALSE (editor->keyPressed (escape));
}

TEST_F (EditorTest, EscapeClosesTheDetailsPageBeforeTheAssignLayer)
{
    const auto editor = open();
    auto& content = editor->content;
    processor.choosePedal (0, farrow::dsp::pedalList().front()->id);
    content.timerCallback();
    // The layer is opened before the page, but the page is above it and closes first.
    content.assignOverlay.open (0);
    content.showDetails (0);
    ASSERT_TRUE (content.detailPanel.isVisible());

    EXPECT_TRUE (editor->keyPressed (escape));
    EXPECT_FALSE (content.detailPanel.isVisible());
    EXPECT_TRUE (content.assignOverlay.isVisible());
    EXPECT_TRUE (editor->keyPressed (escape));
    EXPECT_FALSE (content.assignOverlay.isVisible());
}

TEST_F (EditorTest, ASlotsMessageIsShownInADialogOverTheWholeWindow)
{
    const auto editor = open();
    // A slot reports a message through onMessage, and the editor answers by showing a dialog.
    editor->content.slots[3]->onMessage ("Preset not renamed", "There is already a preset called Fuzz");
    const auto dialogs = farrow::test::findAll<CustomMessageDialog> (*editor);
    ASSERT_EQ (dialogs.size(), 1);
    EXPECT_EQ (dialogs.front()->getBounds(), editor->getLocalBounds());

    // After shrinking to 75 %, the dialog is measured in its parent's coordinates, so it is
    // checked to contain the window rather than to equal it.
    editor->setSize (958, 465); // a dialog always covers the whole window, at the board's scale
    EXPECT_TRUE (dialogs.front()->getBoundsInParent().contains (editor->getLocalBounds()));
}

TEST_F (EditorTest, MenusTooltipsAndTheDialogAreDrawnAtTheBoardsScale)
{
    // Each measured in the window's pixels, at 60 %, 100 % and 160 %.
    struct Sizes
    {
        juce::Rectangle<int> menu, tip, ok;
    };
    // Opens an editor at the given scale, then measures the options menu, a tooltip and a dialog's
    // OK button in window pixels and saves a picture of each.
    const auto measure = [this] (float scale)
    {
        processor.uiScale.store (scale);
        const auto editor = open();
        auto& board = editor->content;
        const auto inWindow = [&] (juce::Component& c) { return editor->getLocalArea (&c, c.getLocalBounds()); };
        Sizes sizes;

        // The options menu, opened as every menu of the editor is (menuOptionsFor).
        editor->showOptionsMenu (board.optionsButton);
        auto* menu = farrow::test::findFirst<juce::Component> (*editor, [] (auto& c) { return c.getName() == "menu"; });
        EXPECT_NE (menu, nullptr) << "the menu opens inside the window";
        if (menu != nullptr)
            sizes.menu = inWindow (*menu);
        const auto name = "scale-" + juce::String (juce::roundToInt (scale * 100.0f));
        farrow::test::savePicture (farrow::test::snapshot (*editor), name + "-menu");
        // The menu is dismissed and the message loop pumped so that it has closed before the
        // tooltip is measured.
        juce::PopupMenu::dismissAllActiveMenus();
        pump (20);

        editor->tooltipWindow->displayTip (editor->localPointToGlobal (juce::Point<int> (200, 200)),
                                           "Output: the level leaving the board, after Mix");
        // The tooltip window's area is converted into the editor's pixels, so any scaling on the
        // way is included.
        sizes.tip = inWindow (*editor->tooltipWindow);
        farrow::test::savePicture (farrow::test::snapshot (*editor), name + "-tooltip");
        editor->tooltipWindow->hideTip();

        CustomMessageDialog::show (editor.get(), "Preset not saved", "Could not write Bright.farrowpreset");
        sizes.ok = inWindow (*farrow::test::findFirst<NoKeyTextButton> (*editor));
        farrow::test::savePicture (farrow::test::snapshot (*editor), name + "-dialog");
        return sizes;
    };

    const auto whole = measure (1.0f);
    ASSERT_GT (whole.menu.getHeight(), 40);
    // At scale 1 the OK button is 100 px wide, the reference for the scaled sizes.
    EXPECT_EQ (whole.ok.getWidth(), 100);
    for (const float scale : { 0.6f, 1.6f })
    {
        const auto scaled = measure (scale);
        // The expected factor is taken from the rounded window width, so 0.6 expects 767 / 1278
        // and 1.6 expects 2044 / 1278. A 2 px tolerance absorbs the rounding of each part.
        const float s = (float) Editor::sizeForScale (scale).x / 1278.0f;
        const std::pair<const char*, std::pair<juce::Rectangle<int>, juce::Rectangle<int>>> parts[] = {
            { "menu", { whole.menu, scaled.menu } },
            { "tooltip", { whole.tip, scaled.tip } },
            { "dialog's OK", { whole.ok, scaled.ok } },
        };
        for (const auto& [what, pair] : parts)
        {
            EXPECT_NEAR (pair.second.getWidth(), pair.first.getWidth() * s, 2.0f) << what << " at " << scale;
            EXPECT_NEAR (pair.second.getHeight(), pair.first.getHeight() * s, 2.0f) << what << " at " << scale;
        }
    }
}

TEST_F (EditorTest, CtrlZUndoesShiftCtrlZRedoesAndBothWaitForAnOpenGesture)
{
    const auto editor = open();
    auto& input = *processor.params[farrow::pInput];
    const float start = input.getValue();
    editInput (0.9f);
    ASSERT_NE (input.getValue(), start);

    // During a drag the key is used and undoes nothing.
    input.beginChangeGesture();
    // While a gesture is open, Ctrl+Z is still consumed so that it does not reach the host, but
    // nothing is undone.
    EXPECT_TRUE (editor->keyPressed (keyZ (juce::ModifierKeys::commandModifier)));
    EXPECT_FLOAT_EQ (input.getValue(), 0.9f);
    input.endChangeGesture();

    // Alt added, or no modifier at all, makes the key not the editor's, and it returns false.
    EXPECT_FALSE (editor->keyPressed (keyZ (juce::ModifierKeys::commandModifier | juce::ModifierKeys::altModifier)));
    EXPECT_FLOAT_EQ (input.getValue(), 0.9f);
    EXPECT_FALSE (editor->keyPressed (keyZ (0)));

    EXPECT_TRUE (editor->keyPressed (keyZ (juce::ModifierKeys::commandModifier)));
    EXPECT_FLOAT_EQ (input.getValue(), start);
    // After undoing the only step nothing is left to undo, so the undo button is disabled and redo
    // is enabled.
    EXPECT_FALSE (editor->content.undoButton.isEnabled());
    EXPECT_TRUE (editor->content.redoButton.isEnabled());

    // Shift+Cmd/Ctrl+Z redoes the step and enables undo again.
    EXPECT_TRUE (editor->keyPressed (keyZ (juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier)));
    EXPECT_FLOAT_EQ (input.getValue(), 0.9f);
    EXPECT_TRUE (editor->content.undoButton.isEnabled());
}

TEST_F (EditorTest, TheUndoTooltipsNameTheCommandKeyOfThePlatform)
{
    const auto editor = open();
#if JUCE_MAC
    EXPECT_EQ (editor->content.undoButton.getTooltip(), "Undo the last change (Cmd+Z)");
    EXPECT_EQ (editor->content.redoButton.getTooltip(), "Redo (Shift+Cmd+Z)");
#else
    EXPECT_EQ (editor->content.undoButton.getTooltip(), "Undo the last change (Ctrl+Z)");
    EXPECT_EQ (editor->content.redoButton.getTooltip(), "Redo (Shift+Ctrl+Z)");
#endif
}

TEST_F (EditorTest, MenuBarKeysFollowTheParentAndSendNoKeyWithoutAHostWindow)
{
    juce::Component first, second;
    const auto editor = open();
    // keysParent tracks the editor's current parent and is null while it has none.
    EXPECT_EQ (editor->keysParent.get(), nullptr);

    first.addChildComponent (*editor);
    EXPECT_EQ (editor->keysParent.get(), &first);
    // Adding the editor to a second component takes it from the first, and keysParent follows the
    // move.
    second.addChildComponent (*editor); // moves it
    EXPECT_EQ (editor->keysParent.get(), &second);
    second.removeChildComponent (editor.get());
    EXPECT_EQ (editor->keysParent.get(), nullptr);

#if ! JUCE_MAC
    // Not in a window, and no key event of the display behind the key: nothing is sent
    // (tests/host/EditorKeysHostTest.cpp sends keys to a host's window).
    EXPECT_FALSE (
        editor->menuBarKeys.keyPressed (juce::KeyPress ('s', juce::ModifierKeys::commandModifier, 0), &first));
#endif
}

TEST_F (EditorTest, AParentThatGoesFirstIsForgotten)
{
    const auto editor = open();
    {
        juce::Component parent;
        parent.addChildComponent (*editor);
        ASSERT_EQ (editor->keysParent.get(), &parent);
    } // the parent is deleted with the editor still inside
    // keysParent holds its parent weakly, so deleting the parent leaves it null instead of
    // dangling.
    EXPECT_EQ (editor->keysParent.get(), nullptr);
}

TEST_F (EditorTest, DiscardTextEditingClosesOpenLabelEditorsWithoutCommitting)
{
    const auto editor = open();
    juce::Label label;
    label.setText ("Kept", juce::dontSendNotification);
    label.setEditable (true);
    label.setBounds (0, 0, 100, 20);
    editor->content.addAndMakeVisible (label);
    label.showEditor();
    ASSERT_NE (label.getCurrentTextEditor(), nullptr);
    // Text is typed into the open editor but not committed, so the label still holds "Kept".
    label.getCurrentTextEditor()->setText ("Typed", false);

    // discardTextEditing walks the given tree and closes open label editors, dropping what was
    // typed.
    Editor::discardTextEditing (*editor);
    EXPECT_EQ (label.getCurrentTextEditor(), nullptr);
    EXPECT_EQ (label.getText(), "Kept");
    editor->content.removeChildComponent (&label);
}

TEST_F (EditorTest, ThePluginsEntryPointMakesProcessorsThatOpenTheBoardEditor)
{
    // A processor made through the plug-in's own entry point, not the fixture's, still creates
    // this editor class.
    std::unique_ptr<juce::AudioProcessor> plugin (createPluginFilter());
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditor());
    ASSERT_NE (dynamic_cast<Editor*> (editor.get()), nullptr);
    EXPECT_TRUE (editor->isResizable());
    EXPECT_EQ (editor->getWidth(), 1278);
    EXPECT_EQ (editor->getHeight(), 620);
}

TEST_F (EditorTest, TheLimitsAndTheAspectRatio)
{
    const auto editor = open();
    auto* limits = editor->getConstrainer();
    ASSERT_NE (limits, nullptr);
    EXPECT_EQ (limits->getMinimumWidth(), 767);
    EXPECT_EQ (limits->getMaximumWidth(), 2044);
    EXPECT_EQ (limits->getMinimumHeight(), 372);
    EXPECT_EQ (limits->getMaximumHeight(), 992);
    // Sizes between the limits are kept to the design aspect ratio of 1278 / 620.
    EXPECT_DOUBLE_EQ (limits->getFixedAspectRatio(), 1278.0 / 620.0);

    // A host's request is kept within them.
    editor->setBoundsConstrained ({ 0, 0, 3000, 1500 });
    EXPECT_LE (editor->getWidth(), 2044);
    EXPECT_LE (editor->getHeight(), 992);
    EXPECT_FLOAT_EQ (processor.uiScale.load(), (float) editor->getWidth() / 1278.0f);
}

TEST_F (EditorTest, AnySizeAHostSetsDirectlyEndsWithinTheLimitsAndSoDoesTheStoredScale)
{
    // No size at all or a negative one used to scale the board by 0 or less (JUCE's
    // rectangles then overflow while painting) and to store a scale such as 0.00078.
    const struct
    {
        int width, height;
        const char* what;
    } cases[] = {
        { 0, 0, "none at all" },      { -10, -10, "negative" }, { -500, 400, "a negative width" },
        { 800, 0, "no height" },      { 1, 1, "one pixel" },    { 3000, 1500, "too large" },
        { 5000, 10, "out of shape" }, { 1470, 713, "within" },
    };
    const auto editor = open();
    for (const auto& c : cases)
    {
        // setSize does not pass through the constrainer, yet every size, including zero and
        // negative ones, must still end inside the limits and the aspect ratio.
        editor->setSize (c.width, c.height);
        const int w = editor->getWidth(), h = editor->getHeight();
        EXPECT_TRUE (w >= 767 && w <= 2044 && h >= 372 && h <= 992) << c.what << ": " << w << " x " << h;
        EXPECT_NEAR ((double) w / h, 1278.0 / 620.0, 0.01) << c.what;
        const float scale = processor.uiScale.load();
        EXPECT_TRUE (scale >= 0.6f && scale <= 1.6f) << c.what << ": " << scale;
        EXPECT_FLOAT_EQ (scale, (float) w / 1278.0f) << c.what;
        // The content transform never falls below the 0.6 minimum scale, so checking against 0.5
        // rules out zero and negative factors.
        EXPECT_TRUE (editor->content.getTransform().mat00 > 0.5f) << c.what;

        // Painting a snapshot at the final size checks that drawing at the clamped scale works and
        // gives an image as wide as the window.
        const auto picture = editor->createComponentSnapshot (editor->getLocalBounds());
        EXPECT_EQ (picture.getWidth(), w) << c.what;
    }
    // The last case lies within the limits and is kept exactly, so later cases leave no clamping
    // behind.
    EXPECT_EQ (editor->getWidth(), 1470);
}

} // namespace
