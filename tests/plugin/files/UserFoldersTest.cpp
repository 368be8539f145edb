// Where the user's folders are found: environment values that are not UTF-8 or not
// absolute count as unset, and the Music folder comes from user-dirs.dirs.
#include "tests/ScopedEnv.h"
#include "tests/plugin/TempHome.h"

#include "plugin/files/UserFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <pwd.h>
#include <unistd.h>

namespace
{
using farrow::test::RawBytes;
using farrow::test::ScopedEnv;
using farrow::test::TempHome;
namespace files = farrow::files;

/** The home folder of the account the tests run as. */
juce::File accountHome()
{
    // The password database gives the account's own home, whatever HOME says. That is where
    // homeFolder falls back to when HOME is unusable.
    const auto* entry = ::getpwuid (::getuid());
    // With no entry for the user, an empty File is expected.
    return entry != nullptr ? juce::File (juce::String::fromUTF8 (entry->pw_dir)) : juce::File();
}

TEST (UserFolders, ValuesThatAreNotUtf8OrNotAbsoluteCountAsUnset)
{
    TempHome home;
    const auto account = accountHome();

    struct Case
    {
        const char* what;
        RawBytes value;
        juce::String environment;          // what environment() gives
        juce::File homeFolder, dataFolder; // with the value as HOME, and as XDG_DATA_HOME
    };
    // environment() returns any valid UTF-8 value, even a relative one or one starting with a
    // tilde. homeFolder and xdgFolder also require an absolute path, and otherwise fall back to
    // the account's home or to .local/share under the temporary home.
    const Case cases[] = {
        { "unset", {}, {}, account, home.home.getChildFile (".local/share") },
        { "empty", RawBytes { "" }, {}, account, home.home.getChildFile (".local/share") },
        { "absolute", RawBytes { "/srv/x" }, "/srv/x", juce::File ("/srv/x"), juce::File ("/srv/x") },
        { "UTF-8", RawBytes { "/srv/\xc3\xa9t\xc3\xa9" }, juce::String::fromUTF8 ("/srv/\xc3\xa9t\xc3\xa9"),
          juce::File (juce::String::fromUTF8 ("/srv/\xc3\xa9t\xc3\xa9")),
          juce::File (juce::String::fromUTF8 ("/srv/\xc3\xa9t\xc3\xa9")) },
        { "Latin-1", RawBytes { "/srv/Voil\xe0" }, {}, account, home.home.getChildFile (".local/share") },
        { "an overlong zero", RawBytes { "/srv/a\xc0\x80z" }, {}, account, home.home.getChildFile (".local/share") },
        { "relative", RawBytes { "srv/x" }, "srv/x", account, home.home.getChildFile (".local/share") },
        { "a tilde", RawBytes { "~/x" }, "~/x", account, home.home.getChildFile (".local/share") },
    };

    // Each variable is set in its own scope, so ScopedEnv has put the real value back before the
    // next variable is tried.
    for (const auto& c : cases)
    {
        {
            ScopedEnv value ("FARROW_TEST_VALUE", c.value);
            EXPECT_EQ (files::environment ("FARROW_TEST_VALUE"), c.environment) << c.what;
        }
        {
            ScopedEnv value ("HOME", c.value);
            EXPECT_EQ (files::homeFolder(), c.homeFolder) << c.what;
        }
        {
            ScopedEnv value ("XDG_DATA_HOME", c.value);
            EXPECT_EQ (files::xdgFolder ("XDG_DATA_HOME", ".local/share"), c.dataFolder) << c.what;
        }
    }
    // After every case, HOME again names the temporary home.
    EXPECT_EQ (files::homeFolder(), home.home) << "HOME is back";
}

TEST (UserFolders, TheMusicFolderIsTheOneUserDirsNamesWhenItExists)
{
    TempHome home;
    const auto h = home.home;
    const auto elsewhere = h.getChildFile ("Elsewhere");
    for (const char* folder : { "Musik", "Tunes", "Elsewhere" })
        ASSERT_TRUE (h.getChildFile (folder).createDirectory());
    // The folder is made through std::filesystem, so its name keeps the raw byte that is not
    // UTF-8.
    std::filesystem::create_directory (h.getFullPathName().toStdString() + "/M\xfcsik"); // Latin-1

    struct Case
    {
        const char* what;
        std::string lines; // of user-dirs.dirs; empty: no file
        juce::File expected;
    };
    // The rule these cases show: the first XDG_MUSIC_DIR line whose folder exists wins, with $HOME
    // and ~ expanded. Relative paths, commented lines and names that are not UTF-8 are ignored,
    // and otherwise Music in the home folder is returned, even though it was never created.
    const Case cases[] = {
        { "no file", "", h.getChildFile ("Music") },
        { "under $HOME", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_MUSIC_DIR=\"$HOME/Musik\"\n",
          h.getChildFile ("Musik") },
        { "a folder that is missing", "XDG_MUSIC_DIR=\"$HOME/Gone\"\n", h.getChildFile ("Music") },
        { "the first that exists", "XDG_MUSIC_DIR=\"$HOME/Gone\"\n  XDG_MUSIC_DIR=\"$HOME/Tunes\"\n",
          h.getChildFile ("Tunes") },
        { "absolute", "XDG_MUSIC_DIR=\"" + elsewhere.getFullPathName().toStdString() + "\"\n", elsewhere },
        { "a tilde", "XDG_MUSIC_DIR=~/Tunes\n", h.getChildFile ("Tunes") },
        { "relative", "XDG_MUSIC_DIR=\"Musik\"\n", h.getChildFile ("Music") },
        { "a comment", "# XDG_MUSIC_DIR=\"$HOME/Musik\"\n", h.getChildFile ("Music") },
        // Read as a single-byte code page, it names a folder that is not there.
        { "not UTF-8", "XDG_MUSIC_DIR=\"$HOME/M\xfcsik\"\n", h.getChildFile ("Music") },
    };

    const auto file = h.getChildFile (".config/user-dirs.dirs");
    for (const auto& c : cases)
    {
        // Deleting first lets the "no file" case find none, and lets each later case start from
        // its own lines only.
        file.deleteFile();
        if (! c.lines.empty())
        {
            file.getParentDirectory().createDirectory();
            // The stream writes the lines' raw bytes unchanged, so the non-UTF-8 case reaches the
            // reader as it stands.
            std::ofstream (file.getFullPathName().toStdString()) << c.lines;
        }
        EXPECT_EQ (files::userMusicFolder(), c.expected) << c.what;
    }
}

} // namespace
