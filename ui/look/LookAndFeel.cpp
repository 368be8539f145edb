/*
 * Supplies the editor's look and feel. It loads the brand typefaces and maps default sans-serif
 * fonts to them, sets the framework's colour ids from the theme, and draws buttons, labels, combo
 * boxes, sliders and popup menu items in theme colours, fitting their texts with drawFittedLine
 * and shortened. Popup menus are parented inside the editor's scaled board view through
 * menuParentFor, and quotingMenuItem and drawPopupMenuItem keep menu items within
 * maxMenuItemWidth. DefaultLookAndFeelScope loads the theme colours, makes one instance the
 * default and publishes its typefaces to the brand store. It also clears the default before
 * deleting that instance.
 */
#include "ui/look/LookAndFeel.h"

#include "ui/look/Brand.h"
#include "ui/look/FitText.h"
#include "ui/look/Theme.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace farrow::ui
{

namespace
{
    constexpr float corner = 5.0f;

    bool isBoldStyle (const juce::String& style)
    {
        // The style is split on whitespace and "bold" is matched ignoring case, so "Bold Italic"
        // counts as bold.
        return juce::StringArray::fromTokens (style, false).contains ("bold", true);
    }

    /** A range whose ends mirror each other around zero, as the Input knob's. */
    bool isSymmetric (const juce::Slider& slider)
    {
        const double lo = slider.getMinimum(), hi = slider.getMaximum();
        // The tolerance absorbs rounding: -24..24 counts as symmetric, while -24..12 or 0..24 does
        // not.
        return lo < 0.0 && hi > 0.0 && std::abs (lo + hi) < 0.000001;
    }

    /** The area a button or box paints, inset by half a pixel so a 1 px outline is sharp. */
    juce::Rectangle<float> insetArea (int width, int height)
    {
        // A 100 x 30 component gives (0.5, 0.5, 99, 29), so a 1 px stroke centred on that edge
        // covers whole pixels.
        return { 0.5f, 0.5f, juce::jmax (0.0f, width - 1.0f), juce::jmax (0.0f, height - 1.0f) };
    }

    void strokeArc (juce::Graphics& g, juce::Point<float> centre, float radius, float from, float to)
    {
        juce::Path arc;
        // Angles are radians measured clockwise from twelve o'clock, as addCentredArc takes them;
        // the path is stroked 3.2 px wide with rounded ends.
        arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, from, to, true);
        g.strokePath (arc, juce::PathStrokeType (3.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
} // namespace

LookAndFeel::LookAndFeel()
{
    // A face whose data could not be read stays null here, and getTypefaceForFont then falls back
    // to the framework's lookup.
    auto faces = orvo::brand::loadTypefaces();
    regular = faces.regular;
    bold = faces.bold;
    applyTheme();
}

LookAndFeel::~LookAndFeel() = default;

// Called by the constructor. Calling it again after the theme colours change updates only these
// look-and-feel colours, not colours set on components themselves.
void LookAndFeel::applyTheme()
{
    using namespace theme;
    setColour (juce::ResizableWindow::backgroundColourId, background);
    setColour (juce::Slider::rotarySliderFillColourId, accent);
    setColour (juce::Slider::thumbColourId, textBright);
    setColour (juce::Slider::trackColourId, accent);
    setColour (juce::Slider::backgroundColourId, knobTrack);
    setColour (juce::TextButton::buttonColourId, panelRaised);
    setColour (juce::TextButton::textColourOffId, textBright);
    setColour (juce::TextButton::buttonOnColourId, accent);
    setColour (juce::TextButton::textColourOnId, onColour);
    setColour (juce::ComboBox::backgroundColourId, panelRaised);
    setColour (juce::ComboBox::textColourId, textBright);
    setColour (juce::ComboBox::outlineColourId, grid);
    setColour (juce::ComboBox::arrowColourId, textDim);
    setColour (juce::PopupMenu::backgroundColourId, menuBackground);
    setColour (juce::PopupMenu::textColourId, textBright);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, accent.withAlpha ((juce::uint8) 0x59));
    setColour (juce::PopupMenu::highlightedTextColourId, textBright);
    setColour (juce::PopupMenu::headerTextColourId, textDim);
    setColour (juce::TooltipWindow::backgroundColourId, tooltipBackground);
    setColour (juce::TooltipWindow::textColourId, textBright);
    setColour (juce::TooltipWindow::outlineColourId, grid);
    setColour (juce::Label::textColourId, textBright);
    setColour (juce::ScrollBar::thumbColourId, textDim.withAlpha ((juce::uint8) 0x80));
    setColour (juce::ColourSelector::labelTextColourId, textBright);
    setColour (juce::Slider::textBoxTextColourId, textBright);
    setColour (juce::Slider::textBoxBackgroundColourId, panel);
    setColour (juce::Slider::textBoxOutlineColourId, grid);
    setColour (juce::Slider::textBoxHighlightColourId, accent.withAlpha ((juce::uint8) 0x66));
}

juce::Typeface::Ptr LookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    // Only a font that asks for the default sans-serif name is remapped; a font given any other
    // typeface name keeps the framework's lookup.
    if (font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName())
        if (auto face = isBoldStyle (font.getTypefaceStyle()) ? bold : regular)
            return face;

    return juce::LookAndFeel_V4::getTypefaceForFont (font);
}

void LookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                        bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const bool on = button.getToggleState();
    // The colour passed in is ignored; the button's own on or off colour id is read instead, so
    // colours set on a button take effect.
    auto fill = button.findColour (on ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId);
    if (! button.isEnabled())
        fill = fill.withAlpha ((juce::uint8) 0x66);
    // The adjustments stack: disabled sets alpha 0x66, hover brightens by 0.12, and a press
    // brightens by another 0.2.
    if (shouldDrawButtonAsHighlighted)
        fill = fill.brighter (0.12f);
    if (shouldDrawButtonAsDown)
        fill = fill.brighter (0.2f);

    const auto area = insetArea (button.getWidth(), button.getHeight());
    g.setColour (fill);
    g.fillRoundedRectangle (area, corner);
    // A button that is on gets an outline brighter than its fill; a button that is off uses the
    // grid colour.
    g.setColour (on ? fill.brighter (0.2f) : theme::grid);
    g.drawRoundedRectangle (area, corner, 1.0f);
}

