#pragma once

#include "engine/DspMath.h"

/*  The filter building blocks the pedal kinds and the Board share: the biquad
    (peak and shelves), the stereo state-variable filter, the first-order allpass
    coefficient and the one-pole.

    Plain values: each filter owns only its coefficients and its two channels'
    states. Designing and running them allocates nothing, so both happen on the
    audio thread as well as while preparing.
*/
namespace farrow::dsp
{

/** One biquad section, transposed direct form II, stereo states, shared coefficients.
    A new section passes its input through unchanged. */
struct Biquad
{
    enum Type
    {
        peak = 2,
        lowShelf = 3,
        highShelf = 4
    };

    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float s1[2] = {}, s2[2] = {};

    /** Cookbook design in double precision; leaves the states alone. The frequency
        is limited to 5 Hz .. 0.49 x rate, q to at least 0.05. Any other type value
        keeps the coefficients as they are. */
    void design (Type type, double frequency, double q, double gainDb, double sampleRate) noexcept;

    /** Cookbook second-order low- and high-pass, with the frequency and q limits of
        design; the states are left alone. */
    void designLowPass (double frequency, double q, double sampleRate) noexcept;
    void designHighPass (double frequency, double q, double sampleRate) noexcept;

    float process (float x, int channel) noexcept
    {
        const float y = b0 * x + s1[channel];
        s1[channel] = b1 * x - a1 * y + s2[channel];
        s2[channel] = b2 * x - a2 * y;
        return y;
    }

    void clear() noexcept { s1[0] = s1[1] = s2[0] = s2[1] = 0.0f; }
};

/** Stereo trapezoidal (zero-delay-feedback) state-variable filter. */
struct Svf
{
    float ic1[2] = {}, ic2[2] = {};
    float g = 0.1f, k = 1.414f, a1 = 0.0f, a2 = 0.0f, a3 = 0.0f;

    /** k of a Butterworth response (Q = 1 / sqrt 2). */
    static constexpr float butterworth = 1.4142135f;

    /** g = tan(pi f / rate), already limited by the caller; k = 1 / Q. */
    void setCoefficients (float newG, float newK) noexcept
    {
        g = newG;
        k = newK;
        a1 = 1.0f / (1.0f + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }

    /** Coefficients for a cutoff, taken as 5 Hz below 5 Hz and limited to 0.48 x rate. */
    void setFrequency (double frequency, float newK, double rate) noexcept
    {
        const double f = frequency < 5.0 ? 5.0 : std::min (frequency, 0.48 * rate);
        setCoefficients ((float) std::tan (pi * f / rate), newK);
    }

    /** One sample of one channel; returns the low-pass, writes the band-pass. */
    float tick (float x, int channel, float& band) noexcept
    {
        const float w = x - ic2[channel];
        band = a1 * ic1[channel] + a2 * w;
        const float low = ic2[channel] + a2 * ic1[channel] + a3 * w;
        ic1[channel] = 2.0f * band - ic1[channel];
        ic2[channel] = 2.0f * low - ic2[channel];
        return low;
    }

    float lowPass (float x, int channel) noexcept
    {
        float band;
        return tick (x, channel, band);
    }

    float bandPass (float x, int channel) noexcept
    {
        float band;
        tick (x, channel, band);
        return band;
    }

    float highPass (float x, int channel) noexcept
    {
        float band;
        const float low = tick (x, channel, band);
        return x - k * band - low;
    }

    void clear() noexcept { ic1[0] = ic1[1] = ic2[0] = ic2[1] = 0.0f; }
};

/** Coefficient a of a first-order allpass, y = a x + x1 - a y1, at a frequency the
    caller has limited: (t - 1) / (t + 1) with t = tan(pi f / rate). */
inline float allpassCoefficient (double frequency, double rate) noexcept
{
    const double t = std::tan (pi * frequency / rate);
    return (float) ((t - 1.0) / (t + 1.0));
}

/** Trapezoidal one-pole: per sample v = (x - s) G, low = s + v, s = low + v. */
struct OnePole
{
    float G = 0.0f;
    float s[2] = {};

    /** G for a cutoff, limited to 0.49 x rate. */
    static float coefficient (double frequency, double rate) noexcept
    {
        const double t = std::tan (pi * std::min (frequency, 0.49 * rate) / rate);
        return (float) (t / (1.0 + t));
    }

    /** The same in single precision, for cutoffs worked out while processing:
        the frequency is limited to 1 Hz .. 0.49 x rate. */
    static float coefficientFloat (float frequency, float rate) noexcept
    {
        const float f = std::min (std::max (frequency, 1.0f), 0.49f * rate);
        const float t = std::tan ((float) pi * f / rate);
        return t / (1.0f + t);
    }

    void setFrequency (double frequency, double rate) noexcept { G = coefficient (frequency, rate); }

    float lowPass (float x, int channel) noexcept
    {
        const float v = (x - s[channel]) * G;
        const float low = s[channel] + v;
        s[channel] = low + v;
        return low;
    }

    float highPass (float x, int channel) noexcept { return x - lowPass (x, channel); }

    void clear() noexcept { s[0] = s[1] = 0.0f; }
};

} // namespace farrow::dsp
