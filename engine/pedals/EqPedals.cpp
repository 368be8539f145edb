/*
 * Runs a three-band equaliser as three biquads in series (low, then mid, then high), with each
 * flavour's starting frequencies and band shapes taken from a fixed voice table. setExtras moves
 * the band frequencies and setThirdKnob sets the High gain. process glides the three gains,
 * redesigns only the bands whose gain or frequency moved since their last design, then filters
 * both channels in place. setSampleRate and reset mark every band as undesigned, so the next
 * process call designs all three.
 */
#include "engine/pedals/EqPedals.h"

#include "engine/PedalKinds.h"

namespace farrow::dsp
{

const EqPedal::Voice& EqPedal::voiceFor (Flavour flavour) noexcept
{
    // clang-format off
    static const Voice voices[4] = {
        { 120.0f,  1000.0f, 0.7f,  5000.0f, false, false, 12.0f }, // EQ
        {  55.0f,   220.0f, 1.0f,   900.0f, false, true,  12.0f }, // Bass EQ
        { 350.0f,  1100.0f, 1.4f,  3200.0f, true,  true,  12.0f }, // Mid EQ
        { 250.0f,  3500.0f, 0.9f, 11000.0f, false, false, 12.0f }, // Air EQ
    };
    // clang-format on
    return voices[std::clamp ((int) flavour, 0, 3)];
}

// Only a reference to the static voice is kept; the four band settings are copied so setExtras can
// move them without touching the table.
EqPedal::EqPedal (Flavour flavour)
    : voice (voiceFor (flavour)), lowHz (voice.lowHz), midHz (voice.midHz), midQ (voice.midQ), highHz (voice.highHz)
{
}

void EqPedal::setSampleRate (double sampleRate)
{
    rate = sampleRate;
    // 100 dB lies outside every gain the knobs can give (Low and Mid reach 12 dB, High -24 to 12),
    // so each band fails the match in process and is designed again at the new rate.
    designed.lowDb = designed.midDb = designed.highDb = 100.0f;
}

void EqPedal::reset()
{
    low.clear();
    mid.clear();
    high.clear();
    snap = true;
    designed.lowDb = designed.midDb = designed.highDb = 100.0f;
}

void EqPedal::setThirdKnob (float value) { thirdKnob = std::isnan (value) ? 0.0f : std::clamp (value, -24.0f, 12.0f); }

void EqPedal::setExtras (const float* extras)
{
    // Each extra from 0 to 1 maps exponentially: Low 30 to 600 Hz (0.5 gives about 134 Hz), Mid
    // 200 to 6000 Hz, High 1500 to 16000 Hz; Mid Q runs linearly from 0.3 to 6.
    lowHz = 30.0f * std::pow (20.0f, clamp01 (extras[0]));
    midHz = 200.0f * std::pow (30.0f, clamp01 (extras[1]));
    midQ = 0.3f + 5.7f * clamp01 (extras[2]);
    highHz = 1500.0f * std::pow (10.666667f, clamp01 (extras[3]));
}

void EqPedal::process (float* left, float* right, int numSamples, float drive, float character)
{
    // A knob at 0.5 gives 0 dB, at 1 gives +rangeDb and at 0 gives -rangeDb; with 12 dB, a drive
    // of 0.75 gives +6 dB.
    const float lowTarget = voice.rangeDb * (2.0f * clamp01 (drive) - 1.0f);
    const float midTarget = voice.rangeDb * (2.0f * clamp01 (character) - 1.0f);
    const float highTarget = thirdKnob;

    const float fraction = blockSmoothingCoefficient (numSamples, rate);
    lowDb = glide (lowDb, lowTarget, fraction, snap);
    midDb = glide (midDb, midTarget, fraction, snap);
    highDb = glide (highDb, highTarget, fraction, snap);
    snap = false;

    if (std::abs (lowDb - designed.lowDb) > 0.001f || lowHz != designed.lowHz)
    {
        if (voice.lowPeak)
            low.design (Biquad::peak, lowHz, 1.0, lowDb, rate);
        else
            low.design (Biquad::lowShelf, lowHz, 0.7071, lowDb, rate);
        designed.lowDb = lowDb;
        designed.lowHz = lowHz;
    }

    if (std::abs (midDb - designed.midDb) > 0.001f || midHz != designed.midHz || midQ != designed.midQ)
    {
        mid.design (Biquad::peak, midHz, midQ, midDb, rate);
        designed.midDb = midDb;
        designed.midHz = midHz;
        designed.midQ = midQ;
    }

    // The High band stops lower than the others' limit, so that a shelf near the
    // top of a low running rate keeps its shape.
    const float highAt = std::min (highHz, (float) (0.45 * rate));
    // highAt, not highHz, is stored, so the comparison sees the capped value; at 22050 Hz a 16000
    // Hz setting is designed at 9922.5 Hz.
    if (std::abs (highDb - designed.highDb) > 0.001f || highAt != designed.highHz)
    {
        if (voice.highPeak)
            high.design (Biquad::peak, highAt, 1.0, highDb, rate);
        else
            high.design (Biquad::highShelf, highAt, 0.7071, highDb, rate);
        designed.highDb = highDb;
        designed.highHz = highAt;
    }

    float* const channels[2] = { left, right };
    for (int ch = 0; ch < 2; ++ch)
    {
        float* samples = channels[ch];
        for (int i = 0; i < numSamples; ++i)
            samples[i] = high.process (mid.process (low.process (samples[i], ch), ch), ch);
    }
}

namespace kinds
{
    std::unique_ptr<Pedal> makeEq (int flavour)
    {
        // The flavour is clamped before the cast, so any int yields one of the four voices.
        return std::make_unique<EqPedal> ((EqPedal::Flavour) std::clamp (flavour, 0, 3));
    }
} // namespace kinds

} // namespace farrow::dsp
