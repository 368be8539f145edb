/*
 * Tests the stages that act on the whole of Board: limiter, gate, DC blocker, low-keep split,
 * input/output/mix ramps, oversampling switch, handling of non-finite input and settings, and the
 * level readings. Each test builds a fresh Board on testCatalogue, runs signals through runMono or
 * runBoard in chunks, and reads board state such as limiterDb, gateOpen or a slot's fade from a
 * per-chunk callback. Expected values are worked out in the test itself from the board's time
 * constants and from its latency. The tests take that latency as 60 samples at oversampling choice
 * 2 and 48 kHz, or read it from latencyFor.
 */
#include "TestSignals.h"
#include "tests/engine/BoardTestKit.h"

#include <gtest/gtest.h>

#include <limits>

using namespace farrow::test;
using farrow::dsp::Board;
using farrow::dsp::dbToGain;

namespace
{
constexpr float ceiling = 0.9660509f; // -0.3 dBFS (10^-0.015), to seven places

// Returns the absolute index of the first sample from `from` on that meets the condition, or -1.
int firstIndex (const std::vector<float>& x, int from, const std::function<bool (float)>& condition)
{
    for (int i = from; i < (int) x.size(); ++i)
        if (condition (x[(size_t) i]))
            return i;
    return -1;
}
} // namespace

//==============================================================================
TEST (BoardLimiter, FullScaleSineTwelveDecibelsHotNeverPassesTheCeiling)
{
    // Pedal 0 leaves the slot empty, so the limiter is checked both with no pedal running and
    // behind the flat pedal.
    for (int pedal : { 0, (int) flatId })
    {
        Board board (testCatalogue());
        board.prepare (48000.0, 2);
        auto s = emptySettings (2);
        s.limiter = true;
        s.input = 12.0f;
        s.slots[0].pedal = pedal;

        float mostReduction = 0.0f;
        // The board's limiterDb is read after every chunk, and the largest value is kept.
        const auto out = runMono (board, sine (997.0, 48000.0, 48000), s, Board::maxChunk, {},
                                  [&] (int, int) { mostReduction = std::max (mostReduction, board.limiterDb); });

        EXPECT_LE (peak (out), ceiling) << "pedal " << pedal;
        EXPECT_GT (peak (out), 0.96f) << "pedal " << pedal;
        // A full-scale sine 12 dB hot must come down 12 dB plus the 0.3 dB from full scale to the
        // ceiling, so 12.3 dB.
        EXPECT_NEAR (mostReduction, 12.3f, 0.01f) << "pedal " << pedal;
    }
}

TEST (BoardLimiter, ConstantOneComesOutAtTheCeilingFromItsFirstSample)
{
    Board board (testCatalogue());
    board.prepare (48000.0, 2);
    auto s = emptySettings (2);
    s.limiter = true;

    std::vector<float> reductions;
    const auto out = runMono (board, constant (960, 1.0f), s, Board::maxChunk, {},
                              [&] (int, int) { reductions.push_back (board.limiterDb); });

    // The first 60 samples are the latency at choice 2 and come out as zero.
    for (int i = 0; i < 60; ++i)
        ASSERT_EQ (out[(size_t) i], 0.0f);
    // From its first sounding sample the constant 1 sits at the ceiling, with no overshoot to be
    // pulled back.
    for (int i = 60; i < 960; ++i)
        ASSERT_NEAR (out[(size_t) i], ceiling, 1.0e-7f) << i;
    // Chunk 0 (samples 0 to 31) holds only latency, so it reads no reduction; chunk 1 (32 to 63)
    // contains sample 60 and already reads the full 0.3 dB.
    EXPECT_EQ (reductions[0], 0.0f);
    EXPECT_NEAR (reductions[1], 0.3f, 1.0e-4f);
    EXPECT_NEAR (reductions.back(), 0.3f, 1.0e-4f);
}

