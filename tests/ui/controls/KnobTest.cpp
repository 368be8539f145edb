// The parameter knob: where a press goes, drags and resets as undo steps, popup
// clicks, gestures closed when a knob dies mid-drag, and the modulation marks.

#include "tests/ui/controls/ControlTests.h"

#include "plugin/modulation/Modulation.h"
#include "ui/controls/ControlBasics.h"
#include "ui/controls/Knob.h"
#include "ui/look/Theme.h"

namespace
{
using namespace farrow::test;
namespace theme = farrow::ui::theme;
using farrow::ui::Knob;

constexpr int macro1 = farrow::pMacro1;
// Macro 1 shows up as index 82 in the gesture logs below.
constexpr int slot1Drive = farrow::slotParam (0, farrow::offDrive);

// A 60 x 84 knob's face: the slider at (0, 14, 60, 56), its track around (30, 42).
const juce::Point<float> faceCentre { 30.0f, 42.0f };
// The face's body lies 4.5 units inside the track, at a radius of 17.5.
constexpr float trackRadius = 22.0f;
constexpr float bodyRadius = trackRadius - 4.5f;

class KnobTest : public EditorFixture
{
protected:
    // Made visible and refreshed so that it shows the parameter's current value before anything
    // reads it. It comes at its default 60 x 84 size.
    std::unique_ptr<Knob> makeKnob (int index)
    {
        auto knob = std::make_unique<Knob> (processor, index, "Knob");
        knob->setVisible (true);
        knob->refresh();
        return knob;
    }

