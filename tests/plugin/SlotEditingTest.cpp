/*
 * Tests how a processor edits its pedal slots: choosing a pedal, stepping through the catalogue,
 * swapping two slots and moving one. Each test works on the fixture's processor p and checks four
 * things together: the slot's parameters, the modulation state (depths, hasDepth, morphA and
 * morphB), the slot preset names, and the undo history. The modulation arrays are indexed as 10 *
 * slot plus a position within the slot, with the drive knob at position 0. So slot 1's drive sits
 * at index 10, and slot 0's fourth extra sits at index 9.
 */
#include "tests/plugin/ProcessorFixture.h"

#include "engine/Catalogue.h"

using farrow::slotParam;

namespace
{
using SlotEditing = farrow::test::ProcessorFixture;

constexpr int room = 54;
constexpr int hall = 55;

TEST_F (SlotEditing, ChoosingAReverbInAnEmptySlotIsOneStepThatUndoFullyRestores)
{
    // Slot 2 starts empty, so the snapshot taken here is the state a single undo must return to.
    const int slot = 2;
    const auto empty = slotReals (slot);
    const auto beforeAll = p.history->capture();

    p.choosePedal (slot, room);
    const auto v = slotReals (slot);
    EXPECT_EQ (v[farrow::offType], 54.0f);
    // Pre-delay 0 ms, Low Cut 80 Hz, Width 100 %, and no fourth extra (0.5).
    EXPECT_NEAR (v[farrow::offX1], 0.0f, 1.0e-6f);
    // This is the normalised value of 80 Hz, not a value in hertz.
    EXPECT_NEAR (v[farrow::offX2], 0.354368f, 1.0e-6f);
    EXPECT_NEAR (v[farrow::offX3], 1.0f, 1.0e-6f);
    EXPECT_NEAR (v[farrow::offX4], 0.5f, 1.0e-6f);
    // Choosing a pedal also sets mix to 0.3. Drive and level are left as they were.
    EXPECT_NEAR (v[farrow::offMix], 0.3f, 1.0e-6f);
    EXPECT_EQ (v[farrow::offDrive], empty[farrow::offDrive]) << "the other knobs stay as they are";
    EXPECT_EQ (v[farrow::offLevel], empty[farrow::offLevel]);
    EXPECT_EQ (undoSteps(), 1);

    ASSERT_TRUE (p.history->undo());
    EXPECT_EQ (slotReals (slot), empty);
    EXPECT_EQ (p.history->capture(), beforeAll);
}

TEST_F (SlotEditing, ChoosingThePedalAgainResetsItsDefaultsAndKeepsItsModulation)
{
    const int slot = 1;
    const int drive = slotParam (slot, farrow::offDrive);
    p.choosePedal (slot, hall);
    // The preset name is set by hand here, so the test can check that choosing the same pedal
    // again does not clear it.
    p.slotPresets[(size_t) slot] = "Cathedral";
    p.setDepth (3, drive, 0.4f);
    setNorm (slotParam (slot, farrow::offX2), 0.9f);
    setNorm (slotParam (slot, farrow::offMix), 0.8f);

    // Choosing the slot's current pedal again puts the extras back to the catalogue defaults and
    // mix back to 0.3. The depth and the preset name stay.
    p.choosePedal (slot, hall);
    const auto* info = farrow::dsp::findPedal (hall);
    ASSERT_NE (info, nullptr);
    EXPECT_NEAR (norm (slotParam (slot, farrow::offX2)), info->extras[1].defaultValue, 1.0e-6f);
    EXPECT_NEAR (norm (slotParam (slot, farrow::offMix)), 0.3f, 1.0e-6f);
    EXPECT_EQ (p.depths[3][(size_t) farrow::modIndex (drive)].load(), 0.4f);
    EXPECT_EQ (p.slotPresets[(size_t) slot], "Cathedral");
}

TEST_F (SlotEditing, ChoosingAnotherPedalClearsOnlyThatSlotsModulation)
{
    // Drive is modulation index 0 in slot 0, and x4 is index 9. Slot 1's drive is index 10,
    // outside slot 0's range.
    const int driveA = slotParam (0, farrow::offDrive), x4A = slotParam (0, farrow::offX4);
    const int driveB = slotParam (1, farrow::offDrive);
    p.choosePedal (0, room);
    p.choosePedal (1, room);
    p.slotPresets[0] = "Small";
    p.slotPresets[1] = "Big";
    p.setDepth (1, driveA, 0.5f);
    p.setDepth (0, x4A, 0.25f);
    p.setDepth (1, driveB, 0.5f);
    // Index 0 is in slot 0, index 9 is in slot 0, and index 10 is in slot 1, so only the first two
    // should be cleared.
    p.morphA[0].store (0.3f);
    p.morphB[9].store (0.6f);
    p.morphA[10].store (0.3f);

    p.choosePedal (0, hall);
    // Indices 0 to 9 cover all of slot 0's modulation, for every source.
    for (int s = 0; s < farrow::numSources; ++s)
        for (int t = 0; t < 10; ++t)
            EXPECT_EQ (p.depths[(size_t) s][(size_t) t].load(), 0.0f);
    EXPECT_FALSE (p.hasDepth[0].load());
    // A cleared morph value is negative, not zero.
    EXPECT_LT (p.morphA[0].load(), 0.0f);
    EXPECT_LT (p.morphB[9].load(), 0.0f);
    EXPECT_EQ (p.slotPresets[0], "");

    EXPECT_EQ (p.depths[1][10].load(), 0.5f) << "slot 2 keeps its own";
    EXPECT_EQ (p.morphA[10].load(), 0.3f);
    EXPECT_EQ (p.slotPresets[1], "Big");

    // One undo brings back the pedal with its modulation (the preset name is not undo state).
    ASSERT_TRUE (p.history->undo());
    EXPECT_EQ (real (slotParam (0, farrow::offType)), (float) room);
    EXPECT_EQ (p.depths[1][0].load(), 0.5f);
    EXPECT_EQ (p.depths[0][9].load(), 0.25f);
    EXPECT_TRUE (p.hasDepth[0].load());
    EXPECT_EQ (p.morphA[0].load(), 0.3f);
    EXPECT_EQ (p.morphB[9].load(), 0.6f);
}

TEST_F (SlotEditing, PedalIdsTheCatalogueDoesNotKnow)
{
    const int slot = 3;
    setNorm (slotParam (slot, farrow::offX1), 0.9f);
    // setPedal stores an id the catalogue does not know, unlike choosing a pedal, and leaves the
    // extras alone.
    p.setPedal (slot, 100);
    EXPECT_EQ (real (slotParam (slot, farrow::offType)), 100.0f);
    EXPECT_FLOAT_EQ (norm (slotParam (slot, farrow::offX1)), 0.9f) << "extras stay";

    // Pedal id 0 is an empty slot. The extras keep their values and mix reads 1.0.
    p.choosePedal (slot, 0);
    EXPECT_EQ (real (slotParam (slot, farrow::offType)), 0.0f);
    EXPECT_FLOAT_EQ (norm (slotParam (slot, farrow::offX1)), 0.9f);
    EXPECT_FLOAT_EQ (real (slotParam (slot, farrow::offMix)), 1.0f) << "no mix for an empty slot";
}

TEST_F (SlotEditing, StepPedalWrapsOverTheCatalogue)
{
    const auto list = farrow::dsp::pedalList();
    // The catalogue holds 66 pedals, so list[64] is the one before the last. Steps wrap modulo 66.
    ASSERT_EQ (list.size(), 66u);
    const int first = list.front()->id, second = list[1]->id;
    const int last = list.back()->id, beforeLast = list[64]->id;

    struct Case
    {
        const char* what;
        int from, step, expected;
    };
    // Worked cases: from index 64, a step of 2 gives 66 mod 66 = 0, the first pedal. From index 1,
    // a step of 67 gives 68 mod 66 = 2. From index 1, a step of -67 gives -66, which wraps to 0.
    // An empty or unknown slot goes to the first pedal on a forward step and to the last
    // otherwise.
    const Case cases[] = {
        { "next from the last", last, 1, first },
        { "previous from the first", first, -1, last },
        { "next from the first", first, 1, second },
        { "two on from the one before the last", beforeLast, 2, first },
        { "next from an empty slot", 0, 1, first },
        { "previous from an empty slot", 0, -1, last },
        { "no step from an empty slot", 0, 0, last },
        { "next from an unknown id", 100, 1, first },
        { "a whole round and one", second, 67, list[2]->id },
        { "back a whole round and one", second, -67, first },
    };

    for (const auto& c : cases)
    {
        // setNorm takes a normalised value, so the raw pedal id is converted through the
        // parameter's own range first.
        setNorm (slotParam (4, farrow::offType),
                 p.params[(size_t) slotParam (4, farrow::offType)]->convertTo0to1 ((float) c.from));
        p.stepPedal (4, c.step);
        EXPECT_EQ (real (slotParam (4, farrow::offType)), (float) c.expected) << c.what;
    }

    // The steps counted here come after the loop, so only the two out-of-range calls below are
    // measured.
    const int steps = undoSteps();
    // The board's slots are 0 to 5. Slots 6 and -1 must be ignored without adding an undo step.
    p.stepPedal (6, 1);
    p.stepPedal (-1, 1);
    EXPECT_EQ (undoSteps(), steps);
}

TEST_F (SlotEditing, SwappingTwoSlotsExchangesEverythingAndUndoesInOneStep)
{
    const int a = 1, b = 4;
    p.choosePedal (a, room);
    p.choosePedal (b, hall);
    setNorm (slotParam (a, farrow::offOn), 0.0f);
    setNorm (slotParam (b, farrow::offLevel), 0.25f);
    setNorm (slotParam (a, farrow::offHp), 0.4f);
    p.slotPresets[(size_t) a] = "Small";
    p.setDepth (2, slotParam (a, farrow::offDrive), 0.5f);
    p.setDepth (0, slotParam (b, farrow::offLp), -0.2f);
    // Index 10 * b + 5 is a morph target inside slot b. After the swap it must appear at the same
    // position in slot a.
    p.morphA[(size_t) (10 * b + 5)].store (0.7f);

    const auto valuesA = slotReals (a), valuesB = slotReals (b);
    const auto before = p.history->capture();
    const int steps = undoSteps();

    p.swapSlots (a, b);
    EXPECT_EQ (undoSteps(), steps + 1);
    // Each slot has 12 parameters. The comparison allows 1e-3 of slack for values that pass
    // through normalisation.
    for (int k = 0; k < 12; ++k)
    {
        EXPECT_NEAR (slotReals (a)[(size_t) k], valuesB[(size_t) k], 1.0e-3f) << "slot a, parameter " << k;
        EXPECT_NEAR (slotReals (b)[(size_t) k], valuesA[(size_t) k], 1.0e-3f) << "slot b, parameter " << k;
    }
    EXPECT_EQ (p.slotPresets[(size_t) a], "");
    EXPECT_EQ (p.slotPresets[(size_t) b], "Small");
    EXPECT_EQ (p.depths[2][(size_t) (10 * b)].load(), 0.5f) << "the modulation moves with the pedal";
    EXPECT_EQ (p.depths[0][(size_t) (10 * a + 5)].load(), -0.2f);
    EXPECT_EQ (p.morphA[(size_t) (10 * a + 5)].load(), 0.7f);
    // The depth set on a's drive now belongs to b's drive, so the flag moves from index 10 * a to
    // 10 * b.
    EXPECT_TRUE (p.hasDepth[(size_t) (10 * b)].load());
    EXPECT_FALSE (p.hasDepth[(size_t) (10 * a)].load());

    ASSERT_TRUE (p.history->undo());
    EXPECT_EQ (p.history->capture(), before);
    EXPECT_EQ (slotReals (a), valuesA);
    EXPECT_EQ (slotReals (b), valuesB);
    EXPECT_EQ (p.slotPresets[(size_t) a], "Small") << "the names go back with their pedals";
    EXPECT_EQ (p.slotPresets[(size_t) b], "");

    // Undo and redo both carry the preset names with their pedals, even though names are kept
    // outside the history capture.
    ASSERT_TRUE (p.history->redo());
    EXPECT_EQ (p.slotPresets[(size_t) a], "");
    EXPECT_EQ (p.slotPresets[(size_t) b], "Small");
}

TEST_F (SlotEditing, MovingASlotMovesItsPresetNameAndShiftsTheOthersAsOneStep)
{
    struct Case
    {
        int from, to;
        const char* names; // the six names after the rotation, first letters
    };
    // Moving a slot takes it out and reinserts it at the target, and the slots in between shift by
    // one. For example, 0 to 5 turns "abcdef" into "bcdefa". Moving a slot onto itself changes
    // nothing and records no step.
    const Case cases[] = { { 0, 5, "bcdefa" }, { 3, 0, "dabcef" }, { 2, 3, "abdcef" }, { 4, 4, "abcdef" } };
    for (const auto& c : cases)
    {
        const juce::String start = "abcdef";
        for (int s = 0; s < 6; ++s)
            p.slotPresets[(size_t) s] = start.substring (s, s + 1);
        const int steps = undoSteps();

        p.moveSlot (c.from, c.to);
        juce::String now;
        for (const auto& name : p.slotPresets)
            now << name;
        EXPECT_EQ (now, juce::String (c.names)) << c.from << " to " << c.to;
        EXPECT_EQ (undoSteps(), steps + (c.from != c.to ? 1 : 0)) << c.from << " to " << c.to;

        if (c.from != c.to)
        {
            ASSERT_TRUE (p.history->undo());
            now.clear();
            for (const auto& name : p.slotPresets)
                now << name;
            EXPECT_EQ (now, start) << "undo of " << c.from << " to " << c.to;
        }
    }
}

TEST_F (SlotEditing, SwappingASlotWithItselfOrOffTheBoardDoesNothing)
{
    p.choosePedal (0, room);
    const auto before = p.history->capture();
    const int steps = undoSteps();

    // These pairs cover a slot swapped with itself, one slot off the board at either end, and both
    // slots off the board. None of them may touch the state or the history.
    const std::pair<int, int> pairs[] = { { 2, 2 }, { 0, 6 }, { -1, 0 }, { 6, 6 } };
    for (auto [a, b] : pairs)
        p.swapSlots (a, b);

    EXPECT_EQ (p.history->capture(), before);
    EXPECT_EQ (undoSteps(), steps);
}

} // namespace
