#pragma once

#include <algorithm>
#include <cmath>

// Numeric conventions every pedal kind and the Board follow: inline functions of
// plain values, for the audio thread as much as any other; nothing here allocates
// or owns anything.
namespace farrow::dsp
{

constexpr double pi = 3.14159265358979323846;

/** Knob and extra values are limited to 0..1 before use. */
inline float clamp01 (float x) noexcept { return x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f; }

/** dB to gain; at or below -96 dB the gain is exactly 0. */
inline float dbToGain (float db) noexcept { return db <= -96.0f ? 0.0f : std::pow (10.0f, db / 20.0f); }

/** How far a one-pole glide with a time constant of `seconds` moves towards its
    target over `samples` samples: 1 - exp(-samples / (seconds x rate)). Kept in
    double: for a long time constant at a high rate the exponential lies so close to
    1 that in float the fraction would keep only a few significant digits. */
inline double smoothingFraction (double seconds, double rate, double samples = 1.0) noexcept
{
    return 1.0 - std::exp (-samples / (seconds * rate));
}

/** The per-sample fraction of a time constant in milliseconds, taken as at least
    0.01 ms: the attack and release of the envelope followers. */
inline float smoothingFractionMs (double ms, double rate) noexcept
{
    return (float) smoothingFraction (std::max (ms, 0.01) * 0.001, rate);
}

/** Per-sample 5 ms smoothing coefficient at a rate. */
inline float smoothingCoefficient (double rate) noexcept { return (float) smoothingFraction (0.005, rate); }

/** 5 ms smoothing stepped once per call of n samples. */
inline float blockSmoothingCoefficient (int numSamples, double rate) noexcept
{
    return (float) smoothingFraction (0.005, rate, numSamples);
}

/** Once-per-call smoothing: the value moves towards its target by the fraction of
    blockSmoothingCoefficient, or takes the target exactly on a snap. */
inline float glide (float value, float target, float fraction, bool snap) noexcept
{
    return snap ? target : value + (target - value) * fraction;
}

/** A control that glides towards its target by the 5 ms fraction per sample. The snap
    flag (set at construction and by a pedal's reset) makes the next setTarget take the
    target at once, so the first call after a reset starts at the knob values. Until
    setRate the coefficient is 1: no glide. */
struct Smoothed
{
    float current = 0.0f;
    float target = 0.0f;
    float coefficient = 1.0f;
    bool snap = true;

    void setRate (double rate) noexcept { coefficient = smoothingCoefficient (rate); }

    void setTarget (float newTarget) noexcept
    {
        target = newTarget;
        if (snap)
        {
            current = newTarget;
            snap = false;
        }
    }

    /** Advances one sample and returns the new value. */
    float next() noexcept
    {
        current += (target - current) * coefficient;
        return current;
    }
};

/** Unchanged up to knee in size; beyond, bent so that it never reaches knee + 1. */
inline float softLimit (float x, float knee) noexcept
{
    const float size = std::abs (x);
    return size <= knee ? x : std::copysign (knee + std::tanh (size - knee), x);
}

/** Round to the nearest integer, ties to even (the current FP rounding mode). */
inline int roundToEven (double x) noexcept { return (int) std::nearbyint (x); }

/** A knob that selects from a list of count entries: nearest index, ties to even, limited. */
inline int listIndex (double position, int count) noexcept
{
    if (! (position > 0.0))
        return 0;
    const double limited = std::min (position, (double) (count - 1));
    return std::clamp (roundToEven (limited), 0, count - 1);
}

} // namespace farrow::dsp
