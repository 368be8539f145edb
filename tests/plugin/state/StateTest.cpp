/*
 * Tests that the processor's saved state survives a host's round trip, and that its reader takes
 * documents apart entry by entry. Each test works on the fixture's processor p: it builds a board,
 * writes it with writeState or getStateInformation, and reads it back with readState or a
 * host-style restore into p or a second processor. It then compares BoardPicture snapshots of the
 * two. Documents are edited as XML and wrapped with blockOf, or built by hand as binary blocks
 * with stateBlock, so the reader gets odd, malformed and oversized input. Later tests check that
 * reading leaves undo history alone until the message thread clears it, and that restores on a
 * host's thread race neither the editor's writes nor the morph walk.
 */
#include "tests/Deadline.h"
#include "tests/plugin/BoardPicture.h"
#include "tests/plugin/ProcessorFixture.h"
#include "tests/plugin/state/StateBlock.h"

#include "plugin/state/SafeXml.h"

#include <thread>

using farrow::modIndex;
using farrow::slotParam;
using farrow::test::BoardPicture;
using farrow::test::buildRichBoard;
using farrow::test::expectSameBoard;

using farrow::test::finishesWithin;
using farrow::test::hangLimit;
using farrow::test::restore;
using farrow::test::stateBlock;
using farrow::test::stateOf;

