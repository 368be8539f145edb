/*
 * Tests the Push and Filter utility pedals by measuring single-frequency responses and comparing
 * them with closed-form or designed gains. Both pass the shared contract at 48 and 192 kHz. Push
 * must leave audio bit-exact at zero drive, and otherwise boost evenly and add a peak. Filter must
 * act as a second-order low-pass whose gain at the cutoff equals its Q.
 */
#include "engine/pedals/UtilityPedals.h"
#include "PedalContract.h"
#include "PedalResponse.h"

#include <gtest/gtest.h>

using namespace farrow::dsp;
using namespace farrow::test;

TEST (UtilityPedals, Contract)
{
    const ContractCase cases[] = {
        // At 5 kHz the 150 Hz peak hardly matters: the output gain's glide is measured.
        { "Push", maker<PushPedal>(), 0.5f, 0.0f, 0.55f, 0.0f, 5000.0, 0.1f },
        // Above the cutoff the gain goes smoothly with it (about (cutoff / f)^2).
        { "Filter", maker<FilterPedal>(), 0.0f, 0.5f, 0.0f, 0.52f, 3000.0, 0.1f },
    };
    for (double rate : { 48000.0, 192000.0 })
        for (const auto& c : cases)
            expectContract (c, rate);
}

TEST (PushPedal, DriveZeroIsAnExactIdentity)
{
    const auto in = noise (8192, 0.9f);
    // EXPECT_EQ compares whole vectors exactly, so any rounding at zero drive fails, at any rate
    // or Freq setting.
    for (double rate : { 44100.0, 48000.0, 192000.0 })
        for (float freq : { 0.0f, 0.4f, 1.0f })
        {
            PushPedal pedal;
            PedalRig rig (pedal, rate);
            EXPECT_EQ (rig.runMono (in, 0.0f, freq), in) << "rate " << rate << ", freq " << freq;
        }
}

TEST (PushPedal, BoostAndPeak)
{
    // +12 dB overall and a further 18 dB at the peak (Q 1.4), which runs from 150 Hz
    // (Freq 0) to 5 kHz (Freq 1).
    struct Case
    {
        float drive, freq;
        double peakHz;
    };
    const double rate = 48000.0;
    // Freq 0.5 puts the peak at the geometric midpoint of 150 Hz and 5 kHz: 150 x sqrt(5000 / 150)
    // is about 866 Hz.
    for (const auto c : { Case { 1.0f, 0.0f, 150.0 }, Case { 1.0f, 1.0f, 5000.0 },
                          Case { 0.5f, 0.5f, 150.0 * std::sqrt (33.333332) } })
        for (double f : { c.peakHz, 60.0, 1000.0, 12000.0 })
        {
            PushPedal pedal;
            const double measured = gainDb (pedalResponse (pedal, rate, f, 0.01f, c.drive, c.freq));
            // Drive scales both parts: at drive 0.5 the overall boost is 6 dB and the peak adds 9
            // dB, with Q 1.4.
            const double expected =
                12.0 * c.drive + gainDb (designedAt (Biquad::peak, c.peakHz, 1.4, 18.0 * c.drive, f, rate));
            EXPECT_NEAR (measured, expected, 0.02)
                << "drive " << c.drive << ", peak at " << c.peakHz << ", measured at " << f << " Hz";
        }

    PushPedal pedal;
    // Full drive with Freq 0 puts the 18 dB peak on top of the 12 dB boost at 150 Hz: 30 dB in
    // all.
    EXPECT_NEAR (gainDb (pedalResponse (pedal, rate, 150.0, 0.01f, 1.0f, 0.0f)), 30.0, 0.02) << "full drive at 150 Hz";
}

TEST (FilterPedal, GainAtTheCutoffIsQ)
{
    struct Case
    {
        double rate;
        float reso, cutoff;
        double cutoffHz, q;
    };
    // Knob 0.5 lands on log midpoints. The cutoff is 60 x sqrt(300), about 1039 Hz, and the Q is
    // 0.7071 x sqrt(10 / 0.7071), about 2.66.
    const Case cases[] = {
        { 48000.0, 0.0f, 0.5f, 60.0 * std::sqrt (300.0), 0.7071 },
        { 48000.0, 1.0f, 0.5f, 60.0 * std::sqrt (300.0), 10.0 },
        { 48000.0, 0.5f, 0.5f, 60.0 * std::sqrt (300.0), 0.7071 * std::sqrt (14.142272) },
        { 48000.0, 1.0f, 0.0f, 60.0, 10.0 },
        { 48000.0, 0.0f, 1.0f, 18000.0, 0.7071 },
        { 44100.0, 0.0f, 1.0f, 18000.0, 0.7071 }, // below 0.48 x 44100: not limited
        { 32000.0, 0.0f, 1.0f, 15360.0, 0.7071 }, // limited to 0.48 x 32000
        { 32000.0, 1.0f, 1.0f, 15360.0, 10.0 },
    };
    for (const auto& c : cases)
    {
        FilterPedal pedal;
        // A second-order low-pass has magnitude Q at its cutoff, so the raw gain is compared
        // within 0.2 % of Q.
        const double gain = std::abs (pedalResponse (pedal, c.rate, c.cutoffHz, 0.01f, c.reso, c.cutoff));
        EXPECT_NEAR (gain, c.q, 0.002 * c.q)
            << "rate " << c.rate << ", reso " << c.reso << ", cutoff " << c.cutoffHz << " Hz";
    }
}

TEST (FilterPedal, LowPassBelowAndAboveTheCutoff)
{
    // A second-order low-pass: flat well below the cutoff, falling 12 dB an octave above.
    const double rate = 48000.0, cutoffHz = 60.0 * std::sqrt (300.0);
    // 4x and 8x the cutoff sit two and three octaves above it, on the 12 dB-per-octave slope.
    for (double f : { 100.0, 4 * cutoffHz, 8 * cutoffHz })
    {
        FilterPedal pedal;
        EXPECT_NEAR (gainDb (pedalResponse (pedal, rate, f, 0.1f, 0.0f, 0.5f)),
                     toDb (secondOrderLowPassGain (f, cutoffHz, 0.7071, rate)), 0.02)
            << f << " Hz";
    }
}
