// The texts a VST3 host shows for our parameters and the values it gets for typed
// text: the plug-in's own units, and the pedal's own scale once a slot holds one.
// An LV2 host makes its own texts from the numbers, except for the values the
// bundle names by scale points: the pedals and the oversampling choices.

#include "tests/host/FarrowHost.h"

#include <cmath>

using namespace farrow::host;

namespace
{
class ValueTextHostTest : public HostTest
{
};

/** Slot1Hp's normalised position of a frequency: its range is skewed to put 632 Hz
        in the middle. */
float hpPosition (double hz)
{
    const double skew = std::log (0.5) / std::log ((632.0 - 20.0) / 19980.0);
    return (float) std::pow ((hz - 20.0) / 19980.0, skew);
}
} // namespace

TEST_P (ValueTextHostTest, ParameterTextsAndTypedValues)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    struct TextCase
    {
        const char* id;
        float normalised;
        const char* text;
    };

    const TextCase texts[] = {
        { "Slot1Hp", 0.5f, "632 Hz" },
        { "Slot1Hp", 0.0f, "Off" },
        { "Slot1Hp", 0.75f, "4.72 kHz" },
        { "Slot1Lp", 1.0f, "Off" },
        { "Slot1Level", 0.75f, "+3.0 dB" },
        { "LowKeep", 0.5f, "100 Hz" },
        { "Gate", 0.5f, "-40.0 dB" },
        { "Slot1Drive", 0.125f, "12 %" },
        { "Slot1Type", 55.0f / 127.0f, "Hall" },
        { "Slot1Type", 0.0f, "Empty" },
        { "Slot1Type", 5.0f / 127.0f, "Pedal 5 (not in this version)" },
    };

    for (const auto& c : texts)
    {
        auto* parameter = find (*plugin, c.id);
        ASSERT_NE (parameter, nullptr) << c.id;
        EXPECT_EQ (parameter->getText (c.normalised, 1024), c.text) << c.id << " at " << c.normalised;
    }

    auto* hp = find (*plugin, "Slot1Hp");
    EXPECT_NEAR (hp->getValueForText ("1.2k"), hpPosition (1200.0), 1e-4f);
    EXPECT_NEAR (hp->getValueForText ("A4"), hpPosition (440.0), 1e-4f);
    EXPECT_EQ (hp->getValueForText ("off"), 0.0f);

    auto* type = find (*plugin, "Slot1Type");
    EXPECT_NEAR (type->getValueForText ("tape echo"), 59.0f / 127.0f, 1e-6f);
    EXPECT_NEAR (type->getValueForText ("Tape"), 18.0f / 127.0f, 1e-6f);

    // With the Delay in slot 1, its Drive is the delay time.
    setNormalised (*type, 58.0f / 127.0f);
    auto* drive = find (*plugin, "Slot1Drive");
    pumpMessagesUntil (hangMs, [&] { return drive->getText (0.0f, 1024) == "30 ms"; });
    EXPECT_EQ (drive->getText (0.0f, 1024), "30 ms");
    EXPECT_EQ (drive->getText (1.0f, 1024), "1.00 s");
    const float quarterSecond = (float) (std::log (0.25 / 0.03) / std::log (1.0 / 0.03));
    EXPECT_NEAR (drive->getValueForText ("250 ms"), quarterSecond, 1e-5f);

    // Text the control cannot read leaves it where it is.
    setNormalised (*drive, 0.4f);
    EXPECT_NEAR (drive->getValueForText ("soon"), 0.4f, 1e-6f);
    EXPECT_NEAR (drive->getValueForText ("nan"), 0.4f, 1e-6f);

    // A slow rate is shown with two decimals, never as 0.0 Hz: Metal's 0.02..8 Hz.
    setNormalised (*type, 30.0f / 127.0f);
    pumpMessagesUntil (hangMs, [&] { return drive->getText (0.0f, 1024) == "0.02 Hz"; });
    EXPECT_EQ (drive->getText (0.0f, 1024), "0.02 Hz");
    EXPECT_EQ (drive->getText (0.12f, 1024), "0.04 Hz");
    EXPECT_EQ (drive->getText (1.0f, 1024), "8.0 Hz");
}

