/*
 * Holds the process-wide theme as globals, derives the panel shades and each surface's text
 * colours from the two user colours, and stores those two in the preferences file. setBackground
 * is the only path that rewrites the derived colours: it mixes the shades first, then picks text
 * for the panels, the header and the background from the colours just set. loadColours runs
 * setBackground and raises generation only when the stored colours differ from the current ones.
 * contrast and readableOn implement the contrast-ratio rule that the text picks and the
 * source-colour text rely on.
 */
#include "ui/look/Theme.h"

#include "plugin/files/Settings.h"

#include <cmath>

namespace farrow::ui::theme
{

// The initial background and panels hold these same values, so loadColours with nothing stored
// finds no change and returns false.
const juce::Colour defaultBackground { 0xff13161b };
const juce::Colour defaultPanels { 0xff191d23 };

juce::Colour background { 0xff13161b };
juce::Colour panels { 0xff191d23 };

// These start values equal the ones setInitialShades writes, so returning to defaultPanels
// restores them exactly.
juce::Colour header { 0xff1a1e25 };
juce::Colour panel { 0xff191d23 };
juce::Colour panelRaised { 0xff20252d };
juce::Colour grid { 0xff2a303a };
juce::Colour knobTrack { 0xff2c323c };
juce::Colour knobBody { 0xff23282f };
juce::Colour menuBackground { 0xff1d2128 };
juce::Colour tooltipBackground { 0xff262b33 };

juce::Colour gridText { 0xff7d8794 };
juce::Colour textBright { 0xffe6e9ee };
juce::Colour textDim { 0xff9aa3af };
juce::Colour textFaint { 0xff5f6773 };

// Both surfaces start with the light set's bright, dim and faint colours, as on the default dark
// header and background.
SurfaceText headerText { juce::Colour (0xffe6e9ee), juce::Colour (0xff9aa3af), juce::Colour (0xff5f6773) };
SurfaceText backgroundText { juce::Colour (0xffe6e9ee), juce::Colour (0xff9aa3af), juce::Colour (0xff5f6773) };

const juce::Colour accent { 0xffe07a5f };
const juce::Colour warning { 0xffd97b6c };
const juce::Colour ledOn { 0xffff5a3c };
const juce::Colour meter { 0xff6fcf97 };
const juce::Colour meterHot { 0xffd97b6c };
const juce::Colour onColour { 0xff13161b };

std::atomic<int> generation { 0 };

namespace
{
    const char* const backgroundKey = "backgroundColour";
    const char* const panelsKey = "panelColour";

    // The morph, then macros 1 to 8.
    const juce::uint32 sourceColours[] = { 0xffd6ecff, 0xff7fd4ff, 0xffb8e06a, 0xffff9a3c, 0xffff5d73,
                                           0xffc58bff, 0xff5fe0b8, 0xffffd24a, 0xffff8fd0 };

    // One colour family for text, without the readability adjustment that textFor applies
    // afterwards.
    struct TextSet
    {
        juce::uint32 gridText, textBright, textDim, textFaint;
    };
    constexpr TextSet lightText { 0xff7d8794, 0xffe6e9ee, 0xff9aa3af, 0xff5f6773 };
    constexpr TextSet darkText { 0xff59616c, 0xff15181d, 0xff474f5a, 0xff767e89 };

    // Above this, a panels colour counts as light: its shades mix towards black.
    constexpr float lightBrightness = 0.55f;

    /** Perceived brightness 0..1; a grey of level L gives L / 255. */
    float brightness (juce::Colour c)
    {
        // The weights sum to 1, so a grey of level 128 gives sqrt(0.502²) = 0.502, below
        // lightBrightness; its shades then mix towards white.
        const float r = c.getRed() / 255.0f, g = c.getGreen() / 255.0f, b = c.getBlue() / 255.0f;
        return std::sqrt (0.241f * r * r + 0.691f * g * g + 0.068f * b * b);
    }

    /** Relative luminance 0..1 of the colour's sRGB channels. */
    float luminance (juce::Colour c)
    {
        auto linear = [] (juce::uint8 channel)
        {
            const float v = channel / 255.0f;
            // Standard sRGB linearisation: a channel at 0.5 gives ((0.555) / 1.055)^2.4 ≈ 0.214.
            return v <= 0.04045f ? v / 12.92f : std::pow ((v + 0.055f) / 1.055f, 2.4f);
        };
        return 0.2126f * linear (c.getRed()) + 0.7152f * linear (c.getGreen()) + 0.0722f * linear (c.getBlue());
    }

    /** The set whose main text contrasts more with the surface. */
    const TextSet& textSetFor (juce::Colour surface)
    {
        // Only the bright colours are compared. On a tie the light set wins.
        return contrast (juce::Colour (darkText.textBright), surface)
                       > contrast (juce::Colour (lightText.textBright), surface)
                   ? darkText
                   : lightText;
    }

    /** A surface's text, with its dim and faint kinds kept readable on it. */
    SurfaceText textFor (juce::Colour surface)
    {
        const auto& set = textSetFor (surface);
        // Each kind is kept only when it already reaches its minimum; otherwise readableOn moves
        // it towards black or white.
        return { readableOn (surface, juce::Colour (set.textBright), mainContrast),
                 readableOn (surface, juce::Colour (set.textDim), dimContrast),
                 readableOn (surface, juce::Colour (set.textFaint), faintContrast) };
    }

