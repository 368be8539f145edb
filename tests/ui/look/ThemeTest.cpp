/*
 * Tests the theme: how the two user colours, background and panels, set the eight panel shades and
 * the text set for each surface, how readableOn moves a colour to reach a contrast, the fixed
 * palette order, storing and loading both colours in the preferences file, and applyColours, which
 * swaps old palette colours for new ones across a component tree. The theme values are shared
 * globals read after each setBackground call. Tests that change them hold an InitialTheme named
 * restore for their whole length, and the file tests run under GuiFixture with its
 * preferencesFile().
 */
#include "tests/ui/Harness.h"

#include "ui/look/ApplyColours.h"
#include "ui/look/Theme.h"

namespace
{
namespace theme = farrow::ui::theme;
using farrow::test::GuiFixture;
using farrow::test::InitialTheme;

/** The eight panel shades, in the order header, panel, panelRaised, grid, knobTrack,
    knobBody, menuBackground, tooltipBackground. */
std::array<juce::uint32, 8> shades()
{
    // Reads the globals at call time, so a call after setBackground sees the new shades; the order
    // must match initialShades and each case's expected shades.
    return { theme::header.getARGB(),         theme::panel.getARGB(),
             theme::panelRaised.getARGB(),    theme::grid.getARGB(),
             theme::knobTrack.getARGB(),      theme::knobBody.getARGB(),
             theme::menuBackground.getARGB(), theme::tooltipBackground.getARGB() };
}

std::array<juce::uint32, 4> texts()
{
    // Order gridText, textBright, textDim, textFaint; so index 1 of lightText and darkText is the
    // main text colour.
    return { theme::gridText.getARGB(), theme::textBright.getARGB(), theme::textDim.getARGB(),
             theme::textFaint.getARGB() };
}

// The expected shades for the default panels, in shades() order.
constexpr std::array<juce::uint32, 8> initialShades { 0xff1a1e25, 0xff191d23, 0xff20252d, 0xff2a303a,
                                                      0xff2c323c, 0xff23282f, 0xff1d2128, 0xff262b33 };
// The two text sets in texts() order; which set a surface gets depends on that surface's colour.
constexpr std::array<juce::uint32, 4> lightText { 0xff7d8794, 0xffe6e9ee, 0xff9aa3af, 0xff5f6773 };
constexpr std::array<juce::uint32, 4> darkText { 0xff59616c, 0xff15181d, 0xff474f5a, 0xff767e89 };

struct ShadeCase
{
    const char* why;
    juce::uint32 background, panels;
    std::array<juce::uint32, 8> shades;
    std::array<juce::uint32, 4> text;
};

TEST (Theme, ShadesAndTextFollowTheTwoUserColours)
{
    InitialTheme restore;
    // The two default-panel cases with other backgrounds show the shades follow the panels colour
    // alone; the one-step case moves only the panels' blue by one and expects new shades, with
    // panel equal to the panels colour itself.
    const ShadeCase cases[] = {
        { "the default panels keep the initial shades", 0xff13161b, 0xff191d23, initialShades, lightText },
        { "the default panels keep them whatever the background", 0xff3a2040, 0xff191d23, initialShades, lightText },
        { "one step from the default panels mixes every shade with white",
          0xff13161b,
          0xff191d24,
          { 0xff1b1f26, 0xff191d24, 0xff21242b, 0xff292c33, 0xff2d3137, 0xff21252c, 0xff1d2128, 0xff262a30 },
          lightText },
        { "a white background with the default panels: the panels keep their light text", 0xffffffff, 0xff191d23,
          initialShades, lightText },
    };

    for (const auto& c : cases)
    {
        theme::setBackground (juce::Colour (c.background), juce::Colour (c.panels));
        EXPECT_EQ (shades(), c.shades) << c.why;
        EXPECT_EQ (texts(), c.text) << c.why;
        EXPECT_EQ (theme::background.getARGB(), c.background) << c.why;
        EXPECT_EQ (theme::panels.getARGB(), c.panels) << c.why;
    }
}

TEST (Theme, EachSurfaceTakesItsTextFromItsOwnColour)
{
    InitialTheme restore;
    const auto light = juce::Colour (lightText[1]), dark = juce::Colour (darkText[1]);
    struct Case
    {
        const char* why;
        juce::uint32 background, panels;
        juce::Colour onBackground, onHeader, onPanels;
    };
    // Each surface picks its text from its own colour: background text from the background, header
    // text from the header shade, which follows the panels, and main text from the panels. Light
    // panels on a dark background thus give dark header and panel text but light background text.
    const Case cases[] = {
        { "the default colours: light everywhere", 0xff13161b, 0xff191d23, light, light, light },
        { "light panels, dark background", 0xff13161b, 0xffe0e0e0, light, dark, dark },
        { "dark panels, white background", 0xffffffff, 0xff191d23, dark, light, light },
        { "both light", 0xfff4f0e8, 0xffd0d8e0, dark, dark, dark },
    };
    for (const auto& c : cases)
    {
        theme::setBackground (juce::Colour (c.background), juce::Colour (c.panels));
        EXPECT_EQ (theme::backgroundText.bright, c.onBackground) << c.why;
        EXPECT_EQ (theme::headerText.bright, c.onHeader) << c.why;
        EXPECT_EQ (theme::textBright, c.onPanels) << c.why;
    }
}

TEST (Theme, TheDefaultColoursKeepTheirTextAsItWas)
{
    InitialTheme restore;
    // Entries 1 to 3 of lightText, the bright, dim and faint colours, expected for both the header
    // and the background.
    const std::array<juce::uint32, 3> initial { lightText[1], lightText[2], lightText[3] };
    for (const auto* text : { &theme::headerText, &theme::backgroundText })
        EXPECT_EQ ((std::array<juce::uint32, 3> { text->bright.getARGB(), text->dim.getARGB(), text->faint.getARGB() }),
                   initial);
    EXPECT_EQ (texts(), lightText);
}

TEST (Theme, TextContrastsWithItsSurfaceWhateverTheColours)
{
    // Every grey and the corners of the colour cube as panels, with a dark and a light
    // background: on each surface the main text keeps at least 4.5:1 (on a grey of
    // about 0x75 neither set gives more than 3.8:1 as it stands), dim text 3:1 and
    // faint text 2:1.
    InitialTheme restore;
    std::vector<juce::Colour> colours;
    // Greys in steps of 3 from 0 to 255, 86 in all, then ten strong colours.
    for (int grey = 0; grey < 256; grey += 3)
        colours.push_back (juce::Colour ((juce::uint8) grey, (juce::uint8) grey, (juce::uint8) grey));
    for (const juce::uint32 corner : { 0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffff00, 0xffff00ff, 0xff00ffff,
                                       0xff808000, 0xff008080, 0xff800080, 0xffe07a5f })
        colours.push_back (juce::Colour (corner));

    for (const auto background : { theme::defaultBackground, juce::Colour (0xfff8f8f8) })
        for (const auto panels : colours)
        {
            theme::setBackground (background, panels);
            // Panel text is checked on panels, header text on header and background text on
            // background; gridText only has to reach the dim minimum on the panels.
            const std::pair<juce::Colour, theme::SurfaceText> surfaces[] = {
                { theme::panels, { theme::textBright, theme::textDim, theme::textFaint } },
                { theme::header, theme::headerText },
                { theme::background, theme::backgroundText },
            };
            for (const auto& [surface, text] : surfaces)
            {
                EXPECT_GE (theme::contrast (text.bright, surface), theme::mainContrast) << surface.toString();
                EXPECT_GE (theme::contrast (text.dim, surface), theme::dimContrast) << surface.toString();
                EXPECT_GE (theme::contrast (text.faint, surface), theme::faintContrast) << surface.toString();
            }
            EXPECT_GE (theme::contrast (theme::gridText, theme::panels), theme::dimContrast);
        }
}

TEST (Theme, ReadableColoursMoveOnlyAsFarAsTheyMust)
{
    struct Case
    {
        const char* why;
        juce::uint32 surface, colour;
        float minimum;
        // The sign of the perceived brightness change, computed below as (change > 0) - (change <
        // 0).
        int moves; // 0 kept, -1 darker, 1 lighter
    };
    const Case cases[] = {
        { "already readable: kept", 0xff1a1e25, 0xff90a0b8, 4.5f, 0 },
        { "a light colour on white darkens", 0xffffffff, 0xffb8e06a, 4.5f, -1 },
        { "a dark colour on black lightens", 0xff000000, 0xff202840, 3.0f, 1 },
        { "a light colour on a mid grey goes dark", 0xff909090, 0xffa0a0a0, 4.5f, -1 },
    };
    for (const auto& c : cases)
    {
        const auto surface = juce::Colour (c.surface), colour = juce::Colour (c.colour);
        const auto readable = theme::readableOn (surface, colour, c.minimum);
        const float contrast = theme::contrast (readable, surface);
        EXPECT_GE (contrast, c.minimum) << c.why;
        const float change = readable.getPerceivedBrightness() - colour.getPerceivedBrightness();
        EXPECT_EQ ((change > 0.0f) - (change < 0.0f), c.moves) << c.why;
        if (c.moves != 0)
        {
            // A moved colour stays under the minimum plus 0.5, so it goes no further than it has
            // to.
            EXPECT_LT (contrast, c.minimum + 0.5f) << c.why << ": no further than it must";
        }
    }
    // Pins the contrast scale: black on white is 21, any colour on itself is 1.
    EXPECT_NEAR (theme::contrast (juce::Colours::black, juce::Colours::white), 21.0f, 1e-4f);
    EXPECT_NEAR (theme::contrast (juce::Colour (0xff777777), juce::Colour (0xff777777)), 1.0f, 1e-6f);
}

TEST (Theme, LightPanelsMixTowardsBlackFromAGreyOf0x8d)
{
    InitialTheme restore;
    struct Case
    {
        juce::uint8 grey;
        bool darker; // the shades mix towards black
    };
    // The switch between mixing towards white and towards black lies between greys 0x8c and 0x8d:
    // at 0x8d every listed shade has a lower red channel than the panels, at 0x8c a higher one,
    // and panel equals the panels colour in both.
    for (const auto c : { Case { 0x8d, true }, Case { 0x8c, false } })
    {
        const auto panels = juce::Colour (c.grey, c.grey, c.grey);
        theme::setBackground (theme::defaultBackground, panels);
        EXPECT_EQ (theme::panel, panels);
        for (const auto shade : { theme::header, theme::menuBackground, theme::panelRaised, theme::knobBody,
                                  theme::tooltipBackground, theme::grid, theme::knobTrack })
        {
            if (c.darker)
                EXPECT_LT (shade.getRed(), c.grey) << "grey " << (int) c.grey << ": " << shade.toString();
            else
                EXPECT_GT (shade.getRed(), c.grey) << "grey " << (int) c.grey << ": " << shade.toString();
        }
        // The grid shade (7 %) lies further from the panels than the header (1 %).
        EXPECT_GT (std::abs (theme::grid.getRed() - c.grey), std::abs (theme::header.getRed() - c.grey));
    }
}

TEST (Theme, UserColoursAreMadeOpaque)
{
    InitialTheme restore;
    // Alpha is forced to 0xff while the red, green and blue are kept, for background, panels and
    // panel alike.
    theme::setBackground (juce::Colour (0x00336699), juce::Colour (0x10445566));
    EXPECT_EQ (theme::background.getARGB(), 0xff336699u);
    EXPECT_EQ (theme::panels.getARGB(), 0xff445566u);
    EXPECT_EQ (theme::panel.getARGB(), 0xff445566u);
}

TEST (Theme, SourceColoursAreClampedToTheNineSources)
{
    // Indices below 0 clamp to source 0 and indices above 8 to source 8.
    const std::pair<int, juce::uint32> cases[] = {
        { -1, 0xffd6ecff }, { 0, 0xffd6ecff }, { 1, 0xff7fd4ff },
        { 4, 0xffff5d73 },  { 8, 0xffff8fd0 }, { 9, 0xffff8fd0 },
    };
    for (const auto& [source, argb] : cases)
        EXPECT_EQ (theme::sourceColour (source).getARGB(), argb) << "source " << source;
}

TEST (Theme, PaletteIsInTheFixedOrder)
{
    InitialTheme restore;
    theme::setBackground (juce::Colour (0xff102030), juce::Colour (0xff405060));
    const auto p = theme::palette();
    // The order that other tests index into by number, such as entry 4 for panelRaised and entry
    // 10 for textDim.
    const juce::Colour expected[] = { theme::background,     theme::panels,           theme::header,
                                      theme::panel,          theme::panelRaised,      theme::grid,
                                      theme::knobTrack,      theme::knobBody,         theme::gridText,
                                      theme::textBright,     theme::textDim,          theme::textFaint,
                                      theme::menuBackground, theme::tooltipBackground };
    for (size_t k = 0; k < p.size(); ++k)
        EXPECT_EQ (p[k], expected[k]) << "entry " << k;
}

//==============================================================================
using ThemeFile = GuiFixture;

TEST_F (ThemeFile, ColoursAreWrittenAsEightLowerCaseHexDigitsAndReadBack)
{
    theme::setBackground (juce::Colour (0xff0a0b0c), juce::Colour (0xffabcdef));
    // Stored as eight lower-case hex digits under backgroundColour and panelColour.
    theme::saveColours();

    juce::PropertiesFile::Options options;
    juce::PropertiesFile stored (preferencesFile(), options);
    EXPECT_EQ (stored.getValue ("backgroundColour"), "ff0a0b0c");
    EXPECT_EQ (stored.getValue ("panelColour"), "ffabcdef");

    // After a reset, loadColours reports a change with true and raises generation by exactly one.
    InitialTheme::reset();
    const int before = theme::generation.load();
    EXPECT_TRUE (theme::loadColours());
    EXPECT_EQ (theme::generation.load(), before + 1);
    EXPECT_EQ (theme::background.getARGB(), 0xff0a0b0cu);
    EXPECT_EQ (theme::panels.getARGB(), 0xffabcdefu);

    // Stored colours equal to the theme change nothing and raise nothing.
    EXPECT_FALSE (theme::loadColours());
    EXPECT_EQ (theme::generation.load(), before + 1);
}

TEST_F (ThemeFile, MissingEmptyOrAlphaLessValuesStillGiveOpaqueColours)
{
    struct Case
    {
        const char* why;
        const char* background; // null: the key is not there
        const char* panels;
        juce::uint32 expectBackground, expectPanels;
    };
    const Case cases[] = {
        { "no keys: the defaults", nullptr, nullptr, 0xff13161b, 0xff191d23 },
        { "empty values: the defaults", "", "", 0xff13161b, 0xff191d23 },
        { "values without alpha digits are used opaque", "336699", "2a2a2a", 0xff336699, 0xff2a2a2a },
        { "text without hex digits gives opaque black", "xyz", "ff191d23", 0xff000000, 0xff191d23 },
    };

    for (const auto& c : cases)
    {
        // Deleting the file first keeps a key from the previous case from leaking into this one.
        preferencesFile().deleteFile();
        {
            juce::PropertiesFile::Options options;
            // The file object is saved and destroyed at the end of the block, before loadColours
            // reads the file.
            juce::PropertiesFile file (preferencesFile(), options);
            if (c.background != nullptr)
                file.setValue ("backgroundColour", c.background);
            if (c.panels != nullptr)
                file.setValue ("panelColour", c.panels);
            file.save();
        }
        // Other greys first, so a result equal to the defaults can only come from loadColours.
        // Missing or empty keys give the defaults, six digits get alpha ff, and text with no hex
        // digits gives opaque black.
        theme::setBackground (juce::Colour (0xff555555), juce::Colour (0xff666666));
        theme::loadColours();
        EXPECT_EQ (theme::background.getARGB(), c.expectBackground) << c.why;
        EXPECT_EQ (theme::panels.getARGB(), c.expectPanels) << c.why;
    }
}

//==============================================================================
TEST (ApplyColours, ExplicitPaletteColoursFollowTheThemeAndNothingElseDoes)
{
    InitialTheme restore;
    const juce::ScopedJuceInitialiser_GUI gui;

    // applyColours walks root and every descendant; a colour set exactly equal to an old palette
    // entry becomes the new entry. A colour at another alpha, a colour not in the palette and an
    // unset id are left as they are.
    juce::Component root, group;
    juce::Label dim, halfDim, unset, foreign;
    juce::TextButton nested;
    root.addAndMakeVisible (dim);
    root.addAndMakeVisible (halfDim);
    root.addAndMakeVisible (unset);
    root.addAndMakeVisible (foreign);
    root.addAndMakeVisible (group);
    group.addAndMakeVisible (nested);

    dim.setColour (juce::Label::textColourId, theme::textDim);
    halfDim.setColour (juce::Label::textColourId, theme::textDim.withAlpha ((juce::uint8) 0x80));
    foreign.setColour (juce::Label::textColourId, juce::Colour (0xff123456));
    nested.setColour (juce::TextButton::buttonColourId, theme::panelRaised);
    nested.setColour (juce::TextButton::textColourOffId, theme::textBright);
    root.setColour (juce::Label::backgroundColourId, theme::background);

    const auto before = theme::palette();
    theme::setBackground (juce::Colour (0xfff0f0f0), juce::Colour (0xffe0e0e0)); // light: dark text, new shades
    // Light colours must really change textDim and panelRaised, or the swaps below could not be
    // told from no change.
    ASSERT_NE (theme::textDim, before[10]);
    ASSERT_NE (theme::panelRaised, before[4]);

    farrow::ui::applyColours (root, before, theme::palette());

    EXPECT_EQ (dim.findColour (juce::Label::textColourId), theme::textDim);
    EXPECT_EQ (halfDim.findColour (juce::Label::textColourId), before[10].withAlpha ((juce::uint8) 0x80))
        << "another alpha keeps its colour";
    EXPECT_FALSE (unset.isColourSpecified (juce::Label::textColourId)) << "an unset id stays unset";
    EXPECT_EQ (foreign.findColour (juce::Label::textColourId), juce::Colour (0xff123456));
    EXPECT_EQ (nested.findColour (juce::TextButton::buttonColourId), theme::panelRaised) << "children of children";
    EXPECT_EQ (nested.findColour (juce::TextButton::textColourOffId), theme::textBright);
    EXPECT_EQ (root.findColour (juce::Label::backgroundColourId), theme::background) << "the root itself";
    // Root's text colour was never set, so it must stay unset rather than be filled in from the
    // palette.
    EXPECT_FALSE (root.isColourSpecified (juce::Label::textColourId));
}

} // namespace
