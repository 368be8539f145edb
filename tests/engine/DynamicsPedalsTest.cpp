#include "engine/pedals/DynamicsPedals.h"
#include "TestSignals.h"
#include "engine/Catalogue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace farrow::dsp;
using namespace farrow::test;

namespace
{
constexpr double rate = 48000.0;

std::vector<float> square (double f, int n, float a)
{
    std::vector<float> out ((size_t) n);
    for (int i = 0; i < n; ++i)
        out[(size_t) i] = std::fmod (i * f / rate, 1.0) < 0.5 ? a : -a;
    return out;
}

/** The ceiling the limiter computes from its extra (in float, as it does). */
float ceilingFor (float extra) { return std::pow (10.0f, -12.0f * (1.0f - extra) / 20.0f); }

constexpr int compId[] = { 43, 44, 45, 46 };
constexpr int limiterId[] = { 47, 48, 49, 50 };
} // namespace

TEST (Compressor, SteadyLevelAtFullAmountGivesReductionAndMakeupOfTheCurve)
{
    // Comp: ratio 4, knee 6 dB, threshold -36 dB at Amount 1; the automatic
    // make-up is 36 x 0.75 x 0.55 = 14.85 dB.
    struct Case
    {
        double inDb, reductionDb, outDb;
    };
    const Case cases[] = {
        { -12.0, 18.0, -15.15 },     // 24 dB over: 18 dB down, 14.85 dB up
        { -60.0, 0.0, -45.15 },      // far below the knee: make-up alone
        { -36.0, 0.5625, -21.7125 }, // at the threshold, inside the knee: 3^2 / 12 x 0.75
    };

    const auto extras = defaultExtras (43);
    ASSERT_NEAR (1.5f + 18.5f * extras[0], 4.0f, 1e-4f);
    ASSERT_NEAR (18.0f * extras[2], 6.0f, 1e-4f);

    for (const auto& c : cases)
    {
        CompressorPedal comp (CompressorPedal::comp);
        PedalRig rig (comp, rate);
        const float a = (float) std::pow (10.0, c.inDb / 20.0);
        auto out = rig.runMono (square (100.0, 48000, a), 1.0f, 0.5f, extras.data());

        EXPECT_NEAR (toDb (peak (out, 40000)), c.outDb, 0.01) << "output at " << c.inDb << " dBFS";
        EXPECT_NEAR (comp.reductionDb(), c.reductionDb, 0.01) << "reported reduction at " << c.inDb << " dBFS";
    }
}

TEST (Compressor, AmountZeroIsUnityGainBelowTheKnee)
{
    // Comp, Glue and Opto: at Amount 0 the threshold is 0 dB, so -12 dBFS is below
    // half of every default knee; no reduction and no automatic make-up.
    for (int flavour : { 0, 2, 3 })
    {
        CompressorPedal comp (flavour);
        PedalRig rig (comp, rate);
        const auto extras = defaultExtras (compId[flavour]);
        const auto in = sine (440.0, rate, 9600, 0.25f);
        auto l = in, r = in;
        rig.run (l, r, 0.0f, 0.5f, extras.data());
        for (size_t i = 0; i < in.size(); ++i)
            ASSERT_EQ (l[i], in[i]) << "flavour " << flavour << " at sample " << i;
        EXPECT_EQ (comp.reductionDb(), 0.0f);
    }
}

TEST (Compressor, GlueHearsBassLessThanMids)
{
    auto reductionAt = [] (double f)
    {
        CompressorPedal glue (CompressorPedal::glue);
        PedalRig rig (glue, rate);
        const auto extras = defaultExtras (45);
        rig.runMono (sine (f, rate, 48000, 0.5f), 1.0f, 0.0f, extras.data());
        return glue.reductionDb();
    };

    const float bass = reductionAt (50.0), mids = reductionAt (1000.0);
    EXPECT_GT (mids, 5.0f);
    EXPECT_LT (bass, mids - 2.0f) << "50 Hz: " << bass << " dB, 1 kHz: " << mids << " dB";
}

