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

    TheEditGate()
    {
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

} // namespace
