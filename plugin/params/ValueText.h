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

    Typed text is read or refused, never guessed at. A control reads its own words
    ("Off" where the row has an off end, a note for a filter, "Empty" and the pedal
    names for a slot's pedal, on and off for a switch, a scale's names and note
    lengths) and numbers; the table formats read a number only where one starts the
    text (after an optional sign), the pedals' scales wherever a digit stands in it.
    Anything else (a word, blank text, a number that is not finite: "nan", "inf", one
    too large for a double) is refused, and a refused text leaves the control as it
    is: it never reads as the 0 that the framework's number reader gives a word.

    The message thread and the host's own threads (which ask parameters for their
    texts) use these; they allocate, so never the audio thread. They own nothing.
*/
namespace farrow
{

/** The text of a real value in its row's display format (the index is limited to 0..89). */
juce::String valueTextFor (int index, float value);

/** Reads typed text in its row's display format, into a real value that is not
    limited to the row's range. NaN when the row refuses the text (see above). */
float valueFromText (int index, const juce::String& text);

/** A switch's typed text as the framework reads it (on, yes, true, off, no, false in
    any case, or a whole number, non-zero meaning on), except that text holding
    neither gives current instead of off. */
bool switchFromText (const juce::String& text, bool current);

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
