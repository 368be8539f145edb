// Board preset files: the state document without the host-only attributes, as
// text, in the user's preset folder.
#include "plugin/PluginProcessor.h"

#include "plugin/files/FileWriter.h"
#include "plugin/files/UserFiles.h"
#include "plugin/files/UserFolders.h"
#include "plugin/presets/PresetNames.h"
#include "plugin/state/SafeXml.h"

namespace
{
constexpr const char* presetExtension = farrow::boardPresetExtension;

/** Music/Orvo Works/Farrowdeck/Presets, not created. */
juce::File presetFolderPath() { return farrow::files::musicFolder().getChildFile ("Presets"); }
} // namespace

juce::File FarrowdeckAudioProcessor::getPresetFolder()
{
    const auto folder = presetFolderPath();
    folder.createDirectory(); // a failure shows later, when a file is written
    return folder;
}

juce::Array<juce::File> FarrowdeckAudioProcessor::findPresets()
{
    auto presets = farrow::files::findFiles (getPresetFolder(), presetExtension);
    farrow::files::sortNaturally (presets);
    return presets;
}

juce::String FarrowdeckAudioProcessor::presetFileReference (const juce::File& file)
{
    // Relative inside the folder, so that a project still finds its preset when the
    // user's Music folder has moved (another machine, another account name).
    const auto folder = presetFolderPath();
    return file.isAChildOf (folder) ? file.getRelativePathFrom (folder) : file.getFullPathName();
}

juce::File FarrowdeckAudioProcessor::presetFileFromReference (const juce::String& reference, const juce::String& name)
{
    // A project is outside input: whatever it names, only a board preset file that
    // is still there under the preset's own name can become the one "Save over"
    // writes. Its length and its parts are checked before any path is made of it,
    // so that a reference of a megabyte is refused as quickly as a short one.
    if (name.isEmpty() || ! farrow::files::couldBePath (reference))
        return {};

    const bool absolute = reference.startsWithChar ('/');
    for (const auto& part : juce::StringArray::fromTokens (absolute ? reference.substring (1) : reference, "/", {}))
        if (part.isEmpty() || part == "." || part == "..")
            return {}; // so that a relative path never leads out of the preset folder

    const auto folder = presetFolderPath();
    const auto file = absolute ? farrow::files::absoluteFolder (reference)
                               : juce::File (juce::File::addTrailingSeparator (folder.getFullPathName()) + reference);
    if (file.getFileNameWithoutExtension() != name || ! file.getFileExtension().equalsIgnoreCase (presetExtension))
        return {};

    // Inside the preset folder a link may lead to a collection kept elsewhere, as the
    // user arranged it. Outside it only the user's own file in a folder of their own:
    // a link planted in a folder that others write (/tmp) may lead to any file.
    if (! file.isAChildOf (folder) && ! farrow::files::isOwnFile (file))
        return {};
    return isBoardPresetFile (file) ? file : juce::File();
}

bool FarrowdeckAudioProcessor::isBoardPresetFile (const juce::File& file)
{
    juce::String text;
    if (! farrow::files::readSmallFile (file, text))
        return false;
    const auto xml = farrow::xml::parse (text);
    return xml != nullptr && listedParameters (*xml) != nullptr;
}

bool FarrowdeckAudioProcessor::savePreset (const juce::File& file, juce::String& error)
{
    const auto target = farrow::presetSaveTarget (file, presetExtension);
    if (target == juce::File())
    {
        error = "A preset needs a name";
        return false;
    }

    // The board written is the one made current: a restore that came in between
    // would have its board called by this preset's name, and "Save over" would then
    // write it into this file.
    const PresetHold hold (*this);
    if (! hold)
    {
        error = "Could not write " + target.getFullPathName() + ": " + restoringNow;
        return false;
    }

    // Only a board preset is ever replaced, looked at just before the write. The
    // writer follows a link, and a link in the folder (a preset pack unpacked with its
    // links) may lead to any of the user's files: a board written into a text file
    // spoils it, and its attribute lines read as assignments in a shell's start-up file.
    if (farrow::files::isNameTaken (target) && ! isBoardPresetFile (target))
    {
        error = "Could not write " + target.getFullPathName() + ": it is not a Farrowdeck preset";
        return false;
    }
    if (target.getFullPathName() != file.getFullPathName() && target.existsAsFile())
    {
        // Nobody was asked about replacing this one.
        error = "There is already a preset called " + target.getFileNameWithoutExtension();
        return false;
    }

    target.getParentDirectory().createDirectory();
    if (! farrow::files::writeDocument (*writeState (true), target, error))
        return false;

    setCurrentPreset (target.getFileNameWithoutExtension(), target);
    return true;
}

