/*
 * Tests the board's look and feel: which typefaces it loads and hands out for default fonts, how
 * it picks the parent and width of popup menus, what it paints for buttons, combo boxes, sliders
 * and knobs, and how one shared instance lives and dies with the scopes that hold it. Most tests
 * run under EditorFixture and reach the instance through lookAndFeel(). The lifetime tests use
 * GuiFixture and hold juce::SharedResourcePointer scopes directly, so the framework's default look
 * and feel changes as they are made and destroyed. Drawing tests snapshot a component and compare
 * sampled pixels with theme colours within a small tolerance.
 */
#include "tests/ui/Harness.h"

#include "ui/controls/ControlBasics.h"
#include "ui/look/Brand.h"
#include "ui/look/FitText.h"
#include "ui/look/LookAndFeel.h"
#include "ui/look/Theme.h"

#include <cmath>

namespace
{
namespace theme = farrow::ui::theme;
using farrow::test::EditorFixture;
using farrow::test::GuiFixture;
using farrow::test::InitialTheme;
using farrow::test::Sample;
using Scope = juce::SharedResourcePointer<farrow::ui::DefaultLookAndFeelScope>;

// Names only the default sans-serif and a style, so getTypefaceForFont has nothing but the style
// text to choose between the look and feel's regular and bold faces.
juce::Font defaultFontWithStyle (const juce::String& style)
{
    return juce::Font (juce::Font::getDefaultSansSerifFontName(), style, 12.0f);
}

/** An editor with nothing in it: the nearest editor above a control. */
struct BareEditor : juce::AudioProcessorEditor
{
    // Only the type matters: menu parents are found by looking for an AudioProcessorEditor above
    // the target, and this one adds no children or painting of its own.
    explicit BareEditor (juce::AudioProcessor& p) : juce::AudioProcessorEditor (p) {}
};

//==============================================================================
using Typefaces = EditorFixture;

TEST_F (Typefaces, TheBuiltInInterFacesAreLoaded)
{
    // ASSERT rather than EXPECT, so a missing face stops the test before its name and style are
    // read through a null pointer.
    ASSERT_NE (lookAndFeel().regular, nullptr);
    ASSERT_NE (lookAndFeel().bold, nullptr);
    EXPECT_EQ (lookAndFeel().regular->getName(), "Inter");
    EXPECT_EQ (lookAndFeel().regular->getStyle(), "Regular");
    EXPECT_EQ (lookAndFeel().bold->getName(), "Inter");
    EXPECT_EQ (lookAndFeel().bold->getStyle(), "Bold");

    // The brand must hold the very same typeface pointers, so brand text and look-and-feel text
    // share one loaded face.
    EXPECT_EQ (orvo::brand::fonts().regular, lookAndFeel().regular);
    EXPECT_EQ (orvo::brand::fonts().bold, lookAndFeel().bold);
}

TEST_F (Typefaces, DefaultFontStylesMapToBoldOnlyForTheWholeWordBold)
{
    // The rule: "Bold" must appear as a whole word, in any case, anywhere in the style. "Boldish"
    // and "SemiBold" fail because the letters are not a separate word there, and every other style
    // falls back to the regular face.
    const std::pair<const char*, bool> cases[] = {
        { "Bold", true },     { "bold", true },      { "Semi Bold", true }, { "Bold Italic", true },
        { "Boldish", false }, { "SemiBold", false }, { "Regular", false },  { "Italic", false },
    };
    for (const auto& [style, bold] : cases)
    {
        const auto face = lookAndFeel().getTypefaceForFont (defaultFontWithStyle (style));
        EXPECT_EQ (face, bold ? lookAndFeel().bold : lookAndFeel().regular) << style;
    }

    // A font that names a typeface gets the framework's answer, not ours.
    const auto named = lookAndFeel().getTypefaceForFont (juce::Font ("DejaVu Sans", "Bold", 12.0f));
    // Compared by pointer, so any typeface other than our two passes.
    EXPECT_NE (named, lookAndFeel().bold);
    EXPECT_NE (named, lookAndFeel().regular);
}

TEST_F (Typefaces, TextButtonFontIsSixTenthsOfTheHeightUpTo13AndAHalf)
{
    juce::TextButton button;
    // The size is 0.6 times the height, capped at 13.5 with no floor: 20 gives 12, 22 gives 13.2,
    // 30 would give 18 and is capped, and 10 gives 6.
    const std::pair<int, float> cases[] = { { 20, 12.0f }, { 22, 13.2f }, { 30, 13.5f }, { 10, 6.0f } };
    for (const auto& [height, size] : cases)
    {
        const auto font = lookAndFeel().getTextButtonFont (button, height);
        EXPECT_FLOAT_EQ (font.getHeight(), size) << "button " << height << " high";
        EXPECT_EQ (font.getTypefacePtr(), lookAndFeel().regular) << "button " << height << " high";
    }
    juce::ComboBox box;
    // The combo box font is a fixed 13 whatever the box's size; this box has never been given
    // bounds.
    EXPECT_FLOAT_EQ (lookAndFeel().getComboBoxFont (box).getHeight(), 13.0f);
}

TEST_F (Typefaces, BrandFontIsInterWithWideSpacing)
{
    const auto boldFont = orvo::brand::font (12.0f, true);
    EXPECT_EQ (boldFont.getTypefacePtr(), lookAndFeel().bold);
    EXPECT_FLOAT_EQ (boldFont.getHeight(), 12.0f);
    // 0.42 is the wide spacing; the second argument picks the bold face when true and the regular
    // one when false.
    EXPECT_FLOAT_EQ (boldFont.getExtraKerningFactor(), 0.42f);
    EXPECT_EQ (orvo::brand::font (10.0f, false).getTypefacePtr(), lookAndFeel().regular);
}

TEST (BrandFont, BeforeTheTypefacesAreLoadedItIsTheDefaultTypeface)
{
    // Runs outside the fixtures with its own GUI initialiser, so no look and feel has loaded the
    // faces.
    const juce::ScopedJuceInitialiser_GUI gui;
    // Empties the shared holder that fonts() returns, as it is before any face is loaded;
    // brand::font must then fall back to the default sans-serif marked bold while keeping the
    // asked height and kerning.
    orvo::brand::fonts() = {};
    const auto font = orvo::brand::font (10.0f, true);
    EXPECT_EQ (font.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    EXPECT_TRUE (font.isBold());
    EXPECT_FLOAT_EQ (font.getHeight(), 10.0f);
    EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), 0.42f);
}

