// What every phaser, wah and resonator entry of the catalogue must do, whatever its sound.

#include "TestSignals.h"
#include "engine/Catalogue.h"
#include "engine/pedals/PhaserPedal.h"
#include "engine/pedals/ResonatorPedal.h"
#include "engine/pedals/WahPedal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

using namespace farrow::dsp;
using namespace farrow::test;

namespace
{
struct Entry
{
    int id;
    const char* name;
};

const Entry entries[] = {
    { 31, "Phaser" },   { 32, "Phase 8" }, { 33, "Vibe" },      { 34, "Reso" },   { 62, "Wah" },   { 63, "Growl" },
    { 64, "Acid Wah" }, { 65, "Talk" },    { 39, "Resonator" }, { 40, "Hollow" }, { 41, "Chord" }, { 42, "Bell" },
};

class SweepAndRingKinds : public ::testing::TestWithParam<Entry>
{
protected:
    // Looks up the current parameter's id in the catalogue.
    const PedalInfo& info() const
    {
        const auto* found = findPedal (GetParam().id);
        EXPECT_NE (found, nullptr);
        return *found;
    }
};

// The entry's name where GoogleTest (and so ctest's test names) shows a parameter,
// instead of its bytes, which hold an address that changes from run to run.
void PrintTo (const Entry& e, std::ostream* os) { *os << e.name; }

// Builds each instance's name suffix from the entry's name, keeping only letters and digits, so
// "Phase 8" becomes "Phase8" and "Acid Wah" becomes "AcidWah". The unsigned char cast keeps
// std::isalnum defined for bytes above 127.
std::string entryName (const ::testing::TestParamInfo<Entry>& p)
{
    std::string s;
    for (const char* c = p.param.name; *c != 0; ++c)
        if (std::isalnum ((unsigned char) *c))
            s += *c;
    return s;
}
} // namespace

// The category string decides which class make() must build. Any category other than Phaser or Wah
// must give a ResonatorPedal.
TEST_P (SweepAndRingKinds, CatalogueEntryMakesItsKind)
{
    const auto& e = info();
    EXPECT_STREQ (e.name, GetParam().name);
    auto pedal = e.make();
    const std::string category = e.category;
    if (category == "Phaser")
        EXPECT_NE (dynamic_cast<PhaserPedal*> (pedal.get()), nullptr);
    else if (category == "Wah")
        EXPECT_NE (dynamic_cast<WahPedal*> (pedal.get()), nullptr);
    else
        EXPECT_NE (dynamic_cast<ResonatorPedal*> (pedal.get()), nullptr);
}

TEST_P (SweepAndRingKinds, ExactSilenceAfterAReset)
{
    auto pedal = info().make();
    PedalRig rig (*pedal, 48000.0);
    const auto extras = defaultExtras (GetParam().id);

    auto left = noise (9600, 0.8f, 1), right = noise (9600, 0.8f, 2);
    rig.run (left, right, 0.7f, 0.9f, extras.data());

    // After loud noise, reset must clear every line and filter state, so that silence in gives
    // exactly 0.0 out on both sides.
    pedal->reset();
    std::vector<float> silentLeft (9600, 0.0f), silentRight (9600, 0.0f);
    rig.run (silentLeft, silentRight, 0.7f, 0.9f, extras.data());
    EXPECT_EQ (peak (silentLeft), 0.0f);
    EXPECT_EQ (peak (silentRight), 0.0f);
}

TEST_P (SweepAndRingKinds, LoudNoiseAtEveryCornerStaysFinite)
{
    // Covers eight corners: two rates, the first knob at each end with the second knob opposite,
    // and all four extras together at 0 or 1. Noise at amplitude 1000 pushes feedback and ceilings
    // hard. A fresh pedal for each corner stops state carrying over.
    for (double rate : { 48000.0, 192000.0 })
        for (float knob : { 0.0f, 1.0f })
            for (float extra : { 0.0f, 1.0f })
            {
                auto pedal = info().make();
                PedalRig rig (*pedal, rate);
                const float extras[4] = { extra, extra, extra, extra };
                auto left = noise (20000, 1000.0f, 3), right = noise (20000, 1000.0f, 4);
                rig.run (left, right, knob, 1.0f - knob, extras, 256);
                EXPECT_TRUE (allFinite (left) && allFinite (right))
                    << "rate " << rate << " knobs " << knob << " extras " << extra;
            }
}

