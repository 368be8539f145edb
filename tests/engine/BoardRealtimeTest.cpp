/*
 * Checks that Board::process makes no heap allocation while nearly every setting changes from
 * chunk to chunk, and that a NaN in the input leaves no non-finite sample in either channel. A
 * first AllocationCounter scope proves the probe really sees one known allocation. A second
 * counter then wraps only the processing loop, so preparation, the catalogue list and the signal
 * generation stay outside the count.
 */
#include "AllocationCounter.h"
#include "TestSignals.h"
#include "tests/engine/BoardTestKit.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

using namespace farrow::test;
using farrow::dsp::Board;

TEST (BoardRealtime, ProcessNeverAllocates)
{
    {
        AllocationCounter probe;
        auto p = std::make_unique<int> (3);
        // A counter that cannot see allocations would always read 0, so without this check the
        // final zero would prove nothing.
        ASSERT_EQ (probe.count(), 1) << "the counter does not see allocations";
    }

    Board board;
    board.prepare (48000.0, 2);
    const auto entries = farrow::dsp::pedalList();
    auto left = noise (1 << 16, 0.7f), right = noise (1 << 16, 0.7f, 99);
    // The NaN sits in the middle of the run, so the handling of bad input is also exercised while
    // allocations are being counted.
    left[20000] = std::numeric_limits<float>::quiet_NaN();
    auto s = emptySettings (2);
    const int count = (int) left.size();

    AllocationCounter counter;
    for (int start = 0, chunk = 0; start + Board::maxChunk <= count; start += Board::maxChunk, ++chunk)
    {
        // Every catalogue entry in every slot, slots switched off and on,
        // oversampling switched through every factor, every board stage moved.
        const size_t entry = (size_t) (chunk / 8) % entries.size();
        s.slots[chunk % Board::numSlots].pedal = entries[entry]->id;
        s.slots[(chunk / 3) % Board::numSlots].on = chunk % 5 != 0;
        s.slots[0].hp = chunk % 40 < 20 ? 200.0f : 0.0f;
        s.slots[1].lp = chunk % 60 < 30 ? 2000.0f : 1000000.0f;
        // 65536 samples in 32-sample chunks give 2048 chunks, and chunk / 300 steps the
        // oversampling choice every 300 chunks, so choices 0, 1, 2 and 3 are all visited (0
        // through 1199, 1 from 1200 on wraps back after 3 at 1500-1799, then 6 → 2... up to 2047).
        s.oversampling = (chunk / 300) % 4;
        s.lowKeep = chunk % 70 < 35 ? 120.0f : 0.0f;
        s.gate = chunk % 90 < 45 ? -30.0f : -80.0f;
        s.limiter = chunk % 2 == 0;
        s.dcBlock = chunk % 3 == 0;
        s.input = chunk % 50 < 25 ? 12.0f : 0.0f;
        s.mix = chunk % 80 < 40 ? 1.0f : 0.4f;
        board.process (left.data() + start, right.data() + start, Board::maxChunk, s);
    }
    EXPECT_EQ (counter.count(), 0);
    EXPECT_TRUE (allFinite (left) && allFinite (right));
}
