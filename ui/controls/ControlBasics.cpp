/*
 * Shared helpers for the board's controls: they test a press for a popup, look up a parameter
 * object by index, style labels that let clicks through, build popup menu options and give the
 * help and tooltip texts. paramHelp falls back on displayName, and knobTooltip builds on
 * paramHelp's text. None of them keeps state between calls.
 */
#include "ui/controls/ControlBasics.h"

#include "plugin/PluginProcessor.h"
#include "plugin/params/ParamTable.h"
#include "ui/look/LookAndFeel.h"

namespace farrow::ui
{

bool isPopupClick (const juce::MouseEvent& e) noexcept { return e.mods.isRightButtonDown() || e.mods.isCtrlDown(); }

juce::RangedAudioParameter* parameterAt (const FarrowdeckAudioProcessor& processor, int paramIndex) noexcept
{
    // Out-of-range indices give null before params is touched, so callers only ever need the null
    // check.
    if (paramIndex < 0 || paramIndex >= farrow::numParams)
        return nullptr;
    // An entry may still be null before the processor has resolved its parameters, and callers
    // test for that.
    return processor.params[(size_t) paramIndex];
}

juce::String displayName (int paramIndex) { return juce::String (farrow::paramRow (paramIndex).name); }

void styleLabel (juce::Label& label, float height, juce::Colour colour, juce::Justification justification)
{
    label.setFont (juce::Font (height, juce::Font::plain));
    label.setColour (juce::Label::textColourId, colour);
    label.setJustificationType (justification);
    // Neither the label nor its children take clicks, so a press on a label reaches the control
    // underneath it.
    label.setInterceptsMouseClicks (false, false);
}

juce::PopupMenu::Options menuOptionsFor (juce::Component& target)
{
    auto options = juce::PopupMenu::Options().withTargetComponent (&target);
    // With no parent the menu opens with only its target set, which is the case when no editor
    // surrounds the target.
    if (auto* parent = LookAndFeel::menuParentFor (target))
        options = options.withParentComponent (parent);
    return options;
}

juce::String paramHelp (int paramIndex)
{
    // Each text ends without a full stop because knobTooltip adds one before its own advice.
    switch (paramIndex)
    {
        case farrow::pInput:
            return "Input: the level going into the first slot. Turn it up to drive the pedals harder";
        case farrow::pOutput:
            return "Output: the level leaving the board, after Mix";
        case farrow::pMix:
            return "Mix: 0 % is the untouched input, 100 % is the board only. In between, both, in step with each "
                   "other";
        case farrow::pLowKeep:
            return "Low Keep: everything below this frequency goes round the pedals and stays clean, so kicks and "
                   "basslines keep their weight however hard the board is driven. All the way down: off";
        case farrow::pGate:
            return "Gate: shuts the board between notes. It listens to the clean input, so even pedals that hiss or "
                   "howl go silent when the input does. Set it just above the noise. All the way down: off";
        case farrow::pLimiter:
            return "Limiter: a safety net on the output, just under 0 dB. It leaves anything quieter untouched and "
                   "adds no latency. The button glows while it is holding the level down. Off: nothing stops the "
                   "peaks";
        case farrow::pOversampling:
            return "Oversampling for the whole board: higher means less aliasing from the distortion, more CPU and a "
                   "little more latency (reported to the host). Not automatable";
        case farrow::pDcBlock:
            return "DC blocker: takes out any constant offset the pedals leave in the sound (lopsided distortion does "
                   "that). It gives headroom back and keeps the limiter even-handed. It only works below about 5 Hz. "
                   "Off: the pedals' output as it is";
        case farrow::pBypass:
            return "Bypass: the whole board out of the path. It fades (no click), and the sound stays exactly in "
                   "time, because the board's latency is kept. Your host's own bypass for this plug-in does the same";
        case farrow::pMorph:
            return "Morph: slides every control assigned to it from where its knob stands (A) to the other end of "
                   "its range (B). Set A here and Set B here take the two ends from the board as it sounds; Assign "
                   "shows and changes the ranges";
        default:
            break;
    }

    // Every index from pMacro1 up to the last parameter gets the same macro text. Any other index,
    // including one outside the table, falls through to its display name.
    if (paramIndex >= farrow::pMacro1 && paramIndex < farrow::numParams)
        return "A macro: one knob that moves every control assigned to it, each over its own range, on top of where "
               "that control's knob stands. The + beside it shows and changes the ranges; click the name to change it";

    return displayName (paramIndex);
}

juce::String knobTooltip (const juce::String& help)
{
    // Given "Output: the level leaving the board, after Mix", the result is that text, then ".
    // Double-click: …", so the help reads as a sentence.
    return help + ".  Double-click: back to where it starts. Click the value under it to type one";
}

} // namespace farrow::ui
