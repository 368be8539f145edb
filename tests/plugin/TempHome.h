#pragma once

// A fresh, empty home folder for tests that touch the user's folders. Test thread,
// made before any other thread starts; it owns the folder and deletes it.

#include "tests/FilePrinter.h"
#include "tests/ScopedEnv.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace farrow::test
{

/** Points HOME at a new folder for its lifetime (under FARROW_TEST_TMP when ctest
    sets it), with XDG_CONFIG_HOME and XDG_DATA_HOME unset so that the
    configuration and the trash lie in it too, then puts them back and deletes the
    folder with all it holds. Make it before anything that asks for a user folder. */
class TempHome
{
public:
    TempHome() = default;

    ~TempHome()
    {
        // Not the framework's deleteRecursively, whose listing cannot take names that
        // are not UTF-8, which some tests make. Links are removed, not followed.
        std::error_code ignored;
        std::filesystem::remove_all (home.getFullPathName().toStdString(), ignored);
    }

    juce::File home = makeFolder();

private:
    static juce::File makeFolder()
    {
        const char* base = std::getenv ("FARROW_TEST_TMP");
        const auto root =
            base != nullptr ? juce::File (base) : juce::File::getSpecialLocation (juce::File::tempDirectory);
        auto folder = root.getChildFile ("home-" + juce::Uuid().toString());
        folder.createDirectory();
        return folder;
    }

    ScopedEnv homeVariable { "HOME", RawBytes { home.getFullPathName().toStdString() } };
    ScopedEnv configVariable { "XDG_CONFIG_HOME", RawBytes {} };
    ScopedEnv dataVariable { "XDG_DATA_HOME", RawBytes {} };

    JUCE_DECLARE_NON_COPYABLE (TempHome)
};

/** Makes a file holding content at a path of raw bytes (a name need not be UTF-8)
    below folder, with the folders on its way; the framework's files cannot. */
inline void makeRawFile (const juce::File& folder, const std::string& relative, const std::string& content)
{
    const std::filesystem::path path (folder.getFullPathName().toStdString() + "/" + relative);
    std::filesystem::create_directories (path.parent_path());
    std::ofstream (path) << content;
    ASSERT_TRUE (std::filesystem::is_regular_file (path)) << relative;
}

} // namespace farrow::test
