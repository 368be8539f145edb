/*
 * Tests that the tooltips preference is read, written and placed correctly. saveTooltips writes
 * the preferences file and sets the process-wide settings::tooltips switch. loadTooltips, and
 * constructing a FarrowdeckAudioProcessor, read the file back into that switch and fall back to on
 * when nothing usable is found. Each test runs in a fresh TempHome. A TooltipsRestored object puts
 * the switch back on when the test ends, so no test sees a value left by another.
 */
#include "tests/Deadline.h"
#include "tests/ScopedEnv.h"
#include "tests/plugin/TempHome.h"

#include "plugin/PluginProcessor.h"
#include "plugin/files/Settings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
using farrow::test::RawBytes;
using farrow::test::ScopedEnv;
using farrow::test::TempHome;
namespace settings = farrow::settings;

// Where the tests expect the file inside the temporary home. The XDG test below shows this is the
// place used when XDG_CONFIG_HOME is unset, empty or not an absolute UTF-8 path.
juce::File preferencesFile (const TempHome& home)
{
    return home.home.getChildFile (".config/Orvo Works/Farrowdeck/Preferences.settings");
}

/** Every file and folder now inside the home folder, as paths relative to it. */
juce::StringArray contentsOf (const TempHome& home)
{
    // The walk is recursive but does not follow symbolic links, so only what was really created
    // under the home folder is reported.
    juce::StringArray paths;
    for (const auto& f :
         home.home.findChildFiles (juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no))
        paths.add (f.getRelativePathFrom (home.home));
    // Sorting case-sensitively gives a fixed order, so the result can be compared whole against an
    // expected list written in sorted order.
    paths.sort (false);
    return paths;
}

/** Puts the process-wide switch back on, as a fresh process starts. */
struct TooltipsRestored
{
    // As a local object's destructor, this also runs when an ASSERT leaves the test body early.
    ~TooltipsRestored() { settings::tooltips.store (true); }
};

TEST (Preferences, WithoutAFileTooltipsAreOnAndNothingIsCreated)
{
    TempHome home;
    TooltipsRestored restore;

    // Setting the switch off first means the check below can only pass if loadTooltips wrote the
    // default, not if it left the switch alone.
    settings::tooltips.store (false);
    settings::loadTooltips();
    EXPECT_TRUE (settings::tooltips.load());

    {
        // The LV2 build constructs a processor at build time: it must leave no trace.
        const juce::ScopedJuceInitialiser_GUI gui;
        FarrowdeckAudioProcessor processor;
    }
    // On failure, the message lists whatever the processor left behind.
    EXPECT_TRUE (contentsOf (home).isEmpty()) << contentsOf (home).joinIntoString (", ");
}

TEST (Preferences, AStoredOffIsReadBackByTheNextProcessor)
{
    TempHome home;
    TooltipsRestored restore;

    // Saving updates the in-memory switch as well as the file, as the next check shows.
    settings::saveTooltips (false);
    EXPECT_FALSE (settings::tooltips.load());

    // Only the configuration folder holds it; no visible folder in the home folder.
    EXPECT_EQ (contentsOf (home), juce::StringArray ({ ".config", ".config/Orvo Works", ".config/Orvo Works/Farrowdeck",
                                                       ".config/Orvo Works/Farrowdeck/Preferences.settings" }));
    // The value is stored as text: "0" for off, and "1" for on further down.
    EXPECT_EQ (settings::openPreferences()->getValue ("tooltips"), "0");

    const auto xml = juce::parseXML (preferencesFile (home));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PROPERTIES");
    // Exactly one child element: the file holds only the tooltips entry.
    ASSERT_EQ (xml->getNumChildElements(), 1) << "no key but tooltips is written";
    EXPECT_EQ (xml->getChildElement (0)->getStringAttribute ("name"), "tooltips");

    // The switch is set on here, so the processor's constructor must read "off" from disk for the
    // check inside the block to pass.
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

TEST (Preferences, AnUnreadableFileCountsAsMissingAndNeverStopsAProcessor)
{
    TempHome home;
    TooltipsRestored restore;
    // The GUI initialiser is held across the whole loop because every case constructs a processor.
    const juce::ScopedJuceInitialiser_GUI gui;
    const auto file = preferencesFile (home);
    const juce::String off = "<VALUE name=\"tooltips\" val=\"0\"/>";

    struct Case
    {
        const char* what;
        juce::String content; // with fifo, the file is a named pipe instead
        bool fifo = false;
    };
    const Case cases[] = {
        { "not XML", "not xml at all" },
        { "cut short", "<PROPERTIES><VALUE name=\"tooltips\"" },
        { "empty", "" },
        // The framework's parser steps over the instruction, reads text from before it and never ends.
        { "a processing instruction before text", "<PROPERTIES>" + off + "<?a?>b</PROPERTIES>" },
        { "nesting that overflows the parser's stack",
          "<PROPERTIES>" + off + juce::String::repeatedString ("<a>", 200000) + "</PROPERTIES>" },
        { "too deep for the safe reader",
          "<PROPERTIES>" + off + "<a><b><c><d><e><f><g><h></h></g></f></e></d></c></b></a></PROPERTIES>" },
        { "larger than any preferences",
          "<PROPERTIES>" + off + juce::String::repeatedString ("<!-- -->", 10000) + "</PROPERTIES>" },
        { "a DTD", "<!DOCTYPE PROPERTIES SYSTEM \"/dev/zero\"><PROPERTIES>" + off + "</PROPERTIES>" },
        { "another root", "<SETTINGS>" + off + "</SETTINGS>" },
        { "a pipe, which would block the reader", {}, true },
    };

    for (const auto& c : cases)
    {
        // Removes the previous case's file or pipe. The parent is then recreated, since the first
        // case finds no folder yet.
        file.deleteRecursively();
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        if (c.fifo)
            ASSERT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0);
        else
            ASSERT_TRUE (file.replaceWithText (c.content));

        // Starting each case with the switch off means only a fall back to the default turns it
        // on.
        settings::tooltips.store (false);
        // The construction is bounded by hangLimit, so a parser that never ends or a blocking open
        // fails that case by name instead of stalling the suite.
        farrow::test::finishesWithin (farrow::test::hangLimit, c.what, [] { FarrowdeckAudioProcessor processor; });
        EXPECT_TRUE (settings::tooltips.load()) << c.what << ": the default";
    }

    // The next save replaces a file that could not be read.
    file.deleteRecursively();
    // The unreadable content is written back here, so the save below must replace it rather than
    // build on what it read.
    ASSERT_TRUE (file.replaceWithText ("<PROPERTIES>" + off + "<?a?>b</PROPERTIES>"));
    settings::saveTooltips (false);
    settings::tooltips.store (true);
    settings::loadTooltips();
    // Reading back "off" proves the replaced file is now readable.
    EXPECT_FALSE (settings::tooltips.load());
}

