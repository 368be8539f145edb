/*
 * Checks that a Board reports the right latency for each of its four oversampling choices, that an
 * impulse really comes out that many samples late, and that paths left unprocessed (empty board,
 * mix 0, every slot off) return the input delayed by exactly that count, bit for bit. Each test
 * builds a Board on testCatalogue(), prepares it at a rate and choice, and drives it through the
 * kit's runMono or runBoard with settings from emptySettings. Further tests read latencyFor from
 * another thread while prepare runs, re-prepare at a new rate, and feed rates the board cannot
 * use.
 */
#include "TestSignals.h"
#include "tests/engine/BoardTestKit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <thread>

using namespace farrow::test;
using farrow::dsp::Board;

namespace
{
// Base-rate samples per choice 0 to 3; the same table is expected at 44.1, 48 and 96 kHz, so the
// latency does not scale with the rate.
constexpr int expectedLatency[4] = { 0, 49, 60, 65 };

struct ImpulseDelay
{
    // -1 marks a result not yet measured.
    int delay = -1;
    float asymmetry = 1.0f; // largest difference between the two sides of the response
};

/** Sends an impulse through a running board with one flat pedal and finds
        where it comes out. A linear-phase path delayed by a whole number of samples
        answers with a response symmetric around that sample. */
ImpulseDelay measureImpulse (Board& board, int choice)
{
    auto s = emptySettings (choice);
    s.slots[0].pedal = flatId;
    const int at = 3000; // the slot and the board have faded in long before
    const auto out = runMono (board, impulse (4000, at, 0.5f), s);

    // The peak is searched only in the 200 samples from the impulse on, so a measured delay is
    // never negative and the largest expected latency, 65, lies well inside.
    int best = at;
    for (int i = at; i < at + 200; ++i)
        if (std::abs (out[(size_t) i]) > std::abs (out[(size_t) best]))
            best = i;

    ImpulseDelay result;
    result.delay = best - at;
    result.asymmetry = 0.0f;
    // Pairs 1 to 40 samples either side of the peak: a whole-sample delay through a linear-phase
    // path gives equal pairs, while a fractional delay skews them and raises the asymmetry.
    for (int k = 1; k <= 40; ++k)
        result.asymmetry = std::max (result.asymmetry, std::abs (out[(size_t) (best - k)] - out[(size_t) (best + k)]));
    return result;
}

void expectDelayedCopy (const std::vector<float>& in, const std::vector<float>& out, int delay, int from,
                        const char* what)
{
    int mismatches = 0;
    // Starts at max(from, delay), so in[i - delay] is never read before index 0 and the fades
    // before from are skipped; each sample must match exactly, not within a tolerance.
    for (int i = std::max (from, delay); i < (int) in.size(); ++i)
        if (out[(size_t) i] != in[(size_t) (i - delay)])
            ++mismatches;
    EXPECT_EQ (mismatches, 0) << what << ": output differs from the input delayed by " << delay;
}
} // namespace

TEST (BoardLatency, ReportedAndMeasuredPerChoiceAtEveryRate)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        for (int choice = 0; choice < 4; ++choice)
        {
            Board board (testCatalogue());
            board.prepare (rate, choice);

            // latencyFor answers for all four choices, not only the one prepared.
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ (board.latencyFor (c), expectedLatency[c]) << "rate " << rate << " choice " << c;

            const auto measured = measureImpulse (board, choice);
            EXPECT_EQ (measured.delay, expectedLatency[choice]) << "rate " << rate << " choice " << choice;
            EXPECT_LT (measured.asymmetry, 1.0e-5f)
                << "rate " << rate << " choice " << choice << ": the delay is not a whole number of samples";
        }
    }
}

