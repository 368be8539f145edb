// Meters and reduction bars: their fall-back per tick, what they show, and their colours.

#include "tests/ui/controls/ControlTests.h"

#include "ui/controls/Meters.h"
#include "ui/look/Theme.h"

#include <limits>

namespace
{
using namespace farrow::test;
namespace theme = farrow::ui::theme;
using farrow::ui::Meter;
using farrow::ui::ReductionBar;

using MeterTest = EditorFixture;

/** Ticks a control until its shown value reaches target; the number of ticks, or -1. */
template <typename Control, typename Shown>
int ticksUntil (Control& control, Shown shown, float target, int limit = 1000)
{
    for (int tick = 1; tick <= limit; ++tick)
    {
        control.refresh();
        if (shown() == target)
            return tick;
    }
    return -1;
}

TEST_F (MeterTest, RisesAtOnceAndFallsOneAndAHalfDecibelsATick)
{
    float input = 0.0f;
    Meter meter ([&] { return input; });
    EXPECT_FLOAT_EQ (meter.getLevel(), -120.0f);

    // Each row: the source's value at a tick and the level shown after it.
    const std::pair<float, float> ticks[] = {
        { 0.0f, 0.0f },     // a peak shows at once
        { -120.0f, -1.5f }, // then falls 1.5 dB a tick
        { -120.0f, -3.0f },
        { -3.5f, -3.5f },  // a level within the fall is followed
        { -2.0f, -2.0f },  // a louder peak during the fall shows at once
        { -2.04f, -2.0f }, // a move of 0.05 dB or less is not shown
        { -60.0f, -3.5f },
        { std::numeric_limits<float>::quiet_NaN(), -5.0f }, // a value that is not a number is silence
        { std::numeric_limits<float>::infinity(), -6.5f },
    };
    for (const auto& [value, shown] : ticks)
    {
        input = value;
        meter.refresh();
        EXPECT_FLOAT_EQ (meter.getLevel(), shown) << "source " << value;
    }

    input = 0.0f;
    meter.refresh();
    input = -120.0f;
    EXPECT_EQ (ticksUntil (
                   meter, [&] { return meter.getLevel(); }, -120.0f),
               80)
        << "0 dB to -120 dB";

    Meter withoutSource;
    withoutSource.refresh();
    EXPECT_FLOAT_EQ (withoutSource.getLevel(), -120.0f);
}

TEST_F (MeterTest, FillsFromTheBottomOverFortyEightDecibelsAndTurnsHotAboveMinusHalfADecibel)
{
    const struct
    {
        float level;
        float emptyAbove; // fraction of the height from the top left empty
        juce::Colour fill;
    } cases[] = {
        { -0.5f, 0.5f / 48.0f, theme::meter }, { -0.4f, 0.4f / 48.0f, theme::meterHot },
        { 0.0f, 0.0f, theme::meterHot },       { 6.0f, 0.0f, theme::meterHot },
        { -24.0f, 0.5f, theme::meter },        { -36.0f, 0.75f, theme::meter },
        { -50.0f, 1.0f, theme::meter },
    };
    for (const auto& c : cases)
    {
        float input = c.level;
        Meter meter ([&] { return input; });
        meter.setBounds (0, 0, 8, 56);
        meter.refresh();
        const Zoomed picture (meter);
        savePicture (picture.image, "meter" + juce::String (c.level));

        const float boundary = 56.0f * c.emptyAbove;
        if (c.emptyAbove > 0.05f)
        {
            EXPECT_TRUE (picture.has ({ 4.0f, boundary - 2.0f }, theme::knobTrack)) << c.level << " dB: empty above";
        }
        if (c.emptyAbove < 0.95f)
        {
            EXPECT_TRUE (picture.has ({ 4.0f, (boundary + 56.0f) / 2.0f }, c.fill)) << c.level << " dB: the fill";
        }
        else
        {
            EXPECT_TRUE (picture.has ({ 4.0f, 52.0f }, theme::knobTrack)) << c.level << " dB: empty";
        }
    }
}

//==============================================================================
using ReductionBarTest = EditorFixture;

TEST_F (ReductionBarTest, RisesAtOnceFallsPointNineADecibelAndStaysWithinNinetyNine)
{
    float input = 0.0f;
    ReductionBar bar ([&] { return input; }, false);
    EXPECT_FLOAT_EQ (bar.getShownDb(), 0.0f);

    const std::pair<float, float> ticks[] = {
        { 6.0f, 6.0f }, // at once
        { 0.0f, 5.1f }, // 0.9 dB a tick
        { 0.0f, 4.2f },
        { 4.205f, 4.2f }, // a move of 0.01 dB or less is not shown
        { 8.0f, 8.0f },
        { 150.0f, 99.0f }, // never above 99
        { -5.0f, 98.1f },  // a negative source counts as 0
        { std::numeric_limits<float>::quiet_NaN(), 97.2f },
    };
    for (const auto& [value, shown] : ticks)
    {
        input = value;
        bar.refresh();
        EXPECT_NEAR (bar.getShownDb(), shown, 1.0e-4f) << "source " << value;
    }

    ReductionBar falling ([&] { return input; }, false);
    input = 24.0f;
    falling.refresh();
    input = 0.0f;
    EXPECT_EQ (ticksUntil (
                   falling, [&] { return falling.getShownDb(); }, 0.0f),
               27)
        << "24 dB to 0";
}

TEST_F (ReductionBarTest, ShowsTheReductionAsANegativeLevelWithOneDecimal)
{
    const std::pair<float, const char*> cases[] = {
        { 0.0f, "0.0 dB" },   { 0.04f, "0.0 dB" },   { 0.05f, "-0.1 dB" },
        { 3.24f, "-3.2 dB" }, { 12.0f, "-12.0 dB" }, { 150.0f, "-99.0 dB" },
    };
    for (const auto& [db, text] : cases)
    {
        ReductionBar bar ([db = db] { return db; }, true);
        bar.refresh();
        EXPECT_EQ (bar.getValueText(), juce::String (text)) << db;
    }
}

TEST_F (ReductionBarTest, GrowsFromTheRightFromOrangeToAFullRedBar)
{
    const juce::Colour orange (0xffffa63d), red (0xffff4d4d);
    const auto empty = theme::header.withAlpha ((juce::uint8) 0xcc);
    const struct
    {
        float db;
        float fillFrom; // fraction of the width where the fill starts
        juce::Colour fill;
    } cases[] = {
        { 30.0f, 0.0f, red },
        { 24.0f, 0.0f, red },
        { 12.0f, 0.5f, orange.interpolatedWith (red, 0.5f) },
        { 6.0f, 0.75f, orange.interpolatedWith (red, 0.25f) },
    };
    for (const auto& c : cases)
    {
        ReductionBar bar ([db = c.db] { return db; }, false);
        bar.setBounds (0, 0, 112, 4);
        bar.refresh();
        const Zoomed picture (bar);
        savePicture (picture.image, "reduction" + juce::String (c.db));

        EXPECT_TRUE (picture.has ({ 112.0f * (c.fillFrom + 1.0f) / 2.0f, 2.0f }, c.fill)) << c.db << " dB: fill";
        if (c.fillFrom > 0.0f)
        {
            EXPECT_TRUE (picture.has ({ 112.0f * c.fillFrom / 2.0f, 2.0f }, empty)) << c.db << " dB: empty part";
        }
    }

    // Labelled: "Reduction" in the first 64 px, the value in the last 62, the bar between.
    ReductionBar labelled ([] { return 30.0f; }, true);
    labelled.setBounds (0, 0, 604, 18);
    labelled.refresh();
    const Zoomed picture (labelled);
    savePicture (picture.image, "reduction-labelled");
    EXPECT_TRUE (picture.has ({ 70.0f, 9.0f }, red)) << "the bar starts after the label";
    EXPECT_TRUE (picture.has ({ 535.0f, 9.0f }, red)) << "and ends before the value";
    EXPECT_TRUE (picture.has ({ 70.0f, 4.0f }, juce::Colours::transparentBlack)) << "6 px high, centred";
}

TEST_F (ReductionBarTest, LetsClicksThroughToThePanelUnderIt)
{
    juce::Component panel;
    panel.setSize (196, 100);
    panel.setVisible (true);
    ReductionBar bar ([] { return 0.0f; }, false);
    bar.setBounds (51, 64, 112, 4);
    panel.addAndMakeVisible (bar);
    EXPECT_EQ (panel.getComponentAt (juce::Point<int> (100, 66)), &panel);
}

} // namespace
