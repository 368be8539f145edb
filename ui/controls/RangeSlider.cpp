/*
 * Edits a high-pass and a low-pass frequency parameter as the two ends of one band on a
 * logarithmic axis. A press picks an end or the whole band, opens change gestures on the
 * parameters that part moves, and each drag step clamps the positions, writes the frequencies
 * through writeEnd and refreshes so the next step works from the new ends. Typed values take their
 * own path through typeEnd, pushing the typed end away from the other one. refresh converts
 * parameter values and modulation into axis positions that paint and the hit test both use;
 * endGestures closes whatever the press opened, on release or destruction.
 */
#include "ui/controls/RangeSlider.h"

#include "plugin/PluginProcessor.h"
#include "ui/controls/ControlBasics.h"
#include "ui/controls/NeonLine.h"
#include "ui/look/Theme.h"

#include <cmath>

namespace farrow::ui
{

namespace
{
    constexpr float lowestHz = 20.0f;     // the axis's left end: the high-pass off
    constexpr float highestHz = 20000.0f; // its right end: the low-pass off
    constexpr float minimumGap = 0.05f;   // of the axis, between the ends while dragged or typed
    constexpr float hitReach = 5.0f;      // px either side of a handle that take that end

    /** Two positions closer than this are the same place, apart only by float rounding
        of the way from position to Hz to normalised and back (a frequency ratio of
        1.00007). */
    constexpr float samePlace = 1.0e-5f;

    /** The frequency written for a position: exactly an axis end within 0.0005 of it. */
    float writtenFrequency (float position)
    {
        // Snaps near-ends exactly: position 0.9996 would otherwise give about 19945 Hz instead of
        // 20000.
        if (position <= 0.0005f)
            return lowestHz;
        if (position >= 0.9995f)
            return highestHz;
        return RangeSlider::frequencyAt (position);
    }
} // namespace

RangeSlider::RangeSlider (FarrowdeckAudioProcessor& p, int low, int high)
    : processor (p), lowIndex (low), highIndex (high), colour (theme::accent)
{
    setTitle ("HP and LP");
    setSize (120, 30);
}

RangeSlider::~RangeSlider()
{
    endGestures();
    valueEntry.reset();
}

float RangeSlider::positionOf (float hz) noexcept
{
    // Log base 1000 of hz / 20: 632.46 Hz gives 0.5; anything at or below 20 Hz gives 0, which
    // also keeps zero or negative input out of the log.
    return juce::jlimit (0.0f, 1.0f, std::log (juce::jmax (hz, lowestHz) / lowestHz) / std::log (1000.0f));
}

float RangeSlider::frequencyAt (float position) noexcept { return lowestHz * std::pow (1000.0f, position); }

// x 7 gives 0 and x w - 7 gives 1; presses outside give values past 0..1, which dragTo clamps. The
// jmax keeps a width of 14 or less from dividing by zero.
float RangeSlider::axisAt (float x) const noexcept { return (x - lineInset) / (float) juce::jmax (1, getWidth() - 14); }

int RangeSlider::handleX (float position) const noexcept
{
    // Width 120 gives a span of 106, so position 0.5 is drawn at x 53 + 7 = 60.
    return juce::roundToInt (position * span()) + (int) lineInset;
}

float RangeSlider::getDrawnLow() const noexcept { return shownLow > 0.0f ? shownLow : 0.0f; }

float RangeSlider::getDrawnHigh() const noexcept { return shownHigh >= 0.0f ? shownHigh : 1.0f; }

juce::Line<float> RangeSlider::getLine() const { return { lineInset, lineY, (float) getWidth() - lineInset, lineY }; }

RangeSlider::Part RangeSlider::partAt (float x) const noexcept
{
    const auto xl = (float) handleX (shownLow), xh = (float) handleX (shownHigh);
    // Inside the lower end's reach the nearer end wins: lower end at x 60, upper at 64, a press at
    // 63 takes the upper end. Every press left of the lower reach takes the lower end, and every
    // press right of the upper reach takes the upper end.
    if (x <= xl + hitReach)
        return x > xh - hitReach && std::abs (x - xh) < std::abs (x - xl) ? upperEnd : lowerEnd;
    if (x >= xh - hitReach)
        return upperEnd;
    return wholeBand;
}

void RangeSlider::refresh()
{
    auto* low = parameterAt (processor, lowIndex);
    auto* high = parameterAt (processor, highIndex);
    // With either parameter missing nothing shown changes.
    if (low == nullptr || high == nullptr)
        return;

    const float newLow = positionOf (processor.rawValue (lowIndex));
    const float newHigh = positionOf (processor.rawValue (highIndex));
    auto newLowText = low->getCurrentValueAsText();
    auto newHighText = high->getCurrentValueAsText();

    // Each end has its own target; its mark stands at the heard frequency on the axis.
    auto modLow = readModulation (processor, lowIndex);
    auto modHigh = readModulation (processor, highIndex);
    // modNorm arrives normalised for the parameter; turning it into Hz and then an axis position
    // puts the mark on the handles' logarithmic axis.
    if (modLow.mask != 0)
        modLow.modNorm = positionOf (low->convertFrom0to1 (modLow.modNorm));
    if (modHigh.mask != 0)
        modHigh.modNorm = positionOf (high->convertFrom0to1 (modHigh.modNorm));

    if (newLow != shownLow || newHigh != shownHigh || newLowText != lowText || newHighText != highText
        || modLow.differsFrom (shownModLow) || modHigh.differsFrom (shownModHigh))
    {
        shownLow = newLow;
        shownHigh = newHigh;
        lowText = std::move (newLowText);
        highText = std::move (newHighText);
        shownModLow = modLow;
        shownModHigh = modHigh;
        repaint();
    }
}

void RangeSlider::setLineColour (juce::Colour newColour)
{
    if (newColour == colour)
        return;
    colour = newColour;
    repaint();
}

//==============================================================================
void RangeSlider::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    const float x = e.position.x;
    // The text row: the half pressed picks which end's text is typed, in a 70 x 15 box on that
    // side.
    if (e.position.y >= 15.0f)
    {
        const bool upper = x >= (float) (getWidth() / 2);
        const auto area =
            upper ? juce::Rectangle<int> (getWidth() - 77, 15, 70, 15) : juce::Rectangle<int> (7, 15, 70, 15);
        ValueEntry::open (valueEntry, *this, area, upper ? highText : lowText,
                          [this, upper] (const juce::String& typed) { typeEnd (upper, typed); });
        return;
    }
    // A second press while a drag is running is ignored, so no gesture is opened twice.
    if (dragPart != nothing)
        return;