//==============================================================================
using MenuParent = EditorFixture;

TEST_F (MenuParent, IsTheSetParentElseTheEditorsChildAroundTheTargetElseNone)
{
    // The tree is editor, board, panel, control, plus a direct child of the editor and two
    // components outside any editor. The order of choice: a parent set in the options wins; else
    // the editor's child that holds the target; else the editor itself when the target is its
    // direct child; with no target, or no editor above it, null.
    BareEditor editor (processor);
    juce::Component board, panel, control, loose, chosen, direct;
    editor.addAndMakeVisible (board);
    board.addAndMakeVisible (panel);
    panel.addAndMakeVisible (control);
    editor.addAndMakeVisible (direct);

    const juce::PopupMenu::Options none;
    EXPECT_EQ (lookAndFeel().getParentComponentForMenuOptions (none), nullptr) << "no target, no parent";
    EXPECT_EQ (lookAndFeel().getParentComponentForMenuOptions (none.withTargetComponent (&control)), &board)
        << "the editor's child that holds the target: the board view, scaled with the board";
    EXPECT_EQ (lookAndFeel().getParentComponentForMenuOptions (none.withTargetComponent (&direct)), &editor)
        << "a child of the editor itself";
    // The parent is already resolved in the options menuOptionsFor builds, so a menu opened for
    // the panel is parented to the board.
    EXPECT_EQ (farrow::ui::menuOptionsFor (panel).getParentComponent(), &board) << "the options every menu opens with";
    EXPECT_EQ (lookAndFeel().getParentComponentForMenuOptions (none.withTargetComponent (&loose)), nullptr)
        << "a target outside any editor";
    EXPECT_EQ (lookAndFeel().getParentComponentForMenuOptions (
                   none.withTargetComponent (&control).withParentComponent (&chosen)),
               &chosen)
        << "a parent that is set wins";
}

