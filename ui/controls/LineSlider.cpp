/*
 * A horizontal line control for one parameter. The top 14 px row is the line, and the row below
 * holds the name and the value. Pressing the line starts one change gesture, dragging moves it and
 * releasing ends it, so each drag is one undo step. A click on the lower row opens a typed entry
 * instead. The control repaints only from refresh(), which setFromX also calls while dragging.
 */
#include "ui/controls/LineSlider.h"

#include "plugin/PluginProcessor.h"
#include "plugin/params/ParamTable.h"
#include "ui/controls/ControlBasics.h"
#include "ui/controls/NeonLine.h"
#include "ui/look/Theme.h"

namespace farrow::ui
{

LineSlider::LineSlider (FarrowdeckAudioProcessor& p, int index, const juce::String& name)
    : processor (p), paramIndex (index), label (name), colour (theme::accent)
{
    setTitle (displayName (paramIndex));
    setSize (120, 28);
}

LineSlider::~LineSlider()
{
    // A drag opened its gesture in mouseDown. Deleted before the release, the control closes that
    // gesture here so the host never sees it left open.
    if (dragging)
        if (auto* parameter = parameterAt (processor, paramIndex))
            parameter->endChangeGesture();
    dragging = false;
    valueEntry.reset();
}

void LineSlider::refresh()
{
    auto* parameter = parameterAt (processor, paramIndex);
    // Without a parameter the shown value, text and mark keep their last values.
    if (parameter == nullptr)
        return;

    const float norm = parameter->getValue();
    auto text = parameter->getCurrentValueAsText();
    const auto modulation = readModulation (processor, paramIndex);

    if (norm != shownNorm || text != valueText || modulation.differsFrom (shown))
    {
        shownNorm = norm;
        valueText = std::move (text);
        shown = modulation;
        repaint();
    }
}

void LineSlider::setLineColour (juce::Colour newColour)
{
    if (newColour == colour)
        return;
    colour = newColour;
    repaint();
}

juce::Line<float> LineSlider::getLine() const { return { lineInset, lineY, (float) getWidth() - lineInset, lineY }; }

float LineSlider::valueAt (float x) const
{
    // The span never drops below 1, so a zero-width control cannot divide by zero. With width 120
    // the span is 106, and x = lineInset + 53 gives 0.5. Points past either end clamp to 0 or 1.
    const float span = (float) juce::jmax (1, getWidth() - 14);
    return juce::jlimit (0.0f, 1.0f, (x - lineInset) / span);
}

void LineSlider::setFromX (float x)
{
    if (auto* parameter = parameterAt (processor, paramIndex))
        parameter->setValueNotifyingHost (valueAt (x));
    // Refreshing straight away makes the line follow the mouse without waiting for the owner's
    // tick.
    refresh();
}

void LineSlider::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    // Presses on the lower row (y from 14) open the typed entry; setFromText makes that edit its
    // own gesture.
    if (e.position.y >= 14.0f)
    {
        ValueEntry::open (valueEntry, *this, { getWidth() / 2 - 34, 13, 68, 15 }, valueText,
                          [this] (const juce::String& typed) { processor.setFromText (paramIndex, typed); });
        return;
    }

    // Any button: the line has no menu of its own.
    auto* parameter = parameterAt (processor, paramIndex);
    // The dragging test keeps a second press during a drag from opening a second gesture.
    if (parameter == nullptr || dragging)
        return;
    dragging = true;
    parameter->beginChangeGesture();
    setFromX (e.position.x);
}

void LineSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (dragging)
        setFromX (e.position.x);
}

void LineSlider::mouseUp (const juce::MouseEvent&)
{
    if (! dragging)
        return;
    dragging = false;
    if (auto* parameter = parameterAt (processor, paramIndex))
        parameter->endChangeGesture();
}

void LineSlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    auto* parameter = parameterAt (processor, paramIndex);
    // Only the line row resets. The value row's presses open the entry instead.
    if (! isEnabled() || e.position.y > 13.0f || parameter == nullptr)
        return;

    parameter->beginChangeGesture();
    // The table's default is a real value and is converted to the normalised range the parameter
    // stores. It is wrapped in its own gesture so the reset is one undo step.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (farrow::paramRow (paramIndex).defaultValue));
    parameter->endChangeGesture();
}

void LineSlider::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const float span = (float) (w - 14);
    const bool enabled = isEnabled();

    drawTrack (g, w);

    // This is the same mapping valueAt inverts, so the handle sits where a press at that x would
    // set it.
    const float x = lineInset + juce::jlimit (0.0f, 1.0f, shownNorm) * span;
    if (enabled)
        neonLine (g, lineInset, x, colour);
    drawHandle (g, x, colour, enabled);

    // The mark shows only while some source acts and the heard value is known. A negative modNorm
    // means there is none.
    if (shown.modNorm >= 0.0f && shown.mask != 0)
        drawMark (g, lineInset + juce::jlimit (0.0f, 1.0f, shown.modNorm) * span, markColour (shown.mask));

    g.setFont (juce::Font (10.0f, juce::Font::plain));
    g.setColour (enabled ? theme::textDim : theme::textFaint);
    g.drawText (label, 7, 14, 60, 14, juce::Justification::centredLeft, true);
    g.setColour (enabled ? theme::textBright.withAlpha ((juce::uint8) 0xbf) : theme::textFaint);
    g.drawText (valueText, w - 87, 14, 80, 14, juce::Justification::centredRight, true);
}

} // namespace farrow::ui
