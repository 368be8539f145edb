// The line slider: the value under the mouse, drags as one step with any button,
// the typed value, the reset, and what it draws.

#include "tests/ui/controls/ControlTests.h"

#include "ui/controls/LineSlider.h"
#include "ui/look/Theme.h"

namespace
{
using namespace farrow::test;
namespace theme = farrow::ui::theme;
using farrow::ui::LineSlider;

// The first slot's mix parameter; its slider is titled "Slot 1 Mix", so slot index 0 is shown
// counted from one.
constexpr int slot1Mix = farrow::slotParam (0, farrow::offMix);

class LineSliderTest : public EditorFixture
{
protected:
    // Refreshes before returning so the shown value already matches the parameter; each test
    // therefore sets the parameter before it makes the slider.
    std::unique_ptr<LineSlider> makeSlider (int index = slot1Mix)
    {
        auto slider = std::make_unique<LineSlider> (processor, index, "MIX");
        slider->setVisible (true);
        slider->refresh();
        return slider;
    }
};

// The line runs from x 7 to 113 at y 8, a span of 106 px that every x in these tests is measured
// against; the untouched mix parameter shows as 100 % and a full line.
TEST_F (LineSliderTest, IsOneHundredTwentyByTwentyEightWithItsLineSevenInFromEitherSide)
{
    auto slider = makeSlider();
    EXPECT_EQ (slider->getBounds(), juce::Rectangle<int> (0, 0, 120, 28));
    EXPECT_EQ (slider->getTitle(), "Slot 1 Mix");
    EXPECT_EQ (slider->getTooltip(), "") << "the owner sets it";
    EXPECT_EQ (slider->getLine(), juce::Line<float> (7.0f, 8.0f, 113.0f, 8.0f));
    EXPECT_EQ (slider->getValueText(), "100 %");
    EXPECT_FLOAT_EQ (slider->getShownNorm(), 1.0f);
}

// The value is (x - 7) / 106, held within 0 and 1: x 33.5 gives 26.5 / 106 = 0.25, x 60 gives 0.5,
// and x 0 and 119, off the line, give 0 and 1. Right and ctrl presses act like a plain one.
TEST_F (LineSliderTest, APressPutsTheValueUnderTheMouseWithAnyButton)
{
    const struct
    {
        float x;
        int modifiers;
        float value;
    } cases[] = {
        { 0.0f, mods::none, 0.0f },   { 7.0f, mods::none, 0.0f },   { 60.0f, mods::none, 0.5f },
        { 113.0f, mods::none, 1.0f }, { 119.0f, mods::none, 1.0f }, { 33.5f, mods::none, 0.25f },
        { 60.0f, mods::right, 0.5f }, { 33.5f, mods::ctrl, 0.25f }, { 7.0f, mods::right, 0.0f },
    };
    // Each case starts from 0.8 with an empty undo history, so the single step and the one opening
    // and closing pair of gesture entries belong to that click alone.
    for (const auto& c : cases)
    {
        setNormalised (processor, slot1Mix, 0.8f);
        processor.history->undoManager.clearUndoHistory();
        auto slider = makeSlider();
        GestureLog gestures (processor);
        Mouse (*slider).click ({ c.x, 8.0f }, c.modifiers);

        EXPECT_FLOAT_EQ (normalised (processor, slot1Mix), c.value) << "x " << c.x << " mods " << c.modifiers;
        // The slider's own shown value follows the press, with no further refresh.
        EXPECT_FLOAT_EQ (slider->getShownNorm(), c.value) << "shown at once";
        EXPECT_EQ (gestures.events, (std::vector<std::string> { "+6", "-6" }));
        EXPECT_EQ (undoSteps (processor), 1);
    }
}

// The drag starts at x 100 and ends at x 33.5, 22 px below the line, yet still sets 0.25 from x
// alone; its eight moves make one step.
TEST_F (LineSliderTest, ADragIsOneStepAndADeletedSliderClosesItsGesture)
{
    setNormalised (processor, slot1Mix, 0.8f);
    auto slider = makeSlider();
    GestureLog gestures (processor);
    Mouse mouse (*slider);

    mouse.dragFromTo ({ 100.0f, 4.0f }, { 33.5f, 30.0f }, mods::none, 8); // the drag may leave the line
    EXPECT_FLOAT_EQ (normalised (processor, slot1Mix), 0.25f);
    EXPECT_EQ (undoSteps (processor), 1);
    EXPECT_EQ (gestures.events, (std::vector<std::string> { "+6", "-6" }));

    // After this press and drag the slider is destroyed while the mouse is still down; the release
    // then finds no slider, yet the gesture must already be closed and the history idle, with the
    // partial drag kept as a second step.
    mouse.press ({ 60.0f, 8.0f });
    mouse.drag ({ 80.0f, 8.0f });
    EXPECT_TRUE (slider->isDragging());
    slider.reset();
    mouse.release();
    EXPECT_EQ (gestures.open(), 0);
    EXPECT_TRUE (processor.history->isIdle());
    EXPECT_EQ (undoSteps (processor), 2);
}

// y 20 is below the line at y 8, so the press opens a value entry instead of moving the value; the
// entry is 68 px wide and centred, 26 + 34 = 60.
TEST_F (LineSliderTest, APressUnderTheLineTypesAValue)
{
    setNormalised (processor, slot1Mix, 0.8f);
    auto slider = makeSlider();
    Mouse (*slider).click ({ 100.0f, 20.0f });

    auto* entry = slider->getValueEntry();
    ASSERT_NE (entry, nullptr);
    EXPECT_EQ (entry->getBounds(), juce::Rectangle<int> (26, 13, 68, 15));
    EXPECT_EQ (entry->getText(), "80 %");
    EXPECT_FLOAT_EQ (normalised (processor, slot1Mix), 0.8f) << "no drag";

    // "35" with no unit is read as 35 %; the check waits until after pump (50), and by then the
    // value is 0.35 in one step and the entry is gone.
    entry->setText ("35");
    entry->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pump (50);
    EXPECT_FLOAT_EQ (normalised (processor, slot1Mix), 0.35f);
    EXPECT_EQ (undoSteps (processor), 1);
    EXPECT_EQ (slider->getValueEntry(), nullptr);
}

// The double-click's first press already moves the value to x 40, (40 - 7) / 106 = 33 / 106; the
// reset to the default 1.0 is recorded apart, so one undo leaves 33 / 106 and not the starting
// 0.3.
TEST_F (LineSliderTest, ADoubleClickOnTheLineReturnsToTheDefault)
{
    setNormalised (processor, slot1Mix, 0.3f);
    auto slider = makeSlider();
    GestureLog gestures (processor);
    Mouse (*slider).doubleClick ({ 40.0f, 8.0f });
    EXPECT_FLOAT_EQ (normalised (processor, slot1Mix), 1.0f);
    EXPECT_EQ (gestures.open(), 0);
    ASSERT_TRUE (processor.history->undo());
    EXPECT_FLOAT_EQ (normalised (processor, slot1Mix), 33.0f / 106.0f) << "the reset is a step of its own";
}

// The slider sits in a panel that is disabled afterward; a drag, a double-click and a press below
// the line all leave 0.3 and open no entry.
TEST_F (LineSliderTest, ADisabledSliderTakesNoPress)
{
    setNormalised (processor, slot1Mix, 0.3f);
    juce::Component panel;
    panel.setSize (120, 28);
    panel.setVisible (true);
    auto slider = makeSlider();
    panel.addAndMakeVisible (*slider);
    panel.setEnabled (false);
    Mouse mouse (panel);
    mouse.dragFromTo ({ 20.0f, 8.0f }, { 100.0f, 8.0f });
    mouse.doubleClick ({ 20.0f, 8.0f });
    mouse.click ({ 60.0f, 20.0f });
    EXPECT_FLOAT_EQ (normalised (processor, slot1Mix), 0.3f);
    EXPECT_EQ (slider->getValueEntry(), nullptr);
}

// The value 0.5 puts the handle at x 60; macro 2 at full with a depth of -0.25 is heard at 0.25,
// whose mark sits at 7 + 0.25 * 106 = 33.5.
TEST_F (LineSliderTest, DrawsItsLineHandleAndMarkInTheirColours)
{
    const auto pedal = juce::Colour (0xff4fb0e0);
    setNormalised (processor, slot1Mix, 0.5f);
    processor.setDepth (2, slot1Mix, -0.25f);
    setNormalised (processor, farrow::pMacro1 + 1, 1.0f); // heard at 0.25
    auto slider = makeSlider();
    slider->setLineColour (pedal);
    ASSERT_FLOAT_EQ (slider->getShownModulation().modNorm, 0.25f);

    // Sample points are multiplied by four to reach the zoomed picture's pixels and are compared
    // with a tolerance of 6.
    const Zoomed picture (*slider);
    savePicture (picture.image, "line-slider");
    // The line's core is the line colour moved a third of the way to white: each channel becomes
    // 255 - (255 - c) * 2 / 3.
    auto lightened = [] (juce::uint8 c) { return (juce::uint8) (255 - (255 - c) * 2.0 / 3.0); };
    const auto core = juce::Colour (lightened (pedal.getRed()), lightened (pedal.getGreen()),
                                    lightened (pedal.getBlue()), pedal.getAlpha());
    expectSamples (
        picture.image,
        {
            { (juce::Point<float> (50.0f, 8.0f) * 4.0f).toInt(), core, "the line's core" },
            { (juce::Point<float> (60.0f, 8.0f) * 4.0f).toInt(), pedal.interpolatedWith (juce::Colours::white, 0.25f),
              "the handle" },
            { (juce::Point<float> (90.0f, 8.0f) * 4.0f).toInt(), theme::textFaint.withAlpha ((juce::uint8) 0x73),
              "the track past the handle" },
            { (juce::Point<float> (33.5f, 3.0f) * 4.0f).toInt(), theme::sourceColour (2), "macro 2's mark at 0.25" },
        },
        6);
    // Above the line at x 90, beyond the handle, nothing is drawn.
    EXPECT_TRUE (picture.has ({ 90.0f, 4.0f }, juce::Colours::transparentBlack)) << "no glow past the handle";

    // Disabled: no line, a faint handle.
    juce::Component panel;
    // Moving the slider into a disabled panel makes it draw disabled: the handle in the faint text
    // colour and only the bare track where the line was.
    panel.setSize (120, 28);
    panel.addAndMakeVisible (*slider);
    panel.setEnabled (false);
    const Zoomed disabled (*slider);
    EXPECT_TRUE (disabled.has ({ 60.0f, 8.0f }, theme::textFaint));
    EXPECT_TRUE (disabled.has ({ 30.0f, 8.0f }, theme::textFaint.withAlpha ((juce::uint8) 0x73))) << "bare track";
}

} // namespace