TEST_F (MenuParent, AnItemIsNoWiderThanTheLimitThatHoldsTheLongestItemOfTheEditor)
{
    // Reads only the width that getIdealPopupMenuItemSize writes; false and 0 ask for a plain,
    // non-separator item at the standard height.
    const auto widthOf = [this] (const juce::String& text)
    {
        int w = 0, h = 0;
        lookAndFeel().getIdealPopupMenuItemSize (text, false, 0, w, h);
        return w;
    };
    const int limit = farrow::ui::LookAndFeel::maxMenuItemWidth;
    // Nineteen characters repeated eight times, 152 in all, are clamped to exactly
    // maxMenuItemWidth.
    EXPECT_EQ (widthOf (juce::String::repeatedString ("A long preset name ", 8)), limit);
    // The longest texts the editor's own menus build stay whole.
    for (const juce::String text : { "Set B: the board as it sounds now (A: as the knobs stand)",
                                     "Remove all for the morph (65 controls)", "Rename \"Bright lead\"..." })
        EXPECT_LT (widthOf (text), limit) << text;
}

TEST_F (MenuParent, AQuotedNameTooLongForAnItemIsCutInsideItsQuotes)
{
    using farrow::ui::LookAndFeel;
    const auto widthOf = [this] (const juce::String& text)
    {
        int w = 0, h = 0;
        lookAndFeel().getIdealPopupMenuItemSize (text, false, 0, w, h);
        return w;
    };
    const int limit = LookAndFeel::maxMenuItemWidth;
    // Twenty-six characters six times, less the trailing space trim drops: a 155-character name.
    const auto longName = juce::String::repeatedString ("Warm crunch for the verse ", 6).trim();
    // The whole item must reach the limit first, or the checks below would pass without any
    // cutting.
    ASSERT_EQ (widthOf ("Save over \"" + longName + "\""), limit) << "too long to be drawn whole";

    // Each pair is the text before and after the quoted name: one with an empty tail, one with
    // "...".
    const std::pair<juce::String, juce::String> items[] = { { "Save over ", "" }, { "Rename ", "..." } };
    for (const auto& [before, after] : items)
    {
        // Only the name between the quotes is shortened; the text before, both quote marks and the
        // text after stay whole.
        const auto item = LookAndFeel::quotingMenuItem (before, longName, after);
        EXPECT_TRUE (item.startsWith (before + "\"Warm crunch for the verse ")) << item;
        EXPECT_TRUE (item.endsWith (farrow::ui::ellipsis() + "\"" + after)) << item << ": both quotes kept";
        // Narrower than the limit, an item is as wide as its text and drawn whole.
        EXPECT_LT (widthOf (item), limit) << item;
        // Between the limit less 60 pixels and the limit: the name is cut only about as far as
        // fitting needs, not to some fixed short length.
        EXPECT_GT (widthOf (item), limit - 60) << item << ": cut no shorter than it must be";

        EXPECT_EQ (LookAndFeel::quotingMenuItem (before, "Bright lead", after), before + "\"Bright lead\"" + after)
            << "a name that fits is left as it is";
    }
}

//==============================================================================
// What the look and feel draws, sampled against the theme.

/** A component of a given size on a plain background, so blends are predictable. */
struct Backdrop : juce::Component
{
    void paint (juce::Graphics& g) override { g.fillAll (theme::background); }
};

