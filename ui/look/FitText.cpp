#include "ui/look/FitText.h"

namespace farrow::ui
{

namespace
{
    // Heights are tried in these steps when a text is made smaller.
    constexpr float heightStep = 0.25f;

    bool fits (const juce::Font& font, const juce::String& text, float width)
    {
        return lineWidth (font, text) <= width;
    }

    /** Whether drawFittedText draws text whole on one line in width: as it is, or
        squeezed sideways no further than minimumHorizontalScale (which it allows to
        overrun by half a pixel). */
    bool drawnWhole (const juce::Font& font, const juce::String& text, float width, float minimumHorizontalScale)
    {
        const float natural = lineWidth (font, text);
        return natural <= width || (minimumHorizontalScale < 1.0f && natural * minimumHorizontalScale - 0.5f <= width);
    }

    /** The longest start of text (whole characters) that fits width with the ellipsis after it. */
    int lettersThatFit (const juce::String& text, const juce::Font& font, float width)
    {
        int lo = 0, hi = text.length();
        while (lo < hi)
        {
            const int mid = (lo + hi + 1) / 2;
            if (fits (font, text.substring (0, mid).trimEnd() + ellipsis(), width))
                lo = mid;
            else
                hi = mid - 1;
        }
        return lo;
    }
} // namespace

const juce::String& ellipsis()
{
    static const juce::String dots = juce::String::charToString ((juce::juce_wchar) 0x2026);
    return dots;
}

float lineWidth (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement line;
    line.addLineOfText (font, text.trim(), 0.0f, 0.0f);
    const int n = line.getNumGlyphs();
    return n > 0 ? line.getGlyph (n - 1).getRight() - line.getGlyph (0).getLeft() : 0.0f;
}

juce::String shortened (const juce::String& text, const juce::Font& font, float width)
{
    const auto line = text.trim();
    if (fits (font, line, width))
        return line;

    const int letters = lettersThatFit (line, font, width);
    if (letters == 0)
        return ellipsis();

    // The last word boundary within what fits, if it keeps at least half of it.
    const auto start = line.substring (0, letters);
    const int space = start.lastIndexOfAnyOf (" \t");
    const bool wholeWords = letters < line.length() && ! juce::CharacterFunctions::isWhitespace (line[letters]);
    if (space > letters / 2 && wholeWords)
        return start.substring (0, space).trimEnd() + ellipsis();
    return start.trimEnd() + ellipsis();
}

FittedLine fitLine (const juce::String& text, const juce::Font& font, float width, float minimumHorizontalScale,
                    float leastHeight)
{
    // As drawFittedText would draw it, squeezed or not: the texts that always fitted
    // look as they did.
    if (drawnWhole (font, text, width, juce::jlimit (0.1f, 1.0f, minimumHorizontalScale)))
        return { font, text };

    // Then smaller, in its own proportions. Width grows with height; start from the
    // proportional guess and step down from there, since hinting and kerning do not
    // scale exactly.
    auto fitted = font;
    const float least = juce::jmin (leastHeight, font.getHeight());
    const float guess = font.getHeight() * width / lineWidth (font, text);
    float height = juce::jlimit (least, font.getHeight(), std::floor (guess / heightStep) * heightStep);
    fitted.setHeight (height);
    while (height > least && ! fits (fitted, text, width))
    {
        height = juce::jmax (least, height - heightStep);
        fitted.setHeight (height);
    }

    return { fitted, fits (fitted, text, width) ? text : shortened (text, fitted, width) };
}

void drawFittedLine (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, const juce::Font& font,
                     juce::Justification justification, float minimumHorizontalScale, float leastHeight)
{
    if (minimumHorizontalScale <= 0.0f)
        minimumHorizontalScale = juce::Font::getDefaultMinimumHorizontalScaleFactor();

    if (text.containsAnyOf ("\r\n"))
    {
        g.setFont (font);
        g.drawFittedText (text, area, justification,
                          juce::jmax (1, (int) ((float) area.getHeight() / font.getHeight())), minimumHorizontalScale);
        return;
    }

    const auto line = fitLine (text, font, (float) area.getWidth(), minimumHorizontalScale, leastHeight);
    g.setFont (line.font);
    g.drawFittedText (line.text, area, justification, 1, minimumHorizontalScale);
}

} // namespace farrow::ui
