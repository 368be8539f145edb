// The board view's drawing, its 33 ms refresh, the header buttons' state and its
// mouse handling.
#include "ui/board/BoardView.h"

#include "plugin/PluginProcessor.h"
#include "ui/controls/ModulationMark.h"
#include "ui/look/ApplyColours.h"
#include "ui/look/Brand.h"
#include "ui/look/LookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
namespace theme = farrow::ui::theme;

/** The morph section of the strip (the status line lies in it) and the latency text. */
const juce::Rectangle<int> morphSection { 16, 428, 452, 88 };
const juce::Rectangle<int> latencyArea { 752, 524, 190, 84 };

void drawHeader (juce::Graphics& g, int width)
{
    g.setColour (theme::header);
    g.fillRect (0, 0, width, FarrowdeckContent::headerHeight);
    g.setColour (theme::grid);
    g.fillRect (0, FarrowdeckContent::headerHeight - 1, width, 1);

    const juce::Font titleFont (24.0f, juce::Font::bold);
    const float t = std::ceil (titleFont.getStringWidthFloat ("Farrowdeck"));
    g.setColour (theme::headerText.bright);
    g.setFont (titleFont);
    g.drawText ("Farrowdeck", juce::Rectangle<float> (16.0f, 0.0f, t + 14.0f, 50.0f), juce::Justification::centredLeft,
                false);

    // The maker's two colours, darkened or lightened only where the header would hide them.
    g.setColour (theme::readableOn (theme::header, orvo::brand::light, theme::mainContrast));
    g.setFont (orvo::brand::font (12.0f, true));
    g.drawText ("ORVO", juce::Rectangle<float> (t + 30.0f, 12.2f, 80.0f, 13.6f), juce::Justification::centredLeft,
                false);
    g.setColour (theme::readableOn (theme::header, orvo::brand::dark, theme::dimContrast));
    g.setFont (orvo::brand::font (10.0f, false));
    g.drawText ("WORKS", juce::Rectangle<float> (t + 30.0f, 25.8f, 80.0f, 12.0f), juce::Justification::centredLeft,
                false);
}

