// The board view's morph and macro controls: the menus' items as the morph's state
// changes, what their actions record, storing an end, renaming a macro, opening and
// closing the assign layer, and the targets and source it is given.

#include "tests/ui/Harness.h"

#include "engine/Catalogue.h"
#include "plugin/PluginProcessor.h"
#include "plugin/modulation/Modulation.h"
#include "ui/board/BoardView.h"
#include "ui/board/PluginEditor.h"

namespace
{
using namespace farrow::test;
using farrow::slotParam;
using farrow::ui::AssignOverlay;

// Fixture: a board view built over the fixture's processor and shown from the start, with helpers
// that read and write parameters as normalised 0..1 values and count the undo steps taken, so
// tests can compare before and after.
class MorphControls : public EditorFixture
{
protected:
    // Declared after the base class's members, so the processor it is given already exists when
    // the board is built.
    FarrowdeckContent board { processor };

    MorphControls() { board.setVisible (true); }

    // Reads the normalised value, so the morph's far end reads 1.0 and its near end 0.0, whatever
    // the parameter's own range is.
    float norm (int index) const { return processor.params[(size_t) index]->getValue(); }
    // Goes through the host-notifying setter, so the change takes the same path as a host or user
    // edit.
    void setNorm (int index, float v) { processor.params[(size_t) index]->setValueNotifyingHost (v); }
    // Counts the undo manager's descriptions, so each test checks how many steps an action adds,
    // not what the steps are called.
    int undoSteps() const { return processor.history->undoManager.getUndoDescriptions().size(); }

    /** Morph ranges on the first n targets. */
    void rangeTargets (int n)
    {
        // Source 0 is the morph, so this gives the morph a 0.2 range on targets 0..n-1; n = 2
        // makes the menu read "(2 controls)".
        for (int t = 0; t < n; ++t)
            processor.setDepth (0, farrow::targetParam (t), 0.2f);
    }
};

//==============================================================================
const char* const stripRelativeNone = R"(# Morph
Set A: the board as it sounds now
Set B: the board as it sounds now (A: as the knobs stand)
--
Go to A
Go to B
Assign...
Absolute
--
Remove all for the morph [disabled])";