TEST (Compressor, OptoReleasesADeepReductionFasterAndAShallowOneSlower)
{
    // How much of the reduction is left after 100 ms of the release (1 s), once
    // the detector has let go (300 ms after the burst). A plain release keeps
    // exp(-0.1) of it whatever its depth; the Opto's speed follows the depth.
    auto keptOver100ms = [] (int flavour, float burst)
    {
        CompressorPedal comp (flavour);
        PedalRig rig (comp, rate);
        auto extras = defaultExtras (compId[flavour]);
        extras[0] = 1.0f; // 20 : 1
        extras[2] = 0.0f; // hard knee
        rig.runMono (square (100.0, 24000, burst), 1.0f, 1.0f, extras.data());
        rig.runMono (std::vector<float> (14400, 0.0f), 1.0f, 1.0f, extras.data());
        const float before = comp.reductionDb();
        rig.runMono (std::vector<float> (4800, 0.0f), 1.0f, 1.0f, extras.data());
        return comp.reductionDb() / before;
    };

    const float plain = keptOver100ms (CompressorPedal::glue, 1.0f);
    EXPECT_NEAR (plain, std::exp (-0.1f), 0.01f);
    EXPECT_LT (keptOver100ms (CompressorPedal::opto, 1.0f), plain - 0.05f) << "deep";
    EXPECT_GT (keptOver100ms (CompressorPedal::opto, 0.02f), plain + 0.005f) << "shallow";
}

TEST (Limiter, NoSampleEverPassesTheCeiling)
{
    // +24 dB of gain on loud noise, every flavour, the ceiling at its ends and its default.
    const float ceilingExtras[] = { 0.0f, 0.916667f, 1.0f };
    const float expected[] = { 0.251189f, 0.891251f, 1.0f };

    for (int flavour = 0; flavour < 4; ++flavour)
    {
        for (int e = 0; e < 3; ++e)
        {
            const float c = ceilingFor (ceilingExtras[e]);
            ASSERT_NEAR (c, expected[e], 1e-6f);

            for (double running : { 48000.0, 384000.0 })
            {
                LimiterPedal lim (flavour);
                PedalRig rig (lim, running);
                const float extras[4] = { ceilingExtras[e], 0.5f, 0.5f, 0.5f };
                auto l = noise (48000, 1.0f, 7), r = noise (48000, 1.0f, 99);
                for (float second : { 0.0f, 0.5f, 1.0f })
                {
                    auto tl = l, tr = r;
                    rig.run (tl, tr, 1.0f, second, extras, 256);
                    EXPECT_LE (std::max (peak (tl), peak (tr)), c)
                        << "flavour " << flavour << ", ceiling " << c << ", second knob " << second << ", rate "
                        << running;
                }
                EXPECT_GT (lim.reductionDb(), 10.0f);
            }
        }
    }
}

TEST (Limiter, DcAtFullScaleIsHeldAtTheCeiling)
{
    // DC 1.0 at 0 dB gain and a -1 dB ceiling: 0.891251 out, 1.00 dB reduction,
    // for the Limiter and for the Clipper at Soft 0.
    const auto extras = defaultExtras (47);
    for (int flavour : { LimiterPedal::limiter, LimiterPedal::clipper })
    {
        LimiterPedal lim (flavour);
        PedalRig rig (lim, rate);
        auto out = rig.runMono (std::vector<float> (4800, 1.0f), 0.0f, 0.0f, extras.data());
        EXPECT_NEAR (out.back(), 0.891251f, 1e-6f) << "flavour " << flavour;
        EXPECT_NEAR (lim.reductionDb(), 1.00f, 0.005f) << "flavour " << flavour;
    }
}

TEST (Limiter, ClipperAtSoftZeroCutsSquarelyAndReportsTheDeepestCut)
{
    const auto extras = defaultExtras (49);
    LimiterPedal clip (LimiterPedal::clipper);
    PedalRig rig (clip, rate);

    auto out = rig.runMono (square (1000.0, 960, 2.0f), 0.0f, 0.0f, extras.data());
    for (float s : out)
        ASSERT_NEAR (std::abs (s), 0.891251f, 1e-6f);
    EXPECT_NEAR (clip.reductionDb(), 7.02f, 0.005f);

    // Within one call the report follows the largest peak, not the last one.
    std::vector<float> l { 0.5f, 1.5f, 3.0f, 1.2f, 0.2f }, r (5, 0.0f);
    clip.process (l.data(), r.data(), 5, 0.0f, 0.0f);
    EXPECT_NEAR (clip.reductionDb(), 20.0f * std::log10 (3.0f / 0.891251f), 1e-3f);
    EXPECT_FLOAT_EQ (l[0], 0.5f); // below the ceiling nothing changes
    EXPECT_FLOAT_EQ (l[4], 0.2f);

    // Soft 1 rounds: the same square comes out at tanh of it, below the ceiling.
    LimiterPedal round (LimiterPedal::clipper);
    PedalRig roundRig (round, rate);
    auto soft = roundRig.runMono (square (1000.0, 960, 2.0f), 0.0f, 1.0f, extras.data());
    EXPECT_NEAR (soft.back(), -std::tanh (2.0f / 0.891251f) * 0.891251f, 1e-5f);
}

