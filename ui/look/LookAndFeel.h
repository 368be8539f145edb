#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

namespace farrow::ui
{

/*  The board's look for every framework control of the editor: Inter for all text,
    the theme's colours on the framework's colour ids, rounded buttons and combo
    boxes, flat horizontal sliders, the knob face, one-line texts on buttons and
    labels that fit their boxes (ui/look/FitText.h), and popup menus that open inside
    the plug-in window, in the scaled board view, so they are drawn at the board's
    scale, with items no wider than maxMenuItemWidth.

    One instance serves every editor open in the process, held by
    DefaultLookAndFeelScope (below). It owns its two typefaces. Message thread only.
*/
class LookAndFeel : public juce::LookAndFeel_V4
{
public:
    /** Loads the two Inter typefaces and applies the current theme. */
    LookAndFeel();
    ~LookAndFeel() override;

    /** Copies the current theme colours into the framework's colour ids. Run when the
        look and feel is made and by every board view after a theme change. */
    void applyTheme();

    /** The framework's default sans-serif: Inter Bold when the style holds the whole
        word "Bold" (any case), else Inter Regular. Any other typeface name: the
        framework's answer. */
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    /** The default typeface at 0.6 of the button's height, at most 13.5. */
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    /** The text on one line, fitted (smaller, then cut with an ellipsis), in the
        framework's colours and margins. */
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
    /** As the framework draws a label, its text on one line and fitted. */
    void drawLabel (juce::Graphics&, juce::Label&) override;

    /** The options' own parent; else the component a menu at the target opens in
        (menuParentFor); else none. */
    juce::Component* getParentComponentForMenuOptions (const juce::PopupMenu::Options&) override;

    /** Where a popup menu at target opens: the child of the nearest editor above it
        that holds it (the board view, which the editor scales, so the menu is drawn at
        the board's scale); the editor when target is one of its own children; null
        outside any editor (searched from target's parent up). */
    static juce::Component* menuParentFor (juce::Component& target);

    /** A menu item is never wider than this (design units); a longer text is cut
        with an ellipsis. Room for every fixed item of the editor's menus. */
    static constexpr int maxMenuItemWidth = 480;
    /** The text of a menu item that quotes a name: before, the name in double quotes,
        after. A name too long for the item to stay within maxMenuItemWidth is cut at
        its end with an ellipsis, inside the quotes, so that the drawing never cuts
        the item and both quotes stay. Measured by the default look and feel, which
        is this one while an editor is open. */
    static juce::String quotingMenuItem (const juce::String& before, const juce::String& name,
                                         const juce::String& after = {});
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;

    /** Horizontal sliders flat (track, fill, thumb); other styles as the framework draws them. */
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;

    /** The knob face. The arc takes the slider's "colour" property (an ARGB int) when it
        has one, else the accent; on a range symmetric around zero it starts at the top. */
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    juce::Typeface::Ptr regular; // Inter Regular; null when its data could not be read
    juce::Typeface::Ptr bold;    // Inter Bold; likewise

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeel)
};

/** The circle a knob face's track runs on, for a rotary slider drawn in area: the face
    keeps 3 px clear on every side and the track runs 3 px inside that. The knob's
    modulation arc and the assign layer's ranges are drawn around the same circle. */
struct DialCircle
{
    juce::Point<float> centre;
    float radius = 0.0f;

    static DialCircle of (juce::Rectangle<float> area);

    /** The point at angle (radians clockwise from 12 o'clock) on a circle of radius r around the centre. */
    juce::Point<float> at (float r, float angle) const;
};

/*  The look and feel of all open editors, and the process's default look and feel
    while it lives. Editors share it through a juce::SharedResourcePointer: the first
    one creates it, the last one to go destroys it.

    Making it takes the user's stored colours into the theme first, so the very first
    editor draws in them, copies the typefaces into orvo::brand::fonts() and installs
    the look and feel as the default. Going away removes it as the default before
    destroying it. Both times the framework's typeface cache is cleared: text measured
    under the other look and feel (a Standalone's window, say) would otherwise keep
    its typeface.
*/
class DefaultLookAndFeelScope
{
public:
    DefaultLookAndFeelScope();
    ~DefaultLookAndFeelScope();

    LookAndFeel& get() { return *lookAndFeel; }

private:
    std::unique_ptr<LookAndFeel> lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE (DefaultLookAndFeelScope)
};

} // namespace farrow::ui
