#include "plugin/files/FileWriter.h"

#include "plugin/state/SafeXml.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <random>
#include <string>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace farrow::files
{
namespace
{
    /** The system's text for an error number. It follows the host's locale, whose
        texts need not be UTF-8; those are given as the number instead. */
    juce::String reasonFor (int error)
    {
        const auto bytes = std::error_code (error, std::generic_category()).message();
        const auto text = xml::textIfUtf8 (bytes.data(), bytes.size());
        return text.isNotEmpty() ? text : "error " + juce::String (error);
    }

    constexpr const char* temporaryPrefix = ".farrowdeck-save-";
    constexpr size_t temporaryDigits = 16;

    /** A temporary name in folder that no one else uses: 16 random hex digits. */
    std::string temporaryName (const std::string& folder)
    {
        static const char* const digits = "0123456789abcdef";
        std::random_device random;
        std::string name = folder + "/" + temporaryPrefix;
        for (int i = 0; i < 4; ++i)
        {
            auto bits = random();
            for (int k = 0; k < 4; ++k, bits >>= 4)
                name += digits[bits & 15];
        }
        return name;
    }

    /** Whether a name (raw bytes) is exactly one that temporaryName makes. */
    bool isTemporaryName (const char* name)
    {
        const auto prefix = std::strlen (temporaryPrefix);
        if (std::strncmp (name, temporaryPrefix, prefix) != 0 || std::strlen (name) != prefix + temporaryDigits)
            return false;
        for (const char* c = name + prefix; *c != 0; ++c)
            if (! ((*c >= '0' && *c <= '9') || (*c >= 'a' && *c <= 'f')))
                return false;
        return true;
    }

    /** Takes the exclusive lock that marks a temporary as one a running save holds:
        flock, not fcntl, whose locks belong to the process, so two instances in one
        host would not keep each other out. False only when someone else holds it; a
        file system without locks gives none, and the save goes on without. */
    bool lock (int fd)
    {
        for (;;)
        {
            if (::flock (fd, LOCK_EX | LOCK_NB) == 0)
                return true;
            if (errno != EINTR)
                return errno != EWOULDBLOCK;
        }
    }

    /** Whether name in the folder folderFd (a link not followed) still names the
        file whose status opened holds: another program may have removed or replaced
        it since it was opened. */
    bool stillNames (int folderFd, const char* name, const struct stat& opened)
    {
        struct stat named
        {
        };
        return ::fstatat (folderFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == opened.st_dev
               && named.st_ino == opened.st_ino;
    }

    /** Removes the temporaries that saves cut short (a crash, a kill) left in folder.
        Only what is surely ours goes: a regular file (never a link or a folder) named
        exactly as ours are, owned by this user, unchanged for over a minute, and not
        locked by a running save. The age alone cannot tell: another instance's clock
        may run ahead, and a sync to a slow disk may take longer than a minute. Names are
        read as raw bytes, since a folder may hold names that are not UTF-8. Whatever
        fails is left as it is. */
    void removeLeftovers (const std::string& folder)
    {
        DIR* listing = ::opendir (folder.c_str());
        if (listing == nullptr)
            return;

        // Compared, never subtracted: a file system may date a file at the earliest
        // time it can hold, and now less that is out of range.
        const auto longAgo = std::time (nullptr) - 60;
        const auto user = ::geteuid();
        const auto isLeftover = [&] (const struct stat& info)
        { return S_ISREG (info.st_mode) && info.st_uid == user && info.st_mtime < longAgo; };

        const int folderFd = ::dirfd (listing);
        while (const auto* entry = ::readdir (listing))
        {
            struct stat named
            {
            };
            if (! isTemporaryName (entry->d_name)
                || ::fstatat (folderFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 || ! isLeftover (named))
                continue;

            // Opened without following a link or waiting on a pipe put there since,
            // checked again through the descriptor, then locked: a running save holds
            // its temporary's lock until it is renamed. Removed only while the name
            // still names the file locked, not one that came there since.
            //
            // Read-only with a shared lock, which still conflicts with a save's
            // exclusive one (NFS grants an exclusive flock only to a descriptor open
            // for writing); a leftover the user may not read (the bits of a preset
            // made so) is opened for writing, never truncated, and locked exclusively.
            // One the user may neither read nor write cannot be locked, and stays.
            constexpr int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
            int fd = ::openat (folderFd, entry->d_name, O_RDONLY | flags);
            int operation = LOCK_SH | LOCK_NB;
            if (fd < 0 && errno == EACCES)
            {
                fd = ::openat (folderFd, entry->d_name, O_WRONLY | flags);
                operation = LOCK_EX | LOCK_NB;
            }
            if (fd < 0)
                continue;
            struct stat opened
            {
            };
            if (::fstat (fd, &opened) == 0 && isLeftover (opened) && ::flock (fd, operation) == 0
                && stillNames (folderFd, entry->d_name, opened))
                ::unlinkat (folderFd, entry->d_name, 0);
            ::close (fd);
        }
        ::closedir (listing);
    }

    /** The mode a plain create gives a new file: 0666 less the umask, or none when
        the umask cannot be read. umask() reads it only by setting it, which would race
        with the host's other threads creating files, so it is read from the kernel's
        status of this process (Linux); elsewhere, or when that fails, the caller keeps
        its narrower mode. */
    std::optional<mode_t> createdMode()
    {
        const int fd = ::open ("/proc/self/status", O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return std::nullopt;
        std::string status;
        char buffer[1024];
        for (;;)
        {
            const auto n = ::read (fd, buffer, sizeof (buffer));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            status.append (buffer, (size_t) n);
        }
        ::close (fd);

        const std::string key = "\nUmask:";
        const auto at = status.find (key);
        if (at == std::string::npos)
            return std::nullopt;
        const char* digits = status.c_str() + at + key.size();
        char* end = nullptr;
        const auto mask = std::strtol (digits, &end, 8);
        if (end == digits || *end != '\n' || mask < 0 || mask > 0777)
            return std::nullopt;
        return (mode_t) (0666 & ~mask);
    }

    /** Where the bytes go: target itself, or for a link the file it names, as raw
        bytes (a link may name a path that is not UTF-8). Its permission bits when it exists. */
    struct Destination
    {
        std::string path;
        bool exists = false;
        mode_t mode = 0;
    };

    /** Fills destination for target; an error number when it cannot be written. */
    int resolve (const juce::File& target, Destination& destination)
    {
        destination.path = target.getFullPathName().toStdString();

        struct stat info
        {
        };
        if (::lstat (destination.path.c_str(), &info) != 0)
            return errno == ENOENT ? 0 : errno;

        if (S_ISLNK (info.st_mode))
        {
            char* real = ::realpath (destination.path.c_str(), nullptr);
            if (real == nullptr)
                return errno;
            destination.path = real;
            std::free (real);
            if (::stat (destination.path.c_str(), &info) != 0)
                return errno;
        }

        if (S_ISDIR (info.st_mode))
            return EISDIR;
        if (! S_ISREG (info.st_mode))
            return EINVAL;

        destination.exists = true;
        destination.mode = info.st_mode & 0777; // new content gets no set-ID or sticky bit
        return 0;
    }
} // namespace

bool writeAll (int fd, const void* data, size_t size)
{
    auto* bytes = static_cast<const char*> (data);
    while (size > 0)
    {
        const auto n = ::write (fd, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
        {
            errno = ENOSPC; // a regular file that takes nothing is full
            return false;
        }
        bytes += n;
        size -= (size_t) n;
    }
    return true;
}

bool replaceFile (const juce::File& target, const void* data, size_t size, juce::String& error,
                  std::optional<mode_t> newFileMode)
{
    const auto fail = [&target, &error] (int number, const char* reason = nullptr)
    {
        error = "Could not write " + target.getFullPathName() + ": "
                + (reason != nullptr ? juce::String (reason) : reasonFor (number));
        return false;
    };

    Destination destination;
    if (const int problem = resolve (target, destination))
        return problem == EINVAL ? fail (problem, "Not a regular file") : fail (problem);

    const auto slash = destination.path.rfind ('/');
    const auto folder = slash == std::string::npos ? std::string (".") : destination.path.substr (0, slash);
    removeLeftovers (folder);

    // Created private: no one else may open the new content before it has the
    // final bits. Locked from the start: a cleanup in another instance leaves a
    // locked temporary alone, and one that locked this name first is about to
    // remove it, or already has (its clock may run ahead, so the fresh file looks
    // old), so the save takes another name.
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt)
    {
        temporary = temporaryName (folder);
        fd = ::open (temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            return fail (errno);
        struct stat created
        {
        };
        if (fd >= 0
            && ! (lock (fd) && ::fstat (fd, &created) == 0 && stillNames (AT_FDCWD, temporary.c_str(), created)))
        {
            ::close (fd);
            fd = -1;
        }
    }
    if (fd < 0)
        return fail (EEXIST);

    const auto mode = destination.exists ? std::optional<mode_t> (destination.mode)
                      : newFileMode      ? std::optional<mode_t> (*newFileMode & 0777)
                                         : createdMode();

    // The lock lasts while any descriptor of this open file does: a second one is
    // kept until the rename is done, so that the close of the written one can still
    // be checked before it.
    const int holder = ::fcntl (fd, F_DUPFD_CLOEXEC, 0);

    // Every step is checked; the first failure removes the temporary and is the reason.
    // The final bits come once every byte is written, before the sync, which makes
    // them lasting with the content.
    bool ok = holder >= 0 && writeAll (fd, data, size);
    ok = ok && (! mode || ::fchmod (fd, *mode) == 0);
    ok = ok && ::fsync (fd) == 0;
    int problem = ok ? 0 : errno;

    if (::close (fd) != 0 && ok)
    {
        ok = false;
        problem = errno;
    }

    if (ok && ::rename (temporary.c_str(), destination.path.c_str()) != 0)
    {
        ok = false;
        problem = errno;
    }

    if (! ok)
        ::unlink (temporary.c_str());
    if (holder >= 0)
        ::close (holder);

    if (! ok)
        return fail (problem);

    // The new name is made lasting too. Some file systems cannot sync a folder;
    // the file is in place by now either way, so that failure is not one.
    const int folderFd = ::open (folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0)
    {
        ::fsync (folderFd);
        ::close (folderFd);
    }
    return true;
}

bool writeDocument (const juce::XmlElement& document, const juce::File& target, juce::String& error)
{
    juce::MemoryOutputStream text;
    document.writeTo (text, juce::XmlElement::TextFormat());
    return replaceFile (target, text.getData(), text.getDataSize(), error);
}

} // namespace farrow::files