TEST_P (ValueTextHostTest, AWordTypedIntoAnyParameterKeepsItsValue)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    // The pedal-scale row needs a pedal: the EQ, whose first knob is Low, -12..12 dB.
    auto* type = find (*plugin, "Slot1Type");
    auto* drive = find (*plugin, "Slot1Drive");
    setNormalised (*type, 11.0f / 127.0f);
    pumpMessagesUntil (hangMs, [&] { return drive->getText (0.5f, 1024) == "0.0 dB"; });
    ASSERT_EQ (drive->getText (0.5f, 1024), "0.0 dB");

    const float kept = -1.0f;
    const char* const texts[] = { "abc", "", "-6", "3k", "Off" };
    struct Case
    {
        const char* id;
        float start;       // normalised
        float expected[5]; // normalised, for each of texts; kept: the start
    };
    const Case cases[] = {
        { "Slot1Level", 0.25f, { kept, kept, 0.5f, 0.75f, kept } }, // -24..12 dB
        { "Mix", 0.4f, { kept, kept, 0.0f, 0.03f, kept } },
        { "Slot1Mix", 0.6f, { kept, kept, 0.0f, 0.03f, kept } },
        { "Slot1Hp", 0.5f, { kept, kept, 0.0f, hpPosition (3000.0), 0.0f } },
        { "Slot1Lp", 0.5f, { kept, kept, 0.0f, hpPosition (3000.0), 1.0f } },
        { "Gate", 0.5f, { kept, kept, 0.925f, 1.0f, 0.0f } }, // -80..0 dB
        { "Slot1Drive", 0.3f, { kept, kept, 0.25f, 0.625f, kept } },
        { "Limiter", 1.0f, { kept, kept, 1.0f, 1.0f, 0.0f } },
        { "Oversampling", 2.0f / 3.0f, { kept, kept, kept, kept, 0.0f } },
        { "Slot1Type", 11.0f / 127.0f, { kept, kept, 0.0f, 3.0f / 127.0f, kept } }, // no word empties it
    };

    for (const auto& c : cases)
    {
        auto* parameter = find (*plugin, c.id);
        ASSERT_NE (parameter, nullptr) << c.id;
        setNormalised (*parameter, c.start);
        for (int t = 0; t < 5; ++t)
        {
            const float expected = c.expected[t] == kept ? c.start : c.expected[t];
            EXPECT_NEAR (parameter->getValueForText (texts[t]), expected, 1e-4f) << c.id << " '" << texts[t] << "'";
        }
    }
}

/** The LV2 host's own texts, from the bundle's scale points. */
class Lv2NamesHostTest : public HostTest
{
};

TEST_P (Lv2NamesHostTest, PedalsAndOversamplingChoicesReadByName)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    struct NameCase
    {
        const char* id;
        float value; // real value; both ranges start at 0
        float maximum;
        const char* text;
    };

    const NameCase names[] = {
        { "Slot1Type", 0.0f, 127.0f, "Empty" },  { "Slot1Type", 55.0f, 127.0f, "Hall" },
        { "Slot6Type", 1.0f, 127.0f, "Rodent" }, { "Oversampling", 0.0f, 3.0f, "Off" },
        { "Oversampling", 1.0f, 3.0f, "2x" },    { "Oversampling", 2.0f, 3.0f, "4x" },
        { "Oversampling", 3.0f, 3.0f, "8x" },
    };

    for (const auto& c : names)
    {
        auto* parameter = find (*plugin, c.id);
        ASSERT_NE (parameter, nullptr) << c.id;
        EXPECT_EQ (parameter->getText (c.value / c.maximum, 1024), c.text) << c.id << " at " << c.value;
        EXPECT_NEAR (parameter->getValueForText (c.text), c.value / c.maximum, 1e-6f) << c.id << " typed " << c.text;
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, ValueTextHostTest, ::testing::Values (Format::vst3), FormatNames());
INSTANTIATE_TEST_SUITE_P (Formats, Lv2NamesHostTest, ::testing::Values (Format::lv2), FormatNames());
