#pragma once

#include "engine/Filters.h"
#include "engine/Pedal.h"

// The compressor and limiter kinds. Run by the Board on the audio thread, in the order
// the pedal contract gives (engine/Pedal.h); each instance owns all of its state as
// plain members.

namespace farrow::dsp
{

/*  Compressor: a feed-forward gain computer with a soft knee, attack and release
    on the reduction in dB, and an automatic make-up tied to the threshold, so that
    turning Amount down pulls the loud parts down and the quiet parts up.

    Knob 1 (Amount) sets the threshold from 0 to -36 dB, knob 2 the release from
    30 ms to 1 s; the extras are Ratio, Attack, Knee and Makeup.
*/
class CompressorPedal final : public Pedal
{
public:
    enum Flavour
    {
        comp = 0,
        squash,
        glue,
        opto
    };

    /** The character of each flavour. Ratio, knee and attack are only the defaults
        of the extras (the catalogue derives the defaults from them). */
    struct Voice
    {
        float ratio;
        float kneeDb;
        float attackMs;
        float sidechainHighPassHz; // 0: the side chain hears the full band
        float rmsMs;               // 0: peak detection
        bool opto;                 // the release speeds up with a deep reduction
        bool grit;                 // a soft saturation after the gain
    };

    static const Voice& voiceFor (int flavour) noexcept;

    explicit CompressorPedal (int flavour);

    void prepare (double, int) override {}
    void setSampleRate (double sampleRate) override;
    void reset() override;
    void process (float* left, float* right, int numSamples, float amount, float release) override;
    void setExtras (const float* extras) override;
    float reductionDb() const override { return reported; }

private:
    const Voice& voice;
    float ratio, attackMs, kneeDb, makeupDb = 0.0f;
    double rate = 48000.0;

    float threshold = 0.0f, thresholdCoefficient = 1.0f;
    bool snap = true;
    OnePole sidechain;
    float meanSquare = 0.0f;
    float reduction = 0.0f; // dB, 0 or more
    float reported = 0.0f;
};

/*  Limiter, Maximize, Clipper and Vintage: a gain into a ceiling.

    Limiter and Maximize catch every peak at once and hard-limit what is left, so
    nothing ever passes the ceiling; Maximize rounds the peaks first and releases
    faster. Vintage lets the front of a note through into a tanh curve. Clipper
    rides no gain at all: it cuts, squarely at Soft 0, roundly at 1.
*/
class LimiterPedal final : public Pedal
{
public:
    enum Flavour
    {
        limiter = 0,
        maximize,
        clipper,
        vintage
    };

    explicit LimiterPedal (int flavour);

    void prepare (double, int) override {}
    void setSampleRate (double sampleRate) override;
    void reset() override;
    void process (float* left, float* right, int numSamples, float gain, float second) override;
    void setExtras (const float* extras) override;
    float reductionDb() const override { return reported; }

private:
    int flavour;
    double rate = 48000.0;

    float drive = 1.0f, soft = 0.0f, smoothing = 1.0f;
    bool driveSnap = true, softSnap = true;
    float ceiling = 0.891250938f; // -1 dB
    float envelope = 1.0f;
    float reported = 0.0f;
};

} // namespace farrow::dsp
