#include "engine/pedals/DelayPedal.h"
#include "TestSignals.h"
#include "engine/Catalogue.h"
#include "tests/engine/LineMemoryCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace farrow::dsp;
using namespace farrow::test;

namespace
{
constexpr double rate48 = 48000.0;

constexpr int delayIds[DelayPedal::numFlavours] = { 58, 59, 60, 61, 66, 67, 68, 69 };

/** A delay driven like the Board does, at 48 kHz unless told otherwise. */
struct DelayRig
{
    DelayPedal pedal;
    PedalRig rig;
    std::array<float, 4> extras;

    explicit DelayRig (int flavour, double rate = rate48)
        : pedal (flavour), rig (pedal, rate), extras (defaultExtras (delayIds[flavour]))
    {
    }

    void run (std::vector<float>& l, std::vector<float>& r, float time, float feedback, double bpm = 120.0)
    {
        rig.run (l, r, time, feedback, extras.data(), Board::maxChunk, bpm);
    }
};

int loudest (const std::vector<float>& x)
{
    int at = 0;
    for (int i = 1; i < (int) x.size(); ++i)
        if (std::abs (x[(size_t) i]) > std::abs (x[(size_t) at]))
            at = i;
    return at;
}

/** For a ramp a * n at the input, the echo is a * (n - delay) exactly (the cubic
        read is exact on straight lines), so the delay of every sample can be read back. */
std::vector<double> delayOfRamp (const std::vector<float>& out, double slope)
{
    std::vector<double> d (out.size());
    for (size_t n = 0; n < out.size(); ++n)
        d[n] = (double) n - out[n] / slope;
    return d;
}
} // namespace

TEST (DelayPedal, EchoTimeOfAnImpulse)
{
    struct Case
    {
        const char* what;
        int flavour;
        float time;
        double bpm;
        int samples;
    };

    const Case cases[] = {
        { "free, Time 0: 30 ms", DelayPedal::delay, 0.0f, 120.0, 1440 },
        { "free, Time 1: 1 s", DelayPedal::delay, 1.0f, 120.0, 48000 },
        { "free, the host tempo changes nothing", DelayPedal::delay, 0.0f, 60.0, 1440 },
        { "sync 120 bpm, 1/4", DelayPedal::syncDelay, 8.0f / 11.0f, 120.0, 24000 },
        { "sync 120 bpm, Time 0.5 ties to 1/4T", DelayPedal::syncDelay, 0.5f, 120.0, 16000 },
        { "sync 20 bpm, 1/2: 6 s halved twice", DelayPedal::syncDelay, 1.0f, 20.0, 72000 },
        { "sync 20 bpm, 1/4D: 4.5 s halved twice", DelayPedal::syncDelay, 10.0f / 11.0f, 20.0, 54000 },
        { "sync 20 bpm, 1/4T: 2 s exactly stays whole", DelayPedal::syncDelay, 6.0f / 11.0f, 20.0, 96000 },
        { "sync 10 bpm is taken as 20", DelayPedal::syncDelay, 8.0f / 11.0f, 10.0, 72000 },
        { "sync 5000 bpm is taken as 999 (1/32: 360.4 samples)", DelayPedal::syncDelay, 0.0f, 5000.0, 360 },
        { "sync 0 bpm is taken as 20", DelayPedal::syncDelay, 8.0f / 11.0f, 0.0, 72000 },
        { "Sync Ping, 1/4 at 120 bpm, on the left", DelayPedal::syncPing, 8.0f / 11.0f, 120.0, 24000 },
        { "Sync Dub, first pass unfiltered", DelayPedal::syncDub, 8.0f / 11.0f, 120.0, 24000 },
    };

    for (const auto& c : cases)
    {
        DelayRig d (c.flavour);
        auto left = impulse (c.samples + 600), right = left;
        d.run (left, right, c.time, 0.0f, c.bpm);

        EXPECT_EQ (loudest (left), c.samples) << c.what;
        // A whole-sample echo comes back whole; 360.4 spreads over two samples.
        EXPECT_GT (std::abs (left[(size_t) loudest (left)]), c.samples == 360 ? 0.5f : 0.999f) << c.what;
    }
}

TEST (DelayPedal, SecondsForTimeKnob)
{
    DelayPedal sync (DelayPedal::syncDelay);
    sync.setTempo (120.0);
    EXPECT_DOUBLE_EQ (sync.secondsFor (8.0f / 11.0f), 0.5);
    sync.setTempo (20.0);
    EXPECT_NEAR (sync.secondsFor (1.0f), 1.5, 1e-9);
    EXPECT_NEAR (sync.secondsFor (10.0f / 11.0f), 1.125, 1e-9);

    // A tempo that is no number leaves the last one in place.
    sync.setTempo (std::nan (""));
    EXPECT_NEAR (sync.secondsFor (1.0f), 1.5, 1e-9);
    sync.setTempo (INFINITY);
    EXPECT_NEAR (sync.secondsFor (1.0f), 1.5, 1e-9);
    sync.setTempo (2000.0);
    EXPECT_NEAR (sync.secondsFor (1.0f), 2.0 * 60.0 / 999.0, 1e-7);

    DelayPedal free (DelayPedal::delay);
    EXPECT_NEAR (free.secondsFor (0.0f), 0.03, 1e-12);
    EXPECT_NEAR (free.secondsFor (1.0f), 1.0, 1e-12);
    EXPECT_NEAR (free.secondsFor (-3.0f), 0.03, 1e-12);
    EXPECT_NEAR (free.secondsFor (std::nanf ("")), 0.03, 1e-12);
}