juce::Font LookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // The font is 60% of the height, capped at 13.5: a 20 px button gets 12, a 30 px button gets
    // 13.5.
    return juce::Font (juce::jmin ((float) buttonHeight * 0.6f, 13.5f));
}

void LookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto font = getTextButtonFont (button, button.getHeight());
    const auto colourId =
        button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId;
    g.setColour (button.findColour (colourId).withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));

    // The framework's margins.
    const int yIndent = juce::jmin (4, button.proportionOfHeight (0.3f));
    const int cornerSize = juce::jmin (button.getHeight(), button.getWidth()) / 2;
    const int fontHeight = juce::roundToInt (font.getHeight() * 0.6f);
    // A side joined to a neighbouring button takes a quarter of cornerSize instead of half.
    const int leftIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
    const int rightIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));
    const int textWidth = button.getWidth() - leftIndent - rightIndent;
    // A button too narrow for its margins draws no text.
    if (textWidth > 0)
        drawFittedLine (g, button.getButtonText(), { leftIndent, yIndent, textWidth, button.getHeight() - yIndent * 2 },
                        font, juce::Justification::centred, 0.0f);
}

void LookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // The background fills the whole label before anything else is drawn.
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    const float alpha = label.isEnabled() ? 1.0f : 0.5f;
    // While editing, the label's text editor shows the text, so only the background and, when
    // enabled, the outline are painted here.
    if (! label.isBeingEdited())
    {
        g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
        // The text goes into the bounds less the look and feel's label border, on one line,
        // squeezed no further than the label's own minimum horizontal scale.
        drawFittedLine (g, label.getText(), getLabelBorderSize (label).subtractedFrom (label.getLocalBounds()),
                        getLabelFont (label), label.getJustificationType(), label.getMinimumHorizontalScale());
        g.setColour (label.findColour (juce::Label::outlineColourId).withMultipliedAlpha (alpha));
    }
    else if (label.isEnabled())
    {
        g.setColour (label.findColour (juce::Label::outlineColourId));
    }
    g.drawRect (label.getLocalBounds());
}

