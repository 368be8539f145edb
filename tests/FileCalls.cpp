/*
 * Wraps the C library's file calls in a test executable so a test can watch them or step in before
 * they happen. flock, fsync, rename, renameat2, access, the stat family and the open family are
 * defined here. Each looks up the next definition of its name once, runs the matching hook of the
 * installed Hooks if there is one, then calls through. ScopedHooks installs one set of hooks for
 * its lifetime. pathOf and isSaveTemporary let a hook tell which file a call is about.
 */
#include "tests/FileCalls.h"

#include <atomic>
#include <cstdarg>
#include <memory>
#include <mutex>

#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace farrow::test::fileCalls
{
namespace
{
    // hooksLock guards installed; each call copies the shared_ptr under it.
    std::mutex hooksLock;
    std::shared_ptr<const Hooks> installed;
    /** Whether installed holds hooks: a call without them, the most of them by far (a
        look at a file comes from everywhere, even from static destructors after
        installed is gone), goes on without the lock. */
    std::atomic<bool> anyInstalled { false };

    /** Set while this thread runs a hook, so that the hook's own calls pass straight on. */
    thread_local bool inHook = false;

    // Returns a copy of the pointer rather than a reference. If a ScopedHooks on another thread is
    // destroyed while a hook runs, the copy keeps that Hooks alive until the call ends.
    std::shared_ptr<const Hooks> current()
    {
        if (inHook || ! anyInstalled.load())
            return nullptr;
        const std::lock_guard<std::mutex> lock (hooksLock);
        return installed;
    }

    // While call runs, current returns nullptr on this thread. A hook that itself opens or stats a
    // file therefore goes straight to the real call instead of back into itself.
    template <typename Call>
    void runHook (Call&& call)
    {
        inHook = true;
        call();
        inHook = false;
    }

    // RTLD_NEXT finds the definition that follows this one in lookup order, not this wrapper. Each
    // wrapper keeps the result in a function-local static, so the lookup runs once per name.
    template <typename Function>
    Function next (const char* name)
    {
        return reinterpret_cast<Function> (::dlsym (RTLD_NEXT, name));
    }

    void look (const char* path)
    {
        if (const auto hooks = current(); hooks != nullptr && hooks->beforeLook && path != nullptr)
            runHook ([&] { hooks->beforeLook (path); });
    }

    // The hook gets the path only when it means what it says from the working directory: folder is
    // AT_FDCWD, or the path is absolute. A relative path under another folder descriptor is passed
    // on without a hook.
    void opening (int folder, const char* path, int flags)
    {
        if (const auto hooks = current();
            hooks != nullptr && hooks->beforeOpen && path != nullptr && (folder == AT_FDCWD || path[0] == '/'))
            runHook ([&] { hooks->beforeOpen (path, flags); });
    }

    /** The mode an open passes after its flags, when they ask for one (as the C library reads it). */
    mode_t modeOf (int flags, va_list& rest)
    {
        // O_TMPFILE shares bits with O_DIRECTORY, so only the full mask counts. The variadic mode
        // is read only when the flags call for one, since reading an argument that was never
        // passed is undefined.
        return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? (mode_t) va_arg (rest, int) : 0;
    }
} // namespace

ScopedHooks::ScopedHooks (Hooks hooks)
{
    const std::lock_guard<std::mutex> lock (hooksLock);
    installed = std::make_shared<const Hooks> (std::move (hooks));
    anyInstalled = true;
}

ScopedHooks::~ScopedHooks()
{
    const std::lock_guard<std::mutex> lock (hooksLock);
    anyInstalled = false;
    installed = nullptr;
}

// readlink does not add a terminator, so the length n builds the string. A failed or empty read,
// such as for a closed descriptor, gives an empty path.
std::string pathOf (int fd)
{
    char path[4096];
    const auto link = "/proc/self/fd/" + std::to_string (fd);
    const auto n = ::readlink (link.c_str(), path, sizeof (path) - 1);
    return n > 0 ? std::string (path, (size_t) n) : std::string();
}

// Compares the first 17 characters of the last path component with the 17-character prefix. For
// "/tmp/.farrowdeck-save-1" the slash sits at 4, so the comparison starts at 5 and matches. A path
// with no slash is compared from its start.
bool isSaveTemporary (const std::string& path)
{
    const auto slash = path.rfind ('/');
    return path.compare (slash == std::string::npos ? 0 : slash + 1, 17, ".farrowdeck-save-") == 0;
}

} // namespace farrow::test::fileCalls

