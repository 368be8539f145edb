#pragma once

#include "engine/DspMath.h"
#include "engine/Filters.h"
#include "engine/Pedal.h"

// The amplifier kind (AmpPedal). Run by the Board on the audio thread, in the order the
// pedal contract gives (engine/Pedal.h); each instance owns all of its state as plain
// members.

namespace farrow::dsp
{

/** A whole guitar amplifier: input coupling, a pre-emphasis peak, two to four
    tube-like gain stages, a tone stack with the Tone shelf, a power stage that sags
    under load, a speaker cabinet and a Bass, Mid and Treble equaliser after it.
    The voice fixes every constant of the circuit; Drive sets the preamp gain,
    shared equally by the stages. */
class AmpPedal final : public Pedal
{
public:
    struct Voice
    {
        float inputHpHz;  // input one-pole high-pass
        float emphasisHz; // pre-emphasis peak
        float emphasisDb;
        float emphasisQ;
        int stages;       // gain stages, 1..4
        float gainMinDb;  // total preamp gain at Drive 0
        float gainMaxDb;  // and at Drive 1
        float bias;       // offset before each stage's clipping
        float couplingHz; // each stage's input high-pass
        float stageLpHz;  // each stage's output low-pass
        float midPeakHz;  // tone-stack peak, Q 0.8
        float midPeakDb;
        float bassPeakHz; // low peak, Q 1
        float bassPeakDb;
        float powerDrive; // gain into the power stage
        float sag;        // how far the power stage's envelope lowers that gain
        float cabLowHz;   // speaker high-pass, Q 0.9
        float cabPeakHz;  // speaker resonance, Q 1.2
        float cabPeakDb;
        float cabHighHz; // speaker low-pass, Q 0.9, and a second at 1.15 times it, Q 0.6
        float outputScale;
    };

    static const Voice tweed, chime, stack, lead, modern;

    /** Flavours 0..4 are Tweed, Chime, Stack, Lead and Modern; others are limited to them. */
    static const Voice& voiceFor (int flavour) noexcept;

    explicit AmpPedal (const Voice& voiceToUse);

    void prepare (double, int) override {}
    void setSampleRate (double sampleRate) override;
    void reset() override;
    void setExtras (const float* extras) override;
    void process (float* left, float* right, int numSamples, float drive, float character) override;

private:
    /** Samples per pass of runCircuit, the largest chunk the Board hands over. */
    static constexpr int maxRun = 256;

    void runCircuit (float* left, float* right, int numSamples) noexcept;
    void designEqualiser() noexcept;

    const Voice voice;
    const float tanhBias; // each stage's resting output, taken away again
    double rate = 48000.0;

    Smoothed stageGain;
    float toneDb = 0.0f;
    bool toneSnap = true;
    float toneDesignedDb = 100.0f;
    float bassDb = 0.0f, midDb = 0.0f, trebleDb = 0.0f;
    float bassDesignedDb = 100.0f, midDesignedDb = 100.0f, trebleDesignedDb = 100.0f;

    OnePole input;
    OnePole stageIn[4], stageOut[4];

    enum Section
    {
        emphasis,
        midPeak,
        bassPeak,
        toneShelf,
        cabHighPass,
        cabPeak,
        cabLowPass,
        cabLowPass2,
        numSections
    };
    Biquad sections[numSections];

    float envelope[2] = {};
    float attack = 1.0f, release = 1.0f;

    Biquad bass, mid, treble;
};

} // namespace farrow::dsp
