#pragma once

// The message loop of a test thread that is JUCE's message thread: tests run it to
// let timers fire and queued notifications arrive.

#include <juce_events/juce_events.h>

#include <chrono>
#include <thread>

namespace juce
{
// The platform's own loop step (juce_events, Linux): dispatches one message and
// returns false when none was waiting.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace farrow::test
{

/** Runs the loop for at most ms milliseconds, until done() holds; returns done(). */
template <typename Done>
inline bool pumpMessagesUntil (int ms, Done&& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (ms);
    while (std::chrono::steady_clock::now() < end)
    {
        if (done())
            return true;
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    return done();
}

inline void pumpMessages (int ms)
{
    pumpMessagesUntil (ms, [] { return false; });
}

} // namespace farrow::test
