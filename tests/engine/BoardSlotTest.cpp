/*
 * Tests what each slot of Board does: pedal changes fade out and in over 720 samples, switched-off
 * and empty slots, level as gain or as a third knob, the values that reach a pedal, the per-slot
 * filters, and the peak and reduction readings. SlotBoard runs mono signals through runMono in
 * maxChunk pieces. It takes an optional callback that may edit the settings at each chunk start
 * and another that may read board state per chunk. The test pedals from testCatalogue are reached
 * through testPedal, so the tests can count resets and process calls and read what each pedal
 * received.
 */
#include "TestSignals.h"
#include "tests/engine/BoardTestKit.h"

#include <gtest/gtest.h>

#include <limits>

using namespace farrow::test;
using farrow::dsp::Board;

namespace
{
// Given as the fourth extra so the test can check that a NaN parameter comes out as a fixed value
// (0.4) rather than reaching the pedal.
const float notANumber = std::numeric_limits<float>::quiet_NaN();

/** A board at 48 kHz without oversampling, so that a constant input comes out
        as exactly the product of the gains and fades that act on it. */
struct SlotBoard : ::testing::Test
{
    // Built on the test catalogue, so each slot holds the test pedals named by halfId, quarterId,
    // flatId, thirdKnobId and extrasId.
    Board board { testCatalogue() };
    Board::Settings settings = emptySettings (0);

    // Choice 0 matches emptySettings (0), so outputs line up with the input sample for sample, and
    // the exact index checks below rely on that.
    void SetUp() override { board.prepare (48000.0, 0); }

    std::vector<float> run (const std::vector<float>& in,
                            const std::function<void (int, Board::Settings&)>& change = {},
                            const std::function<void (int, int)>& look = {})
    {
        return runMono (board, in, settings, Board::maxChunk, change, look);
    }

    /** Runs a constant 1 long enough for every fade to finish. */
    void settle() { run (constant (4096, 1.0f)); }
};

/** Samples from `from` on until the output reaches `value` (within tol), or -1. */
int samplesUntil (const std::vector<float>& out, int from, float value, float tol = 1.0e-6f)
{
    // Returns the offset from `from`, not an absolute index; a -1 makes the callers' EXPECT_NEAR
    // against 719 fail.
    for (int i = from; i < (int) out.size(); ++i)
        if (std::abs (out[(size_t) i] - value) <= tol)
            return i - from;
    return -1;
}
} // namespace

TEST_F (SlotBoard, PedalChangeFadesOutThenResetsAndFadesInTheNewOne)
{
    settings.slots[0].pedal = halfId;
    settle();
    auto& half = testPedal (board, 0, halfId);
    auto& quarter = testPedal (board, 0, quarterId);
    const int quarterResets = quarter.resets;

    settings.slots[0].pedal = quarterId;
    const auto out = run (constant (4096, 1.0f));

    // out = 1 + fade (gain - 1): Half fades out in 720 samples, the slot passes its
    // input for the rest of that chunk, then Quarter (reset once) fades in in 720.
    EXPECT_NEAR (out[0], 1.0f - 0.5f * (1.0f - 1.0f / 720.0f), 1.0e-5f);
    // Half's fade reaches 0 on its 720th sample, where the slot gain is 1 and the output is the
    // input.
    EXPECT_NEAR (samplesUntil (out, 0, 1.0f), 719, 1);
    // 720 falls in the chunk of samples 704 to 735, so the slot passes its input up to 735 and
    // Quarter starts at the next chunk boundary, 736 (23 × 32).
    EXPECT_EQ (out[720], 1.0f);
    EXPECT_EQ (out[735], 1.0f);
    EXPECT_LT (out[736], 1.0f);
    EXPECT_NEAR (samplesUntil (out, 736, 0.25f), 719, 1);
    // Quarter is reset exactly once, when it is switched in, and not again while it fades in.
    EXPECT_EQ (quarter.resets, quarterResets + 1);
    EXPECT_EQ (out.back(), 0.25f);
    // Half still holds the default drive of 0.5 it last received.
    EXPECT_EQ (half.drive, 0.5f);
}

