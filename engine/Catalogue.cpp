/*
 * Builds the fixed table of pedal descriptions that the rest of the engine reads: each entry has
 * an id, a menu name and category, a colour, a factory, two main knobs with their scales, and up
 * to four extra knobs. Each `add…` helper appends one category's entries. Entries in several
 * categories share one pedal kind, and `flavour` ties each entry to a fixed index passed to that
 * kind's maker. The extras' defaults are normalised positions on their scales, not values in their
 * units. `catalogue` builds the list once, and `pedalList` and `findPedal` hand out pointers into
 * that single list.
 */
#include "engine/Catalogue.h"

#include "engine/CatalogueHelp.h"
#include "engine/PedalKinds.h"
#include "engine/pedals/ResonatorPedal.h"

#include <utility>

namespace farrow::dsp
{

// Pitch-class names from C upward. The Chord resonator's Root extra offers exactly these twelve as
// its choices, so index 0 is C, as the default there notes.
const char* const noteName[12] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

namespace
{
    using Factory = std::function<std::unique_ptr<Pedal>()>;
    using List = std::vector<PedalInfo>;

    //==============================================================================
    // Scales, named as the knob tables write them.
    KnobScale lin (float low, float high, const char* unit = "", int decimals = 1)
    {
        // The unit and decimals are kept with the scale for showing its value: `percent` asks for
        // 0 decimals, while `decibels12` keeps the default of 1.
        KnobScale s;
        s.kind = KnobScale::linear;
        s.low = low;
        s.high = high;
        s.unit = unit;
        s.decimals = decimals;
        return s;
    }

    KnobScale ranged (int kind, float low, float high)
    {
        // Only kind and range are set here, so the log and note scales keep whatever unit and
        // decimals a default `KnobScale` has.
        KnobScale s;
        s.kind = kind;
        s.low = low;
        s.high = high;
        return s;
    }

    KnobScale logHz (float low, float high) { return ranged (KnobScale::logHz, low, high); }
    KnobScale logS (float low, float high) { return ranged (KnobScale::logSeconds, low, high); }
    KnobScale noteScale (float low, float high) { return ranged (KnobScale::note, low, high); }

    KnobScale divisionScale()
    {
        // Only the kind is set; low and high stay at their defaults. The sync delays use this for
        // their Time knob instead of a seconds range.
        KnobScale s;
        s.kind = KnobScale::division;
        return s;
    }

    KnobScale choiceScale (const char* const* names, int count)
    {
        // Only the pointer to the name array is stored, not the names. The array must therefore
        // outlive the catalogue, as `noteName` and the `ResonatorPedal` name tables do.
        KnobScale s;
        s.kind = KnobScale::choice;
        s.names = names;
        s.count = count;
        return s;
    }

    // A default-constructed scale. It is also what any `Knob` written with only a name and help
    // text ends up with, through the `{}` default of `Knob::scale`.
    const KnobScale plain {};
    const KnobScale decibels12 = lin (-12.0f, 12.0f, "dB");
    // Whole-number percentages. For example, `percent (0, 200)` at position 0.5 reads 100 %.
    KnobScale percent (float low, float high) { return lin (low, high, "%", 0); }

    //==============================================================================
    /** A main knob: its label, help text and scale. */
    struct Knob
    {
        const char* name;
        const char* help;
        // Brace lists with two items, such as `{ "Tone", help::warmTone }`, leave this at the
        // default scale.
        KnobScale scale {};
    };

    PedalInfo pedal (int id, const char* name, const char* category, std::uint32_t colour, Factory make,
                     const Knob& drive, const Knob& character)
    {
        // Fills only the identity, the factory and the two main knobs. Callers set extras, note,
        // `mixDefault`, `meter` and the third knob on the returned copy before pushing it, and
        // anything they skip keeps the `PedalInfo` default.
        PedalInfo e;
        e.id = id;
        e.name = name;
        e.category = category;
        e.colour = colour;
        e.make = std::move (make);
        e.driveName = drive.name;
        e.driveHelp = drive.help;
        e.driveScale = drive.scale;
        e.charName = character.name;
        e.charHelp = character.help;
        e.charScale = character.scale;
        return e;
    }

    /** The factory of one flavour of a kind. */
    Factory flavour (std::unique_ptr<Pedal> (*make) (int), int f)
    {
        // Both the function pointer and the flavour index are captured by value. Every call of the
        // factory builds a fresh pedal of the same flavour, for example `makeAmp (2)` for Stack.
        return [make, f] { return make (f); };
    }

