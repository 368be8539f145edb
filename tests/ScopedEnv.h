#pragma once

// Sets or unsets an environment variable for a scope. Test thread, while no other
// thread reads the environment (setenv is not safe alongside getenv).

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <optional>

namespace farrow::test
{

/** Sets name to value (unsets it for no value) for its lifetime, then puts back what was there. */
class ScopedEnv
{
public:
    ScopedEnv (const char* name, std::optional<juce::String> value) : key (name)
    {
        if (const char* old = std::getenv (name))
            previous = juce::String (old);
        if (value)
            ::setenv (name, value->toRawUTF8(), 1);
        else
            ::unsetenv (name);
    }

    ~ScopedEnv()
    {
        if (previous)
            ::setenv (key, previous->toRawUTF8(), 1);
        else
            ::unsetenv (key);
    }

private:
    const char* key;
    std::optional<juce::String> previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedEnv)
};

} // namespace farrow::test
