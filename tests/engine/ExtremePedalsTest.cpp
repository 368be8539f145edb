#include "engine/pedals/ExtremePedals.h"
#include "PedalContract.h"
#include "PedalResponse.h"

#include <gtest/gtest.h>

using namespace farrow::dsp;
using namespace farrow::test;

namespace
{
struct ChainsawPeak
{
    double hz, q, dbAtFullTeeth;
};
constexpr ChainsawPeak chainsawPeaks[4] = { { 95.0, 0.9, 13.0 },
                                            { 420.0, 1.0, -7.0 },
                                            { 1150.0, 1.3, 17.0 },
                                            { 3100.0, 1.0, 9.0 } };

std::complex<double> chainsawPeaksAt (float teeth, double f, double rate)
{
    std::complex<double> h = 1.0;
    for (const auto& p : chainsawPeaks)
        h *= designedAt (Biquad::peak, p.hz, p.q, p.dbAtFullTeeth * teeth, f, rate);
    return h;
}

/** Sum of the magnitudes of the four peaks' impulse response: the most that a
        signal bounded by 1 can come out as. */
double chainsawPeaksL1 (float teeth, double rate)
{
    Biquad peaks[4];
    for (int i = 0; i < 4; ++i)
        peaks[i].design (Biquad::peak, chainsawPeaks[i].hz, chainsawPeaks[i].q, chainsawPeaks[i].dbAtFullTeeth * teeth,
                         rate);
    double sum = 0.0;
    for (int n = 0; n < (int) rate; ++n)
    {
        float v = n == 0 ? 1.0f : 0.0f;
        for (auto& p : peaks)
            v = p.process (v, 0);
        sum += std::abs (v);
    }
    return sum;
}

/** The folder's curve: k whole sine folds after the first, then part of one more. */
double foldCurve (double x, double folds)
{
    double s = std::sin (x * farrow::dsp::pi / 2.0);
    const int whole = (int) folds;
    const int stages = std::clamp (whole, 1, 6);
    const double fraction = std::clamp (folds - stages, 0.0, 1.0);
    for (int k = 1; k < stages; ++k)
        s = std::sin (farrow::dsp::pi * s);
    if (whole < 6 && fraction > 0.0)
        s += (std::sin (farrow::dsp::pi * s) - s) * fraction;
    return s;
}

float glitchLevel (float c) { return (float) (int) std::nearbyint (std::abs (c) * 2047.0f) / 2047.0f * 0.5f; }
} // namespace

TEST (ExtremePedals, Contract)
{
    const ContractCase cases[] = {
        { "Chainsaw", maker<ChainsawPedal>(), 0.5f, 0.5f, 0.55f, 0.5f, 1000.0, 1.0e-5f },
        { "Fold", maker<FoldPedal>(), 0.2f, 0.0f, 0.25f, 0.0f, 1000.0, 0.01f },
        // Glitch's bits are not linear in anything: its glide is measured below.
        { "Glitch", maker<GlitchPedal>(), 0.2f, 0.2f, 0.5f, 0.5f, 1000.0, 0.3f, false },
    };
    for (double rate : { 48000.0, 192000.0 })
        for (const auto& c : cases)
            expectContract (c, rate);
}

TEST (ChainsawPedal, TeethShapeThePeaksAndLowerTheOutput)
{
    // Small signals: the clippers are linear, so Teeth t over Teeth 0 is the four
    // peaks at t times their full gain, with the output gain 0.42 / (1 + 2.2 t) over 0.42.
    const double rate = 48000.0;
    for (float teeth : { 0.5f, 1.0f })
        for (double f : { 95.0, 420.0, 1150.0, 3100.0, 6000.0 })
        {
            ChainsawPedal flat, toothed;
            const auto ratio = pedalResponse (toothed, rate, f, 1.0e-5f, 0.0f, teeth)
                               / pedalResponse (flat, rate, f, 1.0e-5f, 0.0f, 0.0f);
            const double expected = gainDb (chainsawPeaksAt (teeth, f, rate)) - toDb (1.0 + 2.2 * teeth);
            EXPECT_NEAR (gainDb (ratio), expected, 0.02) << "teeth " << teeth << " at " << f << " Hz";
        }
}

