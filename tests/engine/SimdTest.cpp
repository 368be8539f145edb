#include "engine/Simd.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace farrow::dsp;

namespace
{
float floatFromBits (std::uint32_t bits)
{
    float x;
    std::memcpy (&x, &bits, sizeof x);
    return x;
}

/** A vector function the pedals use in place of the C library's, the double
    function it stands for, and the inputs the pedals can hand it. */
struct VectorFunction
{
    std::string name;
    std::function<simd::Floats (simd::Floats)> vector;
    std::function<double (double)> reference;
    float lowest, highest;    // both included
    float denseFrom, denseTo; // where every float is tried
};

/** Largest |vector(x) - reference(x)| over every stride-th float of [lowest,
    highest] and every float of the dense stretch [denseFrom, denseTo). */
double largestError (const VectorFunction& f, std::uint32_t stride, float& worstAt)
{
    std::vector<float> inputs;
    const auto add = [&] (float x)
    {
        if (x >= f.lowest && x <= f.highest)
            inputs.push_back (x);
    };

    for (float sign : { 1.0f, -1.0f })
        for (std::uint64_t bits = 0; bits < 0x7f800000u; bits += stride)
            add (sign * floatFromBits ((std::uint32_t) bits));
    for (float x = f.denseFrom; x < f.denseTo; x = std::nextafter (x, f.denseTo))
        add (x);
    add (f.lowest);
    add (f.highest);

    double worst = 0.0;
    constexpr int width = (int) simd::Floats::size;
    alignas (simd::Floats::arch_type::alignment()) float in[width], out[width];
    for (size_t start = 0; start < inputs.size(); start += width)
    {
        for (int k = 0; k < width; ++k)
            in[k] = inputs[std::min (start + (size_t) k, inputs.size() - 1)];
        f.vector (simd::Floats::load_aligned (in)).store_aligned (out);
        for (int k = 0; k < width; ++k)
        {
            const double error = std::abs ((double) out[k] - f.reference ((double) in[k]));
            if (! (error <= worst)) // a NaN result counts as the worst
            {
                worst = std::isnan (error) ? HUGE_VAL : error;
                worstAt = in[k];
            }
        }
    }
    return worst;
}
} // namespace

// The vector maths stands in for the C library's only within 1e-6 of the exact
// function, over everything the pedals can feed it: the amps', clippers' and
// delays' tanh takes any finite float; the sines and cosines of the modulation
// take angles of 0 to 2 pi. Every 1009th float of the range, and each float of a
// stretch where the function's error peaks (tanh changes its formula at 0.625).
TEST (VectorMaths, StaysWithinOneMillionthOfTheExactFunction)
{
    using simd::Floats;
    const float largest = std::numeric_limits<float>::max();
    const float twoPi = (float) (2.0 * farrow::dsp::pi);
    const VectorFunction functions[] = {
        { "tanh", [] (Floats x) { return simd::tanh (x); }, [] (double x) { return std::tanh (x); }, -largest, largest,
          0.5f, 1.0f },
        { "sin", [] (Floats x) { return simd::sin (x); }, [] (double x) { return std::sin (x); }, 0.0f, twoPi, 3.0f,
          twoPi },
        { "sincos (sine)", [] (Floats x) { return simd::sincos (x).first; }, [] (double x) { return std::sin (x); },
          0.0f, twoPi, 3.0f, twoPi },
        { "sincos (cosine)", [] (Floats x) { return simd::sincos (x).second; }, [] (double x) { return std::cos (x); },
          0.0f, twoPi, 3.0f, twoPi },
    };

    for (const auto& f : functions)
    {
        float worstAt = 0.0f;
        const double error = largestError (f, 1009, worstAt);
        EXPECT_LE (error, 1e-6) << f.name << " at " << worstAt;
    }
}

TEST (VectorMaths, TanhKeepsSignsZeroAndSaturation)
{
    EXPECT_EQ (simd::tanh (0.0f), 0.0f);
    EXPECT_EQ (simd::tanh (1.0e30f), 1.0f);
    EXPECT_EQ (simd::tanh (-1.0e30f), -1.0f);
    EXPECT_EQ (simd::tanh (std::numeric_limits<float>::infinity()), 1.0f);
    for (float x : { 1.0e-20f, 0.1f, 0.625f, 3.0f })
        EXPECT_EQ (simd::tanh (-x), -simd::tanh (x)) << x;
}

// Filters in stereo lanes compute exactly what the scalar forms compute, channel by
// channel, and leave the same states behind.
TEST (StereoLanes, FiltersMatchTheScalarFormsBitForBit)
{
    Biquad scalar;
    scalar.design (Biquad::peak, 1200.0, 0.9, 7.0, 48000.0);
    OnePole pole;
    pole.setFrequency (300.0, 48000.0);
    Biquad laneRecord = scalar;
    OnePole poleRecord = pole;

    const auto left = farrow::test::noise (512, 0.8f, 1), right = farrow::test::noise (512, 0.8f, 2);
    simd::BiquadLanes q (laneRecord);
    simd::OnePoleLanes p (poleRecord);
    int differing = 0;
    for (size_t i = 0; i < left.size(); ++i)
    {
        float l, r;
        simd::split (p.highPass (q.process (simd::stereo (left[i], right[i]))), l, r);
        differing += l != pole.highPass (scalar.process (left[i], 0), 0);
        differing += r != pole.highPass (scalar.process (right[i], 1), 1);
    }
    q.storeTo (laneRecord);
    p.storeTo (poleRecord);

    EXPECT_EQ (differing, 0);
    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_EQ (laneRecord.s1[ch], scalar.s1[ch]);
        EXPECT_EQ (laneRecord.s2[ch], scalar.s2[ch]);
        EXPECT_EQ (poleRecord.s[ch], pole.s[ch]);
    }
}

// forEachBatch reaches every sample of a run of any length, the tail included, and
// no sample beyond it.
TEST (StereoLanes, ForEachBatchCoversEveryLength)
{
    for (int n = 0; n <= 2 * (int) simd::Floats::size + 1; ++n)
    {
        std::vector<float> x ((size_t) n + 1, 1.0f);
        simd::forEachBatch (x.data(), n, [] (simd::Floats b) { return b * simd::Floats (3.0f); });
        for (int i = 0; i < n; ++i)
            EXPECT_EQ (x[(size_t) i], 3.0f) << "length " << n << ", sample " << i;
        EXPECT_EQ (x.back(), 1.0f) << "length " << n << ": the sample after the run";

        // The form that is told where its batch starts.
        std::vector<float> y ((size_t) n, 0.0f);
        simd::forEachBatch (y.data(), n, [] (simd::Floats b, int first) { return b + simd::Floats ((float) first); });
        for (int i = 0; i < n; ++i)
            EXPECT_EQ (y[(size_t) i], (float) (i / (int) simd::Floats::size * (int) simd::Floats::size)) << i;
    }
}