namespace
{
using State = farrow::test::ProcessorFixture;

// Wraps a document in the framework's binary form, so an edited document can be restored through
// the same path a host uses.
juce::MemoryBlock blockOf (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

// Names come back in the order the element holds them, so the joined lists below check the order
// the writer used.
juce::StringArray attributeNames (const juce::XmlElement& e)
{
    juce::StringArray names;
    for (int i = 0; i < e.getNumAttributes(); ++i)
        names.add (e.getAttributeName (i));
    return names;
}

// Tags of direct children only, in document order.
juce::StringArray childTags (const juce::XmlElement& e)
{
    juce::StringArray tags;
    for (auto* child : e.getChildIterator())
        tags.add (child->getTagName());
    return tags;
}

//==============================================================================
TEST_F (State, ARichBoardSurvivesTheHostsRoundTrip)
{
    buildRichBoard (p);
    const BoardPicture original (p);
    // The block is taken once and restored into a fresh processor, so nothing held in p's memory
    // can reach the result.
    const auto block = stateOf (p);

    FarrowdeckAudioProcessor restored;
    restore (restored, block);
    expectSameBoard (original, BoardPicture (restored), "through the binary block");

    // A second path skips the binary wrapping and hands the document straight to readState. The
    // false on both calls marks a host state rather than a board preset.
    FarrowdeckAudioProcessor direct;
    ASSERT_TRUE (direct.readState (*p.writeState (false), false));
    expectSameBoard (original, BoardPicture (direct), "through the document");

    // Comparing the text of both documents checks that writing is stable: the restored board
    // writes exactly what the original wrote.
    EXPECT_EQ (restored.writeState (false)->toString(), p.writeState (false)->toString())
        << "and it writes the same state again";
}

// The safe reader limits names and references far above what a state holds; the
// fullest state there can be still comes back whole.
TEST_F (State, TheFullestStateSurvivesTheHostsRoundTrip)
{
    buildRichBoard (p);
    // Each source-target pair gets a depth that differs by source (0.5 + 0.001 * s on even
    // targets, -0.25 + 0.001 * s on odd ones), so the writer has a Range for every pair and
    // swapped rows would show.
    for (int s = 0; s < farrow::numSources; ++s)
        for (int t = 0; t < farrow::numTargets; ++t)
            p.depths[(size_t) s][(size_t) t].store ((t % 2 == 0 ? 0.5f : -0.25f) + 0.001f * (float) s);
    for (int t = 0; t < farrow::numTargets; ++t)
    {
        // Both morph ends hold every target, so both ends are written in full.
        p.morphA[(size_t) t].store (0.25f);
        p.morphB[(size_t) t].store (0.75f);
    }
    p.morphEndSet[0].store (true);
    p.morphEndSet[1].store (true);

    // Every character of these is written as a reference.
    const auto escaped = [] (int length)
    { return juce::String::repeatedString (juce::CharPointer_UTF8 ("\xc3\xa9&"), length / 2); };
    // escaped (n) repeats the two-character pair n / 2 times. 14 gives 14 characters for each
    // macro name, the length the reader keeps, as the name3 cut below shows. 128 gives 128 for
    // each slot preset name, and 255 gives 254 because the integer division drops one.
    for (int m = 0; m < farrow::numMacros; ++m)
        p.setMacroName (m, escaped (14));
    for (auto& name : p.slotPresets)
        name = escaped (128);
    p.setCurrentPreset (escaped (255), {});

    const BoardPicture full (p);
    FarrowdeckAudioProcessor restored;
    // The restore runs under finishesWithin with hangLimit, so a reader that slows down on this
    // many references fails the test instead of stalling it.
    finishesWithin (hangLimit, "the fullest state", [&] { restore (restored, stateOf (p)); });
    expectSameBoard (full, BoardPicture (restored));
}

TEST_F (State, TheDocumentHoldsItsPartsInOrder)
{
    buildRichBoard (p);
    const auto doc = p.writeState (false);

    // The host attributes come in a fixed order. Only slot presets that have names appear, as the
    // fresh board below writes none.
    EXPECT_EQ (doc->getTagName(), "Farrowdeck");
    EXPECT_EQ (attributeNames (*doc).joinIntoString (","), "version,uiScale,preset,slotPreset1,slotPreset5");
    EXPECT_EQ (doc->getStringAttribute ("version"), "1");
    EXPECT_EQ (doc->getDoubleAttribute ("uiScale"), 1.5);
    EXPECT_EQ (doc->getStringAttribute ("preset"), "Bright");
    EXPECT_EQ (doc->getStringAttribute ("slotPreset5"), "Shimmer");
    ASSERT_EQ (childTags (*doc).joinIntoString (","), "Parameters,Ranges");

    // Children are taken by position, which the order check just above makes sound.
    const auto* parameters = doc->getChildElement (0);
    // One PARAM per parameter, each with an id and a value.
    ASSERT_EQ (parameters->getNumChildElements(), farrow::numParams);
    for (auto* entry : parameters->getChildIterator())
    {
        EXPECT_EQ (entry->getTagName(), "PARAM");
        EXPECT_TRUE (entry->hasAttribute ("id") && entry->hasAttribute ("value"));
    }
    EXPECT_EQ (parameters->getChildByAttribute ("id", "Slot1Hp")->getDoubleAttribute ("value"), 150.0)
        << "real, not normalised";

    const auto* ranges = doc->getChildElement (1);
    // Ranges carries only names that differ from the default, numbered from 1 (name3 is read into
    // macro index 2 further down), and the absolute flag written as "1".
    EXPECT_EQ (attributeNames (*ranges).joinIntoString (","), "name3,absolute");
    EXPECT_EQ (ranges->getStringAttribute ("name3"), "Wobble");
    EXPECT_EQ (ranges->getStringAttribute ("absolute"), "1");

    // By source, then by target; then end A; end B is not set.
    juce::StringArray ranged;
    std::vector<float> depths;
    // Elements other than Range, here the morph end, are skipped so that only the Range list is
    // collected.
    for (auto* child : ranges->getChildIterator())
    {
        if (! child->hasTagName ("Range"))
            continue;
        ranged.add (child->getStringAttribute ("by") + ">" + child->getStringAttribute ("on"));
        depths.push_back ((float) child->getDoubleAttribute ("depth"));
    }
    EXPECT_EQ (ranged.joinIntoString (","),
               "Morph>Output,Macro1>Slot1Drive,Macro2>Slot3Level,Macro5>LowKeep,Macro8>Input,Macro8>Gate");
    // Exact float equality holds only if the writer prints each depth with enough digits to come
    // back as the same float.
    EXPECT_EQ (depths, (std::vector<float> { -0.6f, 0.42f, -0.37f, 0.1f, 0.25f, -0.9f }))
        << "the stored floats, exactly";
    // The six Range entries come before MorphA, and no MorphB is written because end B is not set.
    EXPECT_EQ (childTags (*ranges).joinIntoString (","), "Range,Range,Range,Range,Range,Range,MorphA");
    const auto* endA = ranges->getChildByName ("MorphA");
    // An end lists only the targets it holds, under their parameter IDs.
    EXPECT_EQ (attributeNames (*endA).joinIntoString (","), "Slot1Drive,Mix");
    // The stored value is the float 0.9f, so it is compared widened to double rather than against
    // 0.9.
    EXPECT_EQ (endA->getDoubleAttribute ("Mix"), (double) 0.9f);
}

TEST_F (State, TheHostsBlockIsTheFrameworksBinaryXml)
{
    const auto block = stateOf (p);
    const auto* bytes = static_cast<const char*> (block.getData());

    // Framing takes 9 bytes: a 4-byte magic, a 4-byte little-endian length, the text, then one
    // zero byte.
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (juce::String (bytes, 4), "VC2!");
    // The length field counts only the text: the total size less 4 + 4 + 1.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    // The text is the bytes between the length field and the final zero.
    const auto text = juce::String::fromUTF8 (bytes + 8, (int) block.getSize() - 9);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << text.substring (0, 60);
    EXPECT_FALSE (text.containsAnyOf ("\r\n")) << "one line";
}

TEST_F (State, AFreshBoardWritesOnlyWhatIsThere)
{
    // Giving a macro its default name stores nothing, so no name1 attribute appears.
    p.setMacroName (0, "Macro 1");
    p.setDepth (3, slotParam (0, farrow::offDrive), 0.002f); // below the threshold: none

    const auto doc = p.writeState (false);
    // With no slot preset names there are no slotPreset attributes. The preset attribute is
    // written even when it is empty, so the lookup returns "" rather than the fallback "missing".
    EXPECT_EQ (attributeNames (*doc).joinIntoString (","), "version,uiScale,preset");
    EXPECT_EQ (doc->getStringAttribute ("preset", "missing"), "");
    const auto* ranges = doc->getChildByName ("Ranges");
    ASSERT_NE (ranges, nullptr) << "always present";
    EXPECT_EQ (ranges->getNumAttributes(), 0);
    EXPECT_EQ (ranges->getNumChildElements(), 0);

    // A preset document holds none of the host's attributes.
    EXPECT_EQ (attributeNames (*p.writeState (true)).joinIntoString (","), "version");
}

//==============================================================================
// The reader, document by document.

/** A document of a fresh board, with a "Ranges" made of the given XML text. */
std::unique_ptr<juce::XmlElement> documentWithRanges (FarrowdeckAudioProcessor& p, const juce::String& ranges)
{
    // Starts from a real document of p, so only Ranges varies. The old Ranges is removed and
    // deleted, and an empty text leaves the document with none at all.
    auto doc = p.writeState (false);
    doc->removeChildElement (doc->getChildByName ("Ranges"), true);
    if (ranges.isNotEmpty())
        doc->addChildElement (juce::parseXML (ranges).release());
    return doc;
}

TEST_F (State, RangesAreReadEntryByEntry)
{
    const int drive1 = slotParam (0, farrow::offDrive);
    const int mix2 = slotParam (1, farrow::offMix);
    // Reads the stored depth of a source row at the target slot that modIndex gives for a
    // parameter index. Going by the entries below, row 0 is Morph and rows 1 to 8 are Macro1 to
    // Macro8.
    auto depth = [this] (int source, int index) { return p.depths[(size_t) source][(size_t) modIndex (index)].load(); };

    // Each entry is read on its own, so bad entries drop while the rest stand. Tag names match in
    // any case (RANGE counts), but IDs must match exactly. Depths are clamped to -1..1, so 3.5
    // gives 1 and -1.5 gives -1. Of two entries for one pair the later wins, even when it has no
    // depth.
    ASSERT_TRUE (p.readState (*documentWithRanges (p, "<Ranges>"
                                                      "<Range by='Slot1Drive' on='Slot1Char' depth='0.5'/>"
                                                      "<Range by='Macro1' on='Slot1Type' depth='0.5'/>"
                                                      "<Range by='Macro1' on='Bypass' depth='0.5'/>"
                                                      "<Range by='macro1' on='Slot1Drive' depth='0.5'/>"
                                                      "<RANGE by='Macro2' on='Slot1Drive' depth='3.5'/>"
                                                      "<Range by='Macro3' on='Slot1Drive' depth='-0.2'/>"
                                                      "<Range by='Macro3' on='Slot1Drive' depth='0.7'/>"
                                                      "<Range by='Macro4' on='Slot1Drive' depth='0.3'/>"
                                                      "<Range by='Macro4' on='Slot1Drive'/>"
                                                      "<Range by='Macro5' on='Slot2Mix' depth='0.001'/>"
                                                      "<Range by='Macro6' on='Slot2Mix' depth='nan'/>"
                                                      "<Range by='Macro7' on='Slot2Mix' depth='-inf'/>"
                                                      "<Range by='Macro8' on='Slot2Mix' depth='1e4294967301'/>"
                                                      "<Range by='Morph' on='Gate' depth='-1.5'/>"
                                                      "</Ranges>"),
                              false));

    // Slot1Drive is refused as a source, so Slot1Char gets no depth from any row.
    for (int s = 0; s < farrow::numSources; ++s)
        EXPECT_EQ (depth (s, slotParam (0, farrow::offChar)), 0.0f) << "a slot control is no source";
    EXPECT_EQ (depth (1, drive1), 0.0f) << "IDs are exact";
    EXPECT_EQ (depth (2, drive1), 1.0f) << "clamped";
    EXPECT_EQ (depth (3, drive1), 0.7f) << "the later entry wins";
    EXPECT_EQ (depth (4, drive1), 0.0f) << "no depth stores 0";
    EXPECT_EQ (depth (5, mix2), 0.001f) << "no threshold here";
    EXPECT_EQ (depth (6, mix2), 0.0f) << "not a number counts as missing";
    EXPECT_EQ (depth (7, mix2), 0.0f) << "an infinity counts as missing";
    // 4294967301 is 2^32 + 5. An exponent held in 32 bits would wrap to 5 and give 1e5, which
    // would clamp to 1; the reader instead treats the value as out of range and stores 0.
    EXPECT_EQ (depth (8, mix2), 0.0f) << "an exponent past an int's range is too large, not 1e5";
    EXPECT_EQ (depth (0, farrow::pGate), -1.0f);
    // hasDepth follows the kept entries: true where one set a depth, false for Slot1Char.
    EXPECT_TRUE (p.hasDepth[(size_t) modIndex (drive1)].load());
    EXPECT_TRUE (p.hasDepth[(size_t) modIndex (mix2)].load());
    EXPECT_FALSE (p.hasDepth[(size_t) modIndex (slotParam (0, farrow::offChar))].load());
}

TEST_F (State, MorphEndsModeAndNamesAreRead)
{
    const int drive1 = modIndex (slotParam (0, farrow::offDrive));
    const int input = modIndex (farrow::pInput);

    // Each case gives the ranges text, the expected flags and the expected end values, with -1 for
    // a target that the end does not hold.
    struct Case
    {
        const char* ranges;
        bool setA, setB, absolute;
        float driveA, inputA, driveB;
    };
    // The second case accepts the lowercase morpha tag and clamps 1.7 to 1 and -3 to 0, so end
    // values lie in 0..1. The third reads "yes" as true and drops the nan and inf values, yet
    // still marks end B set. The fourth ignores Slot1Type and the lowercase slot1drive attribute.
    const Case cases[] = {
        { "<Ranges><MorphA/></Ranges>", true, false, false, -1, -1, -1 },
        { "<Ranges absolute='1'><morpha Slot1Drive='1.7' Input='0.25'/><MorphB Slot1Drive='-3'/></Ranges>", true, true,
          true, 1, 0.25f, 0 },
        { "<Ranges absolute='yes'><MorphB Slot1Drive='nan' Input='inf'/></Ranges>", false, true, true, -1, -1, -1 },
        { "<Ranges absolute='0'><MorphA Slot1Drive='0.5' Slot1Type='0.5' slot1drive='0.9'/></Ranges>", true, false,
          false, 0.5f, -1, -1 },
        { "<Ranges absolute='no'/>", false, false, false, -1, -1, -1 },
    };

    // Each read replaces the ends and the mode instead of merging them, so no case inherits the
    // one before: the last case finds both ends unset after the fourth set end A.
    for (const auto& c : cases)
    {
        ASSERT_TRUE (p.readState (*documentWithRanges (p, c.ranges), false)) << c.ranges;
        EXPECT_EQ (p.morphEndSet[0].load(), c.setA) << c.ranges;
        EXPECT_EQ (p.morphEndSet[1].load(), c.setB) << c.ranges;
        EXPECT_EQ (p.morphAbsolute.load(), c.absolute) << c.ranges;
        EXPECT_EQ (p.morphA[(size_t) drive1].load(), c.driveA) << c.ranges;
        EXPECT_EQ (p.morphA[(size_t) input].load(), c.inputA) << c.ranges;
        EXPECT_EQ (p.morphB[(size_t) drive1].load(), c.driveB) << c.ranges;
        // No case leaves an Input value in end B, so it stays -1 throughout.
        EXPECT_EQ (p.morphB[(size_t) input].load(), -1.0f) << c.ranges;
    }

    // name1 is trimmed of its spaces and name3 is cut to its first 14 characters.
    ASSERT_TRUE (p.readState (
        *documentWithRanges (p, "<Ranges name1='  Sweep  ' name2='Macro 2' name3='A name much too long' name9='x'/>"),
        false));
    EXPECT_EQ (p.getMacroName (0), "Sweep");
    EXPECT_EQ (p.getMacroName (1), "Macro 2");
    EXPECT_EQ (p.getMacroName (2), "A name much to");
    EXPECT_FALSE (p.writeState (false)->getChildByName ("Ranges")->hasAttribute ("name2"))
        << "a default name is stored empty";
}

TEST_F (State, ADocumentWithoutRangesClearsAllModulation)
{
    buildRichBoard (p);
    // An empty ranges text drops the element altogether, which must reset all modulation rather
    // than keep the rich board's.
    ASSERT_TRUE (p.readState (*documentWithRanges (p, {}), false));

    for (const auto& row : p.depths)
        for (const auto& d : row)
            ASSERT_EQ (d.load(), 0.0f);
    for (const auto& flag : p.hasDepth)
        ASSERT_FALSE (flag.load());
    for (int m = 0; m < farrow::numMacros; ++m)
        EXPECT_EQ (p.getMacroName (m), "Macro " + juce::String (m + 1));
    EXPECT_FALSE (p.morphEndSet[0].load() || p.morphEndSet[1].load() || p.morphAbsolute.load());
    EXPECT_EQ (p.morphA[0].load(), -1.0f);
    EXPECT_FALSE (p.relativeAValid.load());
    // lastMorph takes the current Morph value, so the next tick sees no change and starts no
    // absolute move.
    EXPECT_EQ (p.lastMorph.load(), p.params[farrow::pMorph]->getValue()) << "no absolute move follows";
}

TEST_F (State, ParametersAreReadWithDefaultsForWhatCannotBeRead)
{
    const int drive1 = slotParam (0, farrow::offDrive);
    const int level1 = slotParam (0, farrow::offLevel);
    const int mix1 = slotParam (0, farrow::offMix);
    const int hp1 = slotParam (0, farrow::offHp);
    // Each parameter is first moved off its default, so a read that fell back to the default can
    // be told apart from one that left the value alone.
    setNorm (drive1, 0.9f);
    setNorm (level1, 0.9f);
    setNorm (mix1, 0.2f);
    setNorm (hp1, 0.7f);
    setNorm (farrow::pGate, 0.7f);
    setNorm (farrow::pInput, 0.7f);
    const int x1 = slotParam (0, farrow::offX1);
    const int x2 = slotParam (0, farrow::offX2);
    setNorm (x1, 0.9f);
    setNorm (x2, 0.9f);

    // Lowercase root and parameters tags are accepted. Each PARAM value is read on its own:
    // unreadable ones reset to the default and the rest are applied. Slot1X2 is a 1 followed by
    // 1200 zeros, that is 1e1200, beyond any double.
    const auto doc = juce::parseXML ("<farrowdeck><parameters>"
                                     "<PARAM id='Slot1Drive' value='nan'/>"
                                     "<PARAM id='Slot1Level' value='-inf'/>"
                                     "<PARAM id='Slot1Mix'/>"
                                     "<PARAM id='Gate' value='1e999'/>"
                                     "<PARAM id='Input' value='1e30'/>"
                                     "<PARAM id='NoSuchThing' value='3'/>"
                                     "<PARAM id='slot1hp' value='3000'/>"
                                     "<PARAM id='Output' value='-6.5'/>"
                                     "<PARAM id='Slot1X1' value='1e4294967301'/>"
                                     "<PARAM id='Slot1X2' value='1"
                                     + juce::String::repeatedString ("0", 1200)
                                     + "'/>"
                                       "</parameters></farrowdeck>");
    ASSERT_TRUE (p.readState (*doc, false)) << "tags in any case";

    EXPECT_EQ (real (drive1), 0.5f) << "not a number: the default";
    EXPECT_EQ (real (level1), 0.0f) << "an infinity: the default";
    EXPECT_EQ (real (mix1), 1.0f) << "no value: the default";
    EXPECT_EQ (real (farrow::pGate), -80.0f) << "too large for a number: the default";
    // 1e30 is finite, so it is clamped to the top of Input's range instead of being replaced.
    EXPECT_EQ (real (farrow::pInput), 24.0f) << "finite but out of range: the top";
    EXPECT_EQ (real (x1), 0.5f) << "an exponent past an int's range: too large, the default";
    EXPECT_EQ (real (x2), 0.5f) << "more digits than the framework's exponent holds: too large, the default";
    EXPECT_FLOAT_EQ (norm (hp1), 0.7f) << "IDs are exact: not listed, kept";
    EXPECT_EQ (real (farrow::pOutput), -6.5f);
    // No read may leave a value that is not finite in the raw store.
    for (int i = 0; i < farrow::numParams; ++i)
        EXPECT_TRUE (std::isfinite (p.raw[(size_t) i]->load())) << farrow::paramRow (i).id;

    // The tree the host will get holds every parameter once, under its own names.
    const auto written = p.writeState (false);
    // Unknown IDs in the input are not carried into the next write.
    const auto* parameters = written->getChildByName ("Parameters");
    ASSERT_NE (parameters, nullptr);
    EXPECT_EQ (parameters->getNumChildElements(), farrow::numParams);
    EXPECT_EQ (parameters->getChildByAttribute ("id", "NoSuchThing"), nullptr);
}

TEST_F (State, HostOnlyValuesAreReadForTheHostOnly)
{
    struct Case
    {
        const char* scale;
        float expected;
    };
    // The scale is clamped to 0.5..2, so 5 gives 2 and 0.1 gives 0.5. A missing, nan or infinite
    // scale gives 1.
    const Case scales[] = { { "5", 2.0f },   { "0.1", 0.5f }, { nullptr, 1.0f }, { "1.25", 1.25f },
                            { "nan", 1.0f }, { "inf", 1.0f }, { "-inf", 1.0f } };

    for (const auto& c : scales)
    {
        auto doc = p.writeState (false);
        doc->removeAttribute ("uiScale");
        if (c.scale != nullptr)
            doc->setAttribute ("uiScale", c.scale);
        doc->setAttribute ("preset", "Warm");
        doc->setAttribute ("slotPreset2", "Fuzzy");
        // The scale is set to a value no case expects, so each read must store its own result.
        p.uiScale.store (0.7f);
        ASSERT_TRUE (p.readState (*doc, false));
        EXPECT_EQ (p.uiScale.load(), c.expected) << (c.scale != nullptr ? c.scale : "missing");
    }
    // A host read also takes the preset name and the slot preset names.
    EXPECT_EQ (p.getPresetName(), "Warm");
    EXPECT_EQ (p.slotPresets[1], "Fuzzy");

    // A board preset keeps the scale and the preset name, and clears the slots' names.
    auto doc = p.writeState (false);
    doc->setAttribute ("uiScale", 1.8);
    doc->setAttribute ("preset", "Other");
    p.uiScale.store (0.9f);
    // A board preset read (true) keeps uiScale at 0.9 and the preset name Warm, ignoring the
    // document's 1.8 and Other, but empties the slot preset names.
    ASSERT_TRUE (p.readState (*doc, true));
    EXPECT_EQ (p.uiScale.load(), 0.9f);
    EXPECT_EQ (p.getPresetName(), "Warm");
    EXPECT_EQ (p.slotPresets[1], "");
}

//==============================================================================
TEST_F (State, WhatIsNotOurStateChangesNothing)
{
    buildRichBoard (p);
    // drag records an undo step, so the count taken below catches any refused input that adds to
    // or clears the history.
    drag (slotParam (1, farrow::offDrive), { 0.9f });
    const BoardPicture before (p);
    const int steps = undoSteps();
    ASSERT_GT (steps, 0);

    const auto good = p.writeState (false);
    auto otherRoot = std::make_unique<juce::XmlElement> (*good);
    // A root tag one letter off the real one.
    otherRoot->setTagName ("Farrowdock");
    auto noParameters = std::make_unique<juce::XmlElement> (*good);
    noParameters->removeChildElement (noParameters->getChildByName ("Parameters"), true);
    // text and length give correct framing, so the magic and length cases each get exactly one
    // thing wrong.
    const juce::String text = good->toString (juce::XmlElement::TextFormat().singleLine());
    const auto length = (juce::uint32) text.getNumBytesAsUTF8();
    // 200000 nested open tags come to 2,400,000 characters. They are all ASCII, so length ()
    // equals the byte count used as the length field.
    const auto bomb = juce::String::repeatedString ("<Farrowdeck>", 200000);
    // 0x21324356 is the magic every case with correct framing uses here, as against 0x12345678 in
    // the wrong-magic case.
    const auto block = [] (const juce::String& doc)
    { return stateBlock (0x21324356, (juce::uint32) doc.getNumBytesAsUTF8(), doc); };
    // sizeof counts the literal's own terminating zero, so 1 is taken off and stateBlock adds its
    // own. A zero byte inside the literal still counts.
    const auto bytes = [] (const auto& literal) // without the literal's own zero
    { return stateBlock (0x21324356, sizeof (literal) - 1, literal, sizeof (literal) - 1); };

    const auto instruction = block ("<Farrowdeck><?a?>b</Farrowdeck>");
    // 40 bytes = 4 + 4 of framing, 31 of text ("<Farrowdeck>" is 12, "<?a?>" is 5, "b" is 1,
    // "</Farrowdeck>" is 13) and 1 final zero.
    ASSERT_EQ (instruction.getSize(), 40u) << "the reproducer as it was reported";
    FarrowdeckAudioProcessor fresh;
    // 70000 copies of the 16-character comment add 1,120,000 bytes to a fresh board's document.
    const auto bulky = fresh.writeState (false)->toString() + juce::String::repeatedString ("<!-- padding -->", 70000);

    struct Case
    {
        const char* what;
        juce::MemoryBlock block;
    };
    const Case cases[] = {
        { "another root", blockOf (*otherRoot) },
        { "no Parameters", blockOf (*noParameters) },
        { "an empty block", {} },
        { "a wrong magic number", stateBlock (0x12345678, length, text) },
        { "a length past the end", stateBlock (0x21324356, length + 2, text) },
        { "a block cut short", juce::MemoryBlock (blockOf (*good).getData(), blockOf (*good).getSize() - 20) },
        { "a length of zero", stateBlock (0x21324356, 0, text) },
        { "text that is not XML", stateBlock (0x21324356, 12, "not xml here") },
        { "a nesting bomb", stateBlock (0x21324356, (juce::uint32) bomb.length(), bomb) },
        { "a processing instruction before text, which the framework's parser reads for ever", instruction },
        { "the same in a whole state", block (text.replace ("<Parameters>", "<Parameters><?a?>b")) },
        { "a UTF-8 sequence cut short by the end, which a string would read past", bytes ("<Farrowdeck>\xf7") },
        { "an overlong UTF-8 form", bytes ("<Farrowdeck preset=\"\xc0\xaf\"><Parameters/></Farrowdeck>") },
        { "a zero byte inside the text", bytes ("<Farrowdeck>\0<Parameters/></Farrowdeck>") },
        { "a document larger than any state", block (bulky) },
    };

    for (const auto& c : cases)
    {
        // Every case must finish within hangLimit, leave the board as it was and leave the undo
        // count unchanged.
        finishesWithin (hangLimit, c.what, [&] { restore (p, c.block); });
        expectSameBoard (before, BoardPicture (p), c.what);
        EXPECT_EQ (undoSteps(), steps) << c.what;
    }

    // Called directly, readState reports a refusal by returning false, in host and preset modes
    // alike.
    EXPECT_FALSE (p.readState (*otherRoot, false));
    EXPECT_FALSE (p.readState (*noParameters, true));
    expectSameBoard (before, BoardPicture (p), "refused documents");
}

TEST_F (State, ACapitalisedRootIsAcceptedAndARestoreLeavesNothingToUndo)
{
    buildRichBoard (p);
    const BoardPicture rich (p);
    const auto doc = p.writeState (false);
    // The uppercase root must still be accepted.
    doc->setTagName ("FARROWDECK");

    FarrowdeckAudioProcessor other;
    // Gives other an undo step, so the checks below show that the restore cleared it.
    other.setDepth (2, slotParam (0, farrow::offChar), 0.5f);
    ASSERT_TRUE (other.history->undoManager.canUndo());
    restore (other, blockOf (*doc));
    expectSameBoard (rich, BoardPicture (other));
    EXPECT_FALSE (other.history->undoManager.canUndo());
    EXPECT_FALSE (other.history->undoManager.canRedo());
}

TEST_F (State, ReadingRecordsNoStepOfItsOwn)
{
    FarrowdeckAudioProcessor rich;
    buildRichBoard (rich);
    // The history is cleared first, so the count below holds only what reading records.
    p.history->undoManager.clearUndoHistory();

    ASSERT_TRUE (p.readState (*rich.writeState (false), false));
    EXPECT_EQ (undoSteps(), 0);
}

TEST_F (State, AHostThreadsRestoreClearsTheHistoryOnTheMessageThread)
{
    FarrowdeckAudioProcessor rich;
    buildRichBoard (rich);
    const auto block = stateOf (rich);
    drag (slotParam (1, farrow::offDrive), { 0.9f });
    ASSERT_EQ (undoSteps(), 1);

    // The restore runs on a thread of its own; the join comes before any check.
    std::thread host ([&] { restore (p, block); });
    host.join();
    expectSameBoard (BoardPicture (rich), BoardPicture (p));
    EXPECT_EQ (undoSteps(), 1) << "the undo manager is not touched off the message thread";

    // Waits up to hangMs, handling messages, until the clear that the restore queued for the
    // message thread has run.
    pumpMessagesUntil (hangMs, [&] { return undoSteps() == 0; }); // the next tick
    EXPECT_EQ (undoSteps(), 0);
    EXPECT_FALSE (p.history->undoManager.canRedo());
}

// A timer tick may land while a host restores a state on its own thread, after the
// parameters are in and before the morph state is: the absolute morph of the board
// being replaced must not walk the restored values towards its own ends.
TEST_F (State, TheMorphWalkLeavesAStateBeingReadAlone)
{
    // The board being replaced: absolute mode, end B of Input at the top, Morph at 0.
    p.morphAbsolute.store (true);
    // End B holds Input at the top and is marked set. With Morph at 0, an absolute walk would move
    // Input towards that end.
    p.morphB[(size_t) modIndex (farrow::pInput)].store (1.0f);
    p.morphEndSet[1].store (true);

    // The state: Input at -6 dB, Morph halfway, relative mode.
    FarrowdeckAudioProcessor saved;
    auto& input = *saved.params[farrow::pInput];
    // convertTo0to1 turns -6 dB into the normalised value that setValueNotifyingHost takes.
    input.setValueNotifyingHost (input.convertTo0to1 (-6.0f));
    saved.params[farrow::pMorph]->setValueNotifyingHost (0.5f);

    // Stands in for the timer: a tick the moment the restore has set Morph, which
    // comes after every target in the document.
    struct Tick : juce::AudioProcessorListener
    {
        FarrowdeckAudioProcessor& processor;
        explicit Tick (FarrowdeckAudioProcessor& owner) : processor (owner) {}
        // Only the Morph index triggers a walk, just as a tick would after the restore set Morph.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
        {
            if (index == farrow::pMorph)
                processor.morphMoved();
        }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    } tick (p);

    // The listener is attached only around the restore, so only the restore's own parameter
    // changes reach it.
    p.addListener (&tick);
    restore (p, farrow::test::stateOf (saved));
    p.removeListener (&tick);

    EXPECT_NEAR (real (farrow::pInput), -6.0f, 1.0e-4f) << "the restored value, not one walked towards the old end B";
    EXPECT_FALSE (p.morphAbsolute.load());
    EXPECT_EQ (p.lastMorph.load(), 0.5f) << "and no walk follows at the next tick";
}

TEST_F (State, HostStateCallsOnAnotherThreadRaceNothing)
{
    FarrowdeckAudioProcessor rich;
    buildRichBoard (rich);
    const auto richBlock = stateOf (rich);
    const auto plainBlock = stateOf (p);

    std::atomic<bool> done { false };
    std::thread host (
        [&]
        {
            // 200 restores alternate between the rich and plain blocks, and each is followed by a
            // save on the same thread whose block must parse.
            for (int i = 0; i < 200; ++i)
            {
                restore (p, i % 2 == 0 ? richBlock : plainBlock);
                juce::MemoryBlock saved;
                p.getStateInformation (saved);
                EXPECT_NE (farrow::xml::parseBinary (saved.getData(), (int) saved.getSize()), nullptr);
            }
            done = true;
        });

    // Meanwhile the editor renames macros, sets depths and names slot presets.
    for (int i = 0; ! done; ++i)
    {
        // These writes run on this thread until the host thread sets done.
        p.setMacroName (i % 8, "Name " + juce::String (i));
        // (i % 7) / 7 is 0 on every seventh pass (i = 0, 7, 14, ...), so depths are cleared as
        // well as set and the flags must switch both ways. Sources run from 1 to 8, on the Drive
        // of slots 1 to 6.
        p.setDepth (1 + i % 8, slotParam (i % 6, farrow::offDrive), (float) (i % 7) / 7.0f);
        p.setCurrentPreset ("Edit " + juce::String (i), {});
    }
    host.join();

    // Whatever interleaving happened, the flags agree with the depths.
    for (int t = 0; t < farrow::numTargets; ++t)
    {
        // any is true when some source holds a non-zero depth for target t.
        bool any = false;
        for (int s = 0; s < farrow::numSources; ++s)
            any = any || p.depths[(size_t) s][(size_t) t].load() != 0.0f;
        EXPECT_EQ (p.hasDepth[(size_t) t].load(), any) << "target " << t;
    }
}

} // namespace