juce::Component* LookAndFeel::getParentComponentForMenuOptions (const juce::PopupMenu::Options& options)
{
    // A parent given in the options wins; otherwise the target's holder inside the editor is used,
    // and with neither the menu gets no parent component.
    if (auto* parent = options.getParentComponent())
        return parent;
    if (auto* target = options.getTargetComponent())
        return menuParentFor (*target);
    return nullptr;
}

juce::Component* LookAndFeel::menuParentFor (juce::Component& target)
{
    // A target that is not inside an AudioProcessorEditor gets no parent.
    auto* editor = target.findParentComponentOfClass<juce::AudioProcessorEditor>();
    if (editor == nullptr)
        return nullptr;

    // The editor's child that holds the target: the board view, which the editor scales.
    auto* holder = &target;
    // The loop ends because findParentComponentOfClass has shown that the editor is an ancestor of
    // the target.
    while (holder->getParentComponent() != editor)
        holder = holder->getParentComponent();
    // When the target is itself a direct child of the editor, the menu goes into the editor.
    return holder != &target ? holder : editor;
}

void LookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                             int& idealWidth, int& idealHeight)
{
    juce::LookAndFeel_V4::getIdealPopupMenuItemSize (text, isSeparator, standardMenuItemHeight, idealWidth,
                                                     idealHeight);
    // Only the width is capped; the height stays as the base class computed it.
    idealWidth = juce::jmin (idealWidth, maxMenuItemWidth);
}

juce::String LookAndFeel::quotingMenuItem (const juce::String& before, const juce::String& name,
                                           const juce::String& after)
{
    const auto item = [&] (const juce::String& shown) { return before + "\"" + shown + "\"" + after; };
    auto& lookAndFeel = juce::LookAndFeel::getDefaultLookAndFeel();
    // Below the limit an item is sized to its text, which the drawing then leaves whole.
    const auto fits = [&lookAndFeel] (const juce::String& text)
    {
        int width = 0, height = 0;
        lookAndFeel.getIdealPopupMenuItemSize (text, false, 0, width, height);
        return width < maxMenuItemWidth;
    };
    if (fits (item (name)))
        return item (name);

    // The widest cut of the name that fits: a cut is never wider than the width it was
    // made for, nor narrower for a larger one.
    const auto font = lookAndFeel.getPopupMenuFont();
    // This binary search is over the pixel width passed to shortened, from 0 up to the name's full
    // width. least ends at the widest cut whose quoted item still fits: for a name 200 px wide it
    // tries 100, then 150 or 50, and so on.
    int least = 0, most = (int) std::ceil (font.getStringWidthFloat (name));
    while (least < most)
    {
        const int width = (least + most + 1) / 2;
        if (fits (item (shortened (name, font, (float) width))))
            least = width;
        else
            most = width - 1;
    }
    // If no cut fits, least stays 0 and the quotes hold only the ellipsis.
    return item (shortened (name, font, (float) least));
}

void LookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                     bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                     const juce::String& text, const juce::String& shortcutKeyText,
                                     const juce::Drawable* icon, const juce::Colour* textColour)
{
    // The room the framework leaves the text: the item less its margins, the tick or
    // icon column on the left and the submenu arrow on the right.
    auto room = area.reduced (1);
    room.reduce (juce::jmin (5, area.getWidth() / 20), 0);
    auto font = getPopupMenuFont();
    // The font is capped so its height is at most 1/1.3 of the room: a 28 px item leaves a 26 px
    // room and at most a 20 px font.
    const float maxFontHeight = (float) room.getHeight() / 1.3f;
    if (font.getHeight() > maxFontHeight)
        font.setHeight (maxFontHeight);
    // The tick column is as wide as that maximum font height, and an icon takes half as much
    // again.
    room.removeFromLeft (juce::roundToInt (maxFontHeight));
    if (icon != nullptr)
        room.removeFromLeft (juce::roundToInt (maxFontHeight * 0.5f));
    if (hasSubMenu)
        room.removeFromRight ((int) (0.6f * getPopupMenuFont().getAscent()));
    room.removeFromRight (3);

    // A separator's text is passed through unshortened; any other item is cut to the room that is
    // left.
    const auto shown = isSeparator ? text : shortened (text, font, (float) room.getWidth());
    juce::LookAndFeel_V4::drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu, shown,
                                             shortcutKeyText, icon, textColour);
}

void LookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    const auto area = insetArea (width, height);
    // A disabled box draws its background at alpha 0x80, while its outline keeps full alpha.
    g.setColour (
        box.findColour (juce::ComboBox::backgroundColourId).withAlpha ((juce::uint8) (box.isEnabled() ? 0xff : 0x80)));
    g.fillRoundedRectangle (area, corner);
    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.drawRoundedRectangle (area, corner, 1.0f);

    // midY uses integer division: a height of 25 gives 12.
    const float w = (float) width, midY = (float) (height / 2);
    juce::Path arrow;
    // This is a down-pointing triangle 8 px wide and 5 px high, its right corner 8 px from the
    // box's right edge.
    arrow.addTriangle (w - 16.0f, midY - 2.0f, w - 8.0f, midY - 2.0f, w - 12.0f, midY + 3.0f);
    g.setColour (box.findColour (juce::ComboBox::arrowColourId));
    g.fillPath (arrow);
}

juce::Font LookAndFeel::getComboBoxFont (juce::ComboBox&) { return juce::Font (13.0f); }

void LookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                    float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                    juce::Slider& slider)
{
    // Only horizontal linear sliders get this track; every other style is drawn by LookAndFeel_V4.
    if (style != juce::Slider::LinearHorizontal)
    {
        juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style,
                                                slider);
        return;
    }

    const float left = (float) x, cy = (float) y + (float) height / 2.0f;
    g.setColour (theme::knobTrack);
    g.fillRoundedRectangle (left, cy - 2.0f, (float) width, 4.0f, 2.0f);

    // A symmetric range fills from the centre toward the thumb, so a value of 0 shows no fill; any
    // other range fills from the left end.
    const float start = isSymmetric (slider) ? left + (float) width / 2.0f : left;
    auto fill = slider.findColour (juce::Slider::trackColourId);
    if (! slider.isEnabled())
        fill = fill.withAlpha ((juce::uint8) 0x4c);
    g.setColour (fill);
    // jmin and abs let the fill run either way from start: a thumb left of centre fills leftward.
    g.fillRoundedRectangle (juce::jmin (start, sliderPos), cy - 2.0f, std::abs (sliderPos - start), 4.0f, 2.0f);

    g.setColour (theme::textBright);
    // The thumb is a 10 px circle centred on sliderPos.
    g.fillEllipse (sliderPos - 5.0f, cy - 5.0f, 10.0f, 10.0f);
}

void LookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                                    float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    auto arcColour = theme::accent;
    // A "colour" property on the slider overrides the arc colour; it holds an ARGB value stored as
    // an int.
    if (const auto* property = slider.getProperties().getVarPointer ("colour"))
        arcColour = juce::Colour ((juce::uint32) (int) *property);

    // Geometry comes from DialCircle::of, and the pointer is placed with DialCircle::at.
    const auto dial = DialCircle::of (juce::Rectangle<int> (x, y, width, height).toFloat());
    const auto centre = dial.centre;
    const float radius = dial.radius;
    const bool enabled = slider.isEnabled();

    g.setColour (theme::knobTrack);
    strokeArc (g, centre, radius, rotaryStartAngle, rotaryEndAngle);

    const float angle = rotaryStartAngle + sliderPosProportional * (rotaryEndAngle - rotaryStartAngle);
    // A symmetric range draws its value arc from the middle angle; jmin and jmax put the two ends
    // in rising order whichever side the value lies on.
    const float from = isSymmetric (slider) ? (rotaryStartAngle + rotaryEndAngle) / 2.0f : rotaryStartAngle;
    if (enabled)
    {
        g.setColour (arcColour);
    }
    else
    {
        // A disabled arc turns grey at the level of its brightest channel: ARGB ff40c080 gives
        // level 0xc0 at alpha 0x66.
        const auto level = juce::jmax (arcColour.getRed(), arcColour.getGreen(), arcColour.getBlue());
        g.setColour (juce::Colour (level, level, level, (juce::uint8) 0x66));
    }
    strokeArc (g, centre, radius, juce::jmin (from, angle), juce::jmax (from, angle));

    // The body sits 4.5 px inside the arc radius, clear of the 3.2 px stroke, and shrinks to
    // nothing on tiny dials.
    const float bodyRadius = juce::jmax (0.0f, radius - 4.5f);
    const auto body = juce::Rectangle<float> (bodyRadius * 2.0f, bodyRadius * 2.0f).withCentre (centre);
    g.setColour (theme::knobBody);
    g.fillEllipse (body);
    g.setColour (theme::grid);
    g.drawEllipse (body, 1.0f);

    g.setColour (enabled ? theme::textBright : theme::textFaint);
    // The pointer runs from a quarter of the body radius out to 2 px short of the body's edge,
    // along the value angle.
    g.drawLine ({ dial.at (0.25f * bodyRadius, angle), dial.at (bodyRadius - 2.0f, angle) }, 2.0f);
}

DialCircle DialCircle::of (juce::Rectangle<float> area)
{
    // There is a 3 px margin on each side, then a further 3 px is taken off the radius: a 60 x 50
    // area gives a 54 x 44 face with the same centre and a radius of 44 / 2 - 3 = 19.
    const auto face =
        juce::Rectangle<float> (area.getX() + 3.0f, area.getY() + 3.0f, juce::jmax (0.0f, area.getWidth() - 6.0f),
                                juce::jmax (0.0f, area.getHeight() - 6.0f));
    return { face.getCentre(), juce::jmax (0.0f, juce::jmin (face.getWidth(), face.getHeight()) / 2.0f - 3.0f) };
}

juce::Point<float> DialCircle::at (float r, float angle) const
{
    // Angle 0 points straight up and grows clockwise on a screen whose y runs down, matching the
    // arc angles: at pi / 2 with r = 10 the point is centre + (10, 0).
    return centre + juce::Point<float> (r * std::sin (angle), -r * std::cos (angle));
}

//==============================================================================
DefaultLookAndFeelScope::DefaultLookAndFeelScope()
{
    // The theme colours load before the instance is built, because its constructor's applyTheme
    // reads them.
    theme::loadColours();
    lookAndFeel = std::make_unique<LookAndFeel>();
    // The same typeface pointers go to the brand store, which keeps them after this look and feel
    // is deleted.
    orvo::brand::fonts() = { lookAndFeel->regular, lookAndFeel->bold };

    juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());
    // Emptying the typeface cache drops faces found under the previous default, so later lookups
    // go through this instance's getTypefaceForFont.
    juce::Typeface::clearTypefaceCache();
}

DefaultLookAndFeelScope::~DefaultLookAndFeelScope()
{
    // The default is cleared before the instance is reset, so it never points at a deleted look
    // and feel; the cache is emptied again so no cached face comes from this instance.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    juce::Typeface::clearTypefaceCache();
    lookAndFeel.reset();
}

} // namespace farrow::ui
