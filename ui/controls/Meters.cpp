/*
 * Draws two polled level displays, a vertical dB meter and a horizontal gain-reduction bar, each
 * fed by an installed value function. On each refresh the value is read, made finite and combined
 * with the shown value so that a rise shows at once and a fall is limited per tick. A repaint is
 * asked for only when the shown value moves past a small threshold. Painting maps the shown value
 * onto the component's bounds.
 */
#include "ui/controls/Meters.h"

#include "ui/look/Theme.h"

#include <cmath>

namespace farrow::ui
{

namespace
{
    // The level used when there is no source or the source returns NaN or infinity.
    constexpr float silenceDb = -120.0f;
    constexpr float hotAboveDb = -0.5f;
    constexpr float meterFallPerTick = 1.5f;
    constexpr float barFallPerTick = 0.9f;
    constexpr float fullBarDb = 24.0f;
    constexpr float mostShownDb = 99.0f;

    const juce::Colour barLight { 0xffffa63d }; // the bar's colour near empty
    const juce::Colour barFull { 0xffff4d4d };  // and full
} // namespace

//==============================================================================
Meter::Meter (std::function<float()> levelSource) : source (std::move (levelSource)) {}

Meter::~Meter() = default;

void Meter::refresh()
{
    float v = source != nullptr ? source() : silenceDb;
    if (! std::isfinite (v))
        v = silenceDb;

    // Rises at once, falls at most 1.5 dB a tick: shown -10 and source -40 give -11.5.
    const float next = juce::jmax (level - meterFallPerTick, v);
    // Changes of 0.05 dB or less are not kept, so a steady level never repaints.
    if (std::abs (next - level) > 0.05f)
    {
        level = next;
        repaint();
    }
}

void Meter::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    g.setColour (theme::knobTrack);
    g.fillRoundedRectangle (area, 2.0f);

    // The fill fraction over the top 48 dB: -12 dB gives (−12 + 48) / 48 = 0.75; -48 dB or lower
    // leaves only the track.
    const float f = juce::jmin (1.0f, (level + range) / range);
    if (f <= 0.0f)
        return;
    const float h = area.getHeight();
    g.setColour (level > hotAboveDb ? theme::meterHot : theme::meter);
    // The fill is anchored to the bottom edge, its top at h * (1 - f).
    g.fillRoundedRectangle (0.0f, h * (1.0f - f), area.getWidth(), h * f, 2.0f);
}

//==============================================================================
ReductionBar::ReductionBar (std::function<float()> reductionSource, bool isLabelled)
    : source (std::move (reductionSource)), labelled (isLabelled)
{
    setInterceptsMouseClicks (false, false);
}

ReductionBar::~ReductionBar() = default;

void ReductionBar::refresh()
{
    float v = source != nullptr ? source() : 0.0f;
    // NaN or infinity counts as no reduction, and anything past 99 dB is shown as 99.
    v = std::isfinite (v) ? juce::jlimit (0.0f, mostShownDb, v) : 0.0f;

    // Rises at once, falls at most 0.9 dB a tick: shown 6 and source 0 give 5.1.
    const float next = v >= shownDb ? v : juce::jmax (shownDb - barFallPerTick, v);
    if (std::abs (next - shownDb) > 0.01f)
    {
        shownDb = next;
        repaint();
    }
}

juce::String ReductionBar::getValueText() const
{
    // Avoids showing a negative zero for the fall-back's last hundredths.
    if (shownDb < 0.05f)
        return "0.0 dB";
    return "-" + juce::String (shownDb, 1) + " dB";
}

void ReductionBar::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    auto bar = getLocalBounds().toFloat();

    if (labelled)
    {
        // The label takes up to 64 px, the value up to 62 px and the bar the width between them; a
        // component narrower than 64 px leaves the bar no width.
        const float labelWidth = juce::jmin (w, 64.0f);
        const float valueWidth = juce::jmin (w - labelWidth, 62.0f);
        g.setFont (juce::Font (11.0f, juce::Font::plain));
        g.setColour (theme::textDim);
        g.drawText ("Reduction", juce::Rectangle<float> (0.0f, 0.0f, labelWidth, h), juce::Justification::centredLeft,
                    true);
        g.setColour (theme::textBright.withAlpha ((juce::uint8) 0xd9));
        g.drawText (getValueText(), juce::Rectangle<float> (w - valueWidth, 0.0f, valueWidth, h),
                    juce::Justification::centredRight, true);
        // A 6 px bar centred vertically between the two texts.
        bar = { labelWidth, (h - 6.0f) / 2.0f, w - labelWidth - valueWidth, 6.0f };
    }

    const float corner = bar.getHeight() / 2.0f;
    g.setColour (theme::header.withAlpha ((juce::uint8) 0xcc));
    g.fillRoundedRectangle (bar, corner);

    // The fill fraction and colour mix: 12 dB fills half the bar, halfway from orange to red.
    const float q = juce::jlimit (0.0f, 1.0f, shownDb / fullBarDb);
    const float fill = bar.getWidth() * q;
    if (fill > 0.5f)
    {
        g.setColour (barLight.interpolatedWith (barFull, q));
        // Cutting the left edge makes the fill grow leftwards from the bar's right end.
        g.fillRoundedRectangle (bar.withLeft (bar.getRight() - fill), corner);
    }
}

} // namespace farrow::ui
