#include "plugin/files/Settings.h"

#include "plugin/files/FileWriter.h"
#include "plugin/files/UserFiles.h"
#include "plugin/files/UserFolders.h"
#include "plugin/params/Numbers.h"
#include "plugin/state/SafeXml.h"

#include <juce_data_structures/juce_data_structures.h>

#include <sys/stat.h>

namespace farrow::settings
{

std::atomic<bool> tooltips { true };

namespace
{
    const char* const tooltipsKey = "tooltips";

    // The framework's XML properties format.
    const char* const fileTag = "PROPERTIES";
    const char* const valueTag = "VALUE";
    const char* const nameAttribute = "name";
    const char* const valueAttribute = "val";

    juce::PropertiesFile::Options fileOptions()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = "Preferences";
        options.filenameSuffix = ".settings";
        options.folderName = "Orvo Works/Farrowdeck";
        options.osxLibrarySubFolder = "Application Support";
        options.commonToAllUsers = false;
        return options;
    }

    /** The file in a configuration folder. The framework would put a visible folder
        "Orvo Works" straight into the home folder; settings belong in the
        configuration folder. */
    juce::File fileIn (const juce::File& configFolder)
    {
        const auto options = fileOptions();
        return configFolder.getChildFile (options.folderName)
            .getChildFile (options.applicationName + options.filenameSuffix);
    }
} // namespace

//==============================================================================
Preferences::Preferences (const juce::File& f, const juce::File& earlier) : file (f)
{
    // Only when nothing at all lies at file: one that cannot be read is replaced
    // by the next save, not mixed with an older one.
    struct stat info
    {
    };
    const auto& source =
        earlier != juce::File() && ::lstat (file.getFullPathName().toRawUTF8(), &info) != 0 ? earlier : file;

    juce::String text;
    if (! files::readSmallFile (source, text, maxFileBytes))
        return;

    const auto xml = xml::parse (text);
    if (xml == nullptr || ! xml->hasTagName (fileTag))
        return;

    for (auto* entry : xml->getChildWithTagNameIterator (valueTag))
    {
        const auto name = entry->getStringAttribute (nameAttribute);
        if (name.isNotEmpty())
            values.set (name, entry->getStringAttribute (valueAttribute));
    }
}

Preferences::~Preferences() { saveIfNeeded(); }

juce::String Preferences::getValue (const juce::String& key, const juce::String& fallback) const
{
    return values.containsKey (key) ? values[key] : fallback;
}

bool Preferences::getBoolValue (const juce::String& key, bool fallback) const
{
    return values.containsKey (key) ? readWholeNumber (values[key]) != 0 : fallback;
}

void Preferences::setValue (const juce::String& key, const juce::var& value)
{
    const auto text = value.toString();
    if (values.containsKey (key) && values[key] == text)
        return;
    values.set (key, text);
    changed = true;
}

bool Preferences::saveIfNeeded()
{
    if (! changed)
        return true;

    juce::XmlElement doc (fileTag);
    for (int i = 0; i < values.size(); ++i)
    {
        auto* entry = doc.createNewChildElement (valueTag);
        entry->setAttribute (nameAttribute, values.getAllKeys()[i]);
        entry->setAttribute (valueAttribute, values.getAllValues()[i]);
    }

    juce::String error; // its users ignore a file that cannot be written
    if (file == juce::File() || ! file.getParentDirectory().createDirectory()
        || ! files::writeDocument (doc, file, error))
        return false;

    changed = false;
    return true;
}

//==============================================================================
std::unique_ptr<Preferences> openPreferences()
{
#if JUCE_LINUX || JUCE_BSD
    // $XDG_CONFIG_HOME when it is set; a file that earlier versions kept in
    // ~/.config is read until the first save writes one there.
    const auto file = fileIn (files::xdgFolder ("XDG_CONFIG_HOME", ".config"));
    const auto earlier = fileIn (files::homeFolder().getChildFile (".config"));
    return std::make_unique<Preferences> (file, earlier != file ? earlier : juce::File());
#else
    return std::make_unique<Preferences> (fileOptions().getDefaultFile());
#endif
}

void loadTooltips() { tooltips.store (openPreferences()->getBoolValue (tooltipsKey, true)); }

void saveTooltips (bool on)
{
    tooltips.store (on);
    auto preferences = openPreferences();
    preferences->setValue (tooltipsKey, on);
    preferences->saveIfNeeded();
}

} // namespace farrow::settings
