#pragma once

#include "plugin/PluginProcessor.h"
#include "ui/controls/Knob.h"
#include "ui/controls/LineSlider.h"
#include "ui/controls/Meters.h"
#include "ui/controls/RangeSlider.h"
#include "ui/controls/Switches.h"
#include "ui/controls/ValueEntry.h"
#include "ui/slots/SlotMenus.h"

#include "engine/Catalogue.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

/*  One of the board's six slot cards: the pedal in the slot with its controls.

    The name button opens the pedal menu and, dragged, moves the pedal along the
    board; "<" and ">" step through the catalogue; "..." asks for the details page;
    the preset row below steps through, loads, saves, renames and deletes the pedal's
    presets (its menu and name entry); then a gain-reduction bar for pedals that
    report one, the three knobs (relabelled for each pedal), the HP/LP band, the MIX
    line and the footswitch.

    The panel has no timer: the board view calls refresh() on its 33 ms tick and the
    panel polls the processor, rebuilding texts and colours only when the slot's
    pedal changes. It talks upward only through its five callbacks, which the board
    view installs; the drag itself (moving panels, the drop) is the board view's.
    Message thread only. The slot never changes: a drag moves parameters, not panels.
    Desktop calls (trash, showing a folder) go through ui/platform's desktop().
*/

namespace farrow::ui
{

/** How a panel finds a pedal's catalogue entry: farrow::dsp::findPedal, or a test's
    own entries. */
using PedalLookup = std::function<const farrow::dsp::PedalInfo*(int id)>;

class SlotPanel : public juce::Component
{
public:
    /** The pedal's name: a click is the pedal menu, a drag of 6 px or more moves the pedal. */
    class NameButton : public juce::TextButton
    {
    public:
        explicit NameButton (SlotPanel& owner);
        ~NameButton() override;

        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;

    private:
        SlotPanel& owner;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NameButton)
    };

    SlotPanel (FarrowdeckAudioProcessor& processor, int slot, PedalLookup lookup = farrow::dsp::findPedal);
    ~SlotPanel() override;

    /** A drag of the panel or its name button started (once) and moved (every event);
        x is the pointer's x in the parent's coordinates. */
    std::function<void (SlotPanel&, int x)> onDragStart;
    std::function<void (SlotPanel&, int x)> onDrag;
    /** The mouse was released after a started drag. */
    std::function<void (SlotPanel&)> onDragEnd;
    /** A failure to show the user: a fixed title and the message. */
    std::function<void (const juce::String& title, const juce::String& text)> onMessage;
    /** The details page of this slot is asked for. */
    std::function<void (int slot)> onDetails;

    /** Brings the card up to date with the processor; cheap when nothing changed. */
    void refresh();

    /** The drag rule shared by the panel and its name button; true while a slot drag is
        under way. A popup press (right button or Ctrl) never drags; a drag starts once
        the pointer is 6 px (rounded) from where it went down. */
    bool handleDrag (const juce::MouseEvent& e);

    /** Drawn lifted (outlined, at 0.88 opacity) while the board view drags it. */
    void setLifted (bool lifted);

    /** The pedal menu at the name button, the preset menu at the preset row. */
    void showPedalMenu();
    void showPresetMenu();
    /** The menus as they would open now. */
    juce::PopupMenu makePedalMenu();
    juce::PopupMenu makePresetMenu();

    /** Loads the previous (-1) or next (+1) preset of the slot's pedal, wrapping around. */
    void stepPedalPreset (int step);
    /** Opens the name entry over the preset row: to save under a new name, or to rename
        the current own preset (only while that is still current when the name comes). */
    void beginPresetName (bool rename);

    int getSlot() const noexcept { return slot; }
    bool isDragging() const noexcept { return dragging; }
    bool isLifted() const noexcept { return lifted; }
    /** The pedal id the texts were last built for; -1 before the first refresh. The
        board view sets it back to -1 after a theme change, so the colours follow. */
    int shownPedal = -1;
    /** The open preset-name entry, or null. */
    ValueEntry* getNameEntry() const noexcept { return nameEntry.get(); }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    FarrowdeckAudioProcessor& processor;
    const int slot;
    const PedalLookup lookup;

public:
    // The children. The board view reads the knobs, band and MIX line (they are the
    // slot's assign targets); only the panel changes them.
    NameButton nameButton;
    Knob driveKnob, charKnob, levelKnob;
    RangeSlider band;
    LineSlider mix;
    ReductionBar reduction;
    juce::TextButton detailsButton { "..." };
    juce::TextButton prevPedalButton { "<" };
    juce::TextButton nextPedalButton { ">" };
    juce::TextButton prevPresetButton { "<" };
    juce::TextButton nextPresetButton { ">" };
    juce::TextButton presetsButton;
    Footswitch footswitch;

private:
    std::unique_ptr<ValueEntry> nameEntry;
    juce::String shownPreset;

    /** Where a preset step starts: the pedal and its current preset (name, and whether
        it is the user's own file). */
    struct StepStart
    {
        int pedal = 0;
        juce::String name;
        bool own = false;

        bool operator== (const StepStart& o) const { return pedal == o.pedal && name == o.name && own == o.own; }
    };
    /** A step whose preset did not load: where it left from and the entry it reached,
        from which the next step goes on while the slot still stands where it left. */
    struct FailedStep
    {
        StepStart left, reached;
    };
    std::optional<FailedStep> failedStep;
    juce::AudioProcessorValueTreeState::ButtonAttachment footswitchAttachment;
    bool on = true;
    juce::Colour pedalColour;
    bool dragging = false;
    bool lifted = false;

    const farrow::dsp::PedalInfo* pedalInfo (int id) const { return lookup ? lookup (id) : nullptr; }
    void rebuildForPedal (int id);
    /** Ends a started drag at a release; false when none was under way. */
    bool finishDrag();
    /** renaming is the own preset the entry was opened to rename; none for a save. */
    void commitPresetName (const juce::String& typed, const std::optional<OwnPreset>& renaming);
    /** Why a name typed into the entry did nothing: a host's restore was being applied. */
    juce::String refusedPresetName (const juce::String& typed, const std::optional<OwnPreset>& renaming) const;
    /** Loads an entry of the preset list and reports a failure; true when it loaded. */
    bool loadPreset (const PedalPresetRef& ref);
    /** The own-preset items; each acts only while the preset it was made for is
        still the slot's current one. */
    void saveOver (const OwnPreset& madeFor);
    void renamePreset (const OwnPreset& madeFor);
    void deletePreset (const OwnPreset& madeFor);
    void showPresetFolder();
    void report (const juce::String& title, const juce::String& error);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SlotPanel)
};

} // namespace farrow::ui
