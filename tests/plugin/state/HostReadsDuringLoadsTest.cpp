// A host that reads the state while the user loads a board or a pedal preset, steps,
// undoes or redoes gets one board whole: the names of the preset current before the
// load with that board's values, or the names after it with the new values, never
// one preset's names with another's values ("Save over" in the reopened project
// would write the one board into the other's file). The read never waits for the
// message thread, which is busy with the load.
#include "tests/MessageLoop.h"
#include "tests/PedalNamed.h"
#include "tests/plugin/ProcessorFixture.h"
#include "tests/plugin/TempHome.h"
#include "tests/plugin/state/RestoreLanding.h"
#include "tests/plugin/state/StateBlock.h"

#include <atomic>
#include <cmath>
#include <functional>
#include <map>
#include <thread>
#include <vector>

using farrow::slotParam;

namespace
{
using namespace farrow::test;

/** What a host state says the board is called (the board preset, its file and the
    six slots' pedal presets), and the board itself. */
struct ReadBoard
{
    juce::String names;
    std::map<juce::String, double> values; // parameter id to real value
    juce::String ranges;                   // macro names, depths, morph ends, as written

    static ReadBoard of (const juce::MemoryBlock& block)
    {
        ReadBoard read;
        const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        if (xml == nullptr)
        {
            read.names = "(not a state)";
            return read;
        }
        read.names = xml->getStringAttribute ("preset") + "|" + xml->getStringAttribute ("presetFile");
        for (int k = 1; k <= farrow::numSlots; ++k)
            read.names << "|" << xml->getStringAttribute ("slotPreset" + juce::String (k));
        if (const auto* listed = xml->getChildByName ("Parameters"))
            for (const auto* param : listed->getChildIterator())
                read.values[param->getStringAttribute ("id")] = param->getDoubleAttribute ("value");
        if (const auto* ranges = xml->getChildByName ("Ranges"))
            read.ranges = ranges->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
        return read;
    }

    /** The same board: the same modulation and names exactly, each value within what
        an undo's round trip through the normalised range moves it. */
    bool sameBoardAs (const ReadBoard& other, juce::String& difference) const
    {
        if (ranges != other.ranges)
        {
            difference = "modulation or macro names: " + ranges + " against " + other.ranges;
            return false;
        }
        if (values.size() != other.values.size())
        {
            difference = "a different count of parameters";
            return false;
        }
        for (const auto& [id, value] : values)
        {
            const auto there = other.values.find (id);
            const double theirs = there != other.values.end() ? there->second : std::nan ("");
            if (! (std::abs (value - theirs) <= 1.0e-4 * std::max (1.0, std::abs (value))))
            {
                difference = id + " = " + juce::String (value) + " against " + juce::String (theirs);
                return false;
            }
        }
        return true;
    }
};

/** Two board preset files and two pedal presets of the Rodent in slot 1, each of
    them unlike the others in many values and in its macro names. */
class HostReadsDuringLoads : public TempHome, public ProcessorFixture
{
protected:
    const juce::File folder = FarrowdeckAudioProcessor::getPresetFolder();
    const juce::File a = folder.getChildFile ("A.farrowpreset");
    const juce::File b = folder.getChildFile ("Live/B.farrowpreset");
    const int rodent = pedalNamed ("Rodent").id;
    const int rodentFirst = 1; // the factory board "Rat In A Cave": a Rodent, then a Hall
    FarrowdeckAudioProcessor::PedalPresetRef mine, yours;

    void SetUp() override
    {
        juce::String error;
        p.choosePedal (0, rodent);
        setBoard (0.2f, "Alpha");
        ASSERT_TRUE (p.savePedalPreset (0, "Mine", error)) << error;
        ASSERT_TRUE (p.savePreset (a, error)) << error;

        p.choosePedal (1, pedalNamed ("Hall").id);
        setBoard (0.7f, "Beta");
        p.setDepth (3, slotParam (0, farrow::offLevel), 0.5f);
        ASSERT_TRUE (p.savePedalPreset (0, "Yours", error)) << error;
        setNorm (slotParam (0, farrow::offDrive), 0.95f); // so that loading Yours on board B changes it
        ASSERT_TRUE (b.getParentDirectory().createDirectory());
        ASSERT_TRUE (p.savePreset (b, error)) << error;

        for (const auto& ref : FarrowdeckAudioProcessor::findPedalPresets (rodent))
        {
            if (ref.name == "Mine")
                mine = ref;
            if (ref.name == "Yours")
                yours = ref;
        }
        ASSERT_TRUE (mine.file.existsAsFile() && yours.file.existsAsFile());

        ASSERT_TRUE (p.loadPreset (a, error)) << error;
        p.history->undoManager.clearUndoHistory();
    }

    /** Moves every continuous control of slot 1 and of the board to x, or near it. */
    void setBoard (float x, const char* macroName)
    {
        for (int k = farrow::offDrive; k <= farrow::offX4; ++k)
            setNorm (slotParam (0, k), x + 0.01f * (float) k);
        for (int i : { farrow::pInput, farrow::pOutput, farrow::pMix, farrow::pLowKeep, farrow::pGate })
            setNorm (i, x);
        p.setMacroName (0, macroName);
    }

    /** One step of the user's, run on the message thread. */
    struct Step
    {
        const char* what;
        std::function<bool()> run; // false when it did not do what it should
    };

