// Whole-file saves: a save that cannot write every byte leaves the old file as it
// was and says why, a crash mid-save leaves nothing that is listed as a preset (and
// a later save clears what it left, but never a temporary a running save holds), and
// a normal save writes exactly what the framework's writer writes, with the old
// file's permission bits, its temporary never readable by more than the final file.
#include "tests/AsNormalUser.h"
#include "tests/FileCalls.h"
#include "tests/ScopedFileSizeLimit.h"
#include "tests/ScopedUmask.h"
#include "tests/plugin/BoardPicture.h"
#include "tests/plugin/ProcessorFixture.h"
#include "tests/plugin/TempHome.h"

#include "plugin/files/FileWriter.h"
#include "plugin/files/Settings.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using farrow::slotParam;
using farrow::test::ScopedFileSizeLimit;
using farrow::test::ScopedUmask;
using farrow::test::TempHome;
namespace files = farrow::files;
namespace fileCalls = farrow::test::fileCalls;

namespace
{
constexpr int rodent = 1;

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

/** Every name in a folder, hidden ones too, sorted. */
juce::StringArray namesIn (const juce::File& folder)
{
    juce::StringArray names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator (folder.getFullPathName().toStdString(), error))
        names.add (juce::String::fromUTF8 (entry.path().filename().c_str()));
    names.sort (false);
    return names;
}

int modeOf (const juce::File& file)
{
    struct stat info
    {
    };
    ::stat (file.getFullPathName().toRawUTF8(), &info);
    return (int) (info.st_mode & 07777);
}

/** A mode as it is written, in octal. */
juce::String octal (int mode)
{
    char text[16];
    std::snprintf (text, sizeof (text), "%04o", (unsigned) mode);
    return text;
}

/** A folder of its own on /dev/shm (a file system in memory), removed with all it holds. */
struct ScopedMemoryFolder
{
    std::string path = "/dev/shm/farrow-saves-" + juce::Uuid().toString().toStdString();
    bool made = std::filesystem::create_directory (path);
    ~ScopedMemoryFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all (path, ignored);
    }
};

class WholeFileSaves : public TempHome, public farrow::test::ProcessorFixture
{
protected:
    juce::File folder = home.getChildFile ("Saves");
    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
};

