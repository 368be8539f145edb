// Moving pedals by dragging their slot panels: where a drop lands, the rotation of
// everything a slot holds, one undo step for the move, and the drags that change
// nothing.

#include "tests/ui/Harness.h"

#include "engine/Catalogue.h"
#include "plugin/PluginProcessor.h"
#include "plugin/modulation/Modulation.h"
#include "ui/board/BoardView.h"
#include "ui/board/PluginEditor.h"
#include "ui/slots/SlotMenus.h"

#include <array>
#include <cmath>

namespace
{
using namespace farrow::test;
using farrow::slotParam;

// Slot homes sit 210 px apart with their left edges at 16, 226, 436, 646, 856 and 1066, and a
// panel's left edge picks the nearest one. At 121, exactly halfway between 16 and 226, the drop
// goes to the right-hand home. Edges beyond either end clamp to the first or the last slot.
TEST (SlotDropTarget, TheNearestHomeWithHalfwayGoingRight)
{
    struct Case
    {
        int left, slot;
    };
    // Pairs such as 120/121 and 330/331 sit on either side of a halfway point. The two far values
    // check the clamping at 0 and 5.
    const Case cases[] = { { 16, 0 },  { 120, 0 },  { 121, 1 },  { 226, 1 }, { 330, 1 },
                           { 331, 2 }, { 1066, 5 }, { -500, 0 }, { 5000, 5 } };
    for (const auto& c : cases)
        EXPECT_EQ (FarrowdeckContent::dropTargetFor (c.left, 6), c.slot) << "left edge " << c.left;
}

/** What one slot holds: its twelve parameters, its preset name and its modulation. */
struct SlotContents
{
    // Real parameter values, converted back from the normalised values that the parameters store.
    std::array<float, farrow::paramsPerSlot> values {};
    juce::String preset;
    // One depth per source and target of this slot, at index source * targetsPerSlot + target.
    std::array<float, farrow::numSources * farrow::targetsPerSlot> depths {};
    // The morph A ends come first, then the morph B ends, targetsPerSlot of each.
    std::array<float, 2 * farrow::targetsPerSlot> ends {};

    /** The same contents; values that went through a parameter may differ by rounding. */
    bool operator== (const SlotContents& o) const
    {
        // The tolerance is relative for large values and absolute for small ones. A value of 200
        // may be off by 0.2, but anything up to 1 only by 0.001.
        for (size_t k = 0; k < values.size(); ++k)
            if (std::abs (values[k] - o.values[k]) > 1.0e-3f * juce::jmax (1.0f, std::abs (o.values[k])))
                return false;
        // Names, depths and morph ends are read back from atomics, not through a parameter, so
        // they must match exactly.
        return preset == o.preset && depths == o.depths && ends == o.ends;
    }
};

class SlotDrag : public EditorFixture
{
protected:
    // A bare board on the fixture's processor with no editor around it, so the tests drive its
    // drag methods directly.
    FarrowdeckContent board { processor };

    SlotContents contents (int slot) const
    {
        SlotContents c;
        for (int k = 0; k < farrow::paramsPerSlot; ++k)
        {
            auto* p = processor.params[(size_t) slotParam (slot, k)];
            c.values[(size_t) k] = p->convertFrom0to1 (p->getValue());
        }
        c.preset = processor.getSlotPresetName (slot);
        for (int s = 0; s < farrow::numSources; ++s)
            for (int k = 0; k < farrow::targetsPerSlot; ++k)
                c.depths[(size_t) (s * farrow::targetsPerSlot + k)] =
                    processor.depths[(size_t) s][(size_t) (slot * farrow::targetsPerSlot + k)].load();
        for (int k = 0; k < farrow::targetsPerSlot; ++k)
        {
            // The morph ends use the same slot * targetsPerSlot + target layout as the depths.
            c.ends[(size_t) k] = processor.morphA[(size_t) (slot * farrow::targetsPerSlot + k)].load();
            c.ends[(size_t) (farrow::targetsPerSlot + k)] =
                processor.morphB[(size_t) (slot * farrow::targetsPerSlot + k)].load();
        }
        return c;
    }

