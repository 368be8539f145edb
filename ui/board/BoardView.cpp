// The board view's construction, layout and destruction, and the small callbacks it
// installs itself.
#include "ui/board/BoardView.h"

#include "plugin/PluginProcessor.h"
#include "ui/board/MessageDialog.h"
#include "ui/controls/ControlBasics.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace
{
#if JUCE_MAC
// The modifier key named in the undo and redo tooltips: Cmd on macOS, Ctrl everywhere else.
const char* const commandKey = "Cmd";
#else
const char* const commandKey = "Ctrl";
#endif
} // namespace

// The initializer list binds each board knob, footswitch and the oversampling box to one processor
// parameter, and gives each meter a peakSource closure over one of the processor's meter holders.
// Members are built in declaration order, whatever order this list shows.
FarrowdeckContent::FarrowdeckContent (FarrowdeckAudioProcessor& p)
    : processor (p),
      inputKnob (p, farrow::pInput, "Input"),
      lowKeepKnob (p, farrow::pLowKeep, "Low Keep"),
      gateKnob (p, farrow::pGate, "Gate"),
      mixKnob (p, farrow::pMix, "Mix"),
      outputKnob (p, farrow::pOutput, "Output"),
      limiterButton (p, farrow::pLimiter, "Limiter"),
      dcBlockButton (p, farrow::pDcBlock, "DC Block"),
      bypassButton (p, farrow::pBypass, "Bypass"),
      detailPanel (p),
      morphStrip (p),
      assignOverlay (p),
      inputMeter (peakSource (p, farrow::meter::input)),
      outputMeter (peakSource (p, farrow::meter::output)),
      oversamplingBox (p, farrow::pOversampling, "Off|2x|4x|8x")
{
    namespace theme = farrow::ui::theme;

    oversamplingLabel.setText ("Oversampling", juce::dontSendNotification);

    // The user's colours, as the preferences hold them.
    theme::loadColours();
    // loadColours runs first so that the generation and palette recorded here are those of the
    // stored colours, and a later refresh can tell a new theme change from this one.
    seenGeneration = theme::generation.load();
    shownPalette = theme::palette();

    // Closing only hides the panel; the panel saves a pending pick itself when it is hidden.
    colourPanel.onClose = [this] { colourPanel.setVisible (false); };

    // One panel per slot, sized before the first layout and refreshed from the processor before it
    // shows. Its callbacks all lead back into this view; a drag ended from the panel is never a
    // cancel, so it always passes false.
    for (int s = 0; s < farrow::numSlots; ++s)
    {
        auto* panel = slots.add (new farrow::ui::SlotPanel (processor, s));
        panel->setSize (196, 354);
        panel->refresh();
        panel->onDragStart = [this] (farrow::ui::SlotPanel& dragged, int x) { startSlotDrag (dragged, x); };
        panel->onDrag = [this] (farrow::ui::SlotPanel& dragged, int x) { moveSlotDrag (dragged, x); };
        panel->onDragEnd = [this] (farrow::ui::SlotPanel&) { endSlotDrag (false); };
        panel->onDetails = [this] (int slot) { showDetails (slot); };
        panel->onMessage = [this] (const juce::String& title, const juce::String& text) { showMessage (title, text); };
        addAndMakeVisible (panel);
    }

    // One meter for each gap between neighbouring slots, so numSlots - 1 of them: meter i reads
    // the peak leaving slot i + 1 (counted from one) on its way into slot i + 2.
    for (int i = 0; i < farrow::numSlots - 1; ++i)
    {
        auto* meter = slotMeters.add (new farrow::ui::Meter (peakSource (processor, farrow::meter::slotPeak (i))));
        meter->setTooltip ("The level leaving slot " + juce::String (i + 1) + ", into slot " + juce::String (i + 2)
                           + "; red at 0 dB. An empty slot, or one that is off, shows what passes through");
        addAndMakeVisible (meter);
    }

    inputMeter.setTooltip ("The level going into the first slot (after Input); red at 0 dB");
    outputMeter.setTooltip ("The level leaving the board (after Output); red at 0 dB");
    optionsButton.setTooltip ("Options: the window size, tooltips and colours");
    // The button does nothing until the editor installs onOptions.
    optionsButton.onClick = [this]
    {
        if (onOptions)
            onOptions (optionsButton);
    };
    undoButton.setTooltip (juce::String ("Undo the last change (") + commandKey + "+Z)");
    // updateButtons runs after the history step so that the undo and redo buttons and the preset
    // name follow the new state.
    undoButton.onClick = [this]
    {
        processor.history->undo(); // refused while a gesture or group is open
        updateButtons();
    };
    redoButton.setTooltip (juce::String ("Redo (Shift+") + commandKey + "+Z)");
    redoButton.onClick = [this]
    {
        processor.history->redo();
        updateButtons();
    };
    presetsButton.setTooltip (
        "Save and load presets: the whole board (pedals, their order, every knob and footswitch)");
    presetsButton.onClick = [this] { presetMenuClick(); };
    prevPresetButton.setTooltip ("Previous preset in the presets folder");
    prevPresetButton.onClick = [this] { stepPreset (-1); };
    nextPresetButton.setTooltip ("Next preset in the presets folder");
    nextPresetButton.onClick = [this] { stepPreset (1); };

    farrow::ui::styleLabel (presetLabel, 13.0f, theme::textBright, juce::Justification::centred);
    presetLabel.setColour (juce::Label::backgroundColourId, theme::panelRaised);
    presetLabel.setInterceptsMouseClicks (true, false); // a click opens the presets menu
    presetLabel.setTooltip ("The current preset. Click for the presets menu");
    farrow::ui::styleLabel (oversamplingLabel, 12.0f, theme::headerText.dim, juce::Justification::centredRight);

    // Limiter and DC Block light in the meter colour when on; Bypass gets the warning colour
    // further down.
    for (auto* button : { &limiterButton, &dcBlockButton })
    {
        button->setColour (juce::TextButton::buttonOnColourId, theme::meter.withAlpha ((juce::uint8) 0xd9));
        button->setColour (juce::TextButton::textColourOnId, theme::onColour);
    }

    // Back to front: the board's own controls, the header, then the morph section.
    for (auto* c : std::initializer_list<juce::Component*> {
             &inputKnob, &lowKeepKnob, &gateKnob, &mixKnob, &outputKnob, &limiterButton, &dcBlockButton, &inputMeter,
             &outputMeter, &optionsButton, &undoButton, &redoButton, &presetsButton, &prevPresetButton,
             &nextPresetButton, &presetLabel, &oversamplingBox, &oversamplingLabel })
        addAndMakeVisible (c);

    // Bypass and the morph strip are added after the header controls, so they lie above them in
    // the back-to-front order.
    bypassButton.setColour (juce::TextButton::buttonOnColourId, theme::warning.withAlpha ((juce::uint8) 0xe6));
    bypassButton.setColour (juce::TextButton::textColourOnId, juce::Colours::white);
    addAndMakeVisible (bypassButton);
    addAndMakeVisible (morphStrip);

    endButtonA.setTooltip ("Click: the strip goes to A. Alt-click: store the board as it sounds now as A (it flashes). "
                           "Right-click: the menu. Then change what you like and store B the same way");
    endButtonB.setTooltip (
        "Click: the strip goes to B. Alt-click: store the board as it sounds now as B (it flashes). Right-click: the menu");
    endButtonA.setTitle ("Morph A");
    endButtonB.setTitle ("Morph B");
    morphAssign.setTooltip ("Shows what the morph strip moves, and lets you set each control's range by hand");
    absoluteButton.setTooltip (
        "Absolute: A and B are two whole settings of the board. Moving the strip pulls every control, from wherever it "
        "is now, towards the end you move to, and the ends are exactly A and B, whatever the knobs and macros did in "
        "between. Off: the strip adds its ranges on top of the knobs");
    for (auto* c : std::initializer_list<juce::Component*> { &endButtonA, &endButtonB, &morphAssign, &absoluteButton })
        addAndMakeVisible (c);

    // Macro i is bound to parameter pMacro1 + i, so the macro parameters must be consecutive:
    // macro 3 (i = 2) reads pMacro1 + 2. It takes source colour i + 1 because source 0 is the
    // morph.
    for (int i = 0; i < farrow::numMacros; ++i)
    {
        auto* knob = macroKnobs.add (new farrow::ui::Knob (processor, farrow::pMacro1 + i, processor.getMacroName (i)));
        knob->setKnobColour (theme::sourceColour (i + 1));
        addAndMakeVisible (knob);

        auto* plus = macroAssign.add (new juce::TextButton ("+"));
        plus->setTooltip ("Shows what this macro moves, and lets you set each control's range: drag on any control of "
                          "the board. Right-click the macro for its menu");
        plus->setTitle ("Assign macro " + juce::String (i + 1));
        addAndMakeVisible (plus);
    }
    // wireModulation reaches the macro knobs and their "+" buttons, so it must run after this loop
    // has filled both arrays. colourOwnTexts then colours the "+" texts and the Oversampling
    // caption.
    wireModulation();
    colourOwnTexts();

    // Above everything else, hidden.
    addChildComponent (detailPanel);
    // These are added hidden and last, so they lie above every other child. The colour panel comes
    // last of all, which keeps it above the details page and the assign layer.
    addChildComponent (assignOverlay);
    addChildComponent (colourPanel);

    // Every press on the board, children included, keeps the keyboard in the editor.
    addMouseListener (this, true);

    // setSize calls resized, so the layout runs only once every child exists. The timer starts
    // last, so its first tick finds a complete board; 33 ms gives about 30 refreshes a second.
    setSize (designWidth, designHeight);
    updateButtons();
    startTimer (33);
}

