#pragma once

#include "plugin/PluginProcessor.h"
#include "ui/platform/Desktop.h"

/*  Renaming and deleting the user's own pedal preset files, the two file operations
    the slot panel does itself (saving and loading are the processor's). Each acts on
    the file of the slot's current preset name, changes that name through the
    processor (under its lock, as a host may read the state meanwhile) and, when it
    fails, leaves the file and the name as they were and says why in error, a
    complete message for the user.

    Message thread.
*/

namespace farrow::ui
{

/** Renames the slot's own preset file to the typed name, made a file name as saving
    makes it, in the same folder; the slot's preset name follows. Renaming to the
    same name succeeds without touching the file; a name that differs only in case
    renames the file to that case, unless another file already has that name (Linux
    file names tell case apart). Never replaces another file or folder. */
bool renameSlotPreset (FarrowdeckAudioProcessor& processor, int slot, const juce::String& typed, juce::String& error);

/** Moves the slot's own preset file into the desktop's trash, or deletes it for good
    when the trash fails, and clears the slot's preset name. */
bool deleteSlotPreset (FarrowdeckAudioProcessor& processor, int slot, Desktop& desktop, juce::String& error);

} // namespace farrow::ui
