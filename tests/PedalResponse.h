#pragma once

// Steady-state responses: measured through a pedal, and the closed forms to hold
// them against. Plain functions on the test's thread; they own only what they return.

#include "engine/Filters.h"
#include "tests/TestSignals.h"

#include <cmath>
#include <complex>
#include <initializer_list>

namespace farrow::test
{

/** Complex gain of a pedal (left channel) at f Hz for a sine of the given amplitude,
    measured over whole periods after half a second of settling. */
inline std::complex<double> pedalResponse (dsp::Pedal& pedal, double rate, double f, float amplitude, float drive,
                                           float character, const float* extras = nullptr)
{
    const int settle = (int) (0.5 * rate);
    const int cycles = std::max (1, (int) std::ceil (0.2 * f));
    const int window = (int) std::lround (cycles * rate / f);
    const auto in = sine (f, rate, settle + window, amplitude);

    PedalRig rig (pedal, rate);
    const auto out = rig.runMono (in, drive, character, extras);
    return phasor (out, f, rate, settle, settle + window) / phasor (in, f, rate, settle, settle + window);
}

inline double gainDb (std::complex<double> h) { return toDb (std::abs (h)); }

/** Response of one biquad section at f Hz, from its (float) coefficients. */
inline std::complex<double> biquadAt (const dsp::Biquad& b, double f, double rate)
{
    const auto z1 = std::polar (1.0, -twoPi * f / rate);
    const auto z2 = z1 * z1;
    return ((double) b.b0 + (double) b.b1 * z1 + (double) b.b2 * z2) / (1.0 + (double) b.a1 * z1 + (double) b.a2 * z2);
}

/** A freshly designed section's response at f Hz. */
inline std::complex<double> designedAt (dsp::Biquad::Type type, double hz, double q, double db, double f, double rate)
{
    dsp::Biquad b;
    b.design (type, hz, q, db, rate);
    return biquadAt (b, f, rate);
}

/** Magnitudes of the trapezoidal (prewarped bilinear) one-pole and of the cookbook
    second-order low- and high-pass, at f Hz for a cutoff fc. */
inline double warpedRatio (double f, double fc, double rate)
{
    return std::tan (dsp::pi * f / rate) / std::tan (dsp::pi * std::min (fc, 0.49 * rate) / rate);
}
inline double onePoleLowPassGain (double f, double fc, double rate)
{
    const double w = warpedRatio (f, fc, rate);
    return 1.0 / std::sqrt (1.0 + w * w);
}
inline double onePoleHighPassGain (double f, double fc, double rate)
{
    const double w = warpedRatio (f, fc, rate);
    return w / std::sqrt (1.0 + w * w);
}
inline double secondOrderLowPassGain (double f, double fc, double q, double rate)
{
    const double w = warpedRatio (f, fc, rate);
    return 1.0 / std::sqrt ((1.0 - w * w) * (1.0 - w * w) + w * w / (q * q));
}
inline double secondOrderHighPassGain (double f, double fc, double q, double rate)
{
    const double w = warpedRatio (f, fc, rate);
    return w * w * secondOrderLowPassGain (f, fc, q, rate);
}

} // namespace farrow::test
