/*
 * Checks the processor's parameter table: 90 parameters, six slots of twelve rows followed by
 * eighteen board rows. The tests cover their IDs, names and flags, how `paramRow` clamps its
 * index, the mapping from normalised to real values, the discrete steps and the start values. Each
 * test gets a fresh fixture holding a JUCE GUI initialiser and a processor. `realAt` goes through
 * the host-facing parameter objects, so their mapping can be compared with the processor's own
 * copies in `ranges`.
 */
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

using farrow::paramRow;

namespace
{
struct ParamTable : ::testing::Test
{
    // Declared before the processor, so it is constructed first and destroyed last, keeping the
    // framework alive for the processor's whole life.
    juce::ScopedJuceInitialiser_GUI gui;
    FarrowdeckAudioProcessor processor;

    float realAt (int index, float normalised) const
    {
        // Converts through the parameter object the host sees, not `processor.ranges`, so the two
        // can be checked against each other; the index is not bounds-checked.
        return processor.params[(size_t) index]->convertFrom0to1 (normalised);
    }
};
} // namespace

// The IDs are stored in hosts' projects and presets: they are written out here in
// full rather than generated the way the table generates them.
TEST_F (ParamTable, IdsAndNamesInTableOrder)
{
    // The offset within a slot is `i % 12` and the slot is `i / 12 + 1`; for example index 31 is
    // slot 3, offset 7, "Lp", giving "Slot3Lp".
    const char* const slotIds[] = { "Type", "On", "Drive", "Char", "Level", "Hp", "Mix", "Lp", "X1", "X2", "X3", "X4" };
    const char* const slotNames[] = { "Pedal", "On", "Drive",   "Character", "Level",   "HP",
                                      "Mix",   "LP", "Extra 1", "Extra 2",   "Extra 3", "Extra 4" };
    // Board rows follow the 72 slot rows, so board index i reads `boardIds[i - 72]`; for example
    // 89 gives "Macro8".
    const char* const boardIds[] = { "Input",        "Output",  "Mix",    "LowKeep", "Gate",   "Limiter",
                                     "Oversampling", "DcBlock", "Bypass", "Morph",   "Macro1", "Macro2",
                                     "Macro3",       "Macro4",  "Macro5", "Macro6",  "Macro7", "Macro8" };
    const char* const boardNames[] = { "Input",        "Output",     "Mix",     "Low Keep", "Gate",    "Limiter",
                                       "Oversampling", "DC Blocker", "Bypass",  "Morph",    "Macro 1", "Macro 2",
                                       "Macro 3",      "Macro 4",    "Macro 5", "Macro 6",  "Macro 7", "Macro 8" };

    const auto& all = processor.getParameters();
    // ASSERT stops the test here, so the loop below cannot index past the end of `all` or the name
    // arrays.
    ASSERT_EQ (all.size(), 90);

    for (int i = 0; i < 90; ++i)
    {
        // Slot IDs join without spaces ("Slot2Drive"); names join with spaces ("Slot 2 Drive").
        const auto expectedId =
            i < 72 ? "Slot" + juce::String (i / 12 + 1) + slotIds[i % 12] : juce::String (boardIds[i - 72]);
        const auto expectedName =
            i < 72 ? "Slot " + juce::String (i / 12 + 1) + " " + slotNames[i % 12] : juce::String (boardNames[i - 72]);
        auto* param = dynamic_cast<juce::RangedAudioParameter*> (all[i]);
        ASSERT_NE (param, nullptr) << i;
        // `params` must hold the very objects `getParameters` returns, in the same order.
        EXPECT_EQ (param, processor.params[(size_t) i]) << i;
        EXPECT_EQ (param->getParameterID(), expectedId) << i;
        EXPECT_EQ (param->getName (100), expectedName) << i;
        EXPECT_EQ (juce::String (paramRow (i).id), expectedId) << i;
        EXPECT_EQ (param->getVersionHint(), 1) << expectedId;
        // Oversampling is the only row a host may not automate.
        EXPECT_EQ (param->isAutomatable(), i != farrow::pOversampling) << expectedId;
        EXPECT_FALSE (param->isMetaParameter()) << expectedId;
        EXPECT_EQ (param->getLabel(), "") << expectedId;
    }

    // These literal strings pin the formula above, so a wrong formula cannot pass by agreeing with
    // a wrong table.
    EXPECT_EQ (juce::String (paramRow (31).id), "Slot3Lp");
    EXPECT_EQ (juce::String (paramRow (31).name), "Slot 3 LP");
    EXPECT_EQ (juce::String (paramRow (71).id), "Slot6X4");
}

TEST_F (ParamTable, IndexIsClampedToTheTable)
{
    // Comparing addresses shows that an out-of-range index returns the same end row, not a copy:
    // below 0 gives row 0, above 89 gives row 89.
    EXPECT_EQ (&paramRow (-3), &paramRow (0));
    EXPECT_EQ (juce::String (paramRow (-3).id), "Slot1Type");
    EXPECT_EQ (&paramRow (200), &paramRow (89));
    EXPECT_EQ (juce::String (paramRow (200).id), "Macro8");
}

