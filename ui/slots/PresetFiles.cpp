#include "ui/slots/PresetFiles.h"

#include "plugin/files/UserFiles.h"
#include "plugin/presets/PresetNames.h"
#include "ui/slots/SlotMenus.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace farrow::ui
{
namespace
{
    constexpr const char* extension = farrow::pedalPresetExtension;

    /** Renames from to to unless something already is at to; a rename never replaces
    what another program may have put there after our checks. */
    bool renameWithoutReplacing (const juce::File& from, const juce::File& to)
    {
        const auto* a = from.getFullPathName().toRawUTF8();
        const auto* b = to.getFullPathName().toRawUTF8();
#if JUCE_LINUX
        if (::renameat2 (AT_FDCWD, a, AT_FDCWD, b, RENAME_NOREPLACE) == 0)
            return true;
        if (errno != EINVAL && errno != ENOSYS)
            return false;
#endif
        // A file system without that kind of rename: a hard link is made only when the
        // name is free, then the old name goes.
        if (::link (a, b) == 0)
        {
            if (::unlink (a) == 0)
                return true;
            ::unlink (b);
            return false;
        }
        if (errno == EEXIST)
            return false;

        // No hard links either (FAT): the plain rename, after one more look.
        struct stat st;
        return ::lstat (b, &st) != 0 && ::rename (a, b) == 0;
    }
} // namespace

bool renameSlotPreset (FarrowdeckAudioProcessor& processor, int slot, const juce::String& typed, juce::String& error)
{
    // Held from the look at the file until the slot takes the new name, so that a
    // restore in between keeps the name its project gave the slot.
    const FarrowdeckAudioProcessor::PresetHold hold (processor);
    const auto file = processor.getSlotPresetFile (slot);
    if (file.getFullPathName().isEmpty())
    {
        error = "Only your own presets can be renamed";
        return false;
    }
    if (! hold)
    {
        error = "Could not rename " + file.getFileName() + ": " + FarrowdeckAudioProcessor::restoringNow;
        return false;
    }

    const auto legal = farrow::presetFileName (typed, extension);
    if (legal.isEmpty())
    {
        error = "A preset needs a name";
        return false;
    }

    const auto target = file.getSiblingFile (legal + extension);
    if (target.getFullPathName() == file.getFullPathName())
        return true;

    const bool caseOnly = target.getFullPathName().equalsIgnoreCase (file.getFullPathName());
    if (caseOnly && farrow::files::sameFile (file, target))
    {
        // A file system that ignores case: the one file just gets the new spelling.
        if (::rename (file.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        {
            error = "Could not rename " + file.getFileName();
            return false;
        }
    }
    else
    {
        if (target.existsAsFile())
        {
            error = FarrowdeckAudioProcessor::isPedalPresetFile (target, slotPedalId (processor, slot))
                        ? "There is already a preset called " + legal
                        : "There is already a file called " + legal + " that is not a preset";
            return false;
        }
        if (! renameWithoutReplacing (file, target))
        {
            error = "Could not rename " + file.getFileName();
            return false;
        }
    }

    processor.setSlotPresetName (slot, legal);
    return true;
}

bool saveSlotPresetAs (FarrowdeckAudioProcessor& processor, int slot, const juce::String& typed, juce::String& error)
{
    // The slot's own preset read here is the one the save makes current: a restore
    // that came between would be applied after it.
    const FarrowdeckAudioProcessor::PresetHold hold (processor);
    const auto legal = farrow::presetFileName (typed, extension);
    if (legal.isNotEmpty())
    {
        const int pedal = slotPedalId (processor, slot);
        const auto target = FarrowdeckAudioProcessor::getPedalPresetFolder (pedal).getChildFile (legal + extension);
        const auto own = processor.getSlotPresetFile (slot);
        const bool isOwn = own.getFullPathName().isNotEmpty() && farrow::files::sameFile (own, target);
        // Whatever else has the name, the save refuses and says what it is.
        if (! isOwn && FarrowdeckAudioProcessor::isPedalPresetFile (target, pedal))
        {
            error = "There is already a preset called " + legal;
            return false;
        }
    }
    return processor.savePedalPreset (slot, typed, error); // says why an empty name or an empty slot fails
}

bool deleteSlotPreset (FarrowdeckAudioProcessor& processor, int slot, Desktop& desktop, juce::String& error)
{
    // Held from the look at the file until its name is cleared, so that a restore
    // in between keeps the name its project gave the slot.
    const FarrowdeckAudioProcessor::PresetHold hold (processor);
    if (! hold)
        return false; // the board, and with it the slot's preset, is being replaced
    const auto file = processor.getSlotPresetFile (slot);
    if (file.getFullPathName().isEmpty())
    {
        error = "Only your own presets can be deleted";
        return false;
    }

    if (file.exists() && ! desktop.moveToTrash (file) && ! desktop.deleteFile (file))
    {
        error = "Could not delete " + file.getFileName();
        return false;
    }

    processor.setSlotPresetName (slot, {});
    return true;
}

} // namespace farrow::ui
