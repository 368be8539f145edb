#pragma once

#include "ui/board/ColourPanel.h"
#include "ui/board/PresetChooser.h"
#include "ui/controls/Knob.h"
#include "ui/controls/Meters.h"
#include "ui/controls/Switches.h"
#include "ui/controls/ValueEntry.h"
#include "ui/look/Theme.h"
#include "ui/modulation/AssignOverlay.h"
#include "ui/modulation/MorphEndButton.h"
#include "ui/modulation/MorphStrip.h"
#include "ui/slots/DetailPanel.h"
#include "ui/slots/SlotPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

class FarrowdeckAudioProcessor;

/*  The board view: the one component inside the editor window that shows the whole
    pedalboard, always laid out and drawn at the design size of 1278 x 620 (the editor
    scales it as a whole). It builds and owns every control and panel of the board,
    binds them to the processor, installs the callbacks through which they act and
    places them at fixed design coordinates.

    Nothing is pushed to it: a 33 ms timer polls the processor, takes the processor's
    meter holders once, has every control and panel refresh itself from that, and
    repaints only what changed (BoardRefresh.cpp). The board presets menu, its file
    dialogs and preset stepping are in BoardPresets.cpp.

    Its members are public: the editor window, the drag and modulation code and the
    tests reach the controls by name. The declaration order is the construction
    order; destruction runs the other way, the timer stopped first.

    Message thread only. The processor outlives it (the editor that owns it is
    deleted by the host before the processor).
*/
class FarrowdeckContent : public juce::Component, private juce::Timer
{
public:
    static constexpr int designWidth = 1278;
    static constexpr int designHeight = 620;
    /** The header band: 0 .. headerHeight, its bottom line at headerHeight - 1. */
    static constexpr int headerHeight = 50;

    explicit FarrowdeckContent (FarrowdeckAudioProcessor&);
    ~FarrowdeckContent() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    /** One 33 ms refresh of the whole board. */
    void timerCallback() override;

    /** Brings the undo and redo buttons, the preset name, the macro names and the
        modulation buttons in step with the processor. */
    void updateButtons();

    /** The morph status line under the morph strip, as the processor stands now. */
    juce::String morphStatusText() const;
    /** "Latency x.x ms" for the latency reported to the host, at the prepared rate
        (48000 before the first preparation). */
    juce::String latencyText() const;

    /** A meter source's reading of a peak holder: its level in dB, -120 for silence
        (a peak of 1e-6 or less, or one that is not a number). */
    static float peakDb (float peak);
    /** A meter's source: peakDb of what this tick took from one of the processor's
        peak holders (the tick takes them all before anything reads). */
    static std::function<float()> peakSource (FarrowdeckAudioProcessor& processor, size_t holder);

    //==============================================================================
    // Board presets (BoardPresets.cpp)

    /** The presets menu as it stands now: save, load, the folder, the factory presets
        by use and by effect, then the user's files. Each item carries its action. */
    juce::PopupMenu makePresetMenu();
    /** Builds the presets menu and shows it at the Presets button. */
    void showPresetMenu();
    /** The click on Presets or on the preset name: closes an open menu, else opens it
        unless it closed less than 300 ms ago (the press that closed it). */
    void presetMenuClick();
    /** Opens the save dialog. */
    void savePresetAs();
    /** Opens the load dialog. */
    void loadPresetFile();
    /** What the answer of the load dialog does, whichever dialog gave it: loads the
        file, and reports one that is not there as any other that does not load (the
        system's dialog hands back a name that is not UTF-8 decoded as another text,
        which names no file); nothing for none (cancelled). */
    void loadChosenPreset (const juce::File& file);
    /** What the answer of the save dialog does, whichever dialog gave it: saves to the
        file and reports a failure; nothing for none (cancelled). A file whose folder
        is not there is refused rather than the folder made: the system's dialog hands
        back a name that is not UTF-8 decoded as another text, which names another
        folder. */
    void saveChosenPreset (const juce::File& file);
    /** Loads the previous (-1) or next (1) preset of the factory presets followed by
        the user's files, wrapping around. */
    void stepPreset (int step);

    //==============================================================================
    // Morph and macros (MorphControls.cpp)

    /** Opens the assign layer for a source (0 the morph, 1..8 the macros), or closes it
        when it shows that source already. Ignored during a slot drag, and for the morph
        while it is absolute. */
    void beginAssign (int source);
    /** Closes the assign layer, ending an open drag on it (the "Done" button, Escape). */
    void closeAssign();
    /** The source the assign layer shows, or -1 while it is hidden. */
    int assignedSource() const;
    /** The morph menu of the strip (end -1), of end A (0) or of end B (1). */
    juce::PopupMenu makeMorphMenu (int end);
    /** The menu of macro 0..7. */
    juce::PopupMenu makeMacroMenu (int macro);
    /** Opens the in-place name entry over macro 0..7's caption. */
    void beginMacroName (int macro);
    /** Stores the board as it sounds as end A or B (one undo step) and flashes that end's button. */
    void storeMorphEnd (bool toB);

    //==============================================================================
    // Slot drag and drop (SlotDrag.cpp)

