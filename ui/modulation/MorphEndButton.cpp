#include "ui/modulation/MorphEndButton.h"

#include "ui/controls/ControlBasics.h"

#include <cmath>

namespace farrow::ui
{

namespace
{
    constexpr float flashStep = 0.06f;
    constexpr int flashIntervalMs = 25;

    /** An alpha of 0..1 as a byte: 0 at or below 0, 0xff at or above 1, else rounded. */
    juce::uint8 alphaByte (float a)
    {
        if (a <= 0.0f)
            return 0;
        if (a >= 1.0f)
            return 0xff;
        return (juce::uint8) std::lround (a * 255.0f);
    }
} // namespace

MorphEndButton::MorphEndButton (const juce::String& buttonText) : juce::TextButton (buttonText) {}

MorphEndButton::~MorphEndButton() { stopTimer(); }

void MorphEndButton::flashStored()
{
    flash = 1.0f;
    repaint();
    startTimer (flashIntervalMs);
}

void MorphEndButton::mouseDown (const juce::MouseEvent& e)
{
    const auto& m = e.mods;

    // Alt stores, with Cmd or Shift held too; with Ctrl or the right button it is a
    // menu press. (Cmd is Ctrl but on macOS.)
    if (m.isAltDown() && ! isPopupClick (e))
    {
        consumed = true;
        if (isEnabled() && onStore)
            onStore();
        return;
    }

    if (isPopupClick (e) || m.isCommandDown() || m.isShiftDown())
    {
        consumed = true;
        if (isEnabled() && onMenu)
            onMenu();
        return;
    }

    consumed = false;
    juce::TextButton::mouseDown (e);
}

void MorphEndButton::mouseDrag (const juce::MouseEvent& e)
{
    if (! consumed)
        juce::TextButton::mouseDrag (e);
}

void MorphEndButton::mouseUp (const juce::MouseEvent& e)
{
    if (consumed)
        consumed = false;
    else
        juce::TextButton::mouseUp (e);
}

void MorphEndButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    juce::TextButton::paintButton (g, highlighted, down);
    if (flash <= 0.0f)
        return;

    g.setColour (juce::Colours::white.withAlpha (alphaByte (0.75f * flash)));
    g.fillRoundedRectangle (juce::Rectangle<float> (1.0f, 1.0f, getWidth() - 2.0f, getHeight() - 2.0f), 4.0f);

    g.setColour (juce::Colours::black.withAlpha (alphaByte (0.8f * flash)));
    g.setFont (juce::Font (13.0f, juce::Font::bold));
    g.drawText (getButtonText(), getLocalBounds(), juce::Justification::centred, false);
}

void MorphEndButton::timerCallback()
{
    flash = juce::jmax (0.0f, flash - flashStep);
    repaint();
    if (flash <= 0.0f)
        stopTimer();
}

} // namespace farrow::ui
