#pragma once

// A time limit for a call that might never return, such as a reader fed a document
// that sends a parser into an endless loop.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace farrow::test
{

/** Runs work on the calling thread while a watchdog waits. When work has not
    returned within limit, the watchdog names it and ends the process with a
    failure at once: a thread caught in a loop cannot be stopped, and ctest runs
    every test in a process of its own, so a hang fails its test and the rest of
    the suite still runs. */
template <typename Work>
void finishesWithin (std::chrono::milliseconds limit, const std::string& what, Work&& work)
{
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;

    std::thread watchdog (
        [&]
        {
            std::unique_lock<std::mutex> lock (mutex);
            if (! finished.wait_for (lock, limit, [&] { return done; }))
            {
                std::fprintf (stderr, "FAILED: %s did not finish within %lld ms\n", what.c_str(),
                              (long long) limit.count());
                std::fflush (stderr);
                std::_Exit (1);
            }
        });

    work();

    {
        const std::lock_guard<std::mutex> lock (mutex);
        done = true;
    }
    finished.notify_one();
    watchdog.join();
}

/** The time every hostile input gets. A read takes milliseconds, so only a reader
    caught in a loop reaches this, even on a loaded machine or in a sanitizer build. */
constexpr std::chrono::milliseconds hangLimit { 10000 };

} // namespace farrow::test