TEST_F (SlotBoard, PedalChangeFadesTakeFifteenMillisecondsWhateverTheFactor)
{
    // Choices 1 to 3 oversample, yet the fades are still measured in input-rate samples: 720
    // samples is 15 ms at 48 kHz.
    for (int choice = 1; choice < 4; ++choice)
    {
        Board oversampled (testCatalogue());
        oversampled.prepare (48000.0, choice);
        auto s = emptySettings (choice);
        s.slots[0].pedal = halfId;
        runMono (oversampled, constant (4096, 1.0f), s);

        s.slots[0].pedal = quarterId;
        const auto out = runMono (oversampled, constant (4096, 1.0f), s);

        // The fades are straight lines, which the linear-phase resampling keeps:
        // from 0.5 up to 1 (Half fading out), then down to 0.25 (Quarter fading in).
        auto firstWhere = [&] (int from, auto&& condition)
        {
            for (int i = from; i < (int) out.size(); ++i)
                if (condition (out[(size_t) i]))
                    return i;
            return -1;
        };
        // Each threshold sits 1e-3 inside its target, so every detected edge lies a sample or two
        // inside the ramp; that is why 717 and 716 are expected rather than 720.
        const int outStarts = firstWhere (0, [] (float y) { return y > 0.5f + 1.0e-3f; });
        const int outEnds = firstWhere (outStarts, [] (float y) { return y > 1.0f - 1.0e-3f; });
        const int inStarts = firstWhere (outEnds, [] (float y) { return y < 1.0f - 1.0e-3f; });
        const int inEnds = firstWhere (inStarts, [] (float y) { return y < 0.25f + 1.0e-3f; });

        // 359 samples after the rise starts, the straight ramp from 0.5 to 1 over 720 samples is
        // at about 0.5 + 0.5 × 360 / 720 = 0.75.
        EXPECT_NEAR (out[(size_t) outStarts + 359], 0.75f, 2.0e-3f) << "choice " << choice;
        EXPECT_NEAR (outEnds - outStarts, 717, 3) << "choice " << choice;
        EXPECT_NEAR (inEnds - inStarts, 716, 3) << "choice " << choice;
    }
}

TEST_F (SlotBoard, ChangingBackWithinTheFadeResetsNothing)
{
    settings.slots[0].pedal = halfId;
    settle();
    auto& half = testPedal (board, 0, halfId);
    auto& quarter = testPedal (board, 0, quarterId);
    const int halfResets = half.resets, quarterResets = quarter.resets, quarterCalls = quarter.processCalls;

    // 320 is ten whole chunks of 32, so Quarter is requested for ten chunks and Half again from
    // then on, while Half is still fading out.
    const auto out = run (constant (2048, 1.0f),
                          [&] (int start, Board::Settings& s) { s.slots[0].pedal = start < 320 ? quarterId : halfId; });

    EXPECT_EQ (half.resets, halfResets);
    EXPECT_EQ (quarter.resets, quarterResets);
    // Quarter never processed a sample, because the request went back to Half before Half had
    // finished fading out.
    EXPECT_EQ (quarter.processCalls, quarterCalls) << "the new pedal ran";
    // Half faded out for 320 samples and comes back from there in as many.
    EXPECT_NEAR (out[319], 1.0f - 0.5f * (1.0f - 320.0f / 720.0f), 1.0e-4f);
    // Coming back from fade 1 - 320/720, Half needs about 320 more samples to reach 0.5 again, so
    // the output arrives at offset 319.
    EXPECT_NEAR (samplesUntil (out, 320, 0.5f), 319, 1);
}