//==============================================================================
TEST_F (WholeFileSaves, TheBytesAreThoseOfTheFrameworksWriter)
{
    // Long attributes wrap, text is escaped and non-ASCII.
    juce::XmlElement document ("Doc");
    document.setAttribute ("first", "a value long enough to push the line past sixty columns");
    document.setAttribute ("second", 0.125);
    document.createNewChildElement ("Child")->addTextElement (juce::String::fromUTF8 ("\xc3\xa9t\xc3\xa9 & <more>"));

    farrow::test::buildRichBoard (p);
    const auto board = p.writeState (true);

    for (const auto* doc : { &document, board.get() })
    {
        const auto ours = folder.getChildFile ("Ours.xml"), theirs = folder.getChildFile ("Theirs.xml");
        juce::String error;
        ASSERT_TRUE (files::writeDocument (*doc, ours, error)) << error;
        ASSERT_TRUE (doc->writeTo (theirs));
        EXPECT_EQ (bytesOf (ours), bytesOf (theirs)) << doc->getTagName();
        EXPECT_TRUE (bytesOf (ours).toString().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    }

    juce::String error;
    ASSERT_TRUE (p.savePreset (folder.getChildFile ("Bright"), error)) << error;
    EXPECT_EQ (bytesOf (folder.getChildFile ("Bright.farrowpreset")), bytesOf (folder.getChildFile ("Theirs.xml")))
        << "a board preset";
}

TEST_F (WholeFileSaves, AWriteThatFailsLeavesTheOldFileAndNamesTheReason)
{
    const juce::String old = "the old content, which must survive";

    struct Case
    {
        const char* what;
        std::function<juce::File()> setUp; // makes the target; an old file there holds old
        const char* reason;
        bool limited = false; // under a file-size limit below the new content
    };
    const Case cases[] = {
        { "a file-size limit", [&] { return folder.getChildFile ("Limited.farrowpreset"); }, "File too large", true },
        { "a folder in the way",
          [&]
          {
              folder.getChildFile ("Taken.farrowpreset/keep").create();
              return folder.getChildFile ("Taken.farrowpreset");
          },
          "Is a directory" },
        { "a missing folder", [&] { return folder.getChildFile ("Missing/Preset.farrowpreset"); },
          "No such file or directory" },
        { "a link to nothing",
          [&]
          {
              const auto link = folder.getChildFile ("Dangling.farrowpreset");
              folder.getChildFile ("nowhere").createSymbolicLink (link, true);
              return link;
          },
          "No such file or directory" },
        { "a link to a pipe",
          [&]
          {
              const auto pipe = folder.getChildFile ("pipe"), link = folder.getChildFile ("Piped.farrowpreset");
              ::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600);
              pipe.createSymbolicLink (link, true);
              return link;
          },
          "Not a regular file" },
    };

    const juce::MemoryBlock content (4096, true);
    for (const auto& c : cases)
    {
        const auto target = c.setUp();
        if (c.limited)
        {
            ASSERT_TRUE (target.replaceWithText (old));
        }
        const auto before = namesIn (folder);

        juce::String error;
        bool written = true;
        {
            std::optional<ScopedFileSizeLimit> limit;
            if (c.limited)
                limit.emplace (1000);
            written = files::replaceFile (target, content.getData(), content.getSize(), error);
        }

        EXPECT_FALSE (written) << c.what;
        EXPECT_EQ (error, "Could not write " + target.getFullPathName() + ": " + c.reason) << c.what;
        EXPECT_EQ (namesIn (folder), before) << c.what << ": nothing left behind";
        if (c.limited)
        {
            EXPECT_EQ (target.loadFileAsString(), old) << c.what;
        }
    }

    // A folder the user may not write to; root may write anywhere.
    if (::geteuid() != 0)
    {
        const auto locked = folder.getChildFile ("Locked");
        const auto target = locked.getChildFile ("Kept.farrowpreset");
        ASSERT_TRUE (target.create());
        ASSERT_TRUE (target.replaceWithText (old));
        ::chmod (locked.getFullPathName().toRawUTF8(), 0555);
        juce::String error;
        EXPECT_FALSE (files::replaceFile (target, content.getData(), content.getSize(), error));
        EXPECT_EQ (error, "Could not write " + target.getFullPathName() + ": Permission denied");
        EXPECT_EQ (target.loadFileAsString(), old);
        ::chmod (locked.getFullPathName().toRawUTF8(), 0755);
    }
}