using Drawing = EditorFixture;

TEST_F (Drawing, TextButtonsAreRoundedInThePanelShadeOrTheirOwnColours)
{
    juce::TextButton button;
    // One button serves every case; the top-left corner, the left outline at (0, 12) and the fill
    // at (6, 12) are sampled.
    button.setBounds (0, 0, 80, 24);

    struct Case
    {
        const char* why;
        std::function<void (juce::TextButton&)> set;
        juce::Colour fill, outline;
    };
    const Case cases[] = {
        { "off", [] (auto&) {}, theme::panelRaised, theme::grid },
        { "on", [] (auto& b) { b.setToggleState (true, juce::dontSendNotification); }, theme::accent,
          theme::accent.brighter (0.2f) },
        { "the button's own colour wins",
          [] (auto& b) { b.setColour (juce::TextButton::buttonColourId, juce::Colours::red); }, juce::Colours::red,
          theme::grid },
        { "disabled: the fill at alpha 0x66", [] (auto& b) { b.setEnabled (false); },
          theme::panelRaised.withAlpha ((juce::uint8) 0x66), theme::grid },
    };

    for (const auto& c : cases)
    {
        // Toggle, enabled state and the button's own colour are reset before each case, since a
        // state left by the previous case would change the fill.
        button.setToggleState (false, juce::dontSendNotification);
        button.setEnabled (true);
        button.removeColour (juce::TextButton::buttonColourId);
        c.set (button);

        const auto picture = farrow::test::snapshot (button);
        EXPECT_TRUE (farrow::test::hasColourAt (picture, { 6, 12 }, c.fill, 1)) << c.why;
        EXPECT_TRUE (farrow::test::hasColourAt (picture, { 0, 12 }, c.outline, 1)) << c.why << " (outline)";
        // Alpha 0 at the very corner shows the outline is rounded and nothing is painted there.
        EXPECT_EQ (picture.getPixelAt (0, 0).getAlpha(), 0) << c.why << ": the corners are round";
    }
}

TEST_F (Drawing, ComboBoxHasItsBoxOutlineAndArrowInThemeColours)
{
    juce::ComboBox box;
    box.setBounds (0, 0, 100, 28);
    // Samples inside the box at (3, 14), on its left outline at (0, 14), and on the arrow near the
    // right end at (88, 13).
    farrow::test::expectSamples (farrow::test::snapshot (box),
                                 { { { 3, 14 }, theme::panelRaised, "box" },
                                   { { 0, 14 }, theme::grid, "outline" },
                                   { { 88, 13 }, theme::textDim, "arrow" } },
                                 1);

    // Translucent pixels come back with a little rounding.
    box.setEnabled (false);
    // Disabled, the box fill is panelRaised at alpha 0x80, checked with the wider tolerance the
    // rounding needs.
    EXPECT_TRUE (farrow::test::hasColourAt (farrow::test::snapshot (box), { 3, 14 },
                                            theme::panelRaised.withAlpha ((juce::uint8) 0x80), 3));
}