TEST_F (SlotBoard, SwitchingASlotOffFadesItOutAndLeavesTheOthersAlone)
{
    // Two halves in series give 0.25 once settled.
    settings.slots[0].pedal = halfId;
    settings.slots[1].pedal = halfId;
    settle();

    settings.slots[0].on = false;
    const auto out = run (constant (2048, 1.0f));

    // 0.25 -> 0.5: slot 1 fades out, slot 2 keeps its half.
    EXPECT_NEAR (out[359], 0.25f + 0.25f * 0.5f, 1.0e-3f);
    EXPECT_NEAR (samplesUntil (out, 0, 0.5f), 719, 1);
    EXPECT_EQ (out.back(), 0.5f);
    // A slot that has faded out reports current -1, as an empty slot does.
    EXPECT_EQ (board.slots[0].current, -1);
    EXPECT_EQ (board.slots[1].fade, 1.0f);
}

TEST_F (SlotBoard, UnknownPedalOrPedalZeroLeavesTheSlotEmpty)
{
    // Ids 0, 6, 99 and -1 all leave the slot empty. They run one after another on the same board,
    // and the constant 0.5 comes out unchanged each time.
    for (int id : { 0, 6, 99, -1 })
    {
        settings.slots[0].pedal = id;
        const auto out = run (constant (2048, 0.5f));
        EXPECT_EQ (board.slots[0].current, -1) << id;
        EXPECT_EQ (out.back(), 0.5f) << id;
    }
}

TEST_F (SlotBoard, LevelIsASlotGainUnlessThePedalTakesItAsAThirdKnob)
{
    settings.slots[0].pedal = flatId;
    settings.slots[0].level = -20.0f;
    settle();
    // -20 dB is a gain of 0.1, applied by the slot on top of the flat pedal.
    EXPECT_NEAR (run (constant (64, 1.0f)).back(), 0.1f, 1.0e-6f);

    settings.slots[0].level = -120.0f;
    settle();
    EXPECT_EQ (run (constant (64, 1.0f)).back(), 0.0f) << "at or below -96 dB the slot is silent";

    // The third-knob pedal gets the raw dB value every chunk and a slot gain of
    // exactly 1, however low the level.
    settings.slots[0].pedal = thirdKnobId;
    settle();
    auto& third = testPedal (board, 0, thirdKnobId);
    for (float level : { -120.0f, -24.0f, 7.5f })
    {
        settings.slots[0].level = level;
        const auto in = noise (256, 0.8f);
        const auto out = run (in);
        // The pedal receives the level in dB exactly as set, including -120, which as a slot gain
        // would have silenced the output.
        EXPECT_EQ (third.thirdKnob, level);
        // Output equal to input, bit for bit, shows that the slot applied a gain of exactly 1 and
        // the third-knob test pedal passed its audio unchanged.
        EXPECT_EQ (out, in) << "level " << level;
    }
    // -999 is the value the flat pedal's thirdKnob starts with; still holding it means the level
    // never reached that pedal as a knob.
    EXPECT_EQ (testPedal (board, 0, flatId).thirdKnob, -999.0f) << "a pedal without a third knob was given one";
}

TEST_F (SlotBoard, ExtrasTempoAndKnobsReachThePedal)
{
    auto& pedal = testPedal (board, 0, extrasId);
    settings.slots[0].pedal = extrasId;
    settings.slots[0].drive = 0.25f;
    settings.slots[0].character = 0.75f;
    settings.bpm = 97.0;

    struct Case
    {
        float given, received;
    };
    // As this pedal receives them, -1 arrives as 0.1, 1.7 as 1.0, 0.3 as it is, and NaN as 0.4.
    const Case cases[4] = { { -1.0f, 0.1f }, { 1.7f, 1.0f }, { 0.3f, 0.3f }, { notANumber, 0.4f } };
    for (int x = 0; x < 4; ++x)
        settings.slots[0].extras[x] = cases[x].given;

    // Silence is enough here: only the parameters are checked, and 64 samples give two chunks in
    // which to deliver them.
    run (constant (64, 0.0f));
    for (int x = 0; x < 4; ++x)
        EXPECT_FLOAT_EQ (pedal.extras[x], cases[x].received) << "extra " << x + 1;
    EXPECT_EQ (pedal.tempo, 97.0);
    EXPECT_EQ (pedal.drive, 0.25f);
    EXPECT_EQ (pedal.character, 0.75f);
}

