#include "ui/look/Theme.h"

#include "plugin/files/Settings.h"

#include <cmath>

namespace farrow::ui::theme
{

const juce::Colour defaultBackground { 0xff13161b };
const juce::Colour defaultPanels { 0xff191d23 };

juce::Colour background { 0xff13161b };
juce::Colour panels { 0xff191d23 };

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

    struct TextSet
    {
        juce::uint32 gridText, textBright, textDim, textFaint;
    };
    constexpr TextSet lightText { 0xff7d8794, 0xffe6e9ee, 0xff9aa3af, 0xff5f6773 };
    constexpr TextSet darkText { 0xff59616c, 0xff15181d, 0xff474f5a, 0xff767e89 };

    // Above this, a colour counts as light: text turns dark, shades mix towards black.
    constexpr float lightBrightness = 0.55f;

    /** Perceived brightness 0..1; a grey of level L gives L / 255. */
    float brightness (juce::Colour c)
    {
        const float r = c.getRed() / 255.0f, g = c.getGreen() / 255.0f, b = c.getBlue() / 255.0f;
        return std::sqrt (0.241f * r * r + 0.691f * g * g + 0.068f * b * b);
    }

    void setText (const TextSet& set)
    {
        gridText = juce::Colour (set.gridText);
        textBright = juce::Colour (set.textBright);
        textDim = juce::Colour (set.textDim);
        textFaint = juce::Colour (set.textFaint);
    }

    /** The panel shades as the panels colour mixed, by each shade's share, with black
        (light panels) or white (dark ones). */
    void mixShades (juce::Colour base, juce::Colour other)
    {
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
        return text.isNotEmpty() ? juce::Colour::fromString (text) : fallback;
    }
} // namespace

juce::Colour sourceColour (int i) { return juce::Colour (sourceColours[juce::jlimit (0, 8, i)]); }

void setBackground (juce::Colour newBackground, juce::Colour newPanels)
{
    background = newBackground.withAlpha ((juce::uint8) 0xff);
    panels = newPanels.withAlpha ((juce::uint8) 0xff);

    const float b1 = brightness (background), b2 = brightness (panels);
    setText ((b1 + b2) / 2.0f > lightBrightness ? darkText : lightText);

    if (panels == defaultPanels)
        setInitialShades();
    else
        mixShades (panels, b2 > lightBrightness ? juce::Colours::black : juce::Colours::white);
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
    const auto storedBackground = storedColour (*file, backgroundKey, defaultBackground).withAlpha ((juce::uint8) 0xff);
    const auto storedPanels = storedColour (*file, panelsKey, defaultPanels).withAlpha ((juce::uint8) 0xff);
    if (storedBackground == background && storedPanels == panels)
        return false;

    setBackground (storedBackground, storedPanels);
    ++generation;
    return true;
}

} // namespace farrow::ui::theme