TEST_F (Drawing, HorizontalSliderFillsFromTheStartOrFromTheMiddleOfASymmetricRange)
{
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setBounds (0, 0, 200, 20);
    slider.setColour (juce::Slider::trackColourId, juce::Colours::orange);

    struct Case
    {
        const char* why;
        double min, max, value;
        // In 0..1 the fill runs from the start to the value 0.5, so 0.25 is filled and 0.8 bare.
        // In -1..1 it runs from the middle, 0, to 0.5, so 0.25 is filled while -0.5, left of the
        // middle, shows the bare track.
        double trackAt, fillAt; // values whose positions show the bare track and the fill
    };
    const Case cases[] = {
        { "from the start", 0.0, 1.0, 0.5, 0.8, 0.25 },
        { "from the middle of -1..1", -1.0, 1.0, 0.5, -0.5, 0.25 },
    };
    for (const auto& c : cases)
    {
        // The range is set before the value, so the value is held against this case's range and
        // not the previous one.
        slider.setRange (c.min, c.max);
        slider.setValue (c.value, juce::dontSendNotification);
        const auto picture = farrow::test::snapshot (slider);
        // Samples at y 10, the middle of the 20-pixel slider; getPositionOfValue gives the x in
        // the slider's own coordinates, truncated to int.
        auto at = [&] (double v) { return juce::Point<int> ((int) slider.getPositionOfValue (v), 10); };

        EXPECT_TRUE (farrow::test::hasColourAt (picture, at (c.trackAt), theme::knobTrack, 1)) << c.why << ": track";
        EXPECT_TRUE (farrow::test::hasColourAt (picture, at (c.fillAt), juce::Colours::orange, 1)) << c.why << ": fill";
        EXPECT_TRUE (farrow::test::hasColourAt (picture, at (c.value), theme::textBright, 1)) << c.why << ": thumb";
    }
}

/** The pixel under the knob track at angle a (radians clockwise from 12 o'clock), for a
    60 x 56 knob face: centre (30, 28), track radius 22. */
juce::Point<int> onTrack (float a)
{
    // x uses sin and y subtracts cos because the angle runs clockwise from 12 o'clock and y grows
    // downwards: a = 0 gives (30, 6), the top of the track.
    return { (int) std::floor (30.0f + 22.0f * std::sin (a)), (int) std::floor (28.0f - 22.0f * std::cos (a)) };
}

TEST_F (Drawing, KnobArcStartsAtTheStartAngleOrAtTheTopOfASymmetricRange)
{
    const float pi = juce::MathConstants<float>::pi;
    juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    // Angles run past 2 pi: 2.2 pi is just right of the top, 1.6 pi left of it, 2.6 pi beyond the
    // value at 2.4 pi. In both ranges the value is three quarters of the way (-6 in -60..12, 12 in
    // -24..24), so the start-angle arc covers 1.6 pi and the arc from the top does not.
    knob.setBounds (0, 0, 60, 56);
    const auto arc = juce::Colour (0xff7fd4ff);
    // The arc colour travels as an int ARGB in the "colour" property; removing it below makes the
    // arc fall back to the accent.
    knob.getProperties().set ("colour", (int) arc.getARGB());

    struct Case
    {
        const char* why;
        double min, max, value; // three quarters of the way, at 2.4 pi
        juce::Colour leftOfTop; // at 1.6 pi, between the start and the top
    };
    const Case cases[] = {
        { "Output-like range: from the start angle", -60.0, 12.0, -6.0, arc },
        { "Input-like range -24..24: from the top", -24.0, 24.0, 12.0, theme::knobTrack },
    };
    for (const auto& c : cases)
    {
        knob.setRange (c.min, c.max);
        knob.setValue (c.value, juce::dontSendNotification);
        const auto picture = farrow::test::snapshot (knob);
        farrow::test::savePicture (picture, juce::String ("knob ") + c.why, 6);
        farrow::test::expectSamples (picture,
                                     { { onTrack (2.2f * pi), arc, "just right of the top" },
                                       { onTrack (1.6f * pi), c.leftOfTop, "left of the top" },
                                       { onTrack (2.6f * pi), theme::knobTrack, "past the value" },
                                       { { 30, 38 }, theme::knobBody, "body" } },
                                     2);
    }

    // Without the property the arc is the accent; disabled, a translucent grey at the
    // arc colour's largest channel.
    knob.getProperties().remove ("colour");
    // A 0..1 range at 0.75 puts 1.6 pi inside the arc drawn from the start angle, so the sample
    // there shows the arc colour.
    knob.setRange (0.0, 1.0);
    knob.setValue (0.75, juce::dontSendNotification);
    EXPECT_TRUE (farrow::test::hasColourAt (farrow::test::snapshot (knob), onTrack (1.6f * pi), theme::accent, 2));
    knob.setEnabled (false);
    const auto level = (juce::uint8) 0xe0; // the accent's red
    // Disabled, the arc is a grey at the level of the accent's largest channel and alpha 0x66; the
    // expected pixel is that grey blended over knobTrack.
    EXPECT_TRUE (farrow::test::hasColourAt (
        farrow::test::snapshot (knob), onTrack (1.6f * pi),
        theme::knobTrack.overlaidWith (juce::Colour (level, level, level, (juce::uint8) 0x66)), 2));
}

