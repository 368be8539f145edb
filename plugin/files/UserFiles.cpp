#include "plugin/files/UserFiles.h"

#include <filesystem>
#include <set>
#include <vector>

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace farrow::files
{

juce::File musicFolder()
{
    return juce::File::getSpecialLocation (juce::File::userMusicDirectory)
        .getChildFile ("Orvo Works")
        .getChildFile ("Farrowdeck");
}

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

juce::Array<juce::File> findFiles (const juce::File& folder, const juce::String& extension)
{
    namespace fs = std::filesystem;

    juce::Array<juce::File> found;
    std::error_code error;

    const fs::path root (folder.getFullPathName().toStdString());
    std::set<fs::path> searched;
    std::vector<fs::path> waiting { root };
    const bool ignoreCase = ! juce::File::areFileNamesCaseSensitive();

    while (! waiting.empty())
    {
        const auto dir = waiting.back();
        waiting.pop_back();

        // A folder is known by its path with every link resolved.
        const auto real = fs::canonical (dir, error);
        if (error || ! searched.insert (real).second)
            continue;

        fs::directory_iterator it (dir, fs::directory_options::skip_permission_denied, error);
        for (; ! error && it != fs::directory_iterator(); it.increment (error))
        {
            const auto& path = it->path();
            const auto status = fs::status (path, error); // follows links
            if (error)
            {
                error.clear(); // a dangling link: not a folder, not a file
                continue;
            }

            if (fs::is_directory (status))
            {
                waiting.push_back (path);
            }
            else if (fs::is_regular_file (status))
            {
                const juce::String name (juce::CharPointer_UTF8 (path.filename().u8string().c_str()));
                if (ignoreCase ? name.endsWithIgnoreCase (extension) : name.endsWith (extension))
                    found.add (juce::File (juce::String (juce::CharPointer_UTF8 (path.u8string().c_str()))));
            }
        }
        error.clear();
    }

    return found;
}

} // namespace farrow::files
