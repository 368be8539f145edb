#pragma once

#include "engine/Pedal.h"

// The phaser kind (PhaserPedal). Run by the Board on the audio thread, in the order the
// pedal contract gives (engine/Pedal.h); each instance owns all of its state as plain
// members.

namespace farrow::dsp
{

/*  Phaser, Phase 8, Vibe and Reso: a chain of first-order allpass stages swept by
    a sine, mixed half and half with the dry signal, so that every frequency where
    the chain turns the phase by an odd multiple of 180 degrees is a notch. The
    chain output fed back into its input turns the notches' shoulders into peaks.
*/
class PhaserPedal final : public Pedal
{
public:
    enum Flavour
    {
        phaser = 0,
        phase8 = 1,
        vibe = 2,
        reso = 3
    };

    static constexpr int maxStages = 8;

    struct Voice
    {
        int stages;
        float loHz, hiHz;       // the sweep's range; at depth 0 it rests at their geometric middle
        float feedback;         // default of the Feedback extra, 0..0.95
        float spread;           // the right channel's phase lead at Stereo 100 %, in turns
        float rateMin, rateMax; // range of the Rate knob in Hz
        bool vibe;              // stages spread apart in frequency, lopsided sweep
    };

    /** The voice of a flavour; out-of-range flavours get the Phaser's. */
    static const Voice& voiceFor (int flavour) noexcept;

    /** Stage k of the Vibe runs at this factor times the swept frequency. */
    static const float vibeSpread[4];

    explicit PhaserPedal (int flavour);

    void prepare (double, int) override {}
    void setSampleRate (double sampleRate) override;
    void reset() override;
    void setExtras (const float* extras) override;
    void process (float* left, float* right, int numSamples, float rateKnob, float depthKnob) override;

private:
    void updateCoefficients() noexcept;

    const Voice* voice;
    float feedback = 0.3f;
    float shift = 1.0f;
    float stereo = 1.0f;

    double rate = 48000.0;
    double phase = 0.0;
    double sweepRate = 0.0;
    bool rateSnap = true;

    float depth = 0.0f, depthTarget = 0.0f, depthCoefficient = 1.0f;
    bool depthSnap = true;

    int countdown = 0;
    float coefficient[2][maxStages] {};
    float stageIn[2][maxStages] {};
    float stageOut[2][maxStages] {};
    float lastOut[2] {};
};

} // namespace farrow::dsp
