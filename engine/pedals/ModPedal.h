#pragma once

#include "engine/Filters.h"
#include "engine/Pedal.h"

#include <cstdint>

// The modulated-delay kind (ModPedal). Run by the Board on the audio thread, in the
// order the pedal contract gives (engine/Pedal.h); the delay lines live in the slot's
// pool, handed over by setMemory, and every other state is a plain member of the
// instance.

namespace farrow::dsp
{

/*  The modulated-delay kind: chorus, flanger, vibrato and rotary speaker. A voice
    record picks one of six algorithms and its constants; knob 1 is the rate (the
    detune in cents for Detune), knob 2 the depth (the spread for Detune). The
    modulated-delay voices take three extras, Feedback, Delay and Stereo.

    Four lines in the slot's shared memory: left main, left short, right main,
    right short (the short ones carry the rotary's drum).
*/
class ModPedal final : public LinePedal
{
public:
    enum Flavour
    {
        chorus = 0,
        ensemble,
        dimension,
        detune,
        flanger,
        jet,
        zero,
        metal,
        vibrato,
        wow,
        rotary,
        warble,
        numFlavours
    };

    enum Type
    {
        modulatedDelay = 0,
        pitchShifter = 1,
        throughZero = 2,
        drift = 3,
        randomDrift = 4,
        rotarySpeaker = 5
    };

    struct Voice
    {
        int type;
        int voices;
        bool logSweep;
        float baseMs, depthMs;
        float rateMin, rateMax; // Hz; rateMax 0: no rate
        float depthRate;        // Hz above which the depth shrinks; 0: never
        float feedback, dry, wet;
        float spread; // turns between the channels
        float cross, shimmer;
        bool triangle;
    };

    /** The voice of a flavour; a flavour outside the table is taken as the nearest one. */
    static const Voice& voiceFor (int flavour) noexcept;

    explicit ModPedal (int flavour);

    void process (float* left, float* right, int numSamples, float rateKnob, float depthKnob) noexcept override;
    void setExtras (const float* extras) noexcept override;
    int memoryNeeded (double sampleRate) const override;
    void layout() override;
    void forget() override;

    /** The main (horn) and drum rates now, in Hz. */
    double currentRate() const noexcept { return rateNow; }
    double currentDrumRate() const noexcept { return drumRateNow; }
    float currentFeedback() const noexcept { return feedbackNow; }

private:
    struct Tap
    {
        Line line;
        int pos = 0;

        float read (double delaySamples) const noexcept { return hermiteRead (line, pos, delaySamples); }
        void write (float x) noexcept
        {
            line.write (pos, x);
            if (++pos >= line.length)
                pos = 0;
        }
    };

    enum LineIndex
    {
        leftMain = 0,
        leftShort,
        rightMain,
        rightShort
    };

    /** Writes one input sample of each channel into its main line and puts the
        output in its place. */
    void passThroughMainLines (float& left, float& right, float outL, float outR) noexcept
    {
        lines[leftMain].write (left);
        lines[rightMain].write (right);
        left = outL;
        right = outR;
    }

    void updateRate (float rateKnob, int numSamples) noexcept;
    void processModulatedDelay (float* left, float* right, int numSamples, float depthLimit) noexcept;
    void processDetune (float* left, float* right, int numSamples, float detuneKnob) noexcept;
    void processThroughZero (float* left, float* right, int numSamples) noexcept;
    void processDrift (float* left, float* right, int numSamples, float depthLimit) noexcept;
    void processRotary (float* left, float* right, int numSamples) noexcept;

    const Voice& voice;

    float feedbackNow, feedbackTarget = 0.0f;
    bool extrasReceived = false;
    float delayScale = 1.0f, stereoScale = 1.0f;

    // Until the first layout every line is 4 floats of the spare: reads give 0.
    Tap lines[4] { { { spare, 4 } }, { { spare, 4 } }, { { spare, 4 } }, { { spare, 4 } } };

    double rateNow = 1.0, drumRateNow = 0.85;
    bool rateSnap = true;
    float depthNow = 0.0f, depthTarget = 0.0f, depthCoef = 1.0f;
    bool depthSnap = true;

    double mainPhase = 0.0, shimmerPhase = 0.0, flutterPhase = 0.0, drumPhase = 0.0;
    double upPhase = 0.0, downPhase = 0.0;
    float previousWet[2] = {};

    std::uint32_t randomState = 305419896u;
    float held = 0.0f;
    int holdLeft = 0;
    OnePole randomSmoother;
    OnePole crossover;
};

} // namespace farrow::dsp