TEST (BoardLimiter, SwitchedOffWhileReducingReleasesWithoutClamping)
{
    Board board (testCatalogue());
    board.prepare (48000.0, 0);
    auto s = emptySettings (0);
    s.limiter = true;
    runMono (board, constant (960, 1.0f), s);

    s.limiter = false;
    const auto out = runMono (board, constant (48000, 1.0f), s);

    // 80 ms release from the ceiling towards 1, and nothing holds it at the ceiling.
    const float expected = 1.0f - (1.0f - ceiling) * std::exp (-1.0f);
    // Sample 3839 is the 3840th, 80 ms at 48 kHz, one time constant, so the gap to 1 has shrunk by
    // e^-1.
    EXPECT_NEAR (out[3839], expected, 2.0e-4f);
    EXPECT_GT (out[3839], ceiling);
    EXPECT_EQ (out.back(), 1.0f) << "the release never arrived";
    EXPECT_EQ (board.limiterDb, 0.0f);
}

//==============================================================================
TEST (BoardGate, OpensHoldsThenReleases)
{
    struct Case
    {
        double rate;
        int hold;
    };

    // The hold is 30 ms at both rates: 1440 samples at 48 kHz and 1323 at 44.1 kHz.
    for (const auto& c : { Case { 48000.0, 1440 }, Case { 44100.0, 1323 } })
    {
        Board board (testCatalogue());
        board.prepare (c.rate, 2);
        auto s = emptySettings (2);
        s.gate = -40.0f;
        const int delay = board.latencyFor (2);

        // Just under the open level, then at it, then under the close level
        // (-46 dB, 0.0050119) for good.
        const int quietUntil = 4800, loudUntil = 7200, total = 48000;
        std::vector<float> in ((size_t) total, 0.004f);
        // 0.0099 is just under the open level of -40 dB (0.01), and 0.01 is exactly at it; the
        // tail of 0.004 is under the close level.
        std::fill (in.begin(), in.begin() + quietUntil, 0.0099f);
        std::fill (in.begin() + quietUntil, in.begin() + loudUntil, 0.01f);

        std::vector<bool> open;
        // A chunk length of 1 lets gateOpen be recorded after every sample.
        const auto out = runMono (board, in, s, 1, {}, [&] (int, int) { open.push_back (board.gateOpen); });

        // The gate listens to the input aligned to the latency, as the output hears it.
        const int opens = delay + quietUntil;
        for (int i = 0; i < opens; ++i)
            ASSERT_FALSE (open[(size_t) i]) << "open at " << i << ", rate " << c.rate;
        EXPECT_TRUE (open[(size_t) opens]) << c.rate;

        // The detector's own decay (10 ms), in the board's arithmetic, tells when
        // the level falls under the close level.
        const float decay = (float) std::exp (-1.0 / (0.01 * c.rate));
        const float closeLevel = dbToGain (-46.0f);
        float env = 0.0f;
        int below = -1;
        // This models the detector as a peak follower that decays by a fixed factor each sample
        // and follows the input delayed by the latency; `below` is the first sample where it falls
        // under -46 dB.
        for (int i = opens; i < total; ++i)
        {
            env *= decay;
            const float x = in[(size_t) (i - delay)];
            if (x > env)
                env = x;
            if (env < closeLevel)
            {
                below = i;
                break;
            }
        }
        ASSERT_GT (below, opens);

        // Index of the first closed sample after the gate opened.
        const int closes = (int) (std::find (open.begin() + opens, open.end(), false) - open.begin());
        EXPECT_EQ (closes - below + 1, c.hold)
            << "closes on the hold's last sample below the close level, rate " << c.rate;

        // Then the gain falls with a 60 ms time constant.
        for (int k : { 0, 1000, 2880 })
        {
            // At k = 0 the gain has already taken one release step, hence k + 1 in the exponent.
            const double expected = std::exp (-(k + 1) / (0.06 * c.rate));
            EXPECT_NEAR (out[(size_t) (closes + k)] / 0.004, expected, 1.0e-3 * expected + 1.0e-6)
                << "k " << k << ", rate " << c.rate;
        }

        // Switched off, the gate opens again within a few milliseconds.
        s.gate = -80.0f;
        const auto after = runMono (board, constant (960, 0.004f), s, 1);
        EXPECT_TRUE (board.gateOpen);
        // 5 ms after the gate is switched off, the gain is already above 0.99.
        EXPECT_GT (after[(size_t) (0.005 * c.rate)] / 0.004f, 0.99f) << c.rate;
        EXPECT_EQ (after.back(), 0.004f) << c.rate;
    }
}

