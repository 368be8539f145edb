#include "engine/pedals/ModPedal.h"
#include "TestSignals.h"
#include "engine/Catalogue.h"
#include "tests/engine/LineMemoryCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

using namespace farrow::dsp;
using namespace farrow::test;

namespace
{
constexpr double rate48 = 48000.0;
constexpr int modIds[ModPedal::numFlavours] = { 23, 24, 25, 26, 27, 28, 29, 30, 35, 36, 37, 38 };

/** A modulation pedal driven like the Board does, with its catalogue extras. */
struct ModRig
{
    ModPedal pedal;
    PedalRig rig;
    std::array<float, 4> extras;

    explicit ModRig (int flavour, double rate = rate48)
        : pedal (flavour), rig (pedal, rate), extras (defaultExtras (modIds[flavour]))
    {
    }

    void run (std::vector<float>& l, std::vector<float>& r, float rate, float depth)
    {
        rig.run (l, r, rate, depth, extras.data());
    }
};

/** Frequency of a steady sine from its rising zero crossings over [from, to). */
double zeroCrossingHz (const std::vector<float>& x, int from, int to, double rate)
{
    double first = -1.0, last = -1.0;
    int count = 0;
    for (int i = from + 1; i < to; ++i)
    {
        const float a = x[(size_t) i - 1], b = x[(size_t) i];
        if (a < 0.0f && b >= 0.0f)
        {
            const double t = i - 1 + a / (double) (a - b);
            if (count == 0)
                first = t;
            last = t;
            ++count;
        }
    }
    return count > 1 ? (count - 1) * rate / (last - first) : 0.0;
}

/** Sum and centre of the samples of x in [from, to): one echo smeared by the cubic read. */
struct Blip
{
    double sum = 0.0, centre = 0.0;
};

Blip blip (const std::vector<float>& x, int from, int to)
{
    Blip b;
    double moment = 0.0;
    for (int i = from; i < to; ++i)
    {
        b.sum += x[(size_t) i];
        moment += (double) i * x[(size_t) i];
    }
    b.centre = moment / b.sum;
    return b;
}
} // namespace

TEST (ModPedal, DepthZeroIsAFixedDelay)
{
    struct Case
    {
        const char* what;
        int flavour;
        double rate;
        float dry, delayed;
        int delay;
    };

    const Case cases[] = {
        { "Zero: both taps at 3 ms", ModPedal::zero, 48000.0, 0.0f, 1.2f, 144 },
        { "Vibrato: 4 ms, nothing dry", ModPedal::vibrato, 48000.0, 0.0f, 1.0f, 192 },
        { "Chorus: 12 ms", ModPedal::chorus, 48000.0, 0.71f, 0.71f, 576 },
        { "Zero at 96 kHz", ModPedal::zero, 96000.0, 0.0f, 1.2f, 288 },
        { "Vibrato at 96 kHz", ModPedal::vibrato, 96000.0, 0.0f, 1.0f, 384 },
        { "Chorus at 96 kHz", ModPedal::chorus, 96000.0, 0.71f, 0.71f, 1152 },
    };

    for (const auto& c : cases)
    {
        const int n = 8000;
        const auto inL = noise (n, 0.5f, 1), inR = noise (n, 0.5f, 2);
        for (float rateKnob : { 0.0f, 1.0f })
        {
            ModRig m (c.flavour, c.rate);
            auto left = inL, right = inR;
            m.run (left, right, rateKnob, 0.0f);

            // The delayed part is x[n - D - e] for a small e: to first order the cubic
            // read gives x[n - D] + e (x[n - D - 1] - x[n - D + 1]) / 2. Fit e, then
            // what remains must be nothing.
            for (int side = 0; side < 2; ++side)
            {
                const auto& in = side == 0 ? inL : inR;
                const auto& out = side == 0 ? left : right;
                double num = 0.0, den = 0.0;
                std::vector<double> miss ((size_t) n, 0.0), slope ((size_t) n, 0.0);
                for (int i = c.delay + 2; i < n; ++i)
                {
                    const double tap = (out[(size_t) i] - c.dry * in[(size_t) i]) / c.delayed;
                    miss[(size_t) i] = tap - in[(size_t) (i - c.delay)];
                    slope[(size_t) i] = 0.5 * (in[(size_t) (i - c.delay - 1)] - in[(size_t) (i - c.delay + 1)]);
                    num += miss[(size_t) i] * slope[(size_t) i];
                    den += slope[(size_t) i] * slope[(size_t) i];
                }
                const double e = num / den;
                double rest = 0.0;
                for (int i = c.delay + 2; i < n; ++i)
                    rest = std::max (rest, std::abs (miss[(size_t) i] - e * slope[(size_t) i]));

                const auto where = ::testing::Message() << c.what << ", rate knob " << rateKnob << ", side " << side;
                EXPECT_LT (std::abs (e), 1e-3) << where << ": delay off by " << e << " samples";
                EXPECT_LT (rest, 1e-5) << where;
                double early = 0.0;
                for (int i = 0; i < c.delay - 1; ++i)
                    early = std::max (early, (double) std::abs (out[(size_t) i] - c.dry * in[(size_t) i]));
                EXPECT_LT (early, 1e-6) << where << ": nothing delayed comes early";
            }
        }
    }
}

