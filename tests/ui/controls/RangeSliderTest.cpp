// The band slider: which part a press takes, the drag rules with their gap and axis
// ends, one step for both parameters, typed ends, clicks that move nothing, and what
// it draws.

#include "tests/ui/controls/ControlTests.h"

#include "ui/controls/RangeSlider.h"
#include "ui/look/Theme.h"

namespace
{
using namespace farrow::test;
namespace theme = farrow::ui::theme;
using farrow::ui::RangeSlider;
using Part = RangeSlider::Part;

// The first slot's high-pass and low-pass parameters, the band's lower and upper ends; the tests
// read and write them in Hz.
constexpr int hp = farrow::slotParam (0, farrow::offHp);
constexpr int lp = farrow::slotParam (0, farrow::offLp);
constexpr float span = 106.0f; // a 120 px slider's line, from x 7 to 113

/** The x of an axis position on a 120 px slider. */
float xOf (float position) { return 7.0f + position * span; }

// The slider's own mapping from Hz to a position on its 0 to 1 axis, so expected x values follow
// the code under test.
float posOf (float hz) { return RangeSlider::positionOf (hz); }

class RangeSliderTest : public EditorFixture
{
protected:
    // Sets both ends in Hz before building the band, then clears the undo history so each test
    // counts only the steps it makes itself; the refresh makes the band show those ends.
    std::unique_ptr<RangeSlider> makeBand (float lowHz, float highHz)
    {
        setReal (processor, hp, lowHz);
        setReal (processor, lp, highHz);
        processor.history->undoManager.clearUndoHistory();
        auto band = std::make_unique<RangeSlider> (processor, hp, lp);
        band->setVisible (true);
        band->refresh();
        return band;
    }

    // The parameter's stored value, in Hz, read straight from the processor so exact comparisons
    // show whether an end was written at all.
    float raw (int index) const { return processor.raw[(size_t) index]->load(); }

