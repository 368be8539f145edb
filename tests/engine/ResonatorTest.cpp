#include "TestSignals.h"
#include "engine/Catalogue.h"
#include "engine/DspMath.h"
#include "engine/pedals/ResonatorPedal.h"
#include "tests/engine/LineMemoryCheck.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

using namespace farrow::dsp;
using namespace farrow::test;

namespace
{
constexpr double rate48 = 48000.0;

double noteHz (int note) { return 440.0 * std::pow (2.0, (note - 69) / 12.0); }
float noteKnob (int note) { return (float) (note - 24) / 60.0f; }

// Fine 0 ct, Damp 7000 Hz (or, for the Chord, Decay, Damp, Scale, Root).
using Extras = std::array<float, 4>;
const Extras defaults { 0.5f, 0.650767f, 0.5f, 0.5f };

/** The pedal's answer to a small click (small enough for the soft ceilings to stay linear). */
std::vector<float> impulseResponse (int flavour, float knob1, float knob2, const Extras& extras, double seconds)
{
    ResonatorPedal pedal (flavour);
    PedalRig rig (pedal, rate48);
    return rig.runMono (impulse ((int) (seconds * rate48), 0, 0.05f), knob1, knob2, extras.data());
}

double responseDb (const std::vector<float>& h, double f) { return farrow::test::responseDb (h, f, rate48); }

double peakFrequency (const std::vector<float>& h, double from, double to, double step)
{
    double best = from, bestDb = -1e9;
    for (double f = from; f <= to; f += step)
        if (const double db = responseDb (h, f); db > bestDb)
        {
            bestDb = db;
            best = f;
        }
    return best;
}

/** T60 of the component at f, from the slope of its level in windows of about ten
        periods between two times (other partials and harmonics fall outside the window's lobe). */
double t60At (const std::vector<float>& h, double f, double from, double to)
{
    const int window = (int) std::lround (10.0 * rate48 / f);
    double n = 0, st = 0, sd = 0, stt = 0, std_ = 0;
    for (int start = (int) (from * rate48); start + window <= (int) (to * rate48); start += window)
    {
        const double t = (start + 0.5 * window) / rate48;
        const double db = levelDb (h, f, rate48, start, start + window);
        n += 1;
        st += t;
        sd += db;
        stt += t * t;
        std_ += t * db;
    }
    const double slope = (n * std_ - st * sd) / (n * stt - st * st);
    return -60.0 / slope;
}
} // namespace

TEST (Resonator, NoteKnobRoundsToTheNearestNoteTiesToEven)
{
    struct Case
    {
        float knob;
        int note;
    };
    const Case cases[] = { { 0.0f, 24 }, { 0.5f, 54 },  { 0.375f, 46 }, { 0.391667f, 48 },
                           { 1.0f, 84 }, { -1.0f, 24 }, { 2.0f, 84 } };
    for (const auto& c : cases)
        EXPECT_EQ (ResonatorPedal::noteFor (c.knob), c.note) << "knob " << c.knob;

    // And the pedal rings there: F#3 and A#2, not their neighbours.
    struct Ring
    {
        float knob;
        double hz;
    };
    for (const auto& r : { Ring { 0.5f, 184.997 }, Ring { 0.375f, 116.541 } })
    {
        const auto h = impulseResponse (ResonatorPedal::resonator, r.knob, 0.5f, defaults, 2.0);
        EXPECT_NEAR (peakFrequency (h, r.hz * 0.95, r.hz * 1.05, 0.05), r.hz, 0.1) << "knob " << r.knob;
    }
}

TEST (Resonator, ResonatorRingsEveryHarmonicAndHollowOnlyTheOddOnes)
{
    const int note = 45; // 110 Hz
    const double f0 = noteHz (note);

    for (int flavour : { (int) ResonatorPedal::resonator, (int) ResonatorPedal::hollow })
    {
        const auto h = impulseResponse (flavour, noteKnob (note), 0.5f, defaults, 2.5);
        for (int k = 1; k <= 6; ++k)
        {
            const double harmonic = responseDb (h, k * f0);
            const double between = responseDb (h, (k + 0.5) * f0);
            const bool rings = flavour == ResonatorPedal::resonator || k % 2 == 1;
            if (rings)
                EXPECT_GT (harmonic, between + 20.0) << "flavour " << flavour << " harmonic " << k;
            else
                EXPECT_LT (harmonic, between - 3.0) << "flavour " << flavour << " harmonic " << k << " is a trough";
        }
    }
}

