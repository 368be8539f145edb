// Loading factory board presets into the processor: one undo step over a dirty
// board, nothing changed by a bad recipe.
#include "tests/plugin/ProcessorFixture.h"
#include "tests/plugin/TempHome.h"

#include "engine/Catalogue.h"
#include "plugin/presets/FactoryPresets.h"

using farrow::slotParam;

namespace
{
// Fixture for whole-board factory loads: dirty() sets a board that differs from any preset in
// every area a load touches, and the helpers compare the processor's values with what the recipe
// reader produces on its own.
class FactoryLoading : public farrow::test::ProcessorFixture
{
protected:
    /** Modulation, names, Morph and macros set, limiter and DC blocker off, Bypass on: all things a load must clear or keep. */
    void dirty()
    {
        // Pedals 1 and 55 sit in slots 0 and 3, so a load must overwrite pedals already there, not
        // only fill empty slots.
        p.choosePedal (0, 1);
        p.choosePedal (3, 55);
        setNorm (slotParam (3, farrow::offLevel), 0.9f);
        // Writes the type through its normalised value, 40 over 127, rather than through
        // choosePedal; the next line switches that slot off.
        setNorm (slotParam (5, farrow::offType), 40.0f / 127.0f);
        setNorm (slotParam (5, farrow::offOn), 0.0f);
        // Three depths, on two slot targets and the board gate, that expectModulationCleared
        // requires to be gone after any load.
        p.setDepth (0, slotParam (0, farrow::offDrive), 0.3f);
        p.setDepth (4, slotParam (3, farrow::offX2), -0.5f);
        p.setDepth (8, farrow::pGate, 0.2f);
        // Sets a morph end and moves Morph to 0.4, leaving morph state (end flags, per-target
        // ends) that a load must reset.
        p.setMorphEnd (false);
        setNorm (farrow::pMorph, 0.4f);
        // Macros get 0.1 up to 0.8, all non-zero, so the later check that Morph and every macro
        // read 0 can actually fail.
        for (int m = 0; m < 8; ++m)
            setNorm (farrow::pMacro1 + m, 0.1f * (float) (m + 1));
        // A custom macro name, slot preset names, a board preset name and a file: each must be
        // reset or replaced by the load.
        p.setMacroName (2, "Wobble");
        p.slotPresets[0] = "Acid Bite";
        p.slotPresets[3] = "Concert";
        // Limiter and DC blocker are switched off here because every load is expected to switch
        // both back on.
        setNorm (farrow::pLimiter, 0.0f);
        setNorm (farrow::pDcBlock, 0.0f);
        // Bypass and oversampling get non-default values so the test can show a load leaves them
        // alone.
        setNorm (farrow::pBypass, 1.0f);
        setNorm (farrow::pOversampling, 2.0f / 3.0f);
        setNorm (farrow::pInput, 0.8f);
        setNorm (farrow::pMix, 0.3f);
        // Absolute morph mode must also be cleared by the load.
        p.setMorphAbsolute (true);
        p.presetName = "Mine";
        p.presetFile = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Mine.farrowpreset");
    }

    /** What the parameter holds after being written with a real value. */
    float stored (int index, float value) const
    {
        // The pointer is used without a check, so index must be below numParams.
        auto* param = p.params[(size_t) index];
        // The round trip through the normalised range makes the expectation what the parameter can
        // actually hold, not the raw recipe value.
        return param->convertFrom0to1 (param->convertTo0to1 (value));
    }

    void expectSlot (int slot, const farrow::factory::SlotValues& v, const char* preset)
    {
        // The order must match slot offsets 0..11: type, on, drive, character, level, hp, mix, lp,
        // then the four extras, because the loop maps k straight to slotParam (slot, k).
        const float expected[12] = {
            (float) v.pedal, v.on ? 1.0f : 0.0f, v.drive,     v.character, v.level, v.hp, v.mix, v.lp,
            v.extras[0],     v.extras[1],        v.extras[2], v.extras[3]
        };
        for (int k = 0; k < 12; ++k)
        {
            const int index = slotParam (slot, k);
            // The tolerance grows with magnitude: about 1e-4 near zero, about 2 for an lp of 20000
            // Hz.
            EXPECT_NEAR (real (index), stored (index, expected[k]), 1.0e-4f * (1.0f + std::abs (expected[k])))
                << preset << ", slot " << slot + 1 << ", " << farrow::paramRow (index).id;
        }
    }