    bool load (const juce::File& file)
    {
        juce::String error;
        return p.loadPreset (file, error);
    }
    bool loadPedal (const FarrowdeckAudioProcessor::PedalPresetRef& ref)
    {
        juce::String error;
        return p.loadPedalPreset (0, ref, error);
    }
    bool loadFactory (int index)
    {
        juce::String error;
        return p.loadFactoryPreset (index, error);
    }
    /** A step onto the next preset, as the board view makes it: the current preset
        looked at and the next loaded, with restores held out. */
    bool stepTo (const juce::File& file)
    {
        const FarrowdeckAudioProcessor::PresetHold hold (p);
        return hold && load (file);
    }

    /** Loads, steps, undos and redos. Each leaves a board that its names stand for:
        the same names after any of them mean the same board. */
    std::vector<Step> loads()
    {
        return {
            { "a board preset load", [this] { return load (b); } },
            { "a pedal preset load", [this] { return loadPedal (yours); } },
            { "another pedal preset load", [this] { return loadPedal (mine); } },
            { "the undo of a pedal preset load", [this] { return p.history->undo(); } },
            { "a factory board load", [this] { return loadFactory (rodentFirst); } },
            { "the undo of a factory board load", [this] { return p.history->undo(); } },
            { "the redo of a factory board load", [this] { return p.history->redo(); } },
            { "a step to the next preset", [this] { return stepTo (a); } },
            { "the undo of a step", [this] { return p.history->undo(); } },
            { "a pedal preset load on the factory board", [this] { return loadPedal (mine); } },
            { "a slot move",
              [this]
              {
                  p.swapSlots (0, 1);
                  return true;
              } },
            { "another slot move",
              [this]
              {
                  p.swapSlots (0, 1);
                  return true;
              } },
            { "a load back to the start", [this] { return load (a); } },
        };
    }

    /** The loads, and edits that rename a slot as they change it. */
    std::vector<Step> edits()
    {
        auto all = loads();
        all.insert (all.end() - 1, { "a pedal change", [this]
                                     {
                                         p.choosePedal (0, pedalNamed ("Fold").id);
                                         return true;
                                     } });
        return all;
    }
};

TEST_F (HostReadsDuringLoads, AReadInTheMiddleOfALoadGetsTheBoardFromBeforeIt)
{
    for (const auto& step : edits())
    {
        const auto before = stateOf (p);
        const auto beforeText = ReadBoard::of (before);
        // Read on a host thread at the step's first parameter change, while the step waits.
        juce::MemoryBlock read;
        bool fired = false, returned = false;
        {
            HostCallLanding landing (
                p, [this, &read] { read = stateOf (p); }, Landing::onAHostThread);
            ASSERT_TRUE (step.run()) << step.what;
            fired = landing.fired();
            returned = landing.hostReturnedMeanwhile();
        }
        ASSERT_TRUE (fired) << step.what << ": changed no parameter";
        EXPECT_TRUE (returned) << step.what << ": the read waited for the message thread";

        const auto got = ReadBoard::of (read);
        juce::String difference;
        EXPECT_EQ (got.names, beforeText.names) << step.what;
        EXPECT_TRUE (got.sameBoardAs (beforeText, difference))
            << step.what << ": named " << got.names << " with " << difference;
    }
}

TEST_F (HostReadsDuringLoads, ReadsOnAHostThreadNeverNameOnePresetWithAnothersValues)
{
    // Every board the steps leave, by what the state calls it. The steps only load,
    // undo and redo, so each set of names stands for one board, wherever it is reached.
    std::map<juce::String, ReadBoard> boards;
    const auto record = [&] (const char* what)
    {
        auto board = ReadBoard::of (stateOf (p));
        const auto [known, isNew] = boards.emplace (board.names, board);
        juce::String difference;
        ASSERT_TRUE (isNew || known->second.sameBoardAs (board, difference))
            << what << " left " << board.names << " with another board: " << difference;
    };
    const auto allSteps = loads();
    record ("the start");
    for (const auto& step : allSteps)
    {
        ASSERT_TRUE (step.run()) << step.what;
        record (step.what);
    }
    ASSERT_EQ (boards.size(), 7u) << "A; B, with Yours, with Mine; the factory board, with Mine, its slots swapped";

    std::atomic<bool> done { false };
    std::atomic<int> reads { 0 }, mixed { 0 };
    juce::String firstMixed;
    std::thread host (
        [&]
        {
            while (! done.load())
            {
                const auto read = ReadBoard::of (stateOf (p));
                reads.fetch_add (1);
                const auto known = boards.find (read.names);
                juce::String difference = "names no board the steps leave";
                if (known == boards.end() || ! known->second.sameBoardAs (read, difference))
                    if (mixed.fetch_add (1) == 0)
                        firstMixed = read.names + ": " + difference;
            }
        });

    constexpr int rounds = 150;
    int failedSteps = 0;
    for (int round = 0; round < rounds; ++round)
        for (const auto& step : allSteps)
            failedSteps += step.run() ? 0 : 1;
    done = true;
    host.join();

    EXPECT_EQ (failedSteps, 0);
    EXPECT_GT (reads.load(), 0);
    EXPECT_EQ (mixed.load(), 0) << "of " << reads.load() << " reads; the first: " << firstMixed;
}

} // namespace