// Each case sets the morph up one way, then checks three menus built from its state: the strip's
// (-1) and each end button's (0 for A, 1 for B).
TEST_F (MorphControls, TheMorphMenuFollowsTheMorphsState)
{
    struct Case
    {
        const char* state;
        // Each case's setUp runs after the shared reset below, so it only states what differs from
        // a relative morph with no ranges.
        std::function<void (FarrowdeckAudioProcessor&)> setUp;
        const char* setB;   // the "Set B" line
        const char* assign; // the "Assign..." line
        const char* absolute;
        const char* remove; // the "Remove all" line
    };
    // Returns a setup that captures n by value, so each case's closure keeps its own count after
    // ranges returns.
    const auto ranges = [] (int n)
    {
        return [n] (FarrowdeckAudioProcessor& p)
        {
            for (int t = 0; t < n; ++t)
                p.setDepth (0, farrow::targetParam (t), 0.2f);
        };
    };
    // The "(A: as the knobs stand)" suffix shows only while no end is stored; absolute disables
    // Assign and ticks Absolute; Remove all is enabled by ranges, and in absolute mode by a stored
    // end alone.
    const Case cases[] = {
        { "relative, none", ranges (0), "Set B: the board as it sounds now (A: as the knobs stand)", "Assign...",
          "Absolute", "Remove all for the morph [disabled]" },
        { "relative, none, A waiting", [] (auto& p) { p.setMorphEnd (false); }, "Set B: the board as it sounds now",
          "Assign...", "Absolute", "Remove all for the morph [disabled]" },
        { "relative, one", ranges (1), "Set B: the board as it sounds now", "Assign...", "Absolute",
          "Remove all for the morph (1 control)" },
        { "relative, five", ranges (5), "Set B: the board as it sounds now", "Assign...", "Absolute",
          "Remove all for the morph (5 controls)" },
        { "absolute, no end", [] (auto& p) { p.setMorphAbsolute (true); },
          "Set B: the board as it sounds now (A: as the knobs stand)", "Assign... [disabled]", "Absolute [x]",
          "Remove all for the morph [disabled]" },
        { "absolute, A",
          [] (auto& p)
          {
              // In absolute mode with end A stored, Remove all is enabled even though no target
              // has a range.
              p.setMorphAbsolute (true);
              // false stores end A and true stores end B, matching morphEndSet[0] and [1] in the
              // tests below.
              p.setMorphEnd (false);
          },
          "Set B: the board as it sounds now", "Assign... [disabled]", "Absolute [x]", "Remove all for the morph" },
        { "absolute, both",
          [] (auto& p)
          {
              p.setMorphAbsolute (true);
              p.setMorphEnd (false);
              // Stores A first, then B, so both ends are held.
              p.setMorphEnd (true);
          },
          "Set B: the board as it sounds now", "Assign... [disabled]", "Absolute [x]", "Remove all for the morph" },
    };

    for (const auto& c : cases)
    {
        // The processor is shared by every case, so the previous case's ranges and absolute flag
        // are cleared first; otherwise "five" would leak its controls into the absolute cases.
        processor.clearSource (0);
        processor.setMorphAbsolute (false);
        c.setUp (processor);

        // The strip's menu holds both Set lines and both Go to lines.
        const juce::String strip = juce::String ("# Morph\nSet A: the board as it sounds now\n") + c.setB
                                   + "\n--\nGo to A\nGo to B\n" + c.assign + "\n" + c.absolute + "\n--\n" + c.remove;
        EXPECT_EQ (describeMenu (board.makeMorphMenu (-1)), strip) << c.state;

        // End A's menu has only A's Set and Go lines, under the title "Morph: end A".
        const juce::String endA = juce::String ("# Morph: end A\nSet A: the board as it sounds now\n--\nGo to A\n")
                                  + c.assign + "\n" + c.absolute + "\n--\n" + c.remove;
        EXPECT_EQ (describeMenu (board.makeMorphMenu (0)), endA) << c.state;

        // End B's menu uses the case's Set B line, so the suffix shows here too.
        const juce::String endB = juce::String ("# Morph: end B\n") + c.setB + "\n--\nGo to B\n" + c.assign + "\n"
                                  + c.absolute + "\n--\n" + c.remove;
        EXPECT_EQ (describeMenu (board.makeMorphMenu (1)), endB) << c.state;
    }
}

// Runs each morph menu item once and checks what it changed in the processor, in the buttons and
// in the undo history.
TEST_F (MorphControls, TheMorphMenusActions)
{
    const auto strip = board.makeMorphMenu (-1);
    // Set A stores end 0, flashes A's button at full strength and leaves B's dark, and counts as
    // one undo step.
    ASSERT_TRUE (runMenuItem (strip, { "Set A: the board as it sounds now" }));
    EXPECT_TRUE (processor.morphEndSet[0].load());
    EXPECT_EQ (board.endButtonA.getFlash(), 1.0f) << "A flashes";
    EXPECT_EQ (board.endButtonB.getFlash(), 0.0f);
    EXPECT_EQ (undoSteps(), 1);

    // Go to B moves the morph parameter to the top of its normalised range.
    ASSERT_TRUE (runMenuItem (board.makeMorphMenu (1), { "Go to B" }));
    EXPECT_EQ (norm (farrow::pMorph), 1.0f);

    // The same item turns absolute mode on and then off. While it is on, the morph's assign button
    // is disabled.
    ASSERT_TRUE (runMenuItem (board.makeMorphMenu (0), { "Absolute" }));
    EXPECT_TRUE (processor.morphAbsolute.load());
    EXPECT_TRUE (board.absoluteButton.getToggleState());
    EXPECT_FALSE (board.morphAssign.isEnabled());
    ASSERT_TRUE (runMenuItem (board.makeMorphMenu (0), { "Absolute" }));
    EXPECT_FALSE (processor.morphAbsolute.load());

    rangeTargets (2);
    // With two ranged targets the item's label carries the count, and running it clears the
    // morph's range flag.
    ASSERT_TRUE (runMenuItem (board.makeMorphMenu (-1), { "Remove all for the morph (2 controls)" }));
    EXPECT_FALSE (processor.hasDepth[0].load());

    // An action whose board view has gone does nothing.
    auto gone = std::make_unique<FarrowdeckContent> (processor);
    // The menu outlives the view that built it. Its item still reports that it ran, but the morph
    // parameter must not move.
    const auto menu = gone->makeMorphMenu (-1);
    gone.reset();
    const float morph = norm (farrow::pMorph);
    EXPECT_TRUE (runMenuItem (menu, { "Go to A" }));
    EXPECT_EQ (norm (farrow::pMorph), morph);
}

