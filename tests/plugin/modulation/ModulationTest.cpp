/*
 * Tests for the processor's modulation layer, all run on the fixture's processor `p`. They check
 * how parameters map to modulation targets, how `modulated` adds source depths in normalised units
 * and clamps, which depths `setDepth` keeps, and how the morph ends A and B behave in relative and
 * absolute mode, under undo and when slots are swapped. They also check how macro names are
 * trimmed, cut and saved. The morph tests follow a fixed order: set the knobs, store A with
 * `setMorphEnd (false)`, move the knobs, then store B with `setMorphEnd (true)`.
 */
#include "tests/plugin/ProcessorFixture.h"

#include <cmath>
#include <limits>

using farrow::slotParam;

namespace
{
using Modulation = farrow::test::ProcessorFixture;

// Parameter indices of slot 1 (slot index 0), shared by the tests below; in the target table below
// Slot1Drive is target 0.
const int drive1 = slotParam (0, farrow::offDrive);
const int char1 = slotParam (0, farrow::offChar);
const int hp1 = slotParam (0, farrow::offHp);

// `modIndex` gives a parameter's target index, or -1 when it has none, and `targetParam` must
// invert it for every target.
TEST (ModulationTargets, ParametersAndTargetsMapBothWays)
{
    struct Case
    {
        int index, target;
    };
    // Slot parameters lie 12 apart (Slot1Drive is 2, Slot6Drive is 62), but only ten per slot are
    // targets. Slot6Drive therefore lands on 5 × 10 = 50, and the global targets start at 60 with
    // Input. Type, On, Limiter, Oversampling, Bypass, Morph, the macros and indices out of range
    // all give -1.
    const Case cases[] = {
        { 0, -1 },                              // Slot1Type
        { 1, -1 },                              // Slot1On
        { 2, 0 },                               // Slot1Drive
        { 11, 9 },                              // Slot1X4
        { slotParam (2, farrow::offLp), 25 },   // Slot3Lp
        { slotParam (5, farrow::offType), -1 }, // Slot6Type
        { 62, 50 },                             // Slot6Drive
        { 71, 59 },                             // Slot6X4
        { farrow::pInput, 60 },
        { farrow::pGate, 64 },
        { farrow::pLimiter, -1 },
        { farrow::pOversampling, -1 },
        { farrow::pBypass, -1 },
        { farrow::pMorph, -1 },
        { farrow::pMacro1 + 7, -1 },
        { -1, -1 },
        { 90, -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (farrow::modIndex (c.index), c.target) << "parameter " << c.index;

    // Round trip over every target index, so the two maps cannot drift apart.
    for (int t = 0; t < farrow::numTargets; ++t)
        EXPECT_EQ (farrow::modIndex (farrow::targetParam (t)), t) << "target " << t;
}

// The audio path's arithmetic, through modulated with explicit source values.
TEST_F (Modulation, AddsDepthsInNormalisedUnitsAndClamps)
{
    // One row of the depth arithmetic: a knob position, the depths per source, the source values
    // and the mode, together with the normalised result expected.
    struct Case
    {
        const char* what;
        int index;
        float knob;                                // normalised
        std::vector<std::pair<int, float>> depths; // source, depth
        // Aggregate initialisation leaves the unlisted sources at 0. Source 0 is the morph row and
        // the rest are macros.
        float sources[farrow::numSources];
        bool absolute;
        float expected; // normalised
    };
    // Traces: 0.3 + 0.4 × 0.5 = 0.5. With 0.8 and depth 0.4, B would be 1.2, clamped to 1, and
    // halfway between 0.8 and 1 is 0.9, so the clamp applies to B before the morph. Two macros
    // give 0.5 + 1.2, clamped to 1. The negative macro gives 0.3 − 0.25 = 0.05. For macros then
    // morph, 0.2 + 0.1 = 0.3 is the start, B is 0.7, and halfway is 0.5.
    const Case cases[] = {
        { "morph 0.4 at 0.5 on 0.3", drive1, 0.3f, { { 0, 0.4f } }, { 0.5f }, false, 0.5f },
        { "morph 0.4 at 0.5 on 0.8: B clamps at 1", drive1, 0.8f, { { 0, 0.4f } }, { 0.5f }, false, 0.9f },
        { "two macros of 0.6 at 1 on 0.5", drive1, 0.5f, { { 1, 0.6f }, { 2, 0.6f } }, { 0, 1, 1 }, false, 1.0f },
        { "a negative macro", drive1, 0.3f, { { 4, -0.5f } }, { 0, 0, 0, 0, 0.5f }, false, 0.05f },
        { "macros then morph", drive1, 0.2f, { { 1, 0.2f }, { 0, 0.4f } }, { 0.5f, 0.5f }, false, 0.5f },
        { "the morph row is ignored in absolute mode", drive1, 0.3f, { { 0, 0.4f } }, { 0.5f }, true, 0.3f },
        { "a skewed range adds in normalised units",
          hp1,
          0.5f,
          { { 8, 0.25f } },
          { 0, 0, 0, 0, 0, 0, 0, 0, 1 },
          false,
          0.75f },
        { "morph at 1 hears all of B", char1, 0.1f, { { 0, 0.5f } }, { 1.0f }, false, 0.6f },
    };

    for (const auto& c : cases)
    {
        // Each case starts from empty rows, so depths from the previous case cannot add in.
        for (int s = 0; s < farrow::numSources; ++s)
            p.clearSource (s);
        for (auto [source, depth] : c.depths)
            p.setDepth (source, c.index, depth);
        p.morphAbsolute.store (c.absolute); // the flag alone, without the knob moves of a mode switch

        // `modulated` works in the parameter's real units, so the knob goes in through the range
        // and the result comes back through it.
        const auto& range = p.ranges[(size_t) c.index];
        const float out = p.modulated (c.index, range.convertFrom0to1 (c.knob), c.sources);
        EXPECT_NEAR (range.convertTo0to1 (out), c.expected, 1.0e-5f) << c.what;
    }
}

TEST_F (Modulation, SkewedTargetLandsOnTheRangesOwnValues)
{
    // Slot 1 HP at normalised 0.5 is 632 Hz; a macro adding 0.25 reaches three quarters, about 4722 Hz.
    p.setDepth (1, hp1, 0.25f);
    // Macro 1 (source 1) at full value, all other sources at 0.
    const float sources[farrow::numSources] = { 0, 1 };
    // The 5 Hz tolerance allows for the skewed range's rounding near 4722 Hz.
    EXPECT_NEAR (p.modulated (hp1, 632.0f, sources), 4722.0f, 5.0f);
    // A value outside the range is clamped before it is modulated.
    EXPECT_NEAR (p.modulated (hp1, 1.0e6f, sources), 20000.0f, 0.5f);
}

// A parameter passes through unchanged when it has no target or its target has no depth. No
// clamping is applied in that case.
TEST_F (Modulation, ParametersWithoutTargetOrDepthPassThrough)
{
    // All sources at 1, so any depth that was wrongly applied would show.
    const float sources[farrow::numSources] = { 1, 1, 1, 1, 1, 1, 1, 1, 1 };
    // The only depth is on drive1, so char1 keeps a target but has no depth on it.
    p.setDepth (1, drive1, 0.5f);
    EXPECT_EQ (p.modulated (slotParam (0, farrow::offType), 54.0f, sources), 54.0f);
    EXPECT_EQ (p.modulated (farrow::pLimiter, 1.0f, sources), 1.0f);
    EXPECT_EQ (p.modulated (char1, 0.25f, sources), 0.25f) << "a target without depth";
    // Without depth even a value outside the range comes back as it was.
    EXPECT_EQ (p.modulated (char1, 7.0f, sources), 7.0f);
}

// `setDepth` rounds tiny depths to zero, clamps to [-1, 1] and turns NaN into 0. `hasDepth` stays
// true while any source still has a depth on the target.
TEST_F (Modulation, SmallDepthsAreNoneAndClearHasDepth)
{
    const auto m = (size_t) farrow::modIndex (drive1);

    // 0.002 lies below the cut, so it is stored as 0 and the target shows no depth.
    p.setDepth (1, drive1, 0.002f);
    EXPECT_EQ (p.depths[1][m].load(), 0.0f);
    EXPECT_FALSE (p.hasDepth[m].load());

    p.setDepth (1, drive1, 0.5f);
    EXPECT_TRUE (p.hasDepth[m].load());
    // A negative depth inside the cut also becomes 0 and clears `hasDepth`.
    p.setDepth (1, drive1, -0.002f);
    EXPECT_EQ (p.depths[1][m].load(), 0.0f);
    EXPECT_FALSE (p.hasDepth[m].load()) << "no other source acts on the target";

    p.setDepth (1, drive1, 0.5f);
    p.setDepth (2, drive1, 0.3f);
    // Removing macro 1's depth leaves macro 2's 0.3, so the flag must stay set.
    p.setDepth (1, drive1, 0.001f);
    EXPECT_TRUE (p.hasDepth[m].load()) << "macro 2 still acts";

    // The cut lies between 0.002 and 0.003: 0.003 is kept as it is.
    p.setDepth (3, drive1, 0.003f);
    EXPECT_EQ (p.depths[3][m].load(), 0.003f) << "0.003 itself is a depth";
    p.setDepth (3, drive1, 3.5f);
    EXPECT_EQ (p.depths[3][m].load(), 1.0f);
    p.setDepth (3, drive1, -3.5f);
    EXPECT_EQ (p.depths[3][m].load(), -1.0f);
    p.setDepth (3, drive1, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (p.depths[3][m].load(), 0.0f) << "a non-finite depth never reaches the audio path";
}

// Sources outside [0, numSources) and parameters without a target are ignored, and so is
// `clearSource` out of range. None of them sets a flag or records an undo step.
TEST_F (Modulation, SetDepthIgnoresBadSourcesAndParametersWithoutTarget)
{
    p.setDepth (farrow::numSources, drive1, 0.5f);
    p.setDepth (-1, drive1, 0.5f);
    p.setDepth (1, slotParam (0, farrow::offType), 0.5f);
    p.setDepth (1, farrow::pMorph, 0.5f);
    p.setDepth (1, 90, 0.5f);
    p.clearSource (farrow::numSources);
    for (int t = 0; t < farrow::numTargets; ++t)
        EXPECT_FALSE (p.hasDepth[(size_t) t].load());
    EXPECT_EQ (undoSteps(), 0);
}

// In relative mode, a zero morph depth marks both ends of that target unset, which shows as a
// negative value. In absolute mode the ends stay as they are.
TEST_F (Modulation, ZeroMorphDepthUnsetsTheEndsOnlyInRelativeMode)
{
    const auto m = (size_t) farrow::modIndex (drive1);
    // A at 0.3 and B at 0.7 give drive1 a stored pair of ends.
    setNorm (drive1, 0.3f);
    p.setMorphEnd (false);
    setNorm (drive1, 0.7f);
    p.setMorphEnd (true);
    ASSERT_GE (p.morphA[m].load(), 0.0f);

    p.setDepth (0, drive1, 0.0f);
    EXPECT_LT (p.morphA[m].load(), 0.0f);
    EXPECT_LT (p.morphB[m].load(), 0.0f);

    const auto c = (size_t) farrow::modIndex (char1);
    // Switching to absolute fills the ends of the targets, so char1 gets a non-negative A here.
    p.setMorphAbsolute (true);
    const float a = p.morphA[c].load(), b = p.morphB[c].load();
    ASSERT_GE (a, 0.0f);
    p.setDepth (0, char1, 0.0f);
    EXPECT_EQ (p.morphA[c].load(), a);
    EXPECT_EQ (p.morphB[c].load(), b);
}

// `clearSource` on a macro only zeroes that macro's row. Clearing source 0 also drops both end
// flags, the relative A and every stored A.
TEST_F (Modulation, ClearSourceUnsetsTheMorphEndsOnlyForTheMorph)
{
    const auto m = (size_t) farrow::modIndex (drive1);
    setNorm (drive1, 0.3f);
    p.setMorphEnd (false);
    setNorm (drive1, 0.7f);
    p.setMorphEnd (true);
    p.setDepth (3, drive1, 0.25f);

    p.clearSource (3);
    EXPECT_EQ (p.depths[3][m].load(), 0.0f);
    EXPECT_TRUE (p.morphEndSet[0].load() && p.morphEndSet[1].load());
    EXPECT_NEAR (p.morphB[m].load(), 0.7f, 1.0e-6f);
    // The morph row from 0.3 to 0.7 (depth 0.4) remains, so drive1 still has depth.
    EXPECT_TRUE (p.hasDepth[m].load()) << "the morph row still acts";

    p.clearSource (0);
    EXPECT_FALSE (p.morphEndSet[0].load() || p.morphEndSet[1].load());
    EXPECT_FALSE (p.relativeAValid.load());
    EXPECT_FALSE (p.hasDepth[m].load());
    for (int t = 0; t < farrow::numTargets; ++t)
        EXPECT_LT (p.morphA[(size_t) t].load(), 0.0f);
}

// Storing B sets the knob back to A, puts Morph at 1 and writes the difference B − A into the
// morph row, so Morph at 1 sounds like B and Morph at 0 like A.
TEST_F (Modulation, StoreATweakStoreB)
{
    setNorm (drive1, 0.3f);
    p.setMorphEnd (false);
    EXPECT_TRUE (p.relativeAValid.load());
    setNorm (drive1, 0.7f);
    p.setMorphEnd (true);

    EXPECT_FLOAT_EQ (norm (drive1), 0.3f) << "the knob shows A";
    EXPECT_FLOAT_EQ (real (farrow::pMorph), 1.0f);
    EXPECT_FLOAT_EQ (p.getModulatedNorm (drive1), 0.7f) << "Morph at 1 sounds like B";
    setNorm (farrow::pMorph, 0.0f);
    EXPECT_FLOAT_EQ (p.getModulatedNorm (drive1), 0.3f) << "Morph at 0 sounds like A";

    // Once B is stored, the relative A is used up.
    EXPECT_FALSE (p.relativeAValid.load());
    EXPECT_TRUE (p.morphEndSet[0].load() && p.morphEndSet[1].load());
    // A target that was not touched has a zero morph row but both ends stored.
    const auto c = (size_t) farrow::modIndex (char1);
    // char1 sat at its default of 0.5 at both stores, so its row is 0 and both ends read 0.5.
    EXPECT_EQ (p.depths[0][c].load(), 0.0f);
    EXPECT_FLOAT_EQ (p.morphA[c].load(), 0.5f);
    EXPECT_FLOAT_EQ (p.morphB[c].load(), 0.5f);
}

// With no A stored, the morph start is taken as A: the knob plus its macros, 0.6 + 0.5 × 0.2 =
// 0.7. B is what is heard, also 0.7, so the morph row is 0 and the knob stays at 0.6.
TEST_F (Modulation, StoringBWithoutAStartsFromTheKnobs)
{
    setNorm (drive1, 0.6f);
    setNorm (farrow::pMacro1, 0.5f);
    p.setDepth (1, drive1, 0.2f); // the start the morph sees is 0.7
    p.setMorphEnd (true);
    EXPECT_FLOAT_EQ (norm (drive1), 0.6f);
    EXPECT_NEAR (p.depths[0][0].load(), 0.0f, 1.0e-6f) << "B is what is heard, A the start: no distance";
    EXPECT_NEAR (p.getMorphStartNorm (drive1), 0.7f, 1.0e-6f);
    EXPECT_NEAR (p.getModulatedNorm (drive1), 0.7f, 1.0e-6f);
}

// The start is 0.4 + macro 2's 0.5 × 0.4 = 0.6. With Morph at 1 and a morph depth of -0.3, the
// heard value is 0.3.
TEST_F (Modulation, MorphStartIncludesMacrosButNotTheMorph)
{
    setNorm (drive1, 0.4f);
    setNorm (farrow::pMacro1 + 1, 0.5f); // macro 2
    setNorm (farrow::pMorph, 1.0f);
    p.setDepth (2, drive1, 0.4f);
    p.setDepth (0, drive1, -0.3f);
    EXPECT_NEAR (p.getMorphStartNorm (drive1), 0.6f, 1.0e-6f);
    EXPECT_NEAR (p.getModulatedNorm (drive1), 0.3f, 1.0e-6f);
    // A parameter without a target reports a start of 0.
    EXPECT_EQ (p.getMorphStartNorm (slotParam (0, farrow::offType)), 0.0f);
}

// Switching relative → absolute → relative must leave every heard value, knob position and morph
// depth where it was.
TEST_F (Modulation, RelativeToAbsoluteToRelativeKeepsTheSound)
{
    setNorm (farrow::pMorph, 0.5f);
    setNorm (farrow::pMacro1, 0.25f);
    struct Knob
    {
        int index;
        float value, morphDepth, macroDepth;
    };
    // drive1 hears 0.3 + 0.4 × 0.5 = 0.5. char1's B clamps at 1, so it hears 0.9. pGate and pInput
    // test a row with a morph depth only and one with a macro depth only.
    const Knob knobs[] = {
        { drive1, 0.3f, 0.4f, 0.0f },        { char1, 0.8f, 0.4f, 0.0f },          // B clamped at 1
        { hp1, 0.5f, -0.35f, 0.2f },                                               // skewed, with a macro on top
        { farrow::pGate, 0.1f, 0.7f, 0.0f }, { farrow::pInput, 0.5f, 0.0f, 0.3f }, // no morph row
    };

    float heard[5];
    for (int k = 0; k < 5; ++k)
    {
        setNorm (knobs[k].index, knobs[k].value);
        // The morph depth goes on source 0 and the macro depth on source 1, which is macro 1, set
        // to 0.25 above.
        p.setDepth (0, knobs[k].index, knobs[k].morphDepth);
        p.setDepth (1, knobs[k].index, knobs[k].macroDepth);
    }
    for (int k = 0; k < 5; ++k)
        heard[k] = p.getModulatedNorm (knobs[k].index);

    // Going absolute stores both ends, as the flags checked below show.
    p.setMorphAbsolute (true);
    for (int k = 0; k < 5; ++k)
        EXPECT_NEAR (p.getModulatedNorm (knobs[k].index), heard[k], 1.0e-6f) << "absolute, knob " << k;
    EXPECT_TRUE (p.morphEndSet[0].load() && p.morphEndSet[1].load());

    p.setMorphAbsolute (false);
    for (int k = 0; k < 5; ++k)
    {
        EXPECT_NEAR (p.getModulatedNorm (knobs[k].index), heard[k], 1.0e-6f) << "relative again, knob " << k;
        EXPECT_NEAR (norm (knobs[k].index), knobs[k].value, 1.0e-6f) << "knob " << k;
    }
    // depths[0][0] is drive1's morph row, which must come back to 0.4.
    EXPECT_NEAR (p.depths[0][0].load(), 0.4f, 1.0e-6f);
    EXPECT_FALSE (p.morphAbsolute.load());
}

TEST_F (Modulation, AbsoluteMorphWalksTheKnobsFromWhereTheyAre)
{
    p.setMorphAbsolute (true);
    setNorm (drive1, 0.2f);
    p.setMorphEnd (false);
    setNorm (drive1, 0.8f);
    p.setMorphEnd (true);
    EXPECT_FLOAT_EQ (real (farrow::pMorph), 1.0f);
    EXPECT_FLOAT_EQ (norm (drive1), 0.8f);

    p.setMorph (0.75f);
    EXPECT_NEAR (norm (drive1), 0.65f, 1.0e-6f);
    p.setMorph (0.0f);
    EXPECT_NEAR (norm (drive1), 0.2f, 1.0e-6f);

    // A knob turned by hand is carried along from its new place.
    setNorm (drive1, 0.4f);
    p.setMorph (0.5f);
    EXPECT_NEAR (norm (drive1), 0.6f, 1.0e-6f);
    p.setMorph (1.0f);
    EXPECT_NEAR (norm (drive1), 0.8f, 1.0e-6f);
}

// With only A stored, moving towards B leaves the knob where it is, while moving back to 0 still
// returns it to A.
TEST_F (Modulation, AbsoluteMorphWithoutTheEndDoesNothing)
{
    p.setMorphAbsolute (true);
    setNorm (drive1, 0.2f);
    p.setMorphEnd (false); // Morph now 0; only A is stored
    setNorm (drive1, 0.5f);
    p.setMorph (0.6f);
    EXPECT_FLOAT_EQ (norm (drive1), 0.5f) << "towards B, which is not stored";
    p.setMorph (0.0f);
    EXPECT_NEAR (norm (drive1), 0.2f, 1.0e-6f);
}

// Morph moved by host automation, with no gesture, is followed by a timer tick that walks the
// knobs without recording an undo step.
TEST_F (Modulation, HostAutomationOfMorphMovesAtTheNextTickWithoutAStep)
{
    p.setMorphAbsolute (true);
    setNorm (drive1, 0.2f);
    p.setMorphEnd (false);
    setNorm (drive1, 0.8f);
    p.setMorphEnd (true);
    const int steps = undoSteps();

    setNorm (farrow::pMorph, 0.0f); // the host's automation, no gesture
    EXPECT_FLOAT_EQ (norm (drive1), 0.8f) << "nothing moves before the timer";
    // Pumps the message loop until the knob reaches A, or until `hangMs` runs out.
    pumpMessagesUntil (hangMs, [&] { return std::abs (norm (drive1) - 0.2f) <= 1.0e-6f; });
    EXPECT_NEAR (norm (drive1), 0.2f, 1.0e-6f);
    EXPECT_EQ (undoSteps(), steps);
}

// After an undo restores Morph to 0.5, the knob is back at 0.5, halfway from 0.2 to 0.8. The
// timer's next tick must then leave it there.
TEST_F (Modulation, UndoInAbsoluteModeSetsOffNoWalk)
{
    p.setMorphAbsolute (true);
    setNorm (drive1, 0.2f);
    p.setMorphEnd (false);
    setNorm (drive1, 0.8f);
    p.setMorphEnd (true);
    p.setMorph (0.5f);
    p.setMorph (0.0f);
    ASSERT_NEAR (norm (drive1), 0.2f, 1.0e-6f);

    ASSERT_TRUE (p.history->undo());
    EXPECT_FLOAT_EQ (real (farrow::pMorph), 0.5f);
    EXPECT_NEAR (norm (drive1), 0.5f, 1.0e-6f);
    p.morphMoved(); // the timer's next tick
    EXPECT_NEAR (norm (drive1), 0.5f, 1.0e-6f) << "the restored Morph is where the walk stands";
}

// Storing B counts as a single undo step. Undoing it returns the knob to 0.7 and clears the morph
// row, the B flag and `hasDepth`.
TEST_F (Modulation, SetMorphEndIsOneUndoStep)
{
    setNorm (drive1, 0.3f);
    p.setMorphEnd (false);
    setNorm (drive1, 0.7f);
    const int steps = undoSteps();
    p.setMorphEnd (true);
    EXPECT_EQ (undoSteps(), steps + 1);

    ASSERT_TRUE (p.history->undo());
    EXPECT_FLOAT_EQ (norm (drive1), 0.7f);
    EXPECT_EQ (p.depths[0][0].load(), 0.0f);
    EXPECT_FALSE (p.morphEndSet[1].load());
    EXPECT_FALSE (p.hasDepth[0].load());
}

// Swapping slots 1 and 3 moves their depth rows and ends between targets 0–9 and 20–29: Slot3X4
// (target 29) becomes target 9. The swap also drops the relative A.
TEST_F (Modulation, ASlotSwapExchangesDepthRowsAndEnds)
{
    const int drive3 = slotParam (2, farrow::offDrive);
    p.setDepth (5, drive1, 0.5f);
    p.setDepth (0, slotParam (2, farrow::offX4), -0.25f);
    p.morphA[0].store (0.1f);
    p.morphB[29].store (0.9f);
    p.relativeAValid.store (true);

    p.swapSlots (0, 2);
    EXPECT_EQ (p.depths[5][20].load(), 0.5f);
    EXPECT_EQ (p.depths[5][0].load(), 0.0f);
    EXPECT_EQ (p.depths[0][9].load(), -0.25f);
    EXPECT_EQ (p.morphA[20].load(), 0.1f);
    EXPECT_EQ (p.morphB[9].load(), 0.9f);
    EXPECT_TRUE (p.hasDepth[(size_t) farrow::modIndex (drive3)].load());
    EXPECT_FALSE (p.hasDepth[0].load());
    EXPECT_FALSE (p.relativeAValid.load());

    // Slots run from 0 to 5, so slot 6 is refused and nothing changes.
    p.swapSlots (0, 6); // outside the board: nothing
    EXPECT_EQ (p.depths[5][20].load(), 0.5f);
}

// Macro names are trimmed and cut to 14 characters. A macro's own default name is stored as empty,
// and indices out of range are ignored and read as "". None of this records an undo step.
TEST_F (Modulation, MacroNames)
{
    EXPECT_EQ (p.getMacroName (0), "Macro 1");
    p.setMacroName (2, "  Macro 3 ");
    EXPECT_EQ (p.getMacroName (2), "Macro 3");
    p.setMacroName (2, "Wobble");
    EXPECT_EQ (p.getMacroName (2), "Wobble");
    p.setMacroName (2, "  Macro 3 ");
    EXPECT_EQ (p.getMacroName (2), "Macro 3") << "the default name is stored as empty";

    p.setMacroName (7, "abcdefghijklmnopqrst");
    EXPECT_EQ (p.getMacroName (7), "abcdefghijklmn");
    // "Macro 4" typed on macro index 4, whose default is "Macro 5", is kept as a name of its own.
    p.setMacroName (4, "Macro 4");
    EXPECT_EQ (p.getMacroName (4), "Macro 4") << "another macro's default is a name of its own";
    // A name of only spaces falls back to the macro's default, here "Macro 4" for index 3.
    p.setMacroName (3, "   ");
    EXPECT_EQ (p.getMacroName (3), "Macro 4");

    p.setMacroName (8, "x");
    p.setMacroName (-1, "x");
    EXPECT_EQ (p.getMacroName (8), "");
    EXPECT_EQ (p.getMacroName (-1), "");
    EXPECT_EQ (undoSteps(), 0) << "names are not undo steps";
}

// A name is cut to 14 characters with no space left at either end, so that what is
// stored is what a saved project reads back.
TEST_F (Modulation, MacroNamesKeepNoSpaceWhereTheyAreCut)
{
    struct Case
    {
        const char* typed;
        const char* stored;
    };
    // Cutting to 14 characters happens before the trimming: "Filter Sweep  Deep" keeps "Filter
    // Sweep  " and then loses its spaces.
    const Case cases[] = {
        { "Filter Sweep  Deep", "Filter Sweep" }, // the 13th and 14th characters are spaces
        { "Thirteen char X", "Thirteen char" },   // the 14th is a space
        { "  Long leading name", "Long leading n" }, { "\tTabbed\t", "Tabbed" },
        { "Exactly14chars", "Exactly14chars" },      { "  Macro 6  ", "Macro 6" }, // the default, stored as empty
    };

    for (const auto& c : cases)
    {
        p.setMacroName (5, c.typed);
        EXPECT_EQ (p.getMacroName (5), c.stored) << c.typed;

        // A fresh processor reads the state written by `p`, so a stored name must survive a save
        // and load unchanged.
        FarrowdeckAudioProcessor restored;
        ASSERT_TRUE (restored.readState (*p.writeState (false), false));
        EXPECT_EQ (restored.getMacroName (5), p.getMacroName (5)) << c.typed << ": read back as saved";
    }
}

} // namespace
