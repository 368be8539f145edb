/*
 * Tests turning parameter values into text and text back into values at three levels: the
 * host-facing `getText` and `getValueForText`, the processor's `textFor`, `valueForText` and
 * `setFromText`, and the free functions `valueTextFor`, `valueFromText`, `parse`, `number`,
 * `noteFromText` and `pedalName`. A slot's Drive, Char and X1–X4 take their texts from the
 * selected pedal's `KnobScale`, so cases set Slot1Type before reading. Text that cannot be read
 * gives NaN from `valueFromText`; the host reader then keeps the current value, and `setFromText`
 * changes nothing. An accepted typed value is set inside one gesture and recorded as one undo
 * step.
 */
#include "plugin/params/ValueText.h"
#include "engine/Catalogue.h"
#include "plugin/PluginProcessor.h"
#include "plugin/params/ParamTable.h"
#include "tests/PedalNamed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using farrow::dsp::KnobScale;

namespace
{
int index (const char* id)
{
    // Linear search over every row by ID.
    for (int i = 0; i < farrow::numParams; ++i)
        if (juce::String (farrow::paramRow (i).id) == id)
            return i;
    // An unknown ID records a failure but returns row 0, so the rest of the test still runs.
    ADD_FAILURE() << "no parameter " << id;
    return 0;
}

/** A processor whose parameters are reached the way a host reaches them. */
class ValueTextTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
    FarrowdeckAudioProcessor processor;

    juce::RangedAudioParameter& param (const char* id) { return *processor.params[(size_t) index (id)]; }

    juce::String hostText (const char* id, float normalised) { return param (id).getText (normalised, 1024); }

    /** The real value the host gets for typed text. */
    float hostValue (const char* id, const juce::String& text)
    {
        auto& p = param (id);
        // `getValueForText` answers in normalised form, so the result is converted to the real
        // value for comparison.
        return p.convertFrom0to1 (p.getValueForText (text));
    }

    void setReal (const char* id, float value)
    {
        auto& p = param (id);
        // The host call takes a normalised value, so the real value is converted first; setting
        // Slot1Type to a pedal's id selects that pedal in slot 1.
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    void setPedal (const char* name) { setReal ("Slot1Type", (float) pedalId (name)); }

    static int pedalId (const char* name) { return farrow::test::pedalNamed (name).id; }

    // Reads the real value the processor itself holds in `raw`, not the host object's value, so
    // tests see what processing would use.
    float real (const char* id) { return processor.raw[(size_t) index (id)]->load(); }
};

/** The slot offsets whose controls take the pedal's own scale, and that scale. */
const int scaledOffsets[] = { farrow::offDrive, farrow::offChar, farrow::offX1,
                              farrow::offX2,    farrow::offX3,   farrow::offX4 };

// Drive and Char have their own fields; X1 to X4 index `extras` by `offset - offX1`, so X1 reads
// `extras[0]` and X4 reads `extras[3]`.
const KnobScale& scaleAt (const farrow::dsp::PedalInfo& pedal, int offset)
{
    if (offset == farrow::offDrive)
        return pedal.driveScale;
    if (offset == farrow::offChar)
        return pedal.charScale;
    return pedal.extras[offset - farrow::offX1].scale;
}

KnobScale scaleOf (int kind, float low, float high)
{
    // Only kind, low and high are set; every other field keeps its default.
    KnobScale s;
    s.kind = kind;
    s.low = low;
    s.high = high;
    return s;
}
} // namespace

