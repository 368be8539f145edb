#pragma once

#include <juce_core/juce_core.h>

/*  Numbers read from text that comes from outside: typed values, attributes of
    host states and preset files, recipe values, preference values.

    The framework's readers overflow an int on a long exponent or a long run of
    digits (undefined behaviour, in practice a wrapped exponent: "1e4294967301"
    reads as 1e5). These accept exactly the same forms and give the value the text
    means, however long it is. Any thread; they allocate nothing.
*/
namespace farrow
{

/** The number at the start of text, read as the framework reads one: white space,
    an optional sign, then "nan" or "inf" in any case, or digits with an optional
    point and an optional exponent; 0 when no number starts the text. A number too
    large for a double is an infinity, one below its smallest normal value a zero
    of its sign. */
double readNumber (const juce::String& text) noexcept;

/** Whether a number starts text as readNumber reads one: after white space and an
    optional sign, a digit, or a point and a digit. The words nan and inf do not
    count: text that this refuses is text from which readNumber gets no number. */
bool startsWithNumber (const juce::String& text) noexcept;

/** The whole number at the start of text, read as the framework reads an int:
    white space, an optional "-", then digits; 0 when none. Held to the int range
    instead of overflowing. */
int readWholeNumber (const juce::String& text) noexcept;

} // namespace farrow
