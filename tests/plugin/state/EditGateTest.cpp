// The gate between edits and replacements on its own, with documents that name
// themselves: what is applied when, in which order, and what the host is given
// meanwhile. Single-threaded: which thread calls does not change what the gate
// decides, and the processor's tests run the threads.
#include "plugin/state/EditGate.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>

namespace
{
std::unique_ptr<juce::XmlElement> document (const char* name)
{
    auto xml = std::make_unique<juce::XmlElement> ("Farrowdeck");
    xml->setAttribute ("name", name);
    return xml;
}

juce::String nameOf (const farrow::EditGate::Document& d)
{
    return d != nullptr ? d->getStringAttribute ("name") : "none";
}

/** A gate whose applications are written down, and which may run something of the
    test's from inside one. */
struct TheEditGate : ::testing::Test
{
    farrow::EditGate gate;
    juce::StringArray applied;
    std::function<void()> duringApplication;
    juce::String board = "a";          // what the board is called now, as a host would save it
    int writes = 0;                    // how often it was written
    std::function<void()> duringWrite; // runs once, inside the next write, before its end

    TheEditGate()
    {
        gate.writeDocument = [this]
        {
            ++writes;
            if (auto during = std::exchange (duringWrite, nullptr))
                during();
            return farrow::EditGate::Document (document (board.toRawUTF8()));
        };
        gate.applyDocument = [this] (const juce::XmlElement& d)
        {
            applied.add (d.getStringAttribute ("name"));
            if (auto during = std::exchange (duringApplication, nullptr))
                during();
            if (d.getStringAttribute ("name") == "huge")
                throw std::bad_alloc(); // as a document too large for the memory left would
        };
    }
};

TEST_F (TheEditGate, AReplacementOnAFreeGateIsAppliedAtOnce)
{
    gate.replace (document ("a"));
    EXPECT_EQ (applied.joinIntoString (" "), "a");
    EXPECT_EQ (nameOf (gate.incoming()), "none");
}

TEST_F (TheEditGate, ReplacementsDuringAnEditWaitForItsOutermostEndAndTheLastOneCounts)
{
    ASSERT_TRUE (gate.beginEdit());
    ASSERT_TRUE (gate.beginEdit()); // an edit inside an edit
    gate.replace (document ("a"));
    gate.replace (document ("b"));
    EXPECT_TRUE (applied.isEmpty());
    EXPECT_EQ (nameOf (gate.incoming()), "b") << "what a host saving now gets";

    gate.endEdit();
    EXPECT_TRUE (applied.isEmpty()) << "the outer edit is still open";
    gate.endEdit();
    EXPECT_EQ (applied.joinIntoString (" "), "b");
    EXPECT_EQ (nameOf (gate.incoming()), "none");
    ASSERT_TRUE (gate.beginEdit()) << "free again";
    gate.endEdit();
}

TEST_F (TheEditGate, NoEditRunsWhileAReplacementIsApplied)
{
    bool entered = true;
    farrow::EditGate::Document meanwhile;
    duringApplication = [&]
    {
        entered = gate.beginEdit();
        if (entered)
            gate.endEdit();
        meanwhile = gate.incoming();
    };
    gate.replace (document ("a"));

    EXPECT_FALSE (entered);
    EXPECT_EQ (nameOf (meanwhile), "a") << "the document being applied is the board for a host";
    ASSERT_TRUE (gate.beginEdit()) << "free again afterwards";
    gate.endEdit();
}

TEST_F (TheEditGate, AReplacementDuringAnotherIsAppliedRightAfterIt)
{
    duringApplication = [this] { gate.replace (document ("b")); };
    gate.replace (document ("a"));
    EXPECT_EQ (applied.joinIntoString (" "), "a b");
    ASSERT_TRUE (gate.beginEdit()) << "free again";
    gate.endEdit();
}

TEST_F (TheEditGate, AReplacementThatThrowsLetsGoOfTheGate)
{
    // Applied at once, on the host's thread; then parked behind an edit, and applied
    // at its end, where nothing may be thrown out of the edit's scope; and with
    // another replacement parked behind it meanwhile.
    EXPECT_THROW (gate.replace (document ("huge")), std::bad_alloc);
    EXPECT_EQ (nameOf (gate.incoming()), "none") << "not handed to the host as the board";
    ASSERT_TRUE (gate.beginEdit()) << "edits run again";
    gate.endEdit();

    {
        const farrow::EditGate::ScopedEdit edit (gate);
        ASSERT_TRUE (edit);
        gate.replace (document ("huge"));
    }
    EXPECT_EQ (nameOf (gate.incoming()), "none");

    duringApplication = [this] { gate.replace (document ("b")); };
    EXPECT_THROW (gate.replace (document ("huge")), std::bad_alloc);
    EXPECT_EQ (nameOf (gate.incoming()), "none") << "what was parked behind it is dropped";

    applied.clear();
    gate.replace (document ("c"));
    EXPECT_EQ (applied.joinIntoString (" "), "c") << "the next replacement is applied at once";
    ASSERT_TRUE (gate.beginEdit());
    gate.endEdit();
}

TEST_F (TheEditGate, WhileAnEditRunsAHostReadsTheBoardFromBeforeIt)
{
    EXPECT_EQ (nameOf (gate.read()), "a");
    {
        const farrow::EditGate::ScopedEdit edit (gate);
        ASSERT_TRUE (edit);
        board = "half of b";
        EXPECT_EQ (nameOf (gate.read()), "a");
        {
            const farrow::EditGate::ScopedEdit inner (gate); // an edit inside an edit
            board = "b";
            EXPECT_EQ (nameOf (gate.read()), "a") << "the board from before the outermost edit";
        }
        EXPECT_EQ (nameOf (gate.read()), "a");
    }
    EXPECT_EQ (nameOf (gate.read()), "b") << "the board the edit left";

    // A walk of the morph moves values and renames nothing: reads follow it.
    const int writesBefore = writes;
    {
        const farrow::EditGate::ScopedEdit walk (gate, farrow::EditGate::WhileEditing::boardAsItStands);
        ASSERT_TRUE (walk);
        EXPECT_EQ (writes, writesBefore) << "a walk writes nothing down as it begins";
        board = "b walked";
        EXPECT_EQ (nameOf (gate.read()), "b walked");
    }

    // A replacement that waits for the edit is what the host gets, then the board it made.
    {
        const farrow::EditGate::ScopedEdit edit (gate);
        board = "half of c";
        gate.replace (document ("d"));
        EXPECT_EQ (nameOf (gate.read()), "d");
        gate.applyDocument = [this] (const juce::XmlElement& d) { board = d.getStringAttribute ("name"); };
    }
    EXPECT_EQ (nameOf (gate.read()), "d");
}

TEST_F (TheEditGate, AnEditThatBeginsWhileAHostWritesTheBoardIsNotHalfInWhatItReads)
{
    // The host has begun to write board a when the message thread begins an edit and
    // changes part of it before the host is done: what the host wrote is thrown away,
    // and it gets the board from before the edit.
    bool entered = false;
    duringWrite = [&]
    {
        entered = gate.beginEdit();
        board = "half of b";
    };
    EXPECT_EQ (nameOf (gate.read()), "a");
    ASSERT_TRUE (entered);
    gate.endEdit();
    EXPECT_EQ (nameOf (gate.read()), "half of b") << "once the edit is done, the board it left";
}

TEST_F (TheEditGate, AnEditWritesTheBoardDownAgainWhenARestoreRanWhileItWasWritten)
{
    // The host restores board r while the edit is writing board a down, and is done
    // before the write is: what was written is half a, half r. The edit writes the
    // board again, and a host reading while it runs gets r whole.
    gate.applyDocument = [this] (const juce::XmlElement& d) { board = d.getStringAttribute ("name"); };
    gate.writeDocument = [this]
    {
        const auto firstHalf = board;
        if (auto during = std::exchange (duringWrite, nullptr))
            during();
        const auto name = firstHalf == board ? board : "half " + firstHalf + ", half " + board;
        return farrow::EditGate::Document (document (name.toRawUTF8()));
    };
    duringWrite = [this] { gate.replace (document ("r")); };

    const farrow::EditGate::ScopedEdit edit (gate);
    ASSERT_TRUE (edit) << "the restore was over before the edit counted itself in";
    ASSERT_EQ (board, "r") << "the restore ran in the middle of the write";
    board = "half of b";
    EXPECT_EQ (nameOf (gate.read()), "r");
}

} // namespace