TEST (ChainsawPedal, BoundedForSteadySines)
{
    // The clip before the peaks bounds the output by 0.42 / (1 + 2.2 t) times the sum of
    // the peaks' impulse response magnitudes. At Teeth 0 that is 0.42, and full drive
    // reaches it. With Teeth up, a clipped sine near 1150 Hz comes out at about 1.37
    // times the largest peak gain (the square's fundamental alone is 4 / pi of it), so
    // the output passes 0.42 / (1 + 2.2 t) x peak gain, though never the bound above.
    for (double rate : { 44100.0, 48000.0, 192000.0 })
        for (float teeth : { 0.0f, 0.5f, 1.0f })
        {
            const double bound = 0.42 / (1.0 + 2.2 * teeth) * chainsawPeaksL1 (teeth, rate);
            float loudest = 0.0f;
            for (double f : { 40.0, 95.0, 200.0, 420.0, 800.0, 1150.0, 1600.0, 3100.0, 6000.0 })
                for (float amplitude : { 0.01f, 1.0f })
                    for (float drive : { 0.0f, 1.0f })
                    {
                        ChainsawPedal pedal;
                        PedalRig rig (pedal, rate);
                        const auto out = rig.runMono (sine (f, rate, (int) (0.3 * rate), amplitude), drive, teeth);
                        loudest = std::max (loudest, peak (out, (int) (0.1 * rate)));
                        ASSERT_TRUE (allFinite (out));
                    }
            EXPECT_LE (loudest, bound) << "rate " << rate << ", teeth " << teeth;
            if (teeth == 0.0f)
            {
                EXPECT_NEAR (loudest, 0.42f, 1.0e-4f) << "a clipped sine at Teeth 0 reaches 0.42";
            }
        }
}

TEST (FoldPedal, FoldsFollowTheKnob)
{
    // A 1 kHz sine through the curve: compare the odd harmonics with the closed form
    // (the 15 Hz DC blocker is flat up there).
    struct Case
    {
        float knob;
        double folds;
    };
    const double rate = 48000.0, f = 1000.0;
    const int n = (int) rate, from = n / 2;
    const auto in = sine (f, rate, n, 0.9f);
    std::vector<float> expected ((size_t) n);

    for (const auto c :
         { Case { 0.0f, 1.0 }, Case { 0.1f, 1.5 }, Case { 0.3f, 2.5 }, Case { 0.8f, 5.0 }, Case { 1.0f, 6.0 } })
    {
        for (int i = 0; i < n; ++i)
            expected[(size_t) i] = (float) (0.5 * foldCurve (in[(size_t) i], c.folds));

        FoldPedal pedal;
        PedalRig rig (pedal, rate);
        const auto out = rig.runMono (in, 0.0f, c.knob);
        for (int h : { 1, 3, 5, 7 })
        {
            const double want = std::abs (phasor (expected, h * f, rate, from, n));
            const double got = std::abs (phasor (out, h * f, rate, from, n));
            EXPECT_NEAR (got, want, 2.0e-3 * std::max (want, 0.01)) << c.folds << " folds, harmonic " << h;
        }
    }
}

TEST (FoldPedal, BoundedForSteadySines)
{
    // |sin| <= 1, and the DC blocker can at most double a step: the output stays
    // within 1.
    for (double rate : { 44100.0, 192000.0 })
        for (float drive : { 0.0f, 0.5f, 1.0f })
            for (float folds : { 0.0f, 0.1f, 0.5f, 1.0f })
                for (double f : { 30.0, 200.0, 2000.0, 9000.0 })
                {
                    FoldPedal pedal;
                    PedalRig rig (pedal, rate);
                    const auto out = rig.runMono (sine (f, rate, (int) (0.2 * rate)), drive, folds);
                    EXPECT_LE (peak (out), 1.0f)
                        << "rate " << rate << ", drive " << drive << ", folds " << folds << ", " << f << " Hz";
                }
}

