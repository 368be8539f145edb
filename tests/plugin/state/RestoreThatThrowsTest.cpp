// A host's restore that throws part way through applying its document (memory
// running out in a parameter's notification, say). The exception goes on to the
// host's call, and the processor keeps working: the undo history is cleared and
// records again, the gate is free for the next restore and the next board preset
// load, and a restore that waited behind the failed one is dropped, never applied
// later nor handed to the host as the board.
#include "tests/plugin/BoardPicture.h"
#include "tests/plugin/ProcessorFixture.h"
#include "tests/plugin/TempHome.h"
#include "tests/plugin/state/StateBlock.h"

#include "plugin/presets/FactoryPresets.h"

#include <new>

using farrow::slotParam;

namespace
{
using namespace farrow::test;

const int drive1 = slotParam (0, farrow::offDrive);
const int char1 = slotParam (0, farrow::offChar);
const int level2 = slotParam (1, farrow::offLevel);

/** When the restore it is armed for writes one parameter, restores another block
    (which the gate parks, the failed restore holding it) and then throws. A
    processor listener: the parameter's own listeners have heard the change by then. */
class ThrowInRestore : private juce::AudioProcessorListener
{
public:
    ThrowInRestore (FarrowdeckAudioProcessor& p, int index, const juce::MemoryBlock& waiting)
        : processor (p), failAt (index), parked (waiting)
    {
        processor.addListener (this);
    }

    ~ThrowInRestore() override { processor.removeListener (this); }

    bool armed = true;

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        if (index != failAt || ! armed)
            return;
        armed = false;
        restore (processor, parked);
        throw std::bad_alloc();
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    FarrowdeckAudioProcessor& processor;
    const int failAt;
    const juce::MemoryBlock parked;
};

class ARestoreThatThrows : public TempHome, public ProcessorFixture
{
protected:
    /** The project the failing restore brings: Drive 0.9 in slot 1, before the
        parameter it fails at, Level 0.2 in slot 2. */
    FarrowdeckAudioProcessor project;
    juce::MemoryBlock projectBlock;
    /** A project whose restore waits behind it; only it names the first macro "Parked". */
    juce::MemoryBlock parkedBlock;

    void SetUp() override
    {
        project.params[(size_t) drive1]->setValueNotifyingHost (0.9f);
        project.params[(size_t) level2]->setValueNotifyingHost (0.2f);
        projectBlock = stateOf (project);

        FarrowdeckAudioProcessor waiting;
        waiting.setMacroName (0, "Parked");
        waiting.params[(size_t) char1]->setValueNotifyingHost (0.1f);
        parkedBlock = stateOf (waiting);

        // A step to undo and one to redo, from the board before.
        drag (drive1, { 0.6f, 0.7f });
        drag (drive1, { 0.4f });
        ASSERT_TRUE (p.history->undo());
        ASSERT_TRUE (p.history->canUndo() && p.history->canRedo());
    }

    bool holdsTheParkedProject (const FarrowdeckAudioProcessor& q) const { return q.getMacroName (0) == "Parked"; }
};

TEST_F (ARestoreThatThrows, ReachesTheHostAndLeavesAWorkingHistoryAFreeGateAndNothingParked)
{
    {
        ThrowInRestore failing (p, level2, parkedBlock);
        EXPECT_THROW (restore (p, projectBlock), std::bad_alloc);
        ASSERT_FALSE (failing.armed) << "the restore reached the parameter it fails at";
    }
    ASSERT_NEAR (norm (drive1), 0.9f, 1.0e-6f) << "the board was replaced in part";

    // The history is empty, and the next drag is its one step.
    EXPECT_FALSE (p.history->canUndo());
    EXPECT_FALSE (p.history->canRedo());
    const float character = norm (char1);
    drag (char1, { 0.35f });
    EXPECT_TRUE (p.history->undo()) << "the new drag";
    EXPECT_FLOAT_EQ (norm (char1), character);
    EXPECT_NEAR (norm (drive1), 0.9f, 1.0e-6f) << "no step of the board before is taken back";
    EXPECT_FALSE (p.history->canUndo());
    EXPECT_FALSE (p.history->undo());
    EXPECT_NEAR (norm (drive1), 0.9f, 1.0e-6f);

    // The waiting restore went with the failed one: the host saves the board as it
    // is, and the next edit's end applies nothing.
    EXPECT_FALSE (holdsTheParkedProject (p));
    {
        FarrowdeckAudioProcessor saved;
        restore (saved, stateOf (p));
        EXPECT_FALSE (holdsTheParkedProject (saved)) << "the host was handed the parked project";
        EXPECT_NEAR (saved.params[(size_t) drive1]->getValue(), 0.9f, 1.0e-6f);
    }

    // A board preset load runs, and is what the board then is.
    juce::String error;
    EXPECT_TRUE (p.loadFactoryPreset (0, error)) << error;
    EXPECT_EQ (p.getPresetName(), farrow::factory::chainPresets()[0].name);
    EXPECT_FALSE (holdsTheParkedProject (p)) << "applied at the load's end";
    EXPECT_TRUE (p.history->canUndo());

    // The next restore is applied at once, whole.
    restore (p, projectBlock);
    expectSameBoard (BoardPicture (project), BoardPicture (p), "the next restore");
    EXPECT_FALSE (p.history->canUndo());
}

} // namespace