FarrowdeckContent::~FarrowdeckContent()
{
    // The timer stops first, so no tick can run while members are being torn down.
    stopTimer();
    removeMouseListener (this);
    for (auto* panel : slots) // a slot drag's slide: the panels stay where they are
        juce::Desktop::getInstance().getAnimator().cancelAnimation (panel, false);
    chooser.reset(); // closes an open file dialog; its callback then finds no board view
}

//==============================================================================
void FarrowdeckContent::resized()
{
    // The header row: each control sits at y 11 and is 28 high, placed left to right at fixed
    // design coordinates, since the view is only laid out at the design size.
    bypassButton.setBounds (528, 11, 66, 28);
    prevPresetButton.setBounds (610, 11, 24, 28);
    presetLabel.setBounds (634, 11, 170, 28);
    nextPresetButton.setBounds (804, 11, 24, 28);
    presetsButton.setBounds (832, 11, 72, 28);
    undoButton.setBounds (916, 11, 52, 28);
    redoButton.setBounds (972, 11, 52, 28);
    oversamplingLabel.setBounds (1036, 11, 84, 28);
    oversamplingBox.setBounds (1120, 11, 64, 28);
    optionsButton.setBounds (1192, 11, 70, 28);

    // The details page covers everything below the header band, so the header controls stay
    // reachable while it shows.
    detailPanel.setBounds (0, headerHeight, getWidth(), getHeight() - headerHeight);
    // slotHome is each panel's resting place; during a drag, arrangeForDrag moves the panels away
    // from it.
    for (int s = 0; s < slots.size(); ++s)
        slots[s]->setBounds (slotHome (s));
    // Gap meter i sits at x = 216 + 210 i: x 216 for i = 0 and x 426 for i = 1, between panels i
    // and i + 1.
    for (int i = 0; i < slotMeters.size(); ++i)
        slotMeters[i]->setBounds (216 + 210 * i, 217, 6, 72);

    // The morph row chains off right edges. A spans 30..56, the strip 62..352 and B 358..384.
    // Assign and Absolute are stacked at x 394.
    endButtonA.setBounds (30, 452, 26, 38);
    morphStrip.setBounds (endButtonA.getRight() + 6, 452, 290, 38);
    endButtonB.setBounds (morphStrip.getRight() + 6, 452, 26, 38);
    morphAssign.setBounds (endButtonB.getRight() + 10, 445, 66, 22);
    absoluteButton.setBounds (endButtonB.getRight() + 10, 473, 66, 22);
    // The macro knobs are spaced 97 px apart from x 492. For example, macro index 2 sits at
    // 686..746, and its "+" button sits 4 px to the right, at x 750.
    for (int i = 0; i < macroKnobs.size(); ++i)
    {
        macroKnobs[i]->setBounds (492 + 97 * i, 430, 60, 84);
        macroAssign[i]->setBounds (macroKnobs[i]->getRight() + 4, 462, 18, 18);
    }

    // The assign layer spans the whole board, header included, so it can outline any control.
    assignOverlay.setBounds (getLocalBounds());

    inputKnob.setBounds (40, 524, 60, 84);
    inputMeter.setBounds (110, 536, 8, 56);
    lowKeepKnob.setBounds (150, 524, 60, 84);
    gateKnob.setBounds (226, 524, 60, 84);
    mixKnob.setBounds (609, 524, 60, 84);
    dcBlockButton.setBounds (960, 553, 78, 26);
    limiterButton.setBounds (1046, 553, 78, 26);
    outputMeter.setBounds (1160, 536, 8, 56);
    outputKnob.setBounds (1178, 524, 60, 84);

    // The colour panel is centred across the design width: (1278 - 600) / 2 = 339.
    colourPanel.setBounds (339, 70, 600, 380);
}