TEST (ModPedal, ChorusDepthShrinksAtFastRates)
{
    // 5 ms of depth (240 samples) below 1 Hz; at 6 Hz only a sixth of it.
    struct Case
    {
        float rateKnob;
        double swing;
    };
    const Case cases[] = {
        { 1.0f, 40.0 },                                        // 6 Hz
        { (float) (std::log (5.0) / std::log (60.0)), 240.0 }, // 0.5 Hz
    };

    const double slope = 1.0e-5;
    const int n = 110000;
    for (const auto& c : cases)
    {
        ModRig m (ModPedal::chorus);
        auto left = ramp (n, slope), right = left;
        const auto input = left;
        m.run (left, right, c.rateKnob, 1.0f);

        // The dry part is known exactly; what is left is the tap on the ramp.
        double lowest = 1e9, highest = -1e9;
        for (int i = 2000; i < n; ++i)
        {
            const double tap = (left[(size_t) i] - 0.71f * input[(size_t) i]) / 0.71;
            const double delay = i - tap / slope;
            lowest = std::min (lowest, delay);
            highest = std::max (highest, delay);
        }
        EXPECT_NEAR ((highest - lowest) / 2.0, c.swing, 0.3) << "rate knob " << c.rateKnob;
        EXPECT_NEAR ((highest + lowest) / 2.0, 576.0, 0.3) << "rate knob " << c.rateKnob;
    }
}

TEST (ModPedal, EnsembleHasThreeVoicesAThirdOfATurnApart)
{
    const float voiceGain = 0.75f / std::sqrt (3.0f);

    // Depth 0: bases 9, 10.9 and 12.8 ms, each 0.75 / sqrt 3, beside 0.6 dry.
    {
        ModRig m (ModPedal::ensemble);
        auto left = impulse (1000), right = left;
        m.run (left, right, 0.0f, 0.0f);

        EXPECT_NEAR (left[0], 0.6f, 1e-6f);
        EXPECT_NEAR (left[432], voiceGain, 1e-6f) << "9 ms";
        const double bases[] = { 432.0, 523.2, 614.4 };
        for (double base : bases)
        {
            const auto b = blip (left, (int) base - 5, (int) base + 6);
            EXPECT_NEAR (b.sum, voiceGain, 1e-5) << "voice at " << base;
            EXPECT_NEAR (b.centre, base, 1e-3) << "voice at " << base;
        }
    }

    // Depth 1 at 0.15 Hz: an impulse comes back from voice v when t = its delay at t,
    // with the voices' waves a third of a turn apart (plus the shimmer).
    {
        ModRig m (ModPedal::ensemble);
        auto left = impulse (1000), right = left;
        m.run (left, right, 0.0f, 1.0f);

        const double rateHz = 0.15, step = rateHz / rate48;
        auto delayOf = [&] (int v, double t)
        {
            const double main = (t + 1.0) * step, shimmer = 5.83 * main;
            const double wave =
                0.75 * std::sin (twoPi * (v / 3.0 + main)) + 0.25 * std::sin (twoPi * (0.37 * v + shimmer));
            return (9.0 + 1.9 * v + 3.5 * wave) * 48.0;
        };

        for (int v = 0; v < 3; ++v)
        {
            double t = 500.0;
            for (int k = 0; k < 20; ++k)
                t = delayOf (v, t);
            const auto b = blip (left, (int) t - 5, (int) t + 6);
            EXPECT_NEAR (b.centre, t, 0.5) << "voice " << v;
            EXPECT_NEAR (b.sum, voiceGain, 0.01) << "voice " << v;
        }
    }
}