TEST (Resonator, DecayTimes)
{
    struct Case
    {
        int flavour;
        int note; // high for short decays, low for long ones, so the damping barely counts
        float knob2;
        float decayExtra; // the Chord's Decay: continuous, not a list
        double seconds;
        double expected;
    };
    const Case cases[] = {
        { ResonatorPedal::resonator, 84, 0.0f, 0.5f, 0.3, 0.05 },
        { ResonatorPedal::resonator, 33, 1.0f, 0.5f, 5.0, 8.0 },
        { ResonatorPedal::hollow, 60, 0.5f, 0.5f, 1.5, 0.05 * std::pow (160.0, 0.5) },
        { ResonatorPedal::chord, 60, 0.0f, 0.45f, 1.5, 0.05 * std::pow (160.0, 0.45) },
        { ResonatorPedal::bell, 36, 1.0f, 0.5f, 5.0, 8.0 },
    };

    for (const auto& c : cases)
    {
        Extras extras { 0.5f, 1.0f, 0.5f, 0.5f }; // Damp at 16 kHz
        if (c.flavour == ResonatorPedal::chord)
            extras = { c.decayExtra, 1.0f, 0.0f, 0.0f }; // an Octave, no scale
        const auto h = impulseResponse (c.flavour, noteKnob (c.note), c.knob2, extras, c.seconds);

        const double measured = t60At (h, noteHz (c.note), 0.1 * c.seconds, 0.9 * c.seconds);
        EXPECT_NEAR (measured / c.expected, 1.0, 0.05) << "flavour " << c.flavour << " expected " << c.expected << " s";
    }
}

TEST (Resonator, ChordNotesFollowTheScale)
{
    const int major = 4;
    struct Case
    {
        int note, chord, scale, root;
        std::vector<int> notes;
    };
    const Case cases[] = {
        { 62, major, 1, 0, { 62, 65, 69 } },  // D in C major: D F A
        { 67, major, 1, 0, { 67, 71, 74 } },  // G B D
        { 71, major, 1, 0, { 71, 74, 77 } },  // B D F
        { 62, major, 0, 0, { 62, 66, 69 } },  // no scale: D major
        { 61, major, 1, 0, { 60, 64, 67 } },  // C# is not in C major: the lower neighbour first
        { 66, 0, 1, 0, { 65, 77 } },          // F# moves to F; an octave
        { 70, 8, 8, 9, { 69, 72, 76, 80 } },  // A harmonic minor, Dom7 shape on its tonic: A C E G#
        { 64, 7, 3, 2, { 64, 67, 71, 74 } },  // E in D dorian: E G B D
        { 62, 1, 1, 0, { 62, 69 } },          // a fifth from the scale: D A
        { 62, major, 11, 0, { 62, 66, 69 } }, // a scale out of range is no scale
    };

    for (const auto& c : cases)
    {
        int notes[ResonatorPedal::maxChordNotes] {};
        const int count = ResonatorPedal::chordNotes (c.note, c.chord, c.scale, c.root, notes);
        EXPECT_EQ (std::vector<int> (notes, notes + count), c.notes)
            << "note " << c.note << " chord " << c.chord << " scale " << c.scale << " root " << c.root;
    }
}

TEST (Resonator, ChordRingsItsNotesAndListKnobsRoundTiesToEven)
{
    // Ties only happen where knob x count is exactly a half: 0.25 and 0.75 of ten
    // steps, 0.5 of eleven.
    struct Case
    {
        float chordKnob;  // x 10
        float scaleExtra; // x 10
        float rootExtra;  // x 11
        std::vector<int> rings;
        std::vector<int> silent;
    };
    const Case cases[] = {
        { 0.4f, 0.1f, 0.0f, { 62, 65, 69 }, { 66 } },      // Major in C major on D: D F A
        { 0.25f, 0.0f, 0.0f, { 62, 64, 69 }, { 67 } },     // 2.5 is Sus2 (D E A), not Sus4
        { 0.75f, 0.0f, 0.0f, { 62, 66, 69, 72 }, { 65 } }, // 7.5 is Dom7 (D F# A C), not Min7
        { 0.4f, 0.25f, 0.0f, { 62, 65, 68 }, { 69 } },     // 2.5 is C minor (D F Ab), not C dorian
        { 0.4f, 0.1f, 0.5f, { 61, 65, 68 }, { 62 } },      // 5.5 is F# major (C# F G#), not F major
    };

    for (const auto& c : cases)
    {
        const Extras extras { 0.5f, 0.650767f, c.scaleExtra, c.rootExtra };
        const auto h = impulseResponse (ResonatorPedal::chord, noteKnob (62), c.chordKnob, extras, 2.0);
        const double loudest = responseDb (h, noteHz (c.rings.front()));
        for (int note : c.rings)
            EXPECT_GT (responseDb (h, noteHz (note)), responseDb (h, noteHz (note) * 1.03) + 10.0)
                << "chord knob " << c.chordKnob << " scale " << c.scaleExtra << " root " << c.rootExtra << ": note "
                << note << " rings";
        for (int note : c.silent)
            EXPECT_LT (responseDb (h, noteHz (note)), loudest - 15.0)
                << "chord knob " << c.chordKnob << " scale " << c.scaleExtra << " root " << c.rootExtra << ": note "
                << note << " does not";
    }
}