//==============================================================================
juce::Component* FarrowdeckContent::editor() const { return findParentComponentOfClass<juce::AudioProcessorEditor>(); }

void FarrowdeckContent::showDetails (int slot)
{
    if (dragSlot >= 0)
        return;

    // The assign layer, when it shows, and then the colour panel are raised again after the page
    // is shown, so the stacking stays page, layer, colour panel.
    detailPanel.showSlot (slot);
    if (assignOverlay.isVisible())
        assignOverlay.toFront (false); // the layer stays above the page
    colourPanel.toFront (false);       // and the colour panel above everything

    if (auto* e = editor(); e != nullptr && e->isShowing())
        e->grabKeyboardFocus(); // so that Escape closes the page
}

void FarrowdeckContent::showMessage (const juce::String& title, const juce::String& text)
{
    // Without an enclosing editor the message is dropped.
    if (auto* e = editor())
        CustomMessageDialog::show (e, title, text);
}

std::function<float()> FarrowdeckContent::peakSource (FarrowdeckAudioProcessor& processor, size_t holder)
{
    // The processor is captured by reference, so the returned source may only be called while the
    // processor lives. taken(holder) gives what this tick took, not a fresh read.
    return [&processor, holder] { return peakDb (processor.meters.taken (holder)); };
}

float FarrowdeckContent::peakDb (float peak)
{
    // The test is negated so that NaN, for which every comparison is false, falls into the silence
    // branch. A peak of exactly 1e-6 gives -120, 0.5 gives about -6.02 dB, and 1.0 gives 0 dB.
    if (! (peak > 1.0e-6f)) // silence, and anything that is not a number
        return -120.0f;
    // 20 log10 turns a linear amplitude into decibels, so a peak of 0.1 reads -20 dB.
    return 20.0f * std::log10 (peak);
}
