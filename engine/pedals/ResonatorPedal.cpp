#include "engine/pedals/ResonatorPedal.h"

#include "engine/DspMath.h"
#include "engine/PedalKinds.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace farrow::dsp
{

const char* const ResonatorPedal::chordNames[numChords] = { "Octave", "Fifth", "Sus2", "Sus4", "Major", "Minor",
                                                            "Maj7",   "Min7",  "Dom7", "Dim",  "Aug" };

const char* const ResonatorPedal::scaleNames[numScales] = {
    "Off",          "Major",      "Minor",   "Dorian",         "Phrygian",
    "Lydian",       "Mixolydian", "Locrian", "Harmonic Minor", "Phrygian Dominant",
    "Melodic Minor"
};

namespace
{
    struct ChordShape
    {
        int count;
        int semitones[ResonatorPedal::maxChordNotes]; // above the root, without a scale
        int steps[ResonatorPedal::maxChordNotes];     // scale degrees above the root, with one
    };

    const ChordShape chordShapes[ResonatorPedal::numChords] = {
        { 2, { 0, 12 }, { 0, 7 } },             // Octave
        { 2, { 0, 7 }, { 0, 4 } },              // Fifth
        { 3, { 0, 2, 7 }, { 0, 1, 4 } },        // Sus2
        { 3, { 0, 5, 7 }, { 0, 3, 4 } },        // Sus4
        { 3, { 0, 4, 7 }, { 0, 2, 4 } },        // Major
        { 3, { 0, 3, 7 }, { 0, 2, 4 } },        // Minor
        { 4, { 0, 4, 7, 11 }, { 0, 2, 4, 6 } }, // Maj7
        { 4, { 0, 3, 7, 10 }, { 0, 2, 4, 6 } }, // Min7
        { 4, { 0, 4, 7, 10 }, { 0, 2, 4, 6 } }, // Dom7
        { 3, { 0, 3, 6 }, { 0, 2, 4 } },        // Dim
        { 3, { 0, 4, 8 }, { 0, 2, 4 } },        // Aug
    };

    // Pitch classes of the scales 1..10 (0 is Off and has none).
    const int scalePitches[ResonatorPedal::numScales][7] = {
        {},
        { 0, 2, 4, 5, 7, 9, 11 }, // Major
        { 0, 2, 3, 5, 7, 8, 10 }, // Minor
        { 0, 2, 3, 5, 7, 9, 10 }, // Dorian
        { 0, 1, 3, 5, 7, 8, 10 }, // Phrygian
        { 0, 2, 4, 6, 7, 9, 11 }, // Lydian
        { 0, 2, 4, 5, 7, 9, 10 }, // Mixolydian
        { 0, 1, 3, 5, 6, 8, 10 }, // Locrian
        { 0, 2, 3, 5, 7, 8, 11 }, // Harmonic Minor
        { 0, 1, 4, 5, 7, 8, 10 }, // Phrygian Dominant
        { 0, 2, 3, 5, 7, 9, 11 }, // Melodic Minor
    };

    struct PartialShape
    {
        double ratio, decayDivisor, gain;
    };

    // A struck bar: inharmonic partials, the higher ones shorter and softer.
    const PartialShape partialShapes[] = {
        { 1.0, 1.0, 1.0 },    { 2.76, 1.35, 0.8 },  { 5.4, 1.7, 0.6 },
        { 8.93, 2.05, 0.45 }, { 13.34, 2.4, 0.35 }, { 18.64, 2.75, 0.25 },
    };

    double noteFrequency (int note) noexcept { return 440.0 * std::exp2 ((note - 69) / 12.0); }

    int pitchClass (int note, int root) noexcept { return ((note - root) % 12 + 12) % 12; }

    /** The delay of a damping one-pole (coefficient G) round a comb loop of `loop`
        samples that rings at w radians per sample with feedback g, as that ringing
        sees it. The one-pole delays high notes less than low ones (0.5 / G - 0.5
        samples only at DC), and a lossy loop rings on a pole inside the unit circle,
        where the one-pole's phase is not the phase on the circle. So the delay and
        the pole's radius r (r^read = g |H(z)| for the read delay, read = loop -
        delay) are found together, starting on the circle; four rounds put the
        ringing within a fraction of a cent of the note even where the damping takes
        most of each pass. */
    double dampingDelay (double G, double w, double loop, double g) noexcept
    {
        const double atDc = 0.5 / G - 0.5;
        if (! (w > 0.0 && w < pi && g > 0.0))
            return atDc;

        const double a = 1.0 - 2.0 * G;
        double r = 1.0, delay = atDc;
        for (int round = 0; round < 4; ++round)
        {
            const std::complex<double> back = std::polar (1.0 / r, -w); // 1 / z at z = r e^jw
            const auto h = G * (1.0 + back) / (1.0 - a * back);
            delay = -std::arg (h) / w;

            const double read = loop - delay;
            const double passGain = g * std::abs (h);
            if (! (read > 1.0 && passGain > 1.0e-6 && passGain < 1.0))
                break;
            r = std::pow (passGain, 1.0 / read);
        }
        return std::isfinite (delay) ? delay : atDc;
    }
} // namespace

int ResonatorPedal::noteFor (float knob) noexcept { return 24 + listIndex (clamp01 (knob) * 60.0, 61); }

int ResonatorPedal::chordNotes (int note, int chordIndex, int scaleIndex, int rootNote, int* notes) noexcept
{
    const auto& shape = chordShapes[std::clamp (chordIndex, 0, numChords - 1)];

    if (scaleIndex >= 1 && scaleIndex < numScales)
    {
        const int* pitches = scalePitches[scaleIndex];
        // The nearest scale note, the lower one first on a tie.
        for (int offset : { 0, -1, 1, -2, 2 })
        {
            const int candidate = note + offset;
            const int* found = std::find (pitches, pitches + 7, pitchClass (candidate, rootNote));
            if (found == pitches + 7)
                continue;

            const int degree = (int) (found - pitches);
            for (int j = 0; j < shape.count; ++j)
            {
                const int step = degree + shape.steps[j];
                notes[j] = candidate + (step / 7) * 12 + pitches[step % 7] - pitches[degree];
            }
            return shape.count;
        }
    }

    for (int j = 0; j < shape.count; ++j)
        notes[j] = note + shape.semitones[j];
    return shape.count;
}

ResonatorPedal::ResonatorPedal (int f) : flavour (f >= 0 && f < 4 ? f : 0)
{
    layout(); // the spare until memory arrives, so that even an unprepared instance is safe
}

int ResonatorPedal::memoryNeeded (double sampleRate) const
{
    // Eight lines of lineSeconds, with room for their rounding and guard samples.
    return (int) (0.2766244117101715 * sampleRate) + 256;
}

void ResonatorPedal::layout()
{
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < numLines; ++i)
        {
            lines[ch][i] = takeLine (lineSeconds);
            if (writePos[ch][i] >= lines[ch][i].length)
                writePos[ch][i] = 0;
        }

    designDamping();
    periodCoefficient = smoothingCoefficient (rate);
}

