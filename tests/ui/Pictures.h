#pragma once

// Pictures of components and checks of their colours at points. See tests/ui/Harness.h.
// Message thread; a picture is a copy the caller owns.

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace farrow::test
{

/** What c paints, children included, at scale 1 (the component needs no window). */
inline juce::Image snapshot (juce::Component& c) { return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f); }

/** One point of a picture and the colour expected there. Read theme colours when the
    sample is made, after the test has set the theme up. */
struct Sample
{
    juce::Point<int> at;
    juce::Colour colour;
    const char* what;
};

/** Whether the picture holds colour at p, each channel (alpha included) within tolerance. */
inline ::testing::AssertionResult hasColourAt (const juce::Image& picture, juce::Point<int> p, juce::Colour colour,
                                               int tolerance = 0)
{
    if (! picture.getBounds().contains (p))
        return ::testing::AssertionFailure() << p.toString() << " is outside the picture";

    const auto got = picture.getPixelAt (p.x, p.y);
    const int diffs[] = { got.getAlpha() - colour.getAlpha(), got.getRed() - colour.getRed(),
                          got.getGreen() - colour.getGreen(), got.getBlue() - colour.getBlue() };
    for (int d : diffs)
        if (std::abs (d) > tolerance)
            return ::testing::AssertionFailure() << "at " << p.toString() << ": " << got.toString() << ", expected "
                                                 << colour.toString() << " (within " << tolerance << ")";
    return ::testing::AssertionSuccess();
}

/** Checks every sample, naming the failing ones. */
inline void expectSamples (const juce::Image& picture, const std::vector<Sample>& samples, int tolerance = 0)
{
    for (const auto& s : samples)
        EXPECT_TRUE (hasColourAt (picture, s.at, s.colour, tolerance)) << s.what;
}

/** Saves the picture as name.png into the folder FARROW_PICTURES names, when it is set
    (to look at what a component draws), enlarged zoom times without smoothing; does
    nothing otherwise. */
inline void savePicture (const juce::Image& picture, const juce::String& name, int zoom = 1)
{
    const char* folder = std::getenv ("FARROW_PICTURES");
    if (folder == nullptr || *folder == 0)
        return;

    const auto dir = juce::File::getCurrentWorkingDirectory().getChildFile (folder);
    dir.createDirectory();
    auto file = dir.getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (! out.openedOk())
        return;
    if (zoom <= 1)
    {
        juce::PNGImageFormat().writeImageToStream (picture, out);
        return;
    }
    const auto big =
        picture.rescaled (picture.getWidth() * zoom, picture.getHeight() * zoom, juce::Graphics::lowResamplingQuality);
    juce::PNGImageFormat().writeImageToStream (big, out);
}

} // namespace farrow::test