bool FarrowdeckAudioProcessor::savePresetOver (const juce::String& name, const juce::File& file, juce::String& error)
{
    const PresetHold hold (*this);
    if (file == juce::File())
        return false;
    if (! hold)
    {
        error = "Could not write " + file.getFullPathName() + ": " + restoringNow;
        return false;
    }
    if (getPresetName() != name || getPresetFile() != file)
        return false; // the item names a board that a host's restore has since replaced
    return savePreset (file, error);
}

bool FarrowdeckAudioProcessor::loadPreset (const juce::File& file, juce::String& error)
{
    juce::String text;
    if (! file.exists() || file.isDirectory() || ! farrow::files::readSmallFile (file, text))
    {
        error = "Could not read " + file.getFullPathName();
        return false;
    }

    const auto xml = farrow::xml::parse (text);
    if (xml == nullptr)
    {
        error = file.getFileName() + " is not a Farrowdeck preset";
        return false;
    }

    return loadBoard (
        [&]
        {
            if (! readState (*xml, true))
            {
                error = file.getFileName() + " is not a Farrowdeck preset";
                return false;
            }
            setCurrentPreset (file.getFileNameWithoutExtension(), file);
            return true;
        });
}

//==============================================================================
juce::String FarrowdeckAudioProcessor::getPresetName() const
{
    const std::lock_guard<std::mutex> lock (stateLock);
    return presetName;
}

juce::File FarrowdeckAudioProcessor::getPresetFile() const
{
    const std::lock_guard<std::mutex> lock (stateLock);
    return presetFile;
}

void FarrowdeckAudioProcessor::setCurrentPreset (const juce::String& name, const juce::File& file)
{
    const std::lock_guard<std::mutex> lock (stateLock);
    presetName = name;
    presetFile = file;
    lostPresetFile.clear();
}

//==============================================================================
bool FarrowdeckAudioProcessor::BoardNames::operator== (const BoardNames& other) const
{
    return preset == other.preset && file == other.file && slots == other.slots && macros == other.macros
           && lostFile == other.lostFile;
}

FarrowdeckAudioProcessor::BoardNames FarrowdeckAudioProcessor::getBoardNames() const
{
    const std::lock_guard<std::mutex> lock (stateLock);
    return { presetName, presetFile, slotPresets, macroNames, lostPresetFile };
}

void FarrowdeckAudioProcessor::setBoardNames (const BoardNames& names)
{
    const std::lock_guard<std::mutex> lock (stateLock);
    presetName = names.preset;
    presetFile = names.file;
    slotPresets = names.slots;
    macroNames = names.macros;
    lostPresetFile = names.lostFile;
}

bool FarrowdeckAudioProcessor::loadBoard (const std::function<bool()>& write)
{
    // The names too, or a restore that came meanwhile would keep this preset's.
    const Edit edit (*this);
    if (! edit)
        return false;

    const auto before = getBoardNames();
    if (! write())
        return false;

    // The names are not in the snapshot, but they must follow it: left standing after
    // an undo, they would call the board by a preset it no longer is, and "Save over"
    // would write it into that preset's file.
    auto after = getBoardNames();
    if (! (after == before))
        history->attachToStep ([this, before] { setBoardNames (before); },
                               [this, after = std::move (after)] { setBoardNames (after); });
    return true;
}
