#include "tests/FileCalls.h"

#include <memory>
#include <mutex>

#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <unistd.h>

namespace farrow::test::fileCalls
{
namespace
{
    std::mutex hooksLock;
    std::shared_ptr<const Hooks> installed;

    /** Set while this thread runs a hook, so that the hook's own calls pass straight on. */
    thread_local bool inHook = false;

    std::shared_ptr<const Hooks> current()
    {
        if (inHook)
            return nullptr;
        const std::lock_guard<std::mutex> lock (hooksLock);
        return installed;
    }

    template <typename Call>
    void runHook (Call&& call)
    {
        inHook = true;
        call();
        inHook = false;
    }

    template <typename Function>
    Function next (const char* name)
    {
        return reinterpret_cast<Function> (::dlsym (RTLD_NEXT, name));
    }
} // namespace

ScopedHooks::ScopedHooks (Hooks hooks)
{
    const std::lock_guard<std::mutex> lock (hooksLock);
    installed = std::make_shared<const Hooks> (std::move (hooks));
}

ScopedHooks::~ScopedHooks()
{
    const std::lock_guard<std::mutex> lock (hooksLock);
    installed = nullptr;
}

std::string pathOf (int fd)
{
    char path[4096];
    const auto link = "/proc/self/fd/" + std::to_string (fd);
    const auto n = ::readlink (link.c_str(), path, sizeof (path) - 1);
    return n > 0 ? std::string (path, (size_t) n) : std::string();
}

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

extern "C" int renameat2 (int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) __THROW
{
    static const auto real = next<int (*) (int, const char*, int, const char*, unsigned int)> ("renameat2");
    if (const auto hooks = current();
        hooks != nullptr && hooks->beforeRename && fromFolder == AT_FDCWD && toFolder == AT_FDCWD)
        runHook ([&] { hooks->beforeRename (from, to); });
    return real (fromFolder, from, toFolder, to, flags);
}
