#include "engine/pedals/StereoPedal.h"
#include "TestSignals.h"
#include "engine/Catalogue.h"
#include "tests/engine/LineMemoryCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace farrow::dsp;
using namespace farrow::test;

namespace
{
constexpr double rate = 48000.0;
constexpr int stereoId[] = { 70, 71, 72, 73 };

/** Haas extras: side, bass mono, tone (normalised). */
std::vector<float> haasExtras (float side, float bassMono, float tone = 1.0f) { return { side, bassMono, tone, 0.0f }; }
} // namespace

TEST (Width, HundredPercentWithBassMonoAtItsBottomIsTheIdentity)
{
    StereoPedal w (StereoPedal::width);
    PedalRig rig (w, rate);
    const auto inL = noise (9600, 0.8f, 1), inR = noise (9600, 0.8f, 2);
    auto l = inL, r = inR;
    rig.run (l, r, 0.5f, 0.0f, nullptr);
    for (size_t i = 0; i < l.size(); ++i)
    {
        ASSERT_NEAR (l[i], inL[i], 1e-6f) << "sample " << i;
        ASSERT_NEAR (r[i], inR[i], 1e-6f) << "sample " << i;
    }
}

TEST (Width, ZeroGivesTheMidOnBothSidesAndBassMonoTakesOnlyTheLows)
{
    StereoPedal w (StereoPedal::width);
    PedalRig rig (w, rate);
    auto l = noise (4800, 0.8f, 1), r = noise (4800, 0.8f, 2);
    std::vector<float> mid (l.size());
    for (size_t i = 0; i < l.size(); ++i)
        mid[i] = 0.5f * (l[i] + r[i]);
    rig.run (l, r, 0.0f, 0.7f, nullptr);
    for (size_t i = 0; i < l.size(); ++i)
    {
        ASSERT_EQ (l[i], mid[i]);
        ASSERT_EQ (r[i], mid[i]);
    }

    // Width 200 % with Bass Mono at 500 Hz: a 40 Hz difference of the sides is
    // taken out, a 5 kHz difference doubled.
    for (auto [f, expectedDb] : { std::pair { 40.0, -12.0 }, std::pair { 5000.0, 6.0 } })
    {
        StereoPedal wide (StereoPedal::width);
        PedalRig wr (wide, rate);
        auto sl = sine (f, rate, 48000, 0.25f), sr = sine (f, rate, 48000, -0.25f);
        wr.run (sl, sr, 1.0f, 1.0f, nullptr);
        std::vector<float> side (sl.size());
        for (size_t i = 0; i < sl.size(); ++i)
            side[i] = 0.5f * (sl[i] - sr[i]);
        const double db = levelDb (side, f, rate, 24000, 48000) - toDb (0.25);
        if (expectedDb < 0.0)
            EXPECT_LT (db, expectedDb) << f << " Hz";
        else
            EXPECT_NEAR (db, expectedDb, 0.2) << f << " Hz";
    }
}

TEST (WideAndSpreader, TheSumOfTheSidesStaysFlatForAMonoInput)
{
    // Whatever the knobs, L + R of a mono input is the input through an allpass,
    // doubled: flat within 0.01 dB from the lows to the top.
    const double freqs[] = { 25.0, 60.0, 150.0, 400.0, 1000.0, 2500.0, 6000.0, 12000.0, 19000.0 };
    struct Case
    {
        int flavour;
        float k1, k2;
    };
    const Case cases[] = {
        { StereoPedal::wide, 1.0f, 0.0f },     { StereoPedal::wide, 0.6f, 0.7f },
        { StereoPedal::spreader, 1.0f, 0.5f }, { StereoPedal::spreader, 1.0f, 0.0f },
        { StereoPedal::spreader, 0.8f, 1.0f },
    };

    for (double running : { 48000.0, 192000.0 })
    {
        for (const auto& c : cases)
        {
            const auto extras = defaultExtras (stereoId[c.flavour]);
            for (double f : freqs)
            {
                StereoPedal pedal (c.flavour);
                PedalRig rig (pedal, running);
                const int n = (int) running; // one second: the 2.5 Hz stages settle
                const auto in = sine (f, running, n, 0.5f);
                auto l = in, r = in;
                rig.run (l, r, c.k1, c.k2, extras.data(), 256);

                std::vector<float> sum ((size_t) n);
                for (int i = 0; i < n; ++i)
                    sum[(size_t) i] = l[(size_t) i] + r[(size_t) i];
                const int from = n / 2;
                const double gain = levelDb (sum, f, running, from, n) - levelDb (in, f, running, from, n);
                EXPECT_NEAR (gain, toDb (2.0), 0.01) << "flavour " << c.flavour << " (" << c.k1 << ", " << c.k2
                                                     << ") at " << f << " Hz, rate " << running;

                // ... while the sides do differ.
                if (f == 1000.0)
                {
                    std::vector<float> difference ((size_t) n);
                    for (int i = 0; i < n; ++i)
                        difference[(size_t) i] = l[(size_t) i] - r[(size_t) i];
                    EXPECT_GT (rms (difference, from), 0.05) << "flavour " << c.flavour << " at " << f << " Hz";
                }
            }
        }
    }
}