    //==============================================================================
    void addDistortions (List& list)
    {
        // These kinds have one flavour each, so their makers are used as factories directly,
        // without `flavour`. Their Character knobs give no scale and so get the default one.
        const char* category = "Distortions";
        list.push_back (pedal (1, "Rodent", category, 0xffd9a35f, kinds::makeRodent, { "Drive", help::rodentDrive },
                               { "Slew", help::rodentSlew }));
        list.push_back (pedal (17, "Warm", category, 0xffd4a373, kinds::makeWarm, { "Drive", help::warmDrive },
                               { "Tone", help::warmTone }));
        list.push_back (pedal (18, "Tape", category, 0xffc9a66b, kinds::makeTape, { "Drive", help::tapeDrive },
                               { "Wear", help::tapeWear }));
        list.push_back (pedal (19, "Iron", category, 0xff8d99ae, kinds::makeIron, { "Drive", help::ironDrive },
                               { "Core", help::ironCore }));
    }

    void addExtremes (List& list)
    {
        const char* category = "Extreme";
        list.push_back (pedal (4, "Chainsaw", category, 0xffe05252, kinds::makeChainsaw,
                               { "Drive", help::chainsawDrive }, { "Teeth", help::chainsawTeeth }));
        list.push_back (pedal (2, "Fold", category, 0xff4fd1c5, kinds::makeFold, { "Drive", help::foldDrive },
                               { "Folds", help::foldFolds }));
        list.push_back (pedal (22, "Glitch", category, 0xff06d6a0, kinds::makeGlitch, { "Drive", help::glitchDrive },
                               { "Gap", help::glitchGap }));
    }

    void addAmps (List& list)
    {
        struct Amp
        {
            int id;
            const char* name;
            std::uint32_t colour;
            const char* driveHelp;
        };

        // The array order fixes the flavour numbers: Tweed is 0 and Modern is 4. Reordering these
        // rows changes which sound each id builds.
        const Amp amps[] = {
            { 12, "Tweed", 0xffe6c07b, help::tweedDrive },   { 13, "Chime", 0xff7fb7be, help::chimeDrive },
            { 14, "Stack", 0xffc8a45d, help::stackDrive },   { 15, "Lead", 0xffe76f51, help::leadDrive },
            { 16, "Modern", 0xffd62839, help::modernDrive },
        };

        // Incremented once per amp inside the call below, so the five rows get flavours 0 to 4 in
        // order.
        int f = 0;
        for (const auto& a : amps)
        {
            auto e = pedal (a.id, a.name, "Amps", a.colour, flavour (kinds::makeAmp, f++), { "Drive", a.driveHelp },
                            { "Tone", help::ampTone });
            // Position 0.5 on the ±12 dB scale is 0 dB, so the three tone bands start flat.
            e.extras[0] = { "Bass", help::ampBass, decibels12, 0.5f };
            e.extras[1] = { "Mid", help::ampMid, decibels12, 0.5f };
            e.extras[2] = { "Treble", help::ampTreble, decibels12, 0.5f };
            e.note = "A whole amp: preamp, tone, power stage and speaker.";
            list.push_back (std::move (e));
        }
    }

    //==============================================================================
    /** One ModPedal voice. Only the modulated-delay voices have the three extras;
        the others have a negative feedbackDefault. */
    struct ModVoice
    {
        int id;
        const char* name;
        Knob drive;
        Knob character;
        // A negative value marks a voice with no Feedback, Delay or Stereo extras. Every such
        // voice here uses -1.
        float feedbackDefault;
    };

    // The chorus, flanger and vibrato categories are all ModPedal, numbered on
    // across the three blocks in catalogue order.
    void addModPedals (List& list, const char* category, std::uint32_t colour, int firstFlavour,
                       const ModVoice (&voices)[4], const char* note)
    {
        // The first flavour is passed in explicitly (0, 4, 8), so the call order in
        // `buildCatalogue` does not change it, even with Phasers listed between Flangers and
        // Vibratos.
        int f = firstFlavour;
        for (const auto& v : voices)
        {
            auto e = pedal (v.id, v.name, category, colour, flavour (kinds::makeMod, f++), v.drive, v.character);
            // Voices with a negative default skip all three extras, so those slots keep their
            // `PedalInfo` defaults.
            if (v.feedbackDefault >= 0.0f)
            {
                // On the symmetric -95 % to 95 % range, position p reads -95 + 190 × p. For
                // example, 0.5 is 0 % and 0.789474 is 55 %.
                e.extras[0] = { "Feedback", help::modFeedback, percent (-95.0f, 95.0f), v.feedbackDefault };
                // 100 %, the voice's own delay: exactly a third of the way up, so the
                // default delay is the voice's to the sample.
                e.extras[1] = { "Delay", help::modDelay, percent (50.0f, 200.0f), 1.0f / 3.0f };
                // Position 0.5 on 0 % to 200 % reads 100 %.
                e.extras[2] = { "Stereo", help::modStereo, percent (0.0f, 200.0f), 0.5f };
            }
            e.note = note;
            list.push_back (std::move (e));
        }
    }

