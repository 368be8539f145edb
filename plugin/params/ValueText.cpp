/*
 * Turns parameter values into the text a control shows, and typed text back into values. Slot
 * controls whose meaning depends on the pedal in the slot (Drive, Char, X1..X4) go through that
 * pedal's KnobScale, whose positions run 0 to 1. Every other parameter goes through the display
 * format of its table row. noteFromText and the number readers feed parse and valueFromText,
 * typedValue picks between them, and valueForText and setFromText decide what a refused text does.
 */
#include "plugin/params/ValueText.h"

#include "engine/Catalogue.h"
#include "plugin/PluginProcessor.h"
#include "plugin/params/Numbers.h"
#include "plugin/params/ParamTable.h"

#include <cmath>
#include <limits>
#include <optional>

using farrow::dsp::KnobScale;

namespace
{
using farrow::readNumber;
using farrow::readWholeNumber;
using farrow::startsWithNumber;

// Only spaces and tabs are dropped, so typed names and units compare with their spacing ignored.
juce::String withoutSpaces (const juce::String& text) { return text.removeCharacters (" \t"); }

juce::String fixed (double value, int decimals) { return juce::String (value, decimals); }

// 0.5 reads 50 %: the per cent is rounded to a whole number, and wholeNumber holds huge values to
// the int range.
juce::String perCent (double value) { return juce::String (farrow::wholeNumber (value * 100.0)) + " %"; }

/** A frequency in Hz or kHz: whole hertz below 999.5, then kHz with 2 decimals
        below 9995 and 1 decimal above. */
juce::String hertz (double f)
{
    // The switch at 999.5 rather than 1000 keeps rounding from showing 1000 Hz: 999.4 reads 999 Hz
    // and 999.5 reads 1.00 kHz. Likewise 9994 reads 9.99 kHz and 9995 reads 10.0 kHz.
    if (f < 999.5)
        return juce::String (farrow::wholeNumber (f)) + " Hz";
    return fixed (f / 1000.0, f < 9995.0 ? 2 : 1) + " kHz";
}

// Equal temperament around note 69 at 440 Hz: 81 gives 880 and 57 gives 220.
double noteHz (int note) { return 440.0 * std::pow (2.0, (note - 69) / 12.0); }

/** The name of a MIDI note number with its octave: 60 is C4, 0 is C-1. */
juce::String noteText (int n)
{
    // The double modulo keeps the pitch class in 0..11 for negative notes: -1 gives class 11 and
    // octave (-1 - 11) / 12 - 1 = -2. Note 69 gives class 9 and octave 4.
    const int pitchClass = ((n % 12) + 12) % 12;
    const int octave = (n - pitchClass) / 12 - 1;
    return juce::String (farrow::dsp::noteName[pitchClass]) + juce::String (octave);
}

/** The shown value of kinds 1 to 3 at p. */
double scaled (const KnobScale& s, double p)
{
    if (s.kind == KnobScale::linear)
        return s.low + (s.high - (double) s.low) * p;
    // Any other kind that reaches here is geometric, which needs low above zero: from 20 to 20000,
    // p 0.5 gives 20 × 1000^0.5 ≈ 632.
    return s.low * std::pow ((double) s.high / s.low, p);
}

/** Where a value sits on a logarithmic scale: 0 at low, 1 at high, not limited. */
double logPosition (const KnobScale& s, double value)
{
    // The inverse of the geometric branch of scaled: 632 on 20..20000 gives about 0.5. Values at
    // or below zero are first raised to 1e-9 so that the log stays finite; the result may fall
    // outside 0..1, and parse limits it afterwards.
    return std::log (juce::jmax (value, 1e-9) / s.low) / std::log ((double) s.high / s.low);
}

juce::String scaleText (const KnobScale& s, float x)
{
    // A NaN or infinite value reads as position 0, and anything else is held to 0..1 before any
    // kind uses it.
    const double p = juce::jlimit (0.0, 1.0, std::isfinite (x) ? (double) x : 0.0);

    switch (s.kind)
    {
        case KnobScale::plain:
            return perCent (p);

        case KnobScale::linear:
        {
            auto text = farrow::dsp::number ((float) scaled (s, p), s.decimals);
            // When the scale has a unit, it follows the number after a space.
            return juce::String (s.unit).isEmpty() ? text : text + " " + s.unit;
        }

        case KnobScale::logHz:
        {
            // Slow rates keep two decimals, so that none reads as 0.0 Hz.
            const double f = scaled (s, p);
            // 0.994 Hz reads 0.99 Hz and 0.995 Hz reads 1.0 Hz; from 99.95 Hz on, hertz takes
            // over.
            if (f < 0.995)
                return fixed (f, 2) + " Hz";
            return f < 99.95 ? fixed (f, 1) + " Hz" : hertz (f);
        }

        case KnobScale::logSeconds:
        {
            const double t = scaled (s, p);
            // Below 0.9995 s the time reads in ms, with one decimal below 9.95 ms: 0.005 reads 5.0
            // ms, 0.25 reads 250 ms, and 1.0 reads 1.00 s.
            if (t < 0.9995)
                return farrow::dsp::number ((float) (1000.0 * t), t < 0.00995 ? 1 : 0) + " ms";
            return fixed (t, 2) + " s";
        }

        case KnobScale::note:
            // The step is rounded before low is added, so a scale from 24 to 96 at p 0.5 shows
            // note 60, C4.
            return noteText (farrow::wholeNumber (s.low + farrow::wholeNumber ((s.high - (double) s.low) * p)));

        case KnobScale::division:
            // The position is spread over places 0..11 and held to the last division: p 1 gives
            // index 11, or the last entry if the table holds fewer.
            return farrow::dsp::divisions[juce::jlimit (0, farrow::dsp::numDivisions - 1,
                                                        farrow::wholeNumber (p * 11.0))]
                .name;

        case KnobScale::choice:
            if (s.names == nullptr || s.count <= 0)
                return {};
            // With three names, p 0.5 picks index 1, and p 0.9 rounds 1.8 to 2.
            return s.names[juce::jlimit (0, s.count - 1, farrow::wholeNumber (p * (s.count - 1)))];

        default:
            return {};
    }
}

/** A note length typed as "a/b", with "T" for a triplet and "D" or "." for a
        dotted one, in quarter-note beats; 0 when the text is not one. */
double beatsOf (const juce::String& text)
{
    const auto u = withoutSpaces (text).toUpperCase();
    // Text without a slash is not a note length, so plain numbers fall through to the other
    // readers.
    if (! u.containsChar ('/'))
        return 0.0;

    const double a = readNumber (u.upToFirstOccurrenceOf ("/", false, false));
    // Only the digits after the slash are kept, so a T, D or dot suffix never reaches the number.
    const double b = readNumber (u.fromFirstOccurrenceOf ("/", false, false).retainCharacters ("0123456789"));
    if (! (a > 0.0 && b > 0.0))
        return 0.0;

    // In quarter-note beats: 1/4 is 1, 1/8 is 0.5, 1/8T about 0.333, 1/4D 1.5 and 3/16 0.75; 1/0
    // or 0/4 gives 0.
    double beats = a * 4.0 / b;
    if (u.endsWith ("T"))
        beats *= 0.6666667f;
    else if (u.endsWith ("D") || u.endsWith ("."))
        beats *= 1.5;
    return beats;
}

/** The index of one of count names (nameAt gives name i) typed in full or by a
        unique start, spaces and case ignored; -1 when none. */
template <typename NameAt>
int choiceIndex (int count, NameAt nameAt, const juce::String& text)
{
    const auto typed = withoutSpaces (text).toLowerCase();
    auto plain = [&] (int i) { return withoutSpaces (nameAt (i)).toLowerCase(); };

    // An exact match wins first, so a name that is also the start of a longer name can still be
    // chosen.
    for (int i = 0; i < count; ++i)
        if (plain (i) == typed)
            return i;

    int found = -1, matches = 0;
    for (int i = 0; i < count; ++i)
        if (plain (i).startsWith (typed))
        {
            found = i;
            ++matches;
        }
    // An empty or shared start matches several names and gives -1. With the choices Off|2x|4x|8x,
    // typing 2 matches only 2x and returns 1.
    return matches == 1 ? found : -1;
}

int choiceIndex (const KnobScale& s, const juce::String& text)
{
    auto name = [&] (int i) { return juce::String (s.names[i]); };
    return choiceIndex (s.count, name, text);
}

/** The words of a switch, as the framework reads a bool parameter's text. */
std::optional<bool> switchWord (const juce::String& trimmed)
{
    for (const char* word : { "on", "yes", "true" })
        if (trimmed.equalsIgnoreCase (word))
            return true;
    for (const char* word : { "off", "no", "false" })
        if (trimmed.equalsIgnoreCase (word))
            return false;
    return std::nullopt;
}

/** The scale of a slot control whose meaning depends on its pedal: Drive, Char
        and X1..X4 of a slot holding a pedal the catalogue knows; else null. */
const KnobScale* pedalScale (const FarrowdeckAudioProcessor& processor, int index)
{
    // Nothing is returned before the ranges are ready, and nothing for board parameters (index 72
    // and above), which keep their table format.
    if (! processor.rangesReady || index < 0 || index >= farrow::numSlots * farrow::paramsPerSlot)
        return nullptr;

    const int slot = index / farrow::paramsPerSlot;
    const int k = index % farrow::paramsPerSlot;
    // Type, On, Level, Hp, Mix and Lp keep their table format whatever the pedal.
    if (k != farrow::offDrive && k != farrow::offChar && k < farrow::offX1)
        return nullptr;

    // The pedal comes from the slot's current Type value, rounded, so the texts follow whatever
    // pedal the slot holds when this is called.
    const float type = processor.raw[(size_t) farrow::slotParam (slot, farrow::offType)]->load();
    const auto* info = farrow::dsp::findPedal (farrow::wholeNumber (type));
    if (info == nullptr)
        return nullptr;

    if (k == farrow::offDrive)
        return &info->driveScale;
    if (k == farrow::offChar)
        return &info->charScale;
    // X1..X4 are offsets 8 to 11, which map to extras 0 to 3.
    return &info->extras[k - farrow::offX1].scale;
}
} // namespace

