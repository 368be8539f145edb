#pragma once

// The process's umask for a scope, for tests of the mode a new file gets. Test
// thread, while no other thread creates files; it owns nothing but the old mask.

#include <sys/stat.h>

namespace farrow::test
{

/** Sets the umask to mask; puts the old one back. */
struct ScopedUmask
{
    explicit ScopedUmask (mode_t mask) : previous (::umask (mask)) {}
    ~ScopedUmask() { ::umask (previous); }
    ScopedUmask (const ScopedUmask&) = delete;
    ScopedUmask& operator= (const ScopedUmask&) = delete;

    const mode_t previous;
};

} // namespace farrow::test
