#include "Catalogue.h"

#include "PedalKinds.h"

#include <utility>

namespace farrow::dsp
{

const Division divisions[numDivisions] = {
    { "1/32", 0.125f },
    { "1/16T", 1.0f / 6.0f },
    { "1/16", 0.25f },
    { "1/8T", 1.0f / 3.0f },
    { "1/16D", 0.375f },
    { "1/8", 0.5f },
    { "1/4T", 2.0f / 3.0f },
    { "1/8D", 0.75f },
    { "1/4", 1.0f },
    { "1/2T", 4.0f / 3.0f },
    { "1/4D", 1.5f },
    { "1/2", 2.0f },
};

const char* const noteName[12] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

namespace
{
    const char* const chordNames[11] = { "Octave", "Fifth", "Sus2", "Sus4", "Major", "Minor",
                                         "Maj7", "Min7", "Dom7", "Dim", "Aug" };

    const char* const scaleNames[11] = { "Off", "Major", "Minor", "Dorian", "Phrygian", "Lydian", "Mixolydian",
                                         "Locrian", "Harmonic Minor", "Phrygian Dominant", "Melodic Minor" };

    KnobScale lin (float low, float high, const char* unit = "", int decimals = 1)
    {
        return { KnobScale::linear, low, high, unit, decimals, nullptr, 0 };
    }

    KnobScale logHz (float low, float high) { return { KnobScale::logHz, low, high, "", 1, nullptr, 0 }; }
    KnobScale logS (float low, float high) { return { KnobScale::logSeconds, low, high, "", 1, nullptr, 0 }; }
    KnobScale noteScale (float low, float high) { return { KnobScale::note, low, high, "", 0, nullptr, 0 }; }
    KnobScale divisionScale() { return { KnobScale::division, 0.0f, 11.0f, "", 0, nullptr, 0 }; }

    KnobScale choiceScale (const char* const* names, int count)
    {
        return { KnobScale::choice, 0.0f, (float) (count - 1), "", 0, names, count };
    }