// Skewed rows put their centre at normalised 0.5; the processor's own range copies
// must map exactly as the host's parameter objects do.
TEST_F (ParamTable, NormalisedToRealValues)
{
    struct Case
    {
        int index;
        float normalised, real, tolerance;
    };
    // HP and LP span 20 to 20000 Hz with 632 ≈ √(20·20000) at the centre. The ends map exactly
    // (tolerance 0), while larger values get looser tolerances. Level 0.5 gives -6 dB, Input 0.5
    // gives 0 dB, Gate 0.25 gives -60 dB, and Drive maps 0.3 straight to 0.3.
    const Case cases[] = {
        { farrow::slotParam (0, farrow::offHp), 0.5f, 632.0f, 0.05f },
        { farrow::slotParam (0, farrow::offHp), 0.25f, 38.75f, 0.05f },
        { farrow::slotParam (0, farrow::offHp), 0.75f, 4722.0f, 1.0f },
        { farrow::slotParam (0, farrow::offHp), 0.0f, 20.0f, 0.0f },
        { farrow::slotParam (5, farrow::offLp), 0.5f, 632.0f, 0.05f },
        { farrow::slotParam (5, farrow::offLp), 1.0f, 20000.0f, 0.0f },
        { farrow::pLowKeep, 0.5f, 100.0f, 0.01f },
        { farrow::slotParam (0, farrow::offLevel), 0.5f, -6.0f, 1.0e-5f },
        { farrow::pInput, 0.5f, 0.0f, 1.0e-5f },
        { farrow::pGate, 0.25f, -60.0f, 1.0e-4f },
        { farrow::slotParam (2, farrow::offDrive), 0.3f, 0.3f, 1.0e-6f },
    };

    for (const auto& c : cases)
    {
        EXPECT_NEAR (realAt (c.index, c.normalised), c.real, c.tolerance)
            << paramRow (c.index).id << " at " << c.normalised;
        EXPECT_NEAR (processor.ranges[(size_t) c.index].convertFrom0to1 (c.normalised), c.real, c.tolerance)
            << "range copy of " << paramRow (c.index).id;
    }

    // This matches log(0.5) / log((632 − 20) / (20000 − 20)) ≈ 0.1989, the skew that puts 632 Hz
    // at normalised 0.5; an unskewed row gives exactly 1.
    EXPECT_NEAR (farrow::skewFor (paramRow (farrow::slotParam (0, farrow::offHp))), 0.19885139f, 1.0e-7f);
    EXPECT_NEAR (farrow::skewFor (paramRow (farrow::pLowKeep)), 0.55329478f, 1.0e-7f);
    EXPECT_EQ (farrow::skewFor (paramRow (farrow::pInput)), 1.0f);
    EXPECT_TRUE (processor.rangesReady);
}

// Whole steps in the range copies of the bool, choice and int rows.
TEST_F (ParamTable, DiscreteRowsStepWhole)
{
    // Index 0 is Slot1Type, a 0..127 pedal number in whole steps.
    EXPECT_EQ (processor.ranges[0].interval, 1.0f);
    EXPECT_EQ (processor.ranges[0].end, 127.0f);
    EXPECT_EQ (processor.ranges[farrow::pOversampling].interval, 1.0f);
    EXPECT_EQ (processor.ranges[farrow::pLimiter].interval, 1.0f);
    EXPECT_EQ (processor.ranges[farrow::pMix].interval, 0.0f);
    // 0.3 × 127 = 38.1, which snaps to 38.
    EXPECT_EQ (processor.ranges[0].snapToLegalValue (processor.ranges[0].convertFrom0to1 (0.3f)), 38.0f);
    // 128 steps means the values 0 to 127 inclusive.
    EXPECT_EQ (processor.params[0]->getNumSteps(), 128);
}

TEST_F (ParamTable, StartValues)
{
    struct Case
    {
        int index;
        float normalised;
    };
    // Level 2/3 is 0 dB on its −24..+12 dB span. HP at 0 and LP at 1 are their "Off" ends.
    // Oversampling 2/3 is the third of four choices, "4x".
    const Case cases[] = {
        { farrow::slotParam (0, farrow::offType), 0.0f },
        { farrow::slotParam (5, farrow::offOn), 1.0f },
        { farrow::slotParam (0, farrow::offLevel), 0.6666667f },
        { farrow::slotParam (3, farrow::offHp), 0.0f },
        { farrow::slotParam (3, farrow::offLp), 1.0f },
        { farrow::slotParam (1, farrow::offX4), 0.5f },
        { farrow::pOversampling, 0.6666667f },
        { farrow::pLimiter, 1.0f },
        { farrow::pDcBlock, 1.0f },
        { farrow::pBypass, 0.0f },
        { farrow::pLowKeep, 0.0f },
        { farrow::pGate, 0.0f },
        { farrow::pMix, 1.0f },
        { farrow::pMacro1 + 7, 0.0f },
    };

    for (const auto& c : cases)
    {
        // Both the default and the current value are checked, so a fresh processor must start
        // exactly at its defaults.
        EXPECT_NEAR (processor.params[(size_t) c.index]->getDefaultValue(), c.normalised, 1.0e-6f)
            << paramRow (c.index).id;
        EXPECT_NEAR (processor.params[(size_t) c.index]->getValue(), c.normalised, 1.0e-6f) << paramRow (c.index).id;
    }

    EXPECT_EQ (processor.params[farrow::pOversampling]->getCurrentValueAsText(), "4x");
    EXPECT_EQ (processor.params[farrow::pOversampling]->getAllValueStrings(),
               juce::StringArray ({ "Off", "2x", "4x", "8x" }));
}