TEST_F (WholeFileSaves, BoardPedalAndPreferencesSavesUnderAFileSizeLimitKeepTheOldFile)
{
    const rlim_t limit = 64; // below the size of any of the three

    // A board preset.
    juce::String error;
    const auto board = FarrowdeckAudioProcessor::getPresetFolder().getChildFile ("Bright.farrowpreset");
    ASSERT_TRUE (p.savePreset (board, error)) << error;
    const auto oldBoard = bytesOf (board);
    farrow::test::buildRichBoard (p);
    p.setCurrentPreset ("Current", {});
    {
        const ScopedFileSizeLimit limited (limit);
        EXPECT_FALSE (p.savePreset (board, error));
    }
    EXPECT_EQ (error, "Could not write " + board.getFullPathName() + ": File too large");
    EXPECT_EQ (bytesOf (board), oldBoard);
    EXPECT_EQ (p.getPresetName(), "Current");
    EXPECT_EQ (namesIn (board.getParentDirectory()), juce::StringArray ("Bright.farrowpreset"));

    // A pedal preset.
    p.choosePedal (0, rodent);
    ASSERT_TRUE (p.savePedalPreset (0, "Mine", error)) << error;
    const auto pedal = p.getSlotPresetFile (0);
    const auto oldPedal = bytesOf (pedal);
    drag (slotParam (0, farrow::offDrive), { 0.9f });
    p.slotPresets[0] = "Other";
    {
        const ScopedFileSizeLimit limited (limit);
        EXPECT_FALSE (p.savePedalPreset (0, "Mine", error));
    }
    EXPECT_EQ (error, "Could not write " + pedal.getFullPathName() + ": File too large");
    EXPECT_EQ (bytesOf (pedal), oldPedal);
    EXPECT_EQ (p.slotPresets[0], "Other");
    EXPECT_EQ (namesIn (pedal.getParentDirectory()), juce::StringArray ("Mine.farrowpedal"));

    // The preferences file.
    farrow::settings::saveTooltips (false);
    auto preferences = farrow::settings::openPreferences();
    const auto settings = preferences->getFile();
    const auto oldSettings = bytesOf (settings);
    preferences->setValue ("backgroundColour", "ff13161b");
    {
        const ScopedFileSizeLimit limited (limit);
        EXPECT_FALSE (preferences->saveIfNeeded());
    }
    EXPECT_EQ (bytesOf (settings), oldSettings);
    EXPECT_EQ (namesIn (settings.getParentDirectory()), juce::StringArray ("Preferences.settings"));
    preferences.reset(); // its last save, now without the limit
    EXPECT_EQ (farrow::settings::openPreferences()->getValue ("backgroundColour"), "ff13161b");
    farrow::settings::tooltips.store (true);
}

