#include "DynamicsPedals.h"

#include "../PedalKinds.h"

#include <algorithm>
#include <cmath>

namespace farrow::dsp
{

const CompressorPedal::Voice& CompressorPedal::voiceFor (int flavour) noexcept
{
    static const Voice voices[] = {
        { 4.0f, 6.0f, 5.0f, 0.0f, 0.0f, false, false },      // Comp
        { 20.0f, 2.0f, 0.3f, 0.0f, 0.0f, false, true },      // Squash
        { 2.0f, 10.0f, 30.0f, 100.0f, 10.0f, false, false }, // Glue
        { 3.0f, 12.0f, 10.0f, 0.0f, 20.0f, true, false },    // Opto
    };
    return voices[std::clamp (flavour, 0, 3)];
}

CompressorPedal::CompressorPedal (int flavour)
    : voice (voiceFor (flavour)), ratio (voice.ratio), attackMs (voice.attackMs), kneeDb (voice.kneeDb)
{
}

void CompressorPedal::setSampleRate (double sampleRate)
{
    rate = sampleRate;
    thresholdCoefficient = smoothingCoefficient (rate);
    sidechain.setFrequency (std::max ((double) voice.sidechainHighPassHz, 10.0), rate);
    reset();
}

void CompressorPedal::reset()
{
    sidechain.clear();
    meanSquare = 0.0f;
    reduction = 0.0f;
    reported = 0.0f;
    snap = true;
}

void CompressorPedal::setExtras (const float* x)
{
    if (x == nullptr)
        return;

    ratio = 1.5f + 18.5f * clamp01 (x[0]);
    attackMs = 0.1f * std::pow (1000.0f, clamp01 (x[1]));
    kneeDb = std::max (18.0f * clamp01 (x[2]), 0.01f);
    makeupDb = (2.0f * clamp01 (x[3]) - 1.0f) * 12.0f;
}

void CompressorPedal::process (float* left, float* right, int n, float amount, float releaseKnob)
{
    const float thresholdTarget = -36.0f * clamp01 (amount);
    if (snap)
    {
        threshold = thresholdTarget;
        snap = false;
    }

    const double releaseMs = 30.0 * std::pow (1000.0 / 30.0, (double) clamp01 (releaseKnob));
    const float attack = smoothingFractionMs (attackMs, rate);
    const float release = smoothingFractionMs (releaseMs, rate);
    const bool rms = voice.rmsMs > 0.0f;
    const float window = rms ? smoothingFractionMs (voice.rmsMs, rate) : 0.0f;
    const bool highPass = voice.sidechainHighPassHz > 0.0f;
    const float slope = 1.0f - 1.0f / ratio;
    const float halfKnee = 0.5f * kneeDb;

    float g = reduction;
    float deepest = 0.0f;
    // The states in locals over the loop, where they stay in registers.
    float thresholdNow = threshold, square = meanSquare;
    OnePole filter = sidechain;

    for (int i = 0; i < n; ++i)
    {
        thresholdNow += (thresholdTarget - thresholdNow) * thresholdCoefficient;

        float sl = left[i], sr = right[i];
        if (highPass)
        {
            sl = filter.highPass (sl, 0);
            sr = filter.highPass (sr, 1);
        }

        float level = std::max (std::abs (sl), std::abs (sr));
        if (rms)
        {
            square += (level * level - square) * window;
            if (square < 1.0e-20f)
                square = 0.0f;
            level = std::sqrt (square);
        }

        const float over = 20.0f * std::log10 (level + 1.0e-9f) - thresholdNow;
        float target = 0.0f;
        if (over >= halfKnee)
            target = over * slope;
        else if (over > -halfKnee)
            target = (over + halfKnee) * (over + halfKnee) / (2.0f * kneeDb) * slope;

        if (target > g)
        {
            g += (target - g) * attack;
        }
        else
        {
            float q = release;
            if (voice.opto)
                q *= std::clamp (0.4f + 0.35f * g, 0.4f, 2.5f);
            g += (target - g) * std::min (q, 1.0f);
        }
        if (g < 1.0e-6f)
            g = 0.0f;
        deepest = std::max (deepest, g);

        const float gain = dbToGain (-thresholdNow * slope * 0.55f + makeupDb - g);
        float yl = left[i] * gain, yr = right[i] * gain;
        if (voice.grit)
        {
            yl = std::tanh (0.8f * yl) * 1.25f;
            yr = std::tanh (0.8f * yr) * 1.25f;
        }
        left[i] = yl;
        right[i] = yr;
    }

    threshold = thresholdNow;
    meanSquare = square;
    sidechain = filter;
    reduction = g;
    reported = deepest;
}

//==============================================================================
LimiterPedal::LimiterPedal (int f) : flavour (std::clamp (f, 0, 3)) {}

void LimiterPedal::setSampleRate (double sampleRate)
{
    rate = sampleRate;
    reset();
}

void LimiterPedal::reset()
{
    smoothing = smoothingCoefficient (rate);
    driveSnap = softSnap = true;
    envelope = 1.0f;
    reported = 0.0f;
}

void LimiterPedal::setExtras (const float* x)
{
    if (x != nullptr)
        ceiling = std::pow (10.0f, -12.0f * (1.0f - clamp01 (x[0])) / 20.0f);
}

void LimiterPedal::process (float* left, float* right, int n, float gainKnob, float second)
{
    const float driveTarget = std::pow (10.0f, 24.0f * clamp01 (gainKnob) / 20.0f);
    const float softTarget = clamp01 (second);
    if (driveSnap)
    {
        drive = driveTarget;
        driveSnap = false;
    }
    if (softSnap)
    {
        soft = softTarget;
        softSnap = false;
    }

    const double releaseMs = 10.0 * std::pow (80.0, (double) softTarget) * (flavour == maximize ? 0.3 : 1.0);
    const float release = smoothingFractionMs (releaseMs, rate);
    const float vintageAttack = (float) smoothingFraction (0.0015, rate);
    const float c = ceiling;
    const float shaperScale = 1.4f * c;
    float e = envelope;
    float lowest = 1.0f;

    for (int i = 0; i < n; ++i)
    {
        drive += (driveTarget - drive) * smoothing;
        soft += (softTarget - soft) * smoothing;

        float xl = left[i] * drive, xr = right[i] * drive;
        const float peak = std::max (std::abs (xl), std::abs (xr));

        if (flavour == clipper)
        {
            auto clip = [c, s = soft] (float x)
            {
                const float h = std::clamp (x / c, -1.0f, 1.0f);
                return (h + (std::tanh (x / c) - h) * s) * c;
            };
            left[i] = clip (xl);
            right[i] = clip (xr);
            if (peak > c)
                lowest = std::min (lowest, c / peak);
            continue;
        }

        float shaped = peak, preShaping = 1.0f;
        if (flavour == maximize)
        {
            xl = std::tanh (xl / shaperScale) * shaperScale;
            xr = std::tanh (xr / shaperScale) * shaperScale;
            shaped = std::max (std::abs (xl), std::abs (xr));
            if (peak > c)
                preShaping = shaped / peak;
        }

        const float target = shaped > c ? c / shaped : 1.0f;
        if (target < e)
        {
            e = flavour == vintage ? e + (target - e) * vintageAttack : target;
        }
        else
        {
            e += (target - e) * release;
            if (1.0f - e < 1.0e-6f)
                e = 1.0f;
        }

        if (flavour == vintage)
        {
            left[i] = std::tanh (xl * e / c) * c;
            right[i] = std::tanh (xr * e / c) * c;
        }
        else
        {
            left[i] = std::clamp (xl * e, -c, c);
            right[i] = std::clamp (xr * e, -c, c);
        }
        lowest = std::min (lowest, preShaping * e);
    }

    envelope = e;
    reported = std::max (0.0f, -20.0f * std::log10 (std::max (lowest, 1.0e-4f)));
}

//==============================================================================
namespace kinds
{
    std::unique_ptr<Pedal> makeCompressor (int flavour) { return std::make_unique<CompressorPedal> (flavour); }
    std::unique_ptr<Pedal> makeLimiter (int flavour) { return std::make_unique<LimiterPedal> (flavour); }
} // namespace kinds

} // namespace farrow::dsp
