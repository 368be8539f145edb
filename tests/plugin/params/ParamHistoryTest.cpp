/*
 * Tests for the undo history on the fixture's processor. A press, its moves and its release, or an
 * outermost group, make up one step, and an edit that changes nothing makes none. Undo and redo
 * are refused while an edit is open, and gestures from other threads are not recorded. The tests
 * also cover the snapshot layout, which holds real parameter values followed by the depth rows,
 * the A and B ends and the trailing flags. Further tests cover steps of changes attached from
 * outside the snapshot, and withdrawing the latest step.
 */
#include "tests/plugin/ProcessorFixture.h"

#include <cmath>
#include <limits>
#include <new>
#include <thread>

using farrow::slotParam;

namespace
{
using History = farrow::test::ProcessorFixture;

// drive1 starts at normalised 0.5, and level2 at 2/3, to which its undos return.
const int drive1 = slotParam (0, farrow::offDrive);
const int level2 = slotParam (1, farrow::offLevel);

// The drag helper presses, moves through the values given and releases. Undo returns the parameter
// to where the press found it, and redo to where the release left it.
TEST_F (History, OneDragIsOneStepThatUndoesToThePressAndRedoesToTheRelease)
{
    drag (drive1, { 0.55f, 0.6f, 0.7f, 0.8f });
    EXPECT_EQ (undoSteps(), 1);

    ASSERT_TRUE (p.history->undo());
    EXPECT_FLOAT_EQ (norm (drive1), 0.5f);
    EXPECT_TRUE (p.history->undoManager.canRedo());
    // The gestures that undo itself makes on the parameters must not be recorded, or undoing would
    // add new steps.
    EXPECT_EQ (undoSteps(), 0) << "the restore's own gestures record nothing";

    ASSERT_TRUE (p.history->redo());
    EXPECT_FLOAT_EQ (norm (drive1), 0.8f);
    EXPECT_EQ (undoSteps(), 1);
}

// A drag that ends where it began, a press with no movement and an empty group all compare equal
// before and after, so no step is recorded.
TEST_F (History, EditsThatChangeNothingRecordNothing)
{
    drag (drive1, { 0.6f, 0.9f, 0.5f }); // back where it began
    drag (drive1, {});                   // a press without movement
    p.history->beginGroup();
    p.history->endGroup();
    EXPECT_EQ (undoSteps(), 0);
    EXPECT_FALSE (p.history->undoManager.canUndo());
}

// A step is committed only when both the gesture and the group count are back at zero, whichever
// of the two closes last.
TEST_F (History, GesturesAndGroupsNestAndTheOutermostCloseCommits)
{
    auto* param = p.params[(size_t) drive1];

    // A drag that starts inside a group and ends after the group closed.
    p.history->beginGroup();
    param->beginChangeGesture();
    param->setValueNotifyingHost (0.7f);
    p.history->endGroup();
    // The group has closed, but the gesture opened inside it is still held.
    EXPECT_EQ (undoSteps(), 0) << "the drag is still held";
    param->setValueNotifyingHost (0.9f);
    param->endChangeGesture();
    EXPECT_EQ (undoSteps(), 1);

    // Nested groups around several gestures.
    p.history->beginGroup();
    p.history->beginGroup();
    drag (level2, { 0.2f });
    p.history->endGroup();
    drag (drive1, { 0.1f });
    EXPECT_EQ (undoSteps(), 1);
    p.history->endGroup();
    // The nested groups and both drags inside them make up a single step.
    EXPECT_EQ (undoSteps(), 2);

    ASSERT_TRUE (p.history->undo());
    EXPECT_FLOAT_EQ (norm (drive1), 0.9f);
    // Undo takes back both drags of the group together: drive1 returns to 0.9 from the first step
    // and level2 to its default.
    EXPECT_FLOAT_EQ (norm (level2), 2.0f / 3.0f);
}

// While a gesture or a group is open, undo and redo return false and leave the values as they are.
TEST_F (History, UndoAndRedoAreRefusedWhileAnEditIsOpen)
{
    drag (drive1, { 0.8f });
    auto* param = p.params[(size_t) drive1];

    param->beginChangeGesture();
    param->setValueNotifyingHost (0.3f);
    EXPECT_FALSE (p.history->undo());
    EXPECT_FLOAT_EQ (norm (drive1), 0.3f);
    // Closing this gesture records 0.8 → 0.3 as a step, which the redo below brings back.
    param->endChangeGesture();

    p.history->beginGroup();
    EXPECT_FALSE (p.history->undo());
    p.history->endGroup();

    ASSERT_TRUE (p.history->undo());
    EXPECT_FLOAT_EQ (norm (drive1), 0.8f);

    p.history->beginGroup();
    EXPECT_FALSE (p.history->redo());
    p.history->endGroup();
    EXPECT_TRUE (p.history->redo());
    EXPECT_FLOAT_EQ (norm (drive1), 0.3f);
}

// An end with no matching begin must not push the depths below zero, or later edits would never
// commit.
TEST_F (History, UnmatchedEndsAreIgnored)
{
    p.params[(size_t) drive1]->endChangeGesture();
    p.history->endGroup();
    EXPECT_EQ (p.history->getGestureDepth(), 0);
    EXPECT_EQ (p.history->getGroupDepth(), 0);
    drag (drive1, { 0.8f });
    EXPECT_EQ (undoSteps(), 1);
}

// The host's value is applied, but the gestures and group it opens on another thread hold nothing
// open and record nothing.
TEST_F (History, GesturesAndGroupsFromOtherThreadsChangeNothing)
{
    std::thread host (
        [this]
        {
            drag (drive1, { 0.2f, 0.9f });
            p.history->beginGroup();
            p.params[(size_t) level2]->beginChangeGesture();
        });
    host.join();

    EXPECT_FLOAT_EQ (norm (drive1), 0.9f) << "the host's value is set all the same";
    EXPECT_EQ (p.history->getGestureDepth(), 0);
    EXPECT_EQ (p.history->getGroupDepth(), 0);
    EXPECT_EQ (undoSteps(), 0);
    EXPECT_TRUE (p.history->isIdle()) << "a begin on another thread holds nothing open";

    drag (drive1, { 0.4f });
    EXPECT_EQ (undoSteps(), 1);
}

// A replacement clears the history even when it throws, so no step can lead back to a board that
// is gone.
TEST_F (History, AReplacementThatThrowsStillClearsAndStepsAreRecordedAgain)
{
    drag (drive1, { 0.7f });
    EXPECT_THROW (
        {
            const farrow::ParamHistory::ScopedReplace replacing (*p.history);
            throw std::bad_alloc(); // the board replaced in part
        },
        std::bad_alloc);

    EXPECT_FALSE (p.history->canUndo()) << "the board before is gone";
    drag (level2, { 0.2f });
    EXPECT_EQ (undoSteps(), 1);

    // The one step is the new drag, not the drive step left over from before.
    ASSERT_TRUE (p.history->undo());
    EXPECT_FLOAT_EQ (norm (level2), 2.0f / 3.0f) << "the new drag is taken back";
    EXPECT_FLOAT_EQ (norm (drive1), 0.7f) << "the drag before the replacement stays";
    EXPECT_FALSE (p.history->canUndo());
    EXPECT_FALSE (p.history->undo()) << "nothing older is left";
    EXPECT_FLOAT_EQ (norm (drive1), 0.7f);
}

// Snapshot layout: 90 real parameter values, then 9 source rows of 65 depths at 90 + 65 × source +
// target, then the A ends from 675, the B ends from 740, and three flags at 805–807.
TEST_F (History, SnapshotHoldsParametersThenTheModulationState)
{
    setNorm (level2, 0.5f);
    p.setDepth (1, drive1, 0.5f);
    p.setDepth (8, farrow::pGate, -0.25f);
    p.setMorphAbsolute (true);

    const auto snapshot = p.history->capture();
    // 808 = 90 + 9 × 65 + 2 × 65 + 3.
    ASSERT_EQ (snapshot.size(), 808u);
    EXPECT_FLOAT_EQ (snapshot[(size_t) level2], -6.0f) << "real values, not normalised";
    EXPECT_FLOAT_EQ (snapshot[(size_t) farrow::pOversampling], 2.0f);
    EXPECT_EQ (snapshot[90 + 65 * 1 + 0], 0.5f);
    EXPECT_EQ (snapshot[90 + 65 * 8 + 64], -0.25f);
    // The switch to absolute stored A for Slot1Drive (target 0) as its knob position.
    EXPECT_EQ (snapshot[675], 0.5f) << "end A of Slot1Drive, set by the switch to absolute";
    // 740 + 10 is the B end of target 10, which is Slot2Drive.
    EXPECT_EQ (snapshot[740 + 10], 0.5f) << "end B of Slot2Drive";
    EXPECT_EQ (snapshot[805], 0.0f);
    EXPECT_EQ (snapshot[806], 0.0f);
    EXPECT_EQ (snapshot[807], 1.0f);
}

// Each `setDepth` is a step of its own, and undo and redo restore `hasDepth` along with the depth.
TEST_F (History, ModulationEditsUndoWithTheirFlags)
{
    p.setDepth (2, drive1, 0.6f);
    p.setDepth (3, drive1, -0.3f);
    EXPECT_EQ (undoSteps(), 2);

    ASSERT_TRUE (p.history->undo());
    ASSERT_TRUE (p.history->undo());
    EXPECT_EQ (p.depths[2][0].load(), 0.0f);
    EXPECT_FALSE (p.hasDepth[0].load());

    ASSERT_TRUE (p.history->redo());
    EXPECT_EQ (p.depths[2][0].load(), 0.6f);
    EXPECT_TRUE (p.hasDepth[0].load());
}

// A restore applies only as many entries as the snapshot holds. With 90 entries it touches the
// parameters alone. With the depth rows and ten A ends, it restores those and leaves the flags
// untouched.
TEST_F (History, ARestoreOfAShortSnapshotAppliesWhatItHolds)
{
    p.setDepth (1, drive1, 0.5f);
    auto snapshot = p.history->capture();
    snapshot.resize (90);
    snapshot[(size_t) drive1] = 0.25f;
    p.history->restore (snapshot);
    EXPECT_FLOAT_EQ (norm (drive1), 0.25f);
    EXPECT_EQ (p.depths[1][0].load(), 0.5f) << "no modulation part, no change to it";

    auto partial = p.history->capture();
    partial.resize (90 + 585 + 10); // depths and ten entries of end A
    partial[90 + 65] = 0.0f;
    partial[675] = 0.4f;
    p.morphEndSet[0].store (true);
    p.history->restore (partial);
    EXPECT_EQ (p.depths[1][0].load(), 0.0f);
    EXPECT_FALSE (p.hasDepth[0].load());
    EXPECT_EQ (p.morphA[0].load(), 0.4f);
    EXPECT_TRUE (p.morphEndSet[0].load()) << "flags missing from the snapshot stay as they are";
    EXPECT_EQ (undoSteps(), 1);
}

// A NaN from the host leaves the default in place, so the following empty drag sees no change and
// records nothing.
TEST_F (History, AHostsNaNIsNoChangeOfItsOwn)
{
    setNorm (drive1, std::numeric_limits<float>::quiet_NaN()); // the parameter keeps its default
    drag (drive1, {});
    EXPECT_EQ (undoSteps(), 0);
}

// 30010 alternating drags keep only the latest 30000 steps.
TEST_F (History, KeepsThirtyThousandStepsOfOneUnit)
{
    for (int i = 0; i < 30010; ++i)
        drag (drive1, { (float) (i % 2) });
    EXPECT_EQ (undoSteps(), 30000);
}

//==============================================================================
// Changes outside the snapshot (the slots' preset names) ride on the step of their edit.

/** A counter that an attached change moves up on redo and down on undo. */
struct Attached
{
    // `value` stands for the outside state, and the counters show how often undo and redo ran.
    int value = 0, undos = 0, redos = 0;