// Macro index 2 is titled "Macro 3" and assigns for source 3, because source 0 is the morph.
TEST_F (MorphControls, TheMacroMenu)
{
    EXPECT_EQ (describeMenu (board.makeMacroMenu (2)), "# Macro 3\nAssign...\nRename...\nBack to 0 %\n--\n"
                                                       "Remove all for this macro [disabled]");
    processor.setMacroName (2, "Bass");
    // One depth on source 3 is enough to enable Remove all and to show "(1 control)".
    processor.setDepth (3, slotParam (0, farrow::offDrive), 0.3f);
    EXPECT_EQ (describeMenu (board.makeMacroMenu (2)), "# Macro 3: Bass\nAssign...\nRename...\nBack to 0 %\n--\n"
                                                       "Remove all for this macro (1 control)");
    // Adding targets 1..4 brings the count to 5, so the earlier slot drive depth is counted as a
    // distinct control.
    for (int t = 1; t < 5; ++t)
        processor.setDepth (3, farrow::targetParam (t), 0.3f);
    EXPECT_TRUE (describeMenu (board.makeMacroMenu (2)).endsWith ("Remove all for this macro (5 controls)"));

    // Back to 0 % is one undo step, and undoing it restores 0.7 to within float rounding.
    setNorm (farrow::pMacro1 + 2, 0.7f);
    const int steps = undoSteps();
    ASSERT_TRUE (runMenuItem (board.makeMacroMenu (2), { "Back to 0 %" }));
    EXPECT_EQ (norm (farrow::pMacro1 + 2), 0.0f);
    EXPECT_EQ (undoSteps(), steps + 1);
    ASSERT_TRUE (processor.history->undo());
    EXPECT_NEAR (norm (farrow::pMacro1 + 2), 0.7f, 1e-6f);

    ASSERT_TRUE (runMenuItem (board.makeMacroMenu (2), { "Assign..." }));
    EXPECT_TRUE (board.assignOverlay.isVisible());
    EXPECT_EQ (board.assignOverlay.assignedSource(), 3);
    // Assign opens the layer. Choosing it again while open keeps the layer open.
    ASSERT_TRUE (runMenuItem (board.makeMacroMenu (2), { "Assign..." }));
    EXPECT_TRUE (board.assignOverlay.isVisible()) << "the item opens, it does not toggle";

    ASSERT_TRUE (runMenuItem (board.makeMacroMenu (2), { "Remove all for this macro (5 controls)" }));
    // Removing clears source 3's depth on parameter 0.
    EXPECT_EQ (processor.depths[3][0].load(), 0.0f);
}

