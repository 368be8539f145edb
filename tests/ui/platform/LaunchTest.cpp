// Starting desktop helpers from inside a host: the arguments reach the program as
// they stand (no shell reads them), the program takes none of the host's descriptors,
// blocked or ignored signals with it and is no child of the host, and a helper that
// gives up at once is told of.

#include "ui/platform/Launch.h"
#include "tests/MessageLoop.h"
#include "tests/plugin/TempHome.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace farrow::test
{
namespace
{
    using namespace farrow::ui;

    /** The processes whose parent this process is, running or ended and not yet
        collected, as /proc lists them. */
    std::set<pid_t> childProcesses()
    {
        std::set<pid_t> children;
        auto* proc = ::opendir ("/proc");
        if (proc == nullptr)
            return children;
        while (const auto* entry = ::readdir (proc))
        {
            const auto pid = juce::String (entry->d_name);
            if (! pid.containsOnly ("0123456789") || pid.isEmpty())
                continue;
            // "pid (name) state ppid ...": the name may hold spaces and parentheses.
            const auto stat = juce::File ("/proc/" + pid + "/stat").loadFileAsString();
            const auto fields =
                juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false).trim(), false);
            if (fields.size() > 1 && fields[1].getIntValue() == (int) ::getpid())
                children.insert ((pid_t) pid.getIntValue());
        }
        ::closedir (proc);
        return children;
    }

    class LaunchTest : public ::testing::Test
    {
    protected:
        TempHome home;
        juce::ScopedJuceInitialiser_GUI gui;

        /** Waits until the launcher watches no program any more. */
        static void waitForTheWatchToEnd()
        {
            EXPECT_TRUE (pumpMessagesUntil (hangMs, [] { return launch::watching() == 0; }));
        }
    };

    TEST_F (LaunchTest, ArgumentsArePassedAsTheyStandWithoutAShell)
    {
        // A shell would expand the variable and the command, and split at the quotes.
        const auto name = juce::String ("a \"b\" 'c' $HOME `echo x` $(echo y); z &");
        const auto path = home.home.getChildFile (name);

        ASSERT_TRUE (launch::startDetached ({ "touch", path.getFullPathName() }));
        EXPECT_TRUE (pumpMessagesUntil (hangMs, [&] { return path.existsAsFile(); }));
        EXPECT_EQ (home.home.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    }

    TEST_F (LaunchTest, TheProgramTakesNothingOfTheHostWithIt)
    {
        // What a host has when it opens a folder: a descriptor it did not mark
        // close-on-exec (an audio device, a lock file), a blocked signal and an
        // ignored one.
        const int hostFile = ::open ("/dev/null", O_RDONLY);
        ASSERT_GE (hostFile, 3);
        sigset_t blocked, previousMask;
        sigemptyset (&blocked);
        sigaddset (&blocked, SIGUSR1);
        ASSERT_EQ (::pthread_sigmask (SIG_BLOCK, &blocked, &previousMask), 0);
        const auto previousUsr2 = std::signal (SIGUSR2, SIG_IGN);

        // Two programs tell what they were started with. A shell lists its descriptors
        // (it keeps those it is given). The signals are read by cp from its own status,
        // since a shell empties its signal mask as it starts and would hide one it was given.
        const auto descriptors = home.home.getChildFile ("descriptors.txt");
        const auto status = home.home.getChildFile ("status.txt");
        int told = 0;
        const bool listed = launch::startDetached (
            { "sh", "-c", "exec > \"$1\"; ls /proc/$$/fd", "sh", descriptors.getFullPathName() }, [&told] { ++told; });
        const bool copied =
            launch::startDetached ({ "cp", "/proc/self/status", status.getFullPathName() }, [&told] { ++told; });

        std::signal (SIGUSR2, previousUsr2);
        ::pthread_sigmask (SIG_SETMASK, &previousMask, nullptr);
        ::close (hostFile);
        ASSERT_TRUE (listed);
        ASSERT_TRUE (copied);
        waitForTheWatchToEnd(); // both have ended
        EXPECT_EQ (told, 0) << "both ran to the end";

        EXPECT_EQ (juce::StringArray::fromLines (descriptors.loadFileAsString().trimEnd()).joinIntoString (" "),
                   "0 1 2")
            << "only the standard descriptors";

        juce::StringPairArray fields;
        for (const auto& line : juce::StringArray::fromLines (status.loadFileAsString()))
            fields.set (line.upToFirstOccurrenceOf (":", false, false),
                        line.fromFirstOccurrenceOf (":", false, false).trim());
        ASSERT_EQ (fields["Name"], "cp") << "the status is cp's own";
        ASSERT_TRUE (fields["PPid"].containsOnly ("0123456789") && fields["PPid"].isNotEmpty()) << fields["PPid"];
        EXPECT_NE (fields["PPid"].getIntValue(), (int) ::getpid()) << "no child of the host";
        EXPECT_EQ (fields["SigBlk"], "0000000000000000") << "no blocked signal";
        // glibc's posix_spawn leaves its own two internal signals (32 and 33) ignored in
        // every program it starts, and every program on glibc takes them back at start.
        constexpr juce::uint64 glibcsOwn = ((juce::uint64) 1 << 31) | ((juce::uint64) 1 << 32);
        ASSERT_EQ (fields["SigIgn"].length(), 16) << fields["SigIgn"];
        EXPECT_EQ ((juce::uint64) fields["SigIgn"].getHexValue64() & ~glibcsOwn, 0u)
            << "no ignored signal: " << fields["SigIgn"];
    }

    TEST_F (LaunchTest, AProgramThatGivesUpAtOnceIsToldOfAndOneThatSucceedsIsNot)
    {
        struct Case
        {
            const char* why;
            juce::StringArray argv;
            bool failed;
            int watchMs = launch::earlyEndMs;
        };
        const Case cases[] = {
            { "a helper without a program to hand the job to", { "sh", "-c", "exit 3" }, true },
            { "killed by a signal", { "sh", "-c", "kill -TERM $$" }, true },
            { "done", { "true" }, false },
            // A short watch, so that the test need not sit out the whole of a real one.
            { "still running when the watch ends: doing its job", { "sleep", "7" }, false, 200 },
            { "failing after the watch has ended", { "sh", "-c", "sleep 2; exit 3" }, false, 200 },
        };
        for (const auto& c : cases)
        {
            int told = 0;
            ASSERT_TRUE (launch::startDetached (
                c.argv, [&told] { ++told; }, c.watchMs))
                << c.why;
            EXPECT_EQ (told, 0) << c.why << ": told on the message thread, later";
            waitForTheWatchToEnd();
            EXPECT_EQ (told, c.failed ? 1 : 0) << c.why;
        }
    }

    TEST_F (LaunchTest, AProgramThatIsNotThereStartsNothing)
    {
        int told = 0;
        EXPECT_FALSE (launch::startDetached ({ "farrowdeck-no-such-program" }, [&told] { ++told; }));
        EXPECT_FALSE (launch::startDetached ({}));
        EXPECT_EQ (launch::watching(), 0);
        EXPECT_EQ (told, 0) << "the caller hears of it from the result";
    }

    TEST_F (LaunchTest, TheHostsOwnChildrenAreLeftToTheHost)
    {
        // Other tests in this process may have left children of their own, so what
        // counts is what is new.
        const auto before = childProcesses();

        // A child of the host's that ends while programs are launched and watched.
        pid_t hostChild = -1;
        char* const argv[] = { const_cast<char*> ("sh"), const_cast<char*> ("-c"), const_cast<char*> ("exit 7"),
                               nullptr };
        ASSERT_EQ (::posix_spawnp (&hostChild, "sh", nullptr, nullptr, argv, environ), 0);

        ASSERT_TRUE (launch::startDetached ({ "sh", "-c", "exit 3" }, [] {}));
        ASSERT_TRUE (launch::startDetached ({ "true" }));
        waitForTheWatchToEnd();
        EXPECT_EQ (childProcesses().count (hostChild), 1u) << "an ended child is listed until it is collected";

        int status = 0;
        ASSERT_EQ (::waitpid (hostChild, &status, 0), hostChild) << "its status is still the host's to collect";
        EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 7);

        juce::StringArray left;
        for (const auto pid : childProcesses())
            if (before.count (pid) == 0)
                left.add (juce::File ("/proc/" + juce::String (pid) + "/stat")
                              .loadFileAsString()
                              .upToLastOccurrenceOf (")", true, false));
        EXPECT_TRUE (left.isEmpty()) << "no process of the launcher's is left to the host: "
                                     << left.joinIntoString ("; ");
    }

    TEST_F (LaunchTest, AHostThatIgnoresSigchldStillHearsOfAFailure)
    {
        // Such a host's children are collected by the system as they end.
        const auto previous = std::signal (SIGCHLD, SIG_IGN);
        int told = 0;
        const bool started = launch::startDetached ({ "sh", "-c", "exit 4" }, [&told] { ++told; });
        waitForTheWatchToEnd();
        std::signal (SIGCHLD, previous);

        ASSERT_TRUE (started);
        EXPECT_EQ (told, 1);
    }

} // namespace
} // namespace farrow::test
