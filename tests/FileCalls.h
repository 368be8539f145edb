#pragma once

// Lets a test step in at the moment the code under test makes one of a few file
// calls: taking a lock on a file, syncing one, renaming one, looking at one by its
// path, opening one. The test program defines these C library functions itself
// (FileCalls.cpp), so every call that the program's own code makes reaches them first;
// each hands the call on to the C library after the hook, when one is set. The test's
// thread installs hooks with ScopedHooks; a hook runs on whichever thread made the
// call, and a call a hook makes itself goes straight to the C library. Every call of
// the program passes through here, hooked or not: without hooks a call costs one
// atomic read more.

#include <functional>
#include <string>

namespace farrow::test::fileCalls
{

struct Hooks
{
    /** Before flock (fd, operation). */
    std::function<void (int fd, int operation)> beforeLock;
    /** Before fsync (fd). */
    std::function<void (int fd)> beforeSync;
    /** Before rename (from, to), and renameat2 with paths of the working folder or absolute ones. */
    std::function<void (const std::string& from, const std::string& to)> beforeRename;
    /** Before access, stat, lstat and their 64-bit forms (path): a look at a file by its path. */
    std::function<void (const std::string& path)> beforeLook;
    /** Before open, open64 (path, flags), and openat with a path of the working folder or an
        absolute one. */
    std::function<void (const std::string& path, int flags)> beforeOpen;
};

/** The hooks for its lifetime; one set at a time. */
class ScopedHooks
{
public:
    explicit ScopedHooks (Hooks hooks);
    ~ScopedHooks();
    ScopedHooks (const ScopedHooks&) = delete;
    ScopedHooks& operator= (const ScopedHooks&) = delete;
};

/** The path an open descriptor names now (through /proc/self/fd), or empty. */
std::string pathOf (int fd);

/** Whether a path's last part is one of the file writer's temporaries. */
bool isSaveTemporary (const std::string& path);

} // namespace farrow::test::fileCalls
