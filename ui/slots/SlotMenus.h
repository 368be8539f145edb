#pragma once

#include "plugin/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/*  The two menus of a slot panel, built by plain functions so that they can be read
    and walked without showing them, and the rules the panel's preset row shares with
    its preset menu (which preset is current, which is the user's own, where a step
    goes).

    Message thread. The menus hold no state: every item carries its own action,
    and the actions do nothing once the owner component is gone.
*/

namespace farrow::ui
{

using PedalPresetRef = FarrowdeckAudioProcessor::PedalPresetRef;

/** The pedal menu of a slot (0..5) showing pedal shownPedal: "Slot n", "Empty", the
    catalogue by category, then "Move left" and "Move right". Choosing a pedal or a
    move is the processor's choosePedal or moveSlot (one undo step each), and only
    while owner exists. */
juce::PopupMenu makePedalMenu (FarrowdeckAudioProcessor& processor, int slot, int shownPedal, juce::Component& owner);

/** The user's own preset a slot holds: its name and its file; no file when the
    slot's preset is none of the user's files. */
struct OwnPreset
{
    juce::String name;
    juce::File file;

    bool operator== (const OwnPreset& other) const { return name == other.name && file == other.file; }
};

/** The slot's preset as it stands now, for a menu to remember. */
OwnPreset ownPreset (const FarrowdeckAudioProcessor& processor, int slot);

/** Whether the own preset an item or an entry was made for is still the slot's
    current one. A host may have restored another board since the menu opened, and
    "Save over", "Rename" and "Delete" would then act on a preset the user never
    chose: they act only while this holds. */
bool isStillCurrent (const FarrowdeckAudioProcessor& processor, int slot, const OwnPreset& madeFor);

/** What the items of a preset menu do; the slot panel fills it. The own-preset
    items hand over the preset the menu was made for. */
struct PresetMenuActions
{
    std::function<void (const PedalPresetRef&)> load;
    std::function<void()> saveAs;
    std::function<void (const OwnPreset&)> saveOver;
    std::function<void (const OwnPreset&)> rename;
    std::function<void (const OwnPreset&)> remove;
    std::function<void()> showFolder;
};

/** The preset menu of the slot's pedal: its default, factory presets and the user's
    files, the current one ticked, then "Save as...", the own-preset items and "Show
    the folder". Empty (no items at all) when the pedal has no presets, that is for
    an empty slot or a pedal the catalogue does not know. */
juce::PopupMenu makePresetMenu (const FarrowdeckAudioProcessor& processor, int slot, const PresetMenuActions& actions);

/** The pedal id the slot holds now (its Type value, rounded). */
int slotPedalId (const FarrowdeckAudioProcessor& processor, int slot);

/** Whether the slot's current preset is one of the user's own files. */
bool isOwnPreset (const FarrowdeckAudioProcessor& processor, int slot);

/** Whether list entry ref is the slot's current preset: the same name and, since a
    user file may be named like a factory preset, the same ownership. */
bool isCurrentPreset (const PedalPresetRef& ref, const juce::String& current, bool own);

/** The entry a step of -1 or +1 goes to from the current preset, wrapping around;
    from a preset that matches no entry, the last (back) or the first (forward).
    -1 for an empty list. */
int presetStepIndex (const juce::Array<PedalPresetRef>& list, const juce::String& current, bool own, int step);

} // namespace farrow::ui