    void addChoruses (List& list)
    {
        // Rows map to flavours 0 to 3 in order. Detune carries -1, so only the first three
        // choruses get the delay extras. Its main knob is linear in cents with whole numbers,
        // while the others use log-Hz rates.
        const ModVoice voices[] = {
            { 23, "Chorus", { "Rate", help::chorusRate, logHz (0.1f, 6.0f) }, { "Depth", help::chorusDepth }, 0.5f },
            { 24,
              "Ensemble",
              { "Rate", help::ensembleRate, logHz (0.15f, 3.0f) },
              { "Depth", help::ensembleDepth },
              0.5f },
            { 25,
              "Dimension",
              { "Rate", help::dimensionRate, logHz (0.2f, 1.5f) },
              { "Depth", help::dimensionDepth },
              0.5f },
            { 26,
              "Detune",
              { "Detune", help::detuneDetune, lin (3.0f, 40.0f, "ct", 0) },
              { "Spread", help::detuneSpread },
              -1.0f },
        };
        addModPedals (list, "Chorus", 0xff5fa8d3, 0, voices, "A copy of the sound whose delay keeps moving.");
    }

    void addFlangers (List& list)
    {
        // The defaults follow -95 + 190 × p. Flanger's 0.789474 gives 150 − 95 = 55 %, Jet's
        // 0.963158 gives 88 %, and Metal's 0.0263158 gives 5 − 95 = -90 %. Zero carries -1, so it
        // has no extras.
        const ModVoice voices[] = {
            { 27,
              "Flanger",
              { "Rate", help::flangerRate, logHz (0.05f, 5.0f) },
              { "Depth", help::flangerDepth },
              0.789474f }, // 55 %
            { 28,
              "Jet",
              { "Rate", help::jetRate, logHz (0.03f, 2.0f) },
              { "Depth", help::jetDepth },
              0.963158f }, // 88 %
            { 29, "Zero", { "Rate", help::zeroRate, logHz (0.05f, 3.0f) }, { "Depth", help::zeroDepth }, -1.0f },
            { 30,
              "Metal",
              { "Rate", help::metalRate, logHz (0.02f, 8.0f) },
              { "Depth", help::metalDepth },
              0.0263158f }, // -90 %
        };
        addModPedals (list, "Flanger", 0xff9d7fe0, 4, voices,
                      "A very short moving delay with feedback: a comb sweeping through the sound.");
    }

    void addVibratos (List& list)
    {
        // Only Vibrato itself has the three delay extras. Wow, Rotary and Warble carry -1.
        const ModVoice voices[] = {
            { 35,
              "Vibrato",
              { "Rate", help::vibratoRate, logHz (0.5f, 10.0f) },
              { "Depth", help::vibratoDepth },
              0.5f },
            { 36, "Wow", { "Rate", help::wowRate, logHz (0.2f, 4.0f) }, { "Depth", help::wowDepth }, -1.0f },
            { 37, "Rotary", { "Speed", help::rotarySpeed, logHz (0.7f, 7.0f) }, { "Depth", help::rotaryDepth }, -1.0f },
            { 38, "Warble", { "Rate", help::warbleRate, logHz (0.5f, 12.0f) }, { "Depth", help::warbleDepth }, -1.0f },
        };
        addModPedals (list, "Vibrato", 0xff6fd3c0, 8, voices, "The pitch moves, and nothing else.");
    }

    void addPhasers (List& list)
    {
        struct Phaser
        {
            int id;
            const char* name;
            Knob rate;
            const char* depthHelp;
            float feedbackDefault;
        };

        // Phasers use their own kind, so their flavours restart at 0 and follow row order: Phaser
        // 0, Phase 8 1, Vibe 2, Reso 3.
        const Phaser phasers[] = {
            { 31, "Phaser", { "Rate", help::phaserRate, logHz (0.05f, 6.0f) }, help::phaserDepth, 0.315789f },  // 30 %
            { 32, "Phase 8", { "Rate", help::phase8Rate, logHz (0.03f, 4.0f) }, help::phase8Depth, 0.578947f }, // 55 %
            { 33, "Vibe", { "Rate", help::vibeRate, logHz (0.3f, 8.0f) }, help::vibeDepth, 0.0f },
            { 34, "Reso", { "Rate", help::resoRate, logHz (0.05f, 5.0f) }, help::resoDepth, 0.894737f }, // 85 %
        };

        int f = 0;
        for (const auto& p : phasers)
        {
            auto e = pedal (p.id, p.name, "Phaser", 0xffe07fb5, flavour (kinds::makePhaser, f++), p.rate,
                            { "Depth", p.depthHelp });
            // On 0 % to 95 % a position p reads 95 × p. For example, 0.315789 gives 30 %, 0.578947
            // gives 55 %, 0.894737 gives 85 %, and Vibe's 0 gives none.
            e.extras[0] = { "Feedback", help::phaserFeedback, percent (0.0f, 95.0f), p.feedbackDefault };
            // 0.5 is the middle of ±12 semitones, that is no shift.
            e.extras[1] = { "Shift", help::phaserShift, lin (-12.0f, 12.0f, "st"), 0.5f };
            e.extras[2] = { "Stereo", help::phaserStereo, percent (0.0f, 200.0f), 0.5f };
            e.note = "Notches that sweep through the sound.";
            list.push_back (std::move (e));
        }
    }

