#pragma once

// The message loop of a test thread that is JUCE's message thread: tests run it to
// let timers fire and queued notifications arrive.
//
// A test never counts on a duration being enough for something to happen: a loaded
// machine may deschedule any thread for a long while. It waits for the thing itself
// (pumpMessagesUntil with hangMs), for ticks of a timer (pumpTimerTicks), or for what
// is already queued (every pump dispatches that first, whatever the clock says).

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace juce
{
// The platform's own loop step (juce_events, Linux): dispatches what one waiting source
// holds (all queued messages, or a window system's events) and returns false when
// nothing was waiting.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace farrow::test
{

/** How long a test waits for something that must happen before it calls the wait a
    hang. Only a hang reaches it: a wait ends as soon as its condition holds, and the
    slowest loaded machine takes a small part of this. */
constexpr int hangMs = 20000;

/** Waits on this thread, without running the loop, until done() holds (something
    another thread brings about), for at most hangMs; returns done(). */
template <typename Done>
inline bool waitFor (Done&& done)
{
    const auto hang = std::chrono::steady_clock::now() + std::chrono::milliseconds (hangMs);
    while (! done() && std::chrono::steady_clock::now() < hang)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    return done();
}

/** Dispatches every message already waiting and whatever those post in turn (with a
    bound, so that a message that keeps posting itself cannot hold the test). */
inline void dispatchWaitingMessages()
{
    for (int i = 0; i < 10000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

/** Runs the loop until done() holds, for at most ms milliseconds; returns done().
    What is waiting when it is called is dispatched first, however late the clock. */
template <typename Done>
inline bool pumpMessagesUntil (int ms, Done&& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (ms);
    dispatchWaitingMessages();
    for (;;)
    {
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
}

/** Runs the loop for ms milliseconds: what is waiting is dispatched, and whatever
    arrives meanwhile. For a test that checks that nothing more happens; to let timers
    run, use pumpTimerTicks. */
inline void pumpMessages (int ms)
{
    pumpMessagesUntil (ms, [] { return false; });
}

/** Runs the loop until a timer of periodMs started now has fired count times; false
    on a hang. JUCE calls timers in the order they fall due, and all that are due in
    one pass, so every timer of the same period started before this call (a
    processor's or an editor's) has then fired at least count times too. */
inline bool pumpTimerTicks (int count, int periodMs = 50)
{
    struct Counter final : juce::Timer
    {
        std::atomic<int> fired { 0 };
        void timerCallback() override { ++fired; }
    } counter;

    counter.startTimer (periodMs);
    return pumpMessagesUntil (hangMs, [&] { return counter.fired.load() >= count; });
}

} // namespace farrow::test