TEST (BoardLatency, OversampledSamplesCompleteEveryLatency)
{
    // 2x is whole by itself (49); 4x is 59.5 samples plus 2 of 4x; 8x is 64.25
    // plus 6 of 8x. Compensation in whole oversampled samples always suffices, so
    // the framework's integer-latency fallback is never taken for these factors.
    Board board (testCatalogue());
    // Prepared at choice 2, yet compensation is asked of every choice: each comes from the table,
    // whatever was prepared.
    board.prepare (48000.0, 2);
    EXPECT_EQ (board.compensationFor (0), 0);
    EXPECT_EQ (board.compensationFor (1), 0);
    EXPECT_EQ (board.compensationFor (2), 2);
    EXPECT_EQ (board.compensationFor (3), 6);
    // Out-of-range choices clamp: -4 gets choice 0's latency and 9 gets choice 3's.
    EXPECT_EQ (board.latencyFor (-4), 0);
    EXPECT_EQ (board.latencyFor (9), 65);
}

TEST (BoardLatency, EmptyBoardIsTheInputDelayedBitExact)
{
    const auto in = noise (20000, 0.95f);

    for (int choice = 0; choice < 4; ++choice)
    {
        Board board (testCatalogue());
        board.prepare (48000.0, choice);
        auto s = emptySettings (choice);
        // Limiter and DC blocker on, and the output must still be bit exact.
        s.limiter = true;
        s.dcBlock = true;

        auto left = in, right = noise (20000, 0.95f, 777);
        const auto inRight = right;
        runBoard (board, left, right, s);

        const int delay = board.latencyFor (choice);
        // The first delay samples are silence, before any input can arrive.
        for (int i = 0; i < delay; ++i)
            ASSERT_EQ (left[(size_t) i], 0.0f);
        expectDelayedCopy (in, left, delay, 0, "left");
        expectDelayedCopy (inRight, right, delay, 0, "right");
    }
}

TEST (BoardLatency, MixZeroIsTheInputDelayedBitExact)
{
    Board board (testCatalogue());
    board.prepare (48000.0, 2);
    auto s = emptySettings (2);
    s.limiter = true;
    s.dcBlock = true;
    s.mix = 0.0f;
    // Every slot holds a processing pedal, so only mix 0 can make the output equal the input.
    for (auto& slot : s.slots)
        slot.pedal = halfId;

    const auto in = noise (20000, 0.95f);
    // Checked from sample 960 on, which is 20 ms at 48 kHz, when the mix glide has ended.
    const auto out = runMono (board, in, s);

    // The board mix starts from its constructed value and glides to 0 in 20 ms.
    expectDelayedCopy (in, out, 60, 960, "mix 0");
}

TEST (BoardLatency, EverySlotOffIsTheInputDelayedBitExactAtTheSameLatency)
{
    Board board (testCatalogue());
    board.prepare (48000.0, 2);
    auto s = emptySettings (2);
    s.limiter = true;
    s.dcBlock = true;
    for (auto& slot : s.slots)
        slot.pedal = halfId;

    const auto in = noise (20000, 0.9f);
    // The callback gets each chunk's start, so the bypass takes effect only if some chunk starts
    // exactly at 4000.
    const int change = 4000;
    const auto out = runMono (board, in, s, Board::maxChunk,
                              [&] (int start, Board::Settings& settings)
                              {
                                  if (start == change)
                                  {
                                      // What the processor's bypass sends: every slot off, neutral stages,
                                      // the same oversampling choice.
                                      Board::Settings bypassed;
                                      bypassed.oversampling = settings.oversampling;
                                      for (int i = 0; i < Board::numSlots; ++i)
                                      {
                                          bypassed.slots[i] = settings.slots[i];
                                          bypassed.slots[i].on = false;
                                      }
                                      settings = bypassed;
                                  }
                              });

    // With a latency of 60, out[change - 1] would equal in[change - 61] if nothing processed the
    // signal; a gap above 0.01 shows the pedals were acting before the change.
    EXPECT_GT (std::abs (out[(size_t) change - 1] - in[(size_t) change - 61]), 0.01f) << "the pedals were not running";
    // The slots fade out over 15 ms, then the board crosses over to its input in 15 ms.
    expectDelayedCopy (in, out, 60, change + 1440 + 64, "bypassed");
    // The copy check starts 1440 + 64 samples after the change, 1440 being the two 15 ms fades at
    // 48 kHz; bypass leaves choice 2 and its latency of 60 in place.
    EXPECT_EQ (board.getOversamplingIndex(), 2);
    EXPECT_EQ (board.latencyFor (board.getOversamplingIndex()), 60);
}