//==============================================================================
namespace farrow
{

int wholeNumber (double x) noexcept
{
    if (std::isnan (x))
        return 0;
    // NaN gives 0, and anything beyond ±2147483647 is held there before rounding: 1e20 gives
    // 2147483647 and -1e20 gives -2147483647.
    const double limit = (double) std::numeric_limits<int>::max();
    return juce::roundToInt (juce::jlimit (-limit, limit, x));
}

juce::String valueTextFor (int index, float value)
{
    const auto& row = paramRow (index);
    const double x = value;

    switch (row.format)
    {
        case 1:
        case 7:
            return perCent (x);
        case 2:
            // Positive values carry a plus: 3 reads +3.0 dB and -6 reads -6.0 dB.
            return (x > 0.0 ? "+" : "") + fixed (x, 1) + " dB";
        case 3:
            return dsp::pedalName (wholeNumber (x));
        case 4:
            // Anything within half a hertz of the bottom reads Off: on Hp (20 to 20000), 20.4 is
            // Off and 21 reads 21 Hz. Format 6 does the same at the top, so Lp at 19999.5 and
            // above is Off; format 5 allows 0.05 dB above Gate's -80.
            return x <= row.min + 0.5 ? "Off" : hertz (x);
        case 5:
            return x <= row.min + 0.05 ? "Off" : fixed (x, 1) + " dB";
        case 6:
            return x >= row.max - 0.5 ? "Off" : hertz (x);
        default:
            // Format 0 and any unlisted format show two decimals, so a switch at 1 reads 1.00.
            return fixed (x, 2);
    }
}

float valueFromText (int index, const juce::String& text)
{
    constexpr float refused = std::numeric_limits<float>::quiet_NaN();
    const auto& row = paramRow (index);
    const auto t = text.trim();
    // Text starting with off, in any case, selects the off end for formats 4, 5 and 6.
    const bool off = t.startsWithIgnoreCase ("off");
    // A k anywhere in the text multiplies by a thousand: 2.5k and 2.5 kHz both give 2500.
    auto kilo = [&] { return t.containsIgnoreCase ("k") ? 1000.0 : 1.0; };

    // The row's own words are read first. Anything else must start with a number:
    // the reader gives 0 for a word, and a word must never zero a control.
    const double n = startsWithNumber (t) ? readNumber (t) : (double) refused;

    double v = 0.0;
    switch (row.format)
    {
        case 1:
        case 7:
            // Per cent: 50 and 50 % both give 0.5.
            v = n / 100.0;
            break;
        case 3:
            // A pedal is taken by Empty, by its full name in any case, or by its number.
            if (t.equalsIgnoreCase ("Empty"))
                return 0.0f;
            for (auto* p : dsp::pedalList())
                if (t.equalsIgnoreCase (p->name))
                    return (float) p->id;
            v = n;
            break;
        case 4:
            // On Hp, off gives 20 and 1.2k gives 1200; the range limit is left to the caller.
            v = off ? row.min : n * kilo();
            break;
        case 5:
            v = off ? row.min : n;
            break;
        case 6:
            v = off ? row.max : n * kilo();
            break;
        default:
            // A bool row takes its switch words first and a number after them.
            if (row.kind == ParamSpec::boolKind)
                if (const auto word = switchWord (t))
                    return *word ? 1.0f : 0.0f;
            if (row.kind == ParamSpec::choiceKind)
            {
                // Its names, in full or by a unique start ("2" is 2x); a number is
                // never taken as the choice's index.
                const auto names = juce::StringArray::fromTokens (row.choices, "|", "");
                auto name = [&] (int k) { return names[k]; };
                const int i = choiceIndex (names.size(), name, t);
                return i >= 0 ? (float) i : refused;
            }
            v = n;
            break;
    }

    // A finite number beyond a float's reach is held at its largest, not turned
    // into an infinity the callers would refuse.
    const double largest = std::numeric_limits<float>::max();
    // A word that got this far left v as NaN and is refused. 1e300 becomes the float maximum,
    // while 1e400 reads as an infinity and is refused.
    return std::isfinite (v) ? (float) juce::jlimit (-largest, largest, v) : refused;
}

bool switchFromText (const juce::String& text, bool current)
{
    const auto t = text.trim();
    if (const auto word = switchWord (t))
        return *word;
    // The finite check refuses an overflowing number such as 1e999. Otherwise the whole part
    // decides: 0.4 gives off and 2 gives on.
    if (startsWithNumber (t) && std::isfinite (readNumber (t)))
        return readWholeNumber (t) != 0; // as the framework reads a switch's number
    // Text that is neither a word nor a number leaves the switch as it was.
    return current;
}

} // namespace farrow