    refresh(); // the ends as they stand now, for the hit and the drag
    dragPart = partAt (x);
    const float t = axisAt (x);
    // Kept for band drags, so the band follows the mouse at the same offset and width.
    grabOffset = t - shownLow;
    bandWidth = shownHigh - shownLow;

    if (dragPart == lowerEnd || dragPart == wholeBand)
        if (auto* low = parameterAt (processor, lowIndex))
            low->beginChangeGesture();
    if (dragPart == upperEnd || dragPart == wholeBand)
        if (auto* high = parameterAt (processor, highIndex))
            high->beginChangeGesture();

    // A press on the very pixel an end is drawn at takes that end where it stands; a
    // press beside it moves it there at once.
    const float pressedHandle = dragPart == lowerEnd ? (float) handleX (shownLow) : (float) handleX (shownHigh);
    if (dragPart == wholeBand || std::abs (x - pressedHandle) > 0.5f)
        dragTo (x);
}

void RangeSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (dragPart != nothing)
        dragTo (e.position.x);
}

void RangeSlider::mouseUp (const juce::MouseEvent&) { endGestures(); }

void RangeSlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    // Only on the line, and not while a drag's gestures are open.
    if (! isEnabled() || e.position.y > 14.0f || dragPart != nothing)
        return;

    auto* low = parameterAt (processor, lowIndex);
    auto* high = parameterAt (processor, highIndex);
    // Both gestures open before either write and close after the refresh, so switching both
    // filters off is one step.
    if (low != nullptr)
        low->beginChangeGesture();
    if (high != nullptr)
        high->beginChangeGesture();
    if (low != nullptr)
        low->setValueNotifyingHost (low->convertTo0to1 (lowestHz));
    if (high != nullptr)
        high->setValueNotifyingHost (high->convertTo0to1 (highestHz));
    refresh();
    if (low != nullptr)
        low->endChangeGesture();
    if (high != nullptr)
        high->endChangeGesture();
}

void RangeSlider::endGestures()
{
    // The part is copied and cleared first, so a second call, from mouseUp and then the
    // destructor, ends nothing twice.
    const auto part = dragPart;
    dragPart = nothing;
    if (part == lowerEnd || part == wholeBand)
        if (auto* low = parameterAt (processor, lowIndex))
            low->endChangeGesture();
    if (part == upperEnd || part == wholeBand)
        if (auto* high = parameterAt (processor, highIndex))
            high->endChangeGesture();
}

