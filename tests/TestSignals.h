#pragma once

// Signals and measurements shared by the DSP tests: plain functions on the test's
// thread, owning only the buffers they return.

#include "engine/Board.h"
#include "engine/Catalogue.h"
#include "engine/Pedal.h"

#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

namespace farrow::test
{

constexpr double twoPi = 6.283185307179586476925286766559;

/** A sine of amplitude a at f Hz, n samples at rate. */
inline std::vector<float> sine (double f, double rate, int n, float a = 1.0f, double phase = 0.0)
{
    std::vector<float> out ((size_t) n);
    for (int i = 0; i < n; ++i)
        out[(size_t) i] = a * (float) std::sin (twoPi * f * i / rate + phase);
    return out;
}

/** Deterministic white noise in -a..a. */
inline std::vector<float> noise (int n, float a = 1.0f, std::uint32_t seed = 12345)
{
    std::vector<float> out ((size_t) n);
    for (auto& s : out)
    {
        seed = seed * 1664525u + 1013904223u;
        s = a * ((float) (seed >> 8) / 8388608.0f - 1.0f);
    }
    return out;
}

inline std::vector<float> impulse (int n, int at = 0, float a = 1.0f)
{
    std::vector<float> out ((size_t) n, 0.0f);
    if (at >= 0 && at < n)
        out[(size_t) at] = a;
    return out;
}

/** A straight line slope x n, n samples: a cubic delay-line read is exact on it, so
    the delay of every output sample can be read back from its value. */
inline std::vector<float> ramp (int n, double slope)
{
    std::vector<float> out ((size_t) n);
    for (int i = 0; i < n; ++i)
        out[(size_t) i] = (float) (slope * i);
    return out;
}

/** Complex amplitude of x at f Hz over [from, to), by correlation with a complex sine. */
inline std::complex<double> phasor (const std::vector<float>& x, double f, double rate, int from, int to)
{
    std::complex<double> sum;
    for (int i = from; i < to; ++i)
        sum += (double) x[(size_t) i] * std::polar (1.0, -twoPi * f * i / rate);
    return sum * (2.0 / (to - from));
}

/** Level of the f Hz component over [from, to), in dB relative to amplitude 1. */
inline double levelDb (const std::vector<float>& x, double f, double rate, int from, int to)
{
    return 20.0 * std::log10 (std::abs (phasor (x, f, rate, from, to)) + 1e-30);
}

/** |H(f)| in dB of a system from its impulse response h (which must have died away within h). */
inline double responseDb (const std::vector<float>& h, double f, double rate)
{
    // A rotating phasor, multiplied out by hand (std::complex's product checks for NaN).
    const double c = std::cos (twoPi * f / rate), s = -std::sin (twoPi * f / rate);
    double wr = 1.0, wi = 0.0, re = 0.0, im = 0.0;
    for (float x : h)
    {
        re += x * wr;
        im += x * wi;
        const double next = wr * c - wi * s;
        wi = wr * s + wi * c;
        wr = next;
    }
    return 20.0 * std::log10 (std::hypot (re, im) + 1e-30);
}

inline double rms (const std::vector<float>& x, int from = 0, int to = -1)
{
    if (to < 0)
        to = (int) x.size();
    double sum = 0.0;
    for (int i = from; i < to; ++i)
        sum += (double) x[(size_t) i] * x[(size_t) i];
    return to > from ? std::sqrt (sum / (to - from)) : 0.0;
}

inline float peak (const std::vector<float>& x, int from = 0, int to = -1)
{
    if (to < 0)
        to = (int) x.size();
    float p = 0.0f;
    for (int i = from; i < to; ++i)
        p = std::max (p, std::abs (x[(size_t) i]));
    return p;
}

inline bool allFinite (const std::vector<float>& x)
{
    for (float s : x)
        if (! std::isfinite (s))
            return false;
    return true;
}

inline double toDb (double gain) { return 20.0 * std::log10 (gain + 1e-30); }

/** The catalogue defaults of an entry's four extras: what the Board hands the pedal
    while the slot's extras are at their defaults. */
inline std::array<float, 4> defaultExtras (int id)
{
    const auto* info = dsp::findPedal (id);
    return { info->extras[0].defaultValue, info->extras[1].defaultValue, info->extras[2].defaultValue,
             info->extras[3].defaultValue };
}

/** Drives one pedal directly, the way the Board does: memory, prepare, rate, reset,
    then chunks of a fixed size with the same knobs and extras. */
struct PedalRig
{
    dsp::Pedal& pedal;
    double rate;
    std::vector<float> pool;

    PedalRig (dsp::Pedal& p, double runningRate, double poolRate = 0.0) : pedal (p), rate (runningRate)
    {
        const int size = p.memoryNeeded (poolRate > 0.0 ? poolRate : runningRate);
        pool.assign ((size_t) std::max (size, 0), 0.0f);
        p.setMemory (pool.empty() ? nullptr : pool.data(), (int) pool.size());
        p.prepare (poolRate > 0.0 ? poolRate : runningRate, 256);
        p.setSampleRate (runningRate);
        p.reset();
    }

    /** Processes left and right in place in chunks of `chunk`; extras may be null. */
    void run (std::vector<float>& left, std::vector<float>& right, float drive, float character,
              const float* extras = nullptr, int chunk = dsp::Board::maxChunk, double bpm = 120.0)
    {
        const int n = (int) std::min (left.size(), right.size());
        for (int start = 0; start < n; start += chunk)
        {
            const int count = std::min (chunk, n - start);
            if (extras != nullptr)
                pedal.setExtras (extras);
            pedal.setTempo (bpm);
            pedal.process (left.data() + start, right.data() + start, count, drive, character);
        }
    }

    /** Mono convenience: the same signal on both sides; returns the left output. */
    std::vector<float> runMono (const std::vector<float>& in, float drive, float character,
                                const float* extras = nullptr, int chunk = dsp::Board::maxChunk, double bpm = 120.0)
    {
        auto l = in, r = in;
        run (l, r, drive, character, extras, chunk, bpm);
        return l;
    }
};

} // namespace farrow::test