TEST (WideAndSpreader, AllpassChainsFollowTheirStartAndStopBelowTheTop)
{
    // Stages every factor of 4 from 2.5 Hz (direct) and 5 Hz (side), up to 0.42 x rate, at most 8.
    struct Case
    {
        double rate;
        int direct, side;
    };
    const Case cases[] = { { 48000.0, 7, 6 }, { 192000.0, 8, 7 }, { 384000.0, 8, 8 }, { 22050.0, 6, 6 } };
    for (const auto& c : cases)
    {
        StereoPedal pedal (StereoPedal::wide);
        PedalRig rig (pedal, c.rate);
        EXPECT_EQ (pedal.chain (0).stages, c.direct) << c.rate;
        EXPECT_EQ (pedal.chain (1).stages, c.direct) << c.rate;
        EXPECT_EQ (pedal.chain (2).stages, c.side) << c.rate;
    }
}

TEST (Haas, AmountOneDelaysTheHeldSideByTheTimeKnob)
{
    // 0.5 ms at knob 0 (24 samples at 48 kHz) to 40 ms at knob 1 (1920 samples);
    // Bass Mono and Tone at their ends are out of the path.
    struct Case
    {
        float time, side;
        int delay;
        bool rightHeld;
    };
    const Case cases[] = {
        { 0.0f, 1.0f, 24, true },
        { 1.0f, 1.0f, 1920, true },
        { 0.5f, 1.0f, 215, true }, // 0.0005 x 80^0.5 s = 4.47 ms
        { 0.0f, 0.0f, 24, false },
    };

    for (const auto& c : cases)
    {
        StereoPedal haas (StereoPedal::haas);
        PedalRig rig (haas, rate);
        const auto extras = haasExtras (c.side, 0.0f);
        auto l = impulse (4096, 10), r = impulse (4096, 10);
        rig.run (l, r, c.time, 1.0f, extras.data());

        const auto& held = c.rightHeld ? r : l;
        const auto& other = c.rightHeld ? l : r;
        EXPECT_EQ (other, impulse (4096, 10)) << "the other side passes untouched";
        if (c.time == 0.5f)
        {
            // A fractional delay: the energy sits around 214.66 samples after the impulse.
            double centre = 0.0, energy = 0.0;
            for (int i = 0; i < 4096; ++i)
            {
                centre += i * (double) held[(size_t) i] * held[(size_t) i];
                energy += (double) held[(size_t) i] * held[(size_t) i];
            }
            EXPECT_NEAR (centre / energy - 10.0, 0.0005 * std::sqrt (80.0) * rate, 0.5);
        }
        else
        {
            EXPECT_NEAR (held[(size_t) (10 + c.delay)], 1.0f, 1e-4f) << "time knob " << c.time;
            EXPECT_LT (peak (held, 0, 10 + c.delay), 1e-4f) << "time knob " << c.time;
        }
    }
}

TEST (Haas, TheLowsBelowBassMonoAreNotDelayed)
{
    // A step on the held side with 40 ms of delay: with Bass Mono at 120 Hz the
    // step (all lows) is through long before the delay is over; without it the
    // held side stays silent for the whole delay.
    auto stepAt1000 = [] (float bassMono)
    {
        StereoPedal haas (StereoPedal::haas);
        PedalRig rig (haas, rate);
        const auto extras = haasExtras (1.0f, bassMono);
        auto l = std::vector<float> (2048, 1.0f), r = l;
        rig.run (l, r, 1.0f, 1.0f, extras.data());
        return r[1000];
    };

    EXPECT_NEAR (stepAt1000 (defaultExtras (73)[1]), 1.0f, 1e-3f);
    EXPECT_EQ (stepAt1000 (0.0f), 0.0f);
}

TEST (Haas, AmountZeroIsTheInput)
{
    StereoPedal haas (StereoPedal::haas);
    PedalRig rig (haas, rate);
    const auto extras = defaultExtras (73);
    const auto inL = noise (4800, 0.8f, 1), inR = noise (4800, 0.8f, 2);
    auto l = inL, r = inR;
    rig.run (l, r, 0.7f, 0.0f, extras.data());
    EXPECT_EQ (l, inL);
    for (size_t i = 0; i < r.size(); ++i)
        ASSERT_NEAR (r[i], inR[i], 1e-6f);
}

TEST (StereoPedals, CatalogueEntriesMakeTheKindAndStartFromSilence)
{
    std::vector<float> pool;
    for (int flavour = 0; flavour < 4; ++flavour)
    {
        auto pedal = findPedal (stereoId[flavour])->make();
        ASSERT_NE (dynamic_cast<StereoPedal*> (pedal.get()), nullptr);

        // Another pedal left the shared pool full of noise.
        pool = noise (pedal->memoryNeeded (rate), 1.0f);
        pedal->setMemory (pool.data(), (int) pool.size());
        pedal->prepare (rate, 256);
        pedal->setSampleRate (rate);
        pedal->reset();

        const auto extras = defaultExtras (stereoId[flavour]);
        std::vector<float> l (512), r (512);
        pedal->setExtras (extras.data());
        pedal->process (l.data(), r.data(), 256, 1.0f, 1.0f);
        pedal->process (l.data() + 256, r.data() + 256, 256, 1.0f, 1.0f);
        EXPECT_EQ (peak (l), 0.0f) << flavour;
        EXPECT_EQ (peak (r), 0.0f) << flavour;
    }
}

TEST (StereoPedals, EveryEntryStaysInsideItsLinesAtEveryRate)
{
    // Haas at its longest time; the other three lay the line out and never use it.
    const float extras[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
    for (int id : stereoId)
        checkLineMemory (id, 0.045, extras, 1.0f, 1.0f, 120.0);
}
