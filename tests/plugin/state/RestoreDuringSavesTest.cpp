// A host's restore that lands while a board or pedal preset is saved is applied
// once the save is done: the restored board and its preset are current afterwards,
// and the file holds the board the save began with. A host that reads the state
// while a restore is applied on another thread gets one board whole.
#include "tests/FileCalls.h"
#include "tests/MessageLoop.h"
#include "tests/PedalNamed.h"
#include "tests/plugin/BoardPicture.h"
#include "tests/plugin/ProcessorFixture.h"
#include "tests/plugin/TempHome.h"
#include "tests/plugin/state/StateBlock.h"

#include <atomic>
#include <thread>

using farrow::slotParam;

namespace
{
using namespace farrow::test;

/** Where in a save a host's restore lands. */
enum class Moment
{
    sync,     // as the save syncs its temporary: the board is being written
    firstLook // at the first look at the file it writes: only what it checks has been read
};

/** Lands a host's restore in each save at that moment, on a host thread of its own, the
    save's thread waiting until the host's call has returned (it returns at once: a
    restore never waits for an edit). */
class RestoreInASave
{
public:
    RestoreInASave (FarrowdeckAudioProcessor& p, const juce::MemoryBlock& block, Moment moment = Moment::sync,
                    const juce::File& target = {})
        : processor (p),
          restored (block),
          hooks (moment == Moment::sync ? atSync() : atFirstLook (target.getFullPathName().toStdString()))
    {
    }

    std::atomic<int> landed { 0 };

private:
    void land()
    {
        ++landed;
        std::thread host ([this] { restore (processor, restored); });
        host.join();
    }

    fileCalls::Hooks atSync()
    {
        fileCalls::Hooks hooks;
        hooks.beforeSync = [this] (int fd)
        {
            if (fileCalls::isSaveTemporary (fileCalls::pathOf (fd)))
                land();
        };
        return hooks;
    }

    fileCalls::Hooks atFirstLook (const std::string& path)
    {
        fileCalls::Hooks hooks;
        hooks.beforeLook = [this, path] (const std::string& looked)
        {
            if (looked == path && landed == 0)
                land();
        };
        return hooks;
    }

    FarrowdeckAudioProcessor& processor;
    const juce::MemoryBlock restored;
    fileCalls::ScopedHooks hooks;
};

/** The text a board preset file of the processor's board holds. */
juce::String presetText (FarrowdeckAudioProcessor& p)
{
    juce::MemoryOutputStream out;
    p.writeState (true)->writeTo (out, juce::XmlElement::TextFormat());
    return out.toString();
}

/** A project of another board: the rich one, its preset made what how says. */
enum class ProjectPreset
{
    ownFile,
    factory,
    none
};

class RestoreDuringSaves : public TempHome, public ProcessorFixture
{
protected:
    const juce::File folder = FarrowdeckAudioProcessor::getPresetFolder();
    const juce::File a = folder.getChildFile ("A.farrowpreset");
    const juce::File b = folder.getChildFile ("Live/B.farrowpreset");
    const int rodent = pedalNamed ("Rodent").id;

    /** The user's board: a Rodent in slot 1, saved as A and as the pedal preset Mine. */
    void SetUp() override
    {
        p.choosePedal (0, rodent);
        setNorm (slotParam (0, farrow::offDrive), 0.3f);
        juce::String error;
        ASSERT_TRUE (p.savePreset (a, error)) << error;
        ASSERT_TRUE (p.savePedalPreset (0, "Mine", error)) << error;
    }

    struct Project
    {
        juce::MemoryBlock block;
        std::unique_ptr<BoardPicture> picture;
        juce::File file;
        int factory = -1;
    };

