#pragma once

#include "engine/Filters.h"
#include "engine/Pedal.h"

// The wah kind (WahPedal). Run by the Board on the audio thread, in the order the pedal
// contract gives (engine/Pedal.h); each instance owns all of its state as plain
// members.

namespace farrow::dsp
{

/*  Wah, Growl, Acid Wah and Talk: a resonant state-variable filter whose position
    is the Pedal knob plus (or minus, with a negative Env) the playing level from
    an envelope follower. Talk runs two band-passes as a pair of vowel formants.
*/
class WahPedal final : public Pedal
{
public:
    enum Flavour
    {
        wah = 0,
        growl = 1,
        acidWah = 2,
        talk = 3
    };

    enum Mode
    {
        bandPass = 0, // a band-pass with a little low-pass under it
        lowPass = 1,  // a resonant low-pass, soft-limited
        formants = 2  // two band-passes moving from "oo" through "ah" to "ee"
    };

    struct Voice
    {
        int mode;
        float loHz, hiHz; // the Pedal's range (modes 0 and 1)
        float q;          // default of the Q extra
        float outputGain;
    };

    static const Voice& voiceFor (int flavour) noexcept;

    struct FormantPair
    {
        float f1, f2;
    };

    /** Talk's two formant frequencies at a position 0..1. */
    static FormantPair formantsAt (float position) noexcept;

    explicit WahPedal (int flavour);

    void prepare (double, int) override {}
    void setSampleRate (double sampleRate) override;
    void reset() override;
    void setExtras (const float* extras) override;
    void process (float* left, float* right, int numSamples, float pedalKnob, float envKnob) override;

private:
    void design (float position) noexcept;

    const Voice* voice;
    float q = 5.0f;
    float attackMs = 4.0f;
    float releaseMs = 140.0f;

    double rate = 48000.0;
    float envelope = 0.0f;
    float position = 0.0f;
    bool snap = true;
    int countdown = 0;
    Svf sections[2];
};

} // namespace farrow::dsp
