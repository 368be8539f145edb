#pragma once

#include "engine/DspMath.h"
#include "engine/Filters.h"
#include "engine/Pedal.h"

// The equaliser kind (EqPedal). Run by the Board on the audio thread, in the order the
// pedal contract gives (engine/Pedal.h); each instance owns all of its state as plain
// members.

namespace farrow::dsp
{

/** Three-band equaliser. Low and Mid are the two main knobs (+-12 dB, flat in the
    middle); High is the slot's third knob, taken over from the slot Level (-24..12 dB).
    The extras move the bands. Gains glide once per call over 5 ms; a band is designed
    again only when its gain or frequency moves. */
class EqPedal final : public Pedal
{
public:
    enum Flavour
    {
        eq = 0,
        bassEq = 1,
        midEq = 2,
        airEq = 3
    };

    struct Voice
    {
        float lowHz, midHz, midQ, highHz;
        bool lowPeak;  // the Low band is a peak (Q 1) instead of a low shelf
        bool highPeak; // the High band is a peak (Q 1) instead of a high shelf
        float rangeDb; // the Low and Mid knobs' gain at either end
    };

    /** The voice of a flavour; values outside 0..3 are limited to it. */
    static const Voice& voiceFor (Flavour flavour) noexcept;

    explicit EqPedal (Flavour flavour);

    void prepare (double, int) override {}
    void setSampleRate (double sampleRate) override;
    void reset() override;
    void setThirdKnob (float value) override;
    void setExtras (const float* extras) override;
    void process (float* left, float* right, int numSamples, float drive, float character) override;

private:
    const Voice& voice;
    float lowHz, midHz, midQ, highHz;

    struct Designed
    {
        float lowHz = 0.0f, midHz = 0.0f, midQ = 0.0f, highHz = 0.0f;
        float lowDb = 100.0f, midDb = 100.0f, highDb = 100.0f;
    } designed;

    double rate = 48000.0;
    Biquad low, mid, high;
    float thirdKnob = 0.0f;
    float lowDb = 0.0f, midDb = 0.0f, highDb = 0.0f;
    bool snap = true;
};

} // namespace farrow::dsp