    void addWahs (List& list)
    {
        struct Wah
        {
            int id;
            const char* name;
            Knob pedal;
            float qDefault;
        };

        // Q runs linearly from 1 to 16, so Wah's 0.266667 reads 1 + 15 × 0.266667 = 5. Talk's
        // Pedal knob has the default scale instead of a frequency range.
        const Wah wahs[] = {
            { 62, "Wah", { "Pedal", help::wahPedal, logHz (420.0f, 2300.0f) }, 0.266667f },       // Q 5
            { 63, "Growl", { "Pedal", help::growlPedal, logHz (220.0f, 1300.0f) }, 0.466667f },   // Q 8
            { 64, "Acid Wah", { "Pedal", help::acidPedal, logHz (140.0f, 6000.0f) }, 0.533333f }, // Q 9
            { 65, "Talk", { "Pedal", help::talkPedal, plain }, 0.6f },                            // Q 10
        };

        int f = 0;
        for (const auto& w : wahs)
        {
            auto e = pedal (w.id, w.name, "Wah", 0xffc9d16a, flavour (kinds::makeWah, f++), w.pedal,
                            { "Env", help::wahEnv, percent (-100.0f, 100.0f) });
            e.extras[0] = { "Q", help::wahQ, lin (1.0f, 16.0f), w.qDefault };
            // The seconds scales are logarithmic. The geometric reading 0.001 × 50^0.354368 ≈
            // 0.004 s matches the 4 ms noted, and 0.02 × 50^0.497418 ≈ 0.14 s matches Release's
            // 140 ms.
            e.extras[1] = { "Attack", help::wahAttack, logS (0.001f, 0.05f), 0.354368f }; // 4 ms
            e.extras[2] = { "Release", help::wahRelease, logS (0.02f, 1.0f), 0.497418f }; // 140 ms
            e.note = "A resonant filter moved by the Pedal knob and by the playing (Env).";
            list.push_back (std::move (e));
        }
    }

    //==============================================================================
    void addResonators (List& list)
    {
        // These knobs and extras are shared, so Resonator, Hollow and Bell present the same Note
        // and Decay controls. Chord reuses only their scales.
        const Knob note { "Note", help::resonatorNote, noteScale (24.0f, 84.0f) };
        const Knob decay { "Decay", help::resonatorDecay, logS (0.05f, 8.0f) };
        const ExtraInfo fine { "Fine", help::resonatorFine, lin (-50.0f, 50.0f, "ct", 0), 0.5f };
        // Read geometrically, 1500 × (16000 / 1500)^0.650767 ≈ 7000 Hz.
        const ExtraInfo damp { "Damp", help::resonatorDamp, logHz (1500.0f, 16000.0f), 0.650767f }; // 7000 Hz
        const char* ringsAtANote = "The sound is made to ring at a note. Type the note (A3, C#2) or a frequency.";
        const std::uint32_t colour = 0xfff2a65a;

        // Every resonator entry goes through this lambda, so all four start at a mix of 0.5. The
        // flavour index is passed by hand rather than counted.
        auto resonator = [&] (int id, const char* name, int f, const Knob& drive, const Knob& character)
        {
            auto e = pedal (id, name, "Resonator", colour, flavour (kinds::makeResonator, f), drive, character);
            e.mixDefault = 0.5f;
            return e;
        };

        auto e = resonator (39, "Resonator", 0, note, decay);
        e.extras[0] = fine;
        e.extras[1] = damp;
        e.note = ringsAtANote;
        list.push_back (std::move (e));

        // `e` was moved into the list just above; assigning a whole new entry here makes it usable
        // again.
        e = resonator (40, "Hollow", 1, note, decay);
        e.extras[0] = fine;
        e.extras[1] = damp;
        e.note = ringsAtANote;
        list.push_back (std::move (e));

        // The Note knob keeps the plain resonators' range but gets Chord's own help text. The
        // Chord knob picks from `ResonatorPedal`'s chord names.
        e = resonator (
            41, "Chord", 2, { "Note", help::chordNote, note.scale },
            { "Chord", help::chordChord, choiceScale (ResonatorPedal::chordNames, ResonatorPedal::numChords) });
        // The middle of a 0.05 to 8 s log range is the geometric mean, √0.4 ≈ 0.6325 s. Decay
        // moves here from a main knob to an extra.
        e.extras[0] = { "Decay", help::resonatorDecay, decay.scale, 0.5f }; // 632.5 ms
        e.extras[1] = damp;
        e.extras[2] = { "Scale", help::chordScale, choiceScale (ResonatorPedal::scaleNames, ResonatorPedal::numScales),
                        0.0f };                                                      // Off
        e.extras[3] = { "Root", help::chordRoot, choiceScale (noteName, 12), 0.0f }; // C
        e.note =
            "The sound is made to ring as a chord. Choose its kind, and a scale and root to keep every chord in key.";
        list.push_back (std::move (e));

        // Bell gets Fine but no Damp, so `extras[1]` and above keep their defaults.
        e = resonator (42, "Bell", 3, note, decay);
        e.extras[0] = fine;
        e.note = ringsAtANote;
        list.push_back (std::move (e));
    }

