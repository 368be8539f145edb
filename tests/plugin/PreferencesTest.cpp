/*
 * Checks where the tooltips switch is stored. Each test points HOME at a fresh temporary folder.
 * Loading with no file, or with an unreadable one, must leave tooltips on. Saving must write only
 * that key into a preferences file under .config, and a newly constructed processor must read it
 * back. The switch is a process-wide atomic that outlives each test, so TooltipsRestored turns it
 * back on afterwards.
 */
#include "FreshHome.h"

#include "plugin/PluginProcessor.h"
#include "plugin/Settings.h"

namespace
{
using farrow::test::FreshHome;
namespace settings = farrow::settings;

juce::File preferencesFile (const FreshHome& home)
{
    // The file saveTooltips writes, as the listing of the home folder in the second test shows.
    return home.folder.getChildFile (".config/Orvo Works/Farrowdeck/Preferences.settings");
}

/** Puts the process-wide switch back on, as a fresh process starts. */
struct TooltipsRestored
{
    // It is declared after the FreshHome in each test, so it is destroyed first and the switch is
    // back on before HOME is restored.
    ~TooltipsRestored() { settings::tooltips.store (true); }
};

TEST (Preferences, WithoutAFileTooltipsAreOnAndNothingIsCreated)
{
    FreshHome home;
    TooltipsRestored restore;

    // The switch starts off, so a true after loading can only come from loadTooltips.
    settings::tooltips.store (false);
    settings::loadTooltips();
    EXPECT_TRUE (settings::tooltips.load());

    {
        // The LV2 build constructs a processor at build time: it must leave no trace.
        const juce::ScopedJuceInitialiser_GUI gui;
        FarrowdeckAudioProcessor processor;
    }
    EXPECT_TRUE (home.contents().isEmpty()) << home.contents().joinIntoString (", ");
}

TEST (Preferences, AStoredOffIsReadBackByTheNextProcessor)
{
    FreshHome home;
    TooltipsRestored restore;

    settings::saveTooltips (false);
    EXPECT_FALSE (settings::tooltips.load());

    // Only the configuration folder holds it; no visible folder in the home folder.
    EXPECT_EQ (home.contents(), juce::StringArray ({ ".config", ".config/Orvo Works", ".config/Orvo Works/Farrowdeck",
                                                     ".config/Orvo Works/Farrowdeck/Preferences.settings" }));
    EXPECT_EQ (settings::openPreferences()->getValue ("tooltips"), "0");

    const auto xml = juce::parseXML (preferencesFile (home));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PROPERTIES");
    ASSERT_EQ (xml->getNumChildElements(), 1) << "no key but tooltips is written";
    EXPECT_EQ (xml->getChildElement (0)->getStringAttribute ("name"), "tooltips");

    // This is set against the stored value, so a false read inside the block comes from the
    // processor's construction.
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
    FreshHome home;
    TooltipsRestored restore;

    // Text that is not XML, XML cut off before its end, and an empty file each replace the file in
    // turn.
    for (const char* content : { "not xml at all", "<PROPERTIES><VALUE name=\"tooltips\"", "" })
    {
        ASSERT_TRUE (preferencesFile (home).getParentDirectory().createDirectory());
        ASSERT_TRUE (preferencesFile (home).replaceWithText (content));
        // Off beforehand, so a true afterwards shows the load fell back to the default.
        settings::tooltips.store (false);
        settings::loadTooltips();
        EXPECT_TRUE (settings::tooltips.load()) << content;
    }
}

} // namespace