TEST (GlitchPedal, HoldsTheQuantisedInputForExactlyItsGap)
{
    // Behind a constant c, the ring holds silence for D samples: out = round(2047 |c|)
    // / 2047 x 0.5 with the sign of c; after that c meets itself and XOR gives 0.
    struct Case
    {
        double runningRate, preparedRate;
        float gap;
        int samples;
    };
    const Case cases[] = {
        { 44100.0, 352800.0, 1.0f, 132 }, // 132.3
        { 48000.0, 384000.0, 1.0f, 144 },
        { 48000.0, 384000.0, 0.5f, 12 }, // 11.76
        { 48000.0, 384000.0, 0.0f, 1 },  // 0.96, at least 1
        { 384000.0, 384000.0, 1.0f, 1152 },
        { 384000.0, 48000.0, 1.0f, 253 },    // a ring of 256 from a lower preparing rate: mask - 2
        { 1000000.0, 384000.0, 1.0f, 2045 }, // 3000 asked of a ring of 2048
    };
    for (const auto& c : cases)
        for (float level : { 0.3f, -0.77f, 1.0f })
        {
            GlitchPedal pedal;
            PedalRig rig (pedal, c.runningRate, c.preparedRate);
            const auto out = rig.runMono (std::vector<float> ((size_t) c.samples + 300, level), 0.0f, c.gap);
            const float held = level < 0.0f ? -glitchLevel (level) : glitchLevel (level);
            int heldFor = 0;
            while (heldFor < (int) out.size() && out[(size_t) heldFor] == held)
                ++heldFor;
            EXPECT_EQ (heldFor, c.samples) << "rate " << c.runningRate << ", gap " << c.gap << ", level " << level;
            EXPECT_EQ (peak (out, heldFor), 0.0f) << "after the gap";
        }
}

TEST (GlitchPedal, RingHoldsThreeMillisecondsOfThePreparingRate)
{
    struct Case
    {
        double rate;
        int size;
    };
    for (const auto c :
         { Case { 384000.0, 2048 }, Case { 352800.0, 2048 }, Case { 48000.0, 256 }, Case { 1000.0, 16 } })
    {
        GlitchPedal pedal;
        pedal.prepare (c.rate, 256);
        EXPECT_EQ (pedal.ringSize(), c.size) << c.rate;
    }
}

TEST (GlitchPedal, SilentUntilPrepared)
{
    // A ring that does not exist is never read or written; nothing comes out.
    GlitchPedal pedal;
    pedal.reset();
    auto left = noise (256, 0.9f), right = noise (256, 0.9f, 9);
    pedal.process (left.data(), right.data(), 256, 1.0f, 1.0f);
    EXPECT_EQ (peak (left), 0.0f);
    EXPECT_EQ (peak (right), 0.0f);

    pedal.setSampleRate (48000.0);
    left = noise (256, 0.9f);
    pedal.process (left.data(), right.data(), 256, 0.5f, 0.5f);
    EXPECT_EQ (peak (left), 0.0f);
    EXPECT_EQ (pedal.ringSize(), 0);
}

TEST (GlitchPedal, DriveGlidesOver5ms)
{
    // The gain is in plain view while the ring behind the input is still silent:
    // out = round(2047 c g) / 2047 x 0.5 for the first gap (144 samples at 48 kHz).
    const double rate = 48000.0;
    GlitchPedal pedal;
    PedalRig rig (pedal, rate, 8.0 * rate);
    std::vector<float> silence (960, 0.0f), right (960, 0.0f);
    rig.run (silence, right, 0.0f, 1.0f); // gain 1, the ring filled with zeros

    const float c = 0.2f;
    std::vector<float> held (144, c);
    right = held;
    rig.run (held, right, 0.5f, 1.0f);

    const double target = std::pow (10.0, 12.0 / 20.0);
    const double k = 1.0 - std::exp (-1.0 / (0.005 * rate));
    for (int i = 0; i < 144; ++i)
    {
        const double g = target + (1.0 - target) * std::pow (1.0 - k, i + 1);
        EXPECT_NEAR (held[(size_t) i], std::nearbyint (2047.0 * c * g) / 2047.0 * 0.5, 1.01 * 0.5 / 2047.0)
            << "sample " << i;
    }
}