TEST (Preferences, ASwitchIsAWholeNumberOtherThanZero)
{
    TempHome home;
    TooltipsRestored restore;
    const auto file = preferencesFile (home);
    ASSERT_TRUE (file.getParentDirectory().createDirectory());

    struct Case
    {
        const char* value;
        bool on;
    };
    // "-2147483648" made the framework's reader negate the smallest int; 2^32 wrapped to 0.
    const Case cases[] = { { "0", false },
                           { "1", true },
                           { " 7 ", true },
                           { "no", false },
                           { "-0", false },
                           { "-2147483648", true },
                           { "4294967296", true },
                           { "", false },
                           { "00000", false },
                           { "1e5", true },
                           { "99999999999999999999", true } };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (file.replaceWithText ("<PROPERTIES><VALUE name=\"tooltips\" val=\"" + juce::String (c.value)
                                           + "\"/></PROPERTIES>"));
        // Starting from the opposite value forces loadTooltips to set the switch in every case.
        settings::tooltips.store (! c.on);
        settings::loadTooltips();
        EXPECT_EQ (settings::tooltips.load(), c.on) << "'" << c.value << "'";
    }
}

TEST (Preferences, TheFileLivesUnderXdgConfigHomeWhenThatIsAnAbsolutePath)
{
    TempHome home;
    TooltipsRestored restore;
    const auto xdg = home.home.getChildFile ("xdg config");
    const auto dotConfig = home.home.getChildFile (".config");

    struct Case
    {
        const char* what;
        RawBytes value;
        juce::File folder;
    };
    // Only an absolute path in valid UTF-8 moves the file. An empty, relative, tilde or non-UTF-8
    // value falls back to .config in the home folder.
    const Case cases[] = {
        { "unset", {}, dotConfig },
        { "empty", { "" }, dotConfig },
        { "absolute", { xdg.getFullPathName().toStdString() }, xdg },
        { "relative", { "xdg config" }, dotConfig },
        { "a tilde", { "~/xdg config" }, dotConfig },
        { "not UTF-8", { xdg.getFullPathName().toStdString() + "\xe9" }, dotConfig },
    };
    for (const auto& c : cases)
    {
        const ScopedEnv env ("XDG_CONFIG_HOME", c.value);
        // Asking for the file's location does not need the file to exist, so no case writes
        // anything.
        EXPECT_EQ (settings::openPreferences()->getFile(),
                   c.folder.getChildFile ("Orvo Works/Farrowdeck/Preferences.settings"))
            << c.what;
    }

    const ScopedEnv env ("XDG_CONFIG_HOME", RawBytes { xdg.getFullPathName().toStdString() });
    settings::saveTooltips (false);
    EXPECT_TRUE (xdg.getChildFile ("Orvo Works/Farrowdeck/Preferences.settings").existsAsFile());
    // Saving under XDG_CONFIG_HOME must not also create the .config folder.
    EXPECT_FALSE (dotConfig.exists());
    settings::tooltips.store (true);
    settings::loadTooltips();
    EXPECT_FALSE (settings::tooltips.load());
}

TEST (Preferences, AFileKeptInDotConfigIsReadUntilTheFirstSaveUnderXdgConfigHome)
{
    TempHome home;
    TooltipsRestored restore;
    // XDG_CONFIG_HOME is not set yet, so this save lands under .config in the home folder.
    settings::saveTooltips (false); // where earlier versions kept it
    const auto earlier = preferencesFile (home);
    const auto before = earlier.loadFileAsString();

    const auto xdg = home.home.getChildFile ("xdg");
    const ScopedEnv env ("XDG_CONFIG_HOME", RawBytes { xdg.getFullPathName().toStdString() });
    settings::tooltips.store (true);
    // No file exists under the XDG folder yet, so loading reads the one in .config.
    settings::loadTooltips();
    EXPECT_FALSE (settings::tooltips.load()) << "read from ~/.config";
    EXPECT_FALSE (xdg.exists()) << "reading creates nothing";

    // The first save after the move writes only to the XDG location.
    settings::saveTooltips (true);
    EXPECT_EQ (settings::openPreferences()->getValue ("tooltips"), "1");
    EXPECT_TRUE (xdg.getChildFile ("Orvo Works/Farrowdeck/Preferences.settings").existsAsFile());
    EXPECT_EQ (earlier.loadFileAsString(), before) << "the earlier file is left as it was";
}

} // namespace
