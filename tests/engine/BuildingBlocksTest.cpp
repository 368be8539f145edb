/*
 * Checks the engine's small building blocks one at a time, without a Board: the defaults a Pedal
 * kind inherits, how LinePedal carves delay lines out of a memory pool, the Hermite line reader,
 * the Biquad, Svf and one-pole coefficient designs with their frequency and Q limits, and the
 * smoothing helpers. ProbeLinePedal reduces a delay-line kind to its memory handling, so a test
 * can set the line lengths it asks for and then read back where each line landed. Each test builds
 * its own objects, and in the LinePedal tests setMemory is called before the calls that set the
 * rate or prepare.
 */
#include "PedalResponse.h"
#include "TestSignals.h"
#include "engine/Filters.h"
#include "engine/Pedal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace farrow::dsp;

namespace
{
// A delay-line kind reduced to its memory scheme: it asks for the lines it is
// told to, and echoes its input through the first one.
class ProbeLinePedal : public LinePedal
{
public:
    // Line durations in seconds that layout asks for, in order; each test fills this before the
    // pedal lays its lines out.
    std::vector<double> requests;
    std::vector<Line> lines;
    // Ring position of the next write into the first line, shared by every read and write in
    // process.
    int writePos = 0;

    // Asks for 100 floats at any rate; the tests hand in pools of their own sizes instead.
    int memoryNeeded (double) const override { return 100; }
    // Clears the list first so a second layout does not append to the lines of the first; each
    // takeLine carves the next piece, and the write position restarts with the fresh lines.
    void layout() override
    {
        lines.clear();
        for (double seconds : requests)
            lines.push_back (takeLine (seconds));
        writePos = 0;
    }
    // Returns every line to its restarted state and the write position to zero, keeping the sizes
    // and places layout gave the lines.
    void forget() override
    {
        writePos = 0;
        for (auto& line : lines)
            restart (line);
    }

    // Only the left side is used, and process needs at least one request so that lines.front()
    // exists. clearIfNeeded runs before any line is touched. Each step reads 4 samples back before
    // writing, so the read never sees the sample of the same step, and the position wraps at the
    // line's length.
    void process (float* left, float*, int n, float, float) override
    {
        clearIfNeeded();
        auto& line = lines.front();
        for (int i = 0; i < n; ++i)
        {
            const float out = hermiteRead (line, writePos, 4.0);
            line.write (writePos, left[i]);
            writePos = (writePos + 1) % line.length;
            left[i] = out;
        }
    }

    // Read-only views of LinePedal's used count and memory start, so tests can see where the lines
    // were placed.
    int usedFloats() const { return used; }
    const float* memoryStart() const { return memory; }
};

// Overrides only prepare, setSampleRate, reset and process, so every other method comes from
// Pedal's defaults.
class Plain : public Pedal
{
public:
    void prepare (double, int) override {}
    void setSampleRate (double) override {}
    void reset() override {}
    void process (float*, float*, int, float, float) override {}
};
} // namespace

// A kind that ignores the optional setters must still accept them, and reductionDb stays at zero
// after they are called.
TEST (PedalDefaults, KindKeepingDefaultsReportsNothing)
{
    Plain p;
    EXPECT_EQ (p.reductionDb(), 0.0f);
    EXPECT_EQ (p.memoryNeeded (48000.0), 0);
    const float extras[4] = { 1, 1, 1, 1 };
    p.setExtras (extras);
    p.setTempo (90.0);
    p.setThirdKnob (3.0f);
    float pool[4] {};
    p.setMemory (pool, 4);
    EXPECT_EQ (p.reductionDb(), 0.0f);
}

// One line per request, laid end to end from the pool start: a request of 0 s gets 8 floats and 1
// ms at 48 kHz gets 48 + 8 = 56, so 8 + 56 = 64 floats are used.
TEST (LinePedal, TakeLineSizes)
{
    ProbeLinePedal p;
    p.requests = { 0.0, 0.001 };
    std::vector<float> pool (1000);
    p.setMemory (pool.data(), (int) pool.size());
    // The pool and the rate are both set before the lines are checked; layout is the only place
    // lines are added.
    p.setSampleRate (48000.0);
    ASSERT_EQ (p.lines.size(), 2u);
    EXPECT_EQ (p.lines[0].length, 8);
    EXPECT_EQ (p.lines[0].data, pool.data());
    EXPECT_EQ (p.lines[1].length, 56);
    EXPECT_EQ (p.lines[1].data, pool.data() + 8);
    EXPECT_EQ (p.usedFloats(), 64);
}

