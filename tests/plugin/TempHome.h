#pragma once

// A fresh, empty home folder for tests that touch the user's folders. Test thread,
// made before any other thread starts; it owns the folder and deletes it.

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace farrow::test
{

/** Points HOME at a new folder for its lifetime (under FARROW_TEST_TMP when ctest
    sets it), then restores HOME and deletes the folder. Make it before anything
    that asks for a user folder. */
class TempHome
{
public:
    TempHome()
    {
        const char* base = std::getenv ("FARROW_TEST_TMP");
        const auto root =
            base != nullptr ? juce::File (base) : juce::File::getSpecialLocation (juce::File::tempDirectory);
        home = root.getChildFile ("home-" + juce::Uuid().toString());
        home.createDirectory();

        if (const char* old = std::getenv ("HOME"))
            previous = old;
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    }

    ~TempHome()
    {
        if (previous.isNotEmpty())
            ::setenv ("HOME", previous.toRawUTF8(), 1);
        else
            ::unsetenv ("HOME");
        home.deleteRecursively();
    }

    juce::File home;

private:
    juce::String previous;

    JUCE_DECLARE_NON_COPYABLE (TempHome)
};

} // namespace farrow::test
