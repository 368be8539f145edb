#pragma once

// Sets or unsets an environment variable, or moves the working directory, for a
// scope. Test thread, while no other thread reads the environment (setenv is not
// safe alongside getenv) or opens a relative path.

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace farrow::test
{

/** An environment value as bytes that stand as they are, valid UTF-8 or not; none unsets it. */
struct RawBytes
{
    std::optional<std::string> bytes;
};

/** Sets name to value (unsets it for no value) for its lifetime, then puts back what was there. */
class ScopedEnv
{
public:
    ScopedEnv (const char* name, std::optional<juce::String> value)
        : ScopedEnv (name, value ? RawBytes { value->toStdString() } : RawBytes {})
    {
    }

    ScopedEnv (const char* name, const RawBytes& value) : key (name)
    {
        if (const char* old = std::getenv (name))
            previous = old;
        if (value.bytes)
            ::setenv (name, value.bytes->c_str(), 1);
        else
            ::unsetenv (name);
    }

    ~ScopedEnv()
    {
        if (previous)
            ::setenv (key, previous->c_str(), 1);
        else
            ::unsetenv (key);
    }

private:
    const char* key;
    std::optional<std::string> previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedEnv)
};

/** Makes folder (created when missing) the working directory for its lifetime, then
    goes back. A relative path lands there: in a test's own folder, a check can see
    what a file name that escaped its folder wrote, and nothing is left in the build. */
class ScopedWorkingDirectory
{
public:
    explicit ScopedWorkingDirectory (const juce::File& folder)
    {
        folder.createDirectory();
        folder.setAsCurrentWorkingDirectory();
    }

    ~ScopedWorkingDirectory() { previous.setAsCurrentWorkingDirectory(); }

private:
    juce::File previous = juce::File::getCurrentWorkingDirectory();

    JUCE_DECLARE_NON_COPYABLE (ScopedWorkingDirectory)
};

} // namespace farrow::test
