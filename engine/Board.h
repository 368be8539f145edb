#pragma once

#include "engine/Catalogue.h"
#include "engine/Filters.h"
#include "engine/Oversampler.h"
#include "engine/Pedal.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

namespace farrow::dsp
{

/*  The whole signal path: six slots in a row, each holding one instance of every
    catalogue entry (at most one of them runs), with the board stages around them.

    Every path through the board (processed, dry, low band, empty board) is delayed
    by the same whole number of host samples, latencyFor (osIndex), so the host sees
    one latency per oversampling choice and every crossfade is between aligned
    signals.

    prepare allocates everything; process only moves samples and never allocates,
    locks or waits. A pedal change or an oversampling switch arrives only as a value
    in the Settings record and is answered with fades.

    The code is split by what it holds: Board.cpp the lifecycle and the order of the
    stages, BoardSlots.cpp the slot chain and the empty-board crossfade,
    BoardStages.cpp the board stages (gains, low keep, DC blocker, gate, mix,
    limiter).

    Threads: built with the processor; prepare on the preparing thread while no
    audio runs; process (which resets the board after a non-finite chunk) and the
    readings it leaves on the audio thread; latencyFor from anywhere. The board
    owns every pedal instance, each slot's delay pool, the oversamplers and all
    scratch buffers.
*/
class Board
{
public:
    static constexpr int numSlots = 6;
    static constexpr int maxChunk = 32; // host samples per process call
    static constexpr int maxFactor = 8; // largest oversampling factor

    struct SlotSettings
    {
        int pedal = 0; // pedal id; unknown ids leave the slot empty
        bool on = true;
        float drive = 0.5f; // passed to process unchanged
        float character = 0.5f;
        float level = 0.0f; // dB, or the third knob for kinds that take it over
        float hp = 0.0f;    // Hz, 20..20000, active above 20.5
        float mix = 1.0f;
        float lp = 1000000.0f;                            // Hz, 20..20000, active below 19990
        float extras[4] = { -1.0f, -1.0f, -1.0f, -1.0f }; // negative: the catalogue default
    };

    struct Settings
    {
        SlotSettings slots[numSlots];
        float input = 0.0f;  // dB
        float output = 0.0f; // dB
        float mix = 1.0f;
        float lowKeep = 0.0f; // Hz; the split runs above 20.5
        float gate = -80.0f;  // dB; the gate runs above -79.9
        bool limiter = false;
        bool dcBlock = false;
        int oversampling = 2; // 0..3: off, 2x, 4x, 8x
        double bpm = 120.0;
    };

    /** A stereo delay ring: a block passed through it comes out exactly length samples later. */
    struct Ring
    {
        std::vector<float> left, right;
        int length = 0;
        int position = 0;

        void setCapacity (int capacity);
        void setLength (int newLength) noexcept; // limited to 0..capacity; clears the contents
        void clear() noexcept;
        void process (float* l, float* r, int numSamples) noexcept;
    };

    struct Slot
    {
        std::vector<std::unique_ptr<Pedal>> pedals;
        int current = -1;                     // index into pedals, -1 for none
        float fade = 0.0f, fadeTarget = 0.0f; // 15 ms fade of the current instance
        bool active = false;                  // runs in this chunk
        juce::SmoothedValue<float> level { 1.0f };
        juce::SmoothedValue<float> mix { 1.0f };
        Svf highPass, lowPass;
        float hpHz = 20.0f, lpHz = 20000.0f; // glided filter frequencies
        float hpOn = 0.0f, lpOn = 0.0f;      // on/off fades of the filters
        bool fresh = true;                   // the instance was just switched in
        std::vector<float> pool;             // delay memory shared by the slot's instances

        // Readings of the last chunk
        float peak = 0.0f;
        float reductionDb = 0.0f;
    };

    /** The catalogue of pedalList(). */
    Board();
    /** Any catalogue, in menu order (tests use small ones of their own). */
    explicit Board (std::vector<const PedalInfo*> catalogue);
    ~Board();

    /** Allocates everything the audio path needs for this host rate; never runs
        at the same time as process. */
    void prepare (double hostRate, int oversampling);
    /** Applies the running rate to the rings, ramps and every pedal instance. */
    void setRates();
    /** Returns every state to silence, keeping sizes and coefficients. */
    void reset();

