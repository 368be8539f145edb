#pragma once

#include <juce_graphics/juce_graphics.h>

/*  The maker's brand: its two typefaces (Inter Regular and Inter Bold, built into the
    program, so no system font is needed) and the two colours of the "ORVO" and
    "WORKS" lines in the board's header.

    fonts() is filled by the shared look and feel when it is created and keeps its
    typefaces after that look and feel goes; it is emptied when JUCE shuts down (so
    no typeface outlives the framework). Message thread only.
*/
namespace orvo::brand
{

struct Fonts
{
    juce::Typeface::Ptr regular;
    juce::Typeface::Ptr bold;
};

/** The brand typefaces as the look and feel last loaded them; empty before. */
Fonts& fonts();

/** New typefaces made from the Inter data built into the program. A face whose data
    cannot be read stays null. */
Fonts loadTypefaces();

/** The brand typeface (bold or regular) at height, with wide letter spacing (an extra
    kerning factor of 0.42); the default typeface, likewise, before the brand
    typefaces are loaded. */
juce::Font font (float height, bool bold);

extern const juce::Colour light; // "ORVO"
extern const juce::Colour dark;  // "WORKS"

} // namespace orvo::brand
