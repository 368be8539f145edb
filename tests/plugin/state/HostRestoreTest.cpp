// A host restoring a project on a thread of its own (JUCE's LV2 wrapper calls
// setStateInformation on the host's thread) while the message thread ticks and
// edits: the absolute morph's walk never overlaps the restore, and the undo history
// acts as if it had been cleared the moment the restore ended.
#include "tests/plugin/BoardPicture.h"
#include "tests/plugin/ProcessorFixture.h"
#include "tests/plugin/state/RestoreLanding.h"
#include "tests/plugin/state/StateBlock.h"

#include <atomic>
#include <random>
#include <thread>

using farrow::numTargets;
using farrow::slotParam;
using farrow::targetParam;
using farrow::test::BoardPicture;
using farrow::test::expectSameBoard;
using farrow::test::Landing;
using farrow::test::restore;
using farrow::test::RestoreLanding;
using farrow::test::stateOf;

namespace
{
using HostRestore = farrow::test::ProcessorFixture;

/** Absolute mode, every target at `knob` (normalised) with ends A and B, Morph at `morph`. */
void makeAbsoluteBoard (FarrowdeckAudioProcessor& p, float knob, float endA, float endB, float morph)
{
    for (int t = 0; t < numTargets; ++t)
    {
        p.params[(size_t) targetParam (t)]->setValueNotifyingHost (knob);
        p.morphA[(size_t) t].store (endA);
        p.morphB[(size_t) t].store (endB);
    }
    p.morphEndSet[0].store (true);
    p.morphEndSet[1].store (true);
    p.morphAbsolute.store (true);
    p.params[farrow::pMorph]->setValueNotifyingHost (morph);
    p.lastMorph.store (morph);
}

//==============================================================================
// A saved project in absolute mode, ends 0.2 and 0.8, knobs at 0.6, Morph at 0.5;
// loaded, then the host moves Morph to 0, so the next tick walks every target to
// end A. The restore lands between the walk's first write (Slot1Drive) and its
// second (Slot1Char): it must come back whole, not with Slot1Char at 0.2. On a host
// thread it must not wait for the walk: the walk waits in Slot1Drive's notification,
// under the lock the restore would need to write Slot1Drive.
struct RestoreInsideAWalk
{
    const char* what;
    Landing landing;
};

// Its text where GoogleTest (and so ctest's test names) shows a case, instead of its
// bytes, which hold an address that changes from run to run.
void PrintTo (const RestoreInsideAWalk& c, std::ostream* os) { *os << c.what; }

class RestoreLandsInAWalk : public HostRestore, public ::testing::WithParamInterface<RestoreInsideAWalk>
{
};

TEST_P (RestoreLandsInAWalk, TheProjectComesBackWhole)
{
    FarrowdeckAudioProcessor saved;
    makeAbsoluteBoard (saved, 0.6f, 0.2f, 0.8f, 0.5f);
    const auto block = stateOf (saved);
    const BoardPicture expected (saved);

    restore (p, block);
    setNorm (farrow::pMorph, 0.0f);
    setNorm (farrow::pMorph, 0.5f); // as saved again, but the walk is still due:
    setNorm (farrow::pMorph, 0.0f); // lastMorph stays 0.5 until the tick

    {
        RestoreLanding landing (p, block, GetParam().landing);
        p.morphMoved(); // the tick
        ASSERT_TRUE (landing.fired());
        if (GetParam().landing == Landing::onAHostThread)
        {
            EXPECT_TRUE (landing.hostReturnedMeanwhile()) << "the host's restore waited for the walk";
        }
    }

    expectSameBoard (expected, BoardPicture (p), GetParam().what);
    p.morphMoved();
    expectSameBoard (expected, BoardPicture (p), "and the next tick walks nowhere");
}

INSTANTIATE_TEST_SUITE_P (
    HostRestore, RestoreLandsInAWalk,
    ::testing::Values (RestoreInsideAWalk { "a restore from a parameter notification", Landing::inANotification },
                       RestoreInsideAWalk { "a restore on the host's thread", Landing::onAHostThread }));

//==============================================================================
// The history: an edit, a restore on the host's thread, and the message thread
// acting before its next tick.
class HostRestoreHistory : public HostRestore
{
protected:
    const int drive = slotParam (0, farrow::offDrive);
    const int character = slotParam (0, farrow::offChar);
    juce::MemoryBlock saved;

    void SetUp() override
    {
        FarrowdeckAudioProcessor other;
        other.params[(size_t) drive]->setValueNotifyingHost (0.9f);
        other.params[(size_t) character]->setValueNotifyingHost (0.6f);
        saved = stateOf (other);

        setNorm (drive, 0.5f);
        drag (drive, { 0.6f, 0.7f });
        drag (drive, { 0.4f });
        ASSERT_TRUE (p.history->undo()); // Drive 0.7, a step to redo
        ASSERT_TRUE (p.history->canUndo() && p.history->canRedo());
    }