    Project project (ProjectPreset how)
    {
        FarrowdeckAudioProcessor other;
        juce::String error;
        if (how == ProjectPreset::factory)
            EXPECT_TRUE (other.loadFactoryPreset (5, error)) << error;
        else
            buildRichBoard (other);
        if (how == ProjectPreset::ownFile)
        {
            EXPECT_TRUE (b.getParentDirectory().createDirectory());
            EXPECT_TRUE (other.savePreset (b, error)) << error;
        }
        other.setSlotPresetName (0, "Crunchy");

        Project made;
        made.block = stateOf (other);
        made.picture = std::make_unique<BoardPicture> (other);
        made.file = other.getPresetFile();
        made.factory = other.getCurrentFactoryPreset();
        return made;
    }

    /** The project's board and preset, as if the save had come first. */
    void expectTheProject (const Project& project, const std::string& what)
    {
        expectSameBoard (*project.picture, BoardPicture (p), what.c_str());
        EXPECT_EQ (p.getPresetFile(), project.file) << what;
        EXPECT_EQ (p.getCurrentFactoryPreset(), project.factory) << what;
        EXPECT_FALSE (p.history->canUndo()) << what;
    }
};

//==============================================================================
TEST_F (RestoreDuringSaves, ABoardSaveMakesTheRestoredPresetCurrentAfterwards)
{
    struct Case
    {
        const char* why;
        ProjectPreset project;
        bool over; // "Save over" A, else a save as C
        Moment moment = Moment::sync;
    };
    const Case cases[] = {
        { "Save over, a project of another file", ProjectPreset::ownFile, true },
        { "Save over, a project of a factory board", ProjectPreset::factory, true },
        { "Save over, a project of no preset", ProjectPreset::none, true },
        { "a save as, a project of another file", ProjectPreset::ownFile, false },
        { "a save as, a project of a factory board", ProjectPreset::factory, false },
        // Between Save over's check that A is still current and its write of A.
        { "Save over at its first look at A, a project of another file", ProjectPreset::ownFile, true,
          Moment::firstLook },
        { "Save over at its first look at A, a project of a factory board", ProjectPreset::factory, true,
          Moment::firstLook },
        { "Save over at its first look at A, a project of no preset", ProjectPreset::none, true, Moment::firstLook },
    };

    for (const auto& c : cases)
    {
        juce::String error;
        ASSERT_TRUE (p.loadPreset (a, error)) << error;
        setNorm (slotParam (0, farrow::offLevel), 0.2f + 0.1f * (float) (&c - cases)); // a board no file holds yet
        const auto saving = presetText (p);
        const auto target = c.over ? a : folder.getChildFile ("C" + juce::String (&c - cases) + ".farrowpreset");
        const auto restored = project (c.project);

        {
            RestoreInASave landing (p, restored.block, c.moment, target);
            EXPECT_TRUE (c.over ? p.savePresetOver ("A", a, error) : p.savePreset (target, error)) << c.why << error;
            ASSERT_EQ (landing.landed.load(), 1) << c.why;
        }

        EXPECT_EQ (target.loadFileAsString(), saving) << c.why << ": the board the save began with";
        expectTheProject (restored, c.why);
    }
}

TEST_F (RestoreDuringSaves, APedalPresetSaveLeavesTheRestoredSlotItsPresetName)
{
    for (const char* name : { "Mine", "Yours" }) // over the slot's own preset, and as a new one
    {
        juce::String error;
        ASSERT_TRUE (p.loadPreset (a, error)) << error;
        setNorm (slotParam (0, farrow::offDrive), 0.55f);
        setNorm (slotParam (0, farrow::offX2), 0.65f);
        const auto restored = project (ProjectPreset::ownFile);

        {
            RestoreInASave landing (p, restored.block);
            EXPECT_TRUE (p.savePedalPreset (0, name, error)) << name << error;
            ASSERT_EQ (landing.landed.load(), 1) << name;
        }

        const auto saved = juce::parseXML (FarrowdeckAudioProcessor::getPedalPresetFolder (rodent).getChildFile (
            juce::String (name) + ".farrowpedal"));
        ASSERT_NE (saved, nullptr) << name;
        EXPECT_NEAR (saved->getDoubleAttribute ("Drive"), 0.55, 1.0e-6) << name << ": the slot the save began with";
        EXPECT_NEAR (saved->getDoubleAttribute ("X2"), 0.65, 1.0e-6) << name;
        EXPECT_EQ (p.getSlotPresetName (0), "Crunchy") << name << ": the project's, not the one saved";
        expectTheProject (restored, name);
    }
}

//==============================================================================
/** The parameter values, preset name and preset file a state block holds, as text. */
juce::String boardIn (const juce::MemoryBlock& block)
{
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    if (xml == nullptr)
        return "(not a state)";
    juce::String text = xml->getStringAttribute ("preset") + "|" + xml->getStringAttribute ("presetFile") + "|"
                        + xml->getStringAttribute ("slotPreset1");
    if (const auto* listed = xml->getChildByName ("Parameters"))
        for (const auto* param : listed->getChildIterator())
            text << "|" << param->getStringAttribute ("id") << "=" << param->getStringAttribute ("value");
    return text;
}

/** Two boards a host keeps restoring, each with its own preset file, and the states
    they give. */
class HostReadsAgainstRestores : public RestoreDuringSaves
{
protected:
    juce::MemoryBlock stateA, stateB;
    juce::String boardA, boardB;