void ResonatorPedal::forget()
{
    for (auto& d : damping)
        d.clear();
    for (auto& p : partials)
        p.y1[0] = p.y1[1] = p.y2[0] = p.y2[1] = 0.0;
    previousIn[0] = previousIn[1] = 0.0;
    for (auto& channel : writePos)
        for (auto& w : channel)
            w = 0;
    for (auto& channel : lines)
        for (auto& line : channel)
            restart (line);

    periodSnap = decaySnap = linesSnap = true;
    designedDampHz = 0.0f;
    bellNote = -2;
    bellFine = -1.0f;
}

void ResonatorPedal::setExtras (const float* x)
{
    if (flavour == chord)
    {
        chordDecay = clamp01 (x[0]);
        scale = listIndex (clamp01 (x[2]) * 10.0, numScales);
        root = listIndex (clamp01 (x[3]) * 11.0, 12);
    }
    else
    {
        fine = std::exp2 ((clamp01 (x[0]) - 0.5f) / 12.0f);
    }
    dampHz = 1500.0f * std::pow (16000.0f / 1500.0f, clamp01 (x[1]));
}

void ResonatorPedal::designDamping() noexcept
{
    for (auto& d : damping)
        d.setFrequency (std::max ((double) dampHz, 1.0), rate);
    designedDampHz = dampHz;
}

void ResonatorPedal::process (float* left, float* right, int n, float noteKnob, float secondKnob)
{
    clearIfNeeded();

    const int note = noteFor (noteKnob);
    int notes[maxChordNotes] = { note };
    int count = 1;
    if (flavour == chord)
        count = chordNotes (note, listIndex (clamp01 (secondKnob) * 10.0, numChords), scale, root, notes);

    const double frequency = noteFrequency (notes[0]) * (flavour == chord ? 1.0 : (double) fine);
    const float periodTarget = (float) (rate / frequency);
    if (periodSnap)
        period = periodTarget;
    periodSnap = false;

    if (dampHz != designedDampHz)
        designDamping();

    const float decayTarget = 0.05f * std::pow (160.0f, flavour == chord ? chordDecay : clamp01 (secondKnob));
    if (decaySnap)
        decay = decayTarget;
    else
        decay += (decayTarget - decay) * (float) smoothingFraction (0.02, rate, n);
    decaySnap = false;

    if (flavour == bell)
        processBell (left, right, n, note);
    else
        processCombs (left, right, n, periodTarget, notes, count);
}