TEST (ModPedal, MetalFeedsBackInverted)
{
    // Its Feedback extra's default is -90 %; at depth 0 the echoes of an impulse come
    // every 0.8 ms (plus the sample the feedback waits), each -0.9 times the last.
    ModRig m (ModPedal::metal);
    auto left = impulse (200), right = left;
    m.run (left, right, 0.5f, 0.0f);
    EXPECT_NEAR (m.pedal.currentFeedback(), -0.9f, 1e-4f);

    const auto first = blip (left, 33, 45), second = blip (left, 72, 85), third = blip (left, 111, 124);
    EXPECT_NEAR (first.sum, 0.35, 1e-5);
    EXPECT_NEAR (first.centre, 38.4, 1e-3);
    EXPECT_NEAR (second.sum / first.sum, -0.9, 1e-4);
    EXPECT_NEAR (second.centre, 77.8, 1e-3);
    EXPECT_NEAR (third.sum / second.sum, -0.9, 1e-4);
}

TEST (ModPedal, DetuneMovesTheCopiesUpAndDown)
{
    struct Case
    {
        float detune;
        double cents;
    };
    const Case cases[] = { { 1.0f, 40.0 }, { 0.0f, 3.0 } };

    const int n = 3 * 48000;
    const auto input = sine (1000.0, rate48, n, 0.5f);
    for (const auto& c : cases)
    {
        ModRig m (ModPedal::detune);
        auto left = input, right = input;
        m.run (left, right, c.detune, 1.0f);

        // Take away the dry part, which is known exactly.
        for (int i = 0; i < n; ++i)
        {
            left[(size_t) i] -= input[(size_t) i] * 0.71f;
            right[(size_t) i] -= input[(size_t) i] * 0.71f;
        }

        const double up = 1000.0 * std::pow (2.0, c.cents / 1200.0), down = 1000.0 * std::pow (2.0, -c.cents / 1200.0);
        EXPECT_NEAR (zeroCrossingHz (left, 4800, n, rate48), up, 0.01) << c.cents << " cents, left";
        EXPECT_NEAR (zeroCrossingHz (right, 4800, n, rate48), down, 0.01) << c.cents << " cents, right";
    }

    // Spread 0: both sides hear both copies, half each.
    ModRig m (ModPedal::detune);
    auto left = input, right = input;
    m.run (left, right, 1.0f, 0.0f);
    for (int i = 0; i < n; ++i)
        left[(size_t) i] -= input[(size_t) i] * 0.71f;
    const double half = toDb (0.5 * 0.71 * 0.5);
    EXPECT_NEAR (levelDb (left, 1023.3739, rate48, 4800, n), half, 0.2) << "the copy above";
    EXPECT_NEAR (levelDb (left, 977.1600, rate48, 4800, n), half, 0.2) << "the copy below";
}

