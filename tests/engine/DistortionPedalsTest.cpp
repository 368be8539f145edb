#include "engine/pedals/DistortionPedals.h"
#include "PedalContract.h"
#include "PedalResponse.h"

#include <gtest/gtest.h>

using namespace farrow::dsp;
using namespace farrow::test;

namespace
{
/** The last sample of a pedal's answer to a constant input held for a second. */
float steadyOutput (Pedal& pedal, double rate, float level, float drive, float character)
{
    PedalRig rig (pedal, rate);
    const auto out = rig.runMono (std::vector<float> ((size_t) rate, level), drive, character);
    return out.back();
}
} // namespace

TEST (DistortionPedals, Contract)
{
    // Small signals keep each pedal linear in its drive, so the glide can be measured.
    const ContractCase cases[] = {
        { "Rodent", maker<RodentPedal>(), 0.3f, 0.5f, 0.35f, 0.5f, 500.0, 0.01f },
        { "Warm", maker<WarmPedal>(), 0.5f, 0.5f, 0.55f, 0.5f, 1000.0, 1.0e-3f },
        { "Tape", maker<TapePedal>(), 0.5f, 0.5f, 0.55f, 0.5f, 1000.0, 1.0e-3f },
        { "Iron", maker<IronPedal>(), 0.5f, 0.5f, 0.55f, 0.5f, 50.0, 1.0e-3f },
    };
    for (double rate : { 48000.0, 192000.0 })
        for (const auto& c : cases)
            expectContract (c, rate);
}

TEST (RodentPedal, OutputNeverExceeds042)
{
    // Every running rate the board can use, from a host at 8 kHz with oversampling
    // off; below 30 kHz the output filter's coefficient is past one half.
    for (double rate : { 8000.0, 11025.0, 16000.0, 22050.0, 24000.0, 29000.0, 32000.0, 44100.0, 48000.0, 96000.0,
                         192000.0, 384000.0 })
    {
        const int n = (int) (0.25 * rate);
        const std::vector<float> signals[] = { noise (n, 1.0f), noise (n, 8.0f, 7), sine (90.0, rate, n),
                                               sine (3000.0, rate, n) };
        float loudest = 0.0f;
        for (float drive : { 0.0f, 1.0f })
            for (float slew : { 0.0f, 0.5f, 1.0f })
                for (const auto& signal : signals)
                {
                    RodentPedal pedal;
                    PedalRig rig (pedal, rate);
                    const float p = peak (rig.runMono (signal, drive, slew));
                    EXPECT_LE (p, 0.42f) << "rate " << rate << ", drive " << drive << ", slew " << slew;
                    loudest = std::max (loudest, p);
                }
        EXPECT_GT (loudest, 0.41f) << "full drive comes close to the bound at " << rate;
    }
}

TEST (RodentPedal, SmallSignalGainAndBandwidthFollowDrive)
{
    // Gain 6 dB and bandwidth 20 kHz at drive 0; 60 dB and 2 kHz at drive 1. In the
    // linear range the clip is a half-sample average (cos(pi f / rate)).
    struct Case
    {
        float drive;
        double gainDb, bandwidthHz;
    };
    const double rate = 48000.0;
    for (const auto c : { Case { 0.0f, 6.0, 20000.0 }, Case { 1.0f, 60.0, 2000.0 } })
        for (double f : { 300.0, 1000.0, 4000.0 })
        {
            RodentPedal pedal;
            const double measured = gainDb (pedalResponse (pedal, rate, f, 1.0e-5f, c.drive, 0.0f));
            const double expected =
                c.gainDb
                + toDb (0.42 * onePoleHighPassGain (f, 55.0, rate) * onePoleLowPassGain (f, c.bandwidthHz, rate)
                        * std::cos (farrow::dsp::pi * f / rate) * onePoleLowPassGain (f, 7500.0, rate));
            EXPECT_NEAR (measured, expected, 0.02) << "drive " << c.drive << " at " << f << " Hz";
        }
}

