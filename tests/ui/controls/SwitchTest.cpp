// The footswitch, the text toggles and the choice box: bound to their parameters,
// one undo step per click or choice, and the footswitch's LED.

#include "tests/ui/controls/ControlTests.h"

#include "ui/controls/ControlBasics.h"
#include "ui/controls/Switches.h"
#include "ui/look/Theme.h"

namespace
{
using namespace farrow::test;
namespace theme = farrow::ui::theme;
using farrow::ui::ChoiceBox;
using farrow::ui::Footswitch;
using farrow::ui::ToggleText;

// Index of slot 1's On parameter, which the attachments below reach by the ID "Slot1On";
// normalised 1 is on and 0 is off.
constexpr int slot1On = farrow::slotParam (0, farrow::offOn);

using SwitchTest = EditorFixture;

TEST_F (SwitchTest, AFootswitchLightsOnlyWhenOnAndHoldingAPedal)
{
    // The LED colour handed to the footswitch; a lit LED is expected drawn at this colour
    // brightened by a further 0.3, so the check covers the footswitch's own lightening, not just
    // the colour passed in.
    const auto pedal = juce::Colour (0xff4fb0e0).brighter (0.2f);
    const struct
    {
        // Only the case with On set and a pedal loaded expects a lit LED; On alone is not enough.
        bool on, hasPedal, lit;
    } cases[] = {
        { true, false, false }, // an empty slot, its On parameter on
        { true, true, true },
        { false, true, false },
        { false, false, false },
    };
    for (const auto& c : cases)
    {
        // Set before the attachment exists, so only the attachment's first sync can bring the
        // toggle state to c.on, which the assert below checks.
        setNormalised (processor, slot1On, c.on ? 1.0f : 0.0f);
        Footswitch footswitch;
        // Declared after the footswitch, so it is destroyed first at the end of each pass and
        // never outlives the button it is bound to.
        juce::AudioProcessorValueTreeState::ButtonAttachment attachment (processor.parameters, "Slot1On", footswitch);
        // With a width of 76, x = 38 in the checks below is the horizontal centre line.
        footswitch.setSize (76, 96);
        footswitch.led = pedal;
        footswitch.hasPedal = c.hasPedal;
        ASSERT_EQ (footswitch.getToggleState(), c.on);

        const Zoomed picture (footswitch);
        // Names run "footswitch-on-pedal", "footswitch-on", "footswitch-off-pedal" and
        // "footswitch-off".
        savePicture (picture.image,
                     juce::String ("footswitch-") + (c.on ? "on" : "off") + (c.hasPedal ? "-pedal" : ""));
        // At (38, 9) an unlit LED must show the track colour, including when On is set in an empty
        // slot.
        EXPECT_TRUE (picture.has ({ 38.0f, 9.0f }, c.lit ? pedal.brighter (0.3f) : theme::knobTrack))
            << "on " << c.on << ", pedal " << c.hasPedal;
        // 59 - 31.5 = 27.5: a point expected in the track colour in every case, lit or not.
        EXPECT_TRUE (picture.has ({ 38.0f, 59.0f - 31.5f }, theme::knobTrack)) << "the body around the cap";
    }
}

TEST_F (SwitchTest, ClickingAFootswitchIsOneUndoStep)
{
    Footswitch footswitch;
    juce::AudioProcessorValueTreeState::ButtonAttachment attachment (processor.parameters, "Slot1On", footswitch);
    // The test relies on On starting at 1 in the fixture's processor, so the click must turn it
    // off.
    ASSERT_TRUE (footswitch.getToggleState());
    // Made after the attachment, so it logs only the click's gestures.
    GestureLog gestures (processor);
    footswitch.triggerClick();
    pump (50);
    EXPECT_FLOAT_EQ (normalised (processor, slot1On), 0.0f);
    // Exactly one begin and one end gesture, so the host sees the click as a single edit.
    EXPECT_EQ (gestures.events, (std::vector<std::string> { "+1", "-1" }));
    EXPECT_EQ (undoSteps (processor), 1);
}

TEST_F (SwitchTest, TextTogglesAreBoundToTheirParametersAndEachClickIsOneStep)
{
    const struct
    {
        int index;
        const char* text;
        const char* title;
    } cases[] = {
        { farrow::pLimiter, "Limiter", "Limiter" },
        { farrow::pDcBlock, "DC Block", "DC Blocker" },
        { farrow::pBypass, "Bypass", "Bypass" },
    };
    for (const auto& c : cases)
    {
        // Cleared each pass, so undoSteps counts only this case's click and not the previous
        // case's.
        processor.history->undoManager.clearUndoHistory();
        ToggleText button (processor, c.index, c.text);
        EXPECT_EQ (button.getButtonText(), c.text);
        // The title can differ from the shown text, as "DC Block" against "DC Blocker".
        EXPECT_EQ (button.getTitle(), c.title);
        EXPECT_EQ (button.getTooltip(), farrow::ui::paramHelp (c.index));
        // The parameter read as a boolean, with 0.5 as the threshold.
        const bool before = normalised (processor, c.index) > 0.5f;
        EXPECT_EQ (button.getToggleState(), before) << c.text;

        GestureLog gestures (processor);
        button.triggerClick();
        pump (50);
        EXPECT_EQ (normalised (processor, c.index) > 0.5f, ! before) << c.text;
        EXPECT_EQ (button.getToggleState(), ! before) << c.text;
        const auto index = std::to_string (c.index);
        // A gesture entry is "+" or "-" followed by the parameter's index.
        EXPECT_EQ (gestures.events, (std::vector<std::string> { "+" + index, "-" + index })) << "the host sees it";
        EXPECT_EQ (undoSteps (processor), 1) << c.text;

        // The host's automation shows on it.
        setNormalised (processor, c.index, before ? 1.0f : 0.0f);
        // Setting the parameter back without a click must flip the button back.
        EXPECT_EQ (button.getToggleState(), before) << c.text;
    }
}

TEST_F (SwitchTest, TheOversamplingBoxListsItsChoicesAndAChoiceIsOneStep)
{
    // Items come from the "|"-separated list, in order.
    ChoiceBox box (processor, farrow::pOversampling, "Off|2x|4x|8x");
    ASSERT_EQ (box.getNumItems(), 4);
    const char* items[] = { "Off", "2x", "4x", "8x" };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (box.getItemText (i), items[i]);
        // Item IDs start at 1, because a JUCE ComboBox keeps ID 0 to mean nothing is selected.
        EXPECT_EQ (box.getItemId (i), i + 1);
    }
    EXPECT_EQ (box.getTitle(), "Oversampling");
    EXPECT_EQ (box.getTooltip(), farrow::ui::paramHelp (farrow::pOversampling));
    auto* text = findFirst<juce::Label> (box);
    ASSERT_NE (text, nullptr);
    EXPECT_EQ (text->getTooltip(), box.getTooltip()) << "on its text too";
    // Index 2 ("4x") is the parameter's value in a fresh processor.
    EXPECT_EQ (box.getSelectedItemIndex(), 2) << "4x at start";

    GestureLog gestures (processor);
    box.setSelectedItemIndex (3);
    pump (50);
    // The raw value holds the chosen index, here 3 for "8x", not a normalised value.
    EXPECT_FLOAT_EQ (processor.raw[(size_t) farrow::pOversampling]->load(), 3.0f);
    EXPECT_EQ (gestures.events, (std::vector<std::string> { "+78", "-78" }));
    EXPECT_EQ (undoSteps (processor), 1);

    setNormalised (processor, farrow::pOversampling, 0.0f);
    // Normalised 0 is the first choice, so the box must show "Off" without being touched.
    EXPECT_EQ (box.getSelectedItemIndex(), 0) << "follows the parameter";
}

} // namespace