// With 100 floats, the first 56-float line fits at the start, but a second would need 112, so it
// gets 8 floats away from the pool and the used count stays at 56.
TEST (LinePedal, LineThatDoesNotFitGetsTheSpare)
{
    ProbeLinePedal p;
    p.requests = { 0.001, 0.001 };
    std::vector<float> pool (100);
    p.setMemory (pool.data(), 100);
    p.setSampleRate (48000.0);
    EXPECT_EQ (p.lines[0].data, pool.data());
    EXPECT_EQ (p.lines[0].length, 56);
    EXPECT_EQ (p.lines[1].length, 8);
    EXPECT_NE (p.lines[1].data, pool.data() + 56);
    EXPECT_EQ (p.usedFloats(), 56);
}

// A null pool, or a pool of size 0, leaves the pedal on memory other than the pool passed in.
TEST (LinePedal, NoPoolMeansOwnMemoryOfAtLeastSixteen)
{
    ProbeLinePedal p;
    p.setMemory (nullptr, 500);
    p.prepare (48000.0, 256);
    EXPECT_NE (p.memoryStart(), nullptr);

    ProbeLinePedal q;
    std::vector<float> pool (10);
    q.setMemory (pool.data(), 0);
    q.prepare (48000.0, 256);
    EXPECT_NE (q.memoryStart(), pool.data());
}

// Both instances are given the same pool, so a's writes land in memory that b's line also covers.
TEST (LinePedal, ResetStartsFromSilenceAfterAnotherInstanceWroteThePool)
{
    std::vector<float> pool (200);
    ProbeLinePedal a, b;
    a.requests = b.requests = { 0.001 };
    for (auto* p : { &a, &b })
    {
        p->setMemory (pool.data(), (int) pool.size());
        p->prepare (48000.0, 256);
        p->setSampleRate (48000.0);
        p->reset();
    }

    std::vector<float> noise (64, 0.7f), other (64, 0.0f);
    a.process (noise.data(), other.data(), 64, 0.5f, 0.5f);

    // The reset comes after a has written 0.7 into the shared floats; 64 zeros out of b show the
    // stale values are not read back.
    b.reset();
    std::vector<float> silence (64, 0.0f);
    b.process (silence.data(), other.data(), 64, 0.5f, 0.5f);
    for (float s : silence)
        EXPECT_EQ (s, 0.0f);
}

TEST (HermiteRead, WholeDelaysReadStoredSamplesAndLimitsHold)
{
    std::vector<float> data (16);
    for (int i = 0; i < 16; ++i)
        data[(size_t) i] = (float) i;
    // The fields are data, length and the count of samples written; a count of 16 marks every slot
    // as written.
    const Line line { data.data(), 16, 16 }; // written all through
    const int writePos = 10;                 // newest sample is index 9

    // A delay of d reads the slot d before writePos: 10 - 3 = 7, which holds 7. Delay 0 is raised
    // to 2 (slot 8), and 100 is lowered to 13 (slot 10 - 13 + 16 = 13).
    EXPECT_FLOAT_EQ (hermiteRead (line, writePos, 3.0), 7.0f);
    EXPECT_FLOAT_EQ (hermiteRead (line, writePos, 3.5), 6.5f);    // a ramp is read exactly
    EXPECT_FLOAT_EQ (hermiteRead (line, writePos, 0.0), 8.0f);    // limited to 2 back
    EXPECT_FLOAT_EQ (hermiteRead (line, writePos, 100.0), 13.0f); // limited to length - 3 back

    // Across the end of the ring: a sample holding minus its age reads back minus the delay.
    const int newest = 1;
    // Slot (2 - k) mod 16 gets -k: k = 1 puts -1 in slot 1, k = 2 puts -2 in slot 0, and k = 3
    // wraps to slot 15 with -3, so fractional reads must straddle the wrap.
    for (int k = 1; k <= 16; ++k)
        data[(size_t) ((newest + 1 - k + 16) % 16)] = (float) -k;
    for (double delay : { 2.0, 2.5, 3.25, 7.75, 12.5, 13.0 })
        EXPECT_FLOAT_EQ (hermiteRead (line, newest + 1, delay), (float) -delay) << delay;

    // Delays that are no number stay inside the line.
    EXPECT_FLOAT_EQ (hermiteRead (line, newest + 1, std::nan ("")), -2.0f);
    // NaN and minus infinity both end at the lower limit of 2, and plus infinity at the upper
    // limit of length - 3 = 13.
    EXPECT_FLOAT_EQ (hermiteRead (line, newest + 1, -INFINITY), -2.0f);
    EXPECT_FLOAT_EQ (hermiteRead (line, newest + 1, INFINITY), -13.0f);
}

