#pragma once

#include <juce_graphics/juce_graphics.h>

/*  One line of text in a box it may not fit. What drawFittedText draws whole on one
    line (squeezed sideways no further than the caller allows) is drawn just so, and
    the texts that always fitted look as they did. A longer text is drawn smaller, in
    its own proportions, down to a readable least height, and what still does not fit
    is cut at its end with an ellipsis, after its last whole word where that keeps
    most of it. Never wrapped onto a second line, never cut at its start.

    The knobs' rows, text buttons and labels draw their texts this way, and popup menu
    items are shortened with it.

    Message thread (it measures with the typefaces of the look and feel); owns nothing.
*/
namespace farrow::ui
{

/** The least height text is made smaller to, in design units of the 1278 x 620 board:
    9, against 11.5 for the knobs' rows and up to 13.5 for buttons. */
constexpr float leastTextHeight = 9.0f;

/** The ellipsis that ends a shortened text. */
const juce::String& ellipsis();

/** How wide text is drawn in font, its leading and trailing spaces left out (as
    drawFittedText lays a line out). */
float lineWidth (const juce::Font& font, const juce::String& text);

/** text cut at its end with an ellipsis so that it fits width in font, or text itself
    when it fits. The cut comes after the last whole word that fits when that keeps at
    least half of what a cut between letters would keep; otherwise between letters.
    Only the ellipsis when not even one letter fits. */
juce::String shortened (const juce::String& text, const juce::Font& font, float width);

/** A line fitted into a width: text and font as they are when drawFittedText draws
    them whole there (squeezed no further than minimumHorizontalScale); else the font
    made smaller down to leastHeight (never larger than it was) until the text fits
    unsqueezed, and the text shortened at that height when it still does not. */
struct FittedLine
{
    juce::Font font;
    juce::String text;
};

FittedLine fitLine (const juce::String& text, const juce::Font& font, float width, float minimumHorizontalScale = 1.0f,
                    float leastHeight = leastTextHeight);

/** Draws text on one line in area, placed by justification, fitted as fitLine does,
    in the graphics' current colour. A minimumHorizontalScale of 0 means the
    framework's default, as for drawFittedText. A text that holds line breaks of its
    own is drawn on its lines as drawFittedText would. */
void drawFittedLine (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, const juce::Font& font,
                     juce::Justification justification, float minimumHorizontalScale = 1.0f,
                     float leastHeight = leastTextHeight);

} // namespace farrow::ui
