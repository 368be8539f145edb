#pragma once

#include "engine/DspMath.h"
#include "engine/Filters.h"
#include "engine/Pedal.h"

#include <vector>

// The three pedals of the Extreme category. Like the distortions they glide their knobs
// over 5 ms, start at the knob values after a reset and keep per-channel states; none
// uses the extras, the third knob, the tempo or the slot's delay memory. Run by the
// Board on the audio thread, in the order the pedal contract gives (engine/Pedal.h);
// each instance owns its state as plain members, and Glitch its two rings, which only
// prepare allocates.
namespace farrow::dsp
{

/** A fixed, very high-gain voicing: two clippers, then four peaks whose depth is
    Teeth (glided once per call), with the output scaled down as they rise. */
class ChainsawPedal final : public Pedal
{
public:
    void prepare (double, int) override {}
    void setSampleRate (double sampleRate) override;
    void reset() override;
    void process (float* left, float* right, int numSamples, float drive, float character) override;

private:
    void designTeeth (float teeth) noexcept;

    double rate = 48000.0;
    Smoothed gain;
    float teethValue = 0.0f;
    bool teethSnap = true;
    float designedTeeth = -1.0f;
    OnePole inputHighPass, clipLowPass, outputLowPass;
    Biquad peaks[4];
    float outputGain = 0.3f;
};

/** Sine wavefolder: 1 to 6 folds (the last one faded in), DC taken away after. */
class FoldPedal final : public Pedal
{
public:
    void prepare (double, int) override {}
    void setSampleRate (double sampleRate) override;
    void reset() override;
    void process (float* left, float* right, int numSamples, float drive, float character) override;

private:
    double rate = 48000.0;
    Smoothed gain, folds;
    OnePole dcBlock;
};

/** Bitwise XOR of the 11-bit magnitude of the signal with its own past, Gap samples
    back (0.02 to 3 ms). The one kind outside the delay-line family that owns memory:
    its two rings are allocated in prepare, sized for 3 ms at that rate. Until then it
    has no ring and outputs silence. */
class GlitchPedal final : public Pedal
{
public:
    void prepare (double sampleRate, int maxBlock) override;
    void setSampleRate (double sampleRate) override;
    void reset() override;
    void process (float* left, float* right, int numSamples, float drive, float character) override;

    /** Floats in each ring (0 until prepared). */
    int ringSize() const noexcept { return (int) rings[0].size(); }

private:
    double rate = 48000.0;
    Smoothed gain;
    std::vector<float> rings[2];
    int mask = 15;
    int writeIndex = 0;
};

} // namespace farrow::dsp
