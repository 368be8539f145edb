#include "ui/platform/Launch.h"

#include "plugin/files/FileWriter.h"

#include <juce_events/juce_events.h>

#if JUCE_LINUX
#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace farrow::ui::launch
{
namespace
{
    /** What the parent tells the middle process once it holds its pidfd: end as soon
        as the program has started, or stay to watch its first seconds. */
    constexpr char endAtOnce = 'e', watchProgram = 'w';

    /** Reads size bytes, however many calls that takes; false at an error or an end
        first. Async-signal-safe, as files::writeAll is. */
    bool readAll (int fd, void* data, size_t size)
    {
        auto* bytes = static_cast<char*> (data);
        while (size > 0)
        {
            const auto n = ::read (fd, bytes, size);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            bytes += n;
            size -= (size_t) n;
        }
        return true;
    }

    // By their system calls: glibc 2.36 declares its pidfd functions without C linkage.
    int pidfdOpen (pid_t pid) { return (int) ::syscall (SYS_pidfd_open, pid, 0u); }
    void pidfdKill (int pidfd) { ::syscall (SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0u); }

    void closeIfOpen (int& fd)
    {
        if (fd >= 0)
            ::close (fd);
        fd = -1;
    }

    /** Collects the middle process, which has ended or is about to. With its pidfd
        only that process can be collected, and a host that collected it first leaves
        nothing to wait for (ECHILD). Without one (a kernel before 5.3), its id is
        waited on at once, while it cannot yet have been collected and reused. */
    void collect (pid_t pid, int pidfd)
    {
        siginfo_t info {};
        while (pidfd >= 0 ? ::waitid (P_PIDFD, (id_t) pidfd, &info, WEXITED) < 0 && errno == EINTR
                          : ::waitpid (pid, nullptr, 0) < 0 && errno == EINTR)
        {
        }
    }

    /** Everything a start needs, made before the fork, since the middle process of a
        host with many threads may only make async-signal-safe calls. */
    struct Start
    {
        Start (const juce::StringArray& arguments, int watchMs)
            : watchNs ((long long) juce::jmax (0, watchMs) * 1000000)
        {
            for (const auto& a : arguments)
                args.push_back (a.toStdString());
            for (auto& a : args)
                argv.push_back (a.data());
            argv.push_back (nullptr);

            actionsMade = posix_spawn_file_actions_init (&actions) == 0;
            attributesMade = posix_spawnattr_init (&attributes) == 0;
            if (! actionsMade || ! attributesMade)
                return;

            // Nothing of the host's: no descriptor past the standard three, which
            // go to /dev/null, no blocked or ignored signal, a session of its own.
            sigset_t none, all;
            sigemptyset (&none);
            sigfillset (&all);
            ready = posix_spawn_file_actions_addopen (&actions, 0, "/dev/null", O_RDONLY, 0) == 0
                    && posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0) == 0
                    && posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0) == 0
                    && posix_spawn_file_actions_addclosefrom_np (&actions, 3) == 0
                    && posix_spawnattr_setsigmask (&attributes, &none) == 0
                    && posix_spawnattr_setsigdefault (&attributes, &all) == 0
                    && posix_spawnattr_setflags (&attributes,
                                                 POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID)
                           == 0
                    && ::socketpair (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gate.data()) == 0
                    && ::pipe2 (report.data(), O_CLOEXEC) == 0;

            rlimit files {};
            if (::getrlimit (RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY)
                highestFd = (int) std::min<rlim_t> (files.rlim_cur, 1 << 16) - 1;
        }

        ~Start()
        {
            if (actionsMade)
                posix_spawn_file_actions_destroy (&actions);
            if (attributesMade)
                posix_spawnattr_destroy (&attributes);
            for (auto* fds : { &gate, &report })
                for (auto& fd : *fds)
                    closeIfOpen (fd);
        }

        /** The middle process, from the fork to _exit: async-signal-safe calls only.
            Every signal is blocked here, as the parent blocked them for the fork, so
            none of the host's handlers runs in this copy of the host. */
        [[noreturn]] void runMiddle()
        {
            ::close (gate[1]);
            ::close (report[0]);

            // A host that ignores SIGCHLD would have the program collected unseen.
            struct sigaction byDefault
            {
            };
            byDefault.sa_handler = SIG_DFL;
            ::sigaction (SIGCHLD, &byDefault, nullptr);

            char mode = endAtOnce;
            if (::read (gate[0], &mode, 1) != 1)
                ::_exit (1); // the parent is gone

            pid_t program = -1;
            const int result = ::posix_spawnp (&program, argv[0], &actions, &attributes, argv.data(), environ);
            files::writeAll (report[1], &result, sizeof result);
            if (result != 0 || mode != watchProgram)
                ::_exit (0);

            // Stay, holding nothing of the host's but the report.
            const int keep = report[1];
            if (keep > 0 && ::close_range (0, (unsigned) keep - 1, 0) != 0)
                for (int fd = 0; fd < keep; ++fd)
                    ::close (fd);
            if (::close_range ((unsigned) keep + 1, ~0u, 0) != 0)
                for (int fd = keep + 1; fd <= highestFd; ++fd)
                    ::close (fd);

            constexpr long tickNs = 20 * 1000 * 1000;
            for (long long waited = 0; waited < watchNs; waited += tickNs)
            {
                int status = 0;
                const pid_t r = ::waitpid (program, &status, WNOHANG);
                if (r == program)
                {
                    files::writeAll (keep, &status, sizeof status);
                    break;
                }
                if (r < 0 && errno != EINTR)
                    break;
                const timespec pause { 0, tickNs };
                ::nanosleep (&pause, nullptr);
            }
            ::_exit (0); // a program still running is doing what it was asked to
        }

        std::vector<std::string> args;
        std::vector<char*> argv;
        posix_spawn_file_actions_t actions {};
        posix_spawnattr_t attributes {};
        std::array<int, 2> gate { -1, -1 }, report { -1, -1 };
        long long watchNs;
        int highestFd = 1023;
        bool actionsMade = false, attributesMade = false, ready = false;

        JUCE_DECLARE_NON_COPYABLE (Start)
    };

    /** The middle processes still watching their programs, and the timer that reads
        what they tell. */
    class Watcher final : private juce::Timer, public juce::DeletedAtShutdown
    {
    public:
        ~Watcher() override
        {
            stopTimer();
            // The middle processes are let go of: ended at once, and collected so that
            // none is left to the host. Their programs run on.
            for (auto& w : watched)
            {
                pidfdKill (w.pidfd);
                collect (-1, w.pidfd);
                closeIfOpen (w.pidfd);
                closeIfOpen (w.report);
            }
            clearSingletonInstance();
        }

        void add (int pidfd, int report, std::function<void()> failed)
        {
            watched.push_back ({ pidfd, report, std::move (failed) });
            startTimer (50);
        }

        int count() const { return (int) watched.size(); }

        JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (Watcher)

    private:
        struct Watched
        {
            int pidfd, report;
            std::function<void()> failed;
            std::array<char, sizeof (int)> status {};
            size_t got = 0;
            bool told = false; // the report has ended
        };

        /** True once the middle process has told all it will and has been collected. */
        static bool poll (Watched& w)
        {
            while (! w.told)
            {
                const auto n = ::read (w.report, w.status.data() + w.got, w.status.size() - w.got);
                if (n > 0)
                    w.got += (size_t) n;
                else if (n == 0 || (errno != EINTR && errno != EAGAIN))
                    w.told = true;
                else if (errno == EAGAIN)
                    return false;
            }

            siginfo_t info {};
            int r;
            while ((r = ::waitid (P_PIDFD, (id_t) w.pidfd, &info, WEXITED | WNOHANG)) < 0 && errno == EINTR)
            {
            }
            return r != 0 || info.si_pid != 0; // else its end is on the way; an error: the host collected it
        }

        void timerCallback() override
        {
            std::vector<std::function<void()>> failures;
            for (auto it = watched.begin(); it != watched.end();)
            {
                if (! poll (*it))
                {
                    ++it;
                    continue;
                }
                int status = 0;
                std::copy (it->status.begin(), it->status.end(), reinterpret_cast<char*> (&status));
                const bool endedBadly = it->got == sizeof status && ! (WIFEXITED (status) && WEXITSTATUS (status) == 0);
                if (endedBadly && it->failed)
                    failures.push_back (std::move (it->failed));
                closeIfOpen (it->pidfd);
                closeIfOpen (it->report);
                it = watched.erase (it);
            }
            if (watched.empty())
                stopTimer();

            // Told last: a callback may start another program.
            for (auto& failed : failures)
                failed();
        }

        std::vector<Watched> watched;
    };

    JUCE_IMPLEMENT_SINGLETON (Watcher)
} // namespace