//==============================================================================
namespace farrow::dsp
{

int noteFromText (const juce::String& text)
{
    const auto t = text.trim().toUpperCase();
    if (t.isEmpty() || t[0] < 'A' || t[0] > 'G')
        return -1000;

    // Pitch classes of the letters counted from C: A is 9, B is 11 and C is 0.
    static const int letterValue[7] = { 9, 11, 0, 2, 4, 5, 7 }; // A..G
    int n = letterValue[t[0] - 'A'];
    int octaveStart = 1;
    // A sharp raises the class by one and a B in second place lowers it by one, so DB3 (Db3
    // uppercased) is class 1 and CB4 is class -1, one below C4.
    if (t[1] == '#')
    {
        ++n;
        octaveStart = 2;
    }
    else if (t[1] == 'B' && t.length() >= 3)
    {
        --n;
        octaveStart = 2;
    }

    const auto octaveText = t.substring (octaveStart);
    // The rest must be a signed octave and nothing else: C alone, C#X and C4.5 are refused.
    if (octaveText.isEmpty() || ! octaveText.containsOnly ("-0123456789"))
        return -1000;

    // The leading whole number, held to a range no note reaches, so that a long
    // run of digits cannot overflow.
    const bool negative = octaveText[0] == '-';
    int octave = 0;
    for (int i = negative ? 1 : 0; i < octaveText.length() && juce::CharacterFunctions::isDigit (octaveText[i]); ++i)
        octave = juce::jmin (1000000, octave * 10 + (octaveText[i] - '0'));

    // Octaves start at -1: C4 gives 0 + 48 + 12 = 60, A4 gives 69, C-1 gives 0 and Db3 gives 49.
    return n + 12 * (negative ? -octave : octave) + 12;
}

juce::String pedalName (int id)
{
    if (id == 0)
        return "Empty";
    if (const auto* info = findPedal (id))
        return info->name;
    // An ID the catalogue does not know still gets a readable name, such as Pedal 57 (not in this
    // version).
    return "Pedal " + juce::String (id) + " (not in this version)";
}

juce::String number (float value, int decimals)
{
    // With no decimals the value is rounded to a whole number through wholeNumber.
    if (decimals < 1)
        return juce::String (farrow::wholeNumber (value));

    auto text = fixed (value, decimals);
    // A negative value that rounds to zero loses its sign, so -0.0 becomes 0.0.
    if (text.startsWithChar ('-') && text.containsOnly ("-0."))
        text = text.substring (1);
    return text;
}

bool parse (const KnobScale& scale, const juce::String& text, double bpm, float& out)
{
    const auto t = text.trim();
    if (t.isEmpty())
        return false;

    const auto lower = t.toLowerCase();
    const bool hasDigit = lower.containsAnyOf ("0123456789");

    // A unit that holds a digit (the ratio's ": 1") must not join the number.
    auto numberPart = lower;
    const auto compactUnit = withoutSpaces (juce::String (scale.unit)).toLowerCase();
    // This applies only to a linear scale whose unit holds a digit. With the unit : 1, typing 4 :
    // 1 compacts to 4:1, loses :1 and reads 4; keeping the unit would have read 41.
    if (scale.kind == KnobScale::linear && compactUnit.containsAnyOf ("0123456789")
        && withoutSpaces (lower).endsWith (compactUnit))
        numberPart = withoutSpaces (lower).dropLastCharacters (compactUnit.length());

    // Everything except signs, points and digits is dropped before reading, so -3 dB reads -3 and
    // 2.5 kHz reads 2.5.
    const double v = readNumber (numberPart.retainCharacters ("-+.0123456789"));
    const double beats = beatsOf (t);
    const int typedNote = noteFromText (t);
    const double k = lower.containsChar ('k') ? 1000.0 : 1.0;

    double x = 0.0;
    switch (scale.kind)
    {
        case KnobScale::plain:
            if (! hasDigit)
                return false;
            x = v / 100.0;
            break;

        case KnobScale::linear:
            if (! hasDigit)
                return false;
            // On a scale from -24 to 12, typing 0 gives 24 / 36 ≈ 0.667; values outside the range
            // are limited at the end.
            x = (v - scale.low) / ((double) scale.high - scale.low);
            break;

        case KnobScale::logHz:
        {
            if (typedNote <= -1000 && ! hasDigit)
                return false;
            // A note name comes before a number: A4 gives 440 Hz and 2.5k gives 2500 Hz, and each
            // is then placed on the scale by logPosition.
            x = logPosition (scale, typedNote > -1000 ? noteHz (typedNote) : v * k);
            break;
        }

        case KnobScale::logSeconds:
        {
            double s = 0.0;
            // A note length comes first and needs the tempo: 1/4 at 120 bpm is 0.5 s, and a tempo
            // below 20, zero included, counts as 20. Otherwise ms means milliseconds and a
            // trailing s means seconds. A bare number above a scale that ends at 2 s or less is
            // read as ms, so 250 gives 0.25 s while 1.5 stays 1.5 s.
            if (beats > 0.0)
                s = beats * 60.0 / juce::jmax (bpm, 20.0);
            else if (! hasDigit)
                return false;
            else if (lower.contains ("ms"))
                s = v * 0.001;
            else if (lower.endsWithChar ('s'))
                s = v;
            else
                s = scale.high <= 2.0f && v > scale.high ? v * 0.001 : v; // a bare number past a short scale is in ms
            x = logPosition (scale, s);
            break;
        }

        case KnobScale::note:
        {
            // A note name is tried first, then a frequency with hz (440 hz gives 69, 1k hz rounds
            // 83.2 to 83), and otherwise a MIDI number.
            double m = 0.0;
            if (typedNote > -1000)
                m = typedNote;
            else if (! hasDigit)
                return false;
            else if (lower.contains ("hz"))
                m = farrow::wholeNumber (12.0 * std::log2 (juce::jmax (v * k, 0.000001) / 440.0) + 69.0);
            else
                m = v;

            // A huge typed number can read as an infinity, and it is refused here.
            if (! std::isfinite (m))
                return false;
            const double span = (double) scale.high - scale.low;
            const double position = juce::jlimit (0.0, 1.0, (farrow::wholeNumber (m) - scale.low) / span);
            // The position snaps to whole-note steps: on a scale from 24 to 96, typing 61.6 rounds
            // to 62 and gives 38 / 72 ≈ 0.528.
            out = (float) (farrow::wholeNumber (position * span) / span);
            return true;
        }

        case KnobScale::division:
        {
            if (! (beats > 0.0) || ! std::isfinite (beats))
                return false;
            int best = 0;
            // The nearest division is found by ratio, not difference, so half and double a length
            // count as equally far; a tie keeps the earlier entry.
            for (int i = 1; i < numDivisions; ++i)
                if (std::abs (std::log (divisions[i].beats / beats))
                    < std::abs (std::log (divisions[best].beats / beats)))
                    best = i;
            // The chosen entry's place among the divisions, with the first at 0 and the last at 1.
            out = (float) best / (numDivisions - 1);
            return true;
        }

        case KnobScale::choice:
        {
            if (scale.count <= 0 || scale.names == nullptr)
                return false;
            const int i = choiceIndex (scale, t);
            if (i < 0)
                return false;
            // With four names, index 2 lies at 2 / 3 ≈ 0.667; a single name sits at 0.
            out = scale.count == 1 ? 0.0f : (float) i / (float) (scale.count - 1);
            return true;
        }

        default:
            // An unknown kind reads every non-empty text as position 0.
            out = 0.0f;
            return true;
    }

    if (! std::isfinite (x))
        return false;
    out = (float) juce::jlimit (0.0, 1.0, x);
    return true;
}

} // namespace farrow::dsp