    /** One chunk in place; only the first min(numSamples, maxChunk) samples are processed. */
    void process (float* left, float* right, int numSamples, const Settings& settings) noexcept;

    // Readings of the last chunk, read by the processor on the audio thread
    float inputPeak = 0.0f;
    float outputPeak = 0.0f;
    float limiterDb = 0.0f;
    bool gateOpen = true;

    std::array<Slot, numSlots> slots;

    /** Whole-sample latency of an oversampling choice (clamped to 0..3), in host
        samples. Safe to call from another thread, also while prepare runs. */
    int latencyFor (int choice) const noexcept;
    /** Oversampled samples of extra delay that make a choice's latency whole. */
    int compensationFor (int choice) const noexcept;

    int getOversamplingIndex() const noexcept { return osIndex; }
    double getSampleRate() const noexcept { return sampleRate; }

    /** The host rate the board runs at: a rate that is not finite or lies outside
        8 kHz .. 768 kHz is refused and 48 kHz used instead. The one rule for every
        rate a host hands over. */
    static double usableRate (double hostRate) noexcept;

private:
    // Board.cpp
    void switchOversampling (int choice) noexcept;
    static Settings sanitised (const Settings& settings) noexcept;

    // BoardSlots.cpp
    bool updateSlots (const Settings& settings) noexcept;
    bool decideBoard (bool anyActive, bool dcBlock) noexcept;
    void rest (float* left, float* right, int n) noexcept;
    void runOversampled (float* left, float* right, int n, const Settings& settings) noexcept;
    void runSlots (float* left, float* right, int m, int factor, const Settings& settings) noexcept;
    static float steadySlot (float* left, float* right, const float* dryLeft, const float* dryRight, int m, float gain,
                             float wet) noexcept;
    void crossfadeBoard (float* left, float* right, int n) noexcept;

    // BoardStages.cpp
    void applyInputGain (float* left, float* right, int n, float inputDb) noexcept;
    void splitLows (float* left, float* right, int n, float lowKeep) noexcept;
    void addLows (float* left, float* right, int n) noexcept;
    void blockDc (float* left, float* right, int n, bool on) noexcept;
    void runGate (float* left, float* right, int n, float gateDb) noexcept;
    void finishOutput (float* left, float* right, int n, const Settings& settings) noexcept;

    /** One step of a linear fade towards its target, never passing it. */
    static float towards (float value, float target, float step) noexcept
    {
        if (value < target)
            return std::min (value + step, target);
        if (value > target)
            return std::max (value - step, target);
        return value;
    }

    /** The largest absolute sample of both channels. */
    static float peakOf (const float* left, const float* right, int n) noexcept;

    /** Per-sample constants of the host rate, computed at preparation. */
    struct HostRateConstants
    {
        float boardFadeStep = 0.0f;  // 15 ms board crossfade
        float osFadeStep = 0.0f;     // 5 ms oversampling switch fade
        float dcFadeStep = 0.0f;     // 20 ms DC blocker fade
        float gateDecay = 0.0f;      // 10 ms detector decay
        double gateAttack = 0.0;     // 1 ms
        double gateRelease = 0.0;    // 60 ms
        int gateHoldSamples = 0;     // 30 ms
        double limiterRelease = 0.0; // 80 ms
    };

    double sampleRate = 48000.0;
    int maxBlock = maxChunk;
    bool prepared = false;
    HostRateConstants k;

    std::unique_ptr<Oversampler> oversamplers[4];
    std::atomic<int> latency[4] {};
    int compensation[4] = {};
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
    Biquad crossover[4]; // two low-pass, then two high-pass sections
    float lowKeepHz = 0.0f;
    bool crossoverActive = false;
    // The gate's and the limiter's gains glide in double precision: in single
    // precision a slow glide stalls short of 1 (the limiter's 80 ms release stops
    // about 0.001 dB low and would report that reduction for ever).
    float gateEnv = 0.0f;
    double gateGain = 1.0;
    int gateHold = 0;
    OnePole dcFilter; // 5 Hz; the blocker subtracts its low-pass
    float dcFade = 0.0f;
    double limiterGain = 1.0;

    JUCE_DECLARE_NON_COPYABLE (Board)
};

} // namespace farrow::dsp
