// The morph strip: where a press puts Morph, what makes an undo step, the popup
// click, the double-click to A, a strip deleted mid-drag, and its drawing.

#include "tests/ui/Harness.h"

#include "ui/look/Theme.h"
#include "ui/modulation/MorphStrip.h"

namespace
{
using namespace farrow::test;
namespace theme = farrow::ui::theme;

// Each test drives one strip of 290 by 38 pixels through the fixture's processor. The helpers read
// back the Morph parameter, the number of undo steps and how many gestures are open.
class MorphStripTest : public EditorFixture
{
protected:
    farrow::ui::MorphStrip strip { processor };
    Mouse mouse { strip };

    MorphStripTest()
    {
        strip.setBounds (0, 0, 290, 38);
        strip.setVisible (true);
        strip.refresh();
    }

    float morph() const { return processor.params[(size_t) farrow::pMorph]->getValue(); }
    void setMorph (float v) { processor.params[(size_t) farrow::pMorph]->setValueNotifyingHost (v); }
    int undoSteps() const { return processor.history->undoManager.getUndoDescriptions().size(); }
    int openGestures() const { return processor.history->getGestureDepth(); }
};

TEST_F (MorphStripTest, APressSetsMorphFromTheHandleInsetOfSixPixels)
{
    struct Case
    {
        float x, morph;
    };
    // The track runs from x 6 to x 284, which is 278 pixels. So x 145 gives (145 - 6) / 278 = 0.5,
    // while x 0 and x 289 lie outside it and clamp to 0 and 1.
    const Case cases[] = { { 0.0f, 0.0f }, { 6.0f, 0.0f }, { 145.0f, 0.5f }, { 284.0f, 1.0f }, { 289.0f, 1.0f } };
    for (const auto& c : cases)
    {
        // Each press starts from 0.25, so a press that left Morph alone shows as a failure.
        setMorph (0.25f);
        mouse.click ({ c.x, 19.0f });
        EXPECT_NEAR (morph(), c.morph, 1e-6f) << "press at x " << c.x;
        EXPECT_FLOAT_EQ (strip.getShownValue(), morph()) << "the strip shows what it set";
    }
}

// At 10 pixels the two insets leave 10 - 12 = -2, so the divisor becomes 1: x 6 gives 0 and x 7
// gives (7 - 6) / 1 = 1.
TEST_F (MorphStripTest, AStripNarrowerThanTheTwoInsetsDividesByOne)
{
    strip.setSize (10, 38);
    mouse.click ({ 6.0f, 19.0f });
    EXPECT_EQ (morph(), 0.0f);
    mouse.click ({ 7.0f, 19.0f });
    EXPECT_EQ (morph(), 1.0f);
}

// Both a right-button press and a ctrl press count as popup clicks: neither opens a gesture, moves
// Morph under the drag nor leaves an undo step.
TEST_F (MorphStripTest, APopupClickGoesToOnPopupAndChangesNothing)
{
    int popups = 0;
    strip.onPopup = [&] { ++popups; };
    setMorph (0.25f);

    for (const auto modifiers : { mods::right, mods::ctrl })
    {
        mouse.press ({ 200.0f, 19.0f }, modifiers);
        EXPECT_EQ (openGestures(), 0);
        mouse.drag ({ 250.0f, 19.0f });
        mouse.release();
    }

    EXPECT_EQ (popups, 2);
    EXPECT_EQ (morph(), 0.25f);
    EXPECT_EQ (undoSteps(), 0);
    EXPECT_FALSE (strip.isDragging());
}

// With onPopup empty the right button is an ordinary press, so x 145 gives 0.5 as the left button
// would.
TEST_F (MorphStripTest, WithoutOnPopupARightClickMovesTheStrip)
{
    mouse.click ({ 145.0f, 19.0f }, mods::right);
    EXPECT_NEAR (morph(), 0.5f, 1e-6f);
}

// The gesture opens at the press and closes at the release, and the two drags between them fold
// into that single step.
TEST_F (MorphStripTest, PressDragAndReleaseAreOneUndoStep)
{
    mouse.press ({ 60.0f, 19.0f });
    EXPECT_TRUE (strip.isDragging());
    EXPECT_EQ (openGestures(), 1);
    mouse.drag ({ 120.0f, 19.0f });
    mouse.drag ({ 284.0f, 19.0f });
    EXPECT_EQ (morph(), 1.0f);
    mouse.release();

    EXPECT_FALSE (strip.isDragging());
    EXPECT_EQ (openGestures(), 0);
    ASSERT_EQ (undoSteps(), 1);

    // The press at x 60 already moved Morph to (60 - 6) / 278, about 0.19, yet undo returns to 0,
    // so the step starts from the value before the press.
    processor.history->undo();
    EXPECT_EQ (morph(), 0.0f) << "undo goes back to where Morph stood before the press";
    EXPECT_FALSE (processor.history->undoManager.canUndo());
}

// Going back to A leaves no gesture or group open, and with Morph at 0 the depth of 0.4 on Drive
// adds nothing: the modulated value equals the knob's own.
TEST_F (MorphStripTest, ADoubleClickSendsTheBoardBackToA)
{
    // The knob of slot 1's Drive has a morph range: at the B end the audio path hears more.
    processor.setDepth (0, farrow::slotParam (0, farrow::offDrive), 0.4f);
    setMorph (1.0f);

    mouse.doubleClick ({ 200.0f, 19.0f });

    EXPECT_EQ (morph(), 0.0f);
    EXPECT_EQ (openGestures(), 0);
    EXPECT_EQ (processor.history->getGroupDepth(), 0);
    const int drive = farrow::slotParam (0, farrow::offDrive);
    EXPECT_FLOAT_EQ (processor.getModulatedNorm (drive), processor.params[(size_t) drive]->getValue());
}

// In absolute mode the knob is given 0.2 and 0.8 with setMorphEnd switched between them. The press
// at x 6 puts Morph at 0, and the knob must follow within the click.
TEST_F (MorphStripTest, APressMovesAnAbsoluteMorphAtOnce)
{
    const int drive = farrow::slotParam (0, farrow::offDrive);
    auto& knob = *processor.params[(size_t) drive];
    processor.setMorphAbsolute (true);
    knob.setValueNotifyingHost (0.2f);
    processor.setMorphEnd (false);
    knob.setValueNotifyingHost (0.8f);
    processor.setMorphEnd (true);
    mouse.click ({ 6.0f, 19.0f });

    EXPECT_NEAR (knob.getValue(), 0.2f, 1e-6f) << "the knob is at A without waiting for the processor's timer";
}

// The strip is reached through its parent's mouse at x 200, inside the strip's 290 pixels;
// disabling the parent alone must stop it.
TEST_F (MorphStripTest, ADisabledStripIgnoresPressesAndDoubleClicks)
{
    juce::Component parent;
    parent.setBounds (0, 0, 300, 40);
    parent.addAndMakeVisible (strip);
    parent.setEnabled (false);
    setMorph (0.25f);

    Mouse parentMouse (parent);
    parentMouse.press ({ 200.0f, 19.0f });
    EXPECT_EQ (openGestures(), 0);
    parentMouse.release();
    parentMouse.doubleClick ({ 200.0f, 19.0f });
    EXPECT_EQ (morph(), 0.25f);
    EXPECT_EQ (undoSteps(), 0);
}

// A strip freed while its gesture is open closes that gesture itself: the drag is kept as one undo
// step and the history is idle, though no release arrives.
TEST_F (MorphStripTest, DeletingTheStripMidDragEndsItsGesture)
{
    auto owned = std::make_unique<farrow::ui::MorphStrip> (processor);
    owned->setBounds (0, 0, 290, 38);
    owned->setVisible (true);
    Mouse ownMouse (*owned);
    ownMouse.press ({ 60.0f, 19.0f });
    ownMouse.drag ({ 200.0f, 19.0f });
    EXPECT_EQ (openGestures(), 1);

    owned.reset();
    ownMouse.release(); // goes nowhere: the strip is gone

    EXPECT_EQ (openGestures(), 0);
    EXPECT_EQ (undoSteps(), 1);
    EXPECT_TRUE (processor.history->isIdle());
}

TEST_F (MorphStripTest, DrawsTheFillUpToTheHandleAndTheBorderOfTheMode)
{
    setMorph (0.5f);
    strip.refresh();
    auto picture = snapshot (strip);
    savePicture (picture, "morph-strip-relative", 4);

    // The handle's centre for Morph at 0.5 is 6 + 0.5 * 278 = 145.
    const int handleX = 145;
    expectSamples (picture, {
                                { { handleX, 19 }, juce::Colours::white, "handle" },
                                { { 250, 19 }, theme::knobBody, "no fill right of the handle" },
                                { { 200, 0 }, theme::grid, "border in relative mode" },
                            });
    // Left of the handle the morph colour grows towards it.
    const auto near = picture.getPixelAt (handleX - 12, 19), far = picture.getPixelAt (20, 19);
    // Bluer near the handle than at x 20, and bluer at x 20 than the bare body, so the fill
    // reaches x 20 and grows toward the handle.
    EXPECT_GT (near.getBlue(), far.getBlue());
    EXPECT_GT (far.getBlue(), theme::knobBody.getBlue());

    processor.setMorphAbsolute (true);
    strip.refresh();
    picture = snapshot (strip);
    savePicture (picture, "morph-strip-absolute", 4);
    const auto border = picture.getPixelAt (200, 0);
    // After the switch to absolute mode the top edge must be clearly bluer than the grid colour it
    // had in relative mode.
    EXPECT_GT (border.getBlue(), theme::grid.getBlue() + 60) << "the border lights in the morph's colour";
}

} // namespace