TEST (ModPedal, RotarySpeedChangesGlideOverSeconds)
{
    ModRig m (ModPedal::rotary);
    std::vector<float> left (24000), right (24000);
    m.run (left, right, 0.0f, 1.0f);
    EXPECT_NEAR (m.pedal.currentRate(), 0.7, 1e-5) << "the first chunk starts at the knob";
    EXPECT_NEAR (m.pedal.currentDrumRate(), 0.85 * 0.7, 1e-5);

    // Chunks of Board::maxChunk (32): 1.2 s and 2.5 s are whole numbers of them.
    std::vector<float> l2 (57600), r2 (57600);
    m.run (l2, r2, 1.0f, 1.0f);
    const double expected = 1.0 - std::exp (-1.0);
    EXPECT_NEAR ((m.pedal.currentRate() - 0.7) / (7.0 - 0.7), expected, 1e-4) << "horn after 1.2 s";

    std::vector<float> l3 (120000 - 57600), r3 (l3.size());
    m.run (l3, r3, 1.0f, 1.0f);
    EXPECT_NEAR ((m.pedal.currentDrumRate() - 0.595) / (5.95 - 0.595), expected, 1e-4) << "drum after 2.5 s";
}

TEST (ModPedal, WowAndWarbleRepeatAfterEveryReset)
{
    for (int flavour : { (int) ModPedal::wow, (int) ModPedal::warble })
    {
        const int n = 48000;
        const auto input = noise (n, 0.5f);
        ModRig m (flavour);

        std::vector<std::vector<float>> takes;
        for (int take = 0; take < 3; ++take)
        {
            auto left = input, right = input;
            m.run (left, right, 0.7f, 1.0f);
            takes.push_back (left);
            m.pedal.reset();
        }

        ModRig fresh (flavour);
        auto left = input, right = input;
        fresh.run (left, right, 0.7f, 1.0f);
        takes.push_back (left);

        for (size_t k = 1; k < takes.size(); ++k)
            EXPECT_TRUE (takes[k] == takes[0]) << "flavour " << flavour << ", take " << k;

        // And it does move: the output is not the input at the base delay.
        const int base = flavour == ModPedal::wow ? 576 : 384;
        double distance = 0.0;
        for (int i = 2000; i < n; ++i)
            distance = std::max (distance, (double) std::abs (takes[0][(size_t) i] - input[(size_t) (i - base)]));
        EXPECT_GT (distance, 0.1) << "flavour " << flavour;
    }
}

TEST (ModPedal, FlangersStayBoundedAtTheirExtremeFeedback)
{
    // The copy that goes round again is bent below 5 and |feedback| <= 0.95, so a
    // line never holds more than the input + 4.75, and a cubic read overshoots that
    // by at most a quarter.
    const float level = 4.0f;
    const auto input = noise (96000, level, 7);

    for (int flavour : { (int) ModPedal::flanger, (int) ModPedal::jet })
        for (float feedbackExtra : { 0.0f, 1.0f })
            for (float rateKnob : { 0.0f, 1.0f })
            {
                ModRig m (flavour);
                m.extras[0] = feedbackExtra;
                auto left = input, right = input;
                m.run (left, right, rateKnob, 1.0f);

                const auto& v = ModPedal::voiceFor (flavour);
                const float bound = v.dry * level + v.wet * 1.25f * (level + 0.95f * 5.0f);
                const auto where = ::testing::Message() << "flavour " << flavour << ", feedback extra " << feedbackExtra
                                                        << ", rate knob " << rateKnob;
                EXPECT_TRUE (allFinite (left) && allFinite (right)) << where;
                EXPECT_LT (std::max (peak (left), peak (right)), bound) << where;
            }
}

class ModLineMemory : public ::testing::TestWithParam<int>
{
};

TEST_P (ModLineMemory, StaysInsideItsMemoryAtEveryRate)
{
    // The longest delays: the most depth, the longest Delay extra, feedback all the way.
    const float extras[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
    for (float rateKnob : { 0.0f, 1.0f })
        checkLineMemory (GetParam(), 0.08, extras, rateKnob, 1.0f, 120.0);
}

INSTANTIATE_TEST_SUITE_P (EveryModulation, ModLineMemory, ::testing::ValuesIn (modIds),
                          [] (const auto& param) { return "id" + std::to_string (param.param); });