TEST_F (MorphControls, RenamingAMacroInPlace)
{
    // Index 8 has no macro, so no entry is made.
    board.beginMacroName (8);
    EXPECT_EQ (board.macroNameEntry, nullptr) << "no such macro";

    board.beginMacroName (1);
    ASSERT_NE (board.macroNameEntry, nullptr);
    auto& entry = *board.macroNameEntry;
    const auto knob = board.macroKnobs[1]->getBounds();
    // The entry is centred over the knob: 16 px wider on each side, 1 px above, 16 px tall. A knob
    // at (100, 200) that is 40 wide gives (84, 199, 72, 16).
    EXPECT_EQ (entry.getBounds(), juce::Rectangle<int> (knob.getX() - 16, knob.getY() - 1, knob.getWidth() + 32, 16));
    EXPECT_EQ (entry.getText(), "Macro 2");

    const int steps = undoSteps();
    entry.setText ("Wobble");
    entry.onReturnKey();
    EXPECT_EQ (processor.getMacroName (1), "Wobble");
    EXPECT_EQ (board.macroKnobs[1]->getLabel(), "Wobble");
    EXPECT_EQ (undoSteps(), steps) << "a name is not an undo step";
    // Lets posted messages from the entry run while the board still exists.
    pump (20);
}

TEST_F (MorphControls, TheRenameEntryTakesNoMoreThanTheNameKeeps)
{
    // Twenty characters, of which the entry keeps the first 14, both when pasted and when typed
    // key by key.
    const juce::String twenty = "Filter Sweep Deluxe!";
    ASSERT_EQ (twenty.length(), 20);
    const auto kept = twenty.substring (0, 14);

    board.beginMacroName (1);
    ASSERT_NE (board.macroNameEntry, nullptr);
    auto& entry = *board.macroNameEntry;
    entry.selectAll();
    entry.insertTextAtCaret (twenty); // as a paste over the name does
    EXPECT_EQ (entry.getText(), kept) << "pasted";

    entry.selectAll();
    for (const auto c : twenty)
        entry.keyPressed (juce::KeyPress ((int) c, juce::ModifierKeys(), c));
    EXPECT_EQ (entry.getText(), kept) << "typed";

    entry.onReturnKey();
    EXPECT_EQ (processor.getMacroName (1), kept) << "all that was typed is kept";
    pump (20);
}

// An Alt-click on end B's button stores B, flashes the button and moves the strip to B.
TEST_F (MorphControls, StoringAnEndWithAltFlashesItsButton)
{
    Mouse mouse (board);
    mouse.click (board.endButtonB.getBounds().getCentre().toFloat(), mods::alt);
    EXPECT_TRUE (processor.morphEndSet[1].load());
    EXPECT_EQ (board.endButtonB.getFlash(), 1.0f);
    EXPECT_EQ (norm (farrow::pMorph), 1.0f) << "storing B sends the strip to B";
}

TEST_F (MorphControls, TheAssignAndPlusButtonsOpenToggleAndSwitchTheLayer)
{
    auto& overlay = board.assignOverlay;
    // Source n ≥ 1 is macro n − 1, so source 3 toggles macroAssign[2] and outlines macroKnobs[2].
    board.beginAssign (3);
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_EQ (overlay.assignedSource(), 3);
    EXPECT_TRUE (board.macroAssign[2]->getToggleState());
    EXPECT_EQ (overlay.getSource(), board.macroKnobs[2]);

    // A different source moves the layer to it and moves the toggle to that source's button.
    board.beginAssign (5);
    EXPECT_EQ (overlay.assignedSource(), 5);
    EXPECT_FALSE (board.macroAssign[2]->getToggleState());
    EXPECT_TRUE (board.macroAssign[4]->getToggleState());

    // The same source again closes the layer, empties its targets and drops its source.
    board.beginAssign (5);
    EXPECT_FALSE (overlay.isVisible()) << "the same button again closes it";
    EXPECT_TRUE (overlay.getTargetList().empty());
    EXPECT_FALSE (board.macroAssign[4]->getToggleState());
    EXPECT_EQ (overlay.getSource(), nullptr);

    board.beginAssign (0);
    EXPECT_EQ (overlay.getSource(), &board.morphStrip);
    EXPECT_TRUE (board.morphAssign.getToggleState());
    overlay.getDoneButton().triggerClick();
    pump (20);
    EXPECT_FALSE (overlay.isVisible());

    // Absolute mode refuses source 0 only.
    processor.setMorphAbsolute (true);
    board.beginAssign (0);
    EXPECT_FALSE (overlay.isVisible()) << "the absolute morph has no ranges to assign";
    board.beginAssign (1);
    EXPECT_TRUE (overlay.isVisible()) << "the macros still have";
    board.beginAssign (1);

    // Any dragSlot other than -1 refuses every source. It is set back to -1 so later code sees no
    // drag.
    board.dragSlot = 2;
    board.beginAssign (1);
    EXPECT_FALSE (overlay.isVisible()) << "not during a slot drag";
    board.dragSlot = -1;
}