    void attach (farrow::ParamHistory& h)
    {
        // `attachToStep` takes the undo action first and the redo action second.
        h.attachToStep ([this] { --value, ++undos; }, [this] { ++value, ++redos; });
    }
};

// The attached change rides on the step of the group it was attached in. Recording it does not run
// redo, since the edit has already made the change.
TEST_F (History, AnAttachedChangeUndoesAndRedoesWithItsEdit)
{
    Attached names;
    p.history->beginGroup();
    drag (drive1, { 0.8f });
    names.value = 1; // the edit's own change
    names.attach (*p.history);
    p.history->endGroup();
    EXPECT_EQ (undoSteps(), 1);
    EXPECT_EQ (names.redos, 0) << "recording the step does not repeat the change";

    ASSERT_TRUE (p.history->undo());
    EXPECT_FLOAT_EQ (norm (drive1), 0.5f);
    EXPECT_EQ (names.value, 0);
    ASSERT_TRUE (p.history->redo());
    EXPECT_FLOAT_EQ (norm (drive1), 0.8f);
    EXPECT_EQ (names.value, 1);
    EXPECT_EQ (names.undos, 1);
    EXPECT_EQ (names.redos, 1);
}

// An attached change with no parameter change still becomes a step, once the outermost group
// closes.
TEST_F (History, AnAttachedChangeAloneIsAStepOfItsOwn)
{
    Attached names;
    p.history->beginGroup();
    p.history->beginGroup();
    names.value = 1;
    names.attach (*p.history);
    p.history->endGroup();
    EXPECT_EQ (undoSteps(), 0) << "the outer group is still open";
    p.history->endGroup();
    ASSERT_EQ (undoSteps(), 1);

    ASSERT_TRUE (p.history->undo());
    EXPECT_EQ (names.value, 0);
    EXPECT_FALSE (p.history->canUndo());
}

// With no edit open, the attachment is dropped rather than joining the next drag.
TEST_F (History, AnAttachedChangeOutsideAnEditIsDropped)
{
    Attached names;
    names.attach (*p.history);
    drag (drive1, { 0.8f });
    ASSERT_TRUE (p.history->undo());
    ASSERT_TRUE (p.history->redo());
    EXPECT_EQ (names.undos + names.redos, 0) << "it joined no later step";
}

//==============================================================================
// Withdrawing a step: an edit that turns out to begin another takes its step back.

TEST_F (History, AWithdrawnStepLeavesAsIfItHadNeverBeenRecorded)
{
    // Two steps: drive1 from 0.5 to 0.6, then from 0.6 to 0.7.
    drag (drive1, { 0.6f });
    drag (drive1, { 0.7f });
    const auto* latest = p.history->latestStep();
    ASSERT_NE (latest, nullptr);

    // Withdrawing the latest step puts back its before state and removes the step, so nothing is
    // left to redo.
    ASSERT_TRUE (p.history->withdrawStep (latest));
    EXPECT_FLOAT_EQ (norm (drive1), 0.6f) << "the state before the step";
    EXPECT_EQ (undoSteps(), 1);
    EXPECT_FALSE (p.history->canRedo()) << "nothing to redo: the step is gone, not undone";
    EXPECT_FALSE (p.history->withdrawStep (latest)) << "only once";
}

// Withdrawing a step also brings back the redo it had displaced, here the drive1 step undone
// before level2 was dragged.
TEST_F (History, AWithdrawnStepGivesBackWhatRedoOfferedBeforeIt)
{
    drag (drive1, { 0.6f });
    ASSERT_TRUE (p.history->undo());
    drag (level2, { 0.2f }); // a new step: the redo of drive1 goes
    EXPECT_FALSE (p.history->canRedo());

    ASSERT_TRUE (p.history->withdrawStep (p.history->latestStep()));
    EXPECT_FLOAT_EQ (norm (level2), 2.0f / 3.0f);
    ASSERT_TRUE (p.history->redo()) << "the drive step can be redone again";
    EXPECT_FLOAT_EQ (norm (drive1), 0.6f);
}

// Only the latest step can be withdrawn, only while no edit is open, and not once it has been
// undone.
TEST_F (History, OnlyTheLatestStepIsWithdrawnAndNeverDuringAnEdit)
{
    EXPECT_EQ (p.history->latestStep(), nullptr) << "no step yet";
    EXPECT_FALSE (p.history->withdrawStep (nullptr));

    drag (drive1, { 0.6f });
    const auto* first = p.history->latestStep();
    drag (drive1, { 0.7f });
    EXPECT_FALSE (p.history->withdrawStep (first)) << "a later step came";
    EXPECT_FLOAT_EQ (norm (drive1), 0.7f);

    const auto* second = p.history->latestStep();
    p.history->beginGroup();
    EXPECT_FALSE (p.history->withdrawStep (second)) << "an edit is open";
    p.history->endGroup();

    ASSERT_TRUE (p.history->undo());
    // After an undo, the last step lies on the redo side, so `latestStep` reports none.
    EXPECT_EQ (p.history->latestStep(), nullptr) << "after an undo no step is the latest";
    EXPECT_FALSE (p.history->withdrawStep (first));
    EXPECT_EQ (undoSteps(), 1);
}

} // namespace
