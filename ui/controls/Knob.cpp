#include "ui/controls/Knob.h"

#include "plugin/PluginProcessor.h"
#include "plugin/params/ParamTable.h"
#include "ui/controls/ControlBasics.h"
#include "ui/look/FitText.h"
#include "ui/look/LookAndFeel.h"
#include "ui/look/Theme.h"

#include <cmath>

namespace farrow::ui
{

//==============================================================================
PopupSlider::PopupSlider()
{
    // No key switches to velocity mode: on Linux Ctrl is the command key the framework
    // would read as "velocity", and here it is the popup key (or a plain drag).
    setVelocityModeParameters (1.0, 1, 0.0, false);
    setPopupMenuEnabled (false);
}

PopupSlider::~PopupSlider() = default;

void PopupSlider::mouseDown (const juce::MouseEvent& e)
{
    if (onPopup != nullptr && isPopupClick (e))
    {
        popupClick = true;
        onPopup();
        return;
    }
    popupClick = false;
    juce::Slider::mouseDown (e);
}

void PopupSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (popupClick || ! isEnabled())
        return;
    juce::Slider::mouseDrag (e);
}

void PopupSlider::mouseUp (const juce::MouseEvent& e)
{
    if (! popupClick)
        juce::Slider::mouseUp (e);
    popupClick = false;
}

void PopupSlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    // The release before a double-click has cleared the mark; the event still holds
    // the button and keys of the second press.
    if (popupClick || (onPopup != nullptr && isPopupClick (e)) || ! isEnabled())
        return;
    juce::Slider::mouseDoubleClick (e);
}

//==============================================================================
Knob::Knob (FarrowdeckAudioProcessor& p, int index, const juce::String& name)
    : processor (p), paramIndex (index), label (name)
{
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    slider.setTitle (displayName (paramIndex));
    slider.setTooltip (knobTooltip (paramHelp (paramIndex)));
    slider.getProperties().set ("colour", (int) theme::accent.getARGB());

    const auto& row = farrow::paramRow (paramIndex);
    slider.setDoubleClickReturnValue (true, row.defaultValue, juce::ModifierKeys::altModifier);

    // The attachment takes the parameter's range and skew, its default for the
    // double-click, and makes every drag one change gesture.
    if (parameterAt (processor, paramIndex) != nullptr && processor.parameters.getParameter (row.id) != nullptr)
        attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processor.parameters,
                                                                                             row.id, slider);

    slider.onDragStart = [this] { dragging = true; };
    slider.onDragEnd = [this] { dragging = false; };

    addAndMakeVisible (slider);
    setSize (60, 84);
}

Knob::~Knob()
{
    slider.onDragStart = nullptr;
    slider.onDragEnd = nullptr;

    // The attachment opened a gesture at the press; its release will never come.
    if (dragging && attachment != nullptr)
        if (auto* parameter = parameterAt (processor, paramIndex))
            parameter->endChangeGesture();
    dragging = false;

    valueEntry.reset();
    attachment.reset();
}

void Knob::refresh()
{
    auto* parameter = parameterAt (processor, paramIndex);
    auto text = parameter != nullptr ? parameter->getCurrentValueAsText() : juce::String();
    const auto modulation = readModulation (processor, paramIndex);

    if (text != valueText || modulation.differsFrom (shown))
    {
        valueText = std::move (text);
        shown = modulation;
        repaint();
    }
}

void Knob::setKnobColour (juce::Colour colour)
{
    const int argb = (int) colour.getARGB();
    auto& sliderProperties = slider.getProperties();
    if (const auto* current = sliderProperties.getVarPointer ("colour"); current != nullptr && (int) *current == argb)
        return;
    sliderProperties.set ("colour", argb);
    slider.repaint();
}

juce::Colour Knob::getKnobColour() const
{
    if (const auto* current = slider.getProperties().getVarPointer ("colour"))
        return juce::Colour ((juce::uint32) (int) *current);
    return theme::accent;
}

void Knob::setLabel (const juce::String& newLabel)
{
    if (newLabel == label)
        return;
    label = newLabel;
    repaint();
}

void Knob::setDefaultValue (float realValue)
{
    slider.setDoubleClickReturnValue (true, realValue, juce::ModifierKeys::altModifier);
}

void Knob::mouseDown (const juce::MouseEvent& e)
{
    // Only presses on the two rows get here; the face is the slider's.
    if (onPopup != nullptr && isPopupClick (e))
    {
        onPopup();
        return;
    }
    if (! isEnabled())
        return;

    const float y = e.position.y;
    if (y >= (float) (getHeight() - rowHeight))
    {
        ValueEntry::open (valueEntry, *this, { 0, getHeight() - 16, getWidth(), 16 }, valueText,
                          [this] (const juce::String& typed) { processor.setFromText (paramIndex, typed); });
    }
    else if (y < (float) rowHeight)
    {
        if (onLabelClick != nullptr)
            onLabelClick();
    }
}

void Knob::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const bool enabled = isEnabled();

    // Both rows keep within the knob, where it can draw, 2 px clear of its sides (the
    // next knob's texts may start 4 px away): a long name or value is squeezed a little,
    // then drawn smaller, then cut at its end, never at both.
    const juce::Font font (11.5f, juce::Font::plain);
    const int rowWidth = juce::jmax (0, w - 2 * rowMargin);
    g.setColour (enabled ? theme::textDim : theme::textFaint);
    drawFittedLine (g, label, { rowMargin, 0, rowWidth, rowHeight }, font, juce::Justification::centred, 0.8f);

    g.setColour (enabled ? theme::textBright.withAlpha ((juce::uint8) 0xd9) : theme::textFaint);
    drawFittedLine (g, valueText, { rowMargin, h - rowHeight, rowWidth, rowHeight }, font, juce::Justification::centred,
                    0.75f);
}

void Knob::paintOverChildren (juce::Graphics& g)
{
    auto* parameter = parameterAt (processor, paramIndex);
    if (shown.mask == 0 || shown.modNorm < 0.0f || parameter == nullptr)
        return;

    const auto colour = markColour (shown.mask);

    // On the face's track, as the look and feel draws it.
    const auto dial = DialCircle::of (slider.getBounds().toFloat());
    const auto centre = dial.centre;
    const float radius = dial.radius;

    const auto& rotary = slider.getRotaryParameters();
    auto angleOf = [&rotary] (float v)
    {
        return rotary.startAngleRadians
               + juce::jlimit (0.0f, 1.0f, v) * (rotary.endAngleRadians - rotary.startAngleRadians);
    };
    const float valueAngle = angleOf (parameter->getValue());
    const float heardAngle = angleOf (shown.modNorm);

    if (std::abs (heardAngle - valueAngle) > 0.01f)
    {
        juce::Path arc;
        arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, juce::jmin (valueAngle, heardAngle),
                           juce::jmax (valueAngle, heardAngle), true);
        g.setColour (colour.withAlpha ((juce::uint8) 0xe6));
        g.strokePath (arc, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    const auto dot = juce::Rectangle<float> (5.2f, 5.2f).withCentre (dial.at (radius, heardAngle));
    g.setColour (colour);
    g.fillEllipse (dot);
    g.setColour (theme::knobBody);
    g.drawEllipse (dot, 0.8f);
}

void Knob::resized()
{
    const int w = getWidth();
    const int faceHeight = juce::jmax (0, getHeight() - 2 * rowHeight);
    const int side = juce::jmin (w, faceHeight) + 4;
    slider.setBounds ((w - side) / 2, rowHeight, side, faceHeight);
}

} // namespace farrow::ui