    void addCompressors (List& list)
    {
        struct Comp
        {
            int id;
            const char* name;
            const char* releaseHelp;
            float ratio, attack, knee; // the defaults of the extras
        };

        // Ratio runs linearly from 1.5 to 20, so 0.135135 reads 1.5 + 18.5 × 0.135135 = 4 and 1.0
        // reads 20. Knee is 18 × p, so 0.333333 gives 6 dB. Only Opto has its own release help.
        const Comp comps[] = {
            { 43, "Comp", help::compRelease, 0.135135f, 0.566323f, 0.333333f },  // 4 : 1, 5 ms, 6 dB
            { 44, "Squash", help::compRelease, 1.0f, 0.15904f, 0.111111f },      // 20 : 1, 0.3 ms, 2 dB
            { 45, "Glue", help::compRelease, 0.027027f, 0.825707f, 0.555556f },  // 2 : 1, 30 ms, 10 dB
            { 46, "Opto", help::optoRelease, 0.0810811f, 0.666667f, 0.666667f }, // 3 : 1, 10 ms, 12 dB
        };

        int f = 0;
        for (const auto& c : comps)
        {
            auto e = pedal (c.id, c.name, "Compressor", 0xff8ab17d, flavour (kinds::makeCompressor, f++),
                            { "Amount", help::compAmount, lin (0.0f, -36.0f, "dB") },
                            { "Release", c.releaseHelp, logS (0.03f, 1.0f) });
            // Set for every compressor and limiter entry; the notes refer to this meter.
            e.meter = true;
            e.extras[0] = { "Ratio", help::compRatio, lin (1.5f, 20.0f, ": 1"), c.ratio };
            // This log range spans a factor of 1000. For example, 0.0001 × 1000^0.566323 ≈ 0.005
            // s, the 5 ms noted.
            e.extras[1] = { "Attack", help::compAttack, logS (0.0001f, 0.1f), c.attack };
            e.extras[2] = { "Knee", help::compKnee, lin (0.0f, 18.0f, "dB"), c.knee };
            e.extras[3] = { "Makeup", help::compMakeup, decibels12, 0.5f };
            e.note = "Loud is turned down, and the whole is turned up to make up for it. The meter shows by how much.";
            list.push_back (std::move (e));
        }
    }

    void addLimiters (List& list)
    {
        // One gain scale and one release knob are shared by the rows. Maximize borrows only the
        // release scale, with its own help.
        const KnobScale gain = lin (0.0f, 24.0f, "dB");
        const Knob release { "Release", help::limiterRelease, logS (0.01f, 0.8f) };
        const char* heldDown = "The sound pushed against a ceiling. The meter shows by how much it is held down.";

        struct Limiter
        {
            int id;
            const char* name;
            const char* gainHelp;
            Knob character;
            const char* ceilingHelp;
            const char* note;
        };

        // Vintage repeats Limiter's knobs, help and note; only its id, name and flavour (3)
        // differ. Clipper swaps Release for a Soft knob with the default scale and has its own
        // note.
        const Limiter limiters[] = {
            { 47, "Limiter", help::limiterGain, release, help::limiterCeiling, heldDown },
            { 48,
              "Maximize",
              help::limiterGain,
              { "Release", help::maximizeRelease, release.scale },
              help::limiterCeiling,
              heldDown },
            { 49,
              "Clipper",
              help::clipperGain,
              { "Soft", help::clipperSoft },
              help::clipperCeiling,
              "Whatever is over the ceiling is cut off. The meter shows how much of the peaks is cut." },
            { 50, "Vintage", help::limiterGain, release, help::limiterCeiling, heldDown },
        };

        int f = 0;
        for (const auto& l : limiters)
        {
            auto e = pedal (l.id, l.name, "Limiter", 0xffd9a441, flavour (kinds::makeLimiter, f++),
                            { "Gain", l.gainHelp, gain }, l.character);
            e.meter = true;
            // -12 + 12 × 0.916667 = -1 dB, just under full scale.
            e.extras[0] = { "Ceiling", l.ceilingHelp, lin (-12.0f, 0.0f, "dB"), 0.916667f }; // -1 dB
            e.note = l.note;
            list.push_back (std::move (e));
        }
    }

