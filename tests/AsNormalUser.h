#pragma once

// Runs part of a test as a user who is not root, in a child process: root reads,
// writes and owns what it likes, so what a normal user may do is seen only through
// another account. Test thread of a process without other threads (ctest runs each
// test in a process of its own): the child is forked, and in a fork of a process
// with threads a lock another thread held stays held for good. Owns nothing.

#include <string>

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace farrow::test
{

/** The account the child runs as when the tests run as root ("nobody" on Debian);
    the file system goes by the number, so no account need stand behind it. */
constexpr uid_t normalUser = 65534;
constexpr gid_t normalUserGroup = 65534;

/** The child's exit codes when it could not become normalUser. */
enum AsNormalUserFailure
{
    setgroupsFailed = 102,
    setresgidFailed = 103,
    setresuidFailed = 104,
    noExit = -1, // it did not exit (a signal), or it could not be started or waited for
};

/** Runs work, which returns an exit code from 0 to 101, in a forked child: as
    normalUser, with no other groups, when this process is root, else as this
    process's user. What work returned, or an AsNormalUserFailure. */
template <typename Work>
int asNormalUser (Work&& work)
{
    const bool root = ::geteuid() == 0;
    const auto child = ::fork();
    if (child < 0)
        return noExit;
    if (child == 0)
    {
        if (root && ::setgroups (0, nullptr) != 0)
            ::_exit (setgroupsFailed);
        if (root && ::setresgid (normalUserGroup, normalUserGroup, normalUserGroup) != 0)
            ::_exit (setresgidFailed);
        if (root && ::setresuid (normalUser, normalUser, normalUser) != 0)
            ::_exit (setresuidFailed);
        ::_exit (work());
    }
    int status = 0;
    if (::waitpid (child, &status, 0) != child || ! WIFEXITED (status))
        return noExit;
    return WEXITSTATUS (status);
}

/** What an exit code of asNormalUser says, for a failure message. */
inline std::string describeChildExit (int code)
{
    switch (code)
    {
        case setgroupsFailed:
            return "the child could not drop its groups (setgroups)";
        case setresgidFailed:
            return "the child could not take the normal user's group (setresgid)";
        case setresuidFailed:
            return "the child could not become the normal user (setresuid)";
        case noExit:
            return "the child did not exit";
        default:
            return "the child exited with " + std::to_string (code);
    }
}

} // namespace farrow::test