TEST (Resonator, BellSixthPartialRingsBelow20kHzAndIsSilencedAbove)
{
    const float note84 = 1.0f;
    const double partial6 = 18.64 * noteHz (84);
    EXPECT_NEAR (partial6, 19506.8, 0.05);

    const auto middle = impulseResponse (ResonatorPedal::bell, note84, 0.5f, { 0.5f, 0.5f, 0.5f, 0.5f }, 1.0);
    EXPECT_NEAR (peakFrequency (middle, partial6 - 50.0, partial6 + 50.0, 0.1), partial6, 0.3);
    EXPECT_GT (responseDb (middle, partial6), responseDb (middle, partial6 - 200.0) + 20.0);

    // Fine at its top: 1077.2 Hz, partial 6 at 20079 Hz, above the band: switched off.
    const auto top = impulseResponse (ResonatorPedal::bell, note84, 0.5f, { 1.0f, 0.5f, 0.5f, 0.5f }, 1.0);
    const double shifted = partial6 * std::pow (2.0, 0.5 / 12.0);
    EXPECT_NEAR (shifted, 20079.0, 1.0);
    EXPECT_LT (responseDb (top, shifted), responseDb (middle, partial6) - 30.0);
    // Partial 5 still rings, shifted up with the rest.
    EXPECT_GT (responseDb (top, 13.34 * noteHz (84) * std::pow (2.0, 0.5 / 12.0)),
               responseDb (top, 13.34 * noteHz (84)) + 10.0);
}

TEST (Resonator, EveryEntryStaysInsideItsLinesAtEveryRate)
{
    // The lowest note, Fine at its bottom (the longest period), every chord and scale.
    const float extras[4] = { 0.0f, 1.0f, 1.0f, 1.0f };
    for (int id : { 39, 40, 41, 42 })
        for (float second : { 0.0f, 1.0f })
            checkLineMemory (id, ResonatorPedal::lineSeconds, extras, 0.0f, second, 120.0);
}

namespace
{
/** The part of the pedal's answer h that rings near f, for a comb whose partials
    lie `spacing` apart, as a complex signal turning at the ringing's offset from f:
    h is shifted down by f and smoothed by four moving averages 1 / spacing long,
    which null every other partial and the mirror image (four, because heavily
    damped partials are wide). `settled` is where the smoothing has filled. */
std::vector<std::complex<double>> nearFrequency (const std::vector<float>& h, double rate, double f, double spacing,
                                                 size_t& settled)
{
    const auto length = (size_t) std::lround (rate / spacing);
    const double w = 2.0 * pi * f / rate;

    std::vector<std::complex<double>> y (h.size());
    for (size_t n = 0; n < h.size(); ++n)
        y[n] = (double) h[n] * std::polar (1.0, -w * (double) n);

    const int passes = 4;
    for (int pass = 0; pass < passes; ++pass)
    {
        std::complex<double> sum {};
        std::vector<std::complex<double>> smoothed (y.size());
        for (size_t n = 0; n < y.size(); ++n)
        {
            sum += y[n] - (n >= length ? y[n - length] : 0.0);
            smoothed[n] = sum / (double) length;
        }
        y.swap (smoothed);
    }
    settled = passes * length;
    return y;
}

/** The frequency at which h rings near f: the pole of what nearFrequency leaves,
    read from the phase it turns per sample (its decay does not move it, however
    strong the damping). */
double ringingHz (const std::vector<float>& h, double rate, double f, double spacing)
{
    size_t settled = 0;
    const auto y = nearFrequency (h, rate, f, spacing, settled);
    std::complex<double> turn {};
    for (size_t n = settled; n + 1 < y.size(); ++n)
        turn += y[n + 1] * std::conj (y[n]);
    return f + std::arg (turn) * rate / (2.0 * pi);
}

/** The energy of what rings near f in h once the smoothing has filled, in dB. */
double energyNearDb (const std::vector<float>& h, double rate, double f, double spacing)
{
    size_t settled = 0;
    const auto y = nearFrequency (h, rate, f, spacing, settled);
    double sum = 1e-300;
    for (size_t n = settled; n < y.size(); ++n)
        sum += std::norm (y[n]);
    return 10.0 * std::log10 (sum);
}

double cents (double measured, double wanted) { return 1200.0 * std::log2 (measured / wanted); }

std::string noteLabel (int note) { return noteName[note % 12] + std::to_string (note / 12 - 1); }
} // namespace