    void addEqs (List& list)
    {
        struct Eq
        {
            int id;
            const char* name;
            const char *lowHelp, *midHelp, *highHelp;
            float lowFreq, midFreq, midQ, highFreq; // the defaults of the extras
        };

        // The plain EQ keeps id 11 while the others take 51 to 53. Flavours still follow row
        // order, 0 to 3. The frequency defaults are log positions; for example, 30 × 20^0.462756 ≈
        // 120 Hz.
        const Eq eqs[] = {
            { 11, "EQ", help::eqLow, help::eqMid, help::eqHigh, 0.462756f, 0.473197f, 0.0701754f,
              0.508623f }, // 120 Hz, 1000 Hz, 0.70, 5000 Hz
            { 51, "Bass EQ", help::bassEqLow, help::bassEqMid, help::bassEqHigh, 0.202333f, 0.0280225f, 0.122807f,
              0.0f }, // 55 Hz, 220 Hz, 1.00, 1500 Hz
            { 52, "Mid EQ", help::midEqLow, help::midEqMid, help::midEqHigh, 0.820079f, 0.50122f, 0.192982f,
              0.320087f }, // 350 Hz, 1100 Hz, 1.40, 3200 Hz
            { 53, "Air EQ", help::airEqLow, help::airEqMid, help::airEqHigh, 0.707761f, 0.841527f, 0.105263f,
              0.841709f }, // 250 Hz, 3500 Hz, 0.90, 11000 Hz
        };

        int f = 0;
        for (const auto& q : eqs)
        {
            // Low and Mid are the two main knobs on the ±12 dB scale. High becomes a third knob
            // through `thirdName` and `thirdHelp`, with no scale given here.
            auto e = pedal (q.id, q.name, "EQ", 0xff81b29a, flavour (kinds::makeEq, f++),
                            { "Low", q.lowHelp, decibels12 }, { "Mid", q.midHelp, decibels12 });
            e.thirdName = "High";
            e.thirdHelp = q.highHelp;
            e.extras[0] = { "Low Freq", help::eqLowFreq, logHz (30.0f, 600.0f), q.lowFreq };
            e.extras[1] = { "Mid Freq", help::eqMidFreq, logHz (200.0f, 6000.0f), q.midFreq };
            // Two decimals, so a Q such as 0.3 + 5.7 × 0.0701754 = 0.70 shows in full.
            e.extras[2] = { "Mid Q", help::eqMidQ, lin (0.3f, 6.0f, "", 2), q.midQ };
            e.extras[3] = { "High Freq", help::eqHighFreq, logHz (1500.0f, 16000.0f), q.highFreq };
            e.note = "Three bands. Type a note for a frequency if you like (A2).";
            list.push_back (std::move (e));
        }
    }

    //==============================================================================
    void addReverbs (List& list)
    {
        struct Reverb
        {
            int id;
            const char* name;
            Knob decay;
            Knob tone;
            float preDelay, lowCut; // the defaults of the extras
            bool mod;
        };

        // Low Cut spans 20 Hz to 1000 Hz, so 20 × 50^0.354368 ≈ 80 Hz for Room. Pre-delay is
        // linear over 100 ms, so Hall's 0.18 is 18 ms.
        const Reverb reverbs[] = {
            { 54,
              "Room",
              { "Decay", help::roomDecay, logS (0.2f, 2.0f) },
              { "Tone", help::roomTone, logHz (2000.0f, 14000.0f) },
              0.0f,
              0.354368f,
              false }, // 0 ms, 80 Hz
            { 55,
              "Hall",
              { "Decay", help::hallDecay, logS (1.0f, 14.0f) },
              { "Tone", help::hallTone, logHz (1500.0f, 12000.0f) },
              0.18f,
              0.28083f,
              true }, // 18 ms, 60 Hz
            { 56,
              "Plate",
              { "Decay", help::plateDecay, logS (0.4f, 7.0f) },
              { "Tone", help::plateTone, logHz (3000.0f, 18000.0f) },
              0.0f,
              0.458014f,
              true }, // 0 ms, 120 Hz
            { 57,
              "Spring",
              { "Decay", help::springDecay, logS (0.8f, 5.0f) },
              { "Tone", help::springTone, logHz (2500.0f, 6000.0f) },
              0.0f,
              0.515054f,
              false }, // 0 ms, 150 Hz
        };

        int f = 0;
        for (const auto& r : reverbs)
        {
            auto e = pedal (r.id, r.name, "Reverb", 0xff7a9ff5, flavour (kinds::makeReverb, f++), r.decay, r.tone);
            // Reverb entries start at a mix of 0.3, delays at 0.35 and resonators at 0.5.
            e.mixDefault = 0.3f;
            e.extras[0] = { "Pre-delay", help::reverbPreDelay, lin (0.0f, 100.0f, "ms", 0), r.preDelay };
            e.extras[1] = { "Low Cut", help::reverbLowCut, logHz (20.0f, 1000.0f), r.lowCut };
            // Width uses the default scale and starts at the top of its range.
            e.extras[2] = { "Width", help::reverbWidth, plain, 1.0f };
            // Only Hall and Plate set `mod`, so Room and Spring keep the default fourth extra.
            if (r.mod)
                e.extras[3] = { "Mod", help::reverbMod, percent (0.0f, 200.0f), 0.5f };
            e.note = "The reverb alone comes out of the pedal: MIX is how much of it you hear.";
            list.push_back (std::move (e));
        }
    }