    /** Slot panel s's place on the board. */
    static juce::Rectangle<int> slotHome (int s);
    /** The slot where a pedal dragged with its panel's left edge at left would land:
        the one whose home left edge is nearest, halfway counting for the right-hand
        one, within 0 .. numPanels - 1. */
    static int dropTargetFor (int left, int numPanels);
    /** A slot panel's drag began at x (board coordinates): lifts it. */
    void startSlotDrag (farrow::ui::SlotPanel&, int x);
    /** The panel follows the mouse; the others slide aside when the target changes. */
    void moveSlotDrag (farrow::ui::SlotPanel&, int x);
    /** Sets the panel down; unless cancelled, moves its pedal to the target as one undo step. */
    void endSlotDrag (bool cancelled);
    /** Places every panel but the dragged one where the drag puts it, sliding there
        over 140 ms (animate) or at once. */
    void arrangeForDrag (bool animate);

    /** A slot panel's request for its details page: ignored during a slot drag. */
    void showDetails (int slot);
    /** Shows a message in a dialog over the enclosing editor; nothing without one. */
    void showMessage (const juce::String& title, const juce::String& text);

    //==============================================================================
    std::function<void (juce::Component&)> onOptions; // the editor's options menu, shown at the button
    std::function<void()> onTick;                     // the editor's part of each refresh

    FarrowdeckAudioProcessor& processor;

    juce::OwnedArray<farrow::ui::SlotPanel> slots;                          // slot 1 first
    juce::OwnedArray<farrow::ui::Meter> slotMeters;                         // between the slots, after slot 1 first
    farrow::ui::Knob inputKnob, lowKeepKnob, gateKnob, mixKnob, outputKnob; // the board knobs
    farrow::ui::ToggleText limiterButton, dcBlockButton, bypassButton;
    farrow::ui::DetailPanel detailPanel; // hidden until a slot's details are asked for
    farrow::ui::MorphStrip morphStrip;
    farrow::ui::MorphEndButton endButtonA { "A" }, endButtonB { "B" };
    juce::TextButton morphAssign { "Assign" }, absoluteButton { "Absolute" };
    juce::OwnedArray<farrow::ui::Knob> macroKnobs;          // the eight macros
    juce::OwnedArray<juce::TextButton> macroAssign;         // their "+" buttons
    farrow::ui::AssignOverlay assignOverlay;                // hidden until a source is assigned
    std::unique_ptr<farrow::ui::ValueEntry> macroNameEntry; // the open macro rename

    int statusKey = -1; // the morph status line as last shown
    bool statusRelativeA = false;
    bool statusAbsolute = false;
    bool presetMenuOpen = false;
    juce::uint32 presetMenuClosedAt = 0; // millisecond counter when the presets menu last closed
    farrow::ui::Meter inputMeter, outputMeter;
    farrow::ui::ColourPanel colourPanel; // hidden until the options menu shows it

    juce::TextButton optionsButton { "Options" }, undoButton { "Undo" }, redoButton { "Redo" },
        presetsButton { "Presets" }, prevPresetButton { "<" }, nextPresetButton { ">" };
    juce::Label presetLabel;
    farrow::ui::ChoiceBox oversamplingBox;
    juce::Label oversamplingLabel;

    // The one open preset file dialog: the system's, or our own where it has none.
    std::unique_ptr<juce::FileChooser> chooser;
    std::unique_ptr<farrow::ui::PresetChooser> presetChooser;

    int lastLatency = -1;          // latency in samples when the latency text was last drawn
    double lastLatencyRate = -1.0; // and the rate it was drawn at
    int seenGeneration = -1;       // the theme generation last applied
    int dragSlot = -1;             // the slot whose panel is being dragged
    int dropSlot = -1;             // where its pedal would land
    int grabOffset = 0;
    farrow::ui::theme::Palette shownPalette; // the theme colours last applied

private:
    /** The colours of texts that lie on a surface of their own or show a source's
        colour (the Oversampling caption on the header, the "+" on their buttons), which
        a theme change does not carry over by itself. */
    void colourOwnTexts();
    /** The nearest editor above the board view, or null. */
    juce::Component* editor() const;
    /** Installs the actions of the morph section, the macro knobs, their "+" buttons
        and the assign layer. */
    void wireModulation();
    /** The control the assign layer outlines: the strip or the macro knob being
        assigned; none while the details page lies over them. */
    juce::Component* assignSource();
    /** The controls that can take a range now: the detail page's while it shows, else
        those of every slot holding a known pedal and the five board knobs. */
    void collectTargets (std::vector<farrow::ui::AssignOverlay::Target>&);
    /** Loads a factory preset (index >= 0) or a file, shows a failure with its text, and
        brings the buttons up to date; true when it loaded. */
    bool loadAndReport (int factoryIndex, const juce::File& file);
    /** Opens a preset file dialog (the one before it closed): the system's when there is
        one, else our own over the board. Its answer goes to loadChosenPreset or
        saveChosenPreset. */
    void openPresetDialog (bool save, const juce::File& start);

    /** A preset step whose preset did not load: the entry it reached (a factory
        preset's index, or -1 and a file) and the current preset it left from. While
        that is still the current preset, the next step goes on from the entry. */
    struct FailedStep
    {
        int factoryIndex = -1;
        juce::File file;
        juce::String leftName;
        juce::File leftFile;
    };
    std::optional<FailedStep> failedStep;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FarrowdeckContent)
};