//==============================================================================
TEST (BoardDcBlocker, DcThroughAFlatPedalDecaysWithTheFiveHertzOnePole)
{
    Board board (testCatalogue());
    board.prepare (48000.0, 2);
    auto s = emptySettings (2);
    s.slots[0].pedal = flatId;
    s.dcBlock = true;
    // A run of silence first leaves the blocker's states at rest before the step.
    runMono (board, constant (4800, 0.0f), s);

    const auto out = runMono (board, constant (48000, 0.5f), s);

    // The trapezoidal one-pole's high-pass answers a step with (1 - G)(1 - 2G)^n.
    const float t = std::tan (5.0f * (float) farrow::dsp::pi / 48000.0f);
    const double G = t / (1.0 + t);
    const double pole = 1.0 - 2.0 * G;
    const int step = 60; // the step comes out with the latency
    for (int n : { 480, 2400, 4800 })
    {
        // For n = 4800 (0.1 s), G is about 3.27e-4 and the pole about 1 - 6.5e-4, so the expected
        // output is about 0.5 × 0.043 ≈ 0.022.
        const double expected = 0.5 * (1.0 - G) * std::pow (pole, n);
        EXPECT_NEAR (out[(size_t) (step + n)], expected, 0.01 * expected) << "n " << n;
    }
    // What is left is the single-precision one-pole's resolution, about -87 dB.
    EXPECT_LT (std::abs (out.back()), 1.0e-4f);
}

TEST (BoardDcBlocker, OffPassesDcAndFadesOutInTwentyMilliseconds)
{
    Board board (testCatalogue());
    board.prepare (48000.0, 2);
    auto s = emptySettings (2);
    s.slots[0].pedal = flatId;
    s.dcBlock = true;
    // A full second with the blocker on lets its low-pass settle onto the 0.5 DC.
    runMono (board, constant (48000, 0.5f), s);

    s.dcBlock = false;
    const auto out = runMono (board, constant (9600, 0.5f), s);
    // The blocker's low-pass has settled to the DC: output = 0.5 (1 - fade).
    EXPECT_NEAR (out[480], 0.25f, 0.01f);
    EXPECT_NEAR (out[1100], 0.5f, 1.0e-4f);
    EXPECT_NEAR (out.back(), 0.5f, 1.0e-4f);
}

TEST (BoardDcBlocker, RestingBoardNeverBlocksDc)
{
    Board board (testCatalogue());
    board.prepare (48000.0, 2);
    auto s = emptySettings (2);
    s.dcBlock = true;
    const auto out = runMono (board, constant (48000, 0.5f), s);
    // With no pedal running, DC passes exactly after the 60-sample latency even with the blocker
    // on.
    for (int i = 60; i < 48000; ++i)
        ASSERT_EQ (out[(size_t) i], 0.5f) << i;
}

//==============================================================================
TEST (BoardLowKeep, FlatWithinAHundredthOfADecibelAroundAFlatPedal)
{
    // Frequencies below, around and well above the 100 Hz split all come out at 0.5 within 0.01
    // dB, so the two bands add back up without a dip or bump.
    for (double f : { 30.0, 60.0, 100.0, 150.0, 300.0, 1000.0, 5000.0, 10000.0 })
    {
        Board board (testCatalogue());
        board.prepare (48000.0, 2);
        auto s = emptySettings (2);
        s.slots[0].pedal = flatId;
        s.lowKeep = 100.0f;
        const auto out = runMono (board, sine (f, 48000.0, 48000, 0.5f), s);
        EXPECT_NEAR (levelDb (out, f, 48000.0, 24000, 48000), toDb (0.5), 0.01) << f << " Hz";
    }
}

