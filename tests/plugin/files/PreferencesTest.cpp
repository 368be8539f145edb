#include "tests/plugin/TempHome.h"

#include "plugin/PluginProcessor.h"
#include "plugin/files/Settings.h"

#include <gtest/gtest.h>

namespace
{
using farrow::test::TempHome;
namespace settings = farrow::settings;

juce::File preferencesFile (const TempHome& home)
{
    return home.home.getChildFile (".config/Orvo Works/Farrowdeck/Preferences.settings");
}

/** Every file and folder now inside the home folder, as paths relative to it. */
juce::StringArray contentsOf (const TempHome& home)
{
    juce::StringArray paths;
    for (const auto& f :
         home.home.findChildFiles (juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no))
        paths.add (f.getRelativePathFrom (home.home));
    paths.sort (false);
    return paths;
}

/** Puts the process-wide switch back on, as a fresh process starts. */
struct TooltipsRestored
{
    ~TooltipsRestored() { settings::tooltips.store (true); }
};

TEST (Preferences, WithoutAFileTooltipsAreOnAndNothingIsCreated)
{
    TempHome home;
    TooltipsRestored restore;

    settings::tooltips.store (false);
    settings::loadTooltips();
    EXPECT_TRUE (settings::tooltips.load());

    {
        // The LV2 build constructs a processor at build time: it must leave no trace.
        const juce::ScopedJuceInitialiser_GUI gui;
        FarrowdeckAudioProcessor processor;
    }
    EXPECT_TRUE (contentsOf (home).isEmpty()) << contentsOf (home).joinIntoString (", ");
}

TEST (Preferences, AStoredOffIsReadBackByTheNextProcessor)
{
    TempHome home;
    TooltipsRestored restore;

    settings::saveTooltips (false);
    EXPECT_FALSE (settings::tooltips.load());

    // Only the configuration folder holds it; no visible folder in the home folder.
    EXPECT_EQ (contentsOf (home), juce::StringArray ({ ".config", ".config/Orvo Works", ".config/Orvo Works/Farrowdeck",
                                                       ".config/Orvo Works/Farrowdeck/Preferences.settings" }));
    EXPECT_EQ (settings::openPreferences()->getValue ("tooltips"), "0");

    const auto xml = juce::parseXML (preferencesFile (home));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PROPERTIES");
    ASSERT_EQ (xml->getNumChildElements(), 1) << "no key but tooltips is written";
    EXPECT_EQ (xml->getChildElement (0)->getStringAttribute ("name"), "tooltips");

    settings::tooltips.store (true);
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        FarrowdeckAudioProcessor processor;
        EXPECT_FALSE (settings::tooltips.load());
    }

    settings::saveTooltips (true);
    EXPECT_EQ (settings::openPreferences()->getValue ("tooltips"), "1");
    settings::tooltips.store (false);
    settings::loadTooltips();
    EXPECT_TRUE (settings::tooltips.load());
}

TEST (Preferences, AnUnreadableFileCountsAsMissing)
{
    TempHome home;
    TooltipsRestored restore;

    for (const char* content : { "not xml at all", "<PROPERTIES><VALUE name=\"tooltips\"", "" })
    {
        ASSERT_TRUE (preferencesFile (home).getParentDirectory().createDirectory());
        ASSERT_TRUE (preferencesFile (home).replaceWithText (content));
        settings::tooltips.store (false);
        settings::loadTooltips();
        EXPECT_TRUE (settings::tooltips.load()) << content;
    }
}

} // namespace