    void addDelays (List& list)
    {
        struct Voice
        {
            Knob feedback;
            float lowCut, highCut, drive, wow; // the defaults of the extras
        };

        // One row per voice, shared by its free and synced flavours. Low Cut spans a factor of
        // 100, so Tape Echo's 0.389076 gives 20 × 100^0.389 ≈ 120 Hz. Dub's feedback range reaches
        // 115 %.
        const Voice voices[] = {
            { { "Feedback", help::delayFeedback, percent (0.0f, 93.0f) },
              0.0f,
              1.0f,
              0.0f,
              0.0f }, // 20 Hz, 20000 Hz, 0 %, 0.00 ms
            { { "Feedback", help::tapeEchoFeedback, percent (0.0f, 95.0f) },
              0.389076f,
              0.595635f,
              0.5f,
              0.35f }, // 120 Hz, 4500 Hz, 50 %, 0.35 ms
            { { "Feedback", help::pingPongFeedback, percent (0.0f, 90.0f) },
              0.0f,
              1.0f,
              0.0f,
              0.0f }, // 20 Hz, 20000 Hz, 0 %, 0.00 ms
            { { "Feedback", help::dubFeedback, percent (0.0f, 115.0f) },
              0.548455f,
              0.401641f,
              0.8f,
              0.0f }, // 250 Hz, 2200 Hz, 80 %, 0.00 ms
        };

        // Ids are listed separately from voices because the synced set takes 66 to 69; 62 to 65
        // belong to the wahs.
        struct Name
        {
            int id;
            const char* name;
        };

        // Flavours 0..3 run free, 4..7 are the same four voices in time with the project.
        const Name names[] = { { 58, "Delay" },      { 59, "Tape Echo" }, { 60, "Ping Pong" }, { 61, "Dub Echo" },
                               { 66, "Sync Delay" }, { 67, "Sync Tape" }, { 68, "Sync Ping" }, { 69, "Sync Dub" } };

        // The bound 8 must equal the length of `names`, which is read by f. `voices[f % 4]` maps
        // flavours 4 to 7 back onto the same four voices.
        for (int f = 0; f < 8; ++f)
        {
            const bool sync = f >= 4;
            const auto& v = voices[f % 4];
            // Synced flavours get a note-division scale; free ones get seconds on a log range from
            // 30 ms to 1 s.
            const Knob time = sync ? Knob { "Time", help::syncTime, divisionScale() }
                                   : Knob { "Time", help::delayTime, logS (0.03f, 1.0f) };

            // The loop counter is the flavour, so id 66 is flavour 4 of the delay kind, and so on.
            auto e = pedal (names[f].id, names[f].name, "Delay", 0xffef8354, flavour (kinds::makeDelay, f), time,
                            v.feedback);
            e.mixDefault = 0.35f;
            // Default 0 puts Low Cut at 20 Hz and High Cut at 1.0, its 20000 Hz top. The plain
            // delays therefore start with no filtering.
            e.extras[0] = { "Low Cut", help::delayLowCut, logHz (20.0f, 2000.0f), v.lowCut };
            e.extras[1] = { "High Cut", help::delayHighCut, logHz (500.0f, 20000.0f), v.highCut };
            e.extras[2] = { "Drive", help::delayDrive, plain, v.drive };
            // Linear from 0 ms to 1 ms, so a default of 0.35 reads 0.35 ms.
            e.extras[3] = { "Wow", help::delayWow, lin (0.0f, 1.0f, "ms", 2), v.wow };
            e.note =
                sync ? "Echoes in time with the project. Only the echoes come out: MIX is how much of them you hear."
                     : "Echoes. Type the time in ms, or as a note length (1/8D). Only the echoes come out: "
                       "MIX is how much of them you hear.";
            list.push_back (std::move (e));
        }
    }