TEST (BoardLowKeep, LowsPassBesideThePedals)
{
    Board board (testCatalogue());
    board.prepare (48000.0, 2);
    auto s = emptySettings (2);
    s.slots[0].pedal = quarterId;
    s.lowKeep = 100.0f;

    auto left = sine (20.0, 48000.0, 48000, 0.5f), right = sine (5000.0, 48000.0, 48000, 0.5f);
    runBoard (board, left, right, s);
    // 20 Hz lies below the 100 Hz split and passes beside the Quarter pedal at full level.
    EXPECT_NEAR (levelDb (left, 20.0, 48000.0, 24000, 48000), toDb (0.5), 0.05) << "the lows went through the pedal";
    // 5 kHz goes through Quarter: 0.5 × 0.25 = 0.125.
    EXPECT_NEAR (levelDb (right, 5000.0, 48000.0, 24000, 48000), toDb (0.125), 0.01);
}

TEST (BoardLowKeep, SwitchedOffAndOnAgainNeverReplaysAnOldLowBand)
{
    Board board (testCatalogue());
    board.prepare (48000.0, 2);
    auto s = emptySettings (2);
    s.slots[0].pedal = flatId;
    s.lowKeep = 100.0f;
    runMono (board, sine (50.0, 48000.0, 4800, 0.5f), s);

    s.lowKeep = 0.0f;
    runMono (board, constant (4800, 0.0f), s);

    s.lowKeep = 100.0f;
    const auto out = runMono (board, constant (4800, 0.0f), s);
    // The old 50 Hz band held in the split's states must not come back when low-keep is switched
    // on again over silence.
    EXPECT_EQ (peak (out), 0.0f);
}

TEST (BoardLowKeep, SmallMovesKeepTheDesign)
{
    const auto in = noise (9600, 0.5f);
    std::vector<float> outs[2];
    for (int moved = 0; moved < 2; ++moved)
    {
        Board board (testCatalogue());
        board.prepare (48000.0, 2);
        auto s = emptySettings (2);
        s.slots[0].pedal = flatId;
        s.lowKeep = 100.0f;
        outs[moved] = runMono (board, in, s, Board::maxChunk,
                               [moved] (int start, Board::Settings& settings)
                               {
                                   if (moved == 1 && start >= 4800)
                                       settings.lowKeep = 100.2f;
                               });
    }
    // Moving the split from 100 to 100.2 Hz halfway through leaves every sample identical, so such
    // a small move does not change the filter design.
    EXPECT_EQ (outs[0], outs[1]);
}

//==============================================================================
TEST (BoardRamps, InputOutputAndMixGlideIn960Steps)
{
    struct Case
    {
        const char* name;
        int pedal;
        std::function<void (Board::Settings&)> change;
        float from, to;
    };
    const float half = dbToGain (-6.0206f);
    // Mix 1 behind Half gives 0.5, and mix 0 gives the dry 1, so the mix ramp runs from 0.5 to 1;
    // dbToGain (-6.0206) is about 0.5.
    const Case cases[] = {
        { "input", 0, [] (Board::Settings& s) { s.input = -6.0206f; }, 1.0f, half },
        { "output", 0, [] (Board::Settings& s) { s.output = -6.0206f; }, 1.0f, half },
        { "mix", halfId, [] (Board::Settings& s) { s.mix = 0.0f; }, 0.5f, 1.0f },
    };

    for (const auto& c : cases)
    {
        Board board (testCatalogue());
        board.prepare (48000.0, 0);
        auto s = emptySettings (0);
        s.slots[0].pedal = c.pedal;
        runMono (board, constant (4800, 1.0f), s);

        c.change (s);
        const auto out = runMono (board, constant (1920, 1.0f), s);
        // The first output sample has already taken one of the 960 steps.
        EXPECT_NEAR (out[0], c.from + (c.to - c.from) / 960.0f, 1.0e-6f) << c.name;
        EXPECT_NEAR (out[479], c.from + (c.to - c.from) * 0.5f, 1.0e-5f) << c.name;
        // The ramp is still short of its target on step 959 and lands on it exactly at step 960.
        EXPECT_NE (out[958], c.to) << c.name;
        EXPECT_EQ (out[959], c.to) << c.name;
        EXPECT_EQ (out.back(), c.to) << c.name;
    }
}

