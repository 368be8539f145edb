/*
 * Draws the morph slider and turns presses on it into Morph parameter changes. A press opens one
 * change gesture, and setFromMouse writes each position, runs morphMoved and refreshes. The
 * release closes the gesture, or the destructor does if a press is still open. refresh caches the
 * value and the absolute flag that paint draws from, so painting never reads the processor.
 */
#include "ui/modulation/MorphStrip.h"

#include "plugin/PluginProcessor.h"
#include "ui/controls/ControlBasics.h"
#include "ui/look/Theme.h"

namespace farrow::ui
{

namespace
{
    /** The handle stands 6 px in from either end. */
    constexpr float handleInset = 6.0f;

    juce::RangedAudioParameter& morphParam (FarrowdeckAudioProcessor& p) { return *p.params[(size_t) farrow::pMorph]; }
} // namespace

MorphStrip::MorphStrip (FarrowdeckAudioProcessor& p) : processor (p)
{
    setTitle ("Morph");
    setTooltip ("Morph: slides every control assigned to it from where its knob stands (A) to the other end of its "
                "range (B). Set A here and Set B here take the two ends from the board as it sounds; Assign shows and "
                "changes the ranges.  Double-click: back to A");
}

MorphStrip::~MorphStrip()
{
    // Ends a gesture still open from a press, so the host is not left inside one.
    if (dragging)
        morphParam (processor).endChangeGesture();
}

void MorphStrip::refresh()
{
    const float value = morphParam (processor).getValue();
    const bool absolute = processor.morphAbsolute.load();
    // shownValue starts at -1, outside the normalised 0..1, so the first refresh always repaints.
    if (value == shownValue && absolute == shownAbsolute)
        return;

    shownValue = value;
    shownAbsolute = absolute;
    repaint();
}

void MorphStrip::setFromMouse (const juce::MouseEvent& e)
{
    // The handle's travel excludes the insets: a 112 px strip gives span 100, and x = 56 gives (56
    // - 6) / 100 = 0.5. jmax keeps a very narrow strip from dividing by zero or a negative span.
    const float span = juce::jmax (1.0f, (float) getWidth() - 2.0f * handleInset);
    const float v = juce::jlimit (0.0f, 1.0f, (e.position.x - handleInset) / span);
    morphParam (processor).setValueNotifyingHost (v);
    processor.morphMoved();
    refresh();
}

void MorphStrip::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    // Returns before any gesture opens, so a popup click moves nothing.
    if (isPopupClick (e) && onPopup)
    {
        onPopup();
        return;
    }

    // A second press arriving before a release reuses the open gesture rather than opening
    // another.
    if (! dragging)
    {
        dragging = true;
        morphParam (processor).beginChangeGesture();
    }
    setFromMouse (e);
}

void MorphStrip::mouseDrag (const juce::MouseEvent& e)
{
    if (dragging)
        setFromMouse (e);
}

void MorphStrip::mouseUp (const juce::MouseEvent&)
{
    if (! dragging)
        return;

    dragging = false;
    morphParam (processor).endChangeGesture();
}

void MorphStrip::mouseDoubleClick (const juce::MouseEvent&)
{
    if (isEnabled())
        processor.setMorph (0.0f);
}

void MorphStrip::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto r = juce::Rectangle<float> (0.5f, 0.5f, w - 1.0f, h - 1.0f);
    // Uses the same inset mapping as setFromMouse, so the handle sits under the pointer.
    const float x = (w - 2.0f * handleInset) * juce::jlimit (0.0f, 1.0f, shownValue) + handleInset;
    const auto morph = theme::sourceColour (0);
    constexpr float corner = 5.0f;

    g.setColour (theme::knobBody);
    g.fillRoundedRectangle (r, corner);

    {
        // The clip keeps the gradient and glow bands inside the rounded corners.
        const juce::Graphics::ScopedSaveState clip (g);
        juce::Path outline;
        outline.addRoundedRectangle (r, corner);
        g.reduceClipRegion (outline);

        g.setGradientFill (juce::ColourGradient (morph.withAlpha ((juce::uint8) 0x05), 0.5f, 0.0f,
                                                 morph.withAlpha ((juce::uint8) 0x38), x, 0.0f, false));
        g.fillRect (juce::Rectangle<float> (0.5f, 0.5f, x - 0.5f, h - 1.0f));

        g.setColour (morph.withAlpha ((juce::uint8) 0x24));
        g.fillRect (juce::Rectangle<float> (x - 9.0f, 0.5f, 18.0f, h - 1.0f));
        g.setColour (morph.withAlpha ((juce::uint8) 0x59));
        g.fillRect (juce::Rectangle<float> (x - 4.0f, 0.5f, 8.0f, h - 1.0f));
    }

    g.setColour (juce::Colours::white);
    g.fillRoundedRectangle (juce::Rectangle<float> (x - 1.75f, 2.5f, 3.5f, h - 5.0f), 1.75f);

    // A morph-coloured outline marks an absolute morph; otherwise the outline uses the grid
    // colour.
    g.setColour (shownAbsolute ? morph.withAlpha ((juce::uint8) 0x8c) : theme::grid);
    g.drawRoundedRectangle (r, corner, 1.0f);
}

} // namespace farrow::ui