TEST (BoardLatency, LatencyTableIsNeverSeenHalfBuilt)
{
    Board board (testCatalogue());
    board.prepare (48000.0, 2);

    // started holds the test until the reader is running; done ends its loop.
    std::atomic<bool> started { false }, done { false };
    std::atomic<int> wrong { 0 };
    std::thread reader (
        [&]
        {
            started.store (true);
            while (! done.load())
                for (int c = 0; c < 4; ++c)
                    if (board.latencyFor (c) != expectedLatency[c])
                        wrong.fetch_add (1);
        });

    while (! started.load())
        std::this_thread::yield();

    // Rate and choice change on every call, but the expected table depends on neither, so any read
    // that differs was taken while the table was being rebuilt.
    for (int i = 0; i < 200; ++i)
        board.prepare (i % 2 == 0 ? 44100.0 : 96000.0, i % 4);

    done.store (true);
    reader.join();
    EXPECT_EQ (wrong.load(), 0);
}

TEST (BoardLatency, PrepareAgainAtAnotherRateRebuildsEverything)
{
    Board board (testCatalogue());
    board.prepare (48000.0, 2);
    // The pedal reference is held across the next prepare, showing that the same object is
    // prepared again and pointed at the new pool.
    auto& pedal = testPedal (board, 0, extrasId);
    // Choice 2 runs the pedal at 4x (192 kHz), but the pool and preparedRate are sized for 8x: 384
    // kHz at 2 floats per kHz is 768.
    EXPECT_EQ (board.slots[0].pool.size(), 768u); // 2 floats per kHz at 8 x 48 kHz
    EXPECT_EQ (pedal.memorySize, 768);
    EXPECT_EQ (pedal.memory, board.slots[0].pool.data());
    EXPECT_EQ (pedal.preparedRate, 384000.0);
    EXPECT_EQ (pedal.runningRate, 192000.0);

    board.prepare (96000.0, 3);
    EXPECT_EQ (board.getSampleRate(), 96000.0);
    // At 96 kHz the 8x rate is 768 kHz, so the pool doubles to 1536 floats, and choice 3 now runs
    // the pedal at that 8x rate.
    EXPECT_EQ (board.slots[0].pool.size(), 1536u);
    EXPECT_EQ (pedal.memorySize, 1536);
    EXPECT_EQ (pedal.memory, board.slots[0].pool.data());
    EXPECT_EQ (pedal.preparedRate, 768000.0);
    EXPECT_EQ (pedal.runningRate, 768000.0);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ (board.latencyFor (c), expectedLatency[c]);

    const auto measured = measureImpulse (board, 3);
    EXPECT_EQ (measured.delay, 65);
    EXPECT_LT (measured.asymmetry, 1.0e-5f);
}

TEST (BoardLatency, UnusableHostRateRunsAt48k)
{
    // Zero, negative, far too low, far too high, NaN and infinite rates must all fall back to 48
    // kHz, with the same pool and latency as a real 48 kHz.
    for (double rate : { 0.0, -44100.0, 10.0, 1.0e12, std::numeric_limits<double>::quiet_NaN(),
                         std::numeric_limits<double>::infinity() })
    {
        Board board (testCatalogue());
        board.prepare (rate, 2);
        EXPECT_EQ (board.getSampleRate(), 48000.0) << rate;
        EXPECT_EQ (board.slots[0].pool.size(), 768u) << rate;
        EXPECT_EQ (board.latencyFor (2), 60) << rate;

        auto s = emptySettings (2);
        auto out = runMono (board, constant (200, 0.5f), s);
        // With the latency of 60 at 48 kHz, the constant 0.5 first shows at sample 60, exactly,
        // while sample 59 is still silence.
        EXPECT_EQ (out[59], 0.0f);
        EXPECT_EQ (out[60], 0.5f);
    }
}