//==============================================================================
TEST (BoardOversamplingSwitch, FadesOutStaysSilentForTheNewLatencyAndFadesIn)
{
    struct Case
    {
        int from, to, back; // back >= 0: the request returns there while the fade runs
        int pedal;
    };
    // Each case gives the choice before and after and the choice the request returns to (-1 for
    // none), behind an empty slot or the flat pedal.
    const Case cases[] = {
        { 2, 3, -1, 0 }, { 2, 3, -1, flatId }, { 3, 0, -1, 0 }, { 0, 1, -1, flatId }, { 1, 2, -1, 0 }, { 2, 3, 2, 0 },
    };

    for (const auto& c : cases)
    {
        const auto label = ::testing::Message()
                           << c.from << " -> " << c.to << " back " << c.back << " pedal " << c.pedal;
        Board board (testCatalogue());
        board.prepare (48000.0, c.from);
        auto s = emptySettings (c.from);
        s.slots[0].pedal = c.pedal;
        runMono (board, constant (4800, 0.5f), s);

        const int landsOn = c.back >= 0 ? c.back : c.to;
        s.oversampling = c.to;
        const auto out = runMono (board, constant (4800, 0.5f), s, Board::maxChunk,
                                  [&] (int start, Board::Settings& settings)
                                  {
                                      // Chunk start 64 is the third chunk, while the 240-sample
                                      // fade-out is still running.
                                      if (c.back >= 0 && start == 64)
                                          settings.oversampling = c.back;
                                  });

        // 5 ms out (240 samples), then silence to the end of that chunk and for
        // the latency of the new choice, then 5 ms in.
        const int silent = firstIndex (out, 0, [] (float y) { return y == 0.0f; });
        EXPECT_NEAR (silent, 239, 1) << label;
        // Sample 119 is halfway down the fade from 0.5, so about 0.25.
        EXPECT_NEAR (out[119], 0.25f, 0.01f) << label;
        const int sounding = firstIndex (out, silent, [] (float y) { return y != 0.0f; });
        // With silence at 239, the chunk ends at (239 / 32 + 1) × 32 = 256, and sound returns
        // latencyFor (landsOn) samples after that.
        const int chunkEnd = (silent / Board::maxChunk + 1) * Board::maxChunk;
        EXPECT_EQ (sounding - chunkEnd, board.latencyFor (landsOn)) << label;
        // (The oversamplers pass DC about 0.002 dB low at 2x and 4x, 0.008 dB at 8x.)
        const int full = firstIndex (out, sounding, [] (float y) { return std::abs (y - 0.5f) < 1.0e-3f; });
        EXPECT_NEAR (full - sounding, 239, 2) << label;
        // Even when the request returns to the old choice in the middle of the fade, the board
        // still goes through the fade-out, silence and fade-in, and ends on the returned choice.
        EXPECT_EQ (board.getOversamplingIndex(), landsOn) << label;
    }
}

