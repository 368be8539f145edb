// The freedesktop.org home trash: where a thrown-away preset goes and what the
// desktop needs to restore it.

#include "ui/platform/Trash.h"
#include "plugin/files/UserFiles.h"
#include "tests/ScopedEnv.h"
#include "tests/ScopedFileSizeLimit.h"
#include "tests/ScopedUmask.h"
#include "tests/plugin/TempHome.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace farrow::test
{
namespace
{
    using namespace farrow::ui;

    // Each test gets its own home folder. The trash lies under a data folder that is not made yet,
    // and presets is where the thrown-away files start.
    class TrashTest : public ::testing::Test
    {
    protected:
        TempHome home;
        juce::File trash = home.home.getChildFile ("data/Trash"); // neither it nor data/ exists yet
        juce::File presets = home.home.getChildFile ("Music/Rodent");

        // The content lets a test tell the files apart after they are moved and renamed.
        juce::File makeFile (const juce::String& name, const juce::String& content = "<FarrowPedal/>")
        {
            // Written straight (the framework's temporary name cannot take a long name).
            makeRawFile (presets, name.toStdString(), content.toStdString());
            return farrow::files::childOf (presets, name);
        }
    };

    TEST_F (TrashTest, TheFileGoesIntoFilesWithATrashInfoNamingWhereItWasAndWhen)
    {
        // The literal is split because a hex escape takes every hex digit after it, and the c that
        // follows would join the escape.
        const auto name = juce::String::fromUTF8 ("Bright Br\xc3\xbc"
                                                  "cke.farrowpedal");
        const auto file = makeFile (name, "mine");
        // juce::Time counts months from 0, so month 0 shows as 01 in DeletionDate, which is
        // written in local time without a zone.
        const juce::Time deleted (2026, 0, 5, 9, 3, 7, 0, true);

        ASSERT_TRUE (trash::moveToTrash (file, trash, deleted));

        EXPECT_FALSE (file.exists());
        const auto kept = trash.getChildFile ("files/" + name);
        EXPECT_EQ (kept.loadFileAsString(), "mine");

        const auto info = trash.getChildFile ("info/" + name + ".trashinfo").loadFileAsString();
        // Each byte outside the unreserved set is written as %XX: the space becomes %20, and each
        // of the two UTF-8 bytes of the accented letter gets its own escape.
        const auto path = presets.getFullPathName() + "/Bright%20Br%C3%BCcke.farrowpedal";
        // The whole file must match: the group header, then Path and DeletionDate, with each line
        // ending in a newline.
        EXPECT_EQ (info, "[Trash Info]\nPath=" + path + "\nDeletionDate=2026-01-05T09:03:07\n");
    }

    // A name beginning with ~ must be taken literally, both for the file in files/ and for its
    // trashinfo.
    TEST_F (TrashTest, ANameStartingWithATildeStaysInTheTrash)
    {
        // Not a home folder: a preset of the user's may be called so.
        presets.createDirectory();
        const auto path = presets.getFullPathName() + "/~Tilde.farrowpreset";
        ASSERT_TRUE (juce::File (path).replaceWithText ("mine"));

        // The time plays no part here, so the default one is passed.
        ASSERT_TRUE (trash::moveToTrash (juce::File (path), trash, {}));
        EXPECT_FALSE (juce::File (path).exists());
        EXPECT_EQ (juce::File (trash.getFullPathName() + "/files/~Tilde.farrowpreset").loadFileAsString(), "mine");
        EXPECT_TRUE (juce::File (trash.getFullPathName() + "/info/~Tilde.farrowpreset.trashinfo").existsAsFile());
    }

    // Letters, digits, - _ . ~ and / stay as they are. % becomes %25 so that the escapes stay
    // readable, and a line break becomes %0A so it cannot start a new line in the trashinfo.
    TEST_F (TrashTest, ThePathIsEscapedAsAUrlKeepingOnlyUnreservedCharactersAndSlashes)
    {
        const struct
        {
            const char* path;
            const char* escaped;
        } cases[] = {
            { "/a/b-c_d.e~f", "/a/b-c_d.e~f" },
            { "/my presets/x", "/my%20presets/x" },
            { "/100%/#1?&=", "/100%25/%231%3F%26%3D" },
            { "/\"quoted\" $HOME `id`", "/%22quoted%22%20%24HOME%20%60id%60" },
            { "/line\nbreak", "/line%0Abreak" },
        };
        // trashInfo is called without moving anything, and each path must appear framed by line
        // breaks, whole and alone on its line.
        for (const auto& c : cases)
            EXPECT_TRUE (trash::trashInfo (juce::String::fromUTF8 (c.path), juce::Time())
                             .contains ("\nPath=" + juce::String (c.escaped) + "\n"))
                << c.path;
    }

    // Three files of one name go in turn: the first keeps the name, the next two get " 2" and " 3"
    // before the extension, and each trashinfo follows the numbered name.
    TEST_F (TrashTest, ANameTheTrashHoldsAlreadyGetsANumber)
    {
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE (trash::moveToTrash (makeFile ("Bright.farrowpedal", "take " + juce::String (i)), trash,
                                             juce::Time::getCurrentTime()));

        EXPECT_EQ (trash.getChildFile ("files/Bright.farrowpedal").loadFileAsString(), "take 0");
        EXPECT_EQ (trash.getChildFile ("files/Bright 2.farrowpedal").loadFileAsString(), "take 1");
        EXPECT_EQ (trash.getChildFile ("files/Bright 3.farrowpedal").loadFileAsString(), "take 2");
        EXPECT_TRUE (trash.getChildFile ("info/Bright 3.farrowpedal.trashinfo").existsAsFile());
    }

    // ".trashinfo" takes 10 bytes, so a name in files/ may use 245 of the 255. In the first case,
    // 121 two-byte letters plus 12 bytes for ".farrowpedal" make 254. That leaves 233 bytes for
    // the letters, and a cut at a whole letter keeps 116 (232 bytes). With " 2", 231 bytes keep
    // 115.
    TEST_F (TrashTest, ANameTooLongToTakeItsTrashInfoIsCutBeforeTheNumberAndTheExtension)
    {
        // A preset's name may fill a file name, and "<name>.trashinfo" must be one too.
        const auto times = [] (const char* text, int n)
        { return juce::String::repeatedString (juce::String::fromUTF8 (text), n); };
        const auto e = [&] (int n) { return times ("\xc3\xa9", n); }; // two bytes each
        const juce::String pedal = ".farrowpedal";

        // In the second case, 233 a plus 12 is exactly 245, so the first move keeps the name, and
        // the number's 2 bytes cut the second to 231 a. In the third case, "Take 1." takes 7
        // bytes, leaving 238 x, or 236 with " 2" added at the very end. In the fourth case, 2 + 1
        // + 252 = 255 bytes is cut to 2 + 1 + 242 = 245, then to 240 letter bytes with " 2".
        const struct
        {
            const char* what;
            juce::String name, first, second;
        } cases[] = {
            { "254 bytes of accented letters", e (121) + pedal, e (116) + pedal, e (115) + " 2" + pedal },
            { "245 bytes: fits, but not with a number", times ("a", 233) + pedal, times ("a", 233) + pedal,
              times ("a", 231) + " 2" + pedal },
            { "a dot in the name, no extension", "Take 1." + times ("x", 240), "Take 1." + times ("x", 238),
              "Take 1." + times ("x", 236) + " 2" },
            { "all extension, cut at an odd byte", e (1) + "." + e (126), e (1) + "." + e (121),
              e (1) + "." + e (120) + " 2" },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            // Each original name must itself be a legal file name of at most 255 bytes.
            ASSERT_LE ((int) c.name.getNumBytesAsUTF8(), 255);
            const juce::Time deleted (2026, 0, 5, 9, 3, 7, 0, true);
            // The same name goes in twice: the first move is only cut, and the second is also
            // numbered because the first now holds the cut name.
            for (const auto& expected : { c.first, c.second })
            {
                const auto file = makeFile (c.name, expected);
                ASSERT_TRUE (trash::moveToTrash (file, trash, deleted));

                EXPECT_FALSE (file.exists());
                EXPECT_EQ (juce::File (trash.getFullPathName() + "/files/" + expected).loadFileAsString(), expected);
                // Only the name in the trash is cut; Path keeps the whole original path.
                EXPECT_EQ (juce::File (trash.getFullPathName() + "/info/" + expected + ".trashinfo").loadFileAsString(),
                           trash::trashInfo (file.getFullPathName(), deleted))
                    << "the whole original path";
                EXPECT_LE ((int) (expected + ".trashinfo").getNumBytesAsUTF8(), 255);
            }
        }

        // Every name made is whole UTF-8 (no letter split at a cut).
        std::error_code error;
        // The error_code overload ends the loop quietly, without throwing, when a folder is
        // missing.
        for (const auto* folder : { "files", "info" })
            for (const auto& entry : std::filesystem::directory_iterator (
                     trash.getChildFile (folder).getFullPathName().toStdString(), error))
            {
                const auto name = entry.path().filename().string();
                EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (name.c_str(), (int) name.size())) << name;
            }
    }

    // A name in files/ counts as taken even with no trashinfo for it. The new file becomes "Bright
    // 2", and the other file keeps its content and gets no trashinfo.
    TEST_F (TrashTest, AFileInFilesWithoutItsTrashInfoIsLeftAlone)
    {
        trash.getChildFile ("files").createDirectory();
        trash.getChildFile ("files/Bright.farrowpedal").replaceWithText ("someone else's");

        ASSERT_TRUE (trash::moveToTrash (makeFile ("Bright.farrowpedal", "mine"), trash, juce::Time::getCurrentTime()));

        EXPECT_EQ (trash.getChildFile ("files/Bright.farrowpedal").loadFileAsString(), "someone else's");
        EXPECT_EQ (trash.getChildFile ("files/Bright 2.farrowpedal").loadFileAsString(), "mine");
        EXPECT_FALSE (trash.getChildFile ("info/Bright.farrowpedal.trashinfo").exists());
    }

    // Three failures, each reported as false: a missing file, a folder, and a trash under a plain
    // file where no folder can be made. In each case the preset stays and info/ stays empty.
    TEST_F (TrashTest, WhatCannotBeTrashedStaysWhereItWasAndLeavesNoTrashInfo)
    {
        const auto kept = makeFile ("Kept.farrowpedal");
        const auto blocked = home.home.getChildFile ("blocked");
        blocked.replaceWithText ("a file where the trash folder should be");

        EXPECT_FALSE (trash::moveToTrash (presets.getChildFile ("Missing.farrowpedal"), trash, {})) << "a missing file";
        EXPECT_FALSE (trash::moveToTrash (presets, trash, {})) << "a folder";
        EXPECT_FALSE (trash::moveToTrash (kept, blocked.getChildFile ("Trash"), {})) << "a trash that cannot be made";

        EXPECT_TRUE (kept.existsAsFile());
        // getNumberOfChildFiles gives 0 for a folder that does not exist, so this also passes when
        // info/ was never made.
        EXPECT_EQ (trash.getChildFile ("info").getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    }

    /** A trash on another file system than the presets: /dev/shm, a file system in
        memory, apart from the one of the home folder. Skipped where they are one. */
    class TrashOnAnotherFileSystem : public TrashTest
    {
    protected:
        // A Uuid in the name keeps each test's folder apart from those of other runs.
        const std::string other = "/dev/shm/farrow-trash-" + juce::Uuid().toString().toStdString();
        const juce::File otherTrash { other + "/Trash" };

        // presets is made first so that it can be stat'ed. An equal st_dev means one file system,
        // where no copy across file systems happens, so the tests are skipped.
        void SetUp() override
        {
            std::error_code error;
            struct stat here, there;
            if (! presets.createDirectory() || ! std::filesystem::create_directory (other, error)
                || ::stat (other.c_str(), &there) != 0 || ::stat (presets.getFullPathName().toRawUTF8(), &here) != 0
                || here.st_dev == there.st_dev)
                GTEST_SKIP() << "no second file system at /dev/shm";
        }

        // Removes the whole folder and ignores errors; GoogleTest runs it after a skip in SetUp
        // too.
        void TearDown() override
        {
            std::error_code ignored;
            std::filesystem::remove_all (other, ignored);
        }

        // Counts the entries of a folder. A missing folder counts 0, since the error_code form
        // does not throw.
        static int namesIn (const juce::File& folder)
        {
            int n = 0;
            std::error_code failed;
            for ([[maybe_unused]] const auto& entry :
                 std::filesystem::directory_iterator (folder.getFullPathName().toStdString(), failed))
                ++n;
            return n;
        }
    };

    TEST_F (TrashOnAnotherFileSystem, AFileOnAnotherFileSystemIsCopiedInFullOrNotMovedAtAll)
    {
        // The file holds 10,000 bytes, well over the limit below.
        const auto kept = makeFile ("Big.farrowpedal", juce::String::repeatedString ("0123456789", 1000));
        const auto content = kept.loadFileAsString();

        {
            const ScopedFileSizeLimit limit (4096); // the copy cannot be whole
            // The copy hits the size limit partway, and the move must then be undone as a whole.
            EXPECT_FALSE (trash::moveToTrash (kept, otherTrash, {}));
        }
        EXPECT_EQ (kept.loadFileAsString(), content) << "the original stays";
        EXPECT_EQ (namesIn (otherTrash.getChildFile ("files")), 0) << "no part of a copy is left";
        EXPECT_EQ (namesIn (otherTrash.getChildFile ("info")), 0);

        const juce::Time deleted (2026, 0, 5, 9, 3, 7, 0, true);
        // Once the limit ends with its scope, the same move goes through and writes its trashinfo.
        ASSERT_TRUE (trash::moveToTrash (kept, otherTrash, deleted));
        EXPECT_FALSE (kept.exists());
        EXPECT_EQ (otherTrash.getChildFile ("files/Big.farrowpedal").loadFileAsString(), content);
        EXPECT_EQ (otherTrash.getChildFile ("info/Big.farrowpedal.trashinfo").loadFileAsString(),
                   trash::trashInfo (kept.getFullPathName(), deleted));
    }

    // With umask 022 a file created 0666 comes out 0644, and both modes here differ from that. So
    // a copy that took its bits from the umask would fail.
    TEST_F (TrashOnAnotherFileSystem, ACopyHasTheFilesOwnPermissionBitsNotTheUmasks)
    {
        // A private preset stays private in the trash, whatever the folder it lands in.
        const ScopedUmask mask (022);
        // Shows a file's permission bits as four octal digits, or "missing" when stat fails.
        const auto octal = [] (const juce::File& file)
        {
            struct stat info
            {
            };
            if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
                return std::string ("missing");
            char text[16];
            std::snprintf (text, sizeof (text), "%04o", (unsigned) (info.st_mode & 07777));
            return std::string (text);
        };

        const struct
        {
            const char* mode;
            bool filesFolderMade; // files/ is there already, open to all (0755)
        } cases[] = { { "0600", false }, { "0640", false }, { "0600", true }, { "0640", true } };

        int n = 0;
        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (c.mode) + (c.filesFolderMade ? " into an existing 0755 files/" : ""));
            // Each case gets a fresh trash folder, so every copy arrives under its plain name.
            const juce::File trashFolder (other + "/Trash" + std::to_string (++n));
            if (c.filesFolderMade)
            {
                ASSERT_EQ (::mkdir (trashFolder.getFullPathName().toRawUTF8(), 0700), 0);
                const auto files = trashFolder.getFullPathName() + "/files";
                ASSERT_EQ (::mkdir (files.toRawUTF8(), 0755), 0);
                // mkdir's mode passes through the umask, so chmod sets 0755 exactly.
                ASSERT_EQ (::chmod (files.toRawUTF8(), 0755), 0);
            }
            const auto file = makeFile ("Private.farrowpedal", "mine");
            // std::stoi with base 8 reads the mode text as octal.
            ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), (mode_t) std::stoi (c.mode, nullptr, 8)), 0);

            ASSERT_TRUE (trash::moveToTrash (file, trashFolder, {}));
            const auto arrived = trashFolder.getChildFile ("files/Private.farrowpedal");
            EXPECT_EQ (octal (arrived), c.mode);
            EXPECT_EQ (arrived.loadFileAsString(), "mine");
        }
    }

    TEST_F (TrashOnAnotherFileSystem, ALinkArrivesAsALinkToTheSameTarget)
    {
        // Not a copy of what it names: the link itself is the user's file.
        makeFile ("Named.farrowpedal", "the file the link names");
        const auto path = presets.getFullPathName().toStdString() + "/Link.farrowpedal";
        const std::string target = "Named.farrowpedal"; // relative, as the user made it
        // A relative link: the target text must arrive as written, not resolved.
        ASSERT_EQ (::symlink (target.c_str(), path.c_str()), 0);

        const juce::Time deleted (2026, 0, 5, 9, 3, 7, 0, true);
        ASSERT_TRUE (trash::moveToTrash (juce::File (path), otherTrash, deleted));

        struct stat info;
        EXPECT_NE (::lstat (path.c_str(), &info), 0) << "the original link is gone";
        const auto arrived = otherTrash.getFullPathName().toStdString() + "/files/Link.farrowpedal";
        ASSERT_EQ (::lstat (arrived.c_str(), &info), 0);
        EXPECT_TRUE (S_ISLNK (info.st_mode));
        char bytes[256] = {};
        // readlink writes no terminating zero and returns the byte count; the zeroed buffer and
        // the size - 1 leave room for one.
        EXPECT_EQ (::readlink (arrived.c_str(), bytes, sizeof (bytes) - 1), (ssize_t) target.size());
        EXPECT_EQ (std::string (bytes), target);
        // Path records the link's own path, not the path of the file it names.
        EXPECT_EQ (otherTrash.getChildFile ("info/Link.farrowpedal.trashinfo").loadFileAsString(),
                   trash::trashInfo (juce::String (path), deleted));
        EXPECT_EQ (presets.getChildFile ("Named.farrowpedal").loadFileAsString(), "the file the link names");
    }

    TEST_F (TrashOnAnotherFileSystem, APipeIsNeitherOpenedNorMovedAndStaysWhereItWas)
    {
        // Opening a pipe to read it waits for a writer: the editor would hang.
        const auto path = presets.getFullPathName().toStdString() + "/Piped.farrowpedal";
        ASSERT_EQ (::mkfifo (path.c_str(), 0600), 0);

        // Runs on another thread, so a move stuck on the pipe fails the test after 5 seconds
        // instead of hanging it.
        auto moved =
            std::async (std::launch::async, [&] { return trash::moveToTrash (juce::File (path), otherTrash, {}); });
        if (moved.wait_for (std::chrono::seconds (5)) != std::future_status::ready)
        {
            // Let it go: a writer that comes and goes ends the read.
            const int writer = ::open (path.c_str(), O_WRONLY | O_CLOEXEC);
            if (writer >= 0)
                ::close (writer);
            // The future must finish before the test's locals go away, since the lambda holds path
            // by reference.
            moved.wait();
            FAIL() << "the move waited on the pipe";
        }
        EXPECT_FALSE (moved.get());

        struct stat info;
        ASSERT_EQ (::lstat (path.c_str(), &info), 0) << "the pipe stays";
        EXPECT_TRUE (S_ISFIFO (info.st_mode));
        EXPECT_EQ (namesIn (otherTrash.getChildFile ("files")), 0);
        EXPECT_EQ (namesIn (otherTrash.getChildFile ("info")), 0);
    }

    // Only an absolute XDG_DATA_HOME is taken. Unset, empty, relative and ~/data, which nothing
    // expands here, all fall back to .local/share in the home folder.
    TEST_F (TrashTest, TheHomeTrashFollowsXdgDataHome)
    {
        const struct
        {
            std::optional<juce::String> dataHome;
            juce::String expected;
        } cases[] = {
            { std::nullopt, home.home.getFullPathName() + "/.local/share/Trash" },
            { juce::String(), home.home.getFullPathName() + "/.local/share/Trash" },
            { juce::String ("relative/data"), home.home.getFullPathName() + "/.local/share/Trash" },
            { juce::String ("/srv/data"), "/srv/data/Trash" },
            { juce::String ("~/data"), home.home.getFullPathName() + "/.local/share/Trash" },
        };
        for (const auto& c : cases)
        {
            // Sets the variable, or unsets it for nullopt, for this case only.
            ScopedEnv env ("XDG_DATA_HOME", c.dataHome);
            EXPECT_EQ (trash::homeTrash().getFullPathName(), c.expected) << c.dataHome.value_or ("(unset)");
        }
    }

} // namespace
} // namespace farrow::test
