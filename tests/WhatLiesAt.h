#pragma once

// What lies at a path, told as a sentence, for tests that must show that a save left
// something exactly as it was: a link is not followed but described with what it
// leads to, and a regular file with its bytes. Test thread; reads the file system.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/stat.h>

namespace farrow::test
{

/** "nothing", "a folder", "a pipe", "a device", "a file holding [bytes]", or "a link
    to <where> (<what lies there>)": equal before and after when nothing was touched. */
inline std::string whatLiesAt (const std::string& path)
{
    struct stat info
    {
    };
    if (::lstat (path.c_str(), &info) != 0)
        return "nothing";
    if (S_ISLNK (info.st_mode))
    {
        std::error_code ignored;
        const auto to = std::filesystem::read_symlink (path, ignored).string();
        return "a link to " + to + " (" + whatLiesAt (to) + ")";
    }
    if (S_ISDIR (info.st_mode))
        return "a folder";
    if (S_ISFIFO (info.st_mode))
        return "a pipe";
    if (! S_ISREG (info.st_mode))
        return "a device";
    std::ifstream in (path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return "a file holding [" + bytes.str() + "]";
}

} // namespace farrow::test
