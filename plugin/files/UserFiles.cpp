#include "plugin/files/UserFiles.h"

#include "plugin/files/UserFolders.h"
#include "plugin/state/SafeXml.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace farrow::files
{
namespace
{
    /** The entry name (checked UTF-8) inside folder. Not getChildFile, which takes
        a name starting with "~" for a home folder and "../" for a way up. */
    juce::File childOf (const juce::File& folder, const char* name, size_t length)
    {
        return juce::File (juce::File::addTrailingSeparator (folder.getFullPathName())
                           + juce::String::fromUTF8 (name, (int) length));
    }
} // namespace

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

    const char* wanted = extension.toRawUTF8();
    const auto wantedLength = std::strlen (wanted);
    const bool ignoreCase = ! juce::File::areFileNamesCaseSensitive();

    while (! waiting.empty() && entries < search.maxEntries)
    {
        const auto here = waiting.front();
        waiting.pop_front();

        // Opened as a folder (so nothing else blocks here) and known by its device
        // and inode, with every link resolved, so that no folder is read twice.
        const int fd = ::open (here.folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat info
        {
        };
        DIR* dir = nullptr;
        if (::fstat (fd, &info) != 0 || ! searched.insert ({ info.st_dev, info.st_ino }).second
            || (dir = ::fdopendir (fd)) == nullptr)
        {
            ::close (fd);
            continue;
        }

        std::vector<std::string> subfolders;
        while (entries < search.maxEntries)
        {
            const auto* entry = ::readdir (dir);
            if (entry == nullptr)
                break;
            const char* name = entry->d_name;
            if (std::strcmp (name, ".") == 0 || std::strcmp (name, "..") == 0)
                continue;
            ++entries;

            // The raw name becomes a juce::String only once it is known to be UTF-8.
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
                    continue; // a dangling link: neither a folder nor a file
                isFolder = S_ISDIR (target.st_mode);
                isFile = S_ISREG (target.st_mode);
            }

            if (isFolder && search.subfolders && here.depth < search.maxDepth)
                subfolders.emplace_back (name, length);
            else if (isFile && length >= wantedLength
                     && (ignoreCase ? ::strcasecmp (name + length - wantedLength, wanted) == 0
                                    : std::strcmp (name + length - wantedLength, wanted) == 0))
                found.add (childOf (here.folder, name, length));
        }
        ::closedir (dir);

        // In name order, so that the files found within the bounds do not depend on
        // the order in which the file system happens to give the entries.
        std::sort (subfolders.begin(), subfolders.end());
        for (const auto& name : subfolders)
            waiting.push_back ({ childOf (here.folder, name.data(), name.size()), here.depth + 1 });
    }

    return found;
}

} // namespace farrow::files