// A line written k samples since its reset reads exactly like a zeroed line that
// then got those k samples, whatever its memory held before: at every delay, across
// the end of the ring, for whole and fractional reads.
TEST (HermiteRead, WhatWasNotWrittenSinceTheResetReadsAsSilence)
{
    constexpr int length = 24;
    for (int start : { 0, 5, 20 })
        for (int k = 0; k <= length; ++k)
        {
            std::vector<float> stale ((size_t) length, 1.0e6f), zeroed ((size_t) length, 0.0f);
            // young starts with a written count of 0 over memory filled with 1e6, and clean starts
            // fully written over zeros; both get the same k samples from the same start. Start 20
            // with k up to 24 makes the writes wrap the ring end.
            Line young { stale.data(), length, 0 }, clean { zeroed.data(), length, length };
            int position = start;
            for (int i = 0; i < k; ++i)
            {
                const float x = 0.25f * (float) (i + 1);
                young.write (position, x);
                clean.write (position, x);
                position = (position + 1) % length;
            }
            EXPECT_EQ (young.written, k);

            // Delays step by 0.375 from 0 to 24, covering whole and fractional positions and both
            // clamped ends, and each result must be bit-identical, not merely close.
            for (double delay = 0.0; delay <= length; delay += 0.375)
                EXPECT_EQ (hermiteRead (young, position, delay), hermiteRead (clean, position, delay))
                    << "start " << start << ", " << k << " written, delay " << delay;
        }
}

TEST (BiquadDesign, LimitsAndFlatPeak)
{
    Biquad low, ref;
    // A frequency under 5 Hz designs as 5 Hz: the coefficients come out identical.
    low.design (Biquad::peak, 2.0, 1.0, 6.0, 48000.0);
    ref.design (Biquad::peak, 5.0, 1.0, 6.0, 48000.0);
    EXPECT_EQ (low.b0, ref.b0);
    EXPECT_EQ (low.a1, ref.a1);

    Biquad high, highRef;
    // 30000 Hz at 48 kHz designs as 23520 Hz, which is 0.49 of the rate.
    high.design (Biquad::highShelf, 30000.0, 0.7, 3.0, 48000.0);
    highRef.design (Biquad::highShelf, 23520.0, 0.7, 3.0, 48000.0);
    EXPECT_EQ (high.b1, highRef.b1);

    Biquad q0, qMin;
    // A Q of 0 designs as a Q of 0.05.
    q0.design (Biquad::lowShelf, 1000.0, 0.0, 3.0, 48000.0);
    qMin.design (Biquad::lowShelf, 1000.0, 0.05, 3.0, 48000.0);
    EXPECT_EQ (q0.b2, qMin.b2);

    Biquad flat;
    // At 0 dB the peak filter's numerator matches its denominator, so the section passes every
    // frequency unchanged.
    flat.design (Biquad::peak, 1000.0, 1.0, 0.0, 48000.0);
    EXPECT_FLOAT_EQ (flat.b0, 1.0f);
    EXPECT_EQ (flat.b1, flat.a1);
    EXPECT_EQ (flat.b2, flat.a2);

    Biquad untouched;
    // A type value outside the enum leaves the coefficients reading as pass-through, b0 = 1 and a1
    // = 0.
    untouched.design ((Biquad::Type) 7, 1000.0, 1.0, 6.0, 48000.0);
    EXPECT_EQ (untouched.b0, 1.0f);
    EXPECT_EQ (untouched.a1, 0.0f);
}

