// The meter holders: a raise keeps the largest value, a take hands each value over
// once and leaves 0, and what was taken stays readable until the next take, also
// while the audio thread raises during the take.
#include "plugin/MeterHolders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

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

/** A holder that calls afterOperation (while set) after each operation made on it,
    so that a test can raise between any two operations of a take. The callback is
    cleared while it runs: its own raise is not stepped. */
struct SteppedHolder
{
    float value = 0.0f;
    static inline std::function<void()> afterOperation;

    float load (std::memory_order = std::memory_order_seq_cst) const noexcept
    {
        const float v = value;
        stepped();
        return v;
    }
    void store (float v, std::memory_order = std::memory_order_seq_cst) noexcept
    {
        value = v;
        stepped();
    }
    float exchange (float v, std::memory_order = std::memory_order_seq_cst) noexcept
    {
        const float old = value;
        value = v;
        stepped();
        return old;
    }
    bool compare_exchange_weak (float& expected, float desired, std::memory_order = std::memory_order_seq_cst) noexcept
    {
        const bool same = value == expected;
        if (same)
            value = desired;
        else
            expected = value;
        stepped();
        return same;
    }
    operator float() const noexcept { return load(); }
    SteppedHolder& operator= (float v) noexcept
    {
        store (v);
        return *this;
    }

    static void stepped()
    {
        if (! afterOperation)
            return;
        auto run = std::move (afterOperation);
        afterOperation = nullptr;
        run();
        afterOperation = std::move (run);
    }
};

TEST (MeterHolders, NoPeakRaisedDuringATakeIsLost)
{
    // The audio thread may raise between any two operations of a take, so the test
    // raises there, at each point in turn: after the take's k-th operation, a peak
    // larger than anything held goes into holder h. That peak must then be either what
    // the take returned or what the holder keeps for the next take, never both and
    // never neither. A take that read a holder and reset it in a second step would lose
    // a peak raised in between. Run on one thread, each point is met on every run.
    using farrow::meter::count;
    constexpr float peak = 100.0f;
    int operations = 0; // of one take
    for (int k = 0; k == 0 || k < operations; ++k)
    {
        for (size_t h = 0; h < count; ++h)
        {
            farrow::meter::HoldersOf<SteppedHolder> holders;
            for (size_t i = 0; i < count; ++i)
                holders.raise (i, 1.0f + (float) i);

            operations = 0;
            SteppedHolder::afterOperation = [&]
            {
                if (operations++ == k)
                    holders.raise (h, peak);
            };
            holders.take();
            SteppedHolder::afterOperation = nullptr;

            const auto where = "raised into holder " + std::to_string (h) + " after operation " + std::to_string (k)
                               + " of " + std::to_string (operations);
            const bool returned = holders.taken (h) == peak, kept = holders.peek (h) == peak;
            EXPECT_NE (returned, kept) << where << ": returned " << returned << ", kept " << kept;
            for (size_t i = 0; i < count; ++i)
            {
                if (i == h && returned)
                    continue; // it took the place of what was there
                EXPECT_EQ (holders.taken (i), 1.0f + (float) i) << where << ": holder " << i;
                if (i != h)
                {
                    EXPECT_EQ (holders.peek (i), 0.0f) << where << ": holder " << i << " left empty";
                }
            }
        }
    }
    EXPECT_GE (operations, (int) count) << "a take touches every holder";
}
} // namespace