// Only slots holding a known pedal give targets. Slot 5 is given a type value outside the pedal
// list, so it gives none.
TEST_F (MorphControls, TheTargetsAreTheSlotsWithPedalsThenTheBoardKnobsOrTheDetailPageAlone)
{
    const auto list = farrow::dsp::pedalList();
    processor.choosePedal (0, list[4]->id);
    processor.choosePedal (3, list[30]->id);
    processor.params[(size_t) slotParam (5, farrow::offType)]->setValueNotifyingHost (
        processor.params[(size_t) slotParam (5, farrow::offType)]->convertTo0to1 (
            127.0f)); // a pedal this version lacks
    board.beginAssign (2);

    std::vector<std::pair<int, juce::Component*>> expected;
    for (int s : { 0, 3 })
    {
        auto& panel = *board.slots[s];
        expected.push_back ({ slotParam (s, farrow::offDrive), &panel.driveKnob });
        expected.push_back ({ slotParam (s, farrow::offChar), &panel.charKnob });
        expected.push_back ({ slotParam (s, farrow::offLevel), &panel.levelKnob });
        // HP and LP share the band control and are told apart by their part, 2 and 3.
        expected.push_back ({ slotParam (s, farrow::offHp), &panel.band });
        expected.push_back ({ slotParam (s, farrow::offLp), &panel.band });
        expected.push_back ({ slotParam (s, farrow::offMix), &panel.mix });
    }
    expected.push_back ({ farrow::pInput, &board.inputKnob });
    expected.push_back ({ farrow::pLowKeep, &board.lowKeepKnob });
    expected.push_back ({ farrow::pGate, &board.gateKnob });
    expected.push_back ({ farrow::pMix, &board.mixKnob });
    expected.push_back ({ farrow::pOutput, &board.outputKnob });
    // Parts for each slot's six targets in the order above. The five board knobs after them all
    // use part 0.
    const int parts[] = { 0, 0, 0, 2, 3, 1 };

    const auto& targets = board.assignOverlay.getTargetList();
    // Two slots of six targets each, then five board knobs: 17.
    ASSERT_EQ (targets.size(), 6u + 6u + 5u);
    for (size_t i = 0; i < targets.size(); ++i)
    {
        EXPECT_EQ (targets[i].paramIndex, expected[i].first) << "target " << i;
        EXPECT_EQ (targets[i].control.get(), expected[i].second) << "target " << i;
        EXPECT_EQ (targets[i].part, i < 12 ? parts[i % 6] : 0) << "target " << i;
    }
    EXPECT_TRUE (board.assignOverlay.dimBoard);

    // With the details page open, only its controls, and the board is not darkened.
    board.detailPanel.showSlot (3);
    // Targets are rebuilt on request, so a newly opened page needs syncTargets before the list
    // reflects it.
    board.assignOverlay.syncTargets();
    const auto& page = board.assignOverlay.getTargetList();
    ASSERT_FALSE (page.empty());
    for (const auto& t : page)
    {
        EXPECT_TRUE (board.detailPanel.isParentOf (t.control.get())) << t.paramIndex;
        // Every target's parameter index, divided by 12, gives slot 3.
        EXPECT_EQ (t.paramIndex / 12, 3);
    }
    EXPECT_EQ (page.front().paramIndex, slotParam (3, farrow::offDrive));
    EXPECT_EQ (page.back().paramIndex, slotParam (3, farrow::offMix));
    EXPECT_EQ (page.back().part, AssignOverlay::linePart);
    EXPECT_FALSE (board.assignOverlay.dimBoard);
}