    /** The angle of a normalised value on the knob's dial. */
    static float angleOf (const Knob& knob, float v)
    {
        const auto& r = knob.getSlider().getRotaryParameters();
        return r.startAngleRadians + v * (r.endAngleRadians - r.startAngleRadians);
    }
};

TEST_F (KnobTest, IsSixtyByEightyFourWithTheFaceBetweenTheRows)
{
    auto knob = makeKnob (farrow::pInput);
    EXPECT_EQ (knob->getBounds(), juce::Rectangle<int> (0, 0, 60, 84));
    EXPECT_EQ (knob->getSlider().getBounds(), juce::Rectangle<int> (0, 14, 60, 56));

    const auto& rotary = knob->getSlider().getRotaryParameters();
    // The dial spans 1.6π, a gap of 0.4π centred at 6 o'clock, and its middle sits at 12 o'clock.
    EXPECT_FLOAT_EQ (rotary.startAngleRadians, juce::MathConstants<float>::pi * 1.2f);
    EXPECT_FLOAT_EQ (rotary.endAngleRadians, juce::MathConstants<float>::pi * 2.8f);

    EXPECT_EQ (knob->getSlider().getTitle(), "Input");
    EXPECT_EQ (knob->getSlider().getTooltip(),
               farrow::ui::paramHelp (farrow::pInput)
                   + ".  Double-click: back to where it starts. Click the value under it to type one");
    // The input's default is 0 dB.
    EXPECT_EQ (knob->getValueText(), "0.0 dB");

    // A knob laid out wider than high keeps a square face centred on it.
    knob->setSize (100, 84);
    // (100 - 60) / 2 = 20 px on each side.
    EXPECT_EQ (knob->getSlider().getBounds(), juce::Rectangle<int> (20, 14, 60, 56));
}

// The slider covers y 14 to 69, the name row is above it and the value row below.
TEST_F (KnobTest, APressOnTheValueRowTypesOnTheNameRowIsALabelClickBetweenTurns)
{
    auto knob = makeKnob (macro1);
    int labelClicks = 0;
    knob->onLabelClick = [&] { ++labelClicks; };
    Mouse mouse (*knob);

    EXPECT_EQ (mouse.press ({ 30.0f, 14.0f }), &knob->getSlider()) << "y 14: the face";
    mouse.release();
    EXPECT_EQ (mouse.press ({ 30.0f, 69.0f }), &knob->getSlider()) << "y 69: the face";
    mouse.release();
    EXPECT_EQ (knob->getValueEntry(), nullptr);
    EXPECT_EQ (labelClicks, 0);

    mouse.click ({ 30.0f, 13.0f });
    EXPECT_EQ (labelClicks, 1) << "y 13: the name row";
    EXPECT_EQ (knob->getValueEntry(), nullptr);

    mouse.click ({ 30.0f, 70.0f });
    ASSERT_NE (knob->getValueEntry(), nullptr) << "y 70: the value row";
    // The entry reaches 2 px up over the slider's lowest rows.
    EXPECT_EQ (knob->getValueEntry()->getBounds(), juce::Rectangle<int> (0, 68, 60, 16));
    // Macro 1 at 0 reads as 0 %.
    EXPECT_EQ (knob->getValueEntry()->getText(), "0 %");
    EXPECT_EQ (labelClicks, 1);
}

TEST_F (KnobTest, DraggingUpFiftyPixelsAddsAFifthAsOneUndoStep)
{
    // Up and right both raise it, 250 px for the whole range; Ctrl on a knob without a
    // popup drags the same way (the framework would read it as velocity mode).
    const struct
    {
        juce::Point<float> to;
        int modifiers;
        const char* what;
    } cases[] = {
        { { 30.0f, -8.0f }, mods::none, "50 px up" },
        { { 80.0f, 42.0f }, mods::none, "50 px right" },
        { { 55.0f, 17.0f }, mods::none, "25 px right and 25 px up" },
        { { 30.0f, -8.0f }, mods::ctrl, "50 px up with Ctrl held" },
    };
    for (const auto& c : cases)
    {
        // Every case starts from 0.3 with an empty history and a fresh knob.
        setNormalised (processor, macro1, 0.3f);
        processor.history->undoManager.clearUndoHistory();
        auto knob = makeKnob (macro1);
        GestureLog gestures (processor);
        Mouse mouse (*knob);

        // Each case moves 50 px in total, counting up and right together: 50 / 250 = 0.2, so the
        // value goes from 0.3 to 0.5. The diagonal case adds 25 + 25.
        mouse.dragFromTo (faceCentre, c.to, c.modifiers, 10);
        EXPECT_NEAR (normalised (processor, macro1), 0.5f, 1.0e-5f) << c.what;
        EXPECT_EQ (undoSteps (processor), 1) << c.what;
        // Exactly one begin and one end on macro 1, however many drag events came in between.
        EXPECT_EQ (gestures.events, (std::vector<std::string> { "+82", "-82" })) << c.what;
        EXPECT_FALSE (knob->isDragging()) << c.what;

        ASSERT_TRUE (processor.history->undo()) << c.what;
        EXPECT_NEAR (normalised (processor, macro1), 0.3f, 1.0e-6f) << c.what;
    }
}

TEST_F (KnobTest, DoubleClickAndAltClickReturnToTheDefaultOneStepEach)
{
    for (const bool alt : { false, true })
    {
        // 12 dB away from the default of 0 dB.
        setReal (processor, farrow::pInput, 12.0f);
        processor.history->undoManager.clearUndoHistory();
        auto knob = makeKnob (farrow::pInput);
        Mouse mouse (*knob);

        if (alt)
            mouse.click (faceCentre, mods::alt);
        else
            mouse.doubleClick (faceCentre);

        const char* what = alt ? "Alt-click" : "double-click";
        EXPECT_FLOAT_EQ (realValue (processor, farrow::pInput), 0.0f) << what;
        EXPECT_EQ (undoSteps (processor), 1) << what;
        ASSERT_TRUE (processor.history->undo());
        EXPECT_FLOAT_EQ (realValue (processor, farrow::pInput), 12.0f) << what;
    }
}

TEST_F (KnobTest, SetDefaultValueMovesWhereTheResetGoes)
{
    setNormalised (processor, slot1Drive, 0.9f);
    auto knob = makeKnob (slot1Drive);
    // Normalised. The double-click then goes here instead of to the parameter's own default.
    knob->setDefaultValue (0.25f);
    Mouse (*knob).doubleClick (faceCentre);
    EXPECT_FLOAT_EQ (normalised (processor, slot1Drive), 0.25f);
}

TEST_F (KnobTest, APopupClickOnAMacroKnobRunsOnPopupAndNothingElse)
{
    const struct
    {
        juce::Point<float> at;
        int modifiers;
        const char* what;
    } cases[] = {
        { faceCentre, mods::right, "right button on the face" },
        { faceCentre, mods::ctrl, "Ctrl-click on the face" },
        { faceCentre, mods::right | mods::alt, "right button with Alt on the face" },
        { { 30.0f, 5.0f }, mods::right, "right button on the name row" },
        { { 30.0f, 78.0f }, mods::right, "right button on the value row" },
        { { 30.0f, 78.0f }, mods::ctrl, "Ctrl-click on the value row" },
    };
    for (const auto& c : cases)
    {
        setNormalised (processor, macro1, 0.3f);
        processor.history->undoManager.clearUndoHistory();
        auto knob = makeKnob (macro1);
        int popups = 0, labelClicks = 0;
        knob->onPopup = [&] { ++popups; };
        // The same callback is set on both the knob and its slider, so a popup counts whether the
        // face or a row raises it.
        knob->getSlider().onPopup = knob->onPopup;
        knob->onLabelClick = [&] { ++labelClicks; };
        GestureLog gestures (processor);
        Mouse mouse (*knob);

        mouse.press (c.at, c.modifiers);
        // Were it turning, this 30 px right and 40 px up would add 0.28. The value must stay at
        // 0.3.
        mouse.drag (c.at + juce::Point<float> (30.0f, -40.0f));
        mouse.release();
        EXPECT_EQ (popups, 1) << c.what;

        // A double-click with the popup button is two popups and no reset.
        mouse.doubleClick (c.at, c.modifiers);
        // One popup from the press before, plus one for each click of the double-click.
        EXPECT_EQ (popups, 3) << c.what;

        EXPECT_FLOAT_EQ (normalised (processor, macro1), 0.3f) << c.what;
        EXPECT_TRUE (gestures.events.empty()) << c.what;
        EXPECT_EQ (undoSteps (processor), 0) << c.what;
        EXPECT_EQ (labelClicks, 0) << c.what;
        EXPECT_EQ (knob->getValueEntry(), nullptr) << c.what;
    }
}

TEST_F (KnobTest, AKnobDeletedMidDragClosesItsGestureAndKeepsTheStep)
{
    setNormalised (processor, macro1, 0.3f);
    auto knob = makeKnob (macro1);
    GestureLog gestures (processor);
    Mouse mouse (*knob);

    mouse.press (faceCentre);
    // 25 px up adds 25 / 250 = 0.1, giving 0.4.
    mouse.drag ({ 30.0f, 17.0f });
    ASSERT_TRUE (knob->isDragging());
    EXPECT_EQ (gestures.open(), 1);

    // The knob is destroyed while the button is still down, so it must close its own gesture.
    knob.reset();
    // With the knob gone, this further movement must not change the value. The 0.4 from before
    // stays.
    mouse.drag ({ 30.0f, 0.0f });
    mouse.release();

    EXPECT_EQ (gestures.events, (std::vector<std::string> { "+82", "-82" }));
    EXPECT_TRUE (processor.history->isIdle());
    EXPECT_EQ (undoSteps (processor), 1);
    EXPECT_NEAR (normalised (processor, macro1), 0.4f, 1.0e-5f);
}

TEST_F (KnobTest, ADisabledKnobNeitherTurnsNorTypesNorResets)
{
    setNormalised (processor, macro1, 0.3f);
    juce::Component panel;
    panel.setVisible (true);
    panel.setSize (60, 84);
    auto knob = makeKnob (macro1);
    panel.addAndMakeVisible (*knob);
    // Disabling the parent disables the knob inside it.
    panel.setEnabled (false);
    // Events enter through the panel, as they would on a real board.
    Mouse mouse (panel);

    mouse.dragFromTo (faceCentre, { 30.0f, -8.0f });
    mouse.doubleClick (faceCentre);
    mouse.click ({ 30.0f, 78.0f });
    EXPECT_FLOAT_EQ (normalised (processor, macro1), 0.3f);
    EXPECT_EQ (knob->getValueEntry(), nullptr);
    EXPECT_EQ (undoSteps (processor), 0);
}

TEST_F (KnobTest, RefreshFollowsTheValueTextAndTheModulation)
{
    auto knob = makeKnob (slot1Drive);
    EXPECT_EQ (knob->getValueText(), "50 %");
    // Mask 0 means no source modulates this parameter, and modNorm -1 means no heard value is
    // shown.
    EXPECT_EQ (knob->getShownModulation().mask, 0);
    EXPECT_FLOAT_EQ (knob->getShownModulation().modNorm, -1.0f);

    setNormalised (processor, slot1Drive, 0.25f);
    knob->refresh();
    EXPECT_EQ (knob->getValueText(), "25 %");

    processor.setDepth (3, slot1Drive, 0.3f);
    processor.setDepth (5, slot1Drive, -0.2f);
    knob->refresh();
    // One bit for each source with a nonzero depth, negative depths included.
    EXPECT_EQ (knob->getShownModulation().mask, (1 << 3) | (1 << 5));
    // Every macro is at 0, so the heard value is the knob's own 0.25.
    EXPECT_FLOAT_EQ (knob->getShownModulation().modNorm, 0.25f) << "both macros at 0";

    // A heard value that moved by no more than 0.0005 of the range is not redrawn.
    setNormalised (processor, farrow::pMacro1 + 2, 0.001f);
    knob->refresh();
    EXPECT_FLOAT_EQ (knob->getShownModulation().modNorm, 0.25f);
    // 0.25 + 0.3 * 0.01 = 0.253, beyond the 0.0005 threshold, so it is shown.
    setNormalised (processor, farrow::pMacro1 + 2, 0.01f);
    knob->refresh();
    EXPECT_NEAR (knob->getShownModulation().modNorm, 0.253f, 1.0e-6f);
}

TEST_F (KnobTest, SetKnobColourSetsTheFacesColourProperty)
{
    auto knob = makeKnob (macro1);
    EXPECT_EQ (knob->getKnobColour(), theme::accent);
    knob->setKnobColour (theme::sourceColour (1));
    // The face reads its colour from the slider's "colour" property, stored as an ARGB int.
    EXPECT_EQ ((int) knob->getSlider().getProperties()["colour"], (int) theme::sourceColour (1).getARGB());
    EXPECT_EQ (knob->getKnobColour(), theme::sourceColour (1));
}

//==============================================================================
// Pictures, sampled at design points four times enlarged.

TEST_F (KnobTest, TheInputKnobsArcStartsAtTwelveOClockOtherKnobsAtTheStart)
{
    // 12 o'clock, since the dial's angles run from 1.2π to 2.8π.
    const float top = juce::MathConstants<float>::twoPi;
    const struct
    {
        int index;
        float value;                            // real
        float leftOfTop, rightOfTop, nearStart; // whether the arc covers these
    } cases[] = {
        { farrow::pInput, 12.0f, false, true, false },  // -24..24: from 12 o'clock to +12 dB
        { farrow::pInput, -12.0f, true, false, false }, // back from 12 o'clock to -12 dB
        { farrow::pOutput, 0.0f, true, true, true },    // -24..12: from the start to 0 dB, past the top
    };
    for (const auto& c : cases)
    {
        setReal (processor, c.index, c.value);
        auto knob = makeKnob (c.index);
        const Zoomed picture (*knob);
        // The covered part of the track takes the accent colour, and the rest stays the track
        // colour.
        auto colourAt = [&] (bool arc) { return arc ? theme::accent : theme::knobTrack; };
        const auto& rotary = knob->getSlider().getRotaryParameters();

        EXPECT_TRUE (picture.has (faceCentre, theme::knobBody)) << "the face's centre";
        EXPECT_TRUE (picture.has (onCircle (faceCentre, bodyRadius - 1.5f, 1.0f), theme::knobBody))
            << "inside the body";
        // At a radius of 19, between the body at 17.5 and the track at 22, nothing is painted.
        EXPECT_TRUE (picture.has (onCircle (faceCentre, bodyRadius + 1.5f, 1.0f), juce::Colours::transparentBlack))
            << "between the body and the track";
        EXPECT_TRUE (picture.has (onCircle (faceCentre, trackRadius, top - 0.2f), colourAt (c.leftOfTop)))
            << c.index << " left of 12 o'clock";
        EXPECT_TRUE (picture.has (onCircle (faceCentre, trackRadius, top + 0.2f), colourAt (c.rightOfTop)))
            << c.index << " right of 12 o'clock";
        EXPECT_TRUE (
            picture.has (onCircle (faceCentre, trackRadius, rotary.startAngleRadians + 0.2f), colourAt (c.nearStart)))
            << c.index << " near the start";
        EXPECT_TRUE (picture.has (onCircle (faceCentre, trackRadius + 2.5f, 1.0f), juce::Colours::transparentBlack))
            << "outside the track";
        savePicture (picture.image, "knob-" + juce::String (c.index) + "-" + juce::String (c.value));
    }
}

TEST_F (KnobTest, TheModulationMarkTakesTheFirstSourcesColour)
{
    setNormalised (processor, slot1Drive, 0.5f);
    processor.setDepth (3, slot1Drive, 0.3f);
    processor.setDepth (5, slot1Drive, 0.2f);
    setNormalised (processor, farrow::pMacro1 + 2, 1.0f); // macro 3 at full: heard at 0.8
    auto knob = makeKnob (slot1Drive);
    ASSERT_NEAR (knob->getShownModulation().modNorm, 0.8f, 1.0e-6f);

    auto expectMark = [&] (juce::Colour colour, const char* what)
    {
        const Zoomed picture (*knob);
        EXPECT_TRUE (picture.has (onCircle (faceCentre, trackRadius, angleOf (*knob, 0.8f)), colour))
            << what << ": dot";
        // The arc between the knob's 0.5 and the heard 0.8 is sampled at 0.65. It is drawn over
        // the track at alpha 0xe6.
        EXPECT_TRUE (picture.has (onCircle (faceCentre, trackRadius, angleOf (*knob, 0.65f)),
                                  theme::knobTrack.overlaidWith (colour.withAlpha ((juce::uint8) 0xe6))))
            << what << ": arc over the track";
        EXPECT_TRUE (picture.has (onCircle (faceCentre, trackRadius, angleOf (*knob, 0.9f)), theme::knobTrack))
            << what << ": no arc past the heard value";
        savePicture (picture.image, juce::String ("knob-mark-") + what);
    };
    // Sources 3 and 5 modulate the knob, and the mark takes the colour of 3, the lower.
    expectMark (theme::sourceColour (3), "macros 3 and 5");

    // Source 0 now comes first in the mask, so its colour takes the mark. The heard value stays
    // 0.8.
    processor.setDepth (0, slot1Drive, 0.1f); // the morph at 0 hears nothing of it
    knob->refresh();
    EXPECT_EQ (knob->getShownModulation().mask, 1 | (1 << 3) | (1 << 5));
    expectMark (theme::sourceColour (0), "with the morph");
}

TEST_F (KnobTest, AHeardValueEqualToTheKnobDrawsOnlyTheDot)
{
    setNormalised (processor, slot1Drive, 0.3f);
    // Macro 3 stands at 0, so the heard value equals the knob's 0.3.
    processor.setDepth (3, slot1Drive, 0.3f); // macro 3 stands at 0
    auto knob = makeKnob (slot1Drive);
    ASSERT_FLOAT_EQ (knob->getShownModulation().modNorm, 0.3f);

    const Zoomed picture (*knob);
    const auto colour = theme::sourceColour (3);
    EXPECT_TRUE (picture.has (onCircle (faceCentre, trackRadius, angleOf (*knob, 0.3f)), colour)) << "the dot";
    EXPECT_TRUE (picture.has (onCircle (faceCentre, trackRadius, angleOf (*knob, 0.4f)), theme::knobTrack))
        << "no arc beyond the dot";
    EXPECT_TRUE (picture.has (onCircle (faceCentre, trackRadius, angleOf (*knob, 0.2f)), theme::accent))
        << "the face's own arc before it";
}

} // namespace