/** Where a dragged pedal would land: the target slot's home, inset by a pixel. */
void drawDropIndicator (juce::Graphics& g, int dropSlot)
{
    const juce::Rectangle<float> area ((float) (210 * dropSlot + 17), 63.0f, 194.0f, 352.0f);
    g.setColour (theme::accent.withAlpha ((juce::uint8) 0x1a));
    g.fillRoundedRectangle (area, 10.0f);

    juce::Path outline;
    outline.addRoundedRectangle (area, 10.0f);
    juce::Path dashed;
    const float dashes[] = { 7.0f, 5.0f };
    juce::PathStrokeType (1.6f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createDashedStroke (dashed, outline, dashes, 2);
    g.setColour (theme::accent);
    g.fillPath (dashed);
}

/** A ">" between slot i - 1 and slot i, just above the slot meter. */
void drawSlotArrows (juce::Graphics& g, int numSlotPanels)
{
    g.setColour (theme::backgroundText.faint);
    for (int i = 1; i < numSlotPanels; ++i)
    {
        const float c = 219.0f + 210.0f * (float) (i - 1);
        juce::Path arrow;
        arrow.startNewSubPath (c - 3.0f, 193.0f);
        arrow.lineTo (c + 3.0f, 199.0f);
        arrow.lineTo (c - 3.0f, 205.0f);
        g.strokePath (arrow, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}

void drawStrip (juce::Graphics& g, juce::Rectangle<float> area)
{
    g.setColour (theme::panel);
    g.fillRoundedRectangle (area, 8.0f);
    g.setColour (theme::grid);
    g.drawRoundedRectangle (area.reduced (0.5f), 8.0f, 1.0f);
}
} // namespace

//==============================================================================
void FarrowdeckContent::paint (juce::Graphics& g)
{
    g.fillAll (theme::background);
    if (g.clipRegionIntersects ({ 0, 0, designWidth, headerHeight }))
        drawHeader (g, designWidth);

    if (dragSlot >= 0 && dropSlot >= 0)
        drawDropIndicator (g, dropSlot);

    drawSlotArrows (g, slots.size());

    // The morph and macro strip.
    drawStrip (g, { 16.0f, 428.0f, 1246.0f, 88.0f });
    g.setColour (theme::grid);
    g.fillRect (468, 438, 1, 68);

    g.setColour (theme::textDim);
    g.setFont (juce::Font (10.5f, juce::Font::bold));
    g.drawText ("MORPH", juce::Rectangle<float> (30.0f, 433.0f, 80.0f, 14.0f), juce::Justification::centredLeft, false);

    g.setColour (theme::textFaint.interpolatedWith (theme::textDim, 0.5f));
    g.setFont (juce::Font (10.5f));
    g.drawText (morphStatusText(), morphStrip.getBounds().withY (morphStrip.getBottom() + 3).withHeight (14),
                juce::Justification::centred, false);

    // The bottom strip with the meter captions and the latency.
    drawStrip (g, { 16.0f, 524.0f, 1246.0f, 84.0f });
    g.setColour (theme::textFaint);
    g.setFont (juce::Font (10.0f));
    const auto in = inputMeter.getBounds(), out = outputMeter.getBounds();
    g.drawText ("IN", juce::Rectangle<int> (in.getX() - 6, in.getBottom() + 1, in.getWidth() + 12, 11),
                juce::Justification::centred, false);
    g.drawText ("OUT", juce::Rectangle<int> (out.getX() - 8, out.getBottom() + 1, out.getWidth() + 16, 11),
                juce::Justification::centred, false);

    g.setFont (juce::Font (11.0f));
    g.drawText (latencyText(), latencyArea, juce::Justification::centredRight, false);
}

juce::String FarrowdeckContent::morphStatusText() const
{
    if (processor.morphAbsolute.load())
    {
        if (! processor.morphEndSet[0].load())
            return "Absolute: Alt-click A to store it";
        if (! processor.morphEndSet[1].load())
            return "Absolute: A is set: change the board, then store B";
        return "Absolute: everything goes to A or B";
    }

    if (const int n = farrow::ui::rangedTargets (processor, 0); n > 0)
        return farrow::ui::controlCount (n);
    return processor.relativeAValid.load() ? "A is set: change the board, then store B"
                                           : "Alt-click A to store it (right-click: menu)";
}

juce::String FarrowdeckContent::latencyText() const
{
    const double preparedRate = processor.getPreparedRate();
    const double rate = preparedRate > 0.0 ? preparedRate : 48000.0;
    return "Latency " + juce::String (processor.getLatencySamples() * 1000.0 / rate, 1) + " ms";
}

//==============================================================================
void FarrowdeckContent::timerCallback()
{
    // 1. The theme: a change made in any window of the process shows in this one.
    const int generation = theme::generation.load();
    if (generation != seenGeneration)
    {
        seenGeneration = generation;
        const auto now = theme::palette();
        farrow::ui::applyColours (*this, shownPalette, now);
        shownPalette = now;
        for (auto* panel : slots)
            panel->shownPedal = -1; // its next refresh rebuilds its texts and colours
        colourOwnTexts();

        auto* e = editor();
        if (e != nullptr)
        {
            if (auto* ours = dynamic_cast<farrow::ui::LookAndFeel*> (&e->getLookAndFeel()))
                ours->applyTheme();
            e->sendLookAndFeelChange();
        }
        (e != nullptr ? *e : static_cast<juce::Component&> (*this)).repaint();
    }

    colourPanel.tick(); // writes the picks once they pause

    // The meter holders, taken once for the whole tick before anything reads them: a
    // peak the audio thread raises while the tick runs stays for the next one.
    processor.meters.take();

    // 2 to 5. The panels and controls that show parameters and modulation.
    for (auto* panel : slots)
        panel->refresh();
    for (auto* knob : { &inputKnob, &lowKeepKnob, &gateKnob, &mixKnob, &outputKnob })
        knob->refresh();
    morphStrip.refresh();
    for (auto* knob : macroKnobs)
        knob->refresh();

    // 6. The limiter's light turns to the warning colour while it holds the level down.
    const bool limiting = processor.limiterReduction.load() > 0.05f && limiterButton.getToggleState();
    const auto light = (limiting ? theme::warning : theme::meter).withAlpha ((juce::uint8) 0xd9);
    if (limiterButton.findColour (juce::TextButton::buttonOnColourId) != light)
    {
        limiterButton.setColour (juce::TextButton::buttonOnColourId, light);
        limiterButton.repaint();
    }

    // 7. The gate knob's arc tells whether the gate is open.
    gateKnob.setKnobColour (processor.gateOpen.load() ? theme::accent : theme::textFaint);

    // 8. The editor's part.
    if (onTick)
        onTick();

    // 9. The meters.
    inputMeter.refresh();
    outputMeter.refresh();
    for (auto* meter : slotMeters)
        meter->refresh();

    // 10. The details page.
    detailPanel.refresh();

    // 11. The assign layer follows every movement while it shows.
    if (assignOverlay.isVisible())
    {
        assignOverlay.syncTargets();
        assignOverlay.repaint();
    }

    // 13. The header buttons and the morph status.
    updateButtons();

    // 14. The latency text follows the latency and the rate it is read at.
    const int latency = processor.getLatencySamples();
    const double rate = processor.getPreparedRate();
    if (latency != lastLatency || rate != lastLatencyRate)
    {
        lastLatency = latency;
        lastLatencyRate = rate;
        repaint (latencyArea.getIntersection (getLocalBounds()));
    }
}

void FarrowdeckContent::colourOwnTexts()
{
    oversamplingLabel.setColour (juce::Label::textColourId, theme::headerText.dim);
    for (int i = 0; i < macroAssign.size(); ++i)
        macroAssign[i]->setColour (juce::TextButton::textColourOffId, theme::sourceTextOn (i + 1, theme::panelRaised));
}

//==============================================================================
void FarrowdeckContent::updateButtons()
{
    // The history's own answers: after a host restored a board on its thread they say no
    // until the old board's steps are cleared, where the undo manager would still offer them.
    undoButton.setEnabled (processor.history->canUndo());
    redoButton.setEnabled (processor.history->canRedo());

    const auto name = processor.getPresetName();
    const auto presetText = name.isEmpty() ? juce::String ("No preset") : name;
    if (presetLabel.getText() != presetText)
        presetLabel.setText (presetText, juce::dontSendNotification);

    const int src = assignOverlay.isVisible() ? assignOverlay.assignedSource() : -1;
    const auto setOn = [] (juce::TextButton& button, bool on, juce::Colour colour)
    {
        if (button.getToggleState() == on)
            return;
        button.setToggleState (on, juce::dontSendNotification);
        button.setColour (juce::TextButton::buttonOnColourId, colour);
        button.setColour (juce::TextButton::textColourOnId, theme::onColour);
    };

    for (int i = 0; i < macroKnobs.size(); ++i)
    {
        macroKnobs[i]->setLabel (processor.getMacroName (i)); // repaints only on a change
        setOn (*macroAssign[i], src == i + 1, theme::sourceColour (i + 1));
    }

    const bool absolute = processor.morphAbsolute.load();
    setOn (morphAssign, src == 0, theme::sourceColour (0));
    setOn (absoluteButton, absolute, theme::sourceColour (0));
    morphAssign.setEnabled (! absolute);

    const int key = absolute ? (processor.morphEndSet[0].load() ? 1 : 0) + (processor.morphEndSet[1].load() ? 2 : 0)
                             : farrow::ui::rangedTargets (processor, 0);
    const bool relativeA = processor.relativeAValid.load();
    if (key != statusKey || relativeA != statusRelativeA || absolute != statusAbsolute)
    {
        statusKey = key;
        statusRelativeA = relativeA;
        statusAbsolute = absolute;
        repaint (morphSection.getIntersection (getLocalBounds()));
    }
}

//==============================================================================
void FarrowdeckContent::mouseDown (const juce::MouseEvent& e)
{
    if (e.eventComponent == &presetLabel)
        presetMenuClick();

    // Every press keeps the keyboard in the editor, so that Escape and the undo keys reach it.
    if (auto* ed = editor())
    {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        const bool inside = focused != nullptr && (focused == ed || ed->isParentOf (focused));
        if (! inside && ed->isShowing())
            ed->grabKeyboardFocus();
    }
}
