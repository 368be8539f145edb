#pragma once

#include "engine/Filters.h"
#include "engine/Pedal.h"

// The reverb kind (ReverbPedal). Run by the Board on the audio thread, in the order the
// pedal contract gives (engine/Pedal.h); the delay lines live in the slot's pool,
// handed over by setMemory, and every other state is a plain member of the instance.

namespace farrow::dsp
{

/*  Room, Hall, Plate and Spring: a feedback delay network.

    The input passes a pre-delay and a few Schroeder allpasses per channel, then
    feeds a ring of lines mixed by a rotated Householder matrix, each line with a
    damping low-pass and a gain that makes it fall 60 dB in the Decay time. Only
    the reverb comes out; the slot Mix sets how much of it is heard.

    Every whole-sample delay is limited to the length of its line, so a line that
    did not fit into the memory (and got the 8-float spare) reads and writes only
    inside that spare. Lines that share the spare are no longer an orthogonal
    network and would run away, so a reverb that did not get all of its memory
    stays silent; the Board sizes every pool for the highest rate, so in use it
    always gets it.
*/
class ReverbPedal final : public LinePedal
{
public:
    enum Flavour
    {
        room = 0,
        hall,
        plate,
        spring
    };

    static constexpr int maxLines = 8;
    static constexpr int maxAllpasses = 4;
    static constexpr int springStages = 12;

    struct Voice
    {
        int lines;
        float lineMs[maxLines];
        float decayMin, decayMax; // seconds
        int allpasses;
        float allpassMs[maxAllpasses];
        float allpassGain;
        float preDelayMs; // default of the Pre-delay extra
        float modMs, modHz;
        float toneMin, toneMax; // Hz
        float lowCutHz;         // default of the Low Cut extra
        bool spring;
        float gain;
    };

    static const Voice& voiceFor (int flavour) noexcept;

    explicit ReverbPedal (int flavour);

    void process (float* left, float* right, int numSamples, float decay, float tone) override;
    void setExtras (const float* extras) override;
    int memoryNeeded (double sampleRate) const override;
    void layout() override;
    void forget() override;

    /** A ring with a fixed whole-sample tap. */
    struct Tap
    {
        Line line;
        int position = 0;
        int delay = 1;

        void write (float x) noexcept
        {
            line.write (position, x);
            if (++position >= line.length)
                position = 0;
        }

        /** The tap's next count samples, read before any of them is written (count
            at most delay): sample k is what was written delay samples before it
            (the newest being 1 back), silence where nothing was written since the
            line's reset. */
        void readAhead (float* out, int count) const noexcept;

        /** count writes, the k-th taking in[k x stride]. */
        void writeRun (const float* in, int stride, int count) noexcept;

        /** Takes a line and a delay, limiting the delay to lowest..length. */
        void place (Line newLine, int wanted, int lowest) noexcept;
    };

    const Tap& networkTap (int index) const noexcept { return lines[index]; }
    const Tap& allpassTap (int channel, int index) const noexcept { return allpasses[channel][index]; }
    float feedbackGain (int index) const noexcept { return lines[index].feedback; }
    /** Whether every line got its memory (else the reverb is silent). */
    bool isComplete() const noexcept { return complete; }

private:
    /** Samples the network computes together: every line and allpass reads only
        what was written before such a run began. */
    static constexpr int maxRun = 64;

    void processRun (float* left, float* right, int n, float outputGain, float damping) noexcept;

    struct NetworkLine : Tap
    {
        float damping = 0.0f;  // one-pole state
        float feedback = 0.0f; // gain per pass
    };

    const Voice& voice;
    bool complete = false;
    float preDelayMs, lowCutHz, width = 1.0f, modScale = 1.0f;

    float preDelay = -1.0f; // smoothed ms; -1 takes the target
    float preDelayCoefficient = 1.0f;
    float designedLowCut = 0.0f;
    float decay = 1.0f, tone = 10000.0f;
    bool snap = true;

    NetworkLine lines[maxLines];
    Tap allpasses[2][maxAllpasses];
    Tap preLines[2];
    double modPhase = 0.0;
    OnePole lowCut;
    float springCoefficient[3] = {};
    float springIn[3][springStages] = {}, springOut[3][springStages] = {};
};

} // namespace farrow::dsp
