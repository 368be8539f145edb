// Texts that do not fit their boxes: made smaller down to the least height, then cut
// at their end with an ellipsis, after whole words where that keeps most of them.

#include "tests/ui/Harness.h"

#include "ui/look/FitText.h"

namespace
{
using namespace farrow::ui;
using FitText = farrow::test::EditorFixture;

TEST_F (FitText, ALineIsMadeSmallerThenCutAtItsEnd)
{
    const juce::Font knobFont (11.5f);
    struct Case
    {
        const char* text;
        float width;
        const char* expected; // null: the whole text
        bool smaller;         // drawn below 11.5
    };
    const Case cases[] = {
        { "Drive", 60.0f, nullptr, false },
        { "Harmonic Minor", 60.0f, nullptr, true },            // fits at a smaller height
        { "Phrygian Dominant", 60.0f, "Phrygian", true },      // whole words, at the least height
        { "Filter Sweep And Drive", 60.0f, "Filter", true },   //
        { "Supercalifragilistic", 60.0f, "Supercalif", true }, // one long word: cut between letters
    };
    for (const auto& c : cases)
    {
        const auto line = fitLine (c.text, knobFont, c.width);
        EXPECT_LE (lineWidth (line.font, line.text), c.width) << c.text;
        EXPECT_EQ (line.font.getHeight() < 11.5f, c.smaller) << c.text;
        if (c.expected == nullptr)
        {
            EXPECT_EQ (line.text, c.text);
            continue;
        }
        EXPECT_EQ (line.font.getHeight(), leastTextHeight) << c.text;
        EXPECT_TRUE (line.text.endsWith (ellipsis())) << c.text;
        EXPECT_TRUE (line.text.startsWith (c.expected)) << line.text;
        EXPECT_TRUE (juce::String (c.text).startsWith (line.text.dropLastCharacters (1))) << "cut at the end only";
    }
}

TEST_F (FitText, AHeightAlreadyBelowTheLeastIsNeverRaised)
{
    const auto line = fitLine ("A rather long caption", juce::Font (8.0f), 40.0f);
    EXPECT_EQ (line.font.getHeight(), 8.0f);
    EXPECT_TRUE (line.text.endsWith (ellipsis()));
}

TEST_F (FitText, ShortenedKeepsWholeWordsWhenThatKeepsMostOfTheText)
{
    const juce::Font font (leastTextHeight);
    const juce::String name = "Bright lead for the chorus with a long tail of delay and a little spring";
    for (const float width : { 40.0f, 80.0f, 160.0f, 220.0f })
    {
        const auto cut = shortened (name, font, width);
        EXPECT_LE (lineWidth (font, cut), width) << width;
        ASSERT_TRUE (cut.endsWith (ellipsis())) << width;
        const auto kept = cut.dropLastCharacters (1);
        EXPECT_TRUE (name.startsWith (kept)) << cut;
        EXPECT_TRUE (name[kept.length()] == ' ') << "after a whole word: " << cut;
    }

    EXPECT_EQ (shortened (name, font, 1.0f), ellipsis()) << "not even a letter fits";
    EXPECT_EQ (shortened ("  Fits  ", font, 100.0f), "Fits");
}

TEST_F (FitText, TextThatFitsIsDrawnAsDrawFittedTextDrawsIt)
{
    // The default texts must look as they did: a knob's value row, once drawn in a box
    // wider than the knob, now in one 2 px inside it, with the same centre.
    const juce::Rectangle<int> box (2, 0, 56, 14);
    for (const auto* text : { "Character", "50 %", "-12.0 dB" })
    {
        juce::Image ours (juce::Image::ARGB, 60, 14, true), theirs (juce::Image::ARGB, 60, 14, true);
        {
            juce::Graphics g (ours);
            g.setColour (juce::Colours::white);
            drawFittedLine (g, text, box, juce::Font (11.5f), juce::Justification::centred, 0.75f);
        }
        {
            juce::Graphics g (theirs);
            g.setColour (juce::Colours::white);
            g.setFont (juce::Font (11.5f));
            g.drawFittedText (text, { -6, 0, 72, 14 }, juce::Justification::centred, 1, 0.75f);
        }
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 60; ++x)
                ASSERT_EQ (ours.getPixelAt (x, y), theirs.getPixelAt (x, y)) << text << " at " << x << ", " << y;
    }
}

} // namespace
