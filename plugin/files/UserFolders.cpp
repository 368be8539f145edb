#include "plugin/files/UserFolders.h"

#include "plugin/files/UserFiles.h"
#include "plugin/state/SafeXml.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace farrow::files
{
namespace
{
    /** A string of bytes from outside, when they are UTF-8; empty otherwise. */
    juce::String checkedText (const char* bytes)
    {
        return bytes != nullptr ? xml::textIfUtf8 (bytes, std::strlen (bytes)) : juce::String();
    }

    /** The home folder of the account the process runs as, from the user database. */
    juce::File accountHome()
    {
        long size = ::sysconf (_SC_GETPW_R_SIZE_MAX);
        std::vector<char> buffer ((size_t) (size > 0 ? size : 16384));
        struct passwd entry
        {
        };
        struct passwd* found = nullptr;
        if (::getpwuid_r (::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
            return {};
        return absoluteFolder (checkedText (found->pw_dir));
    }

    /** user-dirs.dirs holds a few lines; anything larger is not one. */
    constexpr juce::int64 maxUserDirsBytes = 64 * 1024;
} // namespace

juce::String environment (const char* name) { return checkedText (std::getenv (name)); }

juce::File absoluteFolder (const juce::String& path)
{
    return path.startsWithChar ('/') ? juce::File (path) : juce::File();
}

juce::File homeFolder()
{
    const auto home = absoluteFolder (environment ("HOME"));
    return home != juce::File() ? home : accountHome();
}

juce::File xdgFolder (const char* variable, const char* fallback)
{
    const auto folder = absoluteFolder (environment (variable));
    return folder != juce::File() ? folder : homeFolder().getChildFile (fallback);
}

juce::File userMusicFolder()
{
    const auto home = homeFolder();

#if JUCE_LINUX || JUCE_BSD
    // Lines such as XDG_MUSIC_DIR="$HOME/Musik"; the first that names an existing
    // folder wins, as in the framework's own reading of this file.
    juce::String text;
    if (home != juce::File() && readSmallFile (home.getChildFile (".config/user-dirs.dirs"), text, maxUserDirsBytes))
    {
        for (const auto& line : juce::StringArray::fromLines (text))
        {
            const auto entry = line.trimStart();
            if (! entry.startsWith ("XDG_MUSIC_DIR"))
                continue;
            auto path = entry.fromFirstOccurrenceOf ("=", false, false)
                            .trim()
                            .unquoted()
                            .replace ("$HOME", home.getFullPathName());
            if (path == "~" || path.startsWith ("~/"))
                path = home.getFullPathName() + path.substring (1);
            const auto folder = absoluteFolder (path);
            if (folder != juce::File() && folder.isDirectory())
                return folder;
        }
    }
#endif

    return home.getChildFile ("Music");
}

} // namespace farrow::files
