#include "plugin/files/Settings.h"

namespace farrow::settings
{

std::atomic<bool> tooltips { true };

namespace
{
    const char* const tooltipsKey = "tooltips";

    juce::PropertiesFile::Options preferenceOptions()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = "Preferences";
        options.filenameSuffix = ".settings";
        options.folderName = "Orvo Works/Farrowdeck";
        options.osxLibrarySubFolder = "Application Support";
        options.commonToAllUsers = false;
        options.ignoreCaseOfKeyNames = false;
        options.doNotSave = false;
        options.millisecondsBeforeSaving = 3000;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        return options;
    }
} // namespace

std::unique_ptr<juce::PropertiesFile> openPreferences()
{
    const auto options = preferenceOptions();

#if JUCE_LINUX || JUCE_BSD
    // The framework would put a visible folder "Orvo Works" straight into the home
    // folder; settings belong in the configuration folder.
    const auto file = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                          .getChildFile (".config")
                          .getChildFile (options.folderName)
                          .getChildFile (options.applicationName + options.filenameSuffix);
    return std::make_unique<juce::PropertiesFile> (file, options);
#else
    return std::make_unique<juce::PropertiesFile> (options);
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