    void SetUp() override
    {
        RestoreDuringSaves::SetUp();
        stateA = stateOf (p);
        stateB = project (ProjectPreset::ownFile).block;
        restore (p, stateB);
        boardB = boardIn (stateOf (p));
        restore (p, stateA);
        boardA = boardIn (stateOf (p));
        ASSERT_NE (boardA, boardB);
        ASSERT_TRUE (boardA.contains ("A.farrowpreset") && boardB.contains ("Live/B.farrowpreset"));
    }

    void expectOneBoard (const juce::MemoryBlock& read, const std::string& what)
    {
        const auto board = boardIn (read);
        EXPECT_TRUE (board == boardA || board == boardB) << what << ": " << board;
    }
};

TEST_F (HostReadsAgainstRestores, ARestoreThatBeginsWhileTheStateIsWrittenIsNotHalfInIt)
{
    // The host reads board A, whose values the tree has yet to take in; while the
    // read copies them, another host thread restores B. The read gives B whole, or A.
    struct Landing : juce::ValueTree::Listener
    {
        FarrowdeckAudioProcessor& p;
        const juce::MemoryBlock& block;
        std::atomic<bool> armed { true };
        bool landed = false;

        Landing (FarrowdeckAudioProcessor& processor, const juce::MemoryBlock& b) : p (processor), block (b) {}

        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override
        {
            if (! armed.exchange (false))
                return;
            std::thread host ([this] { restore (p, block); });
            host.join();
            landed = true;
        }
    };

    restore (p, stateB);
    stateOf (p); // the tree holds B
    restore (p, stateA);

    Landing landing (p, stateB);
    p.parameters.state.addListener (&landing);
    const auto read = stateOf (p);
    p.parameters.state.removeListener (&landing);

    ASSERT_TRUE (landing.landed);
    EXPECT_EQ (boardIn (read), boardB) << "the restore began before the read had copied the board";
    EXPECT_EQ (boardIn (stateOf (p)), boardB);
}

TEST_F (HostReadsAgainstRestores, ReadsOnOneThreadAndRestoresOnAnotherNeverMixTwoBoards)
{
    std::atomic<bool> done { false };
    std::thread restorer (
        [&]
        {
            for (int i = 0; ! done.load(); ++i)
                restore (p, i % 2 == 0 ? stateB : stateA);
        });

    std::thread reader (
        [&]
        {
            for (int i = 0; i < 2000; ++i)
                expectOneBoard (stateOf (p), "read " + std::to_string (i));
            done = true;
        });

    // The message thread runs meanwhile, as in a host: the history's clears are queued for it.
    EXPECT_TRUE (pumpMessagesUntil (hangMs, [&] { return done.load(); }));
    reader.join();
    restorer.join();
}

} // namespace
