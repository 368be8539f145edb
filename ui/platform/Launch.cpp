#include "ui/platform/Launch.h"

#include <juce_events/juce_events.h>

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace farrow::ui::launch
{
namespace
{
    /** The children started and not yet collected, and the timer that collects them. */
    class Reaper final : private juce::Timer, public juce::DeletedAtShutdown
    {
    public:
        ~Reaper() override
        {
            stopTimer();
            reap();
            clearSingletonInstance();
        }

        void add (pid_t pid)
        {
            children.push_back (pid);
            reap();
            if (! children.empty())
                startTimer (250);
        }

        void reap()
        {
            for (auto it = children.begin(); it != children.end();)
            {
                int status = 0;
                const pid_t r = ::waitpid (*it, &status, WNOHANG);
                // ECHILD: someone else collected it (a host that ignores SIGCHLD does).
                if (r == *it || (r < 0 && errno == ECHILD))
                    it = children.erase (it);
                else
                    ++it;
            }
            if (children.empty())
                stopTimer();
        }

        int count() const { return (int) children.size(); }

        JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (Reaper)

    private:
        void timerCallback() override { reap(); }

        std::vector<pid_t> children;
    };

    JUCE_IMPLEMENT_SINGLETON (Reaper)
} // namespace

int startDetached (const juce::StringArray& argv)
{
    if (argv.isEmpty() || argv[0].isEmpty())
        return -1;

    std::vector<std::string> args;
    for (const auto& a : argv)
        args.push_back (a.toStdString());
    std::vector<char*> pointers;
    for (auto& a : args)
        pointers.push_back (a.data());
    pointers.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init (&actions) != 0)
        return -1;
    posix_spawn_file_actions_addopen (&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);

    pid_t pid = -1;
    const int result = ::posix_spawnp (&pid, pointers[0], &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy (&actions);
    if (result != 0)
        return -1;

    Reaper::getInstance()->add (pid);
    return (int) pid;
}

void reapEnded()
{
    if (auto* reaper = Reaper::getInstanceWithoutCreating())
        reaper->reap();
}

int running()
{
    auto* reaper = Reaper::getInstanceWithoutCreating();
    return reaper != nullptr ? reaper->count() : 0;
}

} // namespace farrow::ui::launch