TEST (Limiter, ReleaseTimesFollowTheKnob)
{
    // After a burst the gain comes back as 1 - (1 - e) r^k; fitted from the
    // reported reductions of two later calls. Maximize releases 0.3 times faster.
    struct Case
    {
        int flavour;
        float knob;
        double ms;
    };
    const Case cases[] = {
        { LimiterPedal::limiter, 0.0f, 10.0 },
        { LimiterPedal::limiter, 1.0f, 800.0 },
        { LimiterPedal::maximize, 0.0f, 3.0 },
        { LimiterPedal::maximize, 1.0f, 240.0 },
        { LimiterPedal::vintage, 0.5f, 10.0 * std::sqrt (80.0) },
    };

    const auto extras = defaultExtras (47);
    for (const auto& c : cases)
    {
        LimiterPedal lim (c.flavour);
        PedalRig rig (lim, rate);
        rig.runMono (std::vector<float> (4800, 2.0f), 0.0f, c.knob, extras.data());

        std::vector<float> l (32, 0.1f), r (32, 0.1f);
        auto gainAfterCall = [&]
        {
            lim.process (l.data(), r.data(), 32, 0.0f, c.knob);
            return std::pow (10.0, -lim.reductionDb() / 20.0); // the first sample's gain
        };
        const double first = gainAfterCall();
        const double second = gainAfterCall();
        const double tau = -32.0 / (rate * std::log ((1.0 - second) / (1.0 - first)));
        EXPECT_NEAR (tau * 1000.0, c.ms, c.ms * 0.02) << "flavour " << c.flavour << ", knob " << c.knob;
    }
}

TEST (Limiter, VintageLetsTheFrontOfANoteIntoItsCurve)
{
    const auto extras = defaultExtras (50);
    std::vector<float> note (4800, 4.0f);

    LimiterPedal vintage (LimiterPedal::vintage), hard (LimiterPedal::limiter);
    PedalRig vr (vintage, rate), hr (hard, rate);
    auto v = vr.runMono (note, 0.0f, 0.5f, extras.data());
    hr.runMono (note, 0.0f, 0.5f, extras.data());

    const float c = 0.891251f;
    EXPECT_GT (v[0], std::tanh (1.0f) * c + 0.1f) << "the first sample is caught late, into the tanh";
    EXPECT_LE (peak (v), c);
    EXPECT_NEAR (v.back(), std::tanh (1.0f) * c, 1e-4f) << "once caught, the sample sits at the ceiling into tanh";
    EXPECT_NEAR (hard.reductionDb(), 20.0f * std::log10 (4.0f / c), 1e-3f);
}

TEST (DynamicsPedals, EveryFlavourMakesItsKindAndStartsClean)
{
    for (int f = 0; f < 4; ++f)
    {
        for (int id : { compId[f], limiterId[f] })
        {
            const auto* info = findPedal (id);
            ASSERT_NE (info, nullptr);
            auto pedal = info->make();
            if (id == compId[f])
            {
                EXPECT_NE (dynamic_cast<CompressorPedal*> (pedal.get()), nullptr) << info->name;
                const auto& voice = CompressorPedal::voiceFor (f);
                EXPECT_NEAR (1.5f + 18.5f * info->extras[0].defaultValue, voice.ratio, 0.001f) << info->name;
                EXPECT_NEAR (0.1f * std::pow (1000.0f, info->extras[1].defaultValue), voice.attackMs, 0.001f)
                    << info->name;
                EXPECT_NEAR (18.0f * info->extras[2].defaultValue, voice.kneeDb, 0.001f) << info->name;
            }
            else
                EXPECT_NE (dynamic_cast<LimiterPedal*> (pedal.get()), nullptr) << info->name;

            EXPECT_EQ (pedal->memoryNeeded (384000.0), 0) << info->name;
            PedalRig rig (*pedal, rate);
            auto loud = noise (4800, 4.0f);
            rig.runMono (loud, 1.0f, 0.3f, defaultExtras (id).data());
            EXPECT_GT (pedal->reductionDb(), 0.0f) << info->name;

            pedal->reset();
            EXPECT_EQ (pedal->reductionDb(), 0.0f) << info->name;
            auto silent = rig.runMono (std::vector<float> (480, 0.0f), 1.0f, 0.3f, defaultExtras (id).data());
            EXPECT_EQ (peak (silent), 0.0f) << info->name;
            EXPECT_EQ (pedal->reductionDb(), 0.0f) << info->name;
        }
    }
}