    // A snapshot of all six slots in slot order, compared before and after a move.
    std::array<SlotContents, 6> board6() const
    {
        std::array<SlotContents, 6> all;
        for (int s = 0; s < 6; ++s)
            all[(size_t) s] = contents (s);
        return all;
    }

    /** Six different pedals, each with its own values, preset name, depths and morph ends. */
    void fillDistinctly()
    {
        const auto list = farrow::dsp::pedalList();
        for (int s = 0; s < 6; ++s)
        {
            // Pedals 3, 10, 17, 24, 31 and 38 of the list, so each slot holds a different pedal.
            processor.choosePedal (s, list[(size_t) (7 * s + 3)]->id);
            // 0.05 + 0.01 * (s * 12 + k) is different for every slot and parameter and stays
            // inside 0..1. Its largest value, at s 5 and k 11, is 0.76.
            for (int k = farrow::offDrive; k < farrow::paramsPerSlot; ++k)
                processor.params[(size_t) slotParam (s, k)]->setValueNotifyingHost (0.05f
                                                                                    + 0.01f * (float) (s * 12 + k));
            processor.slotPresets[(size_t) s] = "Preset " + juce::String (s + 1);
            // Sources 1 to 6 for slots 0 to 5, with depths 0.1 to 0.6, so each slot's modulation
            // is unique.
            processor.setDepth (1 + s % 8, slotParam (s, farrow::offDrive), 0.1f + 0.1f * (float) s);
            // Stored straight into the atomic, without a parameter or an undo step.
            processor.morphA[(size_t) (10 * s + 2)].store (0.3f + 0.05f * (float) s);
        }
        // The fill itself must leave no steps, so every count taken afterwards measures only the
        // move under test.
        processor.history->undoManager.clearUndoHistory();
    }

    // Counts stored transactions by their descriptions, so one move is one step however many
    // changes it made.
    int undoSteps() const { return processor.history->undoManager.getUndoDescriptions().size(); }

