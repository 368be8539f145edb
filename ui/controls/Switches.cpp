/*
 * Draws the slot's footswitch and builds a text toggle and a choice box that are tied to processor
 * parameters. The footswitch paints in three layers: an LED strip 22 px high at the top, a round
 * body below it, and a cap inside the body that sinks while pressed. ToggleText and ChoiceBox take
 * their parameter ID from boundId. They create an attachment only when the processor's tree holds
 * that ID, so a row that is absent from the tree gives a control that still works but is tied to
 * nothing.
 */
#include "ui/controls/Switches.h"

#include "plugin/PluginProcessor.h"
#include "plugin/params/ParamTable.h"
#include "ui/controls/ControlBasics.h"

namespace farrow::ui
{

namespace
{
    /** The row's parameter ID when the processor's tree has it, else empty (no attachment). */
    juce::String boundId (FarrowdeckAudioProcessor& processor, int paramIndex)
    {
        const juce::String id (farrow::paramRow (paramIndex).id);
        // An empty result is how the constructors know to create no attachment.
        return processor.parameters.getParameter (id) != nullptr ? id : juce::String();
    }
} // namespace

//==============================================================================
Footswitch::Footswitch() = default;

Footswitch::~Footswitch() = default;

void Footswitch::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const float cx = w / 2.0f;
    const bool on = getToggleState();

    // The LED.
    const juce::Rectangle<float> ledArea (cx - 5.0f, 4.0f, 10.0f, 10.0f);
    // The halo (an 18 px circle at alpha 0x40) and the brightened LED appear only when the switch
    // is on and a pedal is set; otherwise the LED is filled with the track colour and stays unlit.
    if (on && hasPedal)
    {
        g.setColour (led.withAlpha ((juce::uint8) 0x40));
        g.fillEllipse (cx - 9.0f, 0.0f, 18.0f, 18.0f);
        g.setColour (led.brighter (0.3f));
    }
    else
    {
        g.setColour (theme::knobTrack);
    }
    g.fillEllipse (ledArea);
    g.setColour (theme::grid);
    g.drawEllipse (ledArea, 1.0f);

    // The body.
    const juce::Point<float> centre (cx, 22.0f + (h - 22.0f) / 2.0f);
    const float radius = juce::jmin (h - 22.0f, w) / 2.0f - 2.0f;
    // A component too small for a body gets only its LED.
    if (radius <= 0.0f)
        return;
    auto circle = [&centre] (float r) { return juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre (centre); };
    g.setColour (theme::knobTrack);
    g.fillEllipse (circle (radius));
    g.setColour (theme::grid.brighter (0.2f));
    g.drawEllipse (circle (radius), 1.5f);

    // The cap, which sinks while pressed.
    const float capRadius = radius - (down ? 9.0f : 7.0f);
    if (capRadius <= 0.0f)
        return;
    // When on, the cap stays nearer textDim (0.35 of the way to knobBody); when off it goes 0.6 of
    // the way. Hover and disabled adjustments are then applied on top of that.
    auto base = theme::textDim.interpolatedWith (theme::knobBody, on ? 0.35f : 0.6f);
    if (highlighted)
        base = base.brighter (0.15f);
    if (! isEnabled())
        base = base.withAlpha ((juce::uint8) 0x66);

    // A vertical gradient across the cap's diameter runs from lighter at its top to darker at its
    // bottom.
    g.setGradientFill (juce::ColourGradient (base.brighter (0.25f), cx, centre.y - capRadius, base.darker (0.25f), cx,
                                             centre.y + capRadius, false));
    g.fillEllipse (circle (capRadius));
    g.setColour (theme::background.withAlpha ((juce::uint8) 0x99));
    g.drawEllipse (circle (capRadius), 1.0f);
}

//==============================================================================
ToggleText::ToggleText (FarrowdeckAudioProcessor& processor, int paramIndex, const juce::String& buttonText)
{
    setButtonText (buttonText);
    setTitle (displayName (paramIndex));
    setTooltip (paramHelp (paramIndex));
    setClickingTogglesState (true);

    // Without the ID in the tree the button still toggles on click, but no parameter follows it.
    if (const auto id = boundId (processor, paramIndex); id.isNotEmpty())
        attachment =
            std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (processor.parameters, id, *this);
}

ToggleText::~ToggleText() = default;

//==============================================================================
ChoiceBox::ChoiceBox (FarrowdeckAudioProcessor& processor, int paramIndex, const juce::String& itemList)
{
    // Item IDs start at 1, because a combo box keeps 0 to mean no selection; choice i is shown by
    // item i + 1.
    addItemList (juce::StringArray::fromTokens (itemList, "|", ""), 1);
    setTitle (displayName (paramIndex));
    setTooltip (paramHelp (paramIndex));

    if (const auto id = boundId (processor, paramIndex); id.isNotEmpty())
        attachment =
            std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (processor.parameters, id, *this);
}

ChoiceBox::~ChoiceBox() = default;

} // namespace farrow::ui
