/*
 * Builds a slot's pedal and preset menus, and answers the questions that the slot panel's preset
 * row shares with those menus, all from the processor's state at the moment of the call. Every
 * menu item carries its own closure. Pedal items call the processor, but only while the owner
 * component still exists. Preset items call the panel's PresetMenuActions. The own-preset items
 * receive the OwnPreset captured when the menu was built, so the panel can use isStillCurrent to
 * check that it still applies.
 */
#include "ui/slots/SlotMenus.h"

#include "engine/Catalogue.h"
#include "plugin/params/ValueText.h"
#include "ui/look/LookAndFeel.h"

namespace farrow::ui
{

int slotPedalId (const FarrowdeckAudioProcessor& processor, int slot)
{
    // An out-of-range slot is clamped to 0..numSlots-1, so slot -1 reads slot 0's Type and slot
    // numSlots reads the last slot's.
    const int s = juce::jlimit (0, farrow::numSlots - 1, slot);
    return farrow::wholeNumber (processor.rawValue (farrow::slotParam (s, farrow::offType)));
}

bool isOwnPreset (const FarrowdeckAudioProcessor& processor, int slot)
{
    return processor.getSlotPresetFile (slot).getFullPathName().isNotEmpty();
}

OwnPreset ownPreset (const FarrowdeckAudioProcessor& processor, int slot)
{
    return { processor.getSlotPresetName (slot), processor.getSlotPresetFile (slot) };
}

bool isStillCurrent (const FarrowdeckAudioProcessor& processor, int slot, const OwnPreset& madeFor)
{
    // A madeFor with no file never counts as current, so an item made while the slot held no own
    // file cannot act, even if the slot still holds none.
    return madeFor.file.getFullPathName().isNotEmpty() && ownPreset (processor, slot) == madeFor;
}

bool isCurrentPreset (const PedalPresetRef& ref, const juce::String& current, bool own)
{
    return ref.name == current && (ref.kind == PedalPresetRef::Kind::userFile) == own;
}

int presetStepIndex (const juce::Array<PedalPresetRef>& list, const juce::String& current, bool own, int step)
{
    const int count = list.size();
    if (count == 0)
        return -1;

    // The loop has no break: when several entries match, the last of them is taken as the current
    // one.
    int at = -1;
    for (int i = 0; i < count; ++i)
        if (isCurrentPreset (list.getReference (i), current, own))
            at = i;

    // With 5 entries and no match, a step of -1 lands on index 4 and a step of +1 on index 0.
    if (at < 0)
        return step < 1 ? count - 1 : 0;
    // The outer count keeps C++'s negative remainder in range. With 5 entries, at 0 with step -1:
    // -1 % 5 is -1, then (5 - 1) % 5 is 4. At 4 with step +1: 5 % 5 is 0, then 5 % 5 is 0.
    return (count + (at + step) % count) % count;
}

juce::PopupMenu makePedalMenu (FarrowdeckAudioProcessor& processor, int slot, int shownPedal, juce::Component& owner)
{
    // The closures copy this pointer, not the owner reference, so an item chosen after the owner
    // is deleted does nothing. The processor is captured by reference and must outlive the menu.
    juce::Component::SafePointer<juce::Component> safe (&owner);
    auto choose = [&processor, safe, slot] (int id)
    {
        return [&processor, safe, slot, id]
        {
            if (safe != nullptr)
                processor.choosePedal (slot, id);
        };
    };
    auto moveTo = [&processor, safe, slot] (int other)
    {
        return [&processor, safe, slot, other]
        {
            if (safe != nullptr)
                processor.moveSlot (slot, other);
        };
    };

    juce::PopupMenu menu;
    menu.addSectionHeader ("Slot " + juce::String (slot + 1));
    menu.addItem ("Empty", true, shownPedal == 0, choose (0));

    const auto pedals = farrow::dsp::pedalList();
    // Categories keep the order in which the catalogue first names them, with one submenu each.
    juce::StringArray categories;
    for (const auto* info : pedals)
        if (! categories.contains (info->category))
            categories.add (info->category);

    for (const auto& category : categories)
    {
        juce::PopupMenu sub;
        bool holdsShown = false;
        for (const auto* info : pedals)
            if (category == info->category)
            {
                const bool ticked = info->id == shownPedal;
                holdsShown = holdsShown || ticked;
                sub.addItem (info->name, true, ticked, choose (info->id));
            }
        // The submenu's own tick marks the category that holds the shown pedal.
        menu.addSubMenu (category, sub, true, nullptr, holdsShown);
    }

    menu.addSeparator();
    // For slot 0, moveTo (slot - 1) is built, but the item is disabled and so can never be chosen;
    // the same holds for the last slot and Move right.
    menu.addItem ("Move left", slot > 0, false, moveTo (slot - 1));
    menu.addItem ("Move right", slot < farrow::numSlots - 1, false, moveTo (slot + 1));
    return menu;
}

juce::PopupMenu makePresetMenu (const FarrowdeckAudioProcessor& processor, int slot, const PresetMenuActions& actions)
{
    const int id = slotPedalId (processor, slot);
    const auto list = FarrowdeckAudioProcessor::findPedalPresets (id);
    juce::PopupMenu menu;
    if (list.isEmpty())
        return menu;

    // Taken once: the ticks, the quoted names and every own-preset action all use this same
    // snapshot.
    const auto made = ownPreset (processor, slot);
    const auto& current = made.name;
    const bool own = made.file.getFullPathName().isNotEmpty();

    menu.addSectionHeader (farrow::dsp::pedalName (id) + " presets");
    // Since the walk starts from pedalDefault, default entries at the head of the list get no
    // header. A header is added each time an entry's kind differs from the entry before it.
    auto kind = PedalPresetRef::Kind::pedalDefault;
    for (const auto& ref : list)
    {
        if (ref.kind != kind)
        {
            kind = ref.kind;
            if (kind == PedalPresetRef::Kind::factory)
                menu.addSectionHeader ("Factory");
            else if (kind == PedalPresetRef::Kind::userFile)
                menu.addSectionHeader ("Yours");
        }
        menu.addItem (ref.name, true, isCurrentPreset (ref, current, own),
                      [load = actions.load, ref]
                      {
                          if (load)
                              load (ref);
                      });
    }

    // Empty std::function members of actions are allowed; each wrapper tests its action only when
    // the item is chosen.
    auto run = [] (const std::function<void()>& action)
    {
        return [action]
        {
            if (action)
                action();
        };
    };
    // made is copied into each closure, so Save over, Rename and Delete hand over the preset the
    // menu showed, not whatever is current when the item is chosen.
    auto runOn = [made] (const std::function<void (const OwnPreset&)>& action)
    {
        return [action, made]
        {
            if (action)
                action (made);
        };
    };

    menu.addSeparator();
    menu.addItem ("Save as...", run (actions.saveAs));
    // The own-preset items appear only when the slot's preset has a file.
    if (own)
    {
        menu.addItem (LookAndFeel::quotingMenuItem ("Save over ", current), runOn (actions.saveOver));
        menu.addItem (LookAndFeel::quotingMenuItem ("Rename ", current, "..."), runOn (actions.rename));
        menu.addItem (LookAndFeel::quotingMenuItem ("Delete ", current), runOn (actions.remove));
    }
    menu.addItem ("Show the folder", run (actions.showFolder));
    return menu;
}

} // namespace farrow::ui
