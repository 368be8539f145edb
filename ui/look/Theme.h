#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <atomic>

/*  The editor's colours, one set for the whole process.

    Every paint routine reads these globals at the moment it draws; nothing copies
    them. Two are the user's choice (background and panels); setBackground derives
    the panel shades and the text colours from those two, and nothing else writes
    them. The fixed colours never change.

    A change is announced by raising generation. Every open board view polls it on
    its refresh tick and, when it moved, re-colours what it set explicitly
    (applyColours, ui/look/ApplyColours.h) and has the shared look and feel copy the
    theme into the framework's colour ids (LookAndFeel::applyTheme).

    The user's two colours live in the preferences file ("backgroundColour",
    "panelColour"): loadColours takes them in, saveColours writes them.

    Message thread only, except generation, which is atomic.
*/
namespace farrow::ui::theme
{

// The user colours before any choice, and after a reset. defaultPanels also keeps the
// initial panel shades, whatever the background.
extern const juce::Colour defaultBackground;
extern const juce::Colour defaultPanels;

// The user's two colours.
extern juce::Colour background; // window background, between the panels
extern juce::Colour panels;     // base of every panel shade

// Panel shades, derived from panels.
extern juce::Colour header;            // header bar, value entry box
extern juce::Colour panel;             // slot panels and strips
extern juce::Colour panelRaised;       // buttons, combo boxes, raised cards
extern juce::Colour grid;              // outlines and dividers
extern juce::Colour knobTrack;         // knob and slider tracks
extern juce::Colour knobBody;          // knob bodies
extern juce::Colour menuBackground;    // popup menus
extern juce::Colour tooltipBackground; // tooltips

// Text: a light set on dark surfaces, a dark set on light ones. Each surface takes
// the set whose main text contrasts more with it, and keeps its main text at least
// 4.5:1 from it, its dim text 3:1 and its faint text 2:1 (readableOn: on mid greys,
// where neither set would, the text moves towards black or white). The default
// colours' text stays as it is.

// On the panels and every shade made from them: slot cards, strips, buttons, boxes,
// cards, menus and tooltips.
extern juce::Colour gridText;
extern juce::Colour textBright;
extern juce::Colour textDim;
extern juce::Colour textFaint;

/** The text colours of one surface. */
struct SurfaceText
{
    juce::Colour bright, dim, faint;
};
extern SurfaceText headerText;     // on the header band
extern SurfaceText backgroundText; // on the background, between the panels

// Fixed colours.
extern const juce::Colour accent;   // knob arcs and slider lines by default, lit buttons
extern const juce::Colour warning;  // the lit bypass, the limiter while it limits
extern const juce::Colour ledOn;    // a footswitch's LED
extern const juce::Colour meter;    // meter fill, the lit limiter and DC-block buttons
extern const juce::Colour meterHot; // meter fill above -0.5 dB
extern const juce::Colour onColour; // text on a lit button

/** Raised by one after every change of the two user colours; never lowered. */
extern std::atomic<int> generation;

/** The colour of modulation source i (0 the morph, 1..8 the macros), i clamped to 0..8. */
juce::Colour sourceColour (int i);

/** How far apart two colours read: the ratio of their relative luminances (each plus
    0.05), as the Web Content Accessibility Guidelines define it; 1 for none, 21 for
    black against white. Alpha is ignored. */
float contrast (juce::Colour a, juce::Colour b);

/** The contrast text needs: 4.5 for the main text and for text in a fixed colour (a
    source's, the brand's), 3 for dim text, 2 for faint text. Any surface allows 4.5. */
constexpr float mainContrast = 4.5f, dimContrast = 3.0f, faintContrast = 2.0f;

/** colour, where it contrasts at least minimum with surface; otherwise colour taken
    towards black or white, whichever contrasts more with surface, just far enough. */
juce::Colour readableOn (juce::Colour surface, juce::Colour colour, float minimum);

/** Source i's colour for text drawn on surface (readableOn at mainContrast): the
    colour itself on the default colours. */
juce::Colour sourceTextOn (int i, juce::Colour surface);

/** Sets the two user colours (made opaque) and derives the shades from the panels
    and each surface's text colours from that surface. Does not raise generation: the
    caller does, right after. */
void setBackground (juce::Colour background, juce::Colour panels);

/** The colours that components may have been given explicitly, in a fixed order:
    background, panels, header, panel, panelRaised, grid, knobTrack, knobBody,
    gridText, textBright, textDim, textFaint, menuBackground, tooltipBackground. */
using Palette = std::array<juce::Colour, 14>;
Palette palette();

/** Writes the two user colours to the preferences file. A failed write is not
    reported; the theme in memory stays. */
void saveColours();

/** Takes the two user colours from the preferences file (the defaults for a missing
    or empty key). When they differ from the theme, sets them and raises generation;
    returns whether it did. */
bool loadColours();

} // namespace farrow::ui::theme