TEST_F (WholeFileSaves, ALinkIsFollowedAndModesAreKeptOrMadeAsACreateWould)
{
    const juce::MemoryBlock content ("new", 3);
    juce::String error;

    // A link to a preset kept elsewhere: the file it names is replaced, the link stays.
    const auto real = home.getChildFile ("Elsewhere/Shared.farrowpreset");
    ASSERT_TRUE (real.create());
    ::chmod (real.getFullPathName().toRawUTF8(), 0640);
    const auto link = folder.getChildFile ("Shared.farrowpreset");
    ASSERT_TRUE (real.createSymbolicLink (link, true));
    ASSERT_TRUE (files::replaceFile (link, content.getData(), content.getSize(), error)) << error;
    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_EQ (bytesOf (real), content);
    EXPECT_EQ (modeOf (real), 0640);
    EXPECT_EQ (namesIn (real.getParentDirectory()), juce::StringArray ("Shared.farrowpreset"));

    // The temporary is made private; the bits the file ends with come after.
    const struct
    {
        mode_t umask;
        int old; // the replaced file's mode; none for a new file
        int made;
    } cases[] = {
        { 022, -1, 0644 },                                         // 0666 less the umask
        { 077, -1, 0600 },   { 027, -1, 0640 }, { 000, -1, 0666 }, // wider than the temporary was
        { 022, 0600, 0600 },                                       // the replaced file's mode
        { 077, 0644, 0644 },                                       // the old bits, not the umask
        { 027, 0604, 0604 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("umask " + octal ((int) c.umask) + ", old mode " + (c.old >= 0 ? octal (c.old) : "none"));
        const auto made = folder.getChildFile ("Made.farrowpreset");
        made.deleteFile();
        if (c.old >= 0)
        {
            ASSERT_TRUE (made.replaceWithText ("old"));
            ASSERT_EQ (::chmod (made.getFullPathName().toRawUTF8(), (mode_t) c.old), 0);
        }
        const ScopedUmask mask (c.umask);
        ASSERT_TRUE (files::replaceFile (made, content.getData(), content.getSize(), error)) << error;
        EXPECT_EQ (octal (modeOf (made)), octal (c.made));
    }
}

TEST_F (WholeFileSaves, NoTemporaryIsEverWiderThanThePrivateFileItReplaces)
{
    // Another user's program may open every new file in the folder as it appears
    // (inotify): the content of a private preset must not be readable then.
    // Tests may run as root, so the bits are checked, not whether someone could open it.
    // On /dev/shm, whose syncs cost nothing, thousands of saves take a moment.
    const ScopedMemoryFolder shm;
    ASSERT_TRUE (shm.made);
    const ScopedUmask mask (022);
    const auto target = juce::File (shm.path).getChildFile ("Private.farrowpreset");
    ASSERT_TRUE (target.replaceWithText ("old"));
    ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), 0600), 0);

    const auto& path = shm.path;
    const int watch = ::inotify_init1 (IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE (watch, 0);
    ASSERT_GE (::inotify_add_watch (watch, path.c_str(), IN_CREATE), 0);
    const int folderFd = ::open (path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE (folderFd, 0);

    std::atomic<bool> saved { false };
    int seen = 0, wide = 0;
    mode_t widest = 0;
    std::thread watcher (
        [&]
        {
            alignas (inotify_event) char events[8192];
            for (;;)
            {
                const bool last = saved.load(); // nothing created after this read is lost
                const auto n = ::read (watch, events, sizeof (events));
                if (n <= 0)
                {
                    if (last)
                        return;
                    pollfd ready { watch, POLLIN, 0 };
                    ::poll (&ready, 1, 20);
                    continue;
                }
                for (auto* at = events; at < events + n;)
                {
                    const auto* event = reinterpret_cast<const inotify_event*> (at);
                    struct stat info
                    {
                    };
                    if (event->len > 0 && std::string (event->name).rfind (".farrowdeck-save-", 0) == 0
                        && ::fstatat (folderFd, event->name, &info, AT_SYMLINK_NOFOLLOW) == 0)
                    {
                        ++seen;
                        if ((info.st_mode & 077) != 0)
                        {
                            ++wide;
                            widest |= info.st_mode & 0777;
                        }
                    }
                    at += sizeof (inotify_event) + event->len;
                }
            }
        });

    const juce::MemoryBlock content (16384, true);
    const int saves = 3000;
    int failed = 0;
    for (int i = 0; i < saves; ++i)
    {
        juce::String error;
        if (! files::replaceFile (target, content.getData(), content.getSize(), error))
            ++failed;
    }
    saved = true;
    watcher.join();
    ::close (folderFd);
    ::close (watch);

    EXPECT_EQ (failed, 0);
    EXPECT_GT (seen, 0) << "the watcher saw no temporary: nothing was checked";
    EXPECT_EQ (wide, 0) << "of " << seen << " temporaries seen in " << saves << " saves; mode " << octal ((int) widest);
    EXPECT_EQ (modeOf (target), 0600);
}

TEST_F (WholeFileSaves, TheNewFileNeverKeepsTheOldOnesSetIdOrStickyBits)
{
    const struct
    {
        const char* what;
        int old, made;
    } cases[] = {
        { "set-user-ID", 04755, 0755 },
        { "set-group-ID", 02750, 0750 },
        { "sticky", 01644, 0644 },
        { "all three", 07640, 0640 },
    };

    const auto target = folder.getChildFile ("Marked.farrowpreset");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (target.replaceWithText ("old"));
        ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), (mode_t) c.old), 0);
        ASSERT_EQ (modeOf (target), c.old);

        juce::String error;
        ASSERT_TRUE (files::replaceFile (target, "new", 3, error)) << error;
        EXPECT_EQ (modeOf (target), c.made);
    }
}