//==============================================================================
TEST_F (ValueTextTest, HostShowsEachRowInItsOwnUnits)
{
    struct Case
    {
        const char* id;
        float normalised;
        const char* text;
    };

    // The Type row reads normalised × 127 as a pedal number: 55/127 is pedal 55, "Hall". A number
    // with no pedal shows "Pedal N (not in this version)". HP's 0.25 is 38.75 Hz, shown rounded as
    // "39 Hz". From 1 kHz upward the text switches to kHz.
    const Case cases[] = {
        { "Slot1Level", 0.0f, "-24.0 dB" },
        { "Slot1Level", 0.5f, "-6.0 dB" },
        { "Slot1Level", 0.75f, "+3.0 dB" },
        { "Slot1Hp", 0.0f, "Off" },
        { "Slot1Hp", 0.25f, "39 Hz" },
        { "Slot1Hp", 0.5f, "632 Hz" },
        { "Slot1Hp", 0.75f, "4.72 kHz" },
        { "Slot1Hp", 1.0f, "20.0 kHz" },
        { "Slot1Lp", 1.0f, "Off" },
        { "Slot4Lp", 0.5f, "632 Hz" },
        { "LowKeep", 0.5f, "100 Hz" },
        { "LowKeep", 0.0f, "Off" },
        { "Gate", 0.0f, "Off" },
        { "Gate", 0.5f, "-40.0 dB" },
        { "Slot1Drive", 0.125f, "12 %" },
        { "Slot2Mix", 0.125f, "12 %" },
        { "Slot3X4", 0.125f, "12 %" },
        { "Morph", 0.25f, "25 %" },
        { "Macro8", 1.0f, "100 %" },
        { "Input", 1.0f, "+24.0 dB" },
        { "Slot1Type", 0.0f, "Empty" },
        { "Slot1Type", 55.0f / 127.0f, "Hall" },
        { "Slot1Type", 5.0f / 127.0f, "Pedal 5 (not in this version)" },
        { "Slot6Type", 1.0f, "Pedal 127 (not in this version)" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (hostText (c.id, c.normalised), c.text) << c.id << " at " << c.normalised;
}

TEST_F (ValueTextTest, SlotControlsSpeakThePedalsScales)
{
    struct Case
    {
        const char* pedal;
        const char* id;
        float normalised; // negative: the extra's catalogue default
        const char* text;
    };

    // Resonator's Drive is a note: 0 is C1 (note 24), and 0.5 is 30 semitones higher, F#3.
    const Case cases[] = {
        { "Delay", "Slot1Drive", 0.0f, "30 ms" },
        { "Delay", "Slot1Drive", 1.0f, "1.00 s" },
        { "Delay", "Slot1Char", 1.0f, "93 %" },
        { "Sync Delay", "Slot1Drive", 0.5f, "1/4T" },
        { "Sync Delay", "Slot1Drive", 8.0f / 11.0f, "1/4" },
        { "Resonator", "Slot1Drive", 0.5f, "F#3" },
        { "Resonator", "Slot1Drive", 0.0f, "C1" },
        { "Resonator", "Slot1Char", 0.0f, "50 ms" },
        { "Comp", "Slot1X1", -1.0f, "4.0 : 1" },
        { "Comp", "Slot1Drive", 0.0f, "0.0 dB" },
        { "Squash", "Slot1X2", -1.0f, "0.3 ms" },
        { "EQ", "Slot1Drive", 1.0f, "12.0 dB" },
        { "EQ", "Slot1X1", -1.0f, "120 Hz" },
        { "EQ", "Slot1X3", -1.0f, "0.70" },
        { "Chorus", "Slot1Drive", 0.0f, "0.10 Hz" },
        { "Metal", "Slot1Drive", 0.12f, "0.04 Hz" }, // 0.041 Hz: a slow rate keeps two decimals
        { "Metal", "Slot1Drive", 0.0f, "0.02 Hz" },
        { "Flanger", "Slot1Drive", 0.5f, "0.50 Hz" },
        { "Flanger", "Slot1Drive", 1.0f, "5.0 Hz" },
        { "Chorus", "Slot1X1", 0.5f, "0 %" },
        { "Wah", "Slot1Drive", 1.0f, "2.30 kHz" },
        { "Room", "Slot1Char", 1.0f, "14.0 kHz" },
        { "Chord", "Slot1Char", 0.8f, "Dom7" },
        { "Chord", "Slot1X3", 1.0f, "Melodic Minor" },
        { "Chord", "Slot1X4", 1.0f, "B" },
        { "Haas", "Slot1Drive", 0.0f, "0.5 ms" },
        { "Rodent", "Slot1Drive", 0.5f, "50 %" },
        // Level, HP, Mix and LP keep their table formats whatever the pedal.
        { "EQ", "Slot1Level", 0.75f, "+3.0 dB" },
        { "Delay", "Slot1Mix", 0.35f, "35 %" },
        // An extra the pedal does not have shows its plain per cent.
        { "Rodent", "Slot1X1", 0.5f, "50 %" },
    };

    for (const auto& c : cases)
    {
        setPedal (c.pedal);
        // Slot 1 starts at row 0, so `index - offX1` is the extras index for X1 to X4; it is used
        // only when a case asks for the catalogue default.
        const int x = index (c.id) - farrow::offX1;
        // A negative position in a case stands for the extra's catalogue default.
        const float p =
            c.normalised >= 0.0f ? c.normalised : farrow::dsp::findPedal (pedalId (c.pedal))->extras[x].defaultValue;
        EXPECT_EQ (hostText (c.id, p), c.text) << c.pedal << " " << c.id;
    }

    // Another slot keeps its own pedal's texts.
    setReal ("Slot2Type", (float) pedalId ("Delay"));
    EXPECT_EQ (hostText ("Slot2Drive", 0.0f), "30 ms");
    EXPECT_EQ (hostText ("Slot3Drive", 0.0f), "0 %");
}

TEST_F (ValueTextTest, HostReadsTypedValues)
{
    struct Case
    {
        const char* pedal; // nullptr: the slot stays empty
        const char* id;
        const char* text;
        float real;
        float tolerance;
    };

    // Delay's Drive spans 30 ms to 1 s on a log scale (its ends show "30 ms" and "1.00 s"), so a
    // time s sits at log(s/0.03) / log(1/0.03).
    const auto delayTime = [] (double s) { return (float) (std::log (s / 0.03) / std::log (1.0 / 0.03)); };

    // "41.6" rounds to pedal 42, and "300" or a huge number is held at 127. For Delay, "1/4" reads
    // as 0.5 s, a quarter note at 120 bpm, and "1/4D" as 0.75 s. Comp's X1 ratio is linear from
    // 1.5 to 20, so 4 : 1 sits at (4 − 1.5) / 18.5. "2" for Oversampling is taken as the start of
    // "2x".
    const Case cases[] = {
        { nullptr, "Slot1Hp", "1.2k", 1200.0f, 0.01f },
        { nullptr, "Slot1Hp", "632", 632.0f, 0.01f },
        { nullptr, "Slot1Hp", "A4", 440.0f, 0.01f },
        { nullptr, "Slot1Hp", "off", 20.0f, 0.0f },
        { nullptr, "Slot1Lp", "OFF", 20000.0f, 0.0f },
        { nullptr, "Slot1Lp", "2.5 kHz", 2500.0f, 0.01f },
        { nullptr, "Gate", "off", -80.0f, 0.0f },
        { nullptr, "Gate", "-40", -40.0f, 0.0f },
        { nullptr, "Slot1Level", "+3 dB", 3.0f, 0.0f },
        { nullptr, "Slot1Mix", "35 %", 0.35f, 1e-6f },
        { nullptr, "Slot1Type", "hall", 55.0f, 0.0f },
        { nullptr, "Slot1Type", "EMPTY", 0.0f, 0.0f },
        { nullptr, "Slot1Type", "Tape", 18.0f, 0.0f },
        { nullptr, "Slot1Type", "Tape Echo", 59.0f, 0.0f },
        { nullptr, "Slot1Type", "tape echo", 59.0f, 0.0f },
        { nullptr, "Slot1Type", "42", 42.0f, 0.0f },
        { nullptr, "Slot1Type", "41.6", 42.0f, 0.0f },
        { nullptr, "Slot1Type", "300", 127.0f, 0.0f },
        { nullptr, "Slot1Type", "1234567890123456789012345678901234567890", 127.0f, 0.0f },
        { "Delay", "Slot1Drive", "250 ms", delayTime (0.25), 1e-5f },
        { "Delay", "Slot1Drive", "0.5 s", delayTime (0.5), 1e-5f },
        { "Delay", "Slot1Drive", "1/4", delayTime (0.5), 1e-5f },
        { "Delay", "Slot1Drive", "1/4D", delayTime (0.75), 1e-5f },
        { "Delay", "Slot1Drive", "250", delayTime (0.25), 1e-5f },
        { "Sync Delay", "Slot1Drive", "1/8D", 7.0f / 11.0f, 1e-6f },
        { "Chord", "Slot1Char", "dom", 0.8f, 1e-6f },
        { "Chord", "Slot1Char", "maj 7", 0.6f, 1e-6f },
        { "Chord", "Slot1X4", "F#", 6.0f / 11.0f, 1e-6f },
        { "Comp", "Slot1X1", "4.0 : 1", (4.0f - 1.5f) / 18.5f, 1e-6f },
        { "Comp", "Slot1X1", "4:1", (4.0f - 1.5f) / 18.5f, 1e-6f },
        { "Comp", "Slot1X1", "8", (8.0f - 1.5f) / 18.5f, 1e-6f },
        { "Resonator", "Slot1Drive", "A3", (57.0f - 24.0f) / 60.0f, 1e-6f },
        { "EQ", "Slot1X1", "A2", (float) (std::log (110.0 / 30.0) / std::log (20.0)), 1e-5f },
        // A note with a very long octave is held to the top, not wrapped round.
        { "Resonator", "Slot1Drive", "C99999999999999999999", 1.0f, 0.0f },
        { "Metal", "Slot1Drive", "0.04 Hz", (float) (std::log (0.04 / 0.02) / std::log (400.0)), 1e-5f },
        // Switches and the oversampling choice read their own words.
        { nullptr, "Limiter", "off", 0.0f, 0.0f },
        { nullptr, "Limiter", " Yes ", 1.0f, 0.0f },
        { nullptr, "Bypass", "TRUE", 1.0f, 0.0f },
        { nullptr, "Bypass", "1", 1.0f, 0.0f },
        { nullptr, "DcBlock", "0", 0.0f, 0.0f },
        { nullptr, "Oversampling", "8x", 3.0f, 0.0f },
        { nullptr, "Oversampling", "off", 0.0f, 0.0f },
        { nullptr, "Oversampling", "2", 1.0f, 0.0f }, // the start of "2x"
    };

    for (const auto& c : cases)
    {
        // Each case sets Slot1Type, so a case without a pedal also clears what the previous case
        // chose.
        setReal ("Slot1Type", c.pedal != nullptr ? (float) pedalId (c.pedal) : 0.0f);
        EXPECT_NEAR (hostValue (c.id, c.text), c.real, c.tolerance) << c.pedal << " " << c.id << " '" << c.text << "'";
    }
}

TEST_F (ValueTextTest, TextThatCannotBeReadKeepsTheValue)
{
    struct Case
    {
        const char* pedal;
        const char* id;
        float start; // normalised
        juce::String text;
    };

    // Each case is text that must be refused. Examples are an ambiguous prefix, a number where a
    // name or note length is needed, NaN or infinity, an exponent or digit string too large to
    // hold, and a word belonging to another control.
    const Case cases[] = {
        { "Chord", "Slot1Char", 0.3f, "m" }, // Maj7, Min7, Minor all start with it
        { "Chord", "Slot1Char", 0.3f, "2" },
        { "Chord", "Slot1X3", 0.2f, "Blues" },
        { "Sync Delay", "Slot1Drive", 0.4f, "0.5" }, // no note length
        { "Delay", "Slot1Drive", 0.4f, "long" },
        { "EQ", "Slot1X2", 0.4f, "abc" },
        { "Rodent", "Slot1Drive", 0.4f, "nan" },
        { "Rodent", "Slot1Drive", 0.4f, "inf %" },
        { "Rodent", "Slot1Drive", 0.4f, "1" + juce::String::repeatedString ("0", 400) },
        { nullptr, "Slot1Level", 0.75f, "nan" },
        { nullptr, "Slot1Level", 0.75f, "-inf dB" },
        { nullptr, "Slot1Level", 0.75f, "1e999" },
        { nullptr, "Slot1Level", 0.75f, "1e4294967301" }, // the framework wrapped the exponent: 1e5
        { nullptr, "Slot1Level", 0.75f, "1" + juce::String::repeatedString ("0", 1200) }, // and read this as 1e17
        { nullptr, "Slot1Hp", 0.5f, "1e2147483648 k" },
        { nullptr, "Gate", 0.5f, "INF" },
        { nullptr, "Slot1Mix", 0.3f, "NaN %" },
        { nullptr, "Slot1Hp", 0.5f, "C99999999999999999999" },
        { nullptr, "Slot1Type", 55.0f / 127.0f, "nan" },
        // A word, blank text or a word of another control: the framework's reader
        // gives each 0, which would set 0 dB, 0 %, HP off, LP at 20 Hz, an empty slot.
        { nullptr, "Slot1Level", 0.25f, "abc" },
        { nullptr, "Slot1Level", 0.25f, "Off" },
        { nullptr, "Slot1Level", 0.25f, "" },
        { nullptr, "Slot1Level", 0.25f, "dB 3" },
        { nullptr, "Input", 0.25f, "- 6" },
        { nullptr, "Mix", 0.4f, "abc" },
        { nullptr, "Slot1Mix", 0.4f, "Off" },
        { nullptr, "Morph", 0.4f, "half" },
        { nullptr, "Slot1Hp", 0.5f, "word" },
        { nullptr, "Slot1Hp", 0.5f, "k" },
        { nullptr, "Slot1Lp", 0.5f, "abc" },
        { nullptr, "Slot1Lp", 0.5f, "   " },
        { nullptr, "LowKeep", 0.5f, "Hz" },
        { nullptr, "Gate", 0.5f, "A4" }, // a note is a filter's word
        { nullptr, "Gate", 0.5f, "abc" },
        { nullptr, "Slot1X1", 0.4f, "abc" },
        { nullptr, "Slot1Type", 55.0f / 127.0f, "Hal" }, // no pedal's name: the slot keeps its pedal
        { nullptr, "Slot1Type", 55.0f / 127.0f, "abc" },
        { nullptr, "Slot1Type", 55.0f / 127.0f, "" },
        { nullptr, "Limiter", 1.0f, "abc" },
        { nullptr, "Bypass", 0.0f, "yes please" },
        { nullptr, "DcBlock", 1.0f, "" },
        { nullptr, "Oversampling", 2.0f / 3.0f, "abc" },
        { nullptr, "Oversampling", 2.0f / 3.0f, "16x" },
        { nullptr, "Oversampling", 2.0f / 3.0f, "" },
        { "Chord", "Slot1X3", 0.3f, "" },
        { "Rodent", "Slot1Drive", 0.4f, "abc" },
    };

    for (const auto& c : cases)
    {
        setReal ("Slot1Type", c.pedal != nullptr ? (float) pedalId (c.pedal) : 0.0f);
        auto& p = param (c.id);
        // The start value is read back into `before` rather than used directly, because a discrete
        // row such as Type may store a snapped value.
        p.setValueNotifyingHost (c.start);
        const float before = p.getValue();

        // Three checks for each refused text: the host reader returns the current value,
        // `setFromText` leaves it unchanged, and the processor's real value stays finite.
        EXPECT_NEAR (p.getValueForText (c.text), before, 1e-6f) << c.id << " '" << c.text << "'";
        processor.setFromText (index (c.id), c.text);
        EXPECT_NEAR (p.getValue(), before, 1e-6f) << c.id << " '" << c.text << "'";
        EXPECT_TRUE (std::isfinite (real (c.id)));
    }
}

TEST_F (ValueTextTest, SetFromTextLimitsAndSetsInOneGesture)
{
    // Counts gesture begins, gesture ends and value changes on one parameter, to show how
    // `setFromText` wraps its change.
    struct Counter : juce::AudioProcessorParameter::Listener
    {
        int begins = 0, ends = 0, changes = 0;
        void parameterValueChanged (int, float) override { ++changes; }
        void parameterGestureChanged (int, bool starting) override { ++(starting ? begins : ends); }
    } counter;

    auto& hp = param ("Slot1Hp");
    hp.addListener (&counter);

    // One typed value gives exactly one begin and one end around at least one change.
    processor.setFromText (index ("Slot1Hp"), "1.2k");
    EXPECT_NEAR (real ("Slot1Hp"), 1200.0f, 0.05f);
    EXPECT_EQ (counter.begins, 1);
    EXPECT_EQ (counter.ends, 1);
    EXPECT_GE (counter.changes, 1);

    processor.setFromText (index ("Slot1Hp"), "   ");
    EXPECT_EQ (counter.begins, 1) << "blank text does nothing";

    struct Case
    {
        const char* id;
        const char* text;
        float real;
    };

    // `setFromText` holds values to each row's range: Level "99" becomes its +12 dB top, HP "50k"
    // becomes 20000, Mix "250 %" becomes 1, and Input "-30" becomes −24. The free reader
    // `valueFromText` does not do this.
    const Case cases[] = {
        { "Slot1Hp", "off", 20.0f },    { "Slot1Lp", "off", 20000.0f }, { "Gate", "off", -80.0f },
        { "Slot1Hp", "A4", 440.0f },    { "Gate", "-6", -6.0f },        { "Limiter", "Off", 0.0f },
        { "Oversampling", "2x", 1.0f }, { "Slot1Level", "99", 12.0f },  { "Slot1Hp", "50k", 20000.0f },
        { "Slot1Mix", "250 %", 1.0f },  { "Slot1Type", "empty", 0.0f }, { "Slot1Type", "air eq", 53.0f },
        { "Input", "-30", -24.0f },
    };

    for (const auto& c : cases)
    {
        processor.setFromText (index (c.id), c.text);
        EXPECT_NEAR (real (c.id), c.real, 0.01f) << c.id << " '" << c.text << "'";
    }

    hp.removeListener (&counter);
}

TEST_F (ValueTextTest, TypedValueIsOneUndoStepAndRefusedTextNone)
{
    // Counts the undo descriptions recorded so far.
    auto steps = [this] { return processor.history->undoManager.getUndoDescriptions().size(); };
    setPedal ("Delay");
    // Taken after choosing the pedal, so that selection is not counted as the typed step.
    const int start = steps();

    processor.setFromText (index ("Slot1Drive"), "250 ms");
    EXPECT_EQ (steps(), start + 1);

    // Refused text, a value equal to the current one and NaN must each add no step.
    processor.setFromText (index ("Slot1Drive"), "later");
    processor.setFromText (index ("Slot1Drive"), "250 ms");
    processor.setFromText (index ("Slot1Level"), "nan");
    EXPECT_EQ (steps(), start + 1) << "text that changes nothing records nothing";

    ASSERT_TRUE (processor.history->undo());
    // Undo restores Drive to 0.5, the value it held before "250 ms" was typed.
    EXPECT_NEAR (real ("Slot1Drive"), 0.5f, 1e-6f);
}

//==============================================================================
// Every scaled control of every pedal: the text shown at a position reads back
// within one step of what the text can show.
TEST_F (ValueTextTest, EveryPedalScaleReadsBackWhatItShows)
{
    // Gives the normalised distance that one unit of the last shown digit covers at position p,
    // used as the read-back tolerance. For logHz at 632 Hz on 20..20000, the step is 1 Hz, giving
    // log(633/632) / log(1000) ≈ 0.00023.
    auto displayStep = [] (const KnobScale& s, double p)
    {
        const double span = (double) s.high - s.low;
        const double logSpan = std::log ((double) s.high / s.low);
        switch (s.kind)
        {
            case KnobScale::plain:
                return 0.01;
            case KnobScale::linear:
                // One step of the last shown decimal over the span; for example 0.1 over an
                // 18.5-wide span is about 0.0054.
                return std::pow (10.0, -juce::jmax (0, s.decimals)) / std::abs (span);
            case KnobScale::logHz:
            {
                const double f = s.low * std::exp (logSpan * p);
                // The step follows the precision the texts show: hundredths below 1 Hz, tenths
                // below 100 Hz, whole Hz below 1 kHz, then 10 Hz and 100 Hz once the text is in
                // kHz.
                const double step = f < 0.995 ? 0.01 : f < 99.95 ? 0.1 : f < 999.5 ? 1.0 : f < 9995.0 ? 10.0 : 100.0;
                return std::log ((f + step) / f) / logSpan;
            }
            case KnobScale::logSeconds:
            {
                const double t = s.low * std::exp (logSpan * p);
                // Tenths of a millisecond below 10 ms, whole milliseconds below 1 s, hundredths of
                // a second above.
                const double step = t < 0.00995 ? 0.0001 : t < 0.9995 ? 0.001 : 0.01;
                return std::log ((t + step) / t) / logSpan;
            }
            case KnobScale::note:
                // One semitone; a division is one of twelve positions, and a choice is one name.
                return 1.0 / span;
            case KnobScale::division:
                return 1.0 / 11.0;
            case KnobScale::choice:
                return 1.0 / (s.count - 1);
            default:
                // Any other kind must read back exactly.
                return 0.0;
        }
    };

    int checked = 0;
    for (auto* pedal : farrow::dsp::pedalList())
    {
        setReal ("Slot1Type", (float) pedal->id);
        for (int k : scaledOffsets)
        {
            const KnobScale* scale = &scaleAt (*pedal, k);
            const int i = farrow::slotParam (0, k);
            for (int n = 0; n <= 40; ++n)
            {
                const float p = (float) n / 40.0f;
                const auto text = processor.textFor (i, p);
                ASSERT_TRUE (text.isNotEmpty()) << pedal->name << " k " << k;
                // The processor-side pair works in normalised values, so the text goes out and
                // comes back without the host objects.
                const float back = processor.valueForText (i, text);
                EXPECT_NEAR (back, p, displayStep (*scale, p) + 1e-6)
                    << pedal->name << " k " << k << " at " << p << ": '" << text << "'";
                ++checked;
            }
        }
    }
    // The total pins the catalogue at 66 pedals; adding or removing one changes it.
    EXPECT_EQ (checked, 66 * 6 * 41);
}

// A rate is never zero, so it never reads as zero: every frequency a pedal's knob
// can show, the slowest included (Metal's 0.02 Hz), has a number above 0 in its text.
TEST_F (ValueTextTest, NoFrequencyAPedalShowsReadsAsZero)
{
    int checked = 0;
    for (auto* pedal : farrow::dsp::pedalList())
    {
        setReal ("Slot1Type", (float) pedal->id);
        for (int k : scaledOffsets)
        {
            // Only frequency scales are checked.
            if (scaleAt (*pedal, k).kind != KnobScale::logHz)
                continue;
            const char* id = farrow::paramRow (farrow::slotParam (0, k)).id;
            for (int n = 0; n <= 100; ++n)
            {
                const auto text = hostText (id, (float) n / 100.0f);
                // `getDoubleValue` reads the leading number, so "0.02 Hz" gives 0.02; a text
                // rounded down to "0.00 Hz" would fail.
                EXPECT_GT (text.getDoubleValue(), 0.0)
                    << pedal->name << " " << id << " at " << n << " %: '" << text << "'";
                ++checked;
            }
        }
    }
    EXPECT_GT (checked, 0);
}

//==============================================================================
TEST (TableFormats, TextsAtTheEdges)
{
    struct Case
    {
        const char* id;
        float real;
        const char* text;
    };

    // `valueTextFor` takes real values and uses only the table's formats. Level −0.04 keeps its
    // sign as "-0.0 dB". Gate within rounding of −80 shows "Off". HP 999.5 rounds to 1000 and so
    // switches to kHz. Switch and choice rows show plain numbers such as "1.00". Type rounds 0.4
    // to Empty, and 1e30 saturates to the largest int.
    const Case cases[] = {
        { "Slot1Level", 0.0f, "0.0 dB" },
        { "Slot1Level", 3.0f, "+3.0 dB" },
        { "Slot1Level", -6.0f, "-6.0 dB" },
        { "Slot1Level", -0.04f, "-0.0 dB" },
        { "Output", 0.04f, "+0.0 dB" },
        { "Gate", -80.0f, "Off" },
        { "Gate", -79.96f, "Off" },
        { "Gate", -79.9f, "-79.9 dB" },
        { "Slot1Hp", 20.4f, "Off" },
        { "Slot1Hp", 21.0f, "21 Hz" },
        { "Slot1Hp", 999.4f, "999 Hz" },
        { "Slot1Hp", 999.5f, "1.00 kHz" },
        { "Slot1Hp", 9995.0f, "10.0 kHz" },
        { "Slot1Hp", 1200.0f, "1.20 kHz" },
        { "Slot1Lp", 19999.6f, "Off" },
        { "Slot1Lp", 19000.0f, "19.0 kHz" },
        { "Slot1Lp", 12000.0f, "12.0 kHz" },
        { "Mix", 0.5f, "50 %" },
        { "Mix", 1.0f, "100 %" },
        { "Morph", 0.25f, "25 %" },
        { "Slot1X2", 0.125f, "12 %" },
        { "Slot1Mix", 0.135f, "14 %" },
        { "Slot1On", 1.0f, "1.00" },
        { "Oversampling", 2.0f, "2.00" },
        { "Slot1Type", 58.0f, "Delay" },
        { "Slot1Type", 0.4f, "Empty" },
        { "Slot1Type", 1e30f, "Pedal 2147483647 (not in this version)" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (farrow::valueTextFor (index (c.id), c.real), c.text) << c.id << " " << c.real;

    // The index is held to the table like `paramRow`, so −3 formats as row 0.
    EXPECT_EQ (farrow::valueTextFor (-3, 1.0f), farrow::valueTextFor (0, 1.0f)) << "index limited to 0..89";
}

TEST (TableFormats, ReadingIsUnlimitedAndRefusesWhatHoldsNoNumber)
{
    struct Case
    {
        const char* id;
        const char* text;
        float real;
    };

    // These values are not held to any range: " 40 dB" gives 40 and "-20 %" gives −0.2. Per cent
    // text reads as a fraction ("50" gives 0.5). Words match by prefix in either direction, so
    // HP's "offset" reads as off and Oversampling's "o" reads as 0.
    const Case cases[] = {
        { "Slot1Level", " 40 dB", 40.0f }, { "Slot1Hp", "2k", 2000.0f },   { "Slot1Hp", "off", 20.0f },
        { "Slot1Lp", "Off", 20000.0f },    { "Gate", "OFF", -80.0f },      { "Slot1Mix", "50", 0.5f },
        { "Slot1Drive", "-20 %", -0.2f },  { "LowKeep", "0.1K", 100.0f },  { "Slot1Type", "Bass EQ", 51.0f },
        { "Slot1Type", "CHORUS", 23.0f },  { "Slot1Level", "+.5", 0.5f },  { "Slot1Level", "-6dB", -6.0f },
        { "Slot1Hp", "offset", 20.0f },    { "Limiter", "ON", 1.0f },      { "Bypass", "no", 0.0f },
        { "Limiter", "0.5", 0.5f },        { "Oversampling", "4X", 2.0f }, { "Oversampling", "o", 0.0f },
        { "Oversampling", " 8 x ", 3.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (farrow::valueFromText (index (c.id), c.text), c.real, 1e-4f) << c.id << " '" << c.text << "'";

    // Refused: NaN, which the callers turn into the current value.
    const std::pair<const char*, const char*> refused[] = {
        { "Slot1Level", "word" },  { "Slot1Level", "Off" }, { "Slot1Type", "Hal" },  { "Slot1Hp", "kHz" },
        { "Gate", "A4" },          { "Mix", "" },           { "Slot1X4", "- 5 %" },  { "Limiter", "maybe" },
        { "Oversampling", "16x" }, { "Oversampling", "x" }, { "Slot1Level", "nan" }, { "Slot1Hp", "inf k" },
    };
    // Structured bindings split each pair into ID and text; every pair must come back as NaN.
    for (const auto& [id, text] : refused)
        EXPECT_TRUE (std::isnan (farrow::valueFromText (index (id), text))) << id << " '" << text << "'";
}

TEST (ScaleParse, ReadsEachKindAndRefusesWhatItCannot)
{
    // A 1 ms to 2 s log scale, so a time s sits at log(s/0.001) / log(2000).
    const auto time = scaleOf (KnobScale::logSeconds, 0.001f, 2.0f);
    const auto timeAt = [&] (double s) { return (float) (std::log (s / 0.001) / std::log (2000.0)); };
    const auto freq = scaleOf (KnobScale::logHz, 20.0f, 20000.0f);
    const auto hzAt = [&] (double f) { return (float) (std::log (f / 20.0) / std::log (1000.0)); };
    const auto notes = scaleOf (KnobScale::note, 24.0f, 84.0f);
    const auto noteAt = [] (int n) { return (float) (n - 24) / 60.0f; };
    const auto division = scaleOf (KnobScale::division, 0.0f, 1.0f);

    static const char* const modes[] = { "Off", "Major", "Minor" };
    auto choice = scaleOf (KnobScale::choice, 0.0f, 1.0f);
    choice.names = modes;
    // Choice positions are index / (count − 1): Off 0, Major 0.5, Minor 1.
    choice.count = 3;

    struct Case
    {
        const KnobScale* scale;
        juce::String text;
        double bpm;
        bool read;
        float out;
    };

    // "1/8T" at 120 bpm is 0.5 s × 0.5 × 2/3. At 10 bpm a sixteenth reads as 0.75 s, a quarter at
    // 20 bpm divided by four. On the division scale "3/16" takes position 7/11. A comma is not a
    // decimal point here, so "1,2k" gives 12 kHz, and "5 Hz" below the scale is held at 0. "440
    // hz" reads as note 69, "61.4" rounds to 61, and C9 is above the top, so it is held at 1. "m"
    // is refused as ambiguous, "maj or" reads with its space ignored, and "2" is refused because
    // numbers are not read as choice indices.
    const Case cases[] = {
        { &time, "250", 120.0, true, timeAt (0.25) },
        { &time, "250 ms", 120.0, true, timeAt (0.25) },
        { &time, "1.5 s", 120.0, true, timeAt (1.5) },
        { &time, "1.5", 120.0, true, timeAt (1.5) },
        { &time, "1/4", 120.0, true, timeAt (0.5) },
        { &time, "1/4.", 120.0, true, timeAt (0.75) },
        { &time, "1/8T", 120.0, true, timeAt (0.5 * 2.0 / 3.0 * 0.5) },
        { &time, "1/16", 10.0, true, timeAt (0.75) }, // the tempo counts as 20 bpm
        { &time, "soon", 120.0, false, 0.0f },
        { &time, "", 120.0, false, 0.0f },
        { &division, "1/8T", 120.0, true, 3.0f / 11.0f },
        { &division, "3/16", 120.0, true, 7.0f / 11.0f },
        { &division, "1/1", 120.0, true, 1.0f },
        { &division, "0.5", 120.0, false, 0.0f },
        { &freq, "A4", 120.0, true, hzAt (440.0) },
        { &freq, "1.2k", 120.0, true, hzAt (1200.0) },
        { &freq, "1,2k", 120.0, true, hzAt (12000.0) },
        { &freq, "5 Hz", 120.0, true, 0.0f },
        { &freq, "abc", 120.0, false, 0.0f },
        { &notes, "C4", 120.0, true, noteAt (60) },
        { &notes, "440 hz", 120.0, true, noteAt (69) },
        { &notes, "61.4", 120.0, true, noteAt (61) },
        { &notes, "C9", 120.0, true, 1.0f },
        { &notes, "1" + juce::String::repeatedString ("0", 40), 120.0, true, 1.0f },
        { &choice, "min", 120.0, true, 1.0f },
        { &choice, "m", 120.0, false, 0.0f },
        { &choice, "maj or", 120.0, true, 0.5f },
        { &choice, "OFF", 120.0, true, 0.0f },
        { &choice, "2", 120.0, false, 0.0f },
    };

    for (const auto& c : cases)
    {
        // A marker value that shows whether a refused parse leaves the output untouched.
        float out = -7.0f;
        EXPECT_EQ (farrow::dsp::parse (*c.scale, c.text, c.bpm, out), c.read) << "'" << c.text << "'";
        if (c.read)
            EXPECT_NEAR (out, c.out, 1e-5f) << "'" << c.text << "'";
        else
            EXPECT_EQ (out, -7.0f) << "'" << c.text << "' must leave out alone";
    }

    float out = -1.0f;
    // A kind outside the known ones reports success and writes 0.
    EXPECT_TRUE (farrow::dsp::parse (scaleOf (9, 0.0f, 1.0f), "12", 120.0, out)) << "an unknown kind reads 0";
    EXPECT_EQ (out, 0.0f);
}

TEST (ScaleText, NumbersNotesAndNames)
{
    // Half-way values round to even (2.5 gives "2", 3.5 gives "4"), and a negative value that
    // rounds to zero loses its sign.
    EXPECT_EQ (farrow::dsp::number (-0.04f, 1), "0.0");
    EXPECT_EQ (farrow::dsp::number (2.5f, 0), "2");
    EXPECT_EQ (farrow::dsp::number (3.5f, 0), "4");
    EXPECT_EQ (farrow::dsp::number (-0.4f, 0), "0");
    EXPECT_EQ (farrow::dsp::number (-1.25f, 2), "-1.25");
    // Too large for an int, so it saturates at the largest one.
    EXPECT_EQ (farrow::dsp::number (1e30f, 0), "2147483647");

    struct NoteCase
    {
        const char* text;
        int note;
    };

    // Octaves are numbered so that C-1 is 0 and A4 is 69. Text with no octave, an unknown letter,
    // a bare number or trailing words gives −1000. G#9 gives 128 and is not held to the MIDI
    // range.
    const NoteCase notes[] = {
        { "a4", 69 },     { "C#3", 49 },      { "Eb3", 51 },  { "Eb", -1000 }, { "H2", -1000 },
        { "C-1", 0 },     { " Bb0 ", 22 },    { "B3", 59 },   { "A", -1000 },  { "", -1000 },
        { "440", -1000 }, { "C4 Hz", -1000 }, { "G#9", 128 }, { "C--2", 12 },
    };

    for (const auto& n : notes)
        EXPECT_EQ (farrow::dsp::noteFromText (n.text), n.note) << "'" << n.text << "'";

    // A very long octave is held, never overflowing.
    const int high = farrow::dsp::noteFromText ("C" + juce::String::repeatedString ("9", 40));
    const int low = farrow::dsp::noteFromText ("C-" + juce::String::repeatedString ("9", 40));
    // The octave digits saturate instead of wrapping, so the note stays far above or below any
    // real range.
    EXPECT_GT (high, 1000000);
    EXPECT_LT (low, -1000000);

    // 0 is the empty slot; an id with no pedal gets the "not in this version" text.
    EXPECT_EQ (farrow::dsp::pedalName (0), "Empty");
    EXPECT_EQ (farrow::dsp::pedalName (59), "Tape Echo");
    EXPECT_EQ (farrow::dsp::pedalName (20), "Pedal 20 (not in this version)");
}
