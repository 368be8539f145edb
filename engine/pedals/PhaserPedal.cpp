/*
 * A phaser: each sample smooths Depth, advances one shared sine phase and runs both channels
 * through their allpass chains, with coefficients rebuilt every few samples from that phase. The
 * Rate knob is smoothed once per block. setExtras sets feedback, frequency shift and stereo
 * offset. setSampleRate calls reset, which derives the depth smoothing from the rate and clears
 * every stage memory. The first block after reset takes both knobs directly.
 */
#include "engine/pedals/PhaserPedal.h"

#include "engine/Filters.h"
#include "engine/PedalKinds.h"

#include <cmath>

namespace farrow::dsp
{

namespace
{
    const PhaserPedal::Voice voices[] = {
        { 4, 200.0f, 2000.0f, 0.3f, 0.1f, 0.05f, 6.0f, false },   // Phaser
        { 8, 120.0f, 3500.0f, 0.55f, 0.15f, 0.03f, 4.0f, false }, // Phase 8
        { 4, 80.0f, 900.0f, 0.0f, 0.25f, 0.3f, 8.0f, true },      // Vibe
        { 6, 150.0f, 3000.0f, 0.85f, 0.0f, 0.05f, 5.0f, false },  // Reso
    };

    // Coefficients are rebuilt once per this many samples, so the sin and exp calls run once per
    // eight samples.
    constexpr int updateInterval = 8;

    /** The stages stop at 0.45 x rate. */
    float stageCoefficient (double frequency, double rate) noexcept
    {
        // Capping at 0.45 × rate (21600 Hz at 48 kHz) keeps a shifted sweep below Nyquist.
        return allpassCoefficient (std::min (frequency, 0.45 * rate), rate);
    }
} // namespace

const float PhaserPedal::vibeSpread[4] = { 1.0f, 2.2f, 4.7f, 11.0f };

const PhaserPedal::Voice& PhaserPedal::voiceFor (int flavour) noexcept
{
    return voices[flavour >= 0 && flavour < 4 ? flavour : 0];
}

PhaserPedal::PhaserPedal (int flavour) : voice (&voiceFor (flavour)) {}

void PhaserPedal::setSampleRate (double sampleRate)
{
    rate = sampleRate;
    reset();
}

void PhaserPedal::reset()
{
    depthCoefficient = smoothingCoefficient (rate);
    rateSnap = depthSnap = true;
    phase = 0.0;
    // A countdown of 0 makes the first sample build the coefficients before any stage reads them.
    countdown = 0;
    for (int ch = 0; ch < 2; ++ch)
    {
        for (int k = 0; k < maxStages; ++k)
            coefficient[ch][k] = stageIn[ch][k] = stageOut[ch][k] = 0.0f;
        lastOut[ch] = 0.0f;
    }
}

void PhaserPedal::setExtras (const float* x)
{
    feedback = 0.95f * clamp01 (x[0]);
    // Shift is 2^(2x - 1): from 0.5 to 2, an octave either side of the voice's range.
    shift = std::exp2 (2.0f * clamp01 (x[1]) - 1.0f);
    stereo = 2.0f * clamp01 (x[2]);
}

void PhaserPedal::updateCoefficients() noexcept
{
    const double range = std::log ((double) voice->hiHz / voice->loHz);

    for (int ch = 0; ch < 2; ++ch)
    {
        const double channelPhase = phase + (ch == 1 ? (double) voice->spread * stereo : 0.0);
        double b = 0.5 + 0.5 * std::sin (2.0 * pi * channelPhase);
        // Squaring keeps b in 0..1 but lingers near 0, so the Vibe's sweep spends longer at the
        // low end.
        if (voice->vibe)
            b *= b;

        // The exponent spans 0.5 ± 0.5 × depth of the log range. At depth 0 f is sqrt(lo × hi),
        // 632 Hz for the Phaser's 200–2000. At depth 1 it reaches lo and hi, all times shift.
        const double f = voice->loHz * (double) shift * std::exp (((b - 0.5) * depth + 0.5) * range);

        if (voice->vibe)
        {
            for (int k = 0; k < voice->stages; ++k)
                coefficient[ch][k] = stageCoefficient (f * vibeSpread[k], rate);
        }
        else
        {
            const float a = stageCoefficient (f, rate);
            for (int k = 0; k < voice->stages; ++k)
                coefficient[ch][k] = a;
        }
    }
}

void PhaserPedal::process (float* left, float* right, int n, float rateKnob, float depthKnob)
{
    const double rateTarget =
        voice->rateMin * std::pow ((double) voice->rateMax / voice->rateMin, (double) clamp01 (rateKnob));
    if (rateSnap)
        sweepRate = rateTarget;
    else
        sweepRate += (rateTarget - sweepRate) * smoothingFraction (0.05, rate, n);
    rateSnap = false;

    depthTarget = clamp01 (depthKnob);
    if (depthSnap)
        depth = depthTarget;
    depthSnap = false;

    const double phaseStep = sweepRate / rate;
    const int stages = voice->stages;
    float* io[2] = { left, right };

    for (int i = 0; i < n; ++i)
    {
        depth += (depthTarget - depth) * depthCoefficient;
        phase += phaseStep;
        if (phase >= 1.0)
            phase -= 1.0;

        if (countdown == 0)
        {
            updateCoefficients();
            countdown = updateInterval;
        }
        --countdown;

        for (int ch = 0; ch < 2; ++ch)
        {
            const float input = io[ch][i];
            // Feedback uses the chain's output from the previous sample, a one-sample loop.
            float x = input + feedback * lastOut[ch];
            for (int k = 0; k < stages; ++k)
            {
                const float a = coefficient[ch][k];
                // First-order allpass: y = a·x + x[n−1] − a·y[n−1].
                const float y = a * x + stageIn[ch][k] - a * stageOut[ch][k];
                stageIn[ch][k] = x;
                stageOut[ch][k] = y;
                x = y;
            }
            lastOut[ch] = x;
            io[ch][i] = (x + input) * 0.5f;
        }
    }
}

namespace kinds
{
    std::unique_ptr<Pedal> makePhaser (int flavour) { return std::make_unique<PhaserPedal> (flavour); }
} // namespace kinds

} // namespace farrow::dsp