using namespace farrow::test::fileCalls;

extern "C" int flock (int fd, int operation) __THROW
{
    static const auto real = next<int (*) (int, int)> ("flock");
    if (const auto hooks = current(); hooks != nullptr && hooks->beforeLock)
        runHook ([&] { hooks->beforeLock (fd, operation); });
    return real (fd, operation);
}

extern "C" int fsync (int fd)
{
    static const auto real = next<int (*) (int)> ("fsync");
    if (const auto hooks = current(); hooks != nullptr && hooks->beforeSync)
        runHook ([&] { hooks->beforeSync (fd); });
    return real (fd);
}

extern "C" int rename (const char* from, const char* to) __THROW
{
    static const auto real = next<int (*) (const char*, const char*)> ("rename");
    if (const auto hooks = current(); hooks != nullptr && hooks->beforeRename)
        runHook ([&] { hooks->beforeRename (from, to); });
    return real (from, to);
}

// Same rule as opening: the hook runs only when both folders are AT_FDCWD.
extern "C" int renameat2 (int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) __THROW
{
    static const auto real = next<int (*) (int, const char*, int, const char*, unsigned int)> ("renameat2");
    if (const auto hooks = current();
        hooks != nullptr && hooks->beforeRename && fromFolder == AT_FDCWD && toFolder == AT_FDCWD)
        runHook ([&] { hooks->beforeRename (from, to); });
    return real (fromFolder, from, toFolder, to, flags);
}

extern "C" int access (const char* path, int mode) __THROW
{
    static const auto real = next<int (*) (const char*, int)> ("access");
    look (path);
    return real (path, mode);
}

extern "C" int stat (const char* __restrict path, struct stat* __restrict info) __THROW
{
    static const auto real = next<int (*) (const char*, struct stat*)> ("stat");
    look (path);
    return real (path, info);
}

extern "C" int stat64 (const char* __restrict path, struct stat64* __restrict info) __THROW
{
    static const auto real = next<int (*) (const char*, struct stat64*)> ("stat64");
    look (path);
    return real (path, info);
}

extern "C" int lstat (const char* __restrict path, struct stat* __restrict info) __THROW
{
    static const auto real = next<int (*) (const char*, struct stat*)> ("lstat");
    look (path);
    return real (path, info);
}

extern "C" int lstat64 (const char* __restrict path, struct stat64* __restrict info) __THROW
{
    static const auto real = next<int (*) (const char*, struct stat64*)> ("lstat64");
    look (path);
    return real (path, info);
}

// The mode is always passed on, as 0 when the flags ask for none.
extern "C" int open (const char* path, int flags, ...)
{
    static const auto real = next<int (*) (const char*, int, ...)> ("open");
    va_list rest;
    va_start (rest, flags);
    const auto mode = modeOf (flags, rest);
    va_end (rest);
    opening (AT_FDCWD, path, flags);
    return real (path, flags, mode);
}

extern "C" int open64 (const char* path, int flags, ...)
{
    static const auto real = next<int (*) (const char*, int, ...)> ("open64");
    va_list rest;
    va_start (rest, flags);
    const auto mode = modeOf (flags, rest);
    va_end (rest);
    opening (AT_FDCWD, path, flags);
    return real (path, flags, mode);
}

extern "C" int openat (int folder, const char* path, int flags, ...)
{
    static const auto real = next<int (*) (int, const char*, int, ...)> ("openat");
    va_list rest;
    va_start (rest, flags);
    const auto mode = modeOf (flags, rest);
    va_end (rest);
    opening (folder, path, flags);
    return real (folder, path, flags, mode);
}