// Every note rings in tune whatever the Damp: the damping one-pole delays the loop
// less at the note than at DC, and its delay is taken off at each line's own note.
TEST (Resonator, CombsRingInTuneAtEveryDamp)
{
    struct Flavour
    {
        int flavour;
        const char* name;
        float secondKnob; // the Decay, or the Chord's chord
        int upper;        // semitones from the first note to the chord's other one, 0 for none
    };
    const Flavour flavours[] = { { ResonatorPedal::resonator, "Resonator", 0.5f, 0 },
                                 { ResonatorPedal::hollow, "Hollow", 0.5f, 0 },
                                 { ResonatorPedal::chord, "Chord Fifth", 0.1f, 7 },
                                 { ResonatorPedal::chord, "Chord Octave", 0.0f, 12 } };
    // The Note knob reaches C6 at most; C7 rings as the upper note of the Octave on C6.
    const int notes[] = { 45, 69, 84 };
    struct Damp
    {
        float extra;
        const char* name;
    };
    const Damp damps[] = { { 0.0f, "1500 Hz" }, { defaults[1], "7000 Hz" }, { 1.0f, "16 kHz" } };

    for (double rate : { 48000.0, 192000.0 })
        for (const auto& flavour : flavours)
            for (int note : notes)
                for (const auto& damp : damps)
                {
                    const bool chord = flavour.flavour == ResonatorPedal::chord;
                    // Decay in the middle; the Chord's is an extra, with no scale.
                    const Extras extras =
                        chord ? Extras { 0.5f, damp.extra, 0.0f, 0.0f } : Extras { 0.5f, damp.extra, 0.5f, 0.5f };
                    auto answer = [&] (int kind, float knob2, const Extras& x)
                    {
                        ResonatorPedal pedal (kind);
                        PedalRig rig (pedal, rate);
                        return rig.runMono (impulse ((int) (0.5 * rate), 0, 0.05f), noteKnob (note), knob2, x.data());
                    };
                    const auto h = answer (flavour.flavour, flavour.secondKnob, extras);
                    const std::string where = std::string (flavour.name) + " on " + noteLabel (note) + ", Damp "
                                              + damp.name + ", " + std::to_string ((int) rate) + " Hz: ";

                    const double root = noteHz (note);
                    // The Fifth's two notes have partials near every multiple of half the root.
                    const double spacing = flavour.upper == 7 ? 0.5 * root : root;
                    EXPECT_NEAR (cents (ringingHz (h, rate, root, spacing), root), 0.0, 2.0)
                        << where << noteLabel (note);
                    if (flavour.upper == 0)
                        continue;

                    const int upper = note + flavour.upper;
                    const double upperHz = noteHz (upper);
                    if (flavour.upper == 7)
                    {
                        EXPECT_NEAR (cents (ringingHz (h, rate, upperHz, spacing), upperHz), 0.0, 2.0)
                            << where << noteLabel (upper);
                        continue;
                    }

                    // The Octave's upper note sits on the lower line's second harmonic, which a
                    // heavily damped comb rings sharp (on C6 at 1500 Hz by about 37 cents), so in
                    // the sum the two blur. The upper line is measured on its
                    // own: the chord's lines are separate combs added at the output, and its lower
                    // line rings exactly as a lone Resonator on the same note with the same Decay
                    // and Damp does, scaled by 1 / sqrt (2) like every note of a two-note chord.
                    const auto lone = answer (ResonatorPedal::resonator, 0.5f, { 0.5f, damp.extra, 0.5f, 0.5f });
                    std::vector<float> upperLine (h.size());
                    for (size_t n = 0; n < h.size(); ++n)
                        upperLine[n] = (float) ((double) h[n] - (double) lone[n] / std::sqrt (2.0));

                    // Nothing of the lower note's ringing is left in it: at least 60 dB below
                    // that line's share of the chord.
                    const double lowerDb = energyNearDb (lone, rate, root, root) - 10.0 * std::log10 (2.0);
                    EXPECT_LT (energyNearDb (upperLine, rate, root, root), lowerDb - 60.0)
                        << where << "the lower line does not cancel";
                    EXPECT_NEAR (cents (ringingHz (upperLine, rate, upperHz, upperHz), upperHz), 0.0, 2.0)
                        << where << noteLabel (upper) << " alone";
                }
}
