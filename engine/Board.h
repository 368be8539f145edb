#pragma once

#include "Catalogue.h"
#include "Filters.h"
#include "Pedal.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <memory>
#include <vector>

namespace farrow::dsp
{

/*  The whole signal path: six slots in a row, each holding one instance of every
    catalogue entry (at most one of them runs), with the board stages around them.

    Every path through the board (processed, dry, low band, empty board) is delayed
    by the same whole number of host samples, latency[osIndex], so the host sees one
    latency per oversampling choice and every crossfade is between aligned signals.

    prepare allocates everything; process only moves samples and never allocates,
    locks or waits. A pedal change or an oversampling switch arrives only as a value
    in the Settings record and is answered with fades.
*/
class Board
{
public:
    struct SlotSettings
    {
        int pedal = 0;             // pedal id; unknown ids leave the slot empty
        bool on = true;
        float drive = 0.5f;        // passed to process unchanged
        float character = 0.5f;
        float level = 0.0f;        // dB, or the third knob for kinds that take it over
        float hp = 0.0f;           // Hz, 20..20000, active above 20.5
        float mix = 1.0f;
        float lp = 1000000.0f;     // Hz, 20..20000, active below 19990
        float extras[4] = { -1.0f, -1.0f, -1.0f, -1.0f }; // negative: the catalogue default
    };

    struct Settings
    {
        SlotSettings slots[6];
        float input = 0.0f;        // dB
        float output = 0.0f;       // dB
        float mix = 1.0f;
        float lowKeep = 0.0f;      // Hz; the split runs above 20.5
        float gate = -80.0f;       // dB; the gate runs above -79.9
        bool limiter = false;
        bool dcBlock = false;
        int oversampling = 2;      // 0..3: off, 2x, 4x, 8x
        double bpm = 120.0;
    };

    /** A stereo delay ring: a block passed through it comes out exactly length samples later. */
    struct Ring
    {
        std::vector<float> left, right;
        int length = 0;
        int position = 0;

        void setCapacity (int capacity);
        void setLength (int newLength);      // limited to 0..capacity; clears the contents
        void clear() noexcept;
        void process (float* l, float* r, int numSamples) noexcept;
    };

    struct Slot
    {
        std::vector<std::unique_ptr<Pedal>> pedals;
        int current = -1;
        float fade = 0.0f, fadeTarget = 0.0f;
        juce::SmoothedValue<float> level { 1.0f };
        juce::SmoothedValue<float> mix { 1.0f };
        Svf highPass, lowPass;
        float hpHz = 20.0f, lpHz = 20000.0f;
        float hpOn = 0.0f, lpOn = 0.0f;
        bool fresh = true;
        std::vector<float> pool;
        float peak = 0.0f;
        float reductionDb = 0.0f;
    };

    Board();
    ~Board();

    /** Allocates everything the audio path needs for this host rate; never runs
        at the same time as process. */
    void prepare (double hostRate, int oversampling);
    void setRates();
    void reset();

    /** One chunk in place; only the first min(numSamples, 32) samples are processed. */
    void process (float* left, float* right, int numSamples, const Settings& settings) noexcept;

    // Readings of the last chunk
    float inputPeak = 0.0f;
    float outputPeak = 0.0f;
    float limiterDb = 0.0f;
    bool gateOpen = true;

    /** Whole-sample latency of an oversampling choice (clamped to 0..3), in host
        samples. Safe to call from another thread while prepare runs. */
    int latencyFor (int choice) const noexcept;

    /** Whole-sample latency per oversampling choice, in host samples. */
    int latency[4] = {};
    /** Extra delay per choice, in oversampled samples, that makes the latency whole. */
    int compensation[4] = {};

    std::array<Slot, 6> slots;

    int getOversamplingIndex() const noexcept { return osIndex; }
    double getSampleRate() const noexcept { return sampleRate; }

private:
    double sampleRate = 48000.0;
    int maxBlock = 32;
    std::unique_ptr<juce::dsp::Oversampling<float>> oversamplers[4];
    int osIndex = 0;
    float osFade = 1.0f;
    bool osPending = false;
    int muteCountdown = 0;

    std::vector<int> ids;
    std::vector<const PedalInfo*> infos;
    std::vector<bool> usesThirdKnob;

    float boardFade = 0.0f, boardTarget = 0.0f;
    juce::SmoothedValue<float> inputGain { 1.0f }, outputGain { 1.0f }, mixRamp { 1.0f };
    Ring rawDelay, dryDelay, compDelay, lowsDelay;
    std::vector<float> rawCopy[2], dryCopy[2], lows[2];
    std::vector<float> slotDry[2];
    Biquad crossover[4];
    float lowKeepHz = 0.0f;
    bool crossoverActive = false;
    float gateEnv = 0.0f, gateGain = 1.0f;
    int gateHold = 0;
    float dcState[2] = {}, dcCoef[2] = {};
    float dcFade = 0.0f;
    float limiterGain = 1.0f;

    JUCE_DECLARE_NON_COPYABLE (Board)
};

} // namespace farrow::dsp
