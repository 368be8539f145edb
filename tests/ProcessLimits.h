#pragma once

// Limits a test's child process sets on itself before work that, should it go wrong,
// could take the whole machine's memory or run for an hour: past them the kernel ends
// the child at once, and the test that waits for it reports how it ended. Called on
// the test thread of a death test's child (EXPECT_EXIT); owns nothing.

#include <cstdio>

#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define FARROW_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define FARROW_TEST_SANITIZED 1
#endif
#endif

namespace farrow::test
{

/** Caps this process's address space at what it has now plus headroomBytes (an
    allocation past it fails), and its processor time at what it has used plus
    cpuSeconds (SIGXCPU ends it there: processor time, which a loaded machine does not
    stretch); no core file is written for either. Under AddressSanitizer and
    ThreadSanitizer the address space is left alone: they reserve far more than they
    use and map more as they go. */
inline void limitThisProcess (rlim_t headroomBytes, rlim_t cpuSeconds)
{
    const auto setLimit = [] (auto resource, rlim_t soft, rlim_t hard)
    {
        rlimit limit {};
        limit.rlim_cur = soft;
        limit.rlim_max = hard;
        ::setrlimit (resource, &limit);
    };
    setLimit (RLIMIT_CORE, 0, 0);

    rusage used {};
    ::getrusage (RUSAGE_SELF, &used);
    const auto spent = (rlim_t) (used.ru_utime.tv_sec + used.ru_stime.tv_sec + 1);
    setLimit (RLIMIT_CPU, spent + cpuSeconds, spent + cpuSeconds + 5);

#ifdef FARROW_TEST_SANITIZED
    (void) headroomBytes;
#else
    // The size of the address space now, in pages: the first number of /proc/self/statm.
    unsigned long pages = 0;
    if (auto* statm = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (statm, "%lu", &pages) != 1)
            pages = 0;
        std::fclose (statm);
    }
    if (pages > 0)
    {
        const auto space = (rlim_t) pages * (rlim_t) sysconf (_SC_PAGESIZE) + headroomBytes;
        setLimit (RLIMIT_AS, space, space);
    }
#endif
}

} // namespace farrow::test
