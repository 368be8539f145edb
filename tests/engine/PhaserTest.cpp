#include "TestSignals.h"
#include "engine/DspMath.h"
#include "engine/pedals/PhaserPedal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace farrow::dsp;
using namespace farrow::test;

namespace
{
constexpr double rate48 = 48000.0;

// Feedback 0, the given Shift, Stereo 100 %.
struct Extras
{
    float values[4];
    explicit Extras (float feedback = 0.0f, float shift = 0.5f, float stereo = 0.5f)
        : values { feedback, shift, stereo, 0.5f }
    {
    }
};

/** Steady-state gain in dB of a sine at f through a fresh pedal. */
double gainDb (int flavour, double f, float rateKnob, float depthKnob, const Extras& extras)
{
    PhaserPedal pedal (flavour);
    PedalRig rig (pedal, rate48);
    const int n = 24000;
    auto out = rig.runMono (sine (f, rate48, n), rateKnob, depthKnob, extras.values);
    return levelDb (out, f, rate48, 4800, n);
}

/** Where a chain of `stages` equal first-order allpasses around `centre` turns the
        phase by -(2m + 1) x 180 degrees, so that chain plus dry cancel. */
double notchFrequency (double centre, int stages, int m)
{
    const double perStage = (2 * m + 1) * pi / (2.0 * stages);
    return rate48 / pi * std::atan (std::tan (pi * centre / rate48) * std::tan (perStage));
}
} // namespace

TEST (Phaser, NotchesAtDepthZeroStandAroundTheMiddleOfTheRange)
{
    struct Case
    {
        int flavour;
        std::vector<double> notches; // the figures a user can check
    };
    const Case cases[] = {
        { PhaserPedal::phaser, { 262.1, 1522.7 } },
        { PhaserPedal::phase8, { 129.0, 433.2, 969.2, 3211.9 } },
    };

    for (const auto& c : cases)
    {
        const auto& voice = PhaserPedal::voiceFor (c.flavour);
        const double centre = std::sqrt ((double) voice.loHz * voice.hiHz);

        for (size_t m = 0; m < c.notches.size(); ++m)
        {
            EXPECT_NEAR (notchFrequency (centre, voice.stages, (int) m), c.notches[m], 0.05)
                << "flavour " << c.flavour << " notch " << m;
            EXPECT_LT (gainDb (c.flavour, c.notches[m], 0.5f, 0.0f, Extras()), -40.0)
                << "flavour " << c.flavour << " notch at " << c.notches[m] << " Hz";
        }

        // At the break frequency every stage turns 90 degrees: the chain is back in phase.
        EXPECT_NEAR (gainDb (c.flavour, centre, 0.5f, 0.0f, Extras()), 0.0, 0.05)
            << "flavour " << c.flavour << " at the break frequency " << centre << " Hz";
    }
}

TEST (Phaser, ShiftAtItsTopMovesTheNotchesUpAnOctave)
{
    const double centre = 2.0 * std::sqrt (200.0 * 2000.0);
    const double unshifted[] = { 262.1, 1522.7 };

    for (int m = 0; m < 2; ++m)
    {
        const double notch = notchFrequency (centre, 4, m);
        // An octave, bent a little by the frequency warping of the digital stages.
        EXPECT_NEAR (notch / unshifted[m], 2.0, 0.02) << "notch " << m;
        EXPECT_LT (gainDb (PhaserPedal::phaser, notch, 0.5f, 0.0f, Extras (0.0f, 1.0f)), -40.0)
            << "shifted notch at " << notch << " Hz";
        EXPECT_GT (gainDb (PhaserPedal::phaser, unshifted[m], 0.5f, 0.0f, Extras (0.0f, 1.0f)), -12.0)
            << "the unshifted notch is gone";
    }
    EXPECT_NEAR (gainDb (PhaserPedal::phaser, centre, 0.5f, 0.0f, Extras (0.0f, 1.0f)), 0.0, 0.05);
}

