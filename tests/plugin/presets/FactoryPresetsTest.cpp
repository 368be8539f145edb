// The factory tables and the recipe reader, without a processor.
#include "plugin/presets/FactoryPresets.h"
#include "engine/Catalogue.h"
#include "tests/PedalNamed.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using farrow::factory::ChainPreset;
using farrow::factory::ChainValues;
using farrow::factory::SlotValues;

namespace
{
// Finds a catalogue pedal by its display name through the shared test helper.
const farrow::dsp::PedalInfo& pedal (const char* name) { return farrow::test::pedalNamed (name); }

/** A fresh slot of the pedal with the settings read into it; the read must succeed. */
SlotValues read (const char* pedalName, const char* settings)
{
    // freshFor gives the pedal's defaults, so settings the text does not name keep them; a failed
    // read is reported but the values are still returned.
    const auto& info = pedal (pedalName);
    auto values = SlotValues::freshFor (info);
    juce::String error;
    EXPECT_TRUE (farrow::factory::readSettings (info, settings, values, error)) << settings << ": " << error;
    return values;
}

// Wraps chain and board text into a ChainPreset named "Test" (use Mix, effect Stereo) and reads
// it; the board text defaults to empty.
ChainValues readChain (const char* chain, const char* board = "")
{
    ChainValues values;
    juce::String error;
    EXPECT_TRUE (farrow::factory::readChain ({ "Test", "Mix", "Stereo", chain, board }, values, error)) << error;
    return values;
}

//==============================================================================
TEST (FactoryTables, HoldSeventySevenBoardPresetsAndEveryPedalPresetRow)
{
    // The board preset table must hold exactly 77 presets.
    EXPECT_EQ (farrow::factory::chainPresets().size(), 77u);
    // A row whose pedal name the catalogue does not know is dropped: a misspelt name shows here.
    EXPECT_EQ (farrow::factory::pedalPresets().size(), 198u);
}

TEST (FactoryTables, PedalPresetsAreThreePerPedalInCatalogueOrder)
{
    const auto& presets = farrow::factory::pedalPresets();
    const auto list = farrow::dsp::pedalList();
    // Three rows per catalogue pedal; with the 198 rows above, the catalogue holds 66 pedals.
    ASSERT_EQ (presets.size(), 3 * list.size());
    // Row i belongs to pedal i / 3: rows 0..2 to the first pedal, row 3 to the second.
    for (size_t i = 0; i < presets.size(); ++i)
        EXPECT_EQ (presets[i].pedal, list[i / 3]->id) << "row " << i << " " << presets[i].name;

    EXPECT_STREQ (presets[0].name, "Acid Bite");
    EXPECT_STREQ (presets[2].name, "Dull Roar");
    EXPECT_STREQ (presets.back().name, "Resonant Low");
    EXPECT_STREQ (presets.back().settings, "d=75 c=25");
}

TEST (FactoryTables, UsesAndEffectsHaveTheirCountsAndOrder)
{
    // These counts add up to the 77 presets: 9+8+8+9+9+8+9+8+9.
    const std::map<std::string, int> useCounts { { "Acid", 9 },   { "Bass", 8 },           { "Kicks", 8 },
                                                 { "Drums", 9 },  { "Leads & Synths", 9 }, { "Pads & Atmosphere", 8 },
                                                 { "Guitar", 9 }, { "Vocals & FX", 8 },    { "Mix", 9 } };
    // These also add up to 77: 16+7+4+7+7+8+7+6+9+6.
    const std::map<std::string, int> effectCounts { { "Distortion", 16 },   { "Wah & Filter", 7 }, { "Delay", 4 },
                                                    { "Modulation", 7 },    { "Resonator", 7 },    { "Amp", 8 },
                                                    { "Dynamics", 7 },      { "Stereo", 6 },       { "Reverb", 9 },
                                                    { "Glitch & Lo-fi", 6 } };

    std::map<std::string, int> uses, effects;
    std::vector<std::string> useOrder, effectOrder;
    for (const auto& p : farrow::factory::chainPresets())
    {
        // The post-increment gives 0 only the first time a use is seen, so each use enters
        // useOrder once, at its first appearance.
        if (uses[p.use]++ == 0)
            useOrder.push_back (p.use);
        if (effects[p.effect]++ == 0)
            effectOrder.push_back (p.effect);
    }
    EXPECT_EQ (uses, useCounts);
    EXPECT_EQ (effects, effectCounts);

    // Every use and every effect listed appears in at least one preset.
    ASSERT_EQ (useOrder.size(), (size_t) farrow::factory::numUses);
    ASSERT_EQ (effectOrder.size(), (size_t) farrow::factory::numEffects);
    // The uses' first appearances among the presets must follow the uses table.
    for (int i = 0; i < farrow::factory::numUses; ++i)
        EXPECT_EQ (useOrder[(size_t) i], farrow::factory::uses[i]) << "uses appear in table order";
    for (int i = 0; i < farrow::factory::numEffects; ++i)
        EXPECT_EQ (effectOrder[(size_t) i], farrow::factory::effects[i]) << "effects in order of first appearance";
}

TEST (FactoryTables, EveryRecipeReadsAndNoChainHasMoreThanFourStages)
{
    for (const auto& p : farrow::factory::chainPresets())
    {
        ChainValues values;
        juce::String error;
        EXPECT_TRUE (farrow::factory::readChain (p, values, error)) << error;

        // A stage counts when its slot holds a non-zero pedal id; 0 is the empty slot.
        int stages = 0;
        for (const auto& slot : values.slots)
            stages += slot.pedal != 0 ? 1 : 0;
        EXPECT_GE (stages, 1) << p.name;
        // Board presets use at most four of the slots, although six stages fit (see
        // SixStagesFitAndBoardValuesAreLimited).
        EXPECT_LE (stages, 4) << p.name;
    }

    for (const auto& p : farrow::factory::pedalPresets())
    {
        // Every pedal preset row must name a catalogue pedal; ASSERT stops before a null result
        // would be dereferenced.
        const auto* info = farrow::dsp::findPedal (p.pedal);
        ASSERT_NE (info, nullptr);
        auto values = SlotValues::freshFor (*info);
        juce::String error;
        EXPECT_TRUE (farrow::factory::readSettings (*info, p.settings, values, error)) << error;
    }
}

//==============================================================================
TEST (RecipeReader, HallDecayToneAndMixFromTheirOwnScales)
{
    // "2.5s" carries its unit, "4k" means 4000 Hz and "mix=18" is read in per cent.
    const auto v = read ("Hall", "d=2.5s c=4k mix=18");
    // log(2.5) / log(14) = 0.9163 / 2.6391 ≈ 0.3472.
    EXPECT_NEAR (v.drive, std::log (2.5) / std::log (14.0), 1.0e-5) << "decay 1..14 s, logarithmic";
    EXPECT_NEAR (v.drive, 0.3472f, 5.0e-5f);
    const auto& tone = pedal ("Hall").charScale;
    // The tone maps 4000 Hz onto the pedal's own charScale range, logarithmically.
    EXPECT_NEAR (v.character, std::log (4000.0 / tone.low) / std::log ((double) tone.high / tone.low), 1.0e-5);
    EXPECT_FLOAT_EQ (v.mix, 0.18f);
}

TEST (RecipeReader, SlotFiltersInHertzNotesOrOff)
{
    struct Case
    {
        const char* settings;
        float hp, lp;
    };
    // 20 Hz and 20000 Hz are the values "off" gives hp and lp; "off" is accepted in either case,
    // "k" scales by 1000 and note names give their pitch, A4 being 440 Hz.
    const Case cases[] = {
        { "hp=off", 20.0f, 20000.0f },
        { "hp=300 lp=off", 300.0f, 20000.0f },
        { "lp=7k", 20.0f, 7000.0f },
        { "hp=A4", 440.0f, 20000.0f },
        { "hp=1.2k lp=OFF", 1200.0f, 20000.0f },
        { "hp=5 lp=50k", 20.0f, 20000.0f }, // limited to the range
    };
    for (const auto& c : cases)
    {
        const auto v = read ("Rodent", c.settings);
        // The tolerance is relative: 0.002 Hz at 20 Hz, 2 Hz at 20000 Hz.
        EXPECT_NEAR (v.hp, c.hp, c.hp * 1.0e-4f) << c.settings;
        EXPECT_NEAR (v.lp, c.lp, c.lp * 1.0e-4f) << c.settings;
    }
}

TEST (RecipeReader, LevelAndMixAreTheNumbersInThemLimited)
{
    EXPECT_FLOAT_EQ (read ("Rodent", "l=-6").level, -6.0f);
    // Level is limited to -24..+12 dB; a "+" sign and a "dB" suffix are accepted.
    EXPECT_FLOAT_EQ (read ("Rodent", "l=-40").level, -24.0f);
    EXPECT_FLOAT_EQ (read ("Rodent", "l=+30dB").level, 12.0f);
    // Mix is read in per cent, with or without "%", and limited to 100 %.
    EXPECT_FLOAT_EQ (read ("Rodent", "mix=150").mix, 1.0f);
    EXPECT_FLOAT_EQ (read ("Rodent", "mix=45%").mix, 0.45f);
}

TEST (RecipeReader, TempoDivisionsNotesAndChoicesByName)
{
    // 1/8D on the tempo pedal reads as 7/11, step 7 on a 0..11 scale.
    EXPECT_NEAR (read ("Sync Dub", "d=1/8D").drive, 7.0f / 11.0f, 1.0e-6f);
    // On a per-cent scale the same text is the number made of its digits and signs: 18.
    EXPECT_NEAR (read ("Rodent", "d=1/8D").drive, 0.18f, 1.0e-6f);

    const auto chord = read ("Chord", "d=D2 c=minor decay=7s scale=minor root=d mix=60");
    // (38 - 24) / 60 ≈ 0.2333.
    EXPECT_NEAR (chord.drive, (38.0f - 24.0f) / 60.0f, 1.0e-6f) << "D2 is note 38 on the 24..84 scale";
    // Chord type is chosen by name; "minor" reads as 0.5.
    EXPECT_NEAR (chord.character, 0.5f, 1.0e-6f);
    // 7 s on a 0.05..8 s logarithmic scale: ln(140) / ln(160) ≈ 0.974.
    EXPECT_NEAR (chord.extras[0], std::log (7.0 / 0.05) / std::log (8.0 / 0.05), 1.0e-5);
    // scale=minor reads as 0.2 and root=d as 2/11, step 2 on a 0..11 scale.
    EXPECT_NEAR (chord.extras[2], 0.2f, 1.0e-6f);
    EXPECT_NEAR (chord.extras[3], 2.0f / 11.0f, 1.0e-6f);
    EXPECT_FLOAT_EQ (chord.mix, 0.6f);
}

TEST (RecipeReader, ExtrasByNameOrPosition)
{
    // The token "mid-freq" names the second extra of the EQ pedal.
    const auto eq = read ("EQ", "mid-freq=1.6k");
    const auto& midFreq = pedal ("EQ").extras[1].scale;
    EXPECT_NEAR (eq.extras[1], std::log (1600.0 / midFreq.low) / std::log ((double) midFreq.high / midFreq.low),
                 1.0e-5);

    // "Pre_Delay=25" lands in the first extra as 0.25, and "x2" addresses the second extra by its
    // 1-based position.
    const auto plate = read ("Plate", "Pre_Delay=25 x2=200");
    EXPECT_NEAR (plate.extras[0], 0.25f, 1.0e-6f);
    const auto& lowCut = pedal ("Plate").extras[1].scale;
    EXPECT_NEAR (plate.extras[1], std::log (200.0 / lowCut.low) / std::log ((double) lowCut.high / lowCut.low), 1.0e-5);
}

TEST (RecipeReader, LaterTokensWinAndOffSwitchesTheSlotOff)
{
    // Commas, spaces and tabs all separate tokens; the second d= overrides the first, and a bare
    // OFF switches the slot off.
    const auto v = read ("Rodent", "d=20, d=80\tOFF");
    EXPECT_NEAR (v.drive, 0.8f, 1.0e-6f);
    EXPECT_FALSE (v.on);
    // Blank settings leave the fresh slot switched on.
    EXPECT_TRUE (read ("Rodent", "  ").on);
}

TEST (RecipeReader, BadTokensNameThePedalAndTheToken)
{
    struct Case
    {
        const char* pedal;
        const char* settings;
        const char* error;
    };
    const Case cases[] = {
        { "Rodent", "d=70 q=13", "Rodent: \"q=13\" is not a setting of this pedal" },
        { "Rodent", "off=1", "Rodent: \"off=1\" is not a setting of this pedal" },
        { "Rodent", "l=loud", "Rodent: \"l=loud\" is not a setting of this pedal" },
        { "Rodent", "mix=", "Rodent: \"mix=\" is not a setting of this pedal" },
        { "Rodent", "d=abc", "Rodent: \"d=abc\" is not a setting of this pedal" },
        { "Rodent", "x1=50", "Rodent: \"x1=50\" is not a setting of this pedal" }, // no extra controls
        { "Rodent", "hp=high", "Rodent: \"hp=high\" is not a setting of this pedal" },
        { "Sync Dub", "d=0.5", "Sync Dub: \"d=0.5\" is not a setting of this pedal" }, // no fraction
        { "Chord", "c=m", "Chord: \"c=m\" is not a setting of this pedal" },           // two chords start with m
        { "Rodent", "drive", "Rodent: \"drive\" is not a setting of this pedal" },
    };
    for (const auto& c : cases)
    {
        const auto& info = pedal (c.pedal);
        auto values = SlotValues::freshFor (info);
        juce::String error;
        // Only the result and the message are checked, not what the failed read left in values.
        EXPECT_FALSE (farrow::factory::readSettings (info, c.settings, values, error)) << c.settings;
        EXPECT_EQ (error, c.error);
    }
}

//==============================================================================
TEST (ChainRecipe, StagesFillSlotsInOrderFromTheirPedalsDefaults)
{
    // Spaces around stages, an empty stage between two '>' and a last stage without ')' are all
    // accepted.
    const auto v = readChain (" Rodent > Hall(d=2.5s)  >  > Spreader(low=0 ", "lowkeep=110 gate=-50");
    const auto& rodent = pedal ("Rodent");
    EXPECT_EQ (v.slots[0].pedal, rodent.id);
    // 0.5 is the drive a fresh Rodent slot holds.
    EXPECT_FLOAT_EQ (v.slots[0].drive, 0.5f) << "a stage without settings keeps the defaults";
    EXPECT_EQ (v.slots[1].pedal, pedal ("Hall").id);
    EXPECT_FLOAT_EQ (v.slots[1].mix, pedal ("Hall").mixDefault);
    EXPECT_FLOAT_EQ (v.slots[1].extras[2], pedal ("Hall").extras[2].defaultValue);
    // With the empty stage dropped, Spreader lands in slot 2, not 3.
    EXPECT_EQ (v.slots[2].pedal, pedal ("Spreader").id) << "a blank stage is dropped";
    EXPECT_FLOAT_EQ (v.slots[2].extras[0], 0.0f) << "settings run to the end without a ')'";
    EXPECT_FLOAT_EQ (v.board.lowKeep, 110.0f);
    EXPECT_FLOAT_EQ (v.board.gate, -50.0f);

    // Slots after the last stage stay empty with neutral values: pedal 0, on, drive and character
    // 0.5, level 0 dB, hp 20 Hz, lp 20000 Hz, mix 1.
    for (int s = 3; s < farrow::numSlots; ++s)
    {
        const auto& e = v.slots[(size_t) s];
        EXPECT_EQ (e.pedal, 0);
        EXPECT_TRUE (e.on);
        EXPECT_EQ (e.drive, 0.5f);
        EXPECT_EQ (e.character, 0.5f);
        EXPECT_EQ (e.level, 0.0f);
        EXPECT_EQ (e.hp, 20.0f);
        EXPECT_EQ (e.lp, 20000.0f);
        EXPECT_EQ (e.mix, 1.0f);
    }
}

TEST (ChainRecipe, SixStagesFitAndBoardValuesAreLimited)
{
    // Six stages fill every slot; the board values each lie past a limit.
    const auto v =
        readChain ("Rodent > Warm > Tape > Iron > Fold > Glitch(l=-3)", "in=40 out=20 mix=150 lowkeep=500 gate=-100");
    EXPECT_EQ (v.slots[5].pedal, pedal ("Glitch").id);
    EXPECT_FLOAT_EQ (v.slots[5].level, -3.0f);
    // Board limits as this test and the next call show: input -24..24 dB, output -24..12 dB, mix
    // 0..1, lowkeep 20..300 Hz, gate -80..0 dB.
    EXPECT_FLOAT_EQ (v.board.input, 24.0f);
    EXPECT_FLOAT_EQ (v.board.output, 12.0f);
    EXPECT_FLOAT_EQ (v.board.mix, 1.0f);
    EXPECT_FLOAT_EQ (v.board.lowKeep, 300.0f);
    EXPECT_FLOAT_EQ (v.board.gate, -80.0f);

    // The same keys past the other end of each range.
    const auto low = readChain ("Rodent", "in=-40 out=-40 mix=-5 lowkeep=5 gate=5");
    EXPECT_FLOAT_EQ (low.board.input, -24.0f);
    EXPECT_FLOAT_EQ (low.board.output, -24.0f);
    EXPECT_FLOAT_EQ (low.board.mix, 0.0f);
    EXPECT_FLOAT_EQ (low.board.lowKeep, 20.0f);
    EXPECT_FLOAT_EQ (low.board.gate, 0.0f);
}

} // namespace
