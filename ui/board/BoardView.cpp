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
const char* const commandKey = "Cmd";
#else
const char* const commandKey = "Ctrl";
#endif
} // namespace

FarrowdeckContent::FarrowdeckContent (FarrowdeckAudioProcessor& p) : processor (p)
{
    namespace theme = farrow::ui::theme;

    oversamplingLabel.setText ("Oversampling", juce::dontSendNotification);

    // The user's colours, as the preferences hold them.
    theme::loadColours();
    seenGeneration = theme::generation.load();
    shownPalette = theme::palette();

    optionsButton.setTooltip ("Options: the window size, tooltips and colours");
    optionsButton.onClick = [this]
    {
        if (onOptions)
            onOptions (optionsButton);
    };
    undoButton.setTooltip (juce::String ("Undo the last change (") + commandKey + "+Z)");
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
    farrow::ui::styleLabel (oversamplingLabel, 12.0f, theme::textDim, juce::Justification::centredRight);

    for (auto* c : std::initializer_list<juce::Component*> { &optionsButton, &undoButton, &redoButton, &presetsButton,
                                                             &prevPresetButton, &nextPresetButton, &presetLabel,
                                                             &oversamplingLabel })
        addAndMakeVisible (c);

    morphAssign.setTooltip ("Shows what the morph strip moves, and lets you set each control's range by hand");
    absoluteButton.setTooltip (
        "Absolute: A and B are two whole settings of the board. Moving the strip pulls every control, from wherever it "
        "is now, towards the end you move to, and the ends are exactly A and B, whatever the knobs and macros did in "
        "between. Off: the strip adds its ranges on top of the knobs");
    addAndMakeVisible (morphAssign);
    addAndMakeVisible (absoluteButton);

    // Above everything else.
    colourPanel.onClose = [this] { colourPanel.setVisible (false); };
    addChildComponent (colourPanel);

    // Every press on the board, children included, keeps the keyboard in the editor.
    addMouseListener (this, true);

    setSize (designWidth, designHeight);
    updateButtons();
    startTimer (33);
}

FarrowdeckContent::~FarrowdeckContent()
{
    stopTimer();
    removeMouseListener (this);
    chooser.reset(); // closes an open file dialog; its callback then finds no board view
}

//==============================================================================
void FarrowdeckContent::resized()
{
    prevPresetButton.setBounds (610, 11, 24, 28);
    presetLabel.setBounds (634, 11, 170, 28);
    nextPresetButton.setBounds (804, 11, 24, 28);
    presetsButton.setBounds (832, 11, 72, 28);
    undoButton.setBounds (916, 11, 52, 28);
    redoButton.setBounds (972, 11, 52, 28);
    oversamplingLabel.setBounds (1036, 11, 84, 28);
    optionsButton.setBounds (1192, 11, 70, 28);

    morphAssign.setBounds (394, 445, 66, 22);
    absoluteButton.setBounds (394, 473, 66, 22);

    colourPanel.setBounds (339, 70, 600, 380);
}

//==============================================================================
juce::Component* FarrowdeckContent::editor() const { return findParentComponentOfClass<juce::AudioProcessorEditor>(); }

void FarrowdeckContent::showMessage (const juce::String& title, const juce::String& text)
{
    if (auto* e = editor())
        CustomMessageDialog::show (e, title, text);
}

float FarrowdeckContent::peakDb (float peak)
{
    if (! (peak > 1.0e-6f)) // silence, and anything that is not a number
        return -120.0f;
    return 20.0f * std::log10 (peak);
}