    // Presses at the centre of the source home and moves by 210 px per slot, the pitch between
    // homes. The panel's left edge then lands exactly on the target home. False means a drop, not
    // a cancel.
    void drag (int from, int to)
    {
        auto& panel = *board.slots[from];
        const int x = board.slotHome (from).getCentreX();
        board.startSlotDrag (panel, x);
        board.moveSlotDrag (panel, x + 210 * (to - from));
        board.endSlotDrag (false);
    }
};

TEST_F (SlotDrag, AMoveRotatesEverySlotBetweenAsOneUndoStep)
{
    struct Case
    {
        int from, to;
        // after[s] == before[order[s]]. Moving 0 to 5 shifts slots 1..5 left one place, and moving
        // 2 to 3 swaps neighbours.
        std::array<int, 6> order; // which slot's contents each slot holds after the move
    };
    const Case cases[] = {
        { 0, 5, { 1, 2, 3, 4, 5, 0 } },
        { 3, 0, { 3, 0, 1, 2, 4, 5 } },
        { 2, 3, { 0, 1, 3, 2, 4, 5 } },
    };
    for (const auto& c : cases)
    {
        // Refilled for each case, so every case starts from the same distinct board and an empty
        // history.
        fillDistinctly();
        const auto before = board6();

        drag (c.from, c.to);
        const auto after = board6();
        for (int s = 0; s < 6; ++s)
            EXPECT_TRUE (after[(size_t) s] == before[(size_t) c.order[(size_t) s]])
                << c.from + 1 << " to " << c.to + 1 << ": slot " << s + 1;
        EXPECT_EQ (undoSteps(), 1);
        // The move must leave the history idle as well as recorded.
        EXPECT_TRUE (processor.history->isIdle());

        ASSERT_TRUE (processor.history->undo());
        EXPECT_TRUE (board6() == before) << "undo of " << c.from + 1 << " to " << c.to + 1;
        ASSERT_TRUE (processor.history->redo());
        EXPECT_TRUE (board6() == after) << "redo of " << c.from + 1 << " to " << c.to + 1;
    }
}

TEST_F (SlotDrag, ADragAndMoveLeftOrRightMakeTheSameBoardAndOneUndoTakesEachBack)
{
    // The slot panel's pedal menu owns its actions through a component of its own.
    juce::Component owner;
    const int slot = 2;

    // The drags go from slot 2 to slot 1 and from slot 2 to slot 3, one for each menu item.
    for (const int step : { -1, 1 })
    {
        const char* item = step < 0 ? "Move left" : "Move right";

        fillDistinctly();
        const auto before = board6();
        drag (slot, slot + step);
        const auto dragged = board6();
        ASSERT_TRUE (processor.history->undo());
        EXPECT_TRUE (board6() == before) << "undo of the drag";

        // Writes the same distinct board again and clears the history. The board is back at
        // `before`, and the menu's step is counted on its own.
        fillDistinctly();
        // The slot's pedal id, rounded from the type parameter's raw atomic, is what the menu is
        // built for.
        const int pedal = (int) std::lround (processor.raw[(size_t) slotParam (slot, farrow::offType)]->load());
        ASSERT_TRUE (runMenuItem (farrow::ui::makePedalMenu (processor, slot, pedal, owner), { item }));
        EXPECT_EQ (undoSteps(), 1) << item;
        for (int s = 0; s < 6; ++s)
            EXPECT_TRUE (board6()[(size_t) s] == dragged[(size_t) s])
                << item << " and the drag differ in slot " << s + 1;
        ASSERT_TRUE (processor.history->undo());
        EXPECT_TRUE (board6() == before) << "undo of " << item;
    }
}

TEST_F (SlotDrag, ADropOnTheOriginOrACancelledDragChangesNothing)
{
    fillDistinctly();
    const auto before = board6();
    auto& panel = *board.slots[2];
    const int x = board.slotHome (2).getCentreX();

    // Away and back: the drop lands where it started.
    board.startSlotDrag (panel, x);
    // A left edge of 436 + 400 = 836 is nearer slot 4's home at 856.
    board.moveSlotDrag (panel, x + 400);
    // A left edge of 466 is back within reach of its own home at 436, since the halfway point lies
    // at 541.
    board.moveSlotDrag (panel, x + 30);
    board.endSlotDrag (false);
    EXPECT_TRUE (board6() == before);
    EXPECT_EQ (undoSteps(), 0);

    // Escape while over another slot.
    board.startSlotDrag (panel, x);
    // A left edge of 436 - 420 = 16 is exactly slot 0's home.
    board.moveSlotDrag (panel, x - 420);
    EXPECT_EQ (board.dropSlot, 0);
    // True cancels: nothing moves, even though the drop target is another slot.
    board.endSlotDrag (true);
    EXPECT_TRUE (board6() == before);
    EXPECT_EQ (undoSteps(), 0);
    EXPECT_EQ (board.dragSlot, -1);
    for (int s = 0; s < 6; ++s)
    {
        // A cancel puts every panel straight back home, with no slide left running.
        EXPECT_EQ (board.slots[s]->getBounds(), board.slotHome (s)) << "every panel is home at once";
        EXPECT_FALSE (juce::Desktop::getInstance().getAnimator().isAnimating (board.slots[s]));
    }
    EXPECT_FALSE (panel.isLifted());
}

TEST_F (SlotDrag, TwoMovesAreTwoUndoSteps)
{
    fillDistinctly();
    drag (0, 2);
    drag (4, 1);
    EXPECT_EQ (undoSteps(), 2);
}

TEST_F (SlotDrag, TheDraggedPanelFollowsTheMouseAndTheOthersMakeRoom)
{
    auto& panel = *board.slots[1];
    const int x = board.slotHome (1).getX() + 50;
    board.startSlotDrag (panel, x);
    EXPECT_TRUE (panel.isLifted());

    // Slot 3's panel tries to start while slot 1's drag is running.
    board.startSlotDrag (*board.slots[3], 700);
    EXPECT_EQ (board.dragSlot, 1) << "a second drag start is ignored";

    board.moveSlotDrag (panel, x + 433); // left edge 659: nearest home is slot 3's (646)
    // The panel keeps a home's size and y and only follows the mouse sideways. Slot 0's home
    // serves only for that size and y.
    EXPECT_EQ (panel.getBounds(), board.slotHome (0).withX (659));
    EXPECT_EQ (board.dropSlot, 3);
    auto& animator = juce::Desktop::getInstance().getAnimator();
    // With panel 1 aimed at slot 3, panels 2 and 3 slide left into homes 1 and 2, and panels 0, 4
    // and 5 stay put.
    const int expected[] = { 0, -1, 1, 2, 4, 5 }; // where each other panel slides to
    for (int i = 0; i < 6; ++i)
    {
        // The dragged panel follows the mouse and has no animator destination.
        if (i != 1)
        {
            EXPECT_EQ (animator.getComponentDestination (board.slots[i]), board.slotHome (expected[i]))
                << "panel " << i;
        }
    }

    board.moveSlotDrag (panel, -1000);
    EXPECT_EQ (panel.getX(), 16) << "it stops at the first home";
    board.moveSlotDrag (panel, 5000);
    EXPECT_EQ (panel.getX(), 1066) << "and at the last";
    // Cancelled, so nothing is left lifted or moved.
    board.endSlotDrag (true);
}

TEST_F (SlotDrag, EscapeDuringADragCancelsIt)
{
    // A full editor, so Escape goes through its keyPressed rather than straight to the board.
    FarrowdeckAudioProcessorEditor editor (processor);
    auto& content = editor.content;
    fillDistinctly();
    const auto before = board6();

    auto& panel = *content.slots[4];
    const int x = content.slotHome (4).getCentreX();
    content.startSlotDrag (panel, x);
    // Slot 4's home at 856 minus 630 puts the left edge on slot 1's home at 226.
    content.moveSlotDrag (panel, x - 630);
    content.beginAssign (2);
    EXPECT_FALSE (content.assignOverlay.isVisible()) << "the layer does not open during a slot drag";

    // True means the editor took the key.
    EXPECT_TRUE (editor.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (content.dragSlot, -1);
    EXPECT_TRUE (board6() == before);
    EXPECT_EQ (undoSteps(), 0);
    EXPECT_EQ (panel.getBounds(), content.slotHome (4));

    content.moveSlotDrag (panel, x - 630); // the panel's own drag goes on until the release
    // The drag was already cancelled, so this release has nothing left to drop.
    content.endSlotDrag (false);
    EXPECT_TRUE (board6() == before);
}

//==============================================================================
using SlotDragWindow = WindowFixture;

TEST_F (SlotDragWindow, ASlotDraggedWithTheMouseLandsInItsNewPlace)
{
    FarrowdeckContent board (processor);
    const auto list = farrow::dsp::pedalList();
    // Slots 0 and 2 get pedals and slot 1 stays empty, with type 0.
    processor.choosePedal (0, list[3]->id);
    processor.choosePedal (2, list[20]->id);
    for (auto* p : board.slots)
        p->refresh();

    // A real window routes the presses by hit testing, unlike the direct calls above.
    TestWindow window (board);
    // Press on the bare card of slot 1, under its footswitch row's left corner, and drag it two slots right.
    const juce::Point<int> from (board.slotHome (0).getX() + 20, 300);
    window.press (from);
    // Ten steps of 42 px make 420 px, two slot pitches of 210.
    for (int step = 1; step <= 10; ++step)
        window.drag (from + juce::Point<int> (42 * step, 0));
    window.release (from + juce::Point<int> (420, 0));
    // Runs queued messages before the slots are read.
    pump (200);

    const auto type = [&] (int slot)
    { return (int) std::lround (processor.raw[(size_t) slotParam (slot, 0)]->load()); };
    // Dropping slot 0 on slot 2 shifts slots 1 and 2 left. Slot 0 now holds the empty slot, slot 1
    // the pedal from slot 2, and slot 2 the dragged pedal.
    EXPECT_EQ (type (0), 0) << "slot 2's empty place moved to slot 1";
    EXPECT_EQ (type (1), list[20]->id);
    EXPECT_EQ (type (2), list[3]->id) << "the dragged pedal";
    EXPECT_EQ (board.dragSlot, -1);
    for (int s = 0; s < 6; ++s)
        EXPECT_EQ (board.slots[s]->getBounds(), board.slotHome (s));
}

} // namespace