bool startDetached (const juce::StringArray& argv, std::function<void()> failed, int watchMs)
{
    if (argv.isEmpty() || argv[0].isEmpty())
        return false;

    Start start (argv, watchMs);
    if (! start.ready)
        return false;

    // Blocked for the fork, so that no handler of the host's runs in the middle process.
    sigset_t all, previous;
    sigfillset (&all);
    ::pthread_sigmask (SIG_SETMASK, &all, &previous);
    const pid_t pid = ::_Fork(); // no fork handlers: the middle process only starts the program
    if (pid == 0)
        start.runMiddle();
    ::pthread_sigmask (SIG_SETMASK, &previous, nullptr);

    closeIfOpen (start.gate[0]);
    closeIfOpen (start.report[1]);
    if (pid < 0)
        return false;

    // Short of being killed, the middle process cannot end before it is told to go on,
    // so its pidfd is that process.
    int pidfd = pidfdOpen (pid);
    const char mode = pidfd >= 0 && failed ? watchProgram : endAtOnce;
    // A socket rather than a pipe: should the middle process be gone (killed), the
    // write fails instead of raising SIGPIPE in the host.
    ::send (start.gate[1], &mode, 1, MSG_NOSIGNAL);
    closeIfOpen (start.gate[1]);

    int result = ECHILD;
    if (! readAll (start.report[0], &result, sizeof result))
        result = ECHILD; // the middle process ended without a word

    if (result != 0 || mode == endAtOnce)
    {
        collect (pid, pidfd);
        closeIfOpen (pidfd);
        return result == 0;
    }

    ::fcntl (start.report[0], F_SETFL, O_NONBLOCK);
    Watcher::getInstance()->add (pidfd, std::exchange (start.report[0], -1), std::move (failed));
    return true;
}

int watching()
{
    auto* watcher = Watcher::getInstanceWithoutCreating();
    return watcher != nullptr ? watcher->count() : 0;
}

} // namespace farrow::ui::launch

#else

namespace farrow::ui::launch
{
bool startDetached (const juce::StringArray&, std::function<void()>, int) { return false; }
int watching() { return 0; }
} // namespace farrow::ui::launch

#endif
