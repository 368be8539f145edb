#pragma once

#include "engine/Catalogue.h"

#include <juce_core/juce_core.h>

/*  Value texts and typed values.

    Every parameter value shown as text, to the user or to the host, is made here,
    and every typed value is read back here. The row's display format decides the
    text; the controls whose meaning depends on the pedal in the slot (Drive,
    Character, X1..X4) are shown and read with that pedal's KnobScale instead, by
    the processor's textFor and valueForText; the text side of a KnobScale (parse
    and number) lives here too, so that the engine holds no text.

    A typed text that reads as a number that is not finite ("nan", "inf", a
    number too large for a double) never becomes a value: the readers refuse it
    like text they cannot understand.

    The message thread and the host's own threads (which ask parameters for their
    texts) use these; they allocate, so never the audio thread. They own nothing.
*/
namespace farrow
{

/** The text of a real value in its row's display format (the index is limited to 0..89). */
juce::String valueTextFor (int index, float value);

/** Reads typed text in its row's display format, into a real value that is not
    limited to the row's range. NaN when the text reads as a non-finite number,
    which callers refuse. */
float valueFromText (int index, const juce::String& text);

/** The whole number nearest to x (halves to even). Values beyond the int range are
    limited to it before rounding, and NaN gives 0. */
int wholeNumber (double x) noexcept;

} // namespace farrow

namespace farrow::dsp
{

/** Reads typed text with a scale (a number with or without its unit, a note name,
    a note length such as "1/8D", a choice name or the start of one) into a
    normalised value. False, with out untouched, when the scale cannot read the
    text. bpm turns note lengths into times. */
bool parse (const KnobScale& scale, const juce::String& text, double bpm, float& out);

/** A number with that many decimals (a whole number below 1), never "-0.0". */
juce::String number (float value, int decimals);

/** A note name with its octave ("A4", "C#3", "Eb3", "C-1") to a MIDI note number;
    -1000 when the text is not one. */
int noteFromText (const juce::String& text);

/** "Empty" for 0, the catalogue's name of a known id, else
    "Pedal <id> (not in this version)". */
juce::String pedalName (int id);

} // namespace farrow::dsp
