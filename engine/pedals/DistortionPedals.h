#pragma once

#include "engine/DspMath.h"
#include "engine/Filters.h"
#include "engine/Pedal.h"

// The four pedals of the Distortions category. Each has two smoothed knobs that glide
// over 5 ms per sample (and start at the knob values after a reset), keeps its states
// per channel and uses no extras, third knob, tempo or delay memory. Run by the Board
// on the audio thread, in the order the pedal contract gives (engine/Pedal.h); each
// instance owns all of its state as plain members.
namespace farrow::dsp
{

/** Op-amp clipper: gain into a bandwidth that narrows as the gain rises, a slew-rate
    limit (Slew), a hard clip with first-order antiderivative anti-aliasing and a
    7.5 kHz low-pass. Its output never exceeds 0.42 in size. */
class RodentPedal final : public Pedal
{
public:
    void prepare (double, int) override {}
    void setSampleRate (double sampleRate) override;
    void reset() override;
    void process (float* left, float* right, int numSamples, float drive, float character) override;

    /** The slew stage's step from its output y towards the input x (limited to +-8),
        at most limit in size. When the input swung from beyond one edge (previous
        input p) to beyond the other within the sample, the output rose for the part
        of the sample before the crossing and fell after it. */
    static float slewStep (float p, float x, float y, float limit) noexcept;

private:
    /** Replaces each of n slewed samples by the hard clip at +-1 averaged over the
        step from the sample before it (previous: the one before the run, updated to
        the run's last), the clip's first-order antiderivative anti-aliasing. */
    static void clipRun (float* y, float& previous, int n) noexcept;

    double rate = 48000.0;
    Smoothed gain, slew;
    OnePole inputHighPass, bandwidth, outputLowPass;
    bool outputTwoTap = false;
    float bandwidthHz = -1.0f;
    float slewOut[2] = {}, slewIn[2] = {}, clipIn[2] = {}, outputIn[2] = {};
};

/** Soft clip of the mids above 250 Hz, the clean signal kept beside it, under a
    tone low-pass from 900 Hz to 9 kHz. */
class WarmPedal final : public Pedal
{
public:
    void prepare (double, int) override {}
    void setSampleRate (double sampleRate) override;
    void reset() override;
    void process (float* left, float* right, int numSamples, float drive, float character) override;

private:
    double rate = 48000.0;
    Smoothed gain, tone;
    OnePole clipHighPass, clipLowPass, toneLowPass;
};

/** Tape saturation: a small low bump, a soft clip, and a low-pass that closes from
    18 kHz towards 2.5 kHz as the level and the Wear rise. */
class TapePedal final : public Pedal
{
public:
    void prepare (double, int) override {}
    void setSampleRate (double sampleRate) override;
    void reset() override;
    void process (float* left, float* right, int numSamples, float drive, float character) override;

private:
    double rate = 48000.0;
    Smoothed gain, wear;
    OnePole envelope;
    Biquad bump;
    OnePole tone[2]; // each channel's cutoff follows its own level
};

/** Saturates only the lows below a split frequency (Core, 60 to 500 Hz); everything
    above passes unchanged. */
class IronPedal final : public Pedal
{
public:
    void prepare (double, int) override {}
    void setSampleRate (double sampleRate) override;
    void reset() override;
    void process (float* left, float* right, int numSamples, float drive, float character) override;

private:
    double rate = 48000.0;
    Smoothed gain, core;
    OnePole split[3];
};

} // namespace farrow::dsp