    void restoreOnAHostThread()
    {
        std::thread host ([this] { restore (p, saved); });
        host.join();
    }
};

TEST_F (HostRestoreHistory, UndoAndRedoRefuseUntilTheClearHasRun)
{
    restoreOnAHostThread();

    EXPECT_FALSE (p.history->canUndo());
    EXPECT_FALSE (p.history->canRedo());
    EXPECT_FALSE (p.history->undo());
    EXPECT_FALSE (p.history->redo());
    EXPECT_NEAR (norm (drive), 0.9f, 1.0e-6f) << "the restored Drive, not the old board's";
    EXPECT_EQ (undoSteps(), 0) << "asking ran the clear";
}

TEST_F (HostRestoreHistory, AStepAfterTheRestoreOutlivesTheClear)
{
    restoreOnAHostThread();
    drag (drive, { 0.5f, 0.3f });
    EXPECT_TRUE (p.history->canUndo());

    ASSERT_TRUE (pumpTimerTicks (2));
    EXPECT_EQ (undoSteps(), 1);
    ASSERT_TRUE (p.history->undo());
    EXPECT_NEAR (norm (drive), 0.9f, 1.0e-6f) << "back to the restored Drive";
    EXPECT_FALSE (p.history->canUndo());
}

TEST_F (HostRestoreHistory, AnEditTheRestoreCameThroughRecordsNothing)
{
    auto* held = p.params[(size_t) character];
    held->beginChangeGesture();
    held->setValueNotifyingHost (0.3f);
    restoreOnAHostThread();
    held->endChangeGesture();

    EXPECT_FALSE (p.history->canUndo()) << "its first snapshot is the replaced board's";
    EXPECT_FALSE (p.history->undo());
    EXPECT_NEAR (norm (character), 0.6f, 1.0e-6f);
    ASSERT_TRUE (pumpTimerTicks (2));
    EXPECT_EQ (undoSteps(), 0);

    // The next edit is a step of its own again.
    drag (character, { 0.2f });
    EXPECT_TRUE (p.history->canUndo());
}

//==============================================================================
// Restores on the host's thread, again and again, while the message thread moves
// Morph (as host automation picked up by the tick, and as an edit) so that a walk
// is nearly always under way. Each of the two projects keeps every target equal
// and between its own ends; a walk of one mixed into a restore of the other leaves
// targets unequal or outside the ends they came back with.
TEST_F (HostRestore, RestoresAgainstTicksAndEditsNeverComeBackPartial)
{
    struct Project
    {
        float knob, endA, endB;
    };
    const Project projects[2] = { { 0.2f, 0.1f, 0.3f }, { 0.7f, 0.6f, 0.9f } };
    juce::MemoryBlock blocks[2];
    for (int k = 0; k < 2; ++k)
    {
        FarrowdeckAudioProcessor saved;
        makeAbsoluteBoard (saved, projects[k].knob, projects[k].endA, projects[k].endB, 0.5f);
        blocks[k] = stateOf (saved);
    }

    auto expectWhole = [this, &projects] (int round)
    {
        const float endA = p.morphA[0].load();
        const auto& project = endA < 0.5f ? projects[0] : projects[1];
        const float first = norm (targetParam (0));
        for (int t = 0; t < numTargets; ++t)
        {
            const float knob = norm (targetParam (t));
            EXPECT_NEAR (knob, first, 1.0e-4f) << "round " << round << ", target " << t;
            EXPECT_GE (knob, project.endA - 1.0e-4f) << "round " << round << ", target " << t;
            EXPECT_LE (knob, project.endB + 1.0e-4f) << "round " << round << ", target " << t;
            EXPECT_EQ (p.morphA[(size_t) t].load(), project.endA) << "round " << round;
            EXPECT_EQ (p.morphB[(size_t) t].load(), project.endB) << "round " << round;
        }
        return ! ::testing::Test::HasFailure();
    };

    restore (p, blocks[0]);
    std::mt19937 random (21);
    std::uniform_real_distribution<float> anywhere (0.0f, 1.0f);

    for (int round = 0; round < 150; ++round)
    {
        std::atomic<bool> done { false };
        std::thread host (
            [&]
            {
                restore (p, blocks[(round + 1) % 2]);
                done = true;
            });

        for (int i = 0; ! done; ++i)
        {
            if (i % 3 == 2)
            {
                p.setMorph (anywhere (random));
            }
            else
            {
                setNorm (farrow::pMorph, anywhere (random));
                p.morphMoved();
            }
        }
        host.join();
        p.morphMoved();

        if (! expectWhole (round))
            break;
    }
}

} // namespace
