#pragma once

// HOME pointed at a fresh, empty temporary folder for the life of the object, so
// that tests that touch the user's folders (presets, preferences) touch only it.

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace farrow::test
{

class FreshHome
{
public:
    FreshHome()
    {
        if (const char* old = std::getenv ("HOME"))
            previous = old;

        const char* tmp = std::getenv ("FARROW_TEST_TMP");
        const juce::File base (tmp != nullptr ? juce::String (tmp) : juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName());
        base.createDirectory();

        std::string pattern = (base.getFullPathName() + "/homeXXXXXX").toStdString();
        if (::mkdtemp (pattern.data()) == nullptr)
            ADD_FAILURE() << "could not make a temporary home folder in " << base.getFullPathName();
        folder = juce::File (juce::String (pattern));
        ::setenv ("HOME", pattern.c_str(), 1);
    }

    ~FreshHome()
    {
        if (previous)
            ::setenv ("HOME", previous->c_str(), 1);
        else
            ::unsetenv ("HOME");
        folder.deleteRecursively();
    }

    /** Every file and folder now inside the home folder, as paths relative to it. */
    juce::StringArray contents() const
    {
        juce::StringArray paths;
        for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no))
            paths.add (f.getRelativePathFrom (folder));
        paths.sort (false);
        return paths;
    }

    juce::File folder;

private:
    std::optional<std::string> previous;

    JUCE_DECLARE_NON_COPYABLE (FreshHome)
};

} // namespace farrow::test
