// A host's restore and the edits that write many values never overlap, whichever
// thread each is on. A restore that lands inside an undo, a redo, a board preset
// load or a slot move (from the edit's first parameter notification, or on a host
// thread while the edit waits in that notification) brings the project back whole
// once the edit is done, and leaves an empty history that works. An edit tried while
// a host's thread applies a restore changes nothing.
#include "tests/plugin/BoardPicture.h"
#include "tests/plugin/ProcessorFixture.h"
#include "tests/plugin/TempHome.h"
#include "tests/plugin/state/HeldRestore.h"
#include "tests/plugin/state/RestoreLanding.h"

#include "engine/Catalogue.h"

#include <atomic>
#include <chrono>
#include <thread>

using farrow::slotParam;

namespace
{
using namespace farrow::test;

enum class Edit
{
    undo,
    redo,
    boardPresetLoad,
    slotMove
};

const char* nameOf (Edit e)
{
    switch (e)
    {
        case Edit::undo:
            return "an undo";
        case Edit::redo:
            return "a redo";
        case Edit::boardPresetLoad:
            return "a board preset load";
        case Edit::slotMove:
            return "a slot move";
    }
    return "";
}

const char* nameOf (Landing l)
{
    return l == Landing::inANotification ? "from its first parameter notification" : "on a host thread";
}

/** A project to restore: a rich board, far from the factory presets the edits work on. */
struct SavedProject
{
    juce::MemoryBlock block;
    std::unique_ptr<BoardPicture> picture;

    SavedProject()
    {
        FarrowdeckAudioProcessor saved;
        buildRichBoard (saved);
        block = stateOf (saved);
        picture = std::make_unique<BoardPicture> (saved);
    }
};

/** Every parameter, depth, name and flag as the saved project has them. */
void expectTheProject (const SavedProject& project, FarrowdeckAudioProcessor& p, const std::string& what)
{
    expectSameBoard (*project.picture, BoardPicture (p), what.c_str());
}

class EditsAndRestores : public TempHome, public ProcessorFixture
{
protected:
    SavedProject project;
    juce::File presetFile;

    /** Two factory presets loaded, two steps; a third saved as a user preset. Each
        edit then writes most of the board. */
    void SetUp() override
    {
        juce::String error;
        ASSERT_TRUE (p.loadFactoryPreset (0, error)) << error;
        ASSERT_TRUE (p.loadFactoryPreset (1, error)) << error;

        FarrowdeckAudioProcessor other;
        ASSERT_TRUE (other.loadFactoryPreset (2, error)) << error;
        presetFile = home.getChildFile ("Third.farrowpreset");
        ASSERT_TRUE (other.savePreset (presetFile, error)) << error;
    }

    void prepare (Edit e)
    {
        if (e == Edit::redo)
        {
            ASSERT_TRUE (p.history->undo());
        }
    }

    /** Runs the edit; true when it reported success. */
    bool run (Edit e)
    {
        juce::String error;
        switch (e)
        {
            case Edit::undo:
                return p.history->undo();
            case Edit::redo:
                return p.history->redo();
            case Edit::boardPresetLoad:
                return p.loadPreset (presetFile, error);
            case Edit::slotMove:
                p.moveSlot (0, 5);
                return true;
        }
        return false;
    }