void ResonatorPedal::processCombs (float* left, float* right, int n, float periodTarget, const int* notes,
                                   int count) noexcept
{
    const int linesUsed = flavour == chord ? numLines : 1;

    float targetRatio[numLines], targetGain[numLines], feedback[numLines], weight[numLines];
    for (int i = 0; i < linesUsed; ++i)
    {
        if (flavour == chord)
        {
            targetRatio[i] = i < count ? (float) std::exp2 ((notes[0] - notes[i]) / 12.0) : ratio[i];
            targetGain[i] = i < count ? 1.0f : 0.0f;
        }
        else
        {
            targetRatio[i] = flavour == hollow ? 0.5f : 1.0f;
            targetGain[i] = 1.0f;
        }

        // Each pass round the comb loses 60 dB over the decay time.
        const double loop = (double) targetRatio[i] * periodTarget;
        const double g = std::pow (10.0, -3.0 * loop / (rate * decay));
        feedback[i] = (float) (flavour == hollow ? -g : g);
        weight[i] = (float) std::pow (1.0 - g * g, 0.25);

        // The read is shortened by the damping's delay at the note the line rings:
        // one loop is its period, or half of it for the Hollow's inverted feedback.
        auto& tuning = lineTuning[i];
        if (loop != tuning.loop || damping[i].G != tuning.G || g != tuning.feedback)
        {
            const double w = (flavour == hollow ? pi : 2.0 * pi) / loop;
            tuning = { loop, damping[i].G, g, (float) -dampingDelay (damping[i].G, w, loop, g) };
        }
    }

    const bool glide = flavour == chord && ! linesSnap;
    if (! glide)
        for (int i = 0; i < linesUsed; ++i)
        {
            ratio[i] = targetRatio[i];
            inputGain[i] = targetGain[i];
        }
    linesSnap = false;
    const float lineGlide = glide ? (float) smoothingFraction (0.02, rate) : 0.0f;

    const float outputScale = 1.6f / std::sqrt ((float) (flavour == chord ? count : 1));
    float* io[2] = { left, right };

    for (int s = 0; s < n; ++s)
    {
        period += (periodTarget - period) * periodCoefficient;
        if (glide)
            for (int i = 0; i < linesUsed; ++i)
            {
                ratio[i] += (targetRatio[i] - ratio[i]) * lineGlide;
                inputGain[i] += (targetGain[i] - inputGain[i]) * lineGlide;
            }

        for (int ch = 0; ch < 2; ++ch)
        {
            const float input = io[ch][s];
            float out = 0.0f;
            for (int i = 0; i < linesUsed; ++i)
            {
                Line& line = lines[ch][i];
                int& w = writePos[ch][i];
                const float tap = hermiteRead (line, w, (double) (ratio[i] * period + lineTuning[i].offset));
                const float v = damping[i].lowPass (tap, ch) * feedback[i];
                const float y = input * inputGain[i] + v / std::sqrt (v * v / 64.0f + 1.0f);
                line.write (w, y);
                if (++w >= line.length)
                    w = 0;
                out += y * weight[i];
            }
            io[ch][s] = out * outputScale;
        }
    }
}

void ResonatorPedal::processBell (float* left, float* right, int n, int note) noexcept
{
    if (note != bellNote || fine != bellFine || std::abs (decay - bellDecay) > 0.001f * bellDecay)
    {
        const double f = noteFrequency (note) * fine;
        const double limit = std::min (0.45 * rate, 20000.0);
        for (int k = 0; k < numPartials; ++k)
        {
            auto& p = partials[k];
            const auto& shape = partialShapes[k];
            const double fk = shape.ratio * f;
            if (fk > limit)
            {
                // Above the usable band a partial is switched off rather than aliased.
                p.a1 = p.a2 = p.gain = 0.0;
                continue;
            }
            const double r = std::pow (10.0, -3.0 / ((decay / shape.decayDivisor) * rate));
            p.a1 = 2.0 * r * std::cos (2.0 * pi * fk / rate);
            p.a2 = -r * r;
            p.gain = std::sqrt ((1.0 - r * r) / 2.0) * shape.gain;
        }
        bellNote = note;
        bellFine = fine;
        bellDecay = decay;
    }

    float* io[2] = { left, right };
    for (int s = 0; s < n; ++s)
        for (int ch = 0; ch < 2; ++ch)
        {
            const double input = io[ch][s];
            const double x = input - previousIn[ch];
            previousIn[ch] = input;

            double sum = 0.0;
            for (auto& p : partials)
            {
                double y = p.a1 * p.y1[ch] + p.a2 * p.y2[ch] + p.gain * x;
                if (std::abs (y) < 1.0e-30)
                    y = 0.0;
                p.y2[ch] = p.y1[ch];
                p.y1[ch] = y;
                sum += y;
            }
            io[ch][s] = (float) (sum / std::sqrt (sum * sum / 36.0 + 1.0));
        }
}

namespace kinds
{
    std::unique_ptr<Pedal> makeResonator (int flavour) { return std::make_unique<ResonatorPedal> (flavour); }
} // namespace kinds

} // namespace farrow::dsp
