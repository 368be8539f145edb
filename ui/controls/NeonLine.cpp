/*
 * Paints the flat controls' shared pieces: a layered glowing line, the track under it, the handles
 * and the modulation marks, all centred on y 8.
 */
#include "ui/controls/NeonLine.h"

#include "ui/look/Theme.h"

namespace farrow::ui
{

namespace
{
    /** Each of red, green and blue two thirds of the way to 255, truncated; alpha kept. */
    juce::Colour core (juce::Colour c)
    {
        // Each channel moves two thirds of its distance to 255: 0 becomes 85, 90 becomes 145, 255
        // stays 255.
        auto toWhite = [] (juce::uint8 v) { return (juce::uint8) (255.0 - (255.0 - v) * 2.0 / 3.0); };
        return juce::Colour (toWhite (c.getRed()), toWhite (c.getGreen()), toWhite (c.getBlue()), c.getAlpha());
    }
} // namespace

void neonLine (juce::Graphics& g, float x0, float x1, juce::Colour colour)
{
    if (x0 >= x1)
        return;
    const float length = x1 - x0;

    // Three layers, each centred on y 8: a glow from y 3 to 13 reaching 2 px past each end, a halo
    // from 5.5 to 10.5 reaching 1 px past, then the core from 7 to 9.
    g.setColour (colour.withAlpha ((juce::uint8) 0x1a));
    g.fillRoundedRectangle (x0 - 2.0f, 3.0f, length + 4.0f, 10.0f, 5.0f);
    g.setColour (colour.withAlpha ((juce::uint8) 0x47));
    g.fillRoundedRectangle (x0 - 1.0f, 5.5f, length + 2.0f, 5.0f, 2.5f);
    g.setColour (core (colour));
    g.fillRoundedRectangle (x0, 7.0f, length, 2.0f, 1.0f);
}

void drawTrack (juce::Graphics& g, int width)
{
    // Below 15 px the track between the two 7 px insets would have less than 1 px of length.
    if (width < 15)
        return;
    g.setColour (theme::textFaint.withAlpha ((juce::uint8) 0x73));
    // A 1.5 px track from y 7.25, so centred on the line at y 8.
    g.fillRoundedRectangle (lineInset, 7.25f, (float) width - 2.0f * lineInset, 1.5f, 0.75f);
}

void drawHandle (juce::Graphics& g, float x, juce::Colour colour, bool enabled)
{
    // A disabled handle is the 6 px disc alone, with no halo.
    if (! enabled)
    {
        g.setColour (theme::textFaint);
        g.fillEllipse (x - 3.0f, 5.0f, 6.0f, 6.0f);
        return;
    }
    g.setColour (colour.withAlpha ((juce::uint8) 0x40));
    g.fillEllipse (x - 6.0f, 2.0f, 12.0f, 12.0f);
    g.setColour (colour.interpolatedWith (juce::Colours::white, 0.25f));
    g.fillEllipse (x - 3.0f, 5.0f, 6.0f, 6.0f);
}

void drawMark (juce::Graphics& g, float x, juce::Colour colour)
{
    g.setColour (colour);
    // A 12 px bar from y 2 to 14, centred on the line.
    g.fillRoundedRectangle (x - 1.25f, 2.0f, 2.5f, 12.0f, 1.25f);
}

} // namespace farrow::ui