TEST_F (WholeFileSaves, ASaveRemovesOnlyItsOwnTemporariesLeftOverForOverAMinute)
{
    // What saves killed part way leave, and what merely looks like it.
    const std::string prefix = ".farrowdeck-save-";
    enum Kind
    {
        file,
        link,
        subfolder
    };
    struct Entry
    {
        std::string name;
        Kind kind;
        int secondsOld;
        bool removed;
        bool otherUsers = false;
    };
    std::vector<Entry> entries = {
        { prefix + "0123456789abcdef", file, 120, true },
        { prefix + "ffffffffffffffff", file, 30 * 24 * 3600, true },
        { prefix + "fedcba9876543210", file, 30, false }, // a save may still be writing it
        { prefix + "0000000000000001", link, 120, false },
        { prefix + "0000000000000002", subfolder, 120, false },
        { prefix + "0123456789abcde", file, 120, false },
        { prefix + "0123456789abcdef0", file, 120, false },
        { prefix + "0123456789ABCDEF", file, 120, false },
        { prefix + "0123456789abcdeg", file, 120, false },
        { prefix + "0123456789abcde\xff", file, 120, false }, // not UTF-8
        { prefix + "0123456789abcdef.farrowpreset", file, 120, false },
        { "farrowdeck-save-0123456789abcdef", file, 120, false },
        { ".other-save-0123456789abcdef", file, 120, false },
    };
    if (::geteuid() == 0) // only root can give a file away
        entries.push_back ({ prefix + "00000000000000aa", file, 120, false, true });

    const auto base = folder.getFullPathName().toStdString() + "/";
    farrow::test::makeRawFile (folder, "Linked", "the file a leftover-named link names");
    std::set<std::string> kept { "Bright.farrowpreset", "Linked" };
    for (const auto& e : entries)
    {
        const auto path = base + e.name;
        if (e.kind == file)
        {
            farrow::test::makeRawFile (folder, e.name, "left over");
        }
        else if (e.kind == link)
        {
            ASSERT_EQ (::symlink ("Linked", path.c_str()), 0);
        }
        else
        {
            farrow::test::makeRawFile (folder, e.name + "/inside", "x");
        }
        if (e.otherUsers)
        {
            ASSERT_EQ (::lchown (path.c_str(), 65534, 65534), 0);
        }

        const timespec then { std::time (nullptr) - e.secondsOld, 0 }, times[] = { then, then };
        ASSERT_EQ (::utimensat (AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << e.name;
        if (! e.removed)
            kept.insert (e.name);
    }

    juce::String error;
    ASSERT_TRUE (files::replaceFile (folder.getChildFile ("Bright.farrowpreset"), "new", 3, error)) << error;

    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator (folder.getFullPathName().toStdString()))
        names.insert (entry.path().filename().string());
    EXPECT_EQ (names, kept);
    EXPECT_EQ (folder.getChildFile ("Linked").loadFileAsString(), "the file a leftover-named link names");
}

TEST_F (WholeFileSaves, ATemporaryARunningSaveHoldsIsLeftAloneHoweverOldItLooks)
{
    // Another instance whose clock runs ahead, or a sync to a slow disk, makes a
    // running save's temporary look over a minute old. It holds its lock, taken as
    // every save takes it, until the rename; only then may a cleanup remove it.
    const auto path = folder.getFullPathName().toStdString() + "/.farrowdeck-save-0123456789abcdef";
    farrow::test::makeRawFile (folder, ".farrowdeck-save-0123456789abcdef", "being written");
    const timespec then { std::time (nullptr) - 600, 0 }, times[] = { then, then };
    ASSERT_EQ (::utimensat (AT_FDCWD, path.c_str(), times, 0), 0);

    const int held = ::open (path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE (held, 0);
    ASSERT_EQ (::flock (held, LOCK_EX | LOCK_NB), 0);

    juce::String error;
    ASSERT_TRUE (files::replaceFile (folder.getChildFile ("Other.farrowpreset"), "new", 3, error)) << error;
    EXPECT_TRUE (std::filesystem::exists (path)) << "removed while a save held it";

    ::close (held);
    ASSERT_TRUE (files::replaceFile (folder.getChildFile ("Other.farrowpreset"), "newer", 5, error)) << error;
    EXPECT_FALSE (std::filesystem::exists (path)) << "left over once let go";
}

TEST_F (WholeFileSaves, ACleanupLeavesTheFileThatTookALeftoversNameAsItLockedTheLeftover)
{
    // Between the cleanup's look at a leftover and its lock, another file may come
    // to that name: here one a running save holds. What the cleanup then locks is the
    // leftover, no longer named; the file now at the name must stay.
    const std::string name = ".farrowdeck-save-0123456789abcdef";
    const auto base = folder.getFullPathName().toStdString() + "/";
    farrow::test::makeRawFile (folder, name, "left over");
    const timespec then { std::time (nullptr) - 600, 0 }, times[] = { then, then };
    ASSERT_EQ (::utimensat (AT_FDCWD, (base + name).c_str(), times, 0), 0);
    struct stat leftover
    {
    };
    ASSERT_EQ (::stat ((base + name).c_str(), &leftover), 0);

    int held = -1;
    bool moved = false;
    fileCalls::Hooks hooks;
    hooks.beforeLock = [&] (int fd, int)
    {
        struct stat locking
        {
        };
        if (held >= 0 || ::fstat (fd, &locking) != 0 || locking.st_ino != leftover.st_ino
            || locking.st_dev != leftover.st_dev)
            return;
        std::ofstream (base + "held") << "a running save's";
        held = ::open ((base + "held").c_str(), O_RDWR | O_CLOEXEC);
        moved = held >= 0 && ::flock (held, LOCK_EX | LOCK_NB) == 0
                && ::rename ((base + "held").c_str(), (base + name).c_str()) == 0;
    };

    juce::String error;
    {
        const fileCalls::ScopedHooks scoped (std::move (hooks));
        ASSERT_TRUE (files::replaceFile (folder.getChildFile ("Other.farrowpreset"), "new", 3, error)) << error;
    }
    ASSERT_GE (held, 0) << "the cleanup never locked the leftover";
    EXPECT_TRUE (moved) << "the held file could not be locked or put at the leftover's name";

    struct stat there
    {
    };
    struct stat holding
    {
    };
    const bool named = ::lstat ((base + name).c_str(), &there) == 0;
    const bool described = ::fstat (held, &holding) == 0;
    ::close (held);
    ASSERT_TRUE (named) << "the file a running save holds was removed";
    ASSERT_TRUE (described);
    EXPECT_TRUE (there.st_dev == holding.st_dev && there.st_ino == holding.st_ino) << "another file at the name";
    EXPECT_EQ (folder.getChildFile (name).loadFileAsString(), "a running save's");
}

TEST_F (WholeFileSaves, NoOtherOpeningOfARunningSavesTemporaryCanLockIt)
{
    // What a cleanup elsewhere would find while the save syncs and while it renames:
    // the name opened afresh, either lock asked for without waiting, both refused.
    const auto tryLocks = [] (const std::string& path)
    {
        const int other = ::open (path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (other < 0)
            return "not opened: " + std::string (std::strerror (errno));
        std::string outcome;
        for (const auto& [what, operation] :
             { std::pair ("shared", LOCK_SH | LOCK_NB), { "exclusive", LOCK_EX | LOCK_NB } })
        {
            const bool taken = ::flock (other, operation) == 0;
            const int why = errno;
            outcome += std::string (outcome.empty() ? "" : ", ") + what + " "
                       + (taken                ? "taken"
                          : why == EWOULDBLOCK ? "refused"
                                               : std::strerror (why));
            if (taken)
                ::flock (other, LOCK_UN);
        }
        ::close (other);
        return outcome;
    };

    std::vector<std::string> atSync, atRename;
    fileCalls::Hooks hooks;
    hooks.beforeSync = [&] (int fd)
    {
        if (const auto path = fileCalls::pathOf (fd); fileCalls::isSaveTemporary (path))
            atSync.push_back (tryLocks (path));
    };
    hooks.beforeRename = [&] (const std::string& from, const std::string&)
    {
        if (fileCalls::isSaveTemporary (from))
            atRename.push_back (tryLocks (from));
    };

    juce::String error;
    {
        const fileCalls::ScopedHooks scoped (std::move (hooks));
        ASSERT_TRUE (files::replaceFile (folder.getChildFile ("Held.farrowpreset"), "new", 3, error)) << error;
    }
    const std::vector<std::string> refused { "shared refused, exclusive refused" };
    EXPECT_EQ (atSync, refused);
    EXPECT_EQ (atRename, refused);
}

TEST_F (WholeFileSaves, ATemporaryRemovedBeforeItsSaveLocksItIsGivenUpForAnotherName)
{
    // A cleanup in another instance whose clock runs ahead sees a temporary just made
    // as long left over; it may lock and remove it before its save takes the lock.
    // The save must not go on writing a file that no name leads to.
    const auto target = folder.getChildFile ("Raced.farrowpreset");
    ASSERT_TRUE (target.replaceWithText ("old"));

    int raced = 0;
    bool removed = false;
    fileCalls::Hooks hooks;
    hooks.beforeLock = [&] (int fd, int operation)
    {
        const auto path = fileCalls::pathOf (fd);
        if (raced > 0 || operation != (LOCK_EX | LOCK_NB) || ! fileCalls::isSaveTemporary (path))
            return;
        ++raced;
        // What that cleanup does: open the name, take a lock it can get, unlink, let go.
        const int other = ::open (path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        removed = other >= 0 && ::flock (other, LOCK_SH | LOCK_NB) == 0 && ::unlink (path.c_str()) == 0;
        if (other >= 0)
            ::close (other);
    };

    juce::String error;
    {
        const fileCalls::ScopedHooks scoped (std::move (hooks));
        EXPECT_TRUE (files::replaceFile (target, "new", 3, error)) << error;
    }
    ASSERT_EQ (raced, 1) << "the save never locked a temporary";
    EXPECT_TRUE (removed) << "the other cleanup could not remove the fresh temporary";
    EXPECT_EQ (target.loadFileAsString(), "new");
    EXPECT_EQ (namesIn (folder), juce::StringArray ("Raced.farrowpreset")) << "no temporary left";
}

TEST (WholeFileSaveLeftovers, OneDatedAtTheEarliestTimeAFileSystemKeepsIsRemoved)
{
    // tmpfs keeps any date, the earliest of all too: its age is out of range.
    const ScopedMemoryFolder shm;
    ASSERT_TRUE (shm.made);
    const auto leftover = shm.path + "/.farrowdeck-save-0123456789abcdef";
    farrow::test::makeRawFile (juce::File (shm.path), ".farrowdeck-save-0123456789abcdef", "left over");
    const timespec earliest { std::numeric_limits<time_t>::min(), 0 }, times[] = { earliest, earliest };
    struct stat info
    {
    };
    if (::utimensat (AT_FDCWD, leftover.c_str(), times, 0) != 0 || ::stat (leftover.c_str(), &info) != 0
        || info.st_mtime != std::numeric_limits<time_t>::min())
        GTEST_SKIP() << "/dev/shm does not keep the earliest date";

    juce::String error;
    ASSERT_TRUE (files::replaceFile (juce::File (shm.path + "/Saved.farrowpreset"), "new", 3, error)) << error;
    EXPECT_EQ (juce::File (shm.path + "/Saved.farrowpreset").loadFileAsString(), "new");
    EXPECT_FALSE (std::filesystem::exists (leftover));
}

/** Leftovers of saves cut short after giving the temporary the bits of the preset
    they replaced, which the user may not be able to read, or to write. Root opens
    anything, so when the tests run as root the save runs in a child as a normal
    user, who owns the folder and the leftovers. Not in the fixture: the child must be
    forked from a process without threads. */
TEST (WholeFileSaveLeftovers, OnesTheUserCanOnlyWriteOrOnlyReadAreRemoved)
{
    char made[] = "/tmp/farrow-leftovers-XXXXXX";
    ASSERT_NE (::mkdtemp (made), nullptr);
    const std::string folder = made;
    struct Removed
    {
        std::string path;
        ~Removed()
        {
            std::error_code ignored;
            std::filesystem::remove_all (path, ignored);
        }
    } removeFolder { folder };

    const bool root = ::geteuid() == 0;
    const uid_t nobody = farrow::test::normalUser;
    if (root)
    {
        ASSERT_EQ (::chown (folder.c_str(), nobody, nobody), 0);
    }

    const struct
    {
        const char* name;
        mode_t mode;
        bool removed;
    } cases[] = {
        { ".farrowdeck-save-0000000000000200", 0200, true },  // opened for writing instead
        { ".farrowdeck-save-0000000000000444", 0444, true },  // opened for reading
        { ".farrowdeck-save-0000000000000000", 0000, false }, // cannot be locked, so stays
    };
    for (const auto& c : cases)
    {
        const auto path = folder + "/" + c.name;
        farrow::test::makeRawFile (juce::File (folder), c.name, "left over");
        ASSERT_EQ (::chmod (path.c_str(), c.mode), 0);
        if (root)
        {
            ASSERT_EQ (::chown (path.c_str(), nobody, nobody), 0);
        }
        const timespec then { std::time (nullptr) - 600, 0 }, times[] = { then, then };
        ASSERT_EQ (::utimensat (AT_FDCWD, path.c_str(), times, 0), 0);
    }

    const auto saved = juce::File (folder + "/Saved.farrowpreset");
    const auto exit = farrow::test::asNormalUser (
        [&]
        {
            juce::String error;
            if (files::replaceFile (saved, "new", 3, error))
                return 0;
            std::fprintf (stderr, "%s\n", error.toRawUTF8());
            return 1;
        });
    ASSERT_EQ (exit, 0) << farrow::test::describeChildExit (exit) << " (1: the save failed)";

    EXPECT_EQ (saved.loadFileAsString(), "new");
    for (const auto& c : cases)
        EXPECT_EQ (std::filesystem::exists (folder + "/" + c.name), ! c.removed) << "mode " << octal ((int) c.mode);
}

//==============================================================================
/** A save killed part way, as a crash or a power cut would stop it: in a child
    process whose file-size limit ends it with SIGXFSZ in the middle of its write.
    Not in the fixture: the child must be forked from a process without threads. */
TEST (WholeFileSaveCrash, LeavesTheOldFileAndOnlyAHiddenTemporaryThatIsNeverListed)
{
    TempHome home;
    const auto board = FarrowdeckAudioProcessor::getPresetFolder().getChildFile ("Kept.farrowpreset");
    const auto pedal = FarrowdeckAudioProcessor::getPedalPresetFolder (rodent).getChildFile ("Kept.farrowpedal");

    for (const auto& target : { board, pedal })
    {
        ASSERT_TRUE (target.create());
        ASSERT_TRUE (target.replaceWithText ("old"));
        const juce::MemoryBlock content (8192, true);

        const auto child = ::fork();
        ASSERT_GE (child, 0);
        if (child == 0)
        {
            const struct rlimit noCore
            {
                0, 0
            }, small { 4096, RLIM_INFINITY };
            ::setrlimit (RLIMIT_CORE, &noCore);
            ::setrlimit (RLIMIT_FSIZE, &small);
            std::signal (SIGXFSZ, SIG_DFL);
            juce::String error;
            files::replaceFile (target, content.getData(), content.getSize(), error);
            ::_exit (0); // not reached: the write past the limit ends the process
        }
        int status = 0;
        ASSERT_EQ (::waitpid (child, &status, 0), child);
        ASSERT_TRUE (WIFSIGNALED (status) && WTERMSIG (status) == SIGXFSZ) << "the child was stopped mid-write";

        EXPECT_EQ (target.loadFileAsString(), "old") << target.getFileName();
        const auto names = namesIn (target.getParentDirectory());
        ASSERT_EQ (names.size(), 2) << names.joinIntoString (", ");
        const auto temporary = names[0] == target.getFileName() ? names[1] : names[0];
        EXPECT_TRUE (temporary.startsWithChar ('.')) << temporary;
        EXPECT_FALSE (temporary.endsWith (target.getFileExtension())) << temporary;
    }

    EXPECT_EQ (FarrowdeckAudioProcessor::findPresets(), juce::Array<juce::File> (board));
    juce::StringArray pedals;
    for (const auto& ref : FarrowdeckAudioProcessor::findPedalPresets (rodent))
        if (ref.kind == FarrowdeckAudioProcessor::PedalPresetRef::Kind::userFile)
            pedals.add (ref.name);
    EXPECT_EQ (pedals, juce::StringArray ("Kept"));
}

} // namespace
