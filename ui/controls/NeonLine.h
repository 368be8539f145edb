#pragma once

#include <juce_graphics/juce_graphics.h>

/*  How the flat controls draw: a glowing line on a thin track, round handles and
    modulation marks across the line. The line slider and the band slider share it;
    both run their line from x = 7 to x = w - 7 at y = 8 (the assign overlay reads the
    same geometry through their getLine).

    Message thread (paint routines). Owns nothing.
*/
namespace farrow::ui
{

constexpr float lineInset = 7.0f; // the line starts this far in from either side
constexpr float lineY = 8.0f;     // the line's centre

/** A glowing line from x0 to x1 around y 8: a wide faint glow, a halo and a bright
    core (the colour two thirds of the way to white). Nothing when x0 >= x1. */
void neonLine (juce::Graphics& g, float x0, float x1, juce::Colour colour);

/** The thin track under the line of a control width wide; nothing below 15. */
void drawTrack (juce::Graphics& g, int width);

/** A handle at x: a halo and a disc a quarter of the way to white, or a faint disc
    when the control is disabled. */
void drawHandle (juce::Graphics& g, float x, juce::Colour colour, bool enabled);

/** Where modulation takes the value: a short rounded bar across the line at x. */
void drawMark (juce::Graphics& g, float x, juce::Colour colour);

} // namespace farrow::ui
