#include "engine/Board.h"

#include "engine/Simd.h"

#include <algorithm>
#include <cmath>

// The board stages around the slot chain: input gain, the low-keep crossover,
// the DC blocker, the gate, and the output stage (board mix, output gain, the
// oversampling switch fades, the safety limiter and the non-finite guard).

namespace farrow::dsp
{

namespace
{
    /** -0.3 dBFS, the limiter's ceiling. */
    const float limiterCeiling = (float) std::pow (10.0, -0.015);
} // namespace

void Board::applyInputGain (float* left, float* right, int n, float inputDb) noexcept
{
    inputGain.setTargetValue (dbToGain (inputDb));

    if (inputGain.isSmoothing())
    {
        for (int i = 0; i < n; ++i)
        {
            const float g = inputGain.getNextValue();
            left[i] *= g;
            right[i] *= g;
        }
    }
    else
    {
        const simd::Floats g (inputGain.getTargetValue());
        simd::forEachBatch (left, n, [&] (simd::Floats x) { return x * g; });
        simd::forEachBatch (right, n, [&] (simd::Floats x) { return x * g; });
    }
    inputPeak = peakOf (left, right, n);
}

void Board::splitLows (float* left, float* right, int n, float lowKeep) noexcept
{
    const bool on = lowKeep > 20.5f;

    if (on)
    {
        if (! crossoverActive || std::abs (lowKeep - lowKeepHz) > 0.25f)
        {
            lowKeepHz = lowKeep;

            // Two Butterworth pairs (Q = 1 / sqrt 2) in series per band: a
            // fourth-order Linkwitz-Riley split whose bands sum to an all-pass.
            constexpr double q = 0.70710678;
            crossover[0].designLowPass (lowKeep, q, sampleRate);
            crossover[1].designLowPass (lowKeep, q, sampleRate);
            crossover[2].designHighPass (lowKeep, q, sampleRate);
            crossover[3].designHighPass (lowKeep, q, sampleRate);
        }

        // Off before: the split starts from clean states and an empty lows ring,
        // so it never replays a low band from the last time it ran.
        if (! crossoverActive)
        {
            for (auto& section : crossover)
                section.clear();
            lowsDelay.clear();
        }

        float* channels[] = { left, right };
        for (int ch = 0; ch < 2; ++ch)
        {
            float* x = channels[ch];
            float* low = lows[ch].data();
            for (int i = 0; i < n; ++i)
            {
                low[i] = crossover[1].process (crossover[0].process (x[i], ch), ch);
                x[i] = crossover[3].process (crossover[2].process (x[i], ch), ch);
            }
        }

        lowsDelay.process (lows[0].data(), lows[1].data(), n);
    }

    // Follows the setting in every processed chunk, also while the split is off.
    crossoverActive = on;
}

void Board::addLows (float* left, float* right, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        left[i] += lows[0][(size_t) i];
        right[i] += lows[1][(size_t) i];
    }
}

void Board::blockDc (float* left, float* right, int n, bool on) noexcept
{
    if (dcFade <= 0.0f && ! on)
    {
        dcFilter.clear();
        return;
    }

    const float target = on ? 1.0f : 0.0f;
    simd::OnePoleLanes filter (dcFilter);
    for (int i = 0; i < n; ++i)
    {
        dcFade = towards (dcFade, target, k.dcFadeStep);
        const simd::Floats x = simd::stereo (left[i], right[i]);
        simd::split (x - simd::Floats (dcFade) * filter.lowPass (x), left[i], right[i]);
    }
    filter.storeTo (dcFilter);
}