TEST (RodentPedal, SlewStep)
{
    struct Case
    {
        float p, x, y, limit, step;
        const char* what;
    };
    const Case cases[] = {
        { 0.0f, 0.5f, 0.0f, 0.1f, 0.1f, "a rise is limited" },
        { 0.0f, 0.05f, 0.0f, 0.1f, 0.05f, "a small move is followed" },
        { 0.0f, -0.5f, 0.0f, 0.1f, -0.1f, "a fall is limited" },
        { 20.0f, 20.0f, 7.95f, 0.1f, 0.05f, "the input is limited to 8" },
        { -20.0f, -20.0f, -7.9f, 0.5f, -0.1f, "and to -8" },
        // From 0.4 above the output to 0.2 below it: the crossing is 2/3 into the
        // sample, so the output rose for 2/3 and fell for 1/3 of it.
        { 0.4f, -0.2f, 0.0f, 0.1f, 0.1f / 3.0f, "a swing across both edges is weighted" },
        { -0.4f, 0.2f, 0.0f, 0.1f, -0.1f / 3.0f, "and mirrored" },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (RodentPedal::slewStep (c.p, c.x, c.y, c.limit), c.step, 1.0e-6f) << c.what;
}

TEST (WarmPedal, LowsPassBesideTheClipper)
{
    // A constant never reaches the clipper (high-pass at 250 Hz): only the clean half
    // comes out, scaled by 0.55, whatever the drive. What is left of it is the float
    // one-pole's resolution (its state stops within an ulp / G of the input) times
    // the clipper's gain: 6e-5 at full drive and 48 kHz.
    for (float drive : { 0.0f, 1.0f })
    {
        WarmPedal pedal;
        EXPECT_NEAR (steadyOutput (pedal, 48000.0, 0.5f, drive, 0.3f), 0.5f * 0.5f * 0.55f, 1.0e-4f)
            << "drive " << drive;
    }
}

TEST (TapePedal, SoftClipAndMakeUpAtDc)
{
    // The low bump and the tone filter pass DC unchanged: y = u / sqrt(u^2 + 1) with
    // u = gain x input, divided by sqrt(gain). Up to the resolution of the 75 Hz bump
    // in float (coefficients and states): 0.44733 instead of 0.44721 at 48 kHz, and
    // 0.44632 at 96 kHz, where its float coefficients give a DC gain of 0.9975;
    // without the soft clip's compression (small level at full drive) 0.6 % off.
    struct Case
    {
        float drive, level;
        double expected;
    };
    const double g1 = std::pow (10.0, 24.0 / 20.0);
    const Case cases[] = {
        { 0.0f, 0.5f, 0.44721 },
        { 0.0f, -2.0f, -2.0 / std::sqrt (5.0) },
        { 1.0f, 0.01f, (0.01 * g1 / std::sqrt (0.0001 * g1 * g1 + 1.0)) / std::sqrt (g1) },
    };
    for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        for (const auto& c : cases)
            for (float wear : { 0.0f, 1.0f })
            {
                TapePedal pedal;
                EXPECT_NEAR (steadyOutput (pedal, rate, c.level, c.drive, wear), c.expected,
                             0.01 * std::abs (c.expected))
                    << "rate " << rate << ", drive " << c.drive << ", level " << c.level << ", wear " << wear;
            }
}

TEST (IronPedal, SaturatesOnlyTheLows)
{
    // The lows go through tanh (at drive 0 with unity gain), the highs pass unchanged;
    // up to the resolution of the three float one-poles at the split (an ulp / G each).
    const double g1 = std::pow (10.0, 26.0 / 20.0);
    struct Case
    {
        float drive, level;
        double expected;
    };
    const Case cases[] = {
        { 0.0f, 0.3f, std::tanh (0.3) },
        { 0.0f, 0.8f, std::tanh (0.8) },
        { 0.0f, -1.5f, std::tanh (-1.5) },
        { 1.0f, 0.5f, std::tanh (0.5 * g1) / std::sqrt (g1) },
    };
    for (const auto& c : cases)
        for (float core : { 0.0f, 1.0f })
        {
            IronPedal pedal;
            EXPECT_NEAR (steadyOutput (pedal, 48000.0, c.level, c.drive, core), c.expected, 5.0e-5)
                << "drive " << c.drive << ", level " << c.level << ", core " << core;
        }

    for (float drive : { 0.0f, 1.0f })
    {
        IronPedal pedal;
        EXPECT_NEAR (gainDb (pedalResponse (pedal, 48000.0, 10000.0, 0.5f, drive, 0.0f)), 0.0, 0.01)
            << "10 kHz at drive " << drive;
    }
}
