#pragma once

#include "engine/Filters.h"
#include "engine/Pedal.h"

// The stereo-image kind (StereoPedal). Run by the Board on the audio thread, in the
// order the pedal contract gives (engine/Pedal.h); the delay lines live in the slot's
// pool, handed over by setMemory, and every other state is a plain member of the
// instance.

namespace farrow::dsp
{

/*  Width, Wide, Spreader and Haas: four ways to change the stereo image.

    Width scales the difference of the sides. Wide and Spreader make a side signal
    out of the mid through an allpass chain whose phase runs against that of the
    two direct paths; what they add to one side they take from the other, so the
    sum of the sides keeps the magnitude of the input (mono-compatible). Haas
    delays one side by up to 40 ms, above a bass-mono split.
*/
class StereoPedal final : public LinePedal
{
public:
    enum Flavour
    {
        width = 0,
        wide,
        spreader,
        haas
    };

    /** A chain of first-order allpasses at frequencies growing by 4 from a start. */
    struct AllpassChain
    {
        static constexpr int maxStages = 8;

        float c[maxStages] = {};
        float x1[maxStages] = {}, y1[maxStages] = {};
        int stages = 0;

        /** Stages at start, 4 x start, ... below 0.42 x rate, at most eight. */
        void design (double start, double rate) noexcept;

        float process (float x) noexcept
        {
            for (int s = 0; s < stages; ++s)
            {
                const float y = c[s] * x + x1[s] - c[s] * y1[s];
                x1[s] = x;
                y1[s] = y;
                x = y;
            }
            return x;
        }

        void clear() noexcept;
    };

    explicit StereoPedal (int flavour);

    void process (float* left, float* right, int numSamples, float knob1, float knob2) override;
    void setExtras (const float* extras) override;
    int memoryNeeded (double sampleRate) const override;
    void layout() override;
    void forget() override;

    const AllpassChain& chain (int index) const noexcept { return index == 0 ? chainA : index == 1 ? chainB : chainC; }

private:
    void processWidth (float* left, float* right, int n, float k1, float k2) noexcept;
    void processSpread (float* left, float* right, int n, float k1, float k2) noexcept;
    void processHaas (float* left, float* right, int n, float k1, float k2) noexcept;

    /** Moves the side high-pass towards a frequency, once per call. */
    void glideSideFilter (float targetHz, int n) noexcept;
    /** The amount's 5 ms glide, one sample. */
    float nextAmount (float target) noexcept
    {
        amount += (target - amount) * amountCoefficient;
        return amount;
    }
    void snapAmount (float target) noexcept;

    int flavour;
    float low = 0.2f, mid = 0.6f, high = 1.0f, lowSplitHz = 250.0f;
    float toneHz = 20000.0f, bassMonoHz = 120.0f;
    bool rightSide = true;

    AllpassChain chainA, chainB, chainC;
    Svf splitLow[2], splitHigh[2]; // at the low split and at 2500 Hz; first and second section
    OnePole sideFilter, toneFilter, bassSplit;

    float amount = 0.0f, amountCoefficient = 1.0f;
    bool amountSnap = true;
    float glide = 0.0f; // the side filter's Hz, or the Haas time in seconds
    bool glideSnap = true;
    float designedTone = 0.0f, designedSplit = 0.0f, designedBass = 0.0f, designedSide = 0.0f;

    Line line;
    int position = 0;
};

} // namespace farrow::dsp