TEST_F (MorphControls, TheOpenDetailsPageStaysAboveTheSourcesOutline)
{
    // The card of the page (309, 189, 660, 292 on the board) covers the right end of the
    // morph strip and the top of macro 1; the layer used to outline them over it.
    processor.choosePedal (0, farrow::dsp::pedalList()[4]->id);
    board.showDetails (0);
    // The card's top-left corner, offset from the page's own position.
    const auto card = board.detailPanel.getBounds().getPosition() + juce::Point<int> (309, 139);
    struct Case
    {
        int source;
        juce::Point<int> onOutline; // on the outline's line, inside the card
    };
    const Case cases[] = {
        { 0, { board.morphStrip.getRight() + 3, board.morphStrip.getY() + 10 } },
        { 1, { board.macroKnobs[0]->getX() + 20, board.macroKnobs[0]->getY() - 3 } },
    };
    for (const auto& c : cases)
    {
        board.beginAssign (c.source);
        ASSERT_TRUE (board.assignOverlay.isVisible());
        // The sampled point must lie within the card, or the pixel check below would prove
        // nothing.
        ASSERT_TRUE (juce::Rectangle<int> (card.x, card.y, 660, 292).contains (c.onOutline));
        // While the page covers the source, the layer keeps no source to outline.
        EXPECT_EQ (board.assignOverlay.getSource(), nullptr);

        const auto picture = snapshot (board);
        savePicture (picture, "assign-over-details-" + juce::String (c.source), 2);
        // The pixel must show the card's raised-panel colour, not an outline drawn over it.
        expectSamples (picture, { { c.onOutline, farrow::ui::theme::panelRaised, "the card, not the outline" } });
        board.closeAssign();
    }

    board.detailPanel.hide();
    board.beginAssign (0);
    // Once the page is hidden, the strip is the source again.
    EXPECT_EQ (board.assignOverlay.getSource(), &board.morphStrip) << "outlined again without the page";
}

// A drag opens a history group (depth 1). Escape must close the layer and also close the group,
// leaving exactly one undo step.
TEST_F (MorphControls, EscapeMidDragClosesTheLayerAndKeepsTheDragOneStep)
{
    FarrowdeckAudioProcessorEditor editor (processor);
    auto& content = editor.content;
    content.setVisible (true);
    content.beginAssign (1);

    Mouse mouse (content);
    // The dial's centre, moved from the slider's coordinates into the content's, so the press
    // lands on the slider itself.
    const auto dial = content.getLocalArea (&content.inputKnob, content.inputKnob.getSlider().getBounds()).getCentre();
    mouse.press (dial.toFloat());
    mouse.drag (dial.toFloat() + juce::Point<float> (30.0f, 0.0f));
    EXPECT_EQ (processor.history->getGroupDepth(), 1);

    EXPECT_TRUE (editor.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (content.assignOverlay.isVisible());
    EXPECT_EQ (processor.history->getGroupDepth(), 0);
    EXPECT_EQ (undoSteps(), 1);
    EXPECT_FALSE (content.macroAssign[0]->getToggleState());

    // The rest of the drag, after the group was closed, adds no second step and leaves the history
    // idle.
    mouse.drag (dial.toFloat() + juce::Point<float> (60.0f, 0.0f));
    mouse.release();
    EXPECT_EQ (undoSteps(), 1);
    EXPECT_TRUE (processor.history->isIdle());
}

} // namespace