void Board::runGate (float* left, float* right, int n, float gateDb) noexcept
{
    if (gateDb > -79.9f)
    {
        const float openLevel = dbToGain (gateDb);
        const float closeLevel = dbToGain (gateDb - 6.0f);
        const float* rawLeft = rawCopy[0].data();
        const float* rawRight = rawCopy[1].data();

        for (int i = 0; i < n; ++i)
        {
            // Keyed from the input as it arrived, before the input gain. A
            // non-finite input fails the comparison and leaves the detector alone.
            const float in = std::max (std::abs (rawLeft[i]), std::abs (rawRight[i]));
            gateEnv *= k.gateDecay;
            if (in > gateEnv)
                gateEnv = in;

            double target;
            if (gateEnv >= openLevel)
            {
                gateOpen = true;
                gateHold = k.gateHoldSamples;
                target = 1.0;
            }
            else if (gateEnv < closeLevel && gateOpen)
            {
                if (gateHold-- > 1)
                {
                    target = 1.0;
                }
                else
                {
                    gateOpen = false;
                    target = 0.0;
                }
            }
            else
            {
                target = gateOpen ? 1.0 : 0.0;
            }

            const double c = gateGain < target ? k.gateAttack : k.gateRelease;
            gateGain += (1.0 - c) * (target - gateGain);
            if (std::abs (target - gateGain) < 0.00001)
                gateGain = target;

            const float g = (float) gateGain;
            left[i] *= g;
            right[i] *= g;
        }
    }
    else if (gateGain < 1.0 || ! gateOpen)
    {
        // Switched off while closed or closing: open again within a few ms.
        gateOpen = true;
        for (int i = 0; i < n; ++i)
        {
            gateGain += (1.0 - gateGain) * (1.0 - k.gateAttack);
            if (1.0 - gateGain < 0.00001)
                gateGain = 1.0;

            const float g = (float) gateGain;
            left[i] *= g;
            right[i] *= g;
        }
    }
}

void Board::finishOutput (float* left, float* right, int n, const Settings& settings) noexcept
{
    mixRamp.setTargetValue (clamp01 (settings.mix));
    outputGain.setTargetValue (dbToGain (settings.output));

    const float* rawLeft = rawCopy[0].data();
    const float* rawRight = rawCopy[1].data();
    const float ceiling = limiterCeiling;
    double smallestGain = 1.0;
    float p = 0.0f;
    bool nonFinite = false;

    for (int i = 0; i < n; ++i)
    {
        const float mv = mixRamp.getNextValue();
        const float og = outputGain.getNextValue();

        // The board's dry signal is the latency-aligned input before the input gain.
        float l = left[i], r = right[i];
        if (mv <= 0.0f)
        {
            l = rawLeft[i];
            r = rawRight[i];
        }
        else if (mv < 1.0f)
        {
            l = rawLeft[i] + mv * (l - rawLeft[i]);
            r = rawRight[i] + mv * (r - rawRight[i]);
        }

        if (muteCountdown > 0)
        {
            --muteCountdown;
            l = r = 0.0f;
        }
        else
        {
            l *= og;
            r *= og;

            if (osPending || osFade < 1.0f)
            {
                osFade = towards (osFade, osPending ? 0.0f : 1.0f, k.osFadeStep);
                l *= osFade;
                r *= osFade;
            }
        }

        if (settings.limiter || limiterGain < 1.0)
        {
            const float peakHere = std::max (std::abs (l), std::abs (r));
            const double wanted = settings.limiter && peakHere > ceiling ? (double) (ceiling / peakHere) : 1.0;

            if (limiterGain > wanted)
            {
                limiterGain = wanted;
            }
            else
            {
                limiterGain += (wanted - limiterGain) * (1.0 - k.limiterRelease);
                if (std::abs (wanted - limiterGain) < 0.00001)
                    limiterGain = wanted;
            }

            if (limiterGain < 1.0)
            {
                const float g = (float) limiterGain;
                l *= g;
                r *= g;
                if (settings.limiter)
                {
                    l = std::clamp (l, -ceiling, ceiling);
                    r = std::clamp (r, -ceiling, ceiling);
                }
            }

            smallestGain = std::min (smallestGain, limiterGain);
        }

        left[i] = l;
        right[i] = r;
        p = std::max ({ p, std::abs (l), std::abs (r) });
        nonFinite = nonFinite || ! std::isfinite (l) || ! std::isfinite (r);
    }

    outputPeak = p;
    limiterDb =
        smallestGain < 1.0 ? (smallestGain <= 0.000001 ? 120.0f : (float) (-20.0 * std::log10 (smallestGain))) : 0.0f;

    if (nonFinite)
    {
        // Nothing non-finite is passed on: the chunk is silenced and every state
        // restarts, so the running pedals fade in again from silence.
        std::fill_n (left, n, 0.0f);
        std::fill_n (right, n, 0.0f);
        reset();
        return;
    }

    // The readings stay finite too, even when a pedal misbehaves behind a dry mix.
    if (! std::isfinite (inputPeak))
        inputPeak = 0.0f;
    for (auto& slot : slots)
    {
        if (! std::isfinite (slot.peak))
            slot.peak = 0.0f;
        if (! std::isfinite (slot.reductionDb))
            slot.reductionDb = 0.0f;
    }
}

} // namespace farrow::dsp