// A run of samples is read before any of it is written: it ends before the first
// sample whose read (from one sample nearer than its delay) would reach into it.
// Delays count as the read limits them, so a NaN or an infinity never becomes an int.
TEST (DelayPedal, ARunEndsBeforeItsReadsReachIntoIt)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* why;
        double first, later; // the delay of sample 0, and of every later one
        int laterFrom;       // the first sample with the later delay
        int lineLength, expected;
    };
    const Case cases[] = {
        { "10 back: samples 0..8 read what came before the run", 10.0, 10.0, 1, 1000, 9 },
        { "a fraction reaches as far as its whole part", 10.9, 10.9, 1, 1000, 9 },
        { "a nearer delay later in the run shortens it", 40.0, 6.0, 5, 1000, 5 },
        { "long delays: the whole run", 500.0, 500.0, 1, 1000, 64 },
        { "longer than the line: as long as the read allows", 500.0, 500.0, 1, 20, 16 },
        { "the shortest read, 2 back: one sample", 2.0, 2.0, 1, 1000, 1 },
        { "below 2 reads 2 back", 0.5, 0.5, 1, 1000, 1 },
        { "a NaN first reads 2 back", nan, 500.0, 1, 1000, 1 },
        { "a NaN later ends the run there", 500.0, nan, 7, 1000, 7 },
        { "an infinity reads as far as the line allows", inf, inf, 1, 40, 36 },
        { "minus infinity reads 2 back", -inf, 500.0, 1, 1000, 1 },
        { "a huge delay, beyond any int", 1.0e300, 1.0e300, 1, 40, 36 },
        { "a huge negative delay", 500.0, -1.0e300, 3, 1000, 3 },
    };
    for (const auto& c : cases)
    {
        double delays[64];
        for (int j = 0; j < 64; ++j)
            delays[j] = j == 0 ? c.first : (j < c.laterFrom ? 500.0 : c.later);
        EXPECT_EQ (DelayPedal::readableRun (delays, 64, c.lineLength), c.expected) << c.why;
    }

    const double one[] = { 10.0 };
    EXPECT_EQ (DelayPedal::readableRun (one, 1, 1000), 1) << "a run of one sample";
}

TEST (DelayPedal, PlainDelayEchoesDecayByFeedbackTimesMax)
{
    // Low Cut at 20 Hz and High Cut at 20 kHz take the filters out of the path
    // entirely: even a 20 Hz high-pass would leave a tail after each echo.
    for (float feedback : { 0.5f, 1.0f })
    {
        DelayRig d (DelayPedal::delay);
        auto left = impulse (6 * 1440 + 100), right = left;
        d.run (left, right, 0.0f, feedback);

        for (int k = 1; k <= 6; ++k)
        {
            const double expected = std::pow (0.93 * feedback, k - 1);
            const size_t at = (size_t) (k * 1440);
            EXPECT_NEAR (left[at], expected, 1e-5) << "echo " << k << " at feedback " << feedback;
            EXPECT_NEAR (left[at + 1], 0.0, 1e-5) << "after echo " << k;
            EXPECT_NEAR (right[at], expected, 1e-5) << "right echo " << k;
        }
        EXPECT_NEAR (peak (left, 1, 1440), 0.0, 1e-7) << "nothing before the first echo";
    }
}

TEST (DelayPedal, PingPongAlternatesLeftAndRight)
{
    const int t = 1440;
    const float feedbackMax = 0.9f;

    for (float feedback : { 0.0f, 1.0f })
    {
        DelayRig d (DelayPedal::pingPong);
        auto left = impulse (5 * t + 100), right = left;
        d.run (left, right, 0.0f, feedback);

        const double g = feedback * feedbackMax;
        const auto where = ::testing::Message() << "feedback knob " << feedback;
        EXPECT_NEAR (left[t], 1.0, 1e-5) << where;
        EXPECT_NEAR (right[t], 0.0, 1e-6) << where;
        EXPECT_NEAR (right[2 * t], 1.0, 1e-5) << where << ": the right echo comes a time later at the same level";
        EXPECT_NEAR (left[2 * t], 0.0, 1e-6) << where;
        EXPECT_NEAR (left[3 * t], g, 1e-5) << where << ": one feedback per round through both lines";
        EXPECT_NEAR (right[4 * t], g, 1e-5) << where;
        EXPECT_NEAR (left[5 * t], g * g, 1e-5) << where;
        EXPECT_NEAR (right[3 * t], 0.0, 1e-6) << where;
    }

    // The left line takes the mean of both inputs.
    DelayRig d (DelayPedal::pingPong);
    auto left = impulse (2 * t + 10), right = std::vector<float> (left.size(), 0.0f);
    d.run (left, right, 0.0f, 0.0f);
    EXPECT_NEAR (left[t], 0.5, 1e-6);
    EXPECT_NEAR (right[2 * t], 0.5, 1e-6);
}

