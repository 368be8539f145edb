#pragma once

#include "engine/Filters.h"
#include "engine/Pedal.h"

// The resonator kind (ResonatorPedal). Run by the Board on the audio thread, in the
// order the pedal contract gives (engine/Pedal.h); the delay lines live in the slot's
// pool, handed over by setMemory, and every other state is a plain member of the
// instance.

namespace farrow::dsp
{

/*  Resonator, Hollow, Chord and Bell: the sound made to ring at a note.

    Resonator is a damped feedback comb one period long (a string: every
    harmonic); Hollow a comb half a period long with inverted feedback (odd
    harmonics only); Chord up to four combs tuned to a chord, optionally built
    from the notes of a scale; Bell six inharmonic two-pole resonators (a struck
    bar), computed in double precision because their poles sit very close to the
    unit circle at long decays.
*/
class ResonatorPedal final : public LinePedal
{
public:
    enum Flavour
    {
        resonator = 0,
        hollow = 1,
        chord = 2,
        bell = 3
    };

    static constexpr int numChords = 11;
    static constexpr int numScales = 11;
    static constexpr int maxChordNotes = 4;

    /** Names of the Chord knob's and the Scale extra's choices. */
    static const char* const chordNames[numChords];
    static const char* const scaleNames[numScales];

    /** Every comb line holds a little more than the longest period any setting
        asks for: the Chord's root can sit two semitones below the lowest note (24). */
    static constexpr double lineSeconds = 0.034578051463771436;

    /** The note of the Note knob: 24 (C1) to 84 (C6), nearest, ties to even. */
    static int noteFor (float knob) noexcept;

    /** The notes of chord `chordIndex` on `note`, in ascending order, the first
        setting the pitch; with a scale (1..10) and a root (0..11) the chord is
        built from the scale's own notes on the scale note nearest to `note`.
        Writes up to four notes and returns how many. */
    static int chordNotes (int note, int chordIndex, int scale, int root, int* notes) noexcept;

    explicit ResonatorPedal (int flavour);

    int memoryNeeded (double sampleRate) const override;
    void layout() override;
    void forget() override;
    void setExtras (const float* extras) override;
    void process (float* left, float* right, int numSamples, float noteKnob, float secondKnob) override;

private:
    void designDamping() noexcept;
    void processCombs (float* left, float* right, int n, float periodTarget, const int* notes, int count) noexcept;
    void processBell (float* left, float* right, int n, int note) noexcept;

    int flavour;
    float fine = 1.0f;
    float dampHz = 7000.0f;
    float designedDampHz = 0.0f;
    float chordDecay = 0.5f;
    int scale = 0;
    int root = 0;

    static constexpr int numLines = 4;
    Line lines[2][numLines];
    int writePos[2][numLines] {};
    OnePole damping[numLines];
    float ratio[numLines] = { 1.0f, 1.0f, 1.0f, 1.0f };
    float inputGain[numLines] = { 1.0f, 0.0f, 0.0f, 0.0f };
    bool linesSnap = true;

    /** Per line, what its read offset was worked out for (loop length in samples,
        damping coefficient, feedback) and the offset: it is worked out again only
        when one of them changes. */
    struct LineTuning
    {
        double loop = -1.0;
        float G = -1.0f;
        double feedback = -1.0;
        float offset = 0.0f;
    };
    LineTuning lineTuning[numLines];

    float period = 0.0f, periodCoefficient = 1.0f;
    bool periodSnap = true;
    float decay = 0.5f;
    bool decaySnap = true;

    // The Bell: its design is remade only when one of these changes.
    int bellNote = -2;
    float bellFine = -1.0f;
    float bellDecay = 0.0f;

    struct Partial
    {
        double a1 = 0.0, a2 = 0.0, gain = 0.0;
        double y1[2] {}, y2[2] {};
    };
    static constexpr int numPartials = 6;
    Partial partials[numPartials];
    double previousIn[2] {};
};

} // namespace farrow::dsp
