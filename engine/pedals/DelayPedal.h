#pragma once

#include "engine/Filters.h"
#include "engine/Pedal.h"

// The echo kind (DelayPedal). Run by the Board on the audio thread, in the order the
// pedal contract gives (engine/Pedal.h); the delay lines live in the slot's pool,
// handed over by setMemory, and every other state is a plain member of the instance.

namespace farrow::dsp
{

/*  The echo kind: one line per channel in the slot's shared memory, a time that
    glides like a tape echo, filters, saturation and tape wander in the feedback
    path, an optional ping-pong routing and an optional time locked to the host
    tempo. Only the echoes come out; the slot Mix sets how much of them is heard.

    Knob 1 is Time, knob 2 Feedback; the extras are Low Cut, High Cut, Drive and
    Wow. A voice's cuts, drive and wow are only where those extras start.
*/
class DelayPedal final : public LinePedal
{
public:
    enum Flavour
    {
        delay = 0,
        tapeEcho,
        pingPong,
        dubEcho,
        syncDelay,
        syncTape,
        syncPing,
        syncDub,
        numFlavours
    };

    struct Voice
    {
        bool sync;
        bool pingPong;
        float feedbackMax;
        float highCutHz; // 0: off
        float lowCutHz;  // 0: off
        float drive;
        float wowMs;
    };

    /** The voice of a flavour; a flavour outside the table is taken as the nearest one. */
    static const Voice& voiceFor (int flavour) noexcept;

    explicit DelayPedal (int flavour);

    void process (float* left, float* right, int numSamples, float time, float feedback) noexcept override;
    void setExtras (const float* extras) noexcept override;
    void setTempo (double bpm) noexcept override;
    int memoryNeeded (double sampleRate) const override;
    void layout() override;
    void forget() override;

    /** The echo time in seconds that a Time knob position asks for at the current
        tempo: a tempo division for a synced voice, else 30 ms .. 1 s. */
    double secondsFor (float time) const noexcept;

    /** How many samples at the start of a run can all be read before any of them is
        written: sample j reads from one sample nearer than its delay (in samples), j
        samples after the run began. Each delay counts as the read limits it, 2 ..
        lineLength - 3, a delay that is no number as 2; at least 1, at most count. */
    static int readableRun (const double* delays, int count, int lineLength) noexcept;

private:
    const Voice& voice;

    float lowCut, highCut, drive, wow;
    float designedLow = 0.0f, designedHigh = 0.0f;
    double tempo = 120.0;

    // Until the first layout both lines are the spare, so a stray process stays inside it.
    Line lines[2] { { spare, 8 }, { spare, 8 } };
    int writePos[2] = {};
    OnePole highCutFilter, lowCutFilter;

    float feedbackNow = 0.0f, feedbackCoef = 1.0f;
    bool feedbackSnap = true;
    double timeNow = 0.3;
    bool timeSnap = true;
    double wanderPhase = 0.0;
};

} // namespace farrow::dsp
