#include "plugin/files/Settings.h"

#include "plugin/files/FileWriter.h"
#include "plugin/files/UserFiles.h"
#include "plugin/files/UserFolders.h"
#include "plugin/params/Numbers.h"
#include "plugin/state/SafeXml.h"

#include <juce_data_structures/juce_data_structures.h>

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

    juce::File preferencesFile()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = "Preferences";
        options.filenameSuffix = ".settings";
        options.folderName = "Orvo Works/Farrowdeck";
        options.osxLibrarySubFolder = "Application Support";
        options.commonToAllUsers = false;

#if JUCE_LINUX || JUCE_BSD
        // The framework would put a visible folder "Orvo Works" straight into the home
        // folder; settings belong in the configuration folder.
        return files::homeFolder()
            .getChildFile (".config")
            .getChildFile (options.folderName)
            .getChildFile (options.applicationName + options.filenameSuffix);
#else
        return options.getDefaultFile();
#endif
    }
} // namespace

//==============================================================================
Preferences::Preferences (const juce::File& f) : file (f)
{
    juce::String text;
    if (! files::readSmallFile (file, text, maxFileBytes))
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
std::unique_ptr<Preferences> openPreferences() { return std::make_unique<Preferences> (preferencesFile()); }

void loadTooltips() { tooltips.store (openPreferences()->getBoolValue (tooltipsKey, true)); }

void saveTooltips (bool on)
{
    tooltips.store (on);
    auto preferences = openPreferences();
    preferences->setValue (tooltipsKey, on);
    preferences->saveIfNeeded();
}

} // namespace farrow::settings