    /** Nothing to undo or redo, and the next edit is a step that undoes and redoes. */
    void expectAnEmptyHistoryThatWorks (const std::string& what)
    {
        EXPECT_EQ (undoSteps(), 0) << what;
        EXPECT_FALSE (p.history->canUndo()) << what;
        EXPECT_FALSE (p.history->canRedo()) << what;

        const int drive = slotParam (1, farrow::offDrive);
        const float restored = norm (drive);
        drag (drive, { 0.05f, 0.95f });
        ASSERT_TRUE (p.history->undo()) << what;
        EXPECT_FLOAT_EQ (norm (drive), restored) << what;
        ASSERT_TRUE (p.history->redo()) << what;
        EXPECT_FLOAT_EQ (norm (drive), 0.95f) << what;
    }
};

//==============================================================================
struct Landed
{
    Edit edit;
    Landing landing;
};

void PrintTo (const Landed& c, std::ostream* os) { *os << nameOf (c.edit) << ", " << nameOf (c.landing); }

class RestoreLandsInAnEdit : public EditsAndRestores, public ::testing::WithParamInterface<Landed>
{
};

TEST_P (RestoreLandsInAnEdit, TheProjectComesBackWholeWithAnEmptyHistory)
{
    const auto [edit, landing] = GetParam();
    const std::string what = std::string (nameOf (edit)) + ", a restore " + nameOf (landing);
    prepare (edit);

    {
        RestoreLanding restore (p, project.block, landing);
        EXPECT_TRUE (run (edit)) << what;
        ASSERT_TRUE (restore.fired()) << what;

        if (landing == Landing::onAHostThread)
        {
            ASSERT_TRUE (restore.hostReturnedMeanwhile()) << what << ": the host's restore waited for the edit";
            const auto given =
                FarrowdeckAudioProcessor::getXmlFromBinary (project.block.getData(), (int) project.block.getSize());
            const auto saved = FarrowdeckAudioProcessor::getXmlFromBinary (restore.hostSaved.getData(),
                                                                           (int) restore.hostSaved.getSize());
            ASSERT_TRUE (given != nullptr && saved != nullptr);
            EXPECT_TRUE (saved->isEquivalentTo (given.get(), false))
                << what << ": a host that saves right after its restore gets what it gave";
        }
    }

    expectTheProject (project, p, what);
    expectAnEmptyHistoryThatWorks (what);
}

INSTANTIATE_TEST_SUITE_P (HostRestore, RestoreLandsInAnEdit,
                          ::testing::Values (Landed { Edit::undo, Landing::inANotification },
                                             Landed { Edit::undo, Landing::onAHostThread },
                                             Landed { Edit::redo, Landing::inANotification },
                                             Landed { Edit::redo, Landing::onAHostThread },
                                             Landed { Edit::boardPresetLoad, Landing::inANotification },
                                             Landed { Edit::boardPresetLoad, Landing::onAHostThread },
                                             Landed { Edit::slotMove, Landing::inANotification },
                                             Landed { Edit::slotMove, Landing::onAHostThread }));

//==============================================================================
// The other way round: a host's thread applies a restore and, in the notification of
// its last parameter (Macro8), waits while the message thread tries an edit. The
// edit must not run: what it wrote would stay beside the restored values (or it
// would wait for the notification that waits for it).

struct TriedEdit
{
    const char* what;
    std::function<bool (FarrowdeckAudioProcessor&, const juce::File& presetFile)> run; // true: it reported success
};

void PrintTo (const TriedEdit& c, std::ostream* os) { *os << c.what; }

class AnEditDuringARestore : public EditsAndRestores, public ::testing::WithParamInterface<TriedEdit>
{
protected:
    /** The third preset's file is current, so that "Save over" has a file to write. */
    void SetUp() override
    {
        EditsAndRestores::SetUp();
        juce::String error;
        ASSERT_TRUE (p.loadPreset (presetFile, error)) << error;
    }
};

TEST_P (AnEditDuringARestore, ChangesNothing)
{
    const auto& tried = GetParam();
    bool reported = true;
    {
        HeldRestore held (p, project.block);
        EXPECT_TRUE (held.isHeld()) << "the restore left Macro8 alone";
        reported = tried.run (p, presetFile);
    }

    EXPECT_FALSE (reported) << tried.what;
    expectTheProject (project, p, tried.what);
    EXPECT_FALSE (p.history->canUndo()) << tried.what;
}

INSTANTIATE_TEST_SUITE_P (HostRestore, AnEditDuringARestore,
                          ::testing::Values (TriedEdit { "an undo", [] (FarrowdeckAudioProcessor& p, const juce::File&)
                                                         { return p.history->undo(); } },
                                             TriedEdit { "a board preset load",
                                                         [] (FarrowdeckAudioProcessor& p, const juce::File& file)
                                                         {
                                                             juce::String error;
                                                             const bool loaded = p.loadPreset (file, error);
                                                             return loaded
                                                                    || error.isNotEmpty(); // a refusal says nothing
                                                         } },
                                             TriedEdit { "a factory preset load",
                                                         [] (FarrowdeckAudioProcessor& p, const juce::File&)
                                                         {
                                                             juce::String error;
                                                             const bool loaded = p.loadFactoryPreset (3, error);
                                                             return loaded || error.isNotEmpty();
                                                         } },
                                             TriedEdit { "a pedal change",
                                                         [] (FarrowdeckAudioProcessor& p, const juce::File&)
                                                         {
                                                             p.choosePedal (0, farrow::dsp::pedalList()[30]->id);
                                                             return false;
                                                         } },
                                             TriedEdit { "a slot move",
                                                         [] (FarrowdeckAudioProcessor& p, const juce::File&)
                                                         {
                                                             p.moveSlot (0, 4);
                                                             return false;
                                                         } },
                                             TriedEdit { "storing morph end B",
                                                         [] (FarrowdeckAudioProcessor& p, const juce::File&)
                                                         {
                                                             p.setMorphEnd (true);
                                                             return false;
                                                         } }));

// A save would write a board half replaced, or give the restored board its own name:
// it does not run, and says why when the user asked for it by name.
INSTANTIATE_TEST_SUITE_P (
    HostRestoreDuringASave, AnEditDuringARestore,
    ::testing::Values (TriedEdit { "a board preset save",
                                   [] (FarrowdeckAudioProcessor& p, const juce::File& file)
                                   {
                                       juce::String error;
                                       const bool saved = p.savePreset (file, error);
                                       return saved || ! error.endsWith (FarrowdeckAudioProcessor::restoringNow);
                                   } },
                       TriedEdit { "Save over",
                                   [] (FarrowdeckAudioProcessor& p, const juce::File& file)
                                   {
                                       // The item made while the file was current, before the restore.
                                       const auto before = file.loadFileAsString();
                                       const auto refused = "Could not write " + file.getFullPathName() + ": "
                                                            + FarrowdeckAudioProcessor::restoringNow;
                                       juce::String error;
                                       const bool saved =
                                           p.savePresetOver (file.getFileNameWithoutExtension(), file, error);
                                       return saved || file.loadFileAsString() != before || error != refused;
                                   } },
                       TriedEdit { "a pedal preset save", [] (FarrowdeckAudioProcessor& p, const juce::File&)
                                   {
                                       juce::String error;
                                       const bool saved = p.savePedalPreset (0, "Mine", error);
                                       return saved || ! error.endsWith (FarrowdeckAudioProcessor::restoringNow);
                                   } }));

} // namespace
