#pragma once

#include "plugin/PluginProcessor.h"
#include "ui/platform/Desktop.h"

/*  The file operations of the slot panel's name entry and menu on the user's own
    pedal presets: saving under a new name, renaming and deleting (the processor writes
    and reads the files). Rename and delete act on the file of the slot's current
    preset name and change that name through the processor (under its lock, as a host
    may read the state meanwhile). When one fails, it leaves the files and the name as
    they were and says why in error, a complete message for the user.

    Message thread.
*/

namespace farrow::ui
{

/** "Save as...": saves the slot's settings under the typed name as the processor's
    savePedalPreset does, but refuses, as a rename does, a name that another of the
    user's presets of this pedal already has. The slot's own current preset is no
    other: saving under its name is saving over it. Whatever else has the name (a file,
    or a link to one, that is no preset of this pedal, a folder) the save refuses, and
    says so. */
bool saveSlotPresetAs (FarrowdeckAudioProcessor& processor, int slot, const juce::String& typed, juce::String& error);

/** Renames the slot's own preset file to the typed name, made a file name as saving
    makes it, in the same folder; the slot's preset name follows. Renaming to the
    same name succeeds without touching the file; a name that differs only in case
    renames the file to that case, unless another file already has that name (Linux
    file names tell case apart). Never replaces another file or folder; a file of
    that name is refused as a preset or as a file that is not one. */
bool renameSlotPreset (FarrowdeckAudioProcessor& processor, int slot, const juce::String& typed, juce::String& error);

/** Moves the slot's own preset file into the desktop's trash, or deletes it for good
    when the trash fails, and clears the slot's preset name. */
bool deleteSlotPreset (FarrowdeckAudioProcessor& processor, int slot, Desktop& desktop, juce::String& error);

} // namespace farrow::ui
