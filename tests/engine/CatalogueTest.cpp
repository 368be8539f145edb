/*
 * Checks the pedal catalogue as data: the order and ids of its 66 entries, unique names and ids,
 * categories as unbroken menu blocks, per-family settings such as the third knob, meter and mix
 * default, the defaults and scales of the extra knobs, and the form and wording of the help texts.
 * byName and usedControls gather entries and controls from pedalList(), and shownValue turns a 0
 * to 1 knob position into the number a scale displays, so defaults can be compared in their own
 * units. The exact counts and strings here must change whenever the catalogue does.
 */
#include "engine/Catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

using namespace farrow::dsp;

namespace
{
// A linear search by name; a missing name records a failure and returns one shared default-built
// entry, so the caller still gets a reference and the test keeps running.
const PedalInfo& byName (const std::string& name)
{
    for (auto* p : pedalList())
        if (name == p->name)
            return *p;
    ADD_FAILURE() << "no pedal named " << name;
    static const PedalInfo none;
    return none;
}

bool isOneOf (const std::string& s, std::initializer_list<const char*> names)
{
    return std::any_of (names.begin(), names.end(), [&] (const char* n) { return s == n; });
}

/** The value a scale shows at p, in its own unit (seconds for kind 3). */
double shownValue (const KnobScale& s, double p)
{
    // Plain shows per cent, linear interpolates from low to high, and both log kinds interpolate
    // geometrically: low 20 and high 20000 at p = 0.5 give 20 × √1000 ≈ 632.5. Any other kind
    // gives NaN, which fails every EXPECT_NEAR.
    switch (s.kind)
    {
        case KnobScale::plain:
            return p * 100.0;
        case KnobScale::linear:
            return s.low + (s.high - s.low) * p;
        case KnobScale::logHz:
        case KnobScale::logSeconds:
            return s.low * std::pow ((double) s.high / s.low, p);
        default:
            return std::nan ("");
    }
}

/** Every used control of an entry with its label and help text. */
struct Control
{
    std::string pedal, label;
    const char* help;
};

// Drive and character are listed for every entry; the third knob and each extra are listed only
// when they are named.
std::vector<Control> usedControls()
{
    std::vector<Control> controls;
    for (auto* p : pedalList())
    {
        controls.push_back ({ p->name, p->driveName, p->driveHelp });
        controls.push_back ({ p->name, p->charName, p->charHelp });
        if (p->thirdName != nullptr)
            controls.push_back ({ p->name, p->thirdName, p->thirdHelp });
        for (const auto& x : p->extras)
            if (x.name != nullptr)
                controls.push_back ({ p->name, x.name, x.help });
    }
    return controls;
}
} // namespace

