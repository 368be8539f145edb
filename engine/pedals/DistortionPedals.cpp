#include "engine/pedals/DistortionPedals.h"

#include "engine/PedalKinds.h"
#include "engine/Simd.h"

namespace farrow::dsp
{

//==============================================================================
void RodentPedal::setSampleRate (double sampleRate)
{
    rate = sampleRate;
    gain.setRate (rate);
    slew.setRate (rate);
    inputHighPass.setFrequency (55.0, rate);
    outputLowPass.setFrequency (7500.0, rate);
    bandwidthHz = -1.0f;

    // Below 30 kHz the one-pole's coefficient passes one half: its pole turns
    // negative, its impulse response alternates in sign and the clip's output can
    // come out at up to 2G times its level (0.52 was measured at 16 kHz, not 0.42).
    // There the filter becomes the two-tap section G x + (1 - G) x[n-1], whose
    // impulse response is never negative, so the output stays within the clip's
    // bound; at one half the two are the same filter.
    outputTwoTap = outputLowPass.G > 0.5f;
}

void RodentPedal::reset()
{
    gain.snap = slew.snap = true;
    inputHighPass.clear();
    bandwidth.clear();
    outputLowPass.clear();
    for (int ch = 0; ch < 2; ++ch)
        slewOut[ch] = slewIn[ch] = clipIn[ch] = outputIn[ch] = 0.0f;
}

float RodentPedal::slewStep (float p, float x, float y, float limit) noexcept
{
    const float d0 = p - y;
    const float d1 = x - y;
    if ((d0 > limit && d1 < -limit) || (d0 < -limit && d1 > limit))
        return (2.0f * d0 / (d0 - d1) - 1.0f) * (d0 > 0.0f ? limit : -limit);

    return std::clamp (std::clamp (x, -8.0f, 8.0f) - y, -limit, limit);
}

void RodentPedal::process (float* left, float* right, int numSamples, float drive, float character)
{
    const float gainTarget = dbToGain (6.0f + 54.0f * clamp01 (drive));
    gain.setTarget (gainTarget);
    slew.setTarget (90000.0f * std::pow (1.0f / 75.0f, clamp01 (character)));

    // The op-amp's gain-bandwidth product: more gain, less top.
    const float bandwidthTarget = std::clamp (2.0e6f / gainTarget, 2000.0f, 20000.0f);
    if (std::abs (bandwidthTarget - bandwidthHz) > 0.5f)
    {
        bandwidthHz = bandwidthTarget;
        bandwidth.setFrequency (bandwidthHz, rate);
    }

    // A run at a time: gain, bandwidth and the slew limit sample by sample (their
    // states carry from one sample to the next), then the clip over the whole run,
    // its quotients two at a time in double, then the output filter.
    const auto rateF = (float) rate;
    constexpr int maxRun = 64;

    for (int done = 0; done < numSamples;)
    {
        const int n = std::min (numSamples - done, maxRun);
        float* const run[2] = { left + done, right + done };
        done += n;

        // The states live in locals over each loop, where the compiler keeps them
        // in registers.
        {
            OnePole highPass = inputHighPass, band = bandwidth;
            Smoothed g = gain, s = slew;
            float y[2] = { slewOut[0], slewOut[1] }, p[2] = { slewIn[0], slewIn[1] };
            for (int i = 0; i < n; ++i)
            {
                const float gi = g.next();
                const float limit = s.next() / rateF;

                for (int ch = 0; ch < 2; ++ch)
                {
                    float x = highPass.highPass (run[ch][i], ch) * gi;
                    x = band.lowPass (x, ch);
                    y[ch] += slewStep (p[ch], x, y[ch], limit);
                    p[ch] = x;
                    run[ch][i] = y[ch];
                }
            }
            inputHighPass = highPass;
            bandwidth = band;
            gain = g;
            slew = s;
            for (int ch = 0; ch < 2; ++ch)
            {
                slewOut[ch] = y[ch];
                slewIn[ch] = p[ch];
            }
        }

        for (int ch = 0; ch < 2; ++ch)
        {
            clipRun (run[ch], clipIn[ch], n);

            // The 7.5 kHz output low-pass, whose impulse response must never go
            // negative, or a clipped square would overshoot the clip's bound: see
            // setSampleRate.
            float* x = run[ch];
            if (outputTwoTap)
            {
                const float G = outputLowPass.G;
                float last = outputIn[ch];
                for (int i = 0; i < n; ++i)
                {
                    const float in = x[i];
                    x[i] = (G * in + (1.0f - G) * last) * 0.42f;
                    last = in;
                }
                outputIn[ch] = last;
            }
            else
            {
                OnePole low = outputLowPass;
                for (int i = 0; i < n; ++i)
                    x[i] = low.lowPass (x[i], ch) * 0.42f;
                outputLowPass.s[ch] = low.s[ch];
            }
        }
    }
}

void RodentPedal::clipRun (float* y, float& previous, int n) noexcept
{
    // Each sample's clip is the average over the step from the one before it: the
    // difference quotient of the clip's antiderivative, taken in double. Near the
    // clip level, the float squares of two values 1e-4 apart carry enough rounding
    // to put the quotient a little past +-1, and the output past its bound of 0.42.
    using simd::Doubles;
    constexpr int maxRun = 64;
    double now[maxRun + Doubles::size], before[maxRun + Doubles::size], quotient[maxRun + Doubles::size];
    float earlier[maxRun];
    earlier[0] = previous;
    std::copy (y, y + n - 1, earlier + 1);
    previous = y[n - 1];

    for (int i = 0; i < n; ++i)
    {
        now[i] = (double) y[i];
        before[i] = (double) earlier[i];
    }
    for (int i = n; i < n + (int) Doubles::size; ++i)
        now[i] = before[i] = 0.0;

    const Doubles one (1.0), half (0.5);
    const auto integral = [&] (Doubles u)
    {
        const Doubles a = xsimd::abs (u);
        return xsimd::select (a <= one, half * u * u, a - half);
    };
    for (int i = 0; i < n; i += (int) Doubles::size)
    {
        const Doubles u = Doubles::load_unaligned (now + i), w = Doubles::load_unaligned (before + i);
        ((integral (u) - integral (w)) / (u - w)).store_unaligned (quotient + i);
    }

    // Where the step is too short for the quotient to be exact, the midpoint.
    for (int i = 0; i < n; ++i)
        y[i] = std::abs (y[i] - earlier[i]) > 1.0e-4f ? (float) quotient[i]
                                                      : std::clamp ((y[i] + earlier[i]) * 0.5f, -1.0f, 1.0f);
}

//==============================================================================
void WarmPedal::setSampleRate (double sampleRate)
{
    rate = sampleRate;
    gain.setRate (rate);
    tone.setRate (rate);
    clipHighPass.setFrequency (250.0, rate);
    clipLowPass.setFrequency (5500.0, rate);
}

void WarmPedal::reset()
{
    gain.snap = tone.snap = true;
    clipHighPass.clear();
    clipLowPass.clear();
    toneLowPass.clear();
}

void WarmPedal::process (float* left, float* right, int numSamples, float drive, float character)
{
    gain.setTarget (dbToGain (6.0f + 36.0f * clamp01 (drive)));
    tone.setTarget (900.0f * std::pow (10.0f, clamp01 (character)));

    // A run at a time: the glides, then the high-pass into the clipper, the tanh a
    // batch of samples at a time, then the low-passes.
    const auto rateF = (float) rate;
    constexpr int maxRun = 64;
    for (int done = 0; done < numSamples;)
    {
        const int n = std::min (numSamples - done, maxRun);
        float* const run[2] = { left + done, right + done };
        done += n;

        float gains[maxRun], toneCoefficients[maxRun];
        for (int i = 0; i < n; ++i)
        {
            gains[i] = gain.next();
            toneCoefficients[i] = OnePole::coefficientFloat (tone.next(), rateF);
        }

        float clipped[2][maxRun];
        OnePole highPass = clipHighPass;
        for (int ch = 0; ch < 2; ++ch)
        {
            for (int i = 0; i < n; ++i)
                clipped[ch][i] = highPass.highPass (run[ch][i], ch) * gains[i];
            simd::forEachBatch (clipped[ch], n, [] (simd::Floats x) { return simd::tanh (x); });
        }
        clipHighPass = highPass;

        OnePole lowPass = clipLowPass, toneFilter = toneLowPass;
        for (int i = 0; i < n; ++i)
        {
            toneFilter.G = toneCoefficients[i];
            for (int ch = 0; ch < 2; ++ch)
            {
                const float k = lowPass.lowPass (clipped[ch][i], ch);
                run[ch][i] = toneFilter.lowPass (0.5f * run[ch][i] + k, ch) * 0.55f;
            }
        }
        clipLowPass = lowPass;
        toneLowPass = toneFilter;
    }
}

//==============================================================================
void TapePedal::setSampleRate (double sampleRate)
{
    rate = sampleRate;
    gain.setRate (rate);
    wear.setRate (rate);
    envelope.setFrequency (30.0, rate);
    bump.design (Biquad::peak, 75.0, 0.9, 2.0, rate);
}

void TapePedal::reset()
{
    gain.snap = wear.snap = true;
    envelope.clear();
    bump.clear();
    tone[0].clear();
    tone[1].clear();
}

void TapePedal::process (float* left, float* right, int numSamples, float drive, float character)
{
    gain.setTarget (dbToGain (24.0f * clamp01 (drive)));
    wear.setTarget (clamp01 (character));

    const auto rateF = (float) rate;
    const float logSpan = std::log (2500.0f / 18000.0f);
    float* const channels[2] = { left, right };

    for (int i = 0; i < numSamples; ++i)
    {
        const float g = gain.next();
        const float w = wear.next();
        const float makeUp = 1.0f / std::sqrt (g);

        for (int ch = 0; ch < 2; ++ch)
        {
            const float u = g * bump.process (channels[ch][i], ch);
            const float y = u / std::sqrt (u * u + 1.0f);
            const float e = envelope.lowPass (std::abs (y), ch);
            const float t = std::clamp (0.5f * e + 0.65f * w, 0.0f, 1.0f);
            auto& lowPass = tone[ch];
            lowPass.G = OnePole::coefficientFloat (18000.0f * std::exp (t * logSpan), rateF);
            channels[ch][i] = lowPass.lowPass (y, 0) * makeUp;
        }
    }
}

//==============================================================================
void IronPedal::setSampleRate (double sampleRate)
{
    rate = sampleRate;
    gain.setRate (rate);
    core.setRate (rate);
}

void IronPedal::reset()
{
    gain.snap = core.snap = true;
    for (auto& p : split)
        p.clear();
}

void IronPedal::process (float* left, float* right, int numSamples, float drive, float character)
{
    gain.setTarget (dbToGain (26.0f * clamp01 (drive)));
    core.setTarget (60.0f * std::pow (500.0f / 60.0f, clamp01 (character)));

    // A run at a time: the glides, the split's lows, then their tanh a batch of
    // samples at a time.
    const auto rateF = (float) rate;
    constexpr int maxRun = 64;
    for (int done = 0; done < numSamples;)
    {
        const int n = std::min (numSamples - done, maxRun);
        float* const run[2] = { left + done, right + done };
        done += n;

        float gains[maxRun], makeUps[maxRun], lows[2][maxRun];
        OnePole a = split[0], b = split[1], c = split[2];
        for (int i = 0; i < n; ++i)
        {
            const float g = gain.next();
            gains[i] = g;
            makeUps[i] = 1.0f / std::sqrt (g);
            a.G = b.G = c.G = OnePole::coefficientFloat (core.next(), rateF);
            for (int ch = 0; ch < 2; ++ch)
                lows[ch][i] = c.lowPass (b.lowPass (a.lowPass (run[ch][i], ch), ch), ch);
        }
        split[0] = a;
        split[1] = b;
        split[2] = c;

        for (int ch = 0; ch < 2; ++ch)
        {
            float saturated[maxRun];
            std::copy (lows[ch], lows[ch] + n, saturated);
            simd::forEachBatch (saturated, n,
                                [&] (simd::Floats low, int i) {
                                    return simd::tanh (low * simd::loadFirst (gains + i, n - i))
                                           * simd::loadFirst (makeUps + i, n - i);
                                });
            for (int i = 0; i < n; ++i)
                run[ch][i] = run[ch][i] - lows[ch][i] + saturated[i];
        }
    }
}

//==============================================================================
namespace kinds
{
    std::unique_ptr<Pedal> makeRodent() { return std::make_unique<RodentPedal>(); }
    std::unique_ptr<Pedal> makeWarm() { return std::make_unique<WarmPedal>(); }
    std::unique_ptr<Pedal> makeTape() { return std::make_unique<TapePedal>(); }
    std::unique_ptr<Pedal> makeIron() { return std::make_unique<IronPedal>(); }
} // namespace kinds

} // namespace farrow::dsp
