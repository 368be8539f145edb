/*
 * Implements the audio work of two utility pedals. PushPedal glides its two knobs once per block,
 * rebuilds its peak biquad only when a glided value has moved by more than 1e-4, and applies a
 * per-sample smoothed output gain. FilterPedal glides cutoff and damping per sample and recomputes
 * its state-variable coefficients on every sample. setSampleRate has to run before process so that
 * the smoothers and designs use the host rate. reset snaps the smoothers so the next block starts
 * at the knob values instead of gliding to them.
 */
#include "engine/pedals/UtilityPedals.h"

#include "engine/PedalKinds.h"

namespace farrow::dsp
{

void PushPedal::setSampleRate (double sampleRate)
{
    rate = sampleRate;
    outputGain.setRate (rate);
    // Knobs are clamped to 0..1, so -1 can never match a glided value and the next process always
    // redesigns the peak.
    designedDrive = designedFreq = -1.0f;
}

void PushPedal::reset()
{
    outputGain.snap = true;
    knobSnap = true;
    peak.clear();
    designedDrive = designedFreq = -1.0f;
}

void PushPedal::process (float* left, float* right, int numSamples, float drive, float character)
{
    const float d = clamp01 (drive);
    const float c = clamp01 (character);
    outputGain.setTarget (dbToGain (12.0f * d));

    const float fraction = blockSmoothingCoefficient (numSamples, rate);
    smoothDrive = glide (smoothDrive, d, fraction, knobSnap);
    smoothFreq = glide (smoothFreq, c, fraction, knobSnap);
    knobSnap = false;

    if (std::abs (smoothDrive - designedDrive) > 1.0e-4f || std::abs (smoothFreq - designedFreq) > 1.0e-4f)
    {
        designedDrive = smoothDrive;
        designedFreq = smoothFreq;
        // Freq maps exponentially: 0 gives 150 Hz, 0.5 gives about 866 Hz, 1 gives about 5 kHz.
        const double hz = 150.0 * std::pow (33.333332, (double) clamp01 (smoothFreq));
        // The peak's gain is 18 dB times Drive, so Drive 0 makes it flat.
        peak.design (Biquad::peak, hz, 1.4, 18.0 * smoothDrive, rate);
    }

    for (int i = 0; i < numSamples; ++i)
    {
        const float g = outputGain.next();
        left[i] = g * peak.process (left[i], 0);
        right[i] = g * peak.process (right[i], 1);
    }
}

//==============================================================================
void FilterPedal::setSampleRate (double sampleRate)
{
    rate = sampleRate;
    cutoff.setRate (rate);
    damping.setRate (rate);
}

void FilterPedal::reset()
{
    cutoff.snap = damping.snap = true;
    filter.clear();
}

void FilterPedal::process (float* left, float* right, int numSamples, float drive, float character)
{
    // Cutoff runs 60 x 300^character: 60 Hz at 0, 18 kHz at 1.
    cutoff.setTarget (60.0f * std::pow (300.0f, clamp01 (character)));
    // The damping is 1/Q, with Q from 0.7071 at Drive 0 to about 10 at Drive 1 (damping about
    // 1.414 down to 0.1).
    damping.setTarget (1.0f / (0.7071f * std::pow (14.142272f, clamp01 (drive))));

    const auto rateF = (float) rate;
    const float top = 0.48f * rateF;
    constexpr auto piF = (float) pi;

    for (int i = 0; i < numSamples; ++i)
    {
        const float hz = cutoff.next();
        const float k = damping.next();
        // Cutoff is held between 5 Hz and 0.48 x rate, so tan stays finite and positive below its
        // pole at half the rate.
        const float warped = hz < 5.0f ? 5.0f * piF : piF * std::min (hz, top);
        filter.setCoefficients (std::tan (warped / rateF), k);
        left[i] = filter.lowPass (left[i], 0);
        right[i] = filter.lowPass (right[i], 1);
    }
}

namespace kinds
{
    std::unique_ptr<Pedal> makePush() { return std::make_unique<PushPedal>(); }
    std::unique_ptr<Pedal> makeFilter() { return std::make_unique<FilterPedal>(); }
} // namespace kinds

} // namespace farrow::dsp