TEST (Catalogue, ListsAllEntriesInMenuOrderAndAlwaysTheSame)
{
    // Menu position i must hold id idsInOrder[i]. The ids are not sorted, and 5 to 9, 20 and 21
    // are not used.
    const int idsInOrder[] = { 1,  17, 18, 19, 4,  2,  22, 12, 13, 14, 15, 16, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32,
                               33, 34, 62, 63, 64, 65, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50,
                               11, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 66, 67, 68, 69, 70, 71, 72, 73, 3,  10 };
    const auto list = pedalList();
    ASSERT_EQ (list.size(), 66u);
    for (size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ (list[i]->id, idsInOrder[i]) << "position " << i;

    // Comparing the vectors compares the pointers, so the entries must stay at the same addresses
    // across calls.
    EXPECT_EQ (pedalList(), list) << "a second call must point at the same entries";
    EXPECT_STREQ (list.front()->name, "Rodent");
    EXPECT_STREQ (list.back()->name, "Filter");
}

TEST (Catalogue, IdsAndNamesAreUniqueAndEveryIdFindsItsEntry)
{
    std::set<int> ids;
    std::set<std::string> names;
    for (auto* p : pedalList())
    {
        EXPECT_TRUE (ids.insert (p->id).second) << "id " << p->id << " twice";
        EXPECT_TRUE (names.insert (p->name).second) << p->name << " twice";
        EXPECT_EQ (findPedal (p->id), p);
    }

    // The unused ids below 74, together with every id from 74 to 127, must not be found.
    std::vector<int> without = { 0, 5, 6, 7, 8, 9, 20, 21, -1 };
    for (int id = 74; id <= 127; ++id)
        without.push_back (id);
    for (int id : without)
        EXPECT_EQ (findPedal (id), nullptr) << "id " << id;

    // Across 1 to 73, findPedal succeeds exactly for the ids that are listed.
    for (int id = 1; id <= 73; ++id)
        EXPECT_EQ (findPedal (id) != nullptr, ids.count (id) == 1);
    EXPECT_EQ (ids.size(), 66u);
}

TEST (Catalogue, CategoriesComeInMenuOrderAsOneBlockEach)
{
    const std::vector<std::pair<std::string, int>> expected = {
        { "Distortions", 4 }, { "Extreme", 3 },    { "Amps", 5 },    { "Chorus", 4 },
        { "Flanger", 4 },     { "Phaser", 4 },     { "Wah", 4 },     { "Vibrato", 4 },
        { "Resonator", 4 },   { "Compressor", 4 }, { "Limiter", 4 }, { "EQ", 4 },
        { "Reverb", 4 },      { "Delay", 8 },      { "Stereo", 4 },  { "Utilities", 2 },
    };

    // Run-length encodes the sequence of categories: a category split into two blocks appears as
    // two runs and no longer matches. The expected counts add up to 66.
    std::vector<std::pair<std::string, int>> runs;
    for (auto* p : pedalList())
    {
        if (runs.empty() || runs.back().first != p->category)
            runs.push_back ({ p->category, 0 });
        ++runs.back().second;
    }
    EXPECT_EQ (runs, expected);
}

TEST (Catalogue, ThirdKnobMeterAndMixBelongToTheirFamilies)
{
    for (auto* p : pedalList())
    {
        const std::string category = p->category;
        SCOPED_TRACE (p->name);

        if (category == "EQ")
        {
            ASSERT_NE (p->thirdName, nullptr);
            EXPECT_STREQ (p->thirdName, "High");
            EXPECT_NE (p->thirdHelp, nullptr);
        }
        else
        {
            EXPECT_EQ (p->thirdName, nullptr);
            EXPECT_EQ (p->thirdHelp, nullptr);
        }

        // Only Compressor and Limiter entries show a meter.
        EXPECT_EQ (p->meter, isOneOf (category, { "Compressor", "Limiter" }));

        // Resonator, Reverb and Delay start below full mix, and every other category defaults to
        // 1.
        const float mix = category == "Resonator" ? 0.5f
                          : category == "Reverb"  ? 0.3f
                          : category == "Delay"   ? 0.35f
                                                  : 1.0f;
        EXPECT_FLOAT_EQ (p->mixDefault, mix);
    }
}

TEST (Catalogue, ExtraDefaultsLieInRangeAndShowTheirValues)
{
    for (auto* p : pedalList())
        for (const auto& x : p->extras)
        {
            // Every extra's default, named or not, lies in the 0 to 1 knob range.
            EXPECT_GE (x.defaultValue, 0.0f) << p->name;
            EXPECT_LE (x.defaultValue, 1.0f) << p->name;
            if (x.name == nullptr)
            {
                EXPECT_STREQ (x.help, "") << p->name << ": an unnamed extra has no help";
            }
        }

    struct Case
    {
        const char* pedal;
        int extra;
        double shown; // in the scale's unit: Hz, seconds, per cent, dB, ...
        double tolerance;
    };

    // Each row picks an extra by its index from 0 and gives the value its scale shows at the
    // default, in the scale's unit, with a tolerance per row.
    const Case cases[] = {
        { "EQ", 0, 120.0, 0.05 },        { "EQ", 2, 0.70, 0.001 },       { "EQ", 3, 5000.0, 1.0 },
        { "Bass EQ", 3, 1500.0, 1e-6 },  { "Bass EQ", 1, 220.0, 0.05 },  { "Mid EQ", 2, 1.40, 0.001 },
        { "Air EQ", 3, 11000.0, 2.0 },   { "Tweed", 2, 0.0, 1e-6 },      { "Chorus", 0, 0.0, 1e-4 },
        { "Chorus", 1, 100.0, 0.001 },   { "Flanger", 0, 55.0, 0.001 },  { "Jet", 0, 88.0, 0.001 },
        { "Metal", 0, -90.0, 0.001 },    { "Reso", 0, 85.0, 0.001 },     { "Vibe", 1, 0.0, 1e-6 },
        { "Growl", 0, 8.0, 0.001 },      { "Wah", 1, 0.004, 1e-6 },      { "Talk", 2, 0.140, 1e-4 },
        { "Resonator", 1, 7000.0, 0.5 }, { "Chord", 0, 0.6325, 0.0005 }, { "Comp", 0, 4.0, 0.001 },
        { "Squash", 1, 0.0003, 1e-6 },   { "Glue", 1, 0.030, 1e-5 },     { "Opto", 2, 12.0, 0.001 },
        { "Limiter", 0, -1.0, 0.001 },   { "Hall", 0, 18.0, 1e-4 },      { "Hall", 1, 60.0, 0.01 },
        { "Spring", 1, 150.0, 0.01 },    { "Room", 2, 100.0, 1e-6 },     { "Tape Echo", 0, 120.0, 0.01 },
        { "Tape Echo", 1, 4500.0, 0.5 }, { "Dub Echo", 1, 2200.0, 0.5 }, { "Sync Tape", 3, 0.35, 1e-6 },
        { "Wide", 0, 20000.0, 0.01 },    { "Spreader", 3, 250.0, 0.01 }, { "Haas", 1, 120.0, 0.01 },
    };

    for (const auto& c : cases)
    {
        const auto& x = byName (c.pedal).extras[c.extra];
        // An unnamed extra fails here before its value is compared.
        ASSERT_NE (x.name, nullptr) << c.pedal << " X" << c.extra + 1;
        EXPECT_NEAR (shownValue (x.scale, x.defaultValue), c.shown, c.tolerance) << c.pedal << " " << x.name;
    }

    // The choices start at their first names.
    const auto& chord = byName ("Chord");
    EXPECT_STREQ (chord.extras[2].scale.names[0], "Off");
    EXPECT_EQ (chord.extras[2].defaultValue, 0.0f);
    // The note choice uses the shared noteName table with 12 names.
    EXPECT_EQ (chord.extras[3].scale.names, noteName);
    EXPECT_EQ (chord.extras[3].scale.count, 12);
}

TEST (Catalogue, ChoiceListsAndDivisions)
{
    // Chord's character knob is a choice of 11 names, with Octave first and Aug last; its third
    // extra is a separate 11-name list.
    const auto& chord = byName ("Chord").charScale;
    ASSERT_EQ (chord.kind, KnobScale::choice);
    ASSERT_EQ (chord.count, 11);
    EXPECT_STREQ (chord.names[0], "Octave");
    EXPECT_STREQ (chord.names[10], "Aug");

    const auto& scale = byName ("Chord").extras[2].scale;
    ASSERT_EQ (scale.count, 11);
    EXPECT_STREQ (scale.names[10], "Melodic Minor");

    // Each division is longer than the one before it, so the nearest one to a
    // typed length is well defined.
    for (int i = 1; i < numDivisions; ++i)
        EXPECT_GT (divisions[i].beats, divisions[i - 1].beats) << divisions[i].name;
    // Index 8 is the quarter note, worth one beat.
    EXPECT_STREQ (divisions[8].name, "1/4");
    EXPECT_EQ (divisions[8].beats, 1.0f);

    for (auto* p : pedalList())
    {
        if (std::string (p->category) == "Delay")
        {
            // Delay entries whose names start with Sync set their time in note divisions; the
            // others use seconds on a log scale.
            const bool sync = std::strncmp (p->name, "Sync", 4) == 0;
            EXPECT_EQ (p->driveScale.kind, sync ? KnobScale::division : KnobScale::logSeconds) << p->name;
        }
    }
}

TEST (Catalogue, MakeGivesANewInstanceEachCall)
{
    for (auto* p : pedalList())
    {
        ASSERT_TRUE (p->make) << p->name;
        // Two calls must give two distinct objects.
        auto a = p->make();
        auto b = p->make();
        ASSERT_NE (a, nullptr) << p->name;
        ASSERT_NE (b, nullptr) << p->name;
        EXPECT_NE (a.get(), b.get()) << p->name;
    }
}

TEST (Catalogue, EveryUsedControlHasItsOwnFormOfHelp)
{
    const auto controls = usedControls();
    std::set<std::string> distinct;
    for (const auto& c : controls)
    {
        ASSERT_NE (c.help, nullptr) << c.pedal << " " << c.label;
        const std::string help = c.help;
        // Each help text starts with its label and a colon, runs more than ten characters past
        // that, ends without a full stop and has no double spaces.
        const std::string prefix = c.label + ": ";
        EXPECT_EQ (help.rfind (prefix, 0), 0u) << c.pedal << ": " << help;
        EXPECT_GT (help.size(), prefix.size() + 10) << c.pedal << ": " << help;
        EXPECT_NE (help.back(), '.') << c.pedal << ": " << help;
        EXPECT_EQ (help.find ("  "), std::string::npos) << c.pedal << ": " << help;
        distinct.insert (help);
    }
    // 295 controls share 149 distinct texts, so many controls use one text, as the amps' Tone and
    // Bass below do.
    EXPECT_EQ (controls.size(), 295u);
    EXPECT_EQ (distinct.size(), 149u);
}

TEST (Catalogue, HelpTextsOfKeyControlsReadWordForWord)
{
    EXPECT_STREQ (byName ("Rodent").driveHelp, "Drive: the gain into the clipper, from a rough edge to a square wave");
    for (const char* amp : { "Tweed", "Chime", "Stack", "Lead", "Modern" })
    {
        EXPECT_STREQ (byName (amp).charHelp, "Tone: the top, cut or boosted") << amp;
        EXPECT_STREQ (byName (amp).extras[0].help,
                      "Bass: cut or boost the lows after the speaker, around 110 Hz and below")
            << amp;
    }
    const auto& eq = byName ("EQ");
    EXPECT_STREQ (eq.driveHelp,
                  "Low: cut or boost below about 120 Hz, up to 12 dB either way. The middle of the knob is flat");
    EXPECT_STREQ (eq.thirdHelp, "High: cut or boost above about 5 kHz, in dB. 0 dB is flat (this pedal uses the slot's "
                                "third knob as its High band, so it has no Level)");
    EXPECT_STREQ (eq.extras[0].help, "Low Freq: where the Low band is");
    EXPECT_STREQ (byName ("Push").driveHelp, "Drive: the boost, clean: up to 12 dB overall and 18 dB more at the peak");
    EXPECT_STREQ (byName ("Push").charHelp, "Freq: where the peak is, from 150 Hz to 5 kHz. Put it on a resonance to "
                                            "make the next pedal tear at exactly that");
    EXPECT_STREQ (byName ("Filter").driveHelp, "Reso: the resonance at the cutoff, from none to a sharp peak");
    EXPECT_STREQ (byName ("Filter").charHelp, "Cutoff: everything above it is taken away, from 60 Hz to 18 kHz. Tame "
                                              "the fizz between two pedals, or sweep it");

    // Counts the entries whose first extra is Feedback on a scale starting at -95; all 7 must
    // carry the same help word for word.
    int feedbackFromMinus95 = 0;
    for (auto* p : pedalList())
        if (p->extras[0].name != nullptr && std::string (p->extras[0].name) == "Feedback"
            && p->extras[0].scale.low == -95.0f)
        {
            ++feedbackFromMinus95;
            EXPECT_STREQ (p->extras[0].help, "Feedback: how much of the moving copy goes round again. More makes it "
                                             "ring; below zero it goes round upside down, which is hollower")
                << p->name;
        }
    EXPECT_EQ (feedbackFromMinus95, 7);
}