    // A press at y 22 is below the line; x 100 lies in the right half and opens the upper end, x
    // 20 the lower. Return commits the text and the pump lets it finish.
    void typeInto (RangeSlider& band, bool upper, const juce::String& text)
    {
        Mouse (band).click ({ upper ? 100.0f : 20.0f, 22.0f });
        ASSERT_NE (band.getValueEntry(), nullptr);
        band.getValueEntry()->setText (text);
        band.getValueEntry()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        pump (50);
    }
};

// The axis is logarithmic, position = log10 (hz / 20) / 3, held within 0 and 1: 200 Hz is 1 / 3, 5
// Hz and 40 kHz are clamped to the ends, and the middle is 20 * 10^1.5, about 632.456 Hz. Ends at
// 20 Hz and 20 kHz read "Off".
TEST_F (RangeSliderTest, TheAxisRunsFromTwentyHertzToTwentyKilohertzInThreeDecades)
{
    const std::pair<float, float> cases[] = {
        { 20.0f, 0.0f },    { 200.0f, 1.0f / 3.0f }, { 2000.0f, 2.0f / 3.0f },
        { 20000.0f, 1.0f }, { 5.0f, 0.0f },          { 40000.0f, 1.0f },
    };
    for (const auto& [hz, position] : cases)
        EXPECT_NEAR (RangeSlider::positionOf (hz), position, 1.0e-6f) << hz;
    EXPECT_NEAR (RangeSlider::frequencyAt (0.5f), 632.456f, 0.01f);

    auto band = makeBand (20.0f, 20000.0f);
    EXPECT_EQ (band->getBounds(), juce::Rectangle<int> (0, 0, 120, 30));
    EXPECT_EQ (band->getTitle(), "HP and LP");
    EXPECT_EQ (band->getLowText(), "Off");
    EXPECT_EQ (band->getHighText(), "Off");
    EXPECT_EQ (band->getLine(), juce::Line<float> (7.0f, 8.0f, 113.0f, 8.0f));
}

// With the ends at x 7 and 113, x 12 is 5 px from the lower end and takes it, while x 13 is 6 px
// away and takes the band. With ends at 50 and 56, x 53 is 3 px from both and takes the lower, x
// 54 the upper; x 46 and 60 are still within 5 px of one end.
TEST_F (RangeSliderTest, APressTakesTheNearerEndWithinFivePixelsElseTheBand)
{
    const struct
    {
        float lowX, highX; // where the ends are drawn
        float x;
        Part part;
    } cases[] = {
        { 7, 113, 12, Part::lowerEnd },
        { 7, 113, 13, Part::wholeBand },
        { 7, 113, 108, Part::upperEnd },
        { 7, 113, 107, Part::wholeBand },
        { 7, 113, 60, Part::wholeBand },
        { 7, 113, 0, Part::lowerEnd },
        { 7, 113, 119, Part::upperEnd },
        // Ends closer than 10 px: the strictly nearer one; halfway, the lower.
        { 50, 56, 53, Part::lowerEnd },
        { 50, 56, 54, Part::upperEnd },
        { 50, 56, 52, Part::lowerEnd },
        { 50, 56, 46, Part::lowerEnd },
        { 50, 56, 60, Part::upperEnd },
    };
    for (const auto& c : cases)
    {
        // Turns each listed x back into a position and then into Hz, so the ends are drawn at the
        // x the case names.
        auto band = makeBand (RangeSlider::frequencyAt ((c.lowX - 7.0f) / span),
                              RangeSlider::frequencyAt ((c.highX - 7.0f) / span));
        EXPECT_EQ (band->partAt (c.x), c.part) << "ends at " << c.lowX << " and " << c.highX << ", x " << c.x;

        GestureLog gestures (processor);
        Mouse mouse (*band);
        mouse.press ({ c.x, 8.0f });
        // Pressing sets the part the drag will move, releasing clears it, and a press without
        // movement leaves no gesture open.
        EXPECT_EQ (band->getDragPart(), c.part) << "pressed at " << c.x;
        mouse.release();
        EXPECT_EQ (band->getDragPart(), Part::nothing);
        EXPECT_EQ (gestures.open(), 0);
    }
}

// From 100 Hz and 1 kHz, the upper end sits at log10 (50) / 3, about 0.566, and a lower end
// dragged past it stays 0.05 below. x 7.03 is 0.03 / 106, about 0.00028 of the axis, so it snaps
// to exactly 20 Hz; 112.97 snaps likewise to 20 kHz.
TEST_F (RangeSliderTest, DraggingAnEndStopsAGapFromTheOtherAndAtTheAxisEnds)
{
    constexpr float gap = 0.0f, kept = -1.0f; // 0.05 of the axis from the other end; not written at all
    const struct
    {
        float fromX, toX;
        float lowHz, highHz;
        const char* what;
    } cases[] = {
        { xOf (posOf (100.0f)), 115.0f, gap, kept, "the lower end past the upper stops 0.05 below it" },
        { xOf (posOf (100.0f)), -30.0f, 20.0f, kept, "the lower end off the left is exactly 20 Hz" },
        { xOf (posOf (100.0f)), 7.03f, 20.0f, kept, "within 0.0005 of the left is exactly 20 Hz" },
        { xOf (posOf (1000.0f)), -30.0f, kept, gap, "the upper end past the lower stops 0.05 above it" },
        { xOf (posOf (1000.0f)), 130.0f, kept, 20000.0f, "the upper end off the right is exactly 20 kHz" },
        { xOf (posOf (1000.0f)), 112.97f, kept, 20000.0f, "within 0.0005 of the right is exactly 20 kHz" },
    };
    for (const auto& c : cases)
    {
        auto band = makeBand (100.0f, 1000.0f);
        // Kept ends are compared exactly with these values, so even a rewrite of the same
        // frequency with rounding would fail.
        const float lowBefore = raw (hp), highBefore = raw (lp);
        Mouse (*band).dragFromTo ({ c.fromX, 8.0f }, { c.toX, 8.0f }, mods::none, 6);

        if (c.lowHz == kept)
            EXPECT_EQ (raw (hp), lowBefore) << c.what;
        else if (c.lowHz == gap)
            EXPECT_NEAR (posOf (raw (hp)), posOf (raw (lp)) - 0.05f, 1.0e-4f) << c.what;
        else
            EXPECT_EQ (raw (hp), c.lowHz) << c.what;

        if (c.highHz == kept)
            EXPECT_EQ (raw (lp), highBefore) << c.what;
        else if (c.highHz == gap)
            EXPECT_NEAR (posOf (raw (lp)), posOf (raw (hp)) + 0.05f, 1.0e-4f) << c.what;
        else
            EXPECT_EQ (raw (lp), c.highHz) << c.what;

        // Every case, clamped or not, is a single undo step.
        EXPECT_EQ (undoSteps (processor), 1) << c.what;
    }
}

// 200 Hz to 2 kHz spans positions 1 / 3 to 2 / 3; dragged far left, the lower end stops at exactly
// 20 Hz and the upper at 1 / 3, 200 Hz, so the width of 1 / 3 is kept. Both parameters open a
// gesture, the lower end's first, and one undo restores both.
TEST_F (RangeSliderTest, DraggingTheBandKeepsItsWidthAsOneStepForBoth)
{
    auto band = makeBand (200.0f, 2000.0f);
    GestureLog gestures (processor);
    Mouse (*band).dragFromTo ({ 60.0f, 8.0f }, { -100.0f, 8.0f }, mods::none, 8);

    EXPECT_EQ (raw (hp), 20.0f) << "off the left: exactly 20 Hz";
    EXPECT_NEAR (posOf (raw (lp)), 1.0f / 3.0f, 1.0e-4f) << "the width kept";
    EXPECT_EQ (undoSteps (processor), 1);
    EXPECT_EQ (gestures.open(), 0);
    EXPECT_EQ (gestures.events.front(), "+5");
    EXPECT_EQ (gestures.events[1], "+7");

    ASSERT_TRUE (processor.history->undo());
    EXPECT_NEAR (raw (hp), 200.0f, 0.01f);
    EXPECT_NEAR (raw (lp), 2000.0f, 0.1f);

    // To the right end, likewise.
    Mouse (*band).dragFromTo ({ 60.0f, 8.0f }, { 300.0f, 8.0f });
    // Dragged far right, the upper end is exactly 20 kHz and the lower end stays a third of the
    // axis below, at 2 kHz.
    EXPECT_EQ (raw (lp), 20000.0f);
    EXPECT_NEAR (posOf (raw (hp)), 2.0f / 3.0f, 1.0e-4f);
}

// These ends fall between pixels, so the handles are drawn at rounded x; a click there or on the
// band must write nothing, even though that x turned back into a frequency would differ slightly.
TEST_F (RangeSliderTest, AClickThatMovesNothingRecordsNoStep)
{
    // Frequencies that do not survive position -> Hz -> normalised unchanged.
    const float lowHz = 150.3f, highHz = 5123.7f;
    const struct
    {
        float x;
        const char* what;
    } cases[] = {
        { 60.0f, "the band" },
        { (float) juce::roundToInt (xOf (posOf (lowHz))), "the lower handle where it is drawn" },
        { (float) juce::roundToInt (xOf (posOf (highHz))), "the upper handle where it is drawn" },
    };
    for (const auto& c : cases)
    {
        auto band = makeBand (lowHz, highHz);
        const float lowBefore = raw (hp), highBefore = raw (lp);
        Mouse (*band).click ({ c.x, 8.0f });
        EXPECT_EQ (raw (hp), lowBefore) << c.what;
        EXPECT_EQ (raw (lp), highBefore) << c.what;
        EXPECT_EQ (undoSteps (processor), 0) << c.what;
    }

    // A press beside a handle still moves it there, and only that end.
    auto band = makeBand (lowHz, highHz);
    const float highBefore = raw (lp);
    // 3 px right of the lower handle is within its 5 px reach, so the press takes that end and
    // sets it from x, (x - 7) / 106, as one step.
    const float x = (float) juce::roundToInt (xOf (posOf (lowHz))) + 3.0f;
    Mouse (*band).click ({ x, 8.0f });
    EXPECT_NEAR (posOf (raw (hp)), (x - 7.0f) / span, 1.0e-5f);
    EXPECT_EQ (raw (lp), highBefore);
    EXPECT_EQ (undoSteps (processor), 1);
}

// Both presses of the double-click land on the band and move nothing, so the only step is setting
// both ends to the axis ends, and one undo brings both back.
TEST_F (RangeSliderTest, ADoubleClickOnTheLineSwitchesBothFiltersOffAsOneStep)
{
    auto band = makeBand (150.3f, 5123.7f);
    GestureLog gestures (processor);
    Mouse (*band).doubleClick ({ 60.0f, 8.0f });
    EXPECT_EQ (raw (hp), 20.0f);
    EXPECT_EQ (raw (lp), 20000.0f);
    EXPECT_EQ (undoSteps (processor), 1) << "the two presses on the band moved nothing";
    EXPECT_EQ (gestures.open(), 0);
    ASSERT_TRUE (processor.history->undo());
    EXPECT_NEAR (raw (hp), 150.3f, 0.01f);
    EXPECT_NEAR (raw (lp), 5123.7f, 0.1f);
}

// The entry is 70 px wide; for the lower end it starts at the line's left end, x 7, and for the
// upper it ends at 113, starting at 43. A second press below the line moves the same entry to the
// other end rather than opening another.
TEST_F (RangeSliderTest, APressUnderTheLineTypesTheEndOnThatSide)
{
    auto band = makeBand (150.0f, 5000.0f);
    Mouse (*band).click ({ 20.0f, 22.0f });
    ASSERT_NE (band->getValueEntry(), nullptr);
    EXPECT_EQ (band->getValueEntry()->getBounds(), juce::Rectangle<int> (7, 15, 70, 15));
    EXPECT_EQ (band->getValueEntry()->getText(), "150 Hz");

    Mouse (*band).click ({ 90.0f, 22.0f }); // the right half, beside the open entry
    ASSERT_NE (band->getValueEntry(), nullptr);
    EXPECT_EQ (band->getValueEntry()->getBounds(), juce::Rectangle<int> (43, 15, 70, 15));
    EXPECT_EQ (band->getValueEntry()->getText(), "5.00 kHz");
    EXPECT_EQ (findAll<farrow::ui::ValueEntry> (*band).size(), 1u) << "one entry for both ends";
}

// From 2 kHz, position 2 / 3, the upper end must be at least 0.05 higher: 20 * 10^(3 * 0.7167) is
// about 2825 Hz, so a typed 1000 lands there. Below 1 kHz, position about 0.566, the lower end
// stops near 0.516, roughly 707.9 Hz. "off" and values beyond the axis give its ends; "A4" is read
// as 440 Hz.
TEST_F (RangeSliderTest, ATypedEndIsPushedAGapFromTheOtherEnd)
{
    const struct
    {
        float lowHz, highHz;
        bool upper;
        const char* text;
        float expectLow, expectHigh;
    } cases[] = {
        { 2000.0f, 20000.0f, true, "1000", 2000.0f, 2825.0f }, // 0.05 of the axis above 2 kHz
        { 2000.0f, 20000.0f, true, "8k", 2000.0f, 8000.0f },   // far enough: as typed
        { 100.0f, 1000.0f, false, "5k", 707.9f, 1000.0f },     // 0.05 below 1 kHz
        { 100.0f, 1000.0f, false, "off", 20.0f, 1000.0f },     // the axis end
        { 100.0f, 19000.0f, true, "off", 100.0f, 20000.0f },
        { 100.0f, 1000.0f, false, "A4", 440.0f, 1000.0f }, // a note
        { 100.0f, 1000.0f, false, "5", 20.0f, 1000.0f },   // below the axis: its end
        { 100.0f, 1000.0f, true, "99999", 100.0f, 20000.0f },
    };
    for (const auto& c : cases)
    {
        auto band = makeBand (c.lowHz, c.highHz);
        typeInto (*band, c.upper, c.text);
        // Allows an error of 2e-4 of the expected frequency.
        EXPECT_NEAR (raw (hp), c.expectLow, c.expectLow * 2.0e-4f) << c.text;
        EXPECT_NEAR (raw (lp), c.expectHigh, c.expectHigh * 2.0e-4f) << c.text;
        EXPECT_EQ (undoSteps (processor), 1) << c.text;
        EXPECT_EQ (band->getValueEntry(), nullptr) << c.text;
    }
}

// 1000 and 1100 Hz are only log10 (1.1) / 3, about 0.014, apart, less than the gap, so any write
// would shift an end; blank and non-finite text, into either end, must open no gesture and record
// no step.
TEST_F (RangeSliderTest, BlankAndNonFiniteTypedEndsChangeNothing)
{
    // The ends closer than the gap (automation put them there): anything written to
    // one would push it away from the other.
    for (const char* text : { "", "   ", "nan", "NaN Hz", "inf", "-inf", "1e999" })
    {
        for (const bool upper : { true, false })
        {
            auto band = makeBand (1000.0f, 1100.0f);
            const float lowBefore = raw (hp), highBefore = raw (lp);
            GestureLog gestures (processor);
            typeInto (*band, upper, text);
            EXPECT_EQ (raw (hp), lowBefore) << "'" << text << "' into the " << (upper ? "upper" : "lower") << " end";
            EXPECT_EQ (raw (lp), highBefore) << "'" << text << "' into the " << (upper ? "upper" : "lower") << " end";
            EXPECT_TRUE (gestures.events.empty()) << text;
            EXPECT_EQ (undoSteps (processor), 0) << text;
        }
    }
}

// Dragging the band opens a gesture for each parameter; destroying the band before release must
// close both and keep the partial drag as one step.
TEST_F (RangeSliderTest, ABandDeletedMidDragClosesBothGestures)
{
    auto band = makeBand (200.0f, 2000.0f);
    GestureLog gestures (processor);
    Mouse mouse (*band);
    mouse.press ({ 60.0f, 8.0f });
    mouse.drag ({ 70.0f, 8.0f });
    EXPECT_EQ (gestures.open(), 2);
    band.reset();
    mouse.release();
    EXPECT_EQ (gestures.open(), 0);
    EXPECT_TRUE (processor.history->isIdle());
    EXPECT_EQ (undoSteps (processor), 1);
}

// Macro 2 pulls the HP down by 0.3 and macro 4 pushes the LP up by 0.3, with both macros set to
// full. Handles and marks are drawn at whole pixels, so their x are rounded the same way, and the
// marks are asserted to lie more than 8 px outside the handles so their samples cannot overlap.
TEST_F (RangeSliderTest, DrawsTheBandItsHandlesAndEachEndsMark)
{
    const auto pedal = juce::Colour (0xffc06ad8);
    auto band = makeBand (400.0f, 2000.0f);
    processor.setDepth (2, hp, -0.3f);
    processor.setDepth (4, lp, 0.3f);
    setNormalised (processor, farrow::pMacro1 + 1, 1.0f);
    setNormalised (processor, farrow::pMacro1 + 3, 1.0f);
    band->refresh();
    band->setLineColour (pedal);

    const float xl = (float) juce::roundToInt (posOf (400.0f) * span) + 7.0f;
    const float xh = (float) juce::roundToInt (posOf (2000.0f) * span) + 7.0f;
    const float markLow = (float) juce::roundToInt (band->getShownModLow().modNorm * span) + 7.0f;
    const float markHigh = (float) juce::roundToInt (band->getShownModHigh().modNorm * span) + 7.0f;
    ASSERT_LT (markLow, xl - 8.0f);
    ASSERT_GT (markHigh, xh + 8.0f);

    const Zoomed picture (*band);
    savePicture (picture.image, "band");
    // As on the line slider, the core is the line colour a third of the way to white, and each
    // handle a quarter of the way.
    auto lightened = [] (juce::uint8 c) { return (juce::uint8) (255 - (255 - c) * 2.0 / 3.0); };
    const auto core = juce::Colour (lightened (pedal.getRed()), lightened (pedal.getGreen()),
                                    lightened (pedal.getBlue()), pedal.getAlpha());
    const auto handle = pedal.interpolatedWith (juce::Colours::white, 0.25f);

    EXPECT_TRUE (picture.has ({ (xl + xh) / 2.0f, 8.0f }, core)) << "the band's core";
    EXPECT_TRUE (picture.has ({ xl, 8.0f }, handle)) << "the lower handle";
    EXPECT_TRUE (picture.has ({ xh, 8.0f }, handle)) << "the upper handle";
    // Between the upper handle and the line's end at 113 only the faint track shows.
    EXPECT_TRUE (picture.has ({ (xh + 113.0f) / 2.0f, 8.0f }, theme::textFaint.withAlpha ((juce::uint8) 0x73)))
        << "the track above the band";
    EXPECT_TRUE (picture.has ({ markLow, 3.0f }, theme::sourceColour (2))) << "the HP's mark in macro 2's colour";
    EXPECT_TRUE (picture.has ({ markHigh, 3.0f }, theme::sourceColour (4))) << "the LP's mark in macro 4's colour";
}

// Without a refresh the band has read no parameters and is drawn from 0 to 1.
TEST_F (RangeSliderTest, BeforeItsFirstRefreshTheBandSpansTheWholeAxis)
{
    RangeSlider band (processor, hp, lp);
    EXPECT_FLOAT_EQ (band.getDrawnLow(), 0.0f);
    EXPECT_FLOAT_EQ (band.getDrawnHigh(), 1.0f);
}

} // namespace