//==============================================================================
juce::String FarrowdeckAudioProcessor::textFor (int index, float value) const
{
    // A slot control with a pedal scale shows the pedal's text; everything else uses the table's
    // format.
    if (const auto* scale = pedalScale (*this, index))
        return scaleText (*scale, value);
    return farrow::valueTextFor (index, value);
}

std::optional<float> FarrowdeckAudioProcessor::typedValue (int index, const juce::String& text) const
{
    // Pedal-scaled controls have the 0..1 range of the slot template, so the position from parse
    // is the value itself; the tempo comes from the processor's bpm.
    if (const auto* scale = pedalScale (*this, index))
    {
        float out = 0.0f;
        if (farrow::dsp::parse (*scale, text, bpm.load(), out))
            return out;
        return std::nullopt;
    }

    const auto& row = farrow::paramRow (index);
    // Hp, Lp and LowKeep (formats 4 and 6) also take a note name as its frequency, held to the
    // row's range: A4 gives 440 Hz, while C0 (about 16.4 Hz) gives Hp's bottom, 20.
    if (row.format == 4 || row.format == 6)
    {
        const int n = farrow::dsp::noteFromText (text);
        if (n > -1000)
        {
            const double f = noteHz (n);
            // A note so many octaves up that its frequency overflows to an infinity is refused.
            if (! std::isfinite (f))
                return std::nullopt;
            return (float) juce::jlimit ((double) row.min, (double) row.max, f);
        }
    }

    // Everything else goes through the table row, where NaN means refused.
    const float v = farrow::valueFromText (index, text);
    if (! std::isfinite (v))
        return std::nullopt;
    return v;
}

float FarrowdeckAudioProcessor::valueForText (int index, const juce::String& text) const
{
    if (const auto v = typedValue (index, text))
        return *v;

    const auto& row = farrow::paramRow (index);
    // A refused text keeps the current value. Before the ranges are ready, or when the current
    // value is not finite, the row's default is used instead.
    const float current =
        rangesReady ? raw[(size_t) juce::jlimit (0, farrow::numParams - 1, index)]->load() : row.defaultValue;
    return std::isfinite (current) ? current : row.defaultValue;
}

void FarrowdeckAudioProcessor::setFromText (int index, const juce::String& text)
{
    // A refused text writes nothing. An accepted value is held to the row's range, and the index
    // to 0..89, before the write.
    const auto v = typedValue (index, text);
    if (! v)
        return;

    const auto& row = farrow::paramRow (index);
    writeParam (juce::jlimit (0, farrow::numParams - 1, index), juce::jlimit (row.min, row.max, *v));
}
