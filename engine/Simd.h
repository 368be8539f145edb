#pragma once

#include "engine/Filters.h"

#include <algorithm>
#include <type_traits>
#include <utility>

#include <xsimd/xsimd.hpp>

/*  SIMD for the pedals, in two shapes, on xsimd's batches and vector maths.

    Stereo lanes. Most pedals run recursions per sample (filters, envelopes,
    slew limits), which forbid working on several samples of one channel at once;
    but left and right run the same recursion with the same coefficients, so they
    share one batch: lane 0 holds the left channel, lane 1 the right (a wider batch
    repeats the pair; those lanes are computed and never read).

    Runs of samples. Where no recursion runs (a clipper, a gain), consecutive
    samples of one channel fill the lanes instead (forEachBatch). A kind whose
    clippers sit between filters runs them in passes over the chunk: the filters
    between two clippers sample by sample in stereo lanes, then the clipper over
    the whole run. Every sample still passes the same operations in the same
    order, only the samples are taken in another order, so the result is the same
    and the processor's out-of-order engine can overlap the samples' work.

    Each lane does exactly the float arithmetic of the scalar form, so a filter in
    lanes gives bit for bit what it gives channel by channel; only the vector maths
    (xsimd::tanh and its kin) differs from the C library's, by less than 1e-6.

    Audio thread. The lane forms of the filters are locals of one process call:
    made from the filter record at its start (coefficients and states), run per
    sample, and their states written back at its end, so that the records stay the
    state a reset clears and a test reads.
*/
namespace farrow::dsp::simd
{

using Floats = xsimd::batch<float>;
using Doubles = xsimd::batch<double>;

/** Left in lane 0, right in lane 1, the pair repeated across a wider batch. */
template <typename Batch, typename T>
inline Batch pairOf (T left, T right) noexcept
{
    alignas (Batch::arch_type::alignment()) T values[Batch::size];
    for (std::size_t i = 0; i < Batch::size; i += 2)
    {
        values[i] = left;
        values[i + 1] = right;
    }
    return Batch::load_aligned (values);
}

inline Floats stereo (float left, float right) noexcept { return pairOf<Floats> (left, right); }

/** The two channels' values of a batch in stereo lanes. */
template <typename Batch>
inline void split (const Batch& x, typename Batch::value_type& left, typename Batch::value_type& right) noexcept
{
    alignas (Batch::arch_type::alignment()) typename Batch::value_type values[Batch::size];
    x.store_aligned (values);
    left = values[0];
    right = values[1];
}

/** The first count values at x (all of a batch when count reaches its width), the
    rest of the batch zeros. */
inline Floats loadFirst (const float* x, int count) noexcept
{
    constexpr int width = (int) Floats::size;
    if (count >= width)
        return Floats::load_unaligned (x);

    alignas (Floats::arch_type::alignment()) float values[width] = {};
    std::copy (x, x + std::max (count, 0), values);
    return Floats::load_aligned (values);
}

/** Writes the first count values of a batch to x. */
inline void storeFirst (const Floats& values, float* x, int count) noexcept
{
    constexpr int width = (int) Floats::size;
    if (count >= width)
    {
        values.store_unaligned (x);
        return;
    }

    alignas (Floats::arch_type::alignment()) float all[width];
    values.store_aligned (all);
    std::copy (all, all + std::max (count, 0), x);
}

/** Replaces each of n samples by f of it, a batch of consecutive samples at a time
    (the last, partial batch padded with zeros that are thrown away). f takes the
    batch, or the batch and the index of its first sample. */
template <typename Function>
inline void forEachBatch (float* x, int n, Function&& f) noexcept
{
    constexpr int width = (int) Floats::size;
    const auto apply = [&f] (Floats in, int i)
    {
        if constexpr (std::is_invocable_v<Function, Floats, int>)
            return f (in, i);
        else
            return f (in);
    };

    int i = 0;
    for (; i + width <= n; i += width)
        apply (Floats::load_unaligned (x + i), i).store_unaligned (x + i);
    if (i < n)
        storeFirst (apply (loadFirst (x + i, n - i), i), x + i, n - i);
}

/** The engine's vector maths, xsimd's: within 1e-7 of the exact functions, and the
    same in every lane and on every machine. Every pedal takes its tanh, sine and
    cosine from here (a test sweeps them against the double-precision functions). */
inline Floats tanh (Floats x) noexcept { return xsimd::tanh (x); }
inline Floats sin (Floats x) noexcept { return xsimd::sin (x); }
inline std::pair<Floats, Floats> sincos (Floats x) noexcept { return xsimd::sincos (x); }

/** One value through the vector tanh, for constants that must match what the
    batches compute. */
inline float tanh (float x) noexcept { return tanh (Floats (x)).get (0); }

/** Replaces each of n angles (radians) by its sine. */
inline void sines (float* angle, int n) noexcept
{
    forEachBatch (angle, n, [] (Floats x) { return sin (x); });
}

/** Replaces each of n angles (radians) by its sine, and puts its cosine in cosine. */
inline void sinesAndCosines (float* sine, float* cosine, int n) noexcept
{
    for (int j = 0; j < n; j += (int) Floats::size)
    {
        const auto [s, c] = sincos (loadFirst (sine + j, n - j));
        storeFirst (s, sine + j, n - j);
        storeFirst (c, cosine + j, n - j);
    }
}

/** A Biquad in stereo lanes: y = b0 x + s1; s1 = b1 x - a1 y + s2; s2 = b2 x - a2 y. */
struct BiquadLanes
{
    Floats b0, b1, b2, a1, a2, s1, s2;

    explicit BiquadLanes (const Biquad& q) noexcept
        : b0 (q.b0),
          b1 (q.b1),
          b2 (q.b2),
          a1 (q.a1),
          a2 (q.a2),
          s1 (stereo (q.s1[0], q.s1[1])),
          s2 (stereo (q.s2[0], q.s2[1]))
    {
    }

    Floats process (Floats x) noexcept
    {
        const Floats y = b0 * x + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        return y;
    }

    void storeTo (Biquad& q) const noexcept
    {
        split (s1, q.s1[0], q.s1[1]);
        split (s2, q.s2[0], q.s2[1]);
    }
};

/** A trapezoidal OnePole in stereo lanes: v = (x - s) G, low = s + v, s = low + v. */
struct OnePoleLanes
{
    Floats G, s;

    explicit OnePoleLanes (const OnePole& p) noexcept : G (p.G), s (stereo (p.s[0], p.s[1])) {}

    Floats lowPass (Floats x) noexcept
    {
        const Floats v = (x - s) * G;
        const Floats low = s + v;
        s = low + v;
        return low;
    }

    Floats highPass (Floats x) noexcept { return x - lowPass (x); }

    void storeTo (OnePole& p) const noexcept { split (s, p.s[0], p.s[1]); }
};

} // namespace farrow::dsp::simd