TEST (DelayPedal, DubEchoGrowsButStaysUnderItsCeiling)
{
    // Feedback knob 1 gives 1.15 round the loop; with drive 1.6 the feedback path is
    // bounded by 1 / 1.6, so the echoes (1.15 x that path) never pass 1.15 / 1.6.
    const float ceiling = 1.15f / 1.6f;
    const int n = (int) (6.0 * rate48);

    for (float level : { 0.05f, 3.0f })
    {
        DelayRig d (DelayPedal::dubEcho);
        ASSERT_NEAR (d.extras[2] * 2.0f, 1.6f, 1e-5f);

        // A 20 ms burst at the middle of the band the cuts leave (250 Hz .. 2.2 kHz).
        auto left = sine (740.0, rate48, n, level);
        std::fill (left.begin() + 960, left.end(), 0.0f);
        auto right = left;
        d.run (left, right, 0.0f, 1.0f);

        const float first = peak (left, 1440, 2400);
        const float late = peak (left, n - 48000, n);
        EXPECT_LE (peak (left, 2400, n), ceiling + 1e-5f) << "burst " << level << ": bounded by 1.15 / drive";
        EXPECT_TRUE (allFinite (left));
        if (level < 0.1f)
            EXPECT_GT (late, 4.0f * first) << "a quiet burst grows, echo after echo";
        else
            EXPECT_GT (late, 0.1f) << "a loud one keeps sounding";
    }
}

TEST (DelayPedal, TimeGlidesWithA200msConstantAndSnapsAfterReset)
{
    // Time 0 is 30 ms; this knob asks for 60 ms.
    const float time60 = (float) (std::log (2.0) / std::log (1.0 / 0.03));
    const double slope = 1.0e-5;
    const int change = 24000, n = change + 48000;

    DelayRig d (DelayPedal::delay);
    auto left = ramp (n, slope);
    std::vector<float> before (left.begin(), left.begin() + change), beforeR = before;
    std::vector<float> after (left.begin() + change, left.end()), afterR = after;
    d.run (before, beforeR, 0.0f, 0.0f);
    d.run (after, afterR, time60, 0.0f);
    std::copy (before.begin(), before.end(), left.begin());
    std::copy (after.begin(), after.end(), left.begin() + change);

    const auto delay = delayOfRamp (left, slope);
    EXPECT_NEAR (delay[(size_t) change - 1], 1440.0, 0.01) << "steady before the change";

    for (double seconds : { 0.05, 0.2, 0.6 })
    {
        const int k = (int) (seconds * rate48);
        const double expected = 2880.0 - 1440.0 * std::exp (-(k + 1) / (0.2 * rate48));
        EXPECT_NEAR (delay[(size_t) (change + k)], expected, 0.05) << seconds << " s after the change";
    }

    // After a reset the new time holds from the first sample, with empty lines.
    d.pedal.reset();
    auto l2 = impulse (3000), r2 = l2;
    d.run (l2, r2, time60, 0.0f);
    EXPECT_EQ (loudest (l2), 2880);
    EXPECT_NEAR (peak (l2, 0, 2879), 0.0, 1e-7);
}

TEST (DelayPedal, WowWandersTheTimeAt0Point8Hz)
{
    // Wow 1 ms: the delay moves by 1 ms x (sin + 0.3 sin of four times the phase).
    DelayRig d (DelayPedal::delay);
    d.extras[3] = 1.0f;
    const double slope = 1.0e-5;
    const int n = 70000;
    auto left = ramp (n, slope), right = left;
    d.run (left, right, 0.0f, 0.0f);

    const auto delay = delayOfRamp (left, slope);
    double worst = 0.0;
    for (int i = 1600; i < n; i += 7)
    {
        const double phase = std::fmod ((i + 1) * 0.8 / rate48, 1.0);
        const double expected =
            1440.0 + 48.0 * (std::sin (twoPi * phase) + 0.3 * std::sin (twoPi * std::fmod (4.0 * phase, 1.0)));
        worst = std::max (worst, std::abs (delay[(size_t) i] - expected));
    }
    EXPECT_LT (worst, 0.05) << "largest distance from the wander, in samples";
}

class DelayLineMemory : public ::testing::TestWithParam<int>
{
};

TEST_P (DelayLineMemory, StaysInsideItsMemoryAtEveryRate)
{
    // Sync voices at 20 bpm and 1/4T sit at their longest echo (2 s); the free ones at
    // Time 1; both with the most wow.
    const int id = GetParam();
    const float extras[4] = { 1.0f, 0.0f, 1.0f, 1.0f };
    checkLineMemory (id, 2.02, extras, id >= 66 ? 6.0f / 11.0f : 1.0f, 1.0f, 20.0);
}

INSTANTIATE_TEST_SUITE_P (EveryDelay, DelayLineMemory, ::testing::ValuesIn (delayIds),
                          [] (const auto& param) { return "id" + std::to_string (param.param); });