TEST (Phaser, FullDepthSweepsFromLoToHiWithTheRightSideAhead)
{
    // A Rate of 1 Hz: the sweep is at its top (hi) after 0.25 s and at its bottom
    // (lo) after 0.75 s; the right side runs ahead by spread x Stereo turns.
    struct Case
    {
        int flavour;
        double stagesAt; // the swept frequency whose first notch the tone sits on
        float stereo;
        double leftDip, rightDip; // seconds
    };
    const Case cases[] = {
        { PhaserPedal::phaser, 2000.0, 0.5f, 0.25, 0.15 }, // Stereo 100 %: 0.1 turn ahead
        { PhaserPedal::phaser, 200.0, 1.0f, 0.75, 0.55 },  // Stereo 200 %: 0.2 turn
        { PhaserPedal::vibe, 900.0, 1.0f, 0.25, 0.75 },    // half a turn apart
        { PhaserPedal::vibe, 900.0, 0.0f, 0.25, 0.25 },    // together
    };

    for (const auto& c : cases)
    {
        const auto& voice = PhaserPedal::voiceFor (c.flavour);
        const float rateKnob =
            (float) (std::log (1.0 / voice.rateMin) / std::log ((double) voice.rateMax / voice.rateMin));

        // The first notch of the stages at that sweep position, where their phases add to -180 degrees.
        auto phaseAt = [&] (double x)
        {
            double sum = 0.0;
            for (int k = 0; k < voice.stages; ++k)
            {
                const double fk = c.stagesAt * (voice.vibe ? PhaserPedal::vibeSpread[k] : 1.0);
                sum += 2.0 * std::atan (std::tan (pi * x / rate48) / std::tan (pi * fk / rate48));
            }
            return sum;
        };
        double lo = 10.0, hi = 20000.0;
        for (int i = 0; i < 60; ++i)
            (phaseAt (0.5 * (lo + hi)) < pi ? lo : hi) = 0.5 * (lo + hi);
        const double f = lo;

        PhaserPedal pedal (c.flavour);
        PedalRig rig (pedal, rate48);
        const Extras extras (0.0f, 0.5f, c.stereo);
        auto left = sine (f, rate48, 48000), right = left;
        rig.run (left, right, rateKnob, 1.0f, extras.values);

        const double dips[2] = { c.leftDip, c.rightDip };
        const std::vector<float>* outs[2] = { &left, &right };
        for (int ch = 0; ch < 2; ++ch)
        {
            // The quietest 2 ms of the second: the notch passes over the tone there.
            const int window = 96;
            double quietest = 1.0;
            int quietestAt = 0;
            for (int start = 2400; start + window <= 48000; start += window / 2)
                if (const double level = rms (*outs[ch], start, start + window); level < quietest)
                {
                    quietest = level;
                    quietestAt = start + window / 2;
                }
            EXPECT_LT (toDb (quietest / std::sqrt (0.5)), -25.0)
                << "flavour " << c.flavour << " channel " << ch << ": the notch reaches " << f << " Hz";
            EXPECT_NEAR (quietestAt / rate48, dips[ch], 0.03)
                << "flavour " << c.flavour << " channel " << ch << ": when the sweep passes " << f << " Hz";
        }
    }
}

TEST (Phaser, VibeStereoZeroGivesIdenticalChannelsAndFullStereoDoesNot)
{
    auto in = noise (48000, 0.5f);
    for (float stereo : { 0.0f, 1.0f })
    {
        PhaserPedal pedal (PhaserPedal::vibe);
        PedalRig rig (pedal, rate48);
        auto left = in, right = in;
        const Extras extras (0.5f, 0.5f, stereo);
        rig.run (left, right, 1.0f, 1.0f, extras.values);

        double difference = 0.0;
        for (size_t i = 0; i < left.size(); ++i)
            difference = std::max (difference, (double) std::abs (left[i] - right[i]));
        if (stereo == 0.0f)
            EXPECT_EQ (difference, 0.0) << "Stereo 0 %";
        else
            EXPECT_GT (difference, 0.05) << "Stereo 200 %: the sides sweep half a turn apart";
    }
}

TEST (Phaser, ResoAtItsHighestFeedbackStaysBounded)
{
    PhaserPedal pedal (PhaserPedal::reso);
    PedalRig rig (pedal, rate48);
    const Extras extras (1.0f); // 95 %
    const int n = 48000 * 10;
    auto out = rig.runMono (noise (n, 1.0f), 1.0f, 1.0f, extras.values);

    ASSERT_TRUE (allFinite (out));
    // Loop gain 0.95 round an allpass: at most 1 / (1 - 0.95) = 20 on a resonance,
    // so (20 + 1) / 2 through the dry mix for a steady tone of amplitude 1.
    EXPECT_LT (peak (out), 10.5f);
    const double early = rms (out, 48000, 2 * 48000);
    const double late = rms (out, n - 48000, n);
    EXPECT_LT (late, 1.5 * early) << "the level does not creep up";
}

TEST (Phaser, ResoFeedbackMakesSharpButDecayingPeaks)
{
    // At depth 0 the loop (feedback x the chain, one sample late) comes back in phase
    // near 384 Hz (searched from 200 to 800 Hz), where the gain reaches (1 / (1 - feedback) + 1) / 2.
    for (float extra : { 0.894737f, 1.0f }) // the default 85 % and the top 95 %
    {
        PhaserPedal pedal (PhaserPedal::reso);
        PedalRig rig (pedal, rate48);
        const Extras extras (extra);
        const auto h = rig.runMono (impulse (24000), 0.5f, 0.0f, extras.values);

        double loudest = -1e9;
        for (double f = 200.0; f < 800.0; f *= 1.001)
            loudest = std::max (loudest, responseDb (h, f, rate48));
        const double feedback = 0.95 * extra;
        EXPECT_NEAR (loudest, toDb ((1.0 / (1.0 - feedback) + 1.0) / 2.0), 0.1) << "feedback " << feedback;
        EXPECT_LT (peak (h, 12000, 24000), 1e-3f) << "the ringing dies away, feedback " << feedback;
    }
}
