// Board preset files: the state document without the host-only attributes, as
// text, in the user's preset folder.
#include "plugin/PluginProcessor.h"

#include "plugin/files/UserFiles.h"
#include "plugin/state/SafeXml.h"

namespace
{
const char* const presetExtension = ".farrowpreset";
} // namespace

juce::File FarrowdeckAudioProcessor::getPresetFolder()
{
    const auto folder = farrow::files::musicFolder().getChildFile ("Presets");
    folder.createDirectory(); // a failure shows later, when a file is written
    return folder;
}

juce::Array<juce::File> FarrowdeckAudioProcessor::findPresets()
{
    auto presets = farrow::files::findFiles (getPresetFolder(), presetExtension);

    struct NaturalOrder
    {
        static int compareElements (const juce::File& a, const juce::File& b)
        {
            return a.getFullPathName().compareNatural (b.getFullPathName(), false);
        }
    } order;
    presets.sort (order, true);
    return presets;
}

bool FarrowdeckAudioProcessor::savePreset (const juce::File& file, juce::String& error)
{
    const auto target = file.hasFileExtension (presetExtension) ? file : file.withFileExtension (presetExtension);
    target.getParentDirectory().createDirectory();

    if (! writeState (true)->writeTo (target))
    {
        error = "Could not write " + target.getFullPathName();
        return false;
    }

    setCurrentPreset (target.getFileNameWithoutExtension(), target);
    return true;
}

bool FarrowdeckAudioProcessor::loadPreset (const juce::File& file, juce::String& error)
{
    juce::String text;
    if (! file.exists() || file.isDirectory() || ! farrow::files::readSmallFile (file, text))
    {
        error = "Could not read " + file.getFullPathName();
        return false;
    }

    // The name too, or a restore that came meanwhile would keep this preset's.
    const Edit edit (*this);
    if (! edit)
        return false; // a host's restore is being applied: it replaces the board anyway

    bool loaded = false;
    if (const auto xml = farrow::xml::parse (text))
    {
        const farrow::ParamHistory::ScopedGroup group (*history);
        loaded = readState (*xml, true);
    }

    if (! loaded)
    {
        error = file.getFileName() + " is not a Farrowdeck preset";
        return false;
    }

    setCurrentPreset (file.getFileNameWithoutExtension(), file);
    return true;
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
}