TEST_F (SlotBoard, FilterSwitchedOnFadesInFromCleanStatesWhileItsFrequencyGlides)
{
    settings.slots[0].pedal = flatId;
    settle();

    settings.slots[0].hp = 200.0f;
    const auto out = run (constant (9600, 1.0f));
    // The first sample is still almost 1, so the high-pass starts from clean states under its fade
    // instead of cutting in at once.
    EXPECT_GT (out[0], 0.999f) << "the high-pass came in with a click";
    // 9600 samples (200 ms) are enough for the fade and the 200 Hz glide to settle, and the DC is
    // then gone from the output.
    EXPECT_LT (std::abs (out.back()), 1.0e-4f) << "DC passed the high-pass";
    EXPECT_NEAR (board.slots[0].hpHz, 200.0f, 0.01f);
    EXPECT_EQ (board.slots[0].hpOn, 1.0f);

    // Defaults and the ends of the range leave both filters off.
    for (float hp : { 0.0f, 20.0f })
        for (float lp : { 1000000.0f, 20000.0f })
        {
            settings.slots[0].hp = hp;
            settings.slots[0].lp = lp;
            // Settling between combinations lets every fade finish, so a filter wrongly left on
            // would show in the exact comparison.
            settle();
            const auto in = noise (512, 0.8f);
            EXPECT_EQ (run (in), in) << hp << " " << lp;
        }
}

TEST_F (SlotBoard, FilterSwitchedOnAgainDoesNotReplayItsOldState)
{
    struct Case
    {
        const char* name;
        float hp, lp;
    };
    for (const auto& c : { Case { "high-pass", 300.0f, 1000000.0f }, Case { "low-pass", 0.0f, 300.0f } })
    {
        settings = emptySettings (0);
        settings.slots[0].pedal = flatId;
        settings.slots[0].hp = c.hp;
        settings.slots[0].lp = c.lp;
        run (constant (4800, 0.5f)); // the filter holds the DC in its states

        settings.slots[0].hp = 0.0f;
        settings.slots[0].lp = 1000000.0f;
        run (constant (4800, 0.5f)); // faded out: it stops running with its states as they were
        // Silence runs while the filter is off; switched on again it must start from zero states,
        // not from the held DC, for the output to stay exactly 0.
        run (constant (4800, 0.0f));

        settings.slots[0].hp = c.hp;
        settings.slots[0].lp = c.lp;
        const auto out = run (constant (4800, 0.0f));
        EXPECT_EQ (peak (out), 0.0f) << c.name << " replayed an old state";
    }
}

TEST_F (SlotBoard, EmptySlotPassesItsInputAndShowsItsPeak)
{
    settings.slots[0].pedal = halfId;
    settings.slots[2].pedal = halfId;
    settle();

    const auto in = sine (1000.0, 48000.0, 256, 0.8f);
    std::vector<float> slotPeaks[3];
    const auto out = run (in, {},
                          [&] (int, int)
                          {
                              for (int s = 0; s < 3; ++s)
                                  slotPeaks[s].push_back (board.slots[(size_t) s].peak);
                          });

    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_EQ (out[i], in[i] * 0.5f * 0.5f);
    // The empty slot's peak is the peak of what it passes, which is slot 0's output.
    EXPECT_EQ (slotPeaks[1], slotPeaks[0]);
    // The 0.8 sine halved by slot 0 peaks near 0.4, and near 0.2 after slot 2.
    EXPECT_NEAR (slotPeaks[0].back(), 0.4f, 0.01f);
    EXPECT_NEAR (slotPeaks[2].back(), 0.2f, 0.005f);
    EXPECT_EQ (board.slots[1].reductionDb, 0.0f);
}