    void expectModulationCleared (const char* preset)
    {
        // Every depth in every row must be exactly zero, not merely small.
        for (const auto& row : p.depths)
            for (const auto& d : row)
                ASSERT_EQ (d.load(), 0.0f) << preset;
        // ASSERT returns from this helper at the first mismatch, so a bad preset reports one
        // target rather than one failure per target.
        for (int t = 0; t < farrow::numTargets; ++t)
        {
            ASSERT_FALSE (p.hasDepth[(size_t) t].load()) << preset;
            // Both morph ends must be back at -1 for every target.
            ASSERT_EQ (p.morphA[(size_t) t].load(), -1.0f) << preset;
            ASSERT_EQ (p.morphB[(size_t) t].load(), -1.0f) << preset;
        }
        // dirty() set a morph end and absolute mode; the load must clear these flags and
        // relativeAValid.
        EXPECT_FALSE (p.morphEndSet[0].load());
        EXPECT_FALSE (p.morphEndSet[1].load());
        EXPECT_FALSE (p.morphAbsolute.load());
        EXPECT_FALSE (p.relativeAValid.load());
    }

    void expectEveryParameterFiniteAndInRange (const char* preset)
    {
        // Every parameter is checked, including those the recipe never names.
        for (int i = 0; i < farrow::numParams; ++i)
            expectFiniteAndInRange (i, preset);
    }
};

TEST_F (FactoryLoading, EveryBoardPresetLoadsOverADirtyBoardAsOneStepThatUndoRestores)
{
    // The count matches the table size pinned in FactoryPresetsTest and the out-of-range index 77
    // used in the refusal test.
    const auto& presets = farrow::factory::chainPresets();
    ASSERT_EQ (presets.size(), 77u);

    for (int i = 0; i < (int) presets.size(); ++i)
    {
        const auto& preset = presets[(size_t) i];
        // Re-dirtied for each preset because the previous iteration's load and undo leave the
        // board in a different state.
        dirty();
        // With empty history, undoSteps() counts only the load, which must be exactly one step.
        p.history->undoManager.clearUndoHistory();
        const auto dirtyState = p.history->capture();
        // Read before the load so the check below holds whatever value dirty() chose.
        const float oversampling = real (farrow::pOversampling);

        juce::String error;
        ASSERT_TRUE (p.loadFactoryPreset (i, error)) << preset.name << ": " << error;
        EXPECT_EQ (undoSteps(), 1) << preset.name;

        farrow::factory::ChainValues want;
        // The expected values come from the recipe reader alone, independent of the processor's
        // load path.
        ASSERT_TRUE (farrow::factory::readChain (preset, want, error));
        for (int s = 0; s < farrow::numSlots; ++s)
            expectSlot (s, want.slots[(size_t) s], preset.name);

        EXPECT_NEAR (real (farrow::pInput), want.board.input, 1.0e-4f) << preset.name;
        EXPECT_NEAR (real (farrow::pOutput), want.board.output, 1.0e-4f) << preset.name;
        EXPECT_NEAR (real (farrow::pMix), want.board.mix, 1.0e-5f) << preset.name;
        EXPECT_NEAR (real (farrow::pLowKeep), want.board.lowKeep, 1.0e-3f) << preset.name;
        EXPECT_NEAR (real (farrow::pGate), want.board.gate, 1.0e-4f) << preset.name;
        // Both were off in dirty(); every board load switches them on.
        EXPECT_EQ (real (farrow::pLimiter), 1.0f);
        EXPECT_EQ (real (farrow::pDcBlock), 1.0f);
        EXPECT_EQ (real (farrow::pBypass), 1.0f) << "Bypass is left alone";
        EXPECT_EQ (real (farrow::pOversampling), oversampling) << "Oversampling is left alone";
        // m runs from 0 to numMacros inclusive, covering Morph and the macro parameters after it;
        // this relies on the macros following Morph in parameter order.
        for (int m = 0; m <= farrow::numMacros; ++m)
            EXPECT_EQ (real (farrow::pMorph + m), 0.0f) << farrow::paramRow (farrow::pMorph + m).id;

        expectModulationCleared (preset.name);
        expectEveryParameterFiniteAndInRange (preset.name);
        for (int m = 0; m < farrow::numMacros; ++m)
            EXPECT_EQ (p.getMacroName (m), "Macro " + juce::String (m + 1));
        for (const auto& name : p.slotPresets)
            EXPECT_TRUE (name.isEmpty());
        EXPECT_EQ (p.presetName, preset.name);
        // Factory presets carry no file; the name together with an empty file is what
        // getCurrentFactoryPreset matches.
        EXPECT_EQ (p.presetFile, juce::File());
        EXPECT_EQ (p.getCurrentFactoryPreset(), i);

        // A single undo must restore the whole dirty state, parameters and modulation alike.
        ASSERT_TRUE (p.history->undo());
        EXPECT_EQ (p.history->capture(), dirtyState) << preset.name << ": undo restores parameters and modulation";
    }
}

TEST_F (FactoryLoading, ReadsTheRecipeIntoTheSlotsItNames)
{
    juce::String error;
    // Slots are 0-based here: this recipe puts pedal 55 in the second slot, sets the first slot's
    // level and leaves the third slot empty (type 0).
    ASSERT_TRUE (p.loadFactoryPreset (1, error)) << error; // "Rat In A Cave"
    EXPECT_EQ (real (slotParam (1, farrow::offType)), 55.0f);
    // 0.3472 is log(2.5) / log(14), a 2.5 s decay on a 1..14 s logarithmic scale.
    EXPECT_NEAR (real (slotParam (1, farrow::offDrive)), 0.3472f, 1.0e-4f) << "Hall decay 2.5 s";
    EXPECT_NEAR (real (slotParam (1, farrow::offMix)), 0.18f, 1.0e-6f);
    EXPECT_NEAR (real (slotParam (0, farrow::offLevel)), -6.0f, 1.0e-4f);
    EXPECT_NEAR (real (farrow::pLowKeep), 90.0f, 1.0e-3f);
    EXPECT_EQ (real (slotParam (2, farrow::offType)), 0.0f);

    // Loading another preset over the first replaces its slot and board values.
    ASSERT_TRUE (p.loadFactoryPreset (4, error)) << error; // "Chainsaw Line"
    EXPECT_NEAR (real (slotParam (1, farrow::offLp)), 7000.0f, 0.5f);
    EXPECT_NEAR (real (farrow::pLowKeep), 110.0f, 1.0e-3f);
    EXPECT_NEAR (real (farrow::pGate), -50.0f, 1.0e-4f);
}

TEST_F (FactoryLoading, BadRecipesAndIndicesFailWithTheirMessageAndChangeNothing)
{
    // The chain and board text of one recipe and the exact message its load must give, prefixed
    // with the preset name.
    struct Case
    {
        const char* chain;
        const char* board;
        const char* error;
    };
    const Case cases[] = {
        { "Rodent > Warm > Tape > Iron > Fold > Glitch > Push", "", "Broken: more pedals than slots" },
        { "Rodent > Nope(d=5)", "", "Broken: there is no pedal called \"Nope\"" },
        { "rodent", "", "Broken: there is no pedal called \"rodent\"" }, // names are case-sensitive
        { "Acid Wah(d=300 q=13) > Rodent(d=85 q=13)", "", "Broken: Rodent: \"q=13\" is not a setting of this pedal" },
        { "Rodent", "lowkeep=90 depth=3", "Broken: \"depth=3\" is not a setting of the board" },
        { "Rodent", "gate=off", "Broken: \"gate=off\"" },
        { "Rodent", "lowkeep", "Broken: \"lowkeep\"" },
    };

    // A dirty board and empty history, so any change or undo step left by a failed load would show
    // in the checks after the loops.
    dirty();
    p.history->undoManager.clearUndoHistory();
    const auto before = p.history->capture();

    for (const auto& c : cases)
    {
        juce::String error;
        // The brace list builds a ChainPreset: name, use, effect, chain text, board text.
        EXPECT_FALSE (p.loadChainPreset ({ "Broken", "Mix", "Stereo", c.chain, c.board }, error)) << c.chain;
        EXPECT_EQ (error, c.error);
    }
    // -1 and 77 lie just outside the 77-entry table.
    for (int index : { -1, 77 })
    {
        juce::String error;
        EXPECT_FALSE (p.loadFactoryPreset (index, error));
        EXPECT_EQ (error, "There is no such preset");
    }

    // After nine failed loads, the parameters and modulation, the undo history and the names kept
    // outside parameters are all unchanged.
    EXPECT_EQ (p.history->capture(), before);
    EXPECT_EQ (undoSteps(), 0);
    EXPECT_EQ (p.presetName, "Mine");
    EXPECT_EQ (p.slotPresets[0], "Acid Bite");
    EXPECT_EQ (p.getMacroName (2), "Wobble");
}

TEST_F (FactoryLoading, SixStagesFillEverySlotAndAnOffStageIsSwitchedOff)
{
    juce::String error;
    ASSERT_TRUE (
        p.loadChainPreset ({ "Six", "Mix", "Stereo", "Rodent > Warm(off) > Tape > Iron > Fold > Glitch", "" }, error))
        << error;
    // Pedal ids of the six stages in order: Rodent is 1 and Fold is 2, the same ids
    // PedalPresetsTest uses.
    const int ids[] = { 1, 17, 18, 19, 2, 22 };
    for (int s = 0; s < farrow::numSlots; ++s)
        EXPECT_EQ (real (slotParam (s, farrow::offType)), (float) ids[s]);
    // "(off)" switches off only its own slot; the next slot stays on.
    EXPECT_EQ (real (slotParam (1, farrow::offOn)), 0.0f);
    EXPECT_EQ (real (slotParam (2, farrow::offOn)), 1.0f);
    EXPECT_EQ (p.getCurrentFactoryPreset(), -1) << "a name outside the library is no factory preset";
}

TEST_F (FactoryLoading, CurrentFactoryPresetFollowsNameAndFile)
{
    EXPECT_EQ (p.getCurrentFactoryPreset(), -1);
    juce::String error;
    // 76 is the last index of the table.
    ASSERT_TRUE (p.loadFactoryPreset (76, error));
    EXPECT_EQ (p.getCurrentFactoryPreset(), 76);

    // With a file set, the preset counts as a user preset although the name still matches.
    p.presetFile =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Clip To Zero.farrowpreset");
    EXPECT_EQ (p.getCurrentFactoryPreset(), -1) << "a user file of the same name is current";
    p.presetFile = juce::File();
    // With neither file nor name there is nothing to match.
    p.presetName = {};
    EXPECT_EQ (p.getCurrentFactoryPreset(), -1);
}

// Base classes are built in declaration order, so TempHome is in place before the processor
// fixture and the preset folder lies in the temporary home.
class FactoryAndUserPresets : public farrow::test::TempHome, public farrow::test::ProcessorFixture
{
};

TEST_F (FactoryAndUserPresets, AUserPresetSavedOrLoadedIsCurrentInsteadOfTheFactoryOne)
{
    juce::String error;
    ASSERT_TRUE (p.loadFactoryPreset (5, error)) << error;
    ASSERT_EQ (p.getCurrentFactoryPreset(), 5);

    // The file is named after preset 5, so only the file tells the saved user preset from the
    // factory one.
    const auto file = FarrowdeckAudioProcessor::getPresetFolder().getChildFile ("Dotted Acid.farrowpreset");
    ASSERT_TRUE (p.savePreset (file, error)) << error;
    EXPECT_EQ (p.getCurrentFactoryPreset(), -1) << "saved under the same name, but a user file";

    // Loading the factory preset again clears the file, making it current once more.
    ASSERT_TRUE (p.loadFactoryPreset (5, error)) << error;
    EXPECT_EQ (p.getCurrentFactoryPreset(), 5);
    ASSERT_TRUE (p.loadPreset (file, error)) << error;
    EXPECT_EQ (p.getCurrentFactoryPreset(), -1);

    // A host state names a factory preset and no file: restored, it is current again.
    ASSERT_TRUE (p.loadFactoryPreset (40, error)) << error;
    juce::MemoryBlock state;
    // Round-trips through host state into a new processor, which matches the saved name with its
    // empty file.
    p.getStateInformation (state);
    FarrowdeckAudioProcessor restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (restored.getCurrentFactoryPreset(), 40);
}

TEST_F (FactoryLoading, WriteSlotWithoutThePedalKeepsTypeAndOnAndSkipsNonFiniteValues)
{
    // Pedal 55, switched off, with its hp recorded, so the write can be checked against type,
    // switch and hp.
    p.choosePedal (2, 55);
    setNorm (slotParam (2, farrow::offOn), 0.0f);
    const float hp = real (slotParam (2, farrow::offHp));

    farrow::factory::SlotValues v;
    // Pedal 1 differs from the slot's 55; with the third argument false, writeSlot leaves type and
    // switch as they are.
    v.pedal = 1;
    v.drive = 0.25f;
    v.level = -3.0f;
    // The NaN hp must be skipped, leaving the value recorded above.
    v.hp = std::numeric_limits<float>::quiet_NaN();
    p.writeSlot (2, v, false);

    EXPECT_EQ (real (slotParam (2, farrow::offType)), 55.0f);
    EXPECT_EQ (real (slotParam (2, farrow::offOn)), 0.0f);
    EXPECT_NEAR (real (slotParam (2, farrow::offDrive)), 0.25f, 1.0e-6f);
    EXPECT_NEAR (real (slotParam (2, farrow::offLevel)), -3.0f, 1.0e-4f);
    EXPECT_EQ (real (slotParam (2, farrow::offHp)), hp);
    EXPECT_EQ (undoSteps(), 2) << "choosing the pedal, then the one write";
}

} // namespace