    /** The panel shades as the panels colour mixed, by each shade's share, with black
        (light panels) or white (dark ones). */
    void mixShades (juce::Colour base, juce::Colour other)
    {
        // share 0 is the base and 1 is other, so every shade stays within 9% of the panels colour.
        auto mix = [&] (float share) { return base.interpolatedWith (other, share); };
        panel = base;
        header = mix (0.01f);
        menuBackground = mix (0.02f);
        panelRaised = mix (0.035f);
        knobBody = mix (0.04f);
        tooltipBackground = mix (0.06f);
        grid = mix (0.07f);
        knobTrack = mix (0.09f);
    }

    void setInitialShades()
    {
        header = juce::Colour (0xff1a1e25);
        panel = juce::Colour (0xff191d23);
        panelRaised = juce::Colour (0xff20252d);
        grid = juce::Colour (0xff2a303a);
        knobTrack = juce::Colour (0xff2c323c);
        knobBody = juce::Colour (0xff23282f);
        menuBackground = juce::Colour (0xff1d2128);
        tooltipBackground = juce::Colour (0xff262b33);
    }

    juce::Colour storedColour (const settings::Preferences& file, const char* key, juce::Colour fallback)
    {
        const auto text = file.getValue (key);
        // Only an empty value falls back; any non-empty text goes to fromString as written.
        return text.isNotEmpty() ? juce::Colour::fromString (text) : fallback;
    }
} // namespace

// Out-of-range indices clamp: -3 gives the morph's colour and 12 gives macro 8's.
juce::Colour sourceColour (int i) { return juce::Colour (sourceColours[juce::jlimit (0, 8, i)]); }

float contrast (juce::Colour a, juce::Colour b)
{
    const float la = luminance (a), lb = luminance (b);
    // Symmetric in a and b. White against a grey of luminance 0.214 gives 1.05 / 0.264 ≈ 3.98,
    // short of mainContrast.
    return (juce::jmax (la, lb) + 0.05f) / (juce::jmin (la, lb) + 0.05f);
}

juce::Colour readableOn (juce::Colour surface, juce::Colour colour, float minimum)
{
    if (contrast (colour, surface) >= minimum)
        return colour;

    // Towards black or white the contrast first falls while the colour crosses the
    // surface's luminance, then rises: the first step that reaches the minimum is the
    // nearest readable colour.
    const auto far = contrast (juce::Colours::black, surface) > contrast (juce::Colours::white, surface)
                         ? juce::Colours::black
                         : juce::Colours::white;
    // The colour is tried at 1/64, 2/64 … 63/64 of the way; if none passes, far itself, with the
    // colour's alpha, is returned.
    constexpr int steps = 64;
    for (int i = 1; i < steps; ++i)
    {
        const auto step = colour.interpolatedWith (far, (float) i / (float) steps);
        if (contrast (step, surface) >= minimum)
            return step;
    }
    return far.withAlpha (colour.getAlpha());
}

juce::Colour sourceTextOn (int i, juce::Colour surface) { return readableOn (surface, sourceColour (i), mainContrast); }

void setBackground (juce::Colour newBackground, juce::Colour newPanels)
{
    // Both are made opaque so that the equality tests here and in loadColours compare only the RGB
    // that was chosen.
    background = newBackground.withAlpha ((juce::uint8) 0xff);
    panels = newPanels.withAlpha ((juce::uint8) 0xff);

    // Only an exact match keeps the initial shades; a panels colour one step away from it takes
    // the mixed ones.
    if (panels == defaultPanels)
        setInitialShades();
    else
        mixShades (panels, brightness (panels) > lightBrightness ? juce::Colours::black : juce::Colours::white);

    // Each surface's text from that surface alone: light panels on a dark background
    // take dark text, and the background's own text stays light.
    const auto& onPanels = textSetFor (panels);
    const auto panelText = textFor (panels);
    gridText = readableOn (panels, juce::Colour (onPanels.gridText), dimContrast);
    textBright = panelText.bright;
    textDim = panelText.dim;
    textFaint = panelText.faint;
    // Has to come after the shades are mixed, because textFor reads the freshly derived header.
    headerText = textFor (header);
    backgroundText = textFor (background);
}

Palette palette()
{
    return { background, panels,   header,     panel,   panelRaised, grid,           knobTrack,
             knobBody,   gridText, textBright, textDim, textFaint,   menuBackground, tooltipBackground };
}

void saveColours()
{
    auto file = settings::openPreferences();
    file->setValue (backgroundKey, background.toString());
    file->setValue (panelsKey, panels.toString());
    file->saveIfNeeded();
}

bool loadColours()
{
    auto file = settings::openPreferences();
    // Compared with the theme after the same opaque conversion that setBackground applies, so an
    // identical stored value is not taken as a change.
    const auto storedBackground = storedColour (*file, backgroundKey, defaultBackground).withAlpha ((juce::uint8) 0xff);
    const auto storedPanels = storedColour (*file, panelsKey, defaultPanels).withAlpha ((juce::uint8) 0xff);
    if (storedBackground == background && storedPanels == panels)
        return false;

    setBackground (storedBackground, storedPanels);
    // Raised only after setBackground has written every derived colour, so a view that sees the
    // new generation reads a finished theme.
    ++generation;
    return true;
}

} // namespace farrow::ui::theme
