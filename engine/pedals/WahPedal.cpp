/*
 * Implements the four wah flavours. A voice table picks the filter mode, the sweep range and the
 * output gain for each flavour. process runs a stereo-linked envelope follower and glides a
 * position towards Pedal plus the signed envelope amount. Every eight samples it redesigns the
 * filter at that position, then mixes the state-variable outputs by mode. setExtras sets Q, attack
 * and release; setSampleRate resets, so filter state, envelope and glide restart at the new rate.
 */
#include "engine/pedals/WahPedal.h"

#include "engine/DspMath.h"
#include "engine/PedalKinds.h"

#include <cmath>

namespace farrow::dsp
{

namespace
{
    const WahPedal::Voice voices[] = {
        { WahPedal::bandPass, 420.0f, 2300.0f, 5.0f, 2.5f }, // Wah
        { WahPedal::bandPass, 220.0f, 1300.0f, 8.0f, 2.8f }, // Growl
        { WahPedal::lowPass, 140.0f, 6000.0f, 9.0f, 0.6f },  // Acid Wah
        { WahPedal::formants, 0.0f, 0.0f, 10.0f, 1.4f },     // Talk
    };

    constexpr int updateInterval = 8;

    // The follower's span: -40 dB leaves the wah at the pedal, -6 dB moves it fully.
    float envelopeAmount (float level) noexcept
    {
        const float db = level > 1.0e-6f ? 20.0f * std::log10 (level) : -120.0f;
        // Maps -40 dB to 0, -23 dB to 0.5 and -6 dB to 1.
        return std::clamp ((db + 40.0f) / 34.0f, 0.0f, 1.0f);
    }
} // namespace

const WahPedal::Voice& WahPedal::voiceFor (int flavour) noexcept
{
    // A flavour outside 0..3 falls back to the first voice.
    return voices[flavour >= 0 && flavour < 4 ? flavour : 0];
}

WahPedal::FormantPair WahPedal::formantsAt (float p) noexcept
{
    // Talk moves linearly: (320, 850) Hz at 0, (800, 1200) at 0.5, (300, 2400) at 1, and the two
    // halves meet at 0.5.
    if (p < 0.5f)
    {
        const float u = 2.0f * p;
        return { 320.0f + 480.0f * u, 850.0f + 350.0f * u };
    }
    const float u = 2.0f * p - 1.0f;
    return { 800.0f - 500.0f * u, 1200.0f + 1200.0f * u };
}

WahPedal::WahPedal (int flavour) : voice (&voiceFor (flavour)) {}

void WahPedal::setSampleRate (double sampleRate)
{
    rate = sampleRate;
    reset();
}

void WahPedal::reset()
{
    for (auto& s : sections)
        s.clear();
    envelope = 0.0f;
    countdown = 0;
    snap = true;
}

void WahPedal::setExtras (const float* x)
{
    // Q spans 1..16, attack 1..50 ms and release 20..1000 ms.
    q = 1.0f + 15.0f * clamp01 (x[0]);
    attackMs = std::pow (50.0f, clamp01 (x[1]));
    releaseMs = 20.0f * std::pow (50.0f, clamp01 (x[2]));
}

void WahPedal::design (float p) noexcept
{
    if (voice->mode == formants)
    {
        const auto pair = formantsAt (p);
        sections[0].setFrequency (pair.f1, 1.0f / q, rate);
        sections[1].setFrequency (pair.f2, 1.0f / q, rate);
    }
    else
    {
        // The sweep is exponential between loHz and hiHz: Wah at position 0.5 sits near 983 Hz.
        sections[0].setFrequency (voice->loHz * std::pow ((double) voice->hiHz / voice->loHz, (double) p), 1.0f / q,
                                  rate);
    }
}

void WahPedal::process (float* left, float* right, int n, float pedalKnob, float envKnob)
{
    const float glide = (float) smoothingFraction (0.012, rate);
    const float attack = smoothingFractionMs (attackMs, rate);
    const float release = smoothingFractionMs (releaseMs, rate);

    // Env maps 0..1 to -1..1 with a dead zone of 0.04 either side of centre, rescaled so the
    // knob's ends still reach -1 and +1.
    float env = 2.0f * clamp01 (envKnob) - 1.0f;
    if (std::abs (env) <= 0.04f)
        env = 0.0f;
    else
        env = (env - std::copysign (0.04f, env)) / 0.96f;

    const float pedal = clamp01 (pedalKnob);
    // After a reset the position starts at the Pedal knob instead of sweeping up from zero.
    if (snap)
        position = pedal;
    snap = false;

    const float k = 1.0f / q;
    const float gain = voice->outputGain;
    float* io[2] = { left, right };

    for (int i = 0; i < n; ++i)
    {
        // Both channels drive one follower, so the wah moves the same on each side.
        const float level = std::max (std::abs (left[i]), std::abs (right[i]));
        envelope += (level - envelope) * (level > envelope ? attack : release);
        // Stops the follower at zero instead of decaying ever closer to it in silence.
        if (envelope < 1.0e-9f)
            envelope = 0.0f;

        // With Env in its dead zone the level cannot move the wah: skip the logarithm.
        const float target = env == 0.0f ? pedal : std::clamp (envelopeAmount (envelope) * env + pedal, 0.0f, 1.0f);
        position += (target - position) * glide;

        // countdown is zero after a reset, so the first sample always designs the filter.
        if (countdown == 0)
        {
            design (position);
            countdown = updateInterval;
        }
        --countdown;

        for (int ch = 0; ch < 2; ++ch)
        {
            const float x = io[ch][i];
            float band;
            const float low = sections[0].tick (x, ch, band);
            float y;
            switch (voice->mode)
            {
                case bandPass:
                    y = 0.1f * low + band * k;
                    break;
                case lowPass:
                    y = softLimit (low, 1.5f);
                    break;
                // Only the formant mode ticks the second section, so that section keeps no state
                // in the other modes.
                default:
                {
                    float band2;
                    sections[1].tick (x, ch, band2);
                    y = 2.0f * (band + 0.7f * band2) * k;
                    break;
                }
            }
            io[ch][i] = y * gain;
        }
    }
}

namespace kinds
{
    std::unique_ptr<Pedal> makeWah (int flavour) { return std::make_unique<WahPedal> (flavour); }
} // namespace kinds

} // namespace farrow::dsp
