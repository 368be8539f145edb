#include "ui/platform/Trash.h"

#include "plugin/files/FileWriter.h"
#include "plugin/files/UserFiles.h"
#include "plugin/files/UserFolders.h"
#include "plugin/presets/PresetNames.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace farrow::ui::trash
{
namespace
{
    /** A folder of the trash, made private to the user when it is missing. */
    bool makeFolder (const juce::File& folder)
    {
        if (::mkdir (folder.getFullPathName().toRawUTF8(), 0700) != 0 && errno != EEXIST)
            return false;
        return folder.isDirectory();
    }

    /** The path with every byte outside the unreserved characters and "/" escaped as %XX. */
    juce::String escapePath (const juce::String& path)
    {
        juce::String out;
        const char* hex = "0123456789ABCDEF";
        for (const char* p = path.toRawUTF8(); *p != 0; ++p)
        {
            const auto c = (unsigned char) *p;
            if (juce::CharacterFunctions::isLetterOrDigit ((char) c) && c < 0x80)
                out << (char) c;
            else if (c == '/' || c == '-' || c == '_' || c == '.' || c == '~')
                out << (char) c;
            else
                out << '%' << hex[c >> 4] << hex[c & 15];
        }
        return out;
    }

    /** What follows a name in info/; the two together must still be one file name. */
    constexpr const char* infoExtension = ".trashinfo";

    /** An "extension" longer than this is the end of a name with a dot in it ("Take
        1.5 with the long tail"), not one a program reads; it is cut with the rest. */
    constexpr int longestKeptExtension = 32;

    /** The name of the n-th try in the trash: the file's own, then "<stem> 2<ext>",
        "<stem> 3<ext>" ... A name too long to take ".trashinfo" after it (a preset's
        name may fill a file name) is cut before the number and the extension, at a
        whole character, so that name and .trashinfo both fit. */
    juce::String nameInTrash (const juce::String& stem, const juce::String& extension, int n)
    {
        const auto number = n == 1 ? juce::String() : " " + juce::String (n);
        const auto name = stem + number + extension;
        if ((int) (name + infoExtension).getNumBytesAsUTF8() <= farrow::maxFileNameBytes)
            return name;

        const bool keepsExtension = (int) extension.getNumBytesAsUTF8() <= longestKeptExtension;
        const auto tail = number + (keepsExtension ? extension : juce::String());
        return farrow::fitFileName (keepsExtension ? stem : stem + extension, tail + infoExtension) + tail;
    }

    /** The whole content of an open file, or false. */
    bool readAll (int fd, juce::MemoryBlock& bytes)
    {
        char buffer[16384];
        for (;;)
        {
            const auto n = ::read (fd, buffer, sizeof (buffer));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return false;
            if (n == 0)
                return true;
            bytes.append (buffer, (size_t) n);
        }
    }

    /** The bytes a link holds (its target as written, which need not be UTF-8), or false. */
    bool linkTarget (const char* path, std::string& bytes)
    {
        for (size_t capacity = 256; capacity <= 65536; capacity *= 2)
        {
            bytes.resize (capacity);
            const auto n = ::readlink (path, bytes.data(), capacity);
            if (n < 0)
                return false;
            if ((size_t) n < capacity)
            {
                bytes.resize ((size_t) n);
                return true;
            }
        }
        return false;
    }

    /** Makes target on the trash's file system what file is: a link the same link,
        a regular file a whole copy (the framework's copy ignores a write that falls
        short). Nothing else is opened: reading a pipe waits for a writer, and would
        hold the message thread until one came. */
    bool copyAcross (const char* file, const juce::File& target)
    {
        struct stat named;
        if (::lstat (file, &named) != 0)
            return false;
        if (S_ISLNK (named.st_mode))
        {
            std::string bytes;
            return linkTarget (file, bytes) && ::symlink (bytes.c_str(), target.getFullPathName().toRawUTF8()) == 0;
        }
        if (! S_ISREG (named.st_mode))
            return false;

        // Opened without following a link or waiting on a pipe that took the name
        // since, and copied only when what was opened is a regular file.
        const int fd = ::open (file, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return false;
        struct stat opened;
        juce::MemoryBlock bytes;
        const bool read = ::fstat (fd, &opened) == 0 && S_ISREG (opened.st_mode) && readAll (fd, bytes);
        ::close (fd);

        // With the original's bits: the umask's would open a private preset to others.
        juce::String error;
        return read && files::replaceFile (target, bytes.getData(), bytes.getSize(), error, opened.st_mode & 0777);
    }

    /** Puts the file at target: a rename, or across file systems a copy and then
        removal. The original goes only once its copy is whole in the trash. */
    bool moveInto (const juce::File& file, const juce::File& target)
    {
        const auto& name = file.getFullPathName();
        const char* path = name.toRawUTF8();
        if (::rename (path, target.getFullPathName().toRawUTF8()) == 0)
            return true;
        if (errno != EXDEV || ! copyAcross (path, target))
            return false;
        if (::unlink (path) != 0)
        {
            ::unlink (target.getFullPathName().toRawUTF8());
            return false;
        }
        return true;
    }
} // namespace

juce::File homeTrash() { return files::xdgFolder ("XDG_DATA_HOME", ".local/share").getChildFile ("Trash"); }

juce::String trashInfo (const juce::String& originalPath, juce::Time deleted)
{
    return "[Trash Info]\nPath=" + escapePath (originalPath)
           + "\nDeletionDate=" + deleted.formatted ("%Y-%m-%dT%H:%M:%S") + "\n";
}

bool moveToTrash (const juce::File& file, const juce::File& trashFolder, juce::Time now)
{
    struct stat st;
    if (::lstat (file.getFullPathName().toRawUTF8(), &st) != 0 || S_ISDIR (st.st_mode))
        return false;

    const auto files = trashFolder.getChildFile ("files");
    const auto info = trashFolder.getChildFile ("info");
    trashFolder.getParentDirectory().createDirectory(); // ~/.local/share may be missing too
    if (! makeFolder (trashFolder) || ! makeFolder (files) || ! makeFolder (info))
        return false;

    const auto text = trashInfo (file.getFullPathName(), now);
    const auto stem = file.getFileNameWithoutExtension();
    const auto extension = file.getFileExtension();

    for (int n = 1; n < 10000; ++n)
    {
        const auto name = nameInTrash (stem, extension, n);
        const auto infoFile = farrow::files::childOf (info, name + infoExtension);
        const auto target = farrow::files::childOf (files, name);

        const int fd = ::open (infoFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
        {
            if (errno == EEXIST)
                continue;
            return false;
        }

        // A name taken in files/ without its .trashinfo is someone else's: leave it.
        struct stat there;
        if (::lstat (target.getFullPathName().toRawUTF8(), &there) == 0)
        {
            ::close (fd);
            ::unlink (infoFile.getFullPathName().toRawUTF8());
            continue;
        }

        const bool written = files::writeAll (fd, text.toRawUTF8(), text.getNumBytesAsUTF8());
        const bool closed = ::close (fd) == 0;
        if (written && closed && moveInto (file, target))
            return true;

        ::unlink (infoFile.getFullPathName().toRawUTF8());
        return false;
    }
    return false;
}

} // namespace farrow::ui::trash