    void addStereo (List& list)
    {
        const char* category = "Stereo";
        const std::uint32_t colour = 0xff4fd1c5;
        const KnobScale toneScale = logHz (1000.0f, 20000.0f);

        // The four stereo entries are flavours 0 to 3 of one kind, assigned by hand. The shared
        // `toneScale` makes Wide's and Haas' Tone knobs match.
        auto e = pedal (70, "Width", category, colour, flavour (kinds::makeStereo, 0),
                        { "Width", help::widthWidth, percent (0.0f, 200.0f) },
                        { "Bass Mono", help::widthBassMono, logHz (20.0f, 500.0f) });
        e.note = "The difference between the two sides, turned up or down.";
        list.push_back (std::move (e));

        e = pedal (71, "Wide", category, colour, flavour (kinds::makeStereo, 1),
                   { "Width", help::wideWidth, percent (0.0f, 150.0f) },
                   { "Focus", help::wideFocus, logHz (20.0f, 1000.0f) });
        // Position 1.0 is the top of the 1 kHz to 20 kHz scale.
        e.extras[0] = { "Tone", help::wideTone, toneScale, 1.0f }; // 20000 Hz
        e.note = "Makes mono wide. The two sides added together are still the sound as it came in.";
        list.push_back (std::move (e));

        e = pedal (72, "Spreader", category, colour, flavour (kinds::makeStereo, 2),
                   { "Width", help::spreaderWidth, percent (0.0f, 150.0f) },
                   { "Tilt", help::spreaderTilt, percent (-100.0f, 100.0f) });
        e.extras[0] = { "Low", help::spreaderLow, plain, 0.2f };
        e.extras[1] = { "Mid", help::spreaderMid, plain, 0.6f };
        e.extras[2] = { "High", help::spreaderHigh, plain, 1.0f };
        // This range spans a factor of 10, so 80 × 10^0.49485 ≈ 250 Hz.
        e.extras[3] = { "Low Split", help::spreaderLowSplit, logHz (80.0f, 800.0f), 0.49485f }; // 250 Hz
        e.note = "Three bands, each spread by its own amount. Mono-compatible like Wide.";
        list.push_back (std::move (e));

        e = pedal (73, "Haas", category, colour, flavour (kinds::makeStereo, 3),
                   { "Time", help::haasTime, logS (0.0005f, 0.04f) }, { "Amount", help::haasAmount });
        e.extras[0] = { "Side", help::haasSide, plain, 1.0f };
        // Read geometrically, 20 × 25^0.556641 ≈ 120 Hz.
        e.extras[1] = { "Bass Mono", help::haasBassMono, logHz (20.0f, 500.0f), 0.556641f }; // 120 Hz
        e.extras[2] = { "Tone", help::haasTone, toneScale, 1.0f };                           // 20000 Hz
        e.note = "One side a few milliseconds late: very wide, and not mono-compatible.";
        list.push_back (std::move (e));
    }

    void addUtilities (List& list)
    {
        // Single-flavour kinds, so their makers serve directly as factories. Both main knobs take
        // the default scale.
        list.push_back (pedal (3, "Push", "Utilities", 0xffb8c0cc, kinds::makePush, { "Drive", help::pushDrive },
                               { "Freq", help::pushFreq }));
        list.push_back (pedal (10, "Filter", "Utilities", 0xffe9c46a, kinds::makeFilter, { "Reso", help::filterReso },
                               { "Cutoff", help::filterCutoff }));
    }

    //==============================================================================
    // Catalogue order is menu order: the categories appear in this order.
    List buildCatalogue()
    {
        List list;
        // The helpers above add 4+3+5+4+4+4+4+4+4+4+4+4+4+8+4+2 = 66 entries, so the vector never
        // reallocates while it is built.
        list.reserve (66);
        addDistortions (list);
        addExtremes (list);
        addAmps (list);
        addChoruses (list);
        addFlangers (list);
        addPhasers (list);
        addWahs (list);
        addVibratos (list);
        addResonators (list);
        addCompressors (list);
        addLimiters (list);
        addEqs (list);
        addReverbs (list);
        addDelays (list);
        addStereo (list);
        addUtilities (list);
        return list;
    }

    const List& catalogue()
    {
        // Built once, on the first call. C++ makes any concurrent first callers wait for that one
        // initialisation. The list is never changed afterwards, so pointers into it stay valid
        // until static destruction.
        static const List entries = buildCatalogue();
        return entries;
    }
} // namespace

std::vector<const PedalInfo*> pedalList()
{
    // Returns pointers into the static list, in catalogue (menu) order. Callers must not free
    // them.
    const auto& entries = catalogue();
    std::vector<const PedalInfo*> list;
    list.reserve (entries.size());
    for (const auto& e : entries)
        list.push_back (&e);
    return list;
}

const PedalInfo* findPedal (int id)
{
    // A linear scan of the 66 entries. The ids in the tables above are all distinct, so the first
    // match is the only one. An unknown id gives `nullptr`.
    for (const auto& e : catalogue())
        if (e.id == id)
            return &e;
    return nullptr;
}

} // namespace farrow::dsp
