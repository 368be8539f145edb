#include "plugin/files/UserFiles.h"

#include "plugin/files/UserFolders.h"
#include "plugin/state/SafeXml.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <climits>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace farrow::files
{
namespace
{
    /** The entry name, checked UTF-8, inside folder. */
    juce::File childOf (const juce::File& folder, const char* name, size_t length)
    {
        return files::childOf (folder, juce::String::fromUTF8 (name, (int) length));
    }

    /** Opens folder for reading, as a folder only (so nothing else can block here),
        with its device and inode in info; null when it cannot. */
    DIR* openFolder (const juce::File& folder, struct stat& info)
    {
        const int fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return nullptr;
        DIR* dir = ::fstat (fd, &info) == 0 ? ::fdopendir (fd) : nullptr;
        if (dir == nullptr)
            ::close (fd);
        return dir;
    }

    /** One entry of a folder: its name, known to be valid UTF-8, and what it is. A
        link counts as what it names; a dangling one is neither folder nor file. */
    struct Entry
    {
        const char* name;
        size_t length;
        bool isFolder, isFile;
    };

    /** Reads dir's entries (not "." and "..") to its end, or until entries, which
        counts each one read, reaches maxEntries; hands visit every entry whose name
        is valid UTF-8. The raw names never become strings before that check. */
    template <typename Visit>
    void readEntries (DIR* dir, int& entries, int maxEntries, Visit&& visit)
    {
        while (entries < maxEntries)
        {
            const auto* entry = ::readdir (dir);
            if (entry == nullptr)
                break;
            const char* name = entry->d_name;
            if (std::strcmp (name, ".") == 0 || std::strcmp (name, "..") == 0)
                continue;
            ++entries;

            const auto length = std::strlen (name);
            if (! xml::isValidUtf8 (name, length))
                continue;

            bool isFolder = entry->d_type == DT_DIR;
            bool isFile = entry->d_type == DT_REG;
            if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
            {
                struct stat target
                {
                };
                if (::fstatat (::dirfd (dir), name, &target, 0) != 0)
                    continue; // a dangling link
                isFolder = S_ISDIR (target.st_mode);
                isFile = S_ISREG (target.st_mode);
            }
            visit (Entry { name, length, isFolder, isFile });
        }
    }

    /** Whether a name ends in extension, matched as the platform's file names are. */
    struct ExtensionMatch
    {
        explicit ExtensionMatch (const juce::String& extension)
            : wanted (extension.toStdString()), ignoreCase (! juce::File::areFileNamesCaseSensitive())
        {
        }

        bool operator() (const Entry& e) const
        {
            if (e.length < wanted.size())
                return false;
            const char* end = e.name + e.length - wanted.size();
            return ignoreCase ? ::strcasecmp (end, wanted.c_str()) == 0 : std::strcmp (end, wanted.c_str()) == 0;
        }

        std::string wanted;
        bool ignoreCase;
    };

    /** A record larger than this is refused: a group that lists this much is no
        one's private group. */
    constexpr size_t maxRecordBytes = 1 << 20;

    /** lookup (buffer, size)'s answer, its buffer grown while it answers ERANGE, up
        to maxRecordBytes. */
    template <typename Lookup>
    int withRoom (std::vector<char>& buffer, Lookup&& lookup)
    {
        for (;;)
        {
            const int error = lookup (buffer.data(), buffer.size());
            if (error != ERANGE || buffer.size() >= maxRecordBytes)
                return error;
            buffer.resize (std::min (buffer.size() * 2, maxRecordBytes));
        }
    }

    std::optional<Account> accountOf (uid_t uid)
    {
        std::vector<char> buffer (4096);
        struct passwd entry
        {
        };
        struct passwd* found = nullptr;
        const int error =
            withRoom (buffer, [&] (char* room, size_t size) { return ::getpwuid_r (uid, &entry, room, size, &found); });
        if (error != 0 || found == nullptr)
            return std::nullopt;
        return Account { found->pw_uid, found->pw_gid, found->pw_name };
    }

    std::optional<Group> groupOf (gid_t gid)
    {
        std::vector<char> buffer (4096);
        struct group entry
        {
        };
        struct group* found = nullptr;
        const int error =
            withRoom (buffer, [&] (char* room, size_t size) { return ::getgrgid_r (gid, &entry, room, size, &found); });
        if (error != 0 || found == nullptr)
            return std::nullopt;
        Group group { found->gr_gid, found->gr_name, {} };
        for (auto member = found->gr_mem; member != nullptr && *member != nullptr; ++member)
            group.members.emplace_back (*member);
        return group;
    }

    /** The uids of the accounts in the passwd file whose primary group is gid;
        nothing when the file cannot be read to its end. Read with a stream of its
        own (not getpwent, whose place in the list the host process shares). */
    std::optional<std::vector<uid_t>> accountsWithPrimaryGroup (gid_t gid)
    {
#if ! defined(__GLIBC__)
        // No reader of the passwd file of its own: no group is known to be private.
        juce::ignoreUnused (gid);
        return std::nullopt;
#else
        FILE* file = std::fopen ("/etc/passwd", "re");
        if (file == nullptr)
            return std::nullopt;

        std::vector<uid_t> uids;
        std::vector<char> buffer (4096);
        int error = 0;
        for (;;)
        {
            struct passwd entry
            {
            };
            struct passwd* found = nullptr;
            error = withRoom (buffer, [&] (char* room, size_t size)
                              { return ::fgetpwent_r (file, &entry, room, size, &found); });
            if (error != 0 || found == nullptr)
                break;
            if (found->pw_gid == gid)
                uids.push_back (found->pw_uid);
        }
        std::fclose (file);
        if (error != ENOENT) // the end of the file
            return std::nullopt;
        return uids;
#endif
    }

    /** Whether gid is the private group of the account uid, as the databases tell now. */
    bool isPrivateGroupOf (uid_t uid, gid_t gid)
    {
        const auto user = accountOf (uid);
        if (! user.has_value() || user->primaryGroup != gid)
            return false; // no more lookups for a group that cannot be the user's alone
        const auto group = groupOf (gid);
        const auto primaryOf = accountsWithPrimaryGroup (gid);
        return group.has_value() && primaryOf.has_value() && isPrivateGroup (*user, *group, *primaryOf);
    }
} // namespace

juce::File childOf (const juce::File& folder, const juce::String& name)
{
    return juce::File (juce::File::addTrailingSeparator (folder.getFullPathName()) + name);
}

bool isRegularFile (const juce::File& file)
{
    struct stat info
    {
    };
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}

bool isNameTaken (const juce::File& file)
{
    struct stat info
    {
    };
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0;
}

bool couldBePath (const juce::String& text)
{
    const auto bytes = text.getNumBytesAsUTF8();
    if (bytes == 0 || bytes >= PATH_MAX)
        return false;

    size_t part = 0;
    for (auto c = text.toRawUTF8(); *c != 0; ++c)
    {
        part = *c == '/' ? 0 : part + 1;
        if (part > NAME_MAX)
            return false;
    }
    return true;
}

bool isOwnFile (const juce::File& file)
{
    const auto path = file.getFullPathName().toStdString();
    const auto user = ::geteuid();
    const auto slash = path.rfind ('/');
    if (path.empty() || path[0] != '/' || slash == std::string::npos)
        return false;

    struct stat info
    {
    };
    if (::lstat (path.c_str(), &info) != 0 || ! S_ISREG (info.st_mode) || info.st_uid != user)
        return false;

    // A folder that its group may write is still the user's alone when that group
    // is their private group, as every folder they make is where the umask is 002.
    const auto folder = slash == 0 ? std::string ("/") : path.substr (0, slash);
    if (::lstat (folder.c_str(), &info) != 0 || ! S_ISDIR (info.st_mode) || info.st_uid != user
        || (info.st_mode & S_IWOTH) != 0 || ((info.st_mode & S_IWGRP) != 0 && ! isPrivateGroupOf (user, info.st_gid)))
        return false;

    // A link further up that someone else made could be pointed elsewhere later.
    for (auto end = folder.rfind ('/'); end != std::string::npos && end > 0; end = folder.rfind ('/', end - 1))
    {
        const auto above = folder.substr (0, end);
        if (::lstat (above.c_str(), &info) != 0)
            return false;
        if (S_ISLNK (info.st_mode) && info.st_uid != user && info.st_uid != 0)
            return false;
    }
    return true;
}

bool isPrivateGroup (const Account& user, const Group& group, const std::vector<uid_t>& primaryOf)
{
    if (group.gid != user.primaryGroup || group.name != user.name)
        return false;
    return std::all_of (group.members.begin(), group.members.end(),
                        [&] (const std::string& member) { return member == user.name; })
           && std::all_of (primaryOf.begin(), primaryOf.end(), [&] (uid_t uid) { return uid == user.uid; });
}

bool sameFile (const juce::File& a, const juce::File& b)
{
    if (a.getFullPathName() == b.getFullPathName())
        return true;

    struct stat infoA
    {
    }, infoB {};
    return a.getFullPathName().isNotEmpty() && b.getFullPathName().isNotEmpty()
           && ::stat (a.getFullPathName().toRawUTF8(), &infoA) == 0
           && ::stat (b.getFullPathName().toRawUTF8(), &infoB) == 0 && infoA.st_dev == infoB.st_dev
           && infoA.st_ino == infoB.st_ino;
}

juce::File musicFolder() { return userMusicFolder().getChildFile ("Orvo Works").getChildFile ("Farrowdeck"); }

bool readSmallFile (const juce::File& file, juce::String& text, juce::int64 maxBytes)
{
    text.clear();
    std::vector<char> data;

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
    // Opened without blocking, then checked on the open descriptor, so that a pipe
    // put in the file's place cannot stall the reader.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;

    struct stat info
    {
    };
    bool ok = ::fstat (fd, &info) == 0 && S_ISREG (info.st_mode) && info.st_size <= maxBytes;

    if (ok)
    {
        // One byte more than allowed tells a file that grew since fstat.
        data.resize ((size_t) maxBytes + 1);
        size_t filled = 0;
        while (filled < data.size())
        {
            const auto n = ::read (fd, data.data() + filled, data.size() - filled);
            if (n < 0)
            {
                ok = false;
                break;
            }
            if (n == 0)
                break;
            filled += (size_t) n;
        }
        ok = ok && filled <= (size_t) maxBytes;
        data.resize (filled);
    }

    ::close (fd);
    if (! ok)
        return false;
#else
    std::error_code error;
    const std::filesystem::path path (file.getFullPathName().toWideCharPointer());
    if (! std::filesystem::is_regular_file (path, error)
        || std::filesystem::file_size (path, error) > (std::uintmax_t) maxBytes || error)
        return false;

    juce::MemoryBlock block;
    if (! file.loadFileAsData (block) || (juce::int64) block.getSize() > maxBytes)
        return false;
    data.assign (static_cast<const char*> (block.getData()),
                 static_cast<const char*> (block.getData()) + block.getSize());
#endif

    text = juce::String::createStringFromData (data.data(), (int) data.size());
    return true;
}

juce::Array<juce::File> findFiles (const juce::File& folder, const juce::String& extension, const Search& search)
{
    juce::Array<juce::File> found;

    struct Waiting
    {
        juce::File folder;
        int depth;
    };
    std::deque<Waiting> waiting { { folder, 0 } };
    std::set<std::pair<dev_t, ino_t>> searched;
    int entries = 0;
    const ExtensionMatch matches (extension);

    while (! waiting.empty() && entries < search.maxEntries)
    {
        const auto here = waiting.front();
        waiting.pop_front();

        // Known by its device and inode, with every link resolved, so that no folder
        // is read twice.
        struct stat info
        {
        };
        DIR* dir = openFolder (here.folder, info);
        if (dir == nullptr)
            continue;
        if (! searched.insert ({ info.st_dev, info.st_ino }).second)
        {
            ::closedir (dir);
            continue;
        }

        std::vector<std::string> subfolders;
        readEntries (dir, entries, search.maxEntries,
                     [&] (const Entry& e)
                     {
                         if (e.isFolder && here.depth < search.maxDepth)
                             subfolders.emplace_back (e.name, e.length);
                         else if (e.isFile && matches (e))
                             found.add (childOf (here.folder, e.name, e.length));
                     });
        ::closedir (dir);

        // In name order, so that the files found within the bounds do not depend on
        // the order in which the file system happens to give the entries.
        std::sort (subfolders.begin(), subfolders.end());
        for (const auto& name : subfolders)
            waiting.push_back ({ childOf (here.folder, name.data(), name.size()), here.depth + 1 });
    }

    return found;
}

FolderListing listFolder (const juce::File& folder, const juce::String& extension, int maxEntries)
{
    FolderListing listing;
    struct stat info
    {
    };
    DIR* dir = openFolder (folder, info);
    if (dir == nullptr)
    {
        listing.readable = false;
        return listing;
    }

    int entries = 0;
    const ExtensionMatch matches (extension);
    readEntries (dir, entries, maxEntries,
                 [&] (const Entry& e)
                 {
                     if (e.isFolder)
                         listing.folders.add (childOf (folder, e.name, e.length));
                     else if (e.isFile && matches (e))
                         listing.files.add (childOf (folder, e.name, e.length));
                 });
    ::closedir (dir);
    return listing;
}

void sortNaturally (juce::Array<juce::File>& files)
{
    std::stable_sort (files.begin(), files.end(),
                      [] (const juce::File& a, const juce::File& b)
                      { return a.getFullPathName().compareNatural (b.getFullPathName(), false) < 0; });
}

} // namespace farrow::files
