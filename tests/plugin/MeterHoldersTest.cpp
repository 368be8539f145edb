// The meter holders: a raise keeps the largest value, a take hands each value over
// once and leaves 0, and what was taken stays readable until the next take, also
// while the audio thread raises during the take.
#include "plugin/MeterHolders.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

namespace
{
using farrow::meter::Holders;

TEST (MeterHolders, ARaiseKeepsTheLargestValue)
{
    struct Case
    {
        float held, raised, expected;
        const char* why;
    };
    const Case cases[] = {
        { 0.0f, 0.5f, 0.5f, "an empty holder takes any peak" },
        { 0.5f, 0.25f, 0.5f, "a smaller peak leaves it" },
        { 0.5f, 0.5f, 0.5f, "an equal one too" },
        { 0.5f, 2.0f, 2.0f, "a larger one replaces it" },
        { 0.5f, std::numeric_limits<float>::quiet_NaN(), 0.5f, "a NaN never raises" },
        { 0.0f, -1.0f, 0.0f, "nothing below 0" },
    };
    for (const auto& c : cases)
    {
        Holders holders;
        holders.raise (farrow::meter::output, c.held);
        holders.raise (farrow::meter::output, c.raised);
        EXPECT_EQ (holders.peek (farrow::meter::output), c.expected) << c.why;
        EXPECT_EQ (holders.peek (farrow::meter::input), 0.0f) << c.why << ": the other holders stay empty";
    }
}

TEST (MeterHolders, ATakeHandsEachValueOverOnce)
{
    Holders holders;
    for (size_t i = 0; i < farrow::meter::count; ++i)
    {
        EXPECT_EQ (holders.taken (i), 0.0f) << "nothing taken before the first take";
        holders.raise (i, 0.1f * (float) (i + 1));
    }

    holders.take();
    for (size_t i = 0; i < farrow::meter::count; ++i)
    {
        EXPECT_EQ (holders.taken (i), 0.1f * (float) (i + 1)) << i;
        EXPECT_EQ (holders.peek (i), 0.0f) << i << ": left empty";
    }

    // A raise after the take starts a new maximum, below what was taken.
    holders.raise (farrow::meter::input, 0.05f);
    EXPECT_EQ (holders.taken (farrow::meter::input), 0.1f) << "the last take, until the next";
    holders.take();
    EXPECT_EQ (holders.taken (farrow::meter::input), 0.05f);
    holders.take();
    EXPECT_EQ (holders.taken (farrow::meter::input), 0.0f) << "taken once";
}

TEST (MeterHolders, NoPeakRaisedDuringATakeIsLost)
{
    // The audio thread raises while the message thread takes. Each peak is larger than
    // any before it, and the next is raised only once this one has left its holder and
    // the take that removed it is over: that take must have returned it. A take that
    // read a holder and then reset it in a second step would drop a peak raised in
    // between. The holder turns with the peak, so that raises meet every point of a take.
    constexpr int peaks = 30000;
    Holders holders;
    std::array<std::atomic<float>, farrow::meter::count> largestTaken {};
    std::atomic<int> takes { 0 };
    std::atomic<bool> raising { true };

    std::thread messageThread (
        [&]
        {
            while (raising.load())
            {
                holders.take();
                for (size_t i = 0; i < farrow::meter::count; ++i)
                    if (holders.taken (i) > largestTaken[i].load (std::memory_order_relaxed))
                        largestTaken[i].store (holders.taken (i), std::memory_order_relaxed);
                // Now and then the core is left to the raising thread, should the two share one.
                if (takes.fetch_add (1, std::memory_order_release) % 256 == 255)
                    std::this_thread::yield();
            }
        });

    int lost = 0, firstLost = 0;
    for (int n = 1; n <= peaks; ++n)
    {
        const size_t holder = (size_t) n % farrow::meter::count;
        const auto peak = (float) n; // every integer up to 2^24 is a float of its own
        holders.raise (holder, peak);
        while (holders.peek (holder) == peak)
            std::this_thread::yield();
        // The take that removed it is either counted already or the next one counted.
        const int seen = takes.load (std::memory_order_acquire);
        while (takes.load (std::memory_order_acquire) == seen)
            std::this_thread::yield();
        if (largestTaken[holder].load (std::memory_order_relaxed) < peak && lost++ == 0)
            firstLost = n;
    }
    raising.store (false);
    messageThread.join();

    EXPECT_EQ (lost, 0) << "of " << peaks << " peaks, the first " << firstLost;
}
} // namespace