void RangeSlider::dragTo (float x)
{
    const float t = axisAt (x);
    switch (dragPart)
    {
        case lowerEnd:
            // High at 0.6 and t 0.58 give a lower end of 0.55; a press left of the line gives 0.
            set (t < 0.0f ? 0.0f : juce::jmin (t, shownHigh - minimumGap), shownHigh);
            break;
        case upperEnd:
            // The upper end stays at least 0.05 above the lower end and at most 1.
            set (shownLow, t < shownLow + minimumGap ? shownLow + minimumGap : juce::jmin (t, 1.0f));
            break;
        case wholeBand:
        {
            const float from = t - grabOffset;
            // The band keeps its width: width 0.3, offset 0.1 and t 0.95 give from 0.85, capped at
            // 0.7, so the ends land at 0.7 and 1.0.
            const float low = from < 0.0f ? 0.0f : juce::jmin (from, 1.0f - bandWidth);
            set (low, low + bandWidth);
            break;
        }
        case nothing:
            break;
    }
}

void RangeSlider::set (float lowPos, float highPos)
{
    // The refresh after writing updates shownLow and shownHigh, which the next dragTo clamps
    // against.
    writeEnd (lowIndex, writtenFrequency (juce::jlimit (0.0f, 1.0f, lowPos)));
    writeEnd (highIndex, writtenFrequency (juce::jlimit (0.0f, 1.0f, highPos)));
    refresh();
}

void RangeSlider::writeEnd (int index, float hz)
{
    auto* parameter = parameterAt (processor, index);
    if (parameter == nullptr)
        return;

    // The comparison is in Hz; an unchanged end is not written, so a still click records no step.
    const float current = parameter->convertFrom0to1 (parameter->getValue());
    if (hz == current)
        return;
    // Axis ends are exempt from the samePlace test, so an end already a hair from 20 Hz or 20 kHz
    // still gets the exact value.
    const bool axisEnd = hz <= lowestHz || hz >= highestHz; // always written exactly
    if (! axisEnd && std::abs (positionOf (hz) - positionOf (current)) < samePlace)
        return;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (hz));
}

void RangeSlider::typeEnd (bool upper, const juce::String& text)
{
    const int index = upper ? highIndex : lowIndex;
    const int otherIndex = upper ? lowIndex : highIndex;
    auto* parameter = parameterAt (processor, index);
    if (parameter == nullptr || parameterAt (processor, otherIndex) == nullptr)
        return;

    // Text the end refuses (blank, a word, "nan") changes nothing, rather than
    // pushing the end away from the other one.
    const auto typed = processor.typedValue (index, text);
    if (! typed)
        return;
    const float hz = juce::jlimit (lowestHz, highestHz, *typed);
    const float typedPos = positionOf (hz);
    const float otherPos = positionOf (processor.rawValue (otherIndex));
    // Pushed clear of the other end: lower end at 0.5 (632 Hz) and an LP typed as 500 Hz (about
    // 0.466) give 0.55, written as about 893 Hz.
    const float pos = upper ? juce::jmax (juce::jmin (otherPos + minimumGap, 1.0f), typedPos)
                            : juce::jmin (juce::jmax (otherPos - minimumGap, 0.0f), typedPos);

    // Not pushed: the frequency as typed, not its way round the axis.
    float written = writtenFrequency (pos);
    // An unpushed, unsnapped value writes the typed Hz itself, not its trip through the axis.
    if (pos == typedPos && written != lowestHz && written != highestHz)
        written = hz;

    // One gesture around the single write makes a typed end one step.
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (written));
    parameter->endChangeGesture();
    refresh();
}

//==============================================================================
void RangeSlider::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const bool enabled = isEnabled();
    const int xl = handleX (getDrawnLow());
    const int xh = handleX (getDrawnHigh());

    drawTrack (g, w);
    // The glowing line spans the band between the handles, and only on an enabled slider.
    if (enabled)
        neonLine (g, (float) juce::jmin (xl, xh), (float) juce::jmax (xl, xh), colour);
    drawHandle (g, (float) xl, colour, enabled);
    drawHandle (g, (float) xh, colour, enabled);

    // A mark is drawn only for an end that some source acts on.
    for (const auto* mark : { &shownModLow, &shownModHigh })
        if (mark->modNorm >= 0.0f && mark->mask != 0)
            drawMark (g, (float) handleX (mark->modNorm), markColour (mark->mask));

    g.setFont (juce::Font (10.0f, juce::Font::plain));
    g.setColour (enabled ? theme::textDim : theme::textFaint);
    g.drawText ("HP", 7, 16, 18, 14, juce::Justification::centredLeft, true);
    g.drawText ("LP", w - 23, 16, 16, 14, juce::Justification::centredRight, true);

    g.setColour (enabled ? theme::textBright.withAlpha ((juce::uint8) 0xbf) : theme::textFaint);
    // Each value text fills the space between its label and the centre: the low from x 26 to the
    // middle, the high from the middle to w - 26.
    g.drawText (lowText, 26, 16, w / 2 - 26, 14, juce::Justification::centredLeft, true);
    g.drawText (highText, w / 2, 16, w / 2 - 26, 14, juce::Justification::centredRight, true);
}

} // namespace farrow::ui