    std::vector<PedalInfo> buildCatalogue()
    {
        std::vector<PedalInfo> list;
        list.reserve (66);
        auto add = [&list] (PedalInfo&& e) { list.push_back (std::move (e)); };

        { // 0
            PedalInfo e;
            e.id = 1;
            e.name = "Rodent";
            e.category = "Distortions";
            e.colour = 0xffd9a35f;
            e.make = [] { return kinds::makeRodent(); };
            e.charName = "Slew";
            add (std::move (e));
        }
        { // 1
            PedalInfo e;
            e.id = 17;
            e.name = "Warm";
            e.category = "Distortions";
            e.colour = 0xffd4a373;
            e.make = [] { return kinds::makeWarm(); };
            e.charName = "Tone";
            add (std::move (e));
        }
        { // 2
            PedalInfo e;
            e.id = 18;
            e.name = "Tape";
            e.category = "Distortions";
            e.colour = 0xffc9a66b;
            e.make = [] { return kinds::makeTape(); };
            e.charName = "Wear";
            add (std::move (e));
        }
        { // 3
            PedalInfo e;
            e.id = 19;
            e.name = "Iron";
            e.category = "Distortions";
            e.colour = 0xff8d99ae;
            e.make = [] { return kinds::makeIron(); };
            e.charName = "Core";
            add (std::move (e));
        }
        { // 4
            PedalInfo e;
            e.id = 4;
            e.name = "Chainsaw";
            e.category = "Extreme";
            e.colour = 0xffe05252;
            e.make = [] { return kinds::makeChainsaw(); };
            e.charName = "Teeth";
            add (std::move (e));
        }
        { // 5
            PedalInfo e;
            e.id = 2;
            e.name = "Fold";
            e.category = "Extreme";
            e.colour = 0xff4fd1c5;
            e.make = [] { return kinds::makeFold(); };
            e.charName = "Folds";
            add (std::move (e));
        }
        { // 6
            PedalInfo e;
            e.id = 22;
            e.name = "Glitch";
            e.category = "Extreme";
            e.colour = 0xff06d6a0;
            e.make = [] { return kinds::makeGlitch(); };
            e.charName = "Gap";
            add (std::move (e));
        }
        { // 7
            PedalInfo e;
            e.id = 12;
            e.name = "Tweed";
            e.category = "Amps";
            e.colour = 0xffe6c07b;
            e.make = [] { return kinds::makeAmp (0); };
            e.charName = "Tone";
            e.extras[0] = { "Bass", "", lin (-12.0f, 12.0f, "dB", 1), 0.5f }; // 0.0 dB
            e.extras[1] = { "Mid", "", lin (-12.0f, 12.0f, "dB", 1), 0.5f }; // 0.0 dB
            e.extras[2] = { "Treble", "", lin (-12.0f, 12.0f, "dB", 1), 0.5f }; // 0.0 dB
            e.note = "A whole amp: preamp, tone, power stage and speaker.";
            add (std::move (e));
        }
        { // 8
            PedalInfo e;
            e.id = 13;
            e.name = "Chime";
            e.category = "Amps";
            e.colour = 0xff7fb7be;
            e.make = [] { return kinds::makeAmp (1); };
            e.charName = "Tone";
            e.extras[0] = { "Bass", "", lin (-12.0f, 12.0f, "dB", 1), 0.5f }; // 0.0 dB
            e.extras[1] = { "Mid", "", lin (-12.0f, 12.0f, "dB", 1), 0.5f }; // 0.0 dB
            e.extras[2] = { "Treble", "", lin (-12.0f, 12.0f, "dB", 1), 0.5f }; // 0.0 dB
            e.note = "A whole amp: preamp, tone, power stage and speaker.";
            add (std::move (e));
        }
        { // 9
            PedalInfo e;
            e.id = 14;
            e.name = "Stack";
            e.category = "Amps";
            e.colour = 0xffc8a45d;
            e.make = [] { return kinds::makeAmp (2); };
            e.charName = "Tone";
            e.extras[0] = { "Bass", "", lin (-12.0f, 12.0f, "dB", 1), 0.5f }; // 0.0 dB
            e.extras[1] = { "Mid", "", lin (-12.0f, 12.0f, "dB", 1), 0.5f }; // 0.0 dB
            e.extras[2] = { "Treble", "", lin (-12.0f, 12.0f, "dB", 1), 0.5f }; // 0.0 dB
            e.note = "A whole amp: preamp, tone, power stage and speaker.";
            add (std::move (e));
        }
        { // 10
            PedalInfo e;
            e.id = 15;
            e.name = "Lead";
            e.category = "Amps";
            e.colour = 0xffe76f51;
            e.make = [] { return kinds::makeAmp (3); };
            e.charName = "Tone";
            e.extras[0] = { "Bass", "", lin (-12.0f, 12.0f, "dB", 1), 0.5f }; // 0.0 dB
            e.extras[1] = { "Mid", "", lin (-12.0f, 12.0f, "dB", 1), 0.5f }; // 0.0 dB
            e.extras[2] = { "Treble", "", lin (-12.0f, 12.0f, "dB", 1), 0.5f }; // 0.0 dB
            e.note = "A whole amp: preamp, tone, power stage and speaker.";
            add (std::move (e));
        }
        { // 11
            PedalInfo e;
            e.id = 16;
            e.name = "Modern";
            e.category = "Amps";
            e.colour = 0xffd62839;
            e.make = [] { return kinds::makeAmp (4); };
            e.charName = "Tone";
            e.extras[0] = { "Bass", "", lin (-12.0f, 12.0f, "dB", 1), 0.5f }; // 0.0 dB
            e.extras[1] = { "Mid", "", lin (-12.0f, 12.0f, "dB", 1), 0.5f }; // 0.0 dB
            e.extras[2] = { "Treble", "", lin (-12.0f, 12.0f, "dB", 1), 0.5f }; // 0.0 dB
            e.note = "A whole amp: preamp, tone, power stage and speaker.";
            add (std::move (e));
        }
        { // 12
            PedalInfo e;
            e.id = 23;
            e.name = "Chorus";
            e.category = "Chorus";
            e.colour = 0xff5fa8d3;
            e.make = [] { return kinds::makeMod (0); };
            e.driveName = "Rate";
            e.charName = "Depth";
            e.driveScale = logHz (0.1f, 6.0f);
            e.extras[0] = { "Feedback", "", lin (-95.0f, 95.0f, "%", 0), 0.5f }; // 0 %
            e.extras[1] = { "Delay", "", lin (50.0f, 200.0f, "%", 0), 0.333333f }; // 100 %
            e.extras[2] = { "Stereo", "", lin (0.0f, 200.0f, "%", 0), 0.5f }; // 100 %
            e.note = "A copy of the sound whose delay keeps moving.";
            add (std::move (e));
        }
        { // 13
            PedalInfo e;
            e.id = 24;
            e.name = "Ensemble";
            e.category = "Chorus";
            e.colour = 0xff5fa8d3;
            e.make = [] { return kinds::makeMod (1); };
            e.driveName = "Rate";
            e.charName = "Depth";
            e.driveScale = logHz (0.15f, 3.0f);
            e.extras[0] = { "Feedback", "", lin (-95.0f, 95.0f, "%", 0), 0.5f }; // 0 %
            e.extras[1] = { "Delay", "", lin (50.0f, 200.0f, "%", 0), 0.333333f }; // 100 %
            e.extras[2] = { "Stereo", "", lin (0.0f, 200.0f, "%", 0), 0.5f }; // 100 %
            e.note = "A copy of the sound whose delay keeps moving.";
            add (std::move (e));
        }
        { // 14
            PedalInfo e;
            e.id = 25;
            e.name = "Dimension";
            e.category = "Chorus";
            e.colour = 0xff5fa8d3;
            e.make = [] { return kinds::makeMod (2); };
            e.driveName = "Rate";
            e.charName = "Depth";
            e.driveScale = logHz (0.2f, 1.5f);
            e.extras[0] = { "Feedback", "", lin (-95.0f, 95.0f, "%", 0), 0.5f }; // 0 %
            e.extras[1] = { "Delay", "", lin (50.0f, 200.0f, "%", 0), 0.333333f }; // 100 %
            e.extras[2] = { "Stereo", "", lin (0.0f, 200.0f, "%", 0), 0.5f }; // 100 %
            e.note = "A copy of the sound whose delay keeps moving.";
            add (std::move (e));
        }
        { // 15
            PedalInfo e;
            e.id = 26;
            e.name = "Detune";
            e.category = "Chorus";
            e.colour = 0xff5fa8d3;
            e.make = [] { return kinds::makeMod (3); };
            e.driveName = "Detune";
            e.charName = "Spread";
            e.driveScale = lin (3.0f, 40.0f, "ct", 0);
            e.note = "A copy of the sound whose delay keeps moving.";
            add (std::move (e));
        }
        { // 16
            PedalInfo e;
            e.id = 27;
            e.name = "Flanger";
            e.category = "Flanger";
            e.colour = 0xff9d7fe0;
            e.make = [] { return kinds::makeMod (4); };
            e.driveName = "Rate";
            e.charName = "Depth";
            e.driveScale = logHz (0.05f, 5.0f);
            e.extras[0] = { "Feedback", "", lin (-95.0f, 95.0f, "%", 0), 0.789474f }; // 55 %
            e.extras[1] = { "Delay", "", lin (50.0f, 200.0f, "%", 0), 0.333333f }; // 100 %
            e.extras[2] = { "Stereo", "", lin (0.0f, 200.0f, "%", 0), 0.5f }; // 100 %
            e.note = "A very short moving delay with feedback: a comb sweeping through the sound.";
            add (std::move (e));
        }
        { // 17
            PedalInfo e;
            e.id = 28;
            e.name = "Jet";
            e.category = "Flanger";
            e.colour = 0xff9d7fe0;
            e.make = [] { return kinds::makeMod (5); };
            e.driveName = "Rate";
            e.charName = "Depth";
            e.driveScale = logHz (0.03f, 2.0f);
            e.extras[0] = { "Feedback", "", lin (-95.0f, 95.0f, "%", 0), 0.963158f }; // 88 %
            e.extras[1] = { "Delay", "", lin (50.0f, 200.0f, "%", 0), 0.333333f }; // 100 %
            e.extras[2] = { "Stereo", "", lin (0.0f, 200.0f, "%", 0), 0.5f }; // 100 %
            e.note = "A very short moving delay with feedback: a comb sweeping through the sound.";
            add (std::move (e));
        }
        { // 18
            PedalInfo e;
            e.id = 29;
            e.name = "Zero";
            e.category = "Flanger";
            e.colour = 0xff9d7fe0;
            e.make = [] { return kinds::makeMod (6); };
            e.driveName = "Rate";
            e.charName = "Depth";
            e.driveScale = logHz (0.05f, 3.0f);
            e.note = "A very short moving delay with feedback: a comb sweeping through the sound.";
            add (std::move (e));
        }
        { // 19
            PedalInfo e;
            e.id = 30;
            e.name = "Metal";
            e.category = "Flanger";
            e.colour = 0xff9d7fe0;
            e.make = [] { return kinds::makeMod (7); };
            e.driveName = "Rate";
            e.charName = "Depth";
            e.driveScale = logHz (0.02f, 8.0f);
            e.extras[0] = { "Feedback", "", lin (-95.0f, 95.0f, "%", 0), 0.0263158f }; // -90 %
            e.extras[1] = { "Delay", "", lin (50.0f, 200.0f, "%", 0), 0.333333f }; // 100 %
            e.extras[2] = { "Stereo", "", lin (0.0f, 200.0f, "%", 0), 0.5f }; // 100 %
            e.note = "A very short moving delay with feedback: a comb sweeping through the sound.";
            add (std::move (e));
        }
        { // 20
            PedalInfo e;
            e.id = 31;
            e.name = "Phaser";
            e.category = "Phaser";
            e.colour = 0xffe07fb5;
            e.make = [] { return kinds::makePhaser (0); };
            e.driveName = "Rate";
            e.charName = "Depth";
            e.driveScale = logHz (0.05f, 6.0f);
            e.extras[0] = { "Feedback", "", lin (0.0f, 95.0f, "%", 0), 0.315789f }; // 30 %
            e.extras[1] = { "Shift", "", lin (-12.0f, 12.0f, "st", 1), 0.5f }; // 0.0 st
            e.extras[2] = { "Stereo", "", lin (0.0f, 200.0f, "%", 0), 0.5f }; // 100 %
            e.note = "Notches that sweep through the sound.";
            add (std::move (e));
        }
        { // 21
            PedalInfo e;
            e.id = 32;
            e.name = "Phase 8";
            e.category = "Phaser";
            e.colour = 0xffe07fb5;
            e.make = [] { return kinds::makePhaser (1); };
            e.driveName = "Rate";
            e.charName = "Depth";
            e.driveScale = logHz (0.03f, 4.0f);
            e.extras[0] = { "Feedback", "", lin (0.0f, 95.0f, "%", 0), 0.578947f }; // 55 %
            e.extras[1] = { "Shift", "", lin (-12.0f, 12.0f, "st", 1), 0.5f }; // 0.0 st
            e.extras[2] = { "Stereo", "", lin (0.0f, 200.0f, "%", 0), 0.5f }; // 100 %
            e.note = "Notches that sweep through the sound.";
            add (std::move (e));
        }
        { // 22
            PedalInfo e;
            e.id = 33;
            e.name = "Vibe";
            e.category = "Phaser";
            e.colour = 0xffe07fb5;
            e.make = [] { return kinds::makePhaser (2); };
            e.driveName = "Rate";
            e.charName = "Depth";
            e.driveScale = logHz (0.3f, 8.0f);
            e.extras[0] = { "Feedback", "", lin (0.0f, 95.0f, "%", 0), 0.0f }; // 0 %
            e.extras[1] = { "Shift", "", lin (-12.0f, 12.0f, "st", 1), 0.5f }; // 0.0 st
            e.extras[2] = { "Stereo", "", lin (0.0f, 200.0f, "%", 0), 0.5f }; // 100 %
            e.note = "Notches that sweep through the sound.";
            add (std::move (e));
        }
        { // 23
            PedalInfo e;
            e.id = 34;
            e.name = "Reso";
            e.category = "Phaser";
            e.colour = 0xffe07fb5;
            e.make = [] { return kinds::makePhaser (3); };
            e.driveName = "Rate";
            e.charName = "Depth";
            e.driveScale = logHz (0.05f, 5.0f);
            e.extras[0] = { "Feedback", "", lin (0.0f, 95.0f, "%", 0), 0.894737f }; // 85 %
            e.extras[1] = { "Shift", "", lin (-12.0f, 12.0f, "st", 1), 0.5f }; // 0.0 st
            e.extras[2] = { "Stereo", "", lin (0.0f, 200.0f, "%", 0), 0.5f }; // 100 %
            e.note = "Notches that sweep through the sound.";
            add (std::move (e));
        }
        { // 24
            PedalInfo e;
            e.id = 62;
            e.name = "Wah";
            e.category = "Wah";
            e.colour = 0xffc9d16a;
            e.make = [] { return kinds::makeWah (0); };
            e.driveName = "Pedal";
            e.charName = "Env";
            e.driveScale = logHz (420.0f, 2300.0f);
            e.charScale = lin (-100.0f, 100.0f, "%", 0);
            e.extras[0] = { "Q", "", lin (1.0f, 16.0f), 0.266667f }; // 5.0
            e.extras[1] = { "Attack", "", logS (0.001f, 0.05f), 0.354368f }; // 4 ms
            e.extras[2] = { "Release", "", logS (0.02f, 1.0f), 0.497418f }; // 140 ms
            e.note = "A resonant filter moved by the Pedal knob and by the playing (Env).";
            add (std::move (e));
        }
        { // 25
            PedalInfo e;
            e.id = 63;
            e.name = "Growl";
            e.category = "Wah";
            e.colour = 0xffc9d16a;
            e.make = [] { return kinds::makeWah (1); };
            e.driveName = "Pedal";
            e.charName = "Env";
            e.driveScale = logHz (220.0f, 1300.0f);
            e.charScale = lin (-100.0f, 100.0f, "%", 0);
            e.extras[0] = { "Q", "", lin (1.0f, 16.0f), 0.466667f }; // 8.0
            e.extras[1] = { "Attack", "", logS (0.001f, 0.05f), 0.354368f }; // 4 ms
            e.extras[2] = { "Release", "", logS (0.02f, 1.0f), 0.497418f }; // 140 ms
            e.note = "A resonant filter moved by the Pedal knob and by the playing (Env).";
            add (std::move (e));
        }
        { // 26
            PedalInfo e;
            e.id = 64;
            e.name = "Acid Wah";
            e.category = "Wah";
            e.colour = 0xffc9d16a;
            e.make = [] { return kinds::makeWah (2); };
            e.driveName = "Pedal";
            e.charName = "Env";
            e.driveScale = logHz (140.0f, 6000.0f);
            e.charScale = lin (-100.0f, 100.0f, "%", 0);
            e.extras[0] = { "Q", "", lin (1.0f, 16.0f), 0.533333f }; // 9.0
            e.extras[1] = { "Attack", "", logS (0.001f, 0.05f), 0.354368f }; // 4 ms
            e.extras[2] = { "Release", "", logS (0.02f, 1.0f), 0.497418f }; // 140 ms
            e.note = "A resonant filter moved by the Pedal knob and by the playing (Env).";
            add (std::move (e));
        }
        { // 27
            PedalInfo e;
            e.id = 65;
            e.name = "Talk";
            e.category = "Wah";
            e.colour = 0xffc9d16a;
            e.make = [] { return kinds::makeWah (3); };
            e.driveName = "Pedal";
            e.charName = "Env";
            e.charScale = lin (-100.0f, 100.0f, "%", 0);
            e.extras[0] = { "Q", "", lin (1.0f, 16.0f), 0.6f }; // 10.0
            e.extras[1] = { "Attack", "", logS (0.001f, 0.05f), 0.354368f }; // 4 ms
            e.extras[2] = { "Release", "", logS (0.02f, 1.0f), 0.497418f }; // 140 ms
            e.note = "A resonant filter moved by the Pedal knob and by the playing (Env).";
            add (std::move (e));
        }
        { // 28
            PedalInfo e;
            e.id = 35;
            e.name = "Vibrato";
            e.category = "Vibrato";
            e.colour = 0xff6fd3c0;
            e.make = [] { return kinds::makeMod (8); };
            e.driveName = "Rate";
            e.charName = "Depth";
            e.driveScale = logHz (0.5f, 10.0f);
            e.extras[0] = { "Feedback", "", lin (-95.0f, 95.0f, "%", 0), 0.5f }; // 0 %
            e.extras[1] = { "Delay", "", lin (50.0f, 200.0f, "%", 0), 0.333333f }; // 100 %
            e.extras[2] = { "Stereo", "", lin (0.0f, 200.0f, "%", 0), 0.5f }; // 100 %
            e.note = "The pitch moves, and nothing else.";
            add (std::move (e));
        }
        { // 29
            PedalInfo e;
            e.id = 36;
            e.name = "Wow";
            e.category = "Vibrato";
            e.colour = 0xff6fd3c0;
            e.make = [] { return kinds::makeMod (9); };
            e.driveName = "Rate";
            e.charName = "Depth";
            e.driveScale = logHz (0.2f, 4.0f);
            e.note = "The pitch moves, and nothing else.";
            add (std::move (e));
        }
        { // 30
            PedalInfo e;
            e.id = 37;
            e.name = "Rotary";
            e.category = "Vibrato";
            e.colour = 0xff6fd3c0;
            e.make = [] { return kinds::makeMod (10); };
            e.driveName = "Speed";
            e.charName = "Depth";
            e.driveScale = logHz (0.7f, 7.0f);
            e.note = "The pitch moves, and nothing else.";
            add (std::move (e));
        }
        { // 31
            PedalInfo e;
            e.id = 38;
            e.name = "Warble";
            e.category = "Vibrato";
            e.colour = 0xff6fd3c0;
            e.make = [] { return kinds::makeMod (11); };
            e.driveName = "Rate";
            e.charName = "Depth";
            e.driveScale = logHz (0.5f, 12.0f);
            e.note = "The pitch moves, and nothing else.";
            add (std::move (e));
        }
        { // 32
            PedalInfo e;
            e.id = 39;
            e.name = "Resonator";
            e.category = "Resonator";
            e.colour = 0xfff2a65a;
            e.make = [] { return kinds::makeResonator (0); };
            e.mixDefault = 0.5f;
            e.driveName = "Note";
            e.charName = "Decay";
            e.driveScale = noteScale (24.0f, 84.0f);
            e.charScale = logS (0.05f, 8.0f);
            e.extras[0] = { "Fine", "", lin (-50.0f, 50.0f, "ct", 0), 0.5f }; // 0 ct
            e.extras[1] = { "Damp", "", logHz (1500.0f, 16000.0f), 0.650767f }; // 7000 Hz
            e.note = "The sound is made to ring at a note. Type the note (A3, C#2) or a frequency.";
            add (std::move (e));
        }
        { // 33
            PedalInfo e;
            e.id = 40;
            e.name = "Hollow";
            e.category = "Resonator";
            e.colour = 0xfff2a65a;
            e.make = [] { return kinds::makeResonator (1); };
            e.mixDefault = 0.5f;
            e.driveName = "Note";
            e.charName = "Decay";
            e.driveScale = noteScale (24.0f, 84.0f);
            e.charScale = logS (0.05f, 8.0f);
            e.extras[0] = { "Fine", "", lin (-50.0f, 50.0f, "ct", 0), 0.5f }; // 0 ct
            e.extras[1] = { "Damp", "", logHz (1500.0f, 16000.0f), 0.650767f }; // 7000 Hz
            e.note = "The sound is made to ring at a note. Type the note (A3, C#2) or a frequency.";
            add (std::move (e));
        }
        { // 34
            PedalInfo e;
            e.id = 41;
            e.name = "Chord";
            e.category = "Resonator";
            e.colour = 0xfff2a65a;
            e.make = [] { return kinds::makeResonator (2); };
            e.mixDefault = 0.5f;
            e.driveName = "Note";
            e.charName = "Chord";
            e.driveScale = noteScale (24.0f, 84.0f);
            e.charScale = choiceScale (chordNames, 11);
            e.extras[0] = { "Decay", "", logS (0.05f, 8.0f), 0.5f }; // 632.5 ms
            e.extras[1] = { "Damp", "", logHz (1500.0f, 16000.0f), 0.650767f }; // 7000 Hz
            e.extras[2] = { "Scale", "", choiceScale (scaleNames, 11), 0.0f }; // Off
            e.extras[3] = { "Root", "", choiceScale (noteName, 12), 0.0f }; // note C
            e.note = "The sound is made to ring as a chord. Choose its kind, and a scale and root to keep every chord in key.";
            add (std::move (e));
        }
        { // 35
            PedalInfo e;
            e.id = 42;
            e.name = "Bell";
            e.category = "Resonator";
            e.colour = 0xfff2a65a;
            e.make = [] { return kinds::makeResonator (3); };
            e.mixDefault = 0.5f;
            e.driveName = "Note";
            e.charName = "Decay";
            e.driveScale = noteScale (24.0f, 84.0f);
            e.charScale = logS (0.05f, 8.0f);
            e.extras[0] = { "Fine", "", lin (-50.0f, 50.0f, "ct", 0), 0.5f }; // 0 ct
            e.note = "The sound is made to ring at a note. Type the note (A3, C#2) or a frequency.";
            add (std::move (e));
        }
        { // 36
            PedalInfo e;
            e.id = 43;
            e.name = "Comp";
            e.category = "Compressor";
            e.colour = 0xff8ab17d;
            e.make = [] { return kinds::makeCompressor (0); };
            e.meter = true;
            e.driveName = "Amount";
            e.charName = "Release";
            e.driveScale = lin (0.0f, -36.0f, "dB", 1);
            e.charScale = logS (0.03f, 1.0f);
            e.extras[0] = { "Ratio", "", lin (1.5f, 20.0f, ": 1", 1), 0.135135f }; // 4.0 : 1
            e.extras[1] = { "Attack", "", logS (0.0001f, 0.1f), 0.566323f }; // 5 ms
            e.extras[2] = { "Knee", "", lin (0.0f, 18.0f, "dB", 1), 0.333333f }; // 6.0 dB
            e.extras[3] = { "Makeup", "", lin (-12.0f, 12.0f, "dB", 1), 0.5f }; // 0.0 dB
            e.note = "Loud is turned down, and the whole is turned up to make up for it. The meter shows by how much.";
            add (std::move (e));
        }
        { // 37
            PedalInfo e;
            e.id = 44;
            e.name = "Squash";
            e.category = "Compressor";
            e.colour = 0xff8ab17d;
            e.make = [] { return kinds::makeCompressor (1); };
            e.meter = true;
            e.driveName = "Amount";
            e.charName = "Release";
            e.driveScale = lin (0.0f, -36.0f, "dB", 1);
            e.charScale = logS (0.03f, 1.0f);
            e.extras[0] = { "Ratio", "", lin (1.5f, 20.0f, ": 1", 1), 1.0f }; // 20.0 : 1
            e.extras[1] = { "Attack", "", logS (0.0001f, 0.1f), 0.15904f }; // 0.3 ms
            e.extras[2] = { "Knee", "", lin (0.0f, 18.0f, "dB", 1), 0.111111f }; // 2.0 dB
            e.extras[3] = { "Makeup", "", lin (-12.0f, 12.0f, "dB", 1), 0.5f }; // 0.0 dB
            e.note = "Loud is turned down, and the whole is turned up to make up for it. The meter shows by how much.";
            add (std::move (e));
        }
        { // 38
            PedalInfo e;
            e.id = 45;
            e.name = "Glue";
            e.category = "Compressor";
            e.colour = 0xff8ab17d;
            e.make = [] { return kinds::makeCompressor (2); };
            e.meter = true;
            e.driveName = "Amount";
            e.charName = "Release";
            e.driveScale = lin (0.0f, -36.0f, "dB", 1);
            e.charScale = logS (0.03f, 1.0f);
            e.extras[0] = { "Ratio", "", lin (1.5f, 20.0f, ": 1", 1), 0.027027f }; // 2.0 : 1
            e.extras[1] = { "Attack", "", logS (0.0001f, 0.1f), 0.825707f }; // 30 ms
            e.extras[2] = { "Knee", "", lin (0.0f, 18.0f, "dB", 1), 0.555556f }; // 10.0 dB
            e.extras[3] = { "Makeup", "", lin (-12.0f, 12.0f, "dB", 1), 0.5f }; // 0.0 dB
            e.note = "Loud is turned down, and the whole is turned up to make up for it. The meter shows by how much.";
            add (std::move (e));
        }
        { // 39
            PedalInfo e;
            e.id = 46;
            e.name = "Opto";
            e.category = "Compressor";
            e.colour = 0xff8ab17d;
            e.make = [] { return kinds::makeCompressor (3); };
            e.meter = true;
            e.driveName = "Amount";
            e.charName = "Release";
            e.driveScale = lin (0.0f, -36.0f, "dB", 1);
            e.charScale = logS (0.03f, 1.0f);
            e.extras[0] = { "Ratio", "", lin (1.5f, 20.0f, ": 1", 1), 0.0810811f }; // 3.0 : 1
            e.extras[1] = { "Attack", "", logS (0.0001f, 0.1f), 0.666667f }; // 10 ms
            e.extras[2] = { "Knee", "", lin (0.0f, 18.0f, "dB", 1), 0.666667f }; // 12.0 dB
            e.extras[3] = { "Makeup", "", lin (-12.0f, 12.0f, "dB", 1), 0.5f }; // 0.0 dB
            e.note = "Loud is turned down, and the whole is turned up to make up for it. The meter shows by how much.";
            add (std::move (e));
        }
        { // 40
            PedalInfo e;
            e.id = 47;
            e.name = "Limiter";
            e.category = "Limiter";
            e.colour = 0xffd9a441;
            e.make = [] { return kinds::makeLimiter (0); };
            e.meter = true;
            e.driveName = "Gain";
            e.charName = "Release";
            e.driveScale = lin (0.0f, 24.0f, "dB", 1);
            e.charScale = logS (0.01f, 0.8f);
            e.extras[0] = { "Ceiling", "", lin (-12.0f, 0.0f, "dB", 1), 0.916667f }; // -1.0 dB
            e.note = "The sound pushed against a ceiling. The meter shows by how much it is held down.";
            add (std::move (e));
        }
        { // 41
            PedalInfo e;
            e.id = 48;
            e.name = "Maximize";
            e.category = "Limiter";
            e.colour = 0xffd9a441;
            e.make = [] { return kinds::makeLimiter (1); };
            e.meter = true;
            e.driveName = "Gain";
            e.charName = "Release";
            e.driveScale = lin (0.0f, 24.0f, "dB", 1);
            e.charScale = logS (0.01f, 0.8f);
            e.extras[0] = { "Ceiling", "", lin (-12.0f, 0.0f, "dB", 1), 0.916667f }; // -1.0 dB
            e.note = "The sound pushed against a ceiling. The meter shows by how much it is held down.";
            add (std::move (e));
        }
        { // 42
            PedalInfo e;
            e.id = 49;
            e.name = "Clipper";
            e.category = "Limiter";
            e.colour = 0xffd9a441;
            e.make = [] { return kinds::makeLimiter (2); };
            e.meter = true;
            e.driveName = "Gain";
            e.charName = "Soft";
            e.driveScale = lin (0.0f, 24.0f, "dB", 1);
            e.extras[0] = { "Ceiling", "", lin (-12.0f, 0.0f, "dB", 1), 0.916667f }; // -1.0 dB
            e.note = "Whatever is over the ceiling is cut off. The meter shows how much of the peaks is cut.";
            add (std::move (e));
        }
        { // 43
            PedalInfo e;
            e.id = 50;
            e.name = "Vintage";
            e.category = "Limiter";
            e.colour = 0xffd9a441;
            e.make = [] { return kinds::makeLimiter (3); };
            e.meter = true;
            e.driveName = "Gain";
            e.charName = "Release";
            e.driveScale = lin (0.0f, 24.0f, "dB", 1);
            e.charScale = logS (0.01f, 0.8f);
            e.extras[0] = { "Ceiling", "", lin (-12.0f, 0.0f, "dB", 1), 0.916667f }; // -1.0 dB
            e.note = "The sound pushed against a ceiling. The meter shows by how much it is held down.";
            add (std::move (e));
        }
        { // 44
            PedalInfo e;
            e.id = 11;
            e.name = "EQ";
            e.category = "EQ";
            e.colour = 0xff81b29a;
            e.make = [] { return kinds::makeEq (0); };
            e.driveName = "Low";
            e.charName = "Mid";
            e.driveScale = lin (-12.0f, 12.0f, "dB", 1);
            e.charScale = lin (-12.0f, 12.0f, "dB", 1);
            e.thirdName = "High";
            e.extras[0] = { "Low Freq", "", logHz (30.0f, 600.0f), 0.462756f }; // 120 Hz
            e.extras[1] = { "Mid Freq", "", logHz (200.0f, 6000.0f), 0.473197f }; // 1000 Hz
            e.extras[2] = { "Mid Q", "", lin (0.3f, 6.0f, "", 2), 0.0701754f }; // 0.70
            e.extras[3] = { "High Freq", "", logHz (1500.0f, 16000.0f), 0.508623f }; // 5000 Hz
            e.note = "Three bands. Type a note for a frequency if you like (A2).";
            add (std::move (e));
        }
        { // 45
            PedalInfo e;
            e.id = 51;
            e.name = "Bass EQ";
            e.category = "EQ";
            e.colour = 0xff81b29a;
            e.make = [] { return kinds::makeEq (1); };
            e.driveName = "Low";
            e.charName = "Mid";
            e.driveScale = lin (-12.0f, 12.0f, "dB", 1);
            e.charScale = lin (-12.0f, 12.0f, "dB", 1);
            e.thirdName = "High";
            e.extras[0] = { "Low Freq", "", logHz (30.0f, 600.0f), 0.202333f }; // 55 Hz
            e.extras[1] = { "Mid Freq", "", logHz (200.0f, 6000.0f), 0.0280225f }; // 220 Hz
            e.extras[2] = { "Mid Q", "", lin (0.3f, 6.0f, "", 2), 0.122807f }; // 1.00
            e.extras[3] = { "High Freq", "", logHz (1500.0f, 16000.0f), 0.0f }; // 1500 Hz
            e.note = "Three bands. Type a note for a frequency if you like (A2).";
            add (std::move (e));
        }
        { // 46
            PedalInfo e;
            e.id = 52;
            e.name = "Mid EQ";
            e.category = "EQ";
            e.colour = 0xff81b29a;
            e.make = [] { return kinds::makeEq (2); };
            e.driveName = "Low";
            e.charName = "Mid";
            e.driveScale = lin (-12.0f, 12.0f, "dB", 1);
            e.charScale = lin (-12.0f, 12.0f, "dB", 1);
            e.thirdName = "High";
            e.extras[0] = { "Low Freq", "", logHz (30.0f, 600.0f), 0.820079f }; // 350 Hz
            e.extras[1] = { "Mid Freq", "", logHz (200.0f, 6000.0f), 0.50122f }; // 1100 Hz
            e.extras[2] = { "Mid Q", "", lin (0.3f, 6.0f, "", 2), 0.192982f }; // 1.40
            e.extras[3] = { "High Freq", "", logHz (1500.0f, 16000.0f), 0.320087f }; // 3200 Hz
            e.note = "Three bands. Type a note for a frequency if you like (A2).";
            add (std::move (e));
        }
        { // 47
            PedalInfo e;
            e.id = 53;
            e.name = "Air EQ";
            e.category = "EQ";
            e.colour = 0xff81b29a;
            e.make = [] { return kinds::makeEq (3); };
            e.driveName = "Low";
            e.charName = "Mid";
            e.driveScale = lin (-12.0f, 12.0f, "dB", 1);
            e.charScale = lin (-12.0f, 12.0f, "dB", 1);
            e.thirdName = "High";
            e.extras[0] = { "Low Freq", "", logHz (30.0f, 600.0f), 0.707761f }; // 250 Hz
            e.extras[1] = { "Mid Freq", "", logHz (200.0f, 6000.0f), 0.841527f }; // 3500 Hz
            e.extras[2] = { "Mid Q", "", lin (0.3f, 6.0f, "", 2), 0.105263f }; // 0.90
            e.extras[3] = { "High Freq", "", logHz (1500.0f, 16000.0f), 0.841709f }; // 11000 Hz
            e.note = "Three bands. Type a note for a frequency if you like (A2).";
            add (std::move (e));
        }
        { // 48
            PedalInfo e;
            e.id = 54;
            e.name = "Room";
            e.category = "Reverb";
            e.colour = 0xff7a9ff5;
            e.make = [] { return kinds::makeReverb (0); };
            e.mixDefault = 0.3f;
            e.driveName = "Decay";
            e.charName = "Tone";
            e.driveScale = logS (0.2f, 2.0f);
            e.charScale = logHz (2000.0f, 14000.0f);
            e.extras[0] = { "Pre-delay", "", lin (0.0f, 100.0f, "ms", 0), 0.0f }; // 0 ms
            e.extras[1] = { "Low Cut", "", logHz (20.0f, 1000.0f), 0.354368f }; // 80 Hz
            e.extras[2] = { "Width", "", {}, 1.0f }; // 100 %
            e.note = "The reverb alone comes out of the pedal: MIX is how much of it you hear.";
            add (std::move (e));
        }
        { // 49
            PedalInfo e;
            e.id = 55;
            e.name = "Hall";
            e.category = "Reverb";
            e.colour = 0xff7a9ff5;
            e.make = [] { return kinds::makeReverb (1); };
            e.mixDefault = 0.3f;
            e.driveName = "Decay";
            e.charName = "Tone";
            e.driveScale = logS (1.0f, 14.0f);
            e.charScale = logHz (1500.0f, 12000.0f);
            e.extras[0] = { "Pre-delay", "", lin (0.0f, 100.0f, "ms", 0), 0.18f }; // 18 ms
            e.extras[1] = { "Low Cut", "", logHz (20.0f, 1000.0f), 0.28083f }; // 60 Hz
            e.extras[2] = { "Width", "", {}, 1.0f }; // 100 %
            e.extras[3] = { "Mod", "", lin (0.0f, 200.0f, "%", 0), 0.5f }; // 100 %
            e.note = "The reverb alone comes out of the pedal: MIX is how much of it you hear.";
            add (std::move (e));
        }
        { // 50
            PedalInfo e;
            e.id = 56;
            e.name = "Plate";
            e.category = "Reverb";
            e.colour = 0xff7a9ff5;
            e.make = [] { return kinds::makeReverb (2); };
            e.mixDefault = 0.3f;
            e.driveName = "Decay";
            e.charName = "Tone";
            e.driveScale = logS (0.4f, 7.0f);
            e.charScale = logHz (3000.0f, 18000.0f);
            e.extras[0] = { "Pre-delay", "", lin (0.0f, 100.0f, "ms", 0), 0.0f }; // 0 ms
            e.extras[1] = { "Low Cut", "", logHz (20.0f, 1000.0f), 0.458014f }; // 120 Hz
            e.extras[2] = { "Width", "", {}, 1.0f }; // 100 %
            e.extras[3] = { "Mod", "", lin (0.0f, 200.0f, "%", 0), 0.5f }; // 100 %
            e.note = "The reverb alone comes out of the pedal: MIX is how much of it you hear.";
            add (std::move (e));
        }
        { // 51
            PedalInfo e;
            e.id = 57;
            e.name = "Spring";
            e.category = "Reverb";
            e.colour = 0xff7a9ff5;
            e.make = [] { return kinds::makeReverb (3); };
            e.mixDefault = 0.3f;
            e.driveName = "Decay";
            e.charName = "Tone";
            e.driveScale = logS (0.8f, 5.0f);
            e.charScale = logHz (2500.0f, 6000.0f);
            e.extras[0] = { "Pre-delay", "", lin (0.0f, 100.0f, "ms", 0), 0.0f }; // 0 ms
            e.extras[1] = { "Low Cut", "", logHz (20.0f, 1000.0f), 0.515054f }; // 150 Hz
            e.extras[2] = { "Width", "", {}, 1.0f }; // 100 %
            e.note = "The reverb alone comes out of the pedal: MIX is how much of it you hear.";
            add (std::move (e));
        }
        { // 52
            PedalInfo e;
            e.id = 58;
            e.name = "Delay";
            e.category = "Delay";
            e.colour = 0xffef8354;
            e.make = [] { return kinds::makeDelay (0); };
            e.mixDefault = 0.35f;
            e.driveName = "Time";
            e.charName = "Feedback";
            e.driveScale = logS (0.03f, 1.0f);
            e.charScale = lin (0.0f, 93.0f, "%", 0);
            e.extras[0] = { "Low Cut", "", logHz (20.0f, 2000.0f), 0.0f }; // 20 Hz
            e.extras[1] = { "High Cut", "", logHz (500.0f, 20000.0f), 1.0f }; // 20000 Hz
            e.extras[2] = { "Drive", "", {}, 0.0f }; // 0 %
            e.extras[3] = { "Wow", "", lin (0.0f, 1.0f, "ms", 2), 0.0f }; // 0.00 ms
            e.note = "Echoes. Type the time in ms, or as a note length (1/8D). Only the echoes come out: MIX is how much of them you hear.";
            add (std::move (e));
        }
        { // 53
            PedalInfo e;
            e.id = 59;
            e.name = "Tape Echo";
            e.category = "Delay";
            e.colour = 0xffef8354;
            e.make = [] { return kinds::makeDelay (1); };
            e.mixDefault = 0.35f;
            e.driveName = "Time";
            e.charName = "Feedback";
            e.driveScale = logS (0.03f, 1.0f);
            e.charScale = lin (0.0f, 95.0f, "%", 0);
            e.extras[0] = { "Low Cut", "", logHz (20.0f, 2000.0f), 0.389076f }; // 120 Hz
            e.extras[1] = { "High Cut", "", logHz (500.0f, 20000.0f), 0.595635f }; // 4500 Hz
            e.extras[2] = { "Drive", "", {}, 0.5f }; // 50 %
            e.extras[3] = { "Wow", "", lin (0.0f, 1.0f, "ms", 2), 0.35f }; // 0.35 ms
            e.note = "Echoes. Type the time in ms, or as a note length (1/8D). Only the echoes come out: MIX is how much of them you hear.";
            add (std::move (e));
        }
        { // 54
            PedalInfo e;
            e.id = 60;
            e.name = "Ping Pong";
            e.category = "Delay";
            e.colour = 0xffef8354;
            e.make = [] { return kinds::makeDelay (2); };
            e.mixDefault = 0.35f;
            e.driveName = "Time";
            e.charName = "Feedback";
            e.driveScale = logS (0.03f, 1.0f);
            e.charScale = lin (0.0f, 90.0f, "%", 0);
            e.extras[0] = { "Low Cut", "", logHz (20.0f, 2000.0f), 0.0f }; // 20 Hz
            e.extras[1] = { "High Cut", "", logHz (500.0f, 20000.0f), 1.0f }; // 20000 Hz
            e.extras[2] = { "Drive", "", {}, 0.0f }; // 0 %
            e.extras[3] = { "Wow", "", lin (0.0f, 1.0f, "ms", 2), 0.0f }; // 0.00 ms
            e.note = "Echoes. Type the time in ms, or as a note length (1/8D). Only the echoes come out: MIX is how much of them you hear.";
            add (std::move (e));
        }
        { // 55
            PedalInfo e;
            e.id = 61;
            e.name = "Dub Echo";
            e.category = "Delay";
            e.colour = 0xffef8354;
            e.make = [] { return kinds::makeDelay (3); };
            e.mixDefault = 0.35f;
            e.driveName = "Time";
            e.charName = "Feedback";
            e.driveScale = logS (0.03f, 1.0f);
            e.charScale = lin (0.0f, 115.0f, "%", 0);
            e.extras[0] = { "Low Cut", "", logHz (20.0f, 2000.0f), 0.548455f }; // 250 Hz
            e.extras[1] = { "High Cut", "", logHz (500.0f, 20000.0f), 0.401641f }; // 2200 Hz
            e.extras[2] = { "Drive", "", {}, 0.8f }; // 80 %
            e.extras[3] = { "Wow", "", lin (0.0f, 1.0f, "ms", 2), 0.0f }; // 0.00 ms
            e.note = "Echoes. Type the time in ms, or as a note length (1/8D). Only the echoes come out: MIX is how much of them you hear.";
            add (std::move (e));
        }
        { // 56
            PedalInfo e;
            e.id = 66;
            e.name = "Sync Delay";
            e.category = "Delay";
            e.colour = 0xffef8354;
            e.make = [] { return kinds::makeDelay (4); };
            e.mixDefault = 0.35f;
            e.driveName = "Time";
            e.charName = "Feedback";
            e.driveScale = divisionScale();
            e.charScale = lin (0.0f, 93.0f, "%", 0);
            e.extras[0] = { "Low Cut", "", logHz (20.0f, 2000.0f), 0.0f }; // 20 Hz
            e.extras[1] = { "High Cut", "", logHz (500.0f, 20000.0f), 1.0f }; // 20000 Hz
            e.extras[2] = { "Drive", "", {}, 0.0f }; // 0 %
            e.extras[3] = { "Wow", "", lin (0.0f, 1.0f, "ms", 2), 0.0f }; // 0.00 ms
            e.note = "Echoes in time with the project. Only the echoes come out: MIX is how much of them you hear.";
            add (std::move (e));
        }
        { // 57
            PedalInfo e;
            e.id = 67;
            e.name = "Sync Tape";
            e.category = "Delay";
            e.colour = 0xffef8354;
            e.make = [] { return kinds::makeDelay (5); };
            e.mixDefault = 0.35f;
            e.driveName = "Time";
            e.charName = "Feedback";
            e.driveScale = divisionScale();
            e.charScale = lin (0.0f, 95.0f, "%", 0);
            e.extras[0] = { "Low Cut", "", logHz (20.0f, 2000.0f), 0.389076f }; // 120 Hz
            e.extras[1] = { "High Cut", "", logHz (500.0f, 20000.0f), 0.595635f }; // 4500 Hz
            e.extras[2] = { "Drive", "", {}, 0.5f }; // 50 %
            e.extras[3] = { "Wow", "", lin (0.0f, 1.0f, "ms", 2), 0.35f }; // 0.35 ms
            e.note = "Echoes in time with the project. Only the echoes come out: MIX is how much of them you hear.";
            add (std::move (e));
        }
        { // 58
            PedalInfo e;
            e.id = 68;
            e.name = "Sync Ping";
            e.category = "Delay";
            e.colour = 0xffef8354;
            e.make = [] { return kinds::makeDelay (6); };
            e.mixDefault = 0.35f;
            e.driveName = "Time";
            e.charName = "Feedback";
            e.driveScale = divisionScale();
            e.charScale = lin (0.0f, 90.0f, "%", 0);
            e.extras[0] = { "Low Cut", "", logHz (20.0f, 2000.0f), 0.0f }; // 20 Hz
            e.extras[1] = { "High Cut", "", logHz (500.0f, 20000.0f), 1.0f }; // 20000 Hz
            e.extras[2] = { "Drive", "", {}, 0.0f }; // 0 %
            e.extras[3] = { "Wow", "", lin (0.0f, 1.0f, "ms", 2), 0.0f }; // 0.00 ms
            e.note = "Echoes in time with the project. Only the echoes come out: MIX is how much of them you hear.";
            add (std::move (e));
        }
        { // 59
            PedalInfo e;
            e.id = 69;
            e.name = "Sync Dub";
            e.category = "Delay";
            e.colour = 0xffef8354;
            e.make = [] { return kinds::makeDelay (7); };
            e.mixDefault = 0.35f;
            e.driveName = "Time";
            e.charName = "Feedback";
            e.driveScale = divisionScale();
            e.charScale = lin (0.0f, 115.0f, "%", 0);
            e.extras[0] = { "Low Cut", "", logHz (20.0f, 2000.0f), 0.548455f }; // 250 Hz
            e.extras[1] = { "High Cut", "", logHz (500.0f, 20000.0f), 0.401641f }; // 2200 Hz
            e.extras[2] = { "Drive", "", {}, 0.8f }; // 80 %
            e.extras[3] = { "Wow", "", lin (0.0f, 1.0f, "ms", 2), 0.0f }; // 0.00 ms
            e.note = "Echoes in time with the project. Only the echoes come out: MIX is how much of them you hear.";
            add (std::move (e));
        }
        { // 60
            PedalInfo e;
            e.id = 70;
            e.name = "Width";
            e.category = "Stereo";
            e.colour = 0xff4fd1c5;
            e.make = [] { return kinds::makeStereo (0); };
            e.driveName = "Width";
            e.charName = "Bass Mono";
            e.driveScale = lin (0.0f, 200.0f, "%", 0);
            e.charScale = logHz (20.0f, 500.0f);
            e.note = "The difference between the two sides, turned up or down.";
            add (std::move (e));
        }
        { // 61
            PedalInfo e;
            e.id = 71;
            e.name = "Wide";
            e.category = "Stereo";
            e.colour = 0xff4fd1c5;
            e.make = [] { return kinds::makeStereo (1); };
            e.driveName = "Width";
            e.charName = "Focus";
            e.driveScale = lin (0.0f, 150.0f, "%", 0);
            e.charScale = logHz (20.0f, 1000.0f);
            e.extras[0] = { "Tone", "", logHz (1000.0f, 20000.0f), 1.0f }; // 20000 Hz
            e.note = "Makes mono wide. The two sides added together are still the sound as it came in.";
            add (std::move (e));
        }
        { // 62
            PedalInfo e;
            e.id = 72;
            e.name = "Spreader";
            e.category = "Stereo";
            e.colour = 0xff4fd1c5;
            e.make = [] { return kinds::makeStereo (2); };
            e.driveName = "Width";
            e.charName = "Tilt";
            e.driveScale = lin (0.0f, 150.0f, "%", 0);
            e.charScale = lin (-100.0f, 100.0f, "%", 0);
            e.extras[0] = { "Low", "", {}, 0.2f }; // 20 %
            e.extras[1] = { "Mid", "", {}, 0.6f }; // 60 %
            e.extras[2] = { "High", "", {}, 1.0f }; // 100 %
            e.extras[3] = { "Low Split", "", logHz (80.0f, 800.0f), 0.49485f }; // 250 Hz
            e.note = "Three bands, each spread by its own amount. Mono-compatible like Wide.";
            add (std::move (e));
        }
        { // 63
            PedalInfo e;
            e.id = 73;
            e.name = "Haas";
            e.category = "Stereo";
            e.colour = 0xff4fd1c5;
            e.make = [] { return kinds::makeStereo (3); };
            e.driveName = "Time";
            e.charName = "Amount";
            e.driveScale = logS (0.0005f, 0.04f);
            e.extras[0] = { "Side", "", {}, 1.0f }; // 100 %
            e.extras[1] = { "Bass Mono", "", logHz (20.0f, 500.0f), 0.556641f }; // 120 Hz
            e.extras[2] = { "Tone", "", logHz (1000.0f, 20000.0f), 1.0f }; // 20000 Hz
            e.note = "One side a few milliseconds late: very wide, and not mono-compatible.";
            add (std::move (e));
        }
        { // 64
            PedalInfo e;
            e.id = 3;
            e.name = "Push";
            e.category = "Utilities";
            e.colour = 0xffb8c0cc;
            e.make = [] { return kinds::makePush(); };
            e.charName = "Freq";
            add (std::move (e));
        }
        { // 65
            PedalInfo e;
            e.id = 10;
            e.name = "Filter";
            e.category = "Utilities";
            e.colour = 0xffe9c46a;
            e.make = [] { return kinds::makeFilter(); };
            e.driveName = "Reso";
            e.charName = "Cutoff";
            add (std::move (e));
        }

        return list;
    }

    const std::vector<PedalInfo>& catalogue()
    {
        static const std::vector<PedalInfo> entries = buildCatalogue();
        return entries;
    }
} // namespace

std::vector<const PedalInfo*> pedalList()
{
    const auto& entries = catalogue();
    std::vector<const PedalInfo*> list;
    list.reserve (entries.size());
    for (const auto& e : entries)
        list.push_back (&e);
    return list;
}

const PedalInfo* findPedal (int id)
{
    for (const auto& e : catalogue())
        if (e.id == id)
            return &e;
    return nullptr;
}

} // namespace farrow::dsp