TEST_P (SweepAndRingKinds, StaysWithinTheMemoryItAskedFor)
{
    // A pool with a guard zone behind the part the pedal asked for; it must stay untouched.
    auto pedal = info().make();
    const double rate = 96000.0;
    const int needed = pedal->memoryNeeded (rate);
    const int guard = 1024;
    const float mark = 12345.0f;
    // Every float starts at the marker 12345. Any write past `needed` shows up as a changed value
    // in the guard zone.
    std::vector<float> pool ((size_t) (needed + guard), mark);
    // A pedal that asks for no memory gets a null pointer with a size of zero.
    pedal->setMemory (needed > 0 ? pool.data() : nullptr, needed);
    pedal->prepare (rate, 256);
    pedal->setSampleRate (rate);
    pedal->reset();

    const auto extras = defaultExtras (GetParam().id);
    for (float note : { 0.0f, 1.0f })
    {
        auto left = noise (20000, 1.0f, 5), right = noise (20000, 1.0f, 6);
        for (int start = 0; start < 20000; start += 256)
        {
            pedal->setExtras (extras.data());
            // Extras are set again before each chunk. The last chunk is short: 20000 = 78 × 256 +
            // 32.
            pedal->process (left.data() + start, right.data() + start, std::min (256, 20000 - start), note, 0.5f);
        }
        EXPECT_TRUE (allFinite (left) && allFinite (right));
    }
    // Only the guard floats behind the requested part are checked.
    for (int i = needed; i < needed + guard; ++i)
        ASSERT_EQ (pool[(size_t) i], mark) << "wrote " << (i - needed) << " floats past its memory";

    // Running at four times the rate the pool was sized for: the lines that do not
    // fit fall back to the short spare, and the pedal still runs.
    auto starved = info().make();
    PedalRig rig (*starved, 192000.0, 48000.0);
    auto left = noise (20000, 1.0f, 7), right = noise (20000, 1.0f, 8);
    rig.run (left, right, 0.0f, 1.0f, extras.data(), 256);
    EXPECT_TRUE (allFinite (left) && allFinite (right));
}

// Runs every TEST_P once for each of the twelve entries, named by entryName.
INSTANTIATE_TEST_SUITE_P (PhaserWahResonator, SweepAndRingKinds, ::testing::ValuesIn (entries), entryName);

TEST (SweepAndRingVoices, CatalogueScalesAndDefaultsComeFromTheVoices)
{
    // Flavours 0–3 are catalogue ids 31–34 here and ids 62–65 for the wah loop below.
    for (int flavour = 0; flavour < 4; ++flavour)
    {
        const auto& voice = PhaserPedal::voiceFor (flavour);
        const auto* e = findPedal (31 + flavour);
        ASSERT_NE (e, nullptr);
        EXPECT_FLOAT_EQ (e->driveScale.low, voice.rateMin) << e->name;
        EXPECT_FLOAT_EQ (e->driveScale.high, voice.rateMax) << e->name;
        // The feedback default is stored as a fraction of the 0.95 top. A voice feedback of 0.85
        // gives 0.85 / 0.95 ≈ 0.894737.
        EXPECT_NEAR (e->extras[0].defaultValue, voice.feedback / 0.95f, 1e-6f) << e->name;
    }

    for (int flavour = 0; flavour < 4; ++flavour)
    {
        const auto& voice = WahPedal::voiceFor (flavour);
        const auto* e = findPedal (62 + flavour);
        ASSERT_NE (e, nullptr);
        // The first extra maps to Q as 1 + 15 × value, so 0 gives Q 1 and 1 gives Q 16.
        EXPECT_NEAR (1.0f + 15.0f * e->extras[0].defaultValue, voice.q, 1e-4f) << e->name;
        // Formant voices are left out of the frequency-range check.
        if (voice.mode != WahPedal::formants)
        {
            EXPECT_FLOAT_EQ (e->driveScale.low, voice.loHz) << e->name;
            EXPECT_FLOAT_EQ (e->driveScale.high, voice.hiHz) << e->name;
        }
    }

    const auto* chord = findPedal (41);
    ASSERT_NE (chord, nullptr);
    EXPECT_EQ (chord->charScale.names, ResonatorPedal::chordNames);
    // Eleven chord names, so index 10 ("Aug") is the last. The scale list is checked the same way
    // through its index 10.
    EXPECT_EQ (chord->charScale.count, 11);
    EXPECT_EQ (chord->extras[2].scale.names, ResonatorPedal::scaleNames);
    EXPECT_STREQ (ResonatorPedal::chordNames[10], "Aug");
    EXPECT_STREQ (ResonatorPedal::scaleNames[10], "Melodic Minor");
}
