#pragma once

#include "engine/DspMath.h"
#include "engine/Filters.h"
#include "engine/Pedal.h"

// The two utilities: tools to shape what reaches the next pedal. Run by the Board on
// the audio thread, in the order the pedal contract gives (engine/Pedal.h); each
// instance owns all of its state as plain members.
namespace farrow::dsp
{

/** Clean boost with a resonant peak: up to +12 dB overall and a further +18 dB at
    the peak (Freq, 150 Hz to 5 kHz), to make the next pedal tear at one frequency.
    At Drive 0 it passes its input through unchanged. */
class PushPedal final : public Pedal
{
public:
    void prepare (double, int) override {}
    void setSampleRate (double sampleRate) override;
    void reset() override;
    void process (float* left, float* right, int numSamples, float drive, float character) override;

private:
    double rate = 48000.0;
    Smoothed outputGain;
    Biquad peak;
    float designedDrive = -1.0f, designedFreq = -1.0f;
    float smoothDrive = 0.0f, smoothFreq = 0.0f;
    bool knobSnap = true;
};

/** Resonant low-pass (state-variable): Cutoff 60 Hz to 18 kHz, Reso from a Q of
    0.7071 to 10, both glided per sample and designed every sample so that sweeps
    stay smooth at audio rate. */
class FilterPedal final : public Pedal
{
public:
    void prepare (double, int) override {}
    void setSampleRate (double sampleRate) override;
    void reset() override;
    void process (float* left, float* right, int numSamples, float drive, float character) override;

private:
    double rate = 48000.0;
    Smoothed cutoff, damping;
    Svf filter;
};

} // namespace farrow::dsp