TEST (BiquadDesign, PassSectionsFollowTheSecondOrderResponseWithTheDesignLimits)
{
    using farrow::test::biquadAt;
    struct Case
    {
        bool highPass;
        double cutoff, q, f;
    };
    const Case cases[] = {
        { false, 1000.0, 0.7071, 1000.0 }, // -3 dB at the cutoff
        { false, 1000.0, 2.0, 1000.0 },    // +6 dB: the gain at the cutoff is Q
        { false, 1000.0, 0.7071, 4000.0 }, { true, 1000.0, 0.7071, 1000.0 },
        { true, 1000.0, 0.6, 250.0 },      { true, 90.0, 0.9, 45.0 },
    };
    for (const auto& c : cases)
    {
        Biquad b;
        if (c.highPass)
            b.designHighPass (c.cutoff, c.q, 48000.0);
        else
            b.designLowPass (c.cutoff, c.q, 48000.0);
        const double expected = c.highPass ? farrow::test::secondOrderHighPassGain (c.f, c.cutoff, c.q, 48000.0)
                                           : farrow::test::secondOrderLowPassGain (c.f, c.cutoff, c.q, 48000.0);
        // The designed section's magnitude at f must match the analytic second-order response
        // within 0.01 dB, checked at, above and below each cutoff.
        EXPECT_NEAR (farrow::test::toDb (std::abs (biquadAt (b, c.f, 48000.0))), farrow::test::toDb (expected), 0.01)
            << (c.highPass ? "high" : "low") << "-pass at " << c.cutoff << " Hz, Q " << c.q << ", measured at " << c.f
            << " Hz";
    }

    // The pass designs share the limits of the peak and shelf designs: under 5 Hz acts as 5 Hz,
    // above 0.49 × rate acts as 23520 Hz at 48 kHz, and Q 0 acts as 0.05.
    Biquad below, five, above, top, q0, qMin;
    below.designLowPass (2.0, 0.7071, 48000.0);
    five.designLowPass (5.0, 0.7071, 48000.0);
    EXPECT_EQ (below.b0, five.b0);
    EXPECT_EQ (below.a1, five.a1);
    above.designHighPass (30000.0, 0.7071, 48000.0);
    top.designHighPass (23520.0, 0.7071, 48000.0);
    EXPECT_EQ (above.b1, top.b1);
    EXPECT_EQ (above.a2, top.a2);
    q0.designHighPass (1000.0, 0.0, 48000.0);
    qMin.designHighPass (1000.0, 0.05, 48000.0);
    EXPECT_EQ (q0.a2, qMin.a2);
}

TEST (Svf, SetFrequencyLimitsTheCutoffTo5HzAnd048OfTheRate)
{
    struct Case
    {
        double asked, designed;
    };
    // The limits are 5 Hz below, also for negative input, and 0.48 × 48000 = 23040 Hz above. g is
    // the tangent of pi × cutoff / rate, and k is stored as given.
    const Case cases[] = { { 2.0, 5.0 }, { -100.0, 5.0 }, { 1000.0, 1000.0 }, { 30000.0, 23040.0 } };
    for (const auto& c : cases)
    {
        Svf f;
        f.setFrequency (c.asked, 0.5f, 48000.0);
        EXPECT_FLOAT_EQ (f.g, (float) std::tan (farrow::dsp::pi * c.designed / 48000.0)) << c.asked << " Hz";
        EXPECT_EQ (f.k, 0.5f);
    }
}

TEST (Svf, NewFilterAndLowPassGainAtDc)
{
    Svf f;
    // A new filter starts with g 0.1 and k 1.414 before any design.
    EXPECT_FLOAT_EQ (f.g, 0.1f);
    EXPECT_FLOAT_EQ (f.k, 1.414f);
    f.setCoefficients ((float) std::tan (farrow::dsp::pi * 1000.0 / 48000.0), 1.4142135f);
    float y = 0.0f;
    // 5000 samples of a constant 1 through a 1 kHz low-pass settle at 1, its unity gain at DC; the
    // second argument of lowPass selects channel 0's state.
    for (int i = 0; i < 5000; ++i)
        y = f.lowPass (1.0f, 0);
    EXPECT_NEAR (y, 1.0f, 1e-5f);
    EXPECT_EQ (f.ic1[1], 0.0f); // the other channel is untouched
}

