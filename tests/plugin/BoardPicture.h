#pragma once

// A rich board to store and restore, and a picture of everything a state or a
// board preset holds, to compare two processors by. Message thread (the test's); a
// picture owns copies of the values it read.

#include "plugin/PluginProcessor.h"

#include "engine/Catalogue.h"

#include <gtest/gtest.h>

namespace farrow::test
{

/** Everything the state document holds, read from a processor. */
struct BoardPicture
{
    std::array<float, numParams> norms {};
    std::vector<float> modulation; // depths, end A, end B, end-A-set, end-B-set, absolute
    std::array<juce::String, numMacros> macroNames;
    float uiScale = 0.0f;
    juce::String presetName;
    std::array<juce::String, numSlots> slotPresets;

    explicit BoardPicture (const FarrowdeckAudioProcessor& p)
    {
        for (int i = 0; i < numParams; ++i)
            norms[(size_t) i] = p.params[(size_t) i]->getValue();
        const auto snapshot = p.history->capture();
        modulation.assign (snapshot.begin() + numParams, snapshot.end());
        for (int m = 0; m < numMacros; ++m)
            macroNames[(size_t) m] = p.getMacroName (m);
        uiScale = p.uiScale.load();
        presetName = p.getPresetName();
        for (int s = 0; s < numSlots; ++s)
            slotPresets[(size_t) s] = p.getSlotPresetName (s);
    }
};

/** Parameters equal within 1e-6 normalised, everything else exactly. */
inline void expectSameBoard (const BoardPicture& expected, const BoardPicture& actual, const char* what = "")
{
    for (int i = 0; i < numParams; ++i)
        EXPECT_NEAR (actual.norms[(size_t) i], expected.norms[(size_t) i], 1.0e-6f) << paramRow (i).id << " " << what;
    EXPECT_EQ (actual.modulation, expected.modulation) << "depths, morph ends and flags " << what;
    EXPECT_EQ (actual.macroNames, expected.macroNames) << what;
    EXPECT_EQ (actual.uiScale, expected.uiScale) << what;
    EXPECT_EQ (actual.presetName, expected.presetName) << what;
    EXPECT_EQ (actual.slotPresets, expected.slotPresets) << what;
}

/** Three pedals, skewed filters, 2x oversampling, depths of both signs (board targets
    and macro 8 among them), a macro name, end A partly set, absolute mode, UI scale
    1.5, a preset name and two slot preset names. The depths record undo steps. */
inline void buildRichBoard (FarrowdeckAudioProcessor& p)
{
    auto setReal = [&p] (int index, float value)
    {
        auto* param = p.params[(size_t) index];
        param->setValueNotifyingHost (param->convertTo0to1 (value));
    };

    const auto pedals = dsp::pedalList();
    setReal (slotParam (0, offType), (float) pedals[3]->id);
    setReal (slotParam (2, offType), (float) pedals[20]->id);
    setReal (slotParam (4, offType), (float) pedals[40]->id);
    setReal (slotParam (2, offOn), 0.0f);
    setReal (slotParam (0, offDrive), 0.8123f);
    setReal (slotParam (0, offHp), 150.0f);
    setReal (slotParam (2, offLp), 3300.0f);
    setReal (slotParam (4, offLevel), -7.25f);
    setReal (slotParam (4, offX3), 0.125f);
    setReal (pInput, -3.5f);
    setReal (pLowKeep, 140.0f);
    setReal (pGate, -52.0f);
    setReal (pOversampling, 1.0f);
    setReal (pLimiter, 0.0f);
    setReal (pMorph, 0.3f);
    setReal (pMorph + 8, 0.7f);

    p.setDepth (1, slotParam (0, offDrive), 0.42f);
    p.setDepth (2, slotParam (2, offLevel), -0.37f);
    p.setDepth (8, pInput, 0.25f);
    p.setDepth (8, pGate, -0.9f);
    p.setDepth (5, pLowKeep, 0.1f);
    p.setDepth (0, pOutput, -0.6f);
    p.setMacroName (2, "Wobble");

    p.morphA[(size_t) modIndex (slotParam (0, offDrive))].store (0.2f);
    p.morphA[(size_t) modIndex (pMix)].store (0.9f);
    p.morphEndSet[0].store (true);
    p.morphAbsolute.store (true);

    p.uiScale.store (1.5f);
    p.setCurrentPreset ("Bright", {});
    p.slotPresets[0] = "Crunchy";
    p.slotPresets[4] = "Shimmer";
}

} // namespace farrow::test