//==============================================================================
// The shared look and feel's life, with holders of the scope standing in for editors.

using SharedLookAndFeel = GuiFixture;

TEST_F (SharedLookAndFeel, EditorsShareOneAndTheLastToGoRemovesIt)
{
    // The look and feel's typeface tells when it is gone (a weak reference to the look
    // and feel itself would trip the framework's check that none is left).
    juce::Typeface::Ptr face;
    // The count taken while the look and feel holds the face; one fewer after the block shows its
    // own reference went with the last scope.
    int heldWithIt = 0;
    {
        auto one = std::make_unique<Scope>();
        auto two = std::make_unique<Scope>();
        // Two scopes, standing for two editors, must give the same instance, and it must be
        // installed as the framework's default.
        auto* shared = &(*one)->get();
        EXPECT_EQ (shared, &(*two)->get()) << "one look and feel for both";
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), shared) << "and it is the default";
        // A counted pointer, so the typeface outlives the look and feel and can still be asked its
        // count.
        face = shared->regular;
        heldWithIt = face->getReferenceCount();

        one.reset();
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &(*two)->get()) << "the other holder keeps it";
        // Made after the first scope is gone, the button must still paint with panelRaised,
        // showing the board's look is still the default.
        juce::TextButton button;
        button.setBounds (0, 0, 80, 24);
        EXPECT_TRUE (farrow::test::hasColourAt (farrow::test::snapshot (button), { 6, 12 }, theme::panelRaised, 1))
            << "still drawing in the board's look";
    }
    EXPECT_EQ (face->getReferenceCount(), heldWithIt - 1) << "gone with the last holder";
    EXPECT_EQ (dynamic_cast<farrow::ui::LookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr)
        << "the framework's own look is the default again";
    EXPECT_EQ (orvo::brand::fonts().regular, face) << "the brand keeps its typefaces";

    // A new theme, stored as the colour panel stores it, then a new editor.
    theme::setBackground (juce::Colour (0xffe8e4dc), juce::Colour (0xffd0ccc4));
    ++theme::generation;
    theme::saveColours();

    // A scope made after the last one went builds a new look and feel; its button and label
    // colours must follow the light theme just stored, and the faces must be loaded again.
    Scope again;
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &again->get());
    EXPECT_EQ (again->get().findColour (juce::TextButton::buttonColourId), theme::panelRaised);
    EXPECT_EQ (again->get().findColour (juce::Label::textColourId), theme::textBright);
    EXPECT_EQ (theme::textBright.getARGB(), 0xff15181du) << "light colours: the dark text set";
    EXPECT_NE (again->get().regular, nullptr) << "the typefaces are loaded again";
}