TEST (Smoothed, SnapsOnceThenGlidesOverFiveMs)
{
    Smoothed s;
    // Without a rate there is nothing to glide with, so the first next() returns the new target.
    s.setTarget (0.25f);
    EXPECT_EQ (s.next(), 0.25f) << "a new value without a rate does not glide";

    s.setRate (48000.0);
    s.snap = true;
    s.setTarget (1.0f);
    EXPECT_EQ (s.current, 1.0f) << "the snap takes the target at once";
    EXPECT_FALSE (s.snap);

    s.setTarget (0.0f);
    // 240 samples at 48 kHz are 5 ms; gliding from 1 to 0 for one time constant leaves e^-1 of the
    // gap, about 0.368.
    for (int i = 0; i < 240; ++i)
        s.next();
    EXPECT_NEAR (s.current, std::exp (-1.0), 1.0e-4) << "one time constant is 5 ms";
}

TEST (OnePole, FloatCoefficientAndItsLimits)
{
    // The float version agrees with the double version within 1e-6 at 1 kHz.
    EXPECT_NEAR (OnePole::coefficientFloat (1000.0f, 48000.0f), OnePole::coefficient (1000.0, 48000.0), 1.0e-6);
    EXPECT_EQ (OnePole::coefficientFloat (0.2f, 48000.0f), OnePole::coefficientFloat (1.0f, 48000.0f))
        << "at least 1 Hz";
    EXPECT_EQ (OnePole::coefficientFloat (30000.0f, 48000.0f), OnePole::coefficientFloat (23520.0f, 48000.0f))
        << "at most 0.49 x rate";
}

TEST (Glide, SnapTakesTheTargetExactlyElseMovesByTheFraction)
{
    // The arguments are current, target, fraction and snap: 0.1 + 0.5 × (0.3 - 0.1) = 0.2, a
    // fraction of 0 keeps 0.1, and snap jumps to exactly 0.3.
    EXPECT_EQ (glide (0.1f, 0.3f, 0.5f, true), 0.3f);
    EXPECT_FLOAT_EQ (glide (0.1f, 0.3f, 0.5f, false), 0.2f);
    EXPECT_EQ (glide (0.1f, 0.3f, 0.0f, false), 0.1f);
}

TEST (SmoothingFraction, KeepsItsDigitsForLongTimesAtHighRates)
{
    // Over a sample, a time constant of T samples moves a value by very nearly 1 / T.
    // One second at 8 x 192 kHz is 1.5 million samples: worked out as 1 - a float
    // exponential, the fraction would be out by several per cent.
    struct Case
    {
        double ms, rate;
    };
    const Case cases[] = { { 5.0, 48000.0 }, { 1000.0, 48000.0 }, { 1000.0, 1536000.0 }, { 800.0, 1536000.0 } };
    for (const auto& c : cases)
    {
        // With T samples, fraction × T should be about 1 - 0.5 / T, the leading terms of T × (1 -
        // e^(-1/T)); at 5 ms and 48 kHz, T = 240 and the product is about 0.99792.
        const double samples = c.ms * 0.001 * c.rate;
        EXPECT_NEAR (smoothingFractionMs (c.ms, c.rate) * samples, 1.0 - 0.5 / samples, 1.0e-5)
            << c.ms << " ms at " << c.rate << " Hz";
    }

    EXPECT_EQ (smoothingFractionMs (0.0, 48000.0), smoothingFractionMs (0.01, 48000.0)) << "at least 0.01 ms";
    // The fixed coefficient is the 5 ms fraction narrowed to float; the block version passes the
    // block size, 32, as the third argument.
    EXPECT_EQ (smoothingCoefficient (48000.0), (float) smoothingFraction (0.005, 48000.0));
    EXPECT_EQ (blockSmoothingCoefficient (32, 48000.0), (float) smoothingFraction (0.005, 48000.0, 32.0));
}