//==============================================================================
TEST (BoardNonFinite, BadInputSilencesItsChunkAndTheSlotsFadeBackIn)
{
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity() };

    for (float value : bad)
    {
        for (int pedal : { 0, (int) halfId })
        {
            const auto label = ::testing::Message() << value << " pedal " << pedal;
            Board board (testCatalogue());
            board.prepare (48000.0, 2);
            auto s = emptySettings (2);
            s.limiter = true;
            s.slots[0].pedal = pedal;

            const auto in = sine (1000.0, 48000.0, 9600, 0.5f);
            auto left = in, right = in;
            left[4810] = value;

            std::vector<float> fades;
            runBoard (board, left, right, s, Board::maxChunk, {},
                      [&] (int, int) { fades.push_back (board.slots[0].fade); });

            ASSERT_TRUE (allFinite (left) && allFinite (right)) << label;

            // A running board meets the bad sample in the chunk that brings it; a
            // resting one passes it on the latency later.
            const int zeroed = pedal == 0 ? (4810 + 60) / Board::maxChunk * Board::maxChunk : 4800;
            for (size_t i = (size_t) zeroed; i < (size_t) (zeroed + Board::maxChunk); ++i)
                ASSERT_TRUE (left[(size_t) i] == 0.0f && right[(size_t) i] == 0.0f) << label << " at " << i;
            EXPECT_GT (peak (left, zeroed - Board::maxChunk, zeroed), 0.1f) << label;
            EXPECT_GT (peak (left, 9000, 9600), 0.1f) << label;

            if (pedal != 0)
            {
                const auto chunk = (size_t) (zeroed / Board::maxChunk);
                // The slot's fade drops to 0 in the zeroed chunk and climbs 1/720 per sample, so
                // one chunk later it stands at 32 / 720 ≈ 0.044.
                EXPECT_EQ (fades[chunk], 0.0f) << label;
                EXPECT_NEAR (fades[chunk + 1], Board::maxChunk / 720.0f, 1.0e-4f) << label;
                EXPECT_EQ (fades.back(), 1.0f) << label;
            }
            else
            {
                // The board starts again from empty rings: silent for the latency,
                // then the input again, sample for sample.
                const int resumed = zeroed + Board::maxChunk + 60;
                EXPECT_EQ (peak (left, zeroed + Board::maxChunk, resumed), 0.0f) << label;
                for (int i = resumed; i < 9600; ++i)
                    ASSERT_EQ (left[(size_t) i], in[(size_t) (i - 60)]) << label << " at " << i;
            }
        }
    }
}

TEST (BoardNonFinite, NonFiniteSettingsActAsTheirDefaults)
{
    const auto in = noise (9600, 0.5f);

    for (float value : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        Board reference (testCatalogue()), hit (testCatalogue());
        reference.prepare (48000.0, 2);
        hit.prepare (48000.0, 2);

        auto good = emptySettings (2);
        good.slots[0].pedal = extrasId;
        auto broken = good;
        auto& slot = broken.slots[0];
        // Every float setting, both board-wide and in slot 0, is made non-finite along with the
        // tempo; the extras stay as they were.
        for (float* field : { &slot.drive, &slot.character, &slot.level, &slot.hp, &slot.mix, &slot.lp, &broken.input,
                              &broken.output, &broken.mix, &broken.lowKeep, &broken.gate })
            *field = value;
        broken.bpm = (double) value;

        const auto expected = runMono (reference, in, good);
        const auto out = runMono (hit, in, broken);
        // Output identical to the good run shows that each non-finite value acted exactly as the
        // emptySettings default it replaced.
        EXPECT_EQ (out, expected) << value;
        // The pedal still receives a tempo of 120 and a drive of 0.5 in place of the broken
        // values.
        EXPECT_EQ (testPedal (hit, 0, extrasId).tempo, 120.0);
        EXPECT_EQ (testPedal (hit, 0, extrasId).drive, 0.5f);
    }
}

TEST (BoardReadings, PeaksAfterTheInputGainAndAtTheOutput)
{
    Board board (testCatalogue());
    board.prepare (48000.0, 0);
    auto s = emptySettings (0);
    s.slots[0].pedal = halfId;
    s.input = 6.0f;
    runMono (board, constant (4800, 0.25f), s);

    const float gain = dbToGain (6.0f);
    // The input peak is read after the +6 dB input gain: 0.25 × 1.995 ≈ 0.499.
    EXPECT_NEAR (board.inputPeak, 0.25f * gain, 1.0e-6f);
    EXPECT_NEAR (board.slots[0].peak, 0.125f * gain, 1.0e-6f);
    // The output peak equals the slot's peak, since output gain stays at 0 dB; at about 0.25 it is
    // well under the ceiling, so the limiter reads no reduction.
    EXPECT_NEAR (board.outputPeak, 0.125f * gain, 1.0e-6f);
    EXPECT_EQ (board.limiterDb, 0.0f);
    EXPECT_TRUE (board.gateOpen);
}