TEST_F (SharedLookAndFeel, StoredColoursReachTheFirstEditorsLookAndFeel)
{
    // Colours picked in an earlier session, and a fresh process whose theme is at its start.
    theme::setBackground (juce::Colour (0xff2b3a2f), juce::Colour (0xff41584a));
    // Stores the colours, then puts the in-memory theme back to its start, so the only way the new
    // look and feel can reach them is by loading what was stored when the first scope is made.
    theme::saveColours();
    const auto stored = theme::palette();
    InitialTheme::reset();
    const int generationBefore = theme::generation.load();

    Scope scope;
    auto& lf = scope->get();

    EXPECT_EQ (theme::palette(), stored);
    EXPECT_GT (theme::generation.load(), generationBefore) << "open board views hear of it";

    // Palette entries in the fixed order the theme tests check: 0 background, 4 panelRaised, 5
    // grid, 9 textBright, 12 menuBackground, 13 tooltipBackground.
    const std::pair<int, juce::Colour> ids[] = {
        { juce::TextButton::buttonColourId, stored[4] },          { juce::ComboBox::backgroundColourId, stored[4] },
        { juce::ComboBox::outlineColourId, stored[5] },           { juce::PopupMenu::backgroundColourId, stored[12] },
        { juce::TooltipWindow::backgroundColourId, stored[13] },  { juce::Label::textColourId, stored[9] },
        { juce::ResizableWindow::backgroundColourId, stored[0] },
    };
    for (const auto& [id, colour] : ids)
        EXPECT_EQ (lf.findColour (id), colour) << "colour id 0x" << juce::String::toHexString (id);

    juce::TextButton button;
    button.setBounds (0, 0, 80, 24);
    EXPECT_TRUE (farrow::test::hasColourAt (farrow::test::snapshot (button), { 6, 12 }, stored[4], 1));
}

TEST_F (SharedLookAndFeel, DefaultFontsMeasuredBeforeTurnToInterAndBackAfter)
{
    // Text measured before any editor (a Standalone's own window) fills the framework's
    // typeface cache with the system's sans-serif.
    const auto system = juce::Font (14.0f).getTypefacePtr();
    ASSERT_NE (system, nullptr);
    EXPECT_NE (system->getName(), "Inter");

    juce::Typeface::Ptr inter;
    {
        Scope scope;
        inter = scope->get().regular;
        // Inside the scope, fonts with no typeface name resolve to Inter, bold ones to Inter bold,
        // even though the cache was filled with the system face first.
        EXPECT_EQ (juce::Font().getTypefacePtr(), inter);
        EXPECT_EQ (juce::Font (14.0f).getTypefacePtr(), inter);
        EXPECT_EQ (juce::Font (14.0f, juce::Font::bold).getTypefacePtr(), scope->get().bold);

        // It renders as Inter itself does.
        auto draw = [] (const juce::Font& font)
        {
            // The same text white on a black 160 x 30 image, so two fonts can be compared pixel by
            // pixel.
            juce::Image image (juce::Image::ARGB, 160, 30, true);
            juce::Graphics g (image);
            g.fillAll (juce::Colours::black);
            g.setColour (juce::Colours::white);
            g.setFont (font);
            g.drawText ("Farrowdeck 1.0", image.getBounds(), juce::Justification::centredLeft);
            return image;
        };
        const auto asDefault = draw (juce::Font (20.0f));
        const auto asInter = draw (juce::Font (inter).withHeight (20.0f));
        const auto asSystem = draw (juce::Font (system).withHeight (20.0f));
        // The default font must match Inter in every pixel and differ from the system face in at
        // least one, which rules out the two faces drawing alike.
        int differentFromInter = 0, differentFromSystem = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 160; ++x)
            {
                differentFromInter += asDefault.getPixelAt (x, y) != asInter.getPixelAt (x, y) ? 1 : 0;
                differentFromSystem += asDefault.getPixelAt (x, y) != asSystem.getPixelAt (x, y) ? 1 : 0;
            }
        EXPECT_EQ (differentFromInter, 0);
        EXPECT_GT (differentFromSystem, 0);
        farrow::test::savePicture (asDefault, "default font under the look and feel", 4);
    }

    // After the scope ends, fonts with no typeface name must resolve away from Inter again; a
    // cache left holding Inter would fail here.
    EXPECT_NE (juce::Font (14.0f).getTypefacePtr(), inter) << "back to the system's sans-serif";
    EXPECT_NE (juce::Font().getTypefacePtr(), inter);
}

} // namespace
