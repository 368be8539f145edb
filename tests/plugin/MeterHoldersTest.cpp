// The meter holders: a raise keeps the largest value, a take hands each value over
// once and leaves 0, and what was taken stays readable until the next take.
#include "plugin/MeterHolders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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
} // namespace