TEST_F (SlotBoard, ReductionOfTheRunningPedalIsRead)
{
    settings.slots[3].pedal = flatId;
    // The reduction is set directly on the test pedal in slot 3, and the board reads it back into
    // that slot's reductionDb after processing.
    testPedal (board, 3, flatId).reduction = 4.5f;
    run (constant (64, 0.5f));
    EXPECT_EQ (board.slots[3].reductionDb, 4.5f);
    EXPECT_EQ (board.slots[0].reductionDb, 0.0f);
}

TEST_F (SlotBoard, RestingBoardShowsTheInputPeakOnEverySlot)
{
    settings.input = -6.0f;
    settings.slots[2].pedal = halfId;
    settings.slots[2].on = false;
    run (constant (2048, 0.8f));

    // -6 dB turns 0.8 into about 0.401; with slot 2 switched off no pedal runs, and every slot
    // shows this input peak.
    const float expected = 0.8f * std::pow (10.0f, -6.0f / 20.0f);
    EXPECT_NEAR (board.inputPeak, expected, 1.0e-6f);
    for (const auto& slot : board.slots)
    {
        EXPECT_EQ (slot.peak, board.inputPeak);
        EXPECT_EQ (slot.reductionDb, 0.0f);
    }
}

TEST_F (SlotBoard, ChunkLengthIsLimitedTo32AndNothingHappensBelow1)
{
    settings.slots[0].pedal = halfId;
    settle();

    std::vector<float> left (100, 1.0f), right (100, 1.0f);
    board.process (left.data(), right.data(), 100, settings);
    // Only the first 32 samples are processed: sample 31 is halved by the Half pedal, while sample
    // 32 and the right channel's sample 99 keep their 1.
    EXPECT_EQ (left[31], 0.5f);
    EXPECT_EQ (left[32], 1.0f) << "processed past 32 samples";
    EXPECT_EQ (right[99], 1.0f);

    const float peakBefore = board.inputPeak;
    // A count of zero or below changes neither the buffer nor the readings.
    for (int count : { 0, -5 })
    {
        std::fill (left.begin(), left.end(), 0.7f);
        board.process (left.data(), right.data(), count, settings);
        EXPECT_EQ (left[0], 0.7f);
        EXPECT_EQ (board.inputPeak, peakBefore);
    }
}

TEST (BoardUnprepared, ProcessesSilence)
{
    Board board (testCatalogue());
    auto s = emptySettings();
    s.slots[0].pedal = flatId;
    std::vector<float> left (Board::maxChunk, 0.5f), right (Board::maxChunk, 0.5f);
    board.process (left.data(), right.data(), Board::maxChunk, s);
    // Without prepare, both channels come out silent, not passed through.
    EXPECT_EQ (peak (left), 0.0f);
    EXPECT_EQ (peak (right), 0.0f);
}

TEST (BoardCatalogue, EverySlotHoldsOneInstanceOfEveryEntry)
{
    Board board;
    const auto entries = farrow::dsp::pedalList();
    for (const auto& slot : board.slots)
        EXPECT_EQ (slot.pedals.size(), entries.size());

    board.prepare (48000.0, 2);
    auto s = emptySettings();
    for (size_t i = 0; i < entries.size(); ++i)
    {
        s.slots[i % Board::numSlots].pedal = entries[i]->id;
        // 2048 samples cover the previous pedal's 720-sample fade-out, the rest of its chunk and
        // the new pedal's fade-in, once slot indexes wrap round.
        runMono (board, noise (2048, 0.5f), s); // the previous pedal fades out first
        // current holds the entry's index in the catalogue, not its id.
        EXPECT_EQ (board.slots[i % Board::numSlots].current, (int) i) << entries[i]->name;
    }
}
