#include "engine/pedals/ReverbPedal.h"
#include "TestSignals.h"
#include "engine/Catalogue.h"
#include "tests/engine/LineMemoryCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace farrow::dsp;
using namespace farrow::test;

namespace
{
constexpr double rate = 48000.0;
constexpr int reverbId[] = { 54, 55, 56, 57 };

/** Extras: pre-delay, low cut, width, mod (all normalised). */
struct Extras
{
    float x[4];
};
constexpr Extras plain { { 0.0f, 0.0f, 1.0f, 0.5f } }; // no pre-delay, low cut at 20 Hz

/** T60 by Schroeder's backward integration of the energy of both channels,
        from the straight line fitted to the decay curve between -5 and -35 dB. */
double schroederT60 (const std::vector<float>& l, const std::vector<float>& r)
{
    const size_t n = l.size();
    std::vector<double> curve (n);
    double sum = 0.0;
    for (size_t i = n; i-- > 0;)
    {
        sum += (double) l[i] * l[i] + (double) r[i] * r[i];
        curve[i] = sum;
    }

    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    int count = 0;
    for (size_t i = 0; i < n; ++i)
    {
        const double db = 10.0 * std::log10 (curve[i] / curve[0] + 1e-300);
        if (db <= -5.0 && db >= -35.0)
        {
            const double t = (double) i / rate;
            sx += t;
            sy += db;
            sxx += t * t;
            sxy += t * db;
            ++count;
        }
    }
    const double slope = (count * sxy - sx * sy) / (count * sxx - sx * sx);
    return -60.0 / slope;
}

/** A reverb on a pool of exactly the given size at `pool`. */
void prepareOn (ReverbPedal& p, float* pool, int size, double running)
{
    p.setMemory (pool, size);
    p.prepare (running, 256);
    p.setSampleRate (running);
    p.reset();
}
} // namespace

TEST (Reverb, DecayMeasuredBySchroederIntegrationMatchesTheKnob)
{
    // Broadband, with Tone at its top: the damping low-pass shortens the decay of
    // the upper mids a little, so the measured time sits somewhat below the knob.
    for (int flavour = 0; flavour < 4; ++flavour)
    {
        const auto& voice = ReverbPedal::voiceFor (flavour);
        for (float knob : { 0.0f, 0.5f, 1.0f })
        {
            const double expected = voice.decayMin * std::pow (voice.decayMax / voice.decayMin, knob);
            ReverbPedal reverb (flavour);
            PedalRig rig (reverb, rate);
            const int n = (int) (rate * (1.3 * expected + 0.3));
            auto l = impulse (n), r = impulse (n);
            rig.run (l, r, knob, 1.0f, plain.x);

            const double measured = schroederT60 (l, r);
            EXPECT_NEAR (measured / expected, 1.0, 0.2)
                << findPedal (reverbId[flavour])->name << " at " << expected << " s measured " << measured << " s";
        }
    }
}

TEST (Reverb, RoomAtShortestDecayFeedsBackTheFirstLineByTheFormula)
{
    ReverbPedal room (ReverbPedal::room);
    PedalRig rig (room, rate);
    rig.runMono (std::vector<float> (32), 0.0f, 0.5f, plain.x);
    EXPECT_NEAR (room.feedbackGain (0), std::pow (10.0, -3.0 * 0.0113 / 0.2), 1e-6);
    EXPECT_NEAR (room.feedbackGain (0), 0.677, 0.001);
}

TEST (Reverb, WidthZeroGivesIdenticalChannels)
{
    for (int flavour = 0; flavour < 4; ++flavour)
    {
        ReverbPedal reverb (flavour);
        PedalRig rig (reverb, rate);
        const Extras mono { { 0.1f, 0.3f, 0.0f, 0.5f } };
        auto l = noise (24000, 0.5f, 1), r = noise (24000, 0.5f, 2);
        rig.run (l, r, 0.7f, 0.5f, mono.x);
        ASSERT_GT (rms (l), 0.01);
        for (size_t i = 0; i < l.size(); ++i)
            ASSERT_EQ (l[i], r[i]) << "flavour " << flavour << " sample " << i;
    }
}

TEST (Reverb, LongestHallAfterAMinuteOfNoiseStaysFiniteAndDecays)
{
    ReverbPedal hall (ReverbPedal::hall);
    PedalRig rig (hall, rate);
    const Extras extras { { 0.18f, 0.0f, 1.0f, 1.0f } }; // Mod at 200 %

    auto l = noise ((int) rate * 60, 1.0f, 3), r = noise ((int) rate * 60, 1.0f, 4);
    rig.run (l, r, 1.0f, 1.0f, extras.x, 256);
    ASSERT_TRUE (allFinite (l) && allFinite (r));
    EXPECT_LT (std::max (peak (l), peak (r)), 8.0f);

    // Then 20 s of silence, in 2 s windows: each quieter than the one before,
    // falling by about 60 dB per 14 s.
    double previous = rms (l, (int) rate * 58);
    for (int w = 0; w < 10; ++w)
    {
        std::vector<float> tl ((size_t) rate * 2), tr ((size_t) rate * 2);
        rig.run (tl, tr, 1.0f, 1.0f, extras.x, 256);
        ASSERT_TRUE (allFinite (tl) && allFinite (tr)) << "window " << w;
        const double level = rms (tl);
        EXPECT_LT (level, previous) << "window " << w;
        previous = level;
    }
    EXPECT_LT (toDb (previous / rms (l, (int) rate * 58)), -60.0);
}

TEST (Reverb, PreDelayShiftsTheResponseByItsTimeAndZeroAddsNothing)
{
    auto response = [] (float preDelay)
    {
        ReverbPedal room (ReverbPedal::room);
        PedalRig rig (room, rate);
        const Extras extras { { preDelay, 0.0f, 1.0f, 0.5f } };
        return rig.runMono (impulse (9600), 0.5f, 0.5f, extras.x);
    };

    const auto direct = response (0.0f);
    const auto delayed = response (0.1f); // 10 ms: 480 samples
    for (int k = 0; k + 480 < 9600; ++k)
        ASSERT_NEAR (delayed[(size_t) k + 480], direct[(size_t) k], 1e-5f) << "sample " << k;
    auto onset = [] (const std::vector<float>& x)
    {
        size_t i = 0;
        while (i < x.size() && x[i] == 0.0f)
            ++i;
        return (int) i;
    };
    EXPECT_EQ (onset (delayed), onset (direct) + 480);
}

TEST (Reverb, TurningThePreDelayUpNeverReplaysStaleAudio)
{
    ReverbPedal room (ReverbPedal::room);
    PedalRig rig (room, rate);
    const Extras on { { 0.5f, 0.0f, 1.0f, 0.5f } }, off { { 0.0f, 0.0f, 1.0f, 0.5f } };
    const int second = (int) rate;

    rig.runMono (noise (second / 2, 1.0f), 0.0f, 0.5f, on.x);     // pre-delay in use
    rig.runMono (noise (second, 1.0f, 9), 0.0f, 0.5f, off.x);     // out of the path, still loud
    rig.runMono (std::vector<float> (second), 0.0f, 0.5f, off.x); // the 0.2 s tail dies away
    auto after = rig.runMono (std::vector<float> (second / 5), 0.0f, 0.5f, on.x);
    EXPECT_LT (peak (after), 1e-6f) << "the pre-delay line played audio from before the silence";
}

TEST (Reverb, ModulationAtZeroLeavesTheResponseTimeInvariant)
{
    // Two impulses at different times give the same response, shifted, unless
    // the modulated lines are swinging.
    auto difference = [] (float mod)
    {
        std::vector<float> responses[2];
        for (int at : { 0, 1000 })
        {
            ReverbPedal hall (ReverbPedal::hall);
            PedalRig rig (hall, rate);
            const Extras extras { { 0.0f, 0.0f, 1.0f, mod } };
            auto out = rig.runMono (impulse (25000, at), 0.3f, 0.5f, extras.x);
            responses[at == 0 ? 0 : 1].assign (out.begin() + at, out.begin() + at + 24000);
        }
        float most = 0.0f;
        for (size_t i = 0; i < responses[0].size(); ++i)
            most = std::max (most, std::abs (responses[0][i] - responses[1][i]));
        return most;
    };

    EXPECT_EQ (difference (0.0f), 0.0f);
    EXPECT_GT (difference (0.5f), 1e-4f);
}

TEST (Reverb, EveryDelayStaysInsideTheMemoryItWasGiven)
{
    // Pools from far too small (every line falls back to the 8-float spare) to
    // exactly enough, and a pool sized for a lower rate than the running one.
    // The guarded run catches writes outside the pool in any build; the exact
    // allocation lets AddressSanitizer catch any read or write outside it.
    struct Case
    {
        const char* what;
        double running;
        double sizedFor; // the rate the pool was sized for; 0: a fixed size below
        int fixed;
    };
    const Case cases[] = {
        { "tiny pool", 48000.0, 0.0, 16 },
        { "pool for 44.1 kHz at 96 kHz", 96000.0, 44100.0, 0 },
        { "pool for 48 kHz at 384 kHz", 384000.0, 48000.0, 0 },
        { "exact pool", 48000.0, 48000.0, 0 },
        { "pool for 384 kHz at 44.1 kHz", 44100.0, 384000.0, 0 },
    };
    constexpr int guard = 4096;
    constexpr float sentinel = 12345.0f;

    for (int flavour = 0; flavour < 4; ++flavour)
    {
        for (const auto& c : cases)
        {
            ReverbPedal probe (flavour);
            const int size = c.sizedFor > 0.0 ? probe.memoryNeeded (c.sizedFor) : c.fixed;

            for (bool guarded : { true, false })
            {
                std::vector<float> padded;
                std::unique_ptr<float[]> exact;
                float* pool;
                if (guarded)
                {
                    padded.assign ((size_t) (size + 2 * guard), sentinel);
                    pool = padded.data() + guard;
                }
                else
                {
                    exact.reset (new float[(size_t) size]);
                    pool = exact.get();
                }

                ReverbPedal reverb (flavour);
                prepareOn (reverb, pool, size, c.running);
                EXPECT_EQ (reverb.isComplete(), c.sizedFor >= c.running) << c.what << ", flavour " << flavour;

                auto inside = [&] (const ReverbPedal::Tap& tap)
                {
                    const bool inPool = tap.line.data >= pool && tap.line.data + tap.line.length <= pool + size;
                    const bool spare = tap.line.length == 8 && ! inPool;
                    return (inPool || spare) && tap.delay >= 1 && tap.delay <= tap.line.length && tap.position >= 0
                           && tap.position < tap.line.length;
                };
                const auto& voice = ReverbPedal::voiceFor (flavour);
                for (int i = 0; i < voice.lines; ++i)
                    EXPECT_TRUE (inside (reverb.networkTap (i))) << c.what << ", flavour " << flavour << ", line " << i;
                for (int ch = 0; ch < 2; ++ch)
                    for (int k = 0; k < voice.allpasses; ++k)
                        EXPECT_TRUE (inside (reverb.allpassTap (ch, k)))
                            << c.what << ", flavour " << flavour << ", allpass " << k;

                // Longest decay, full pre-delay, widest modulation, loud noise.
                const float extras[4] = { 1.0f, 0.5f, 1.0f, 1.0f };
                auto l = noise (24576, 2.0f, 5), r = noise (24576, 2.0f, 6);
                for (int start = 0; start < 24576; start += 256)
                {
                    reverb.setExtras (extras);
                    reverb.process (l.data() + start, r.data() + start, 256, 1.0f, 1.0f);
                }
                EXPECT_TRUE (allFinite (l) && allFinite (r)) << c.what << ", flavour " << flavour;
                if (reverb.isComplete())
                    EXPECT_GT (rms (l), 0.01) << c.what << ", flavour " << flavour;
                else
                    EXPECT_EQ (std::max (peak (l), peak (r)), 0.0f)
                        << c.what << ", flavour " << flavour << ": lines sharing the spare";

                if (guarded)
                {
                    for (int i = 0; i < guard; ++i)
                    {
                        ASSERT_EQ (padded[(size_t) i], sentinel) << c.what << ": written before the pool";
                        ASSERT_EQ (padded[(size_t) (guard + size + i)], sentinel)
                            << c.what << ": written after the pool";
                    }
                }
            }
        }
    }
}

TEST (Reverb, CatalogueEntriesMakeTheirVoicesWithTheVoicesDefaults)
{
    for (int flavour = 0; flavour < 4; ++flavour)
    {
        const auto* info = findPedal (reverbId[flavour]);
        auto pedal = info->make();
        auto* reverb = dynamic_cast<ReverbPedal*> (pedal.get());
        ASSERT_NE (reverb, nullptr) << info->name;
        EXPECT_EQ (reverb->memoryNeeded (rate), ReverbPedal (flavour).memoryNeeded (rate)) << info->name;

        const auto& voice = ReverbPedal::voiceFor (flavour);
        EXPECT_NEAR (100.0f * info->extras[0].defaultValue, voice.preDelayMs, 0.01f) << info->name;
        EXPECT_NEAR (20.0f * std::pow (50.0f, info->extras[1].defaultValue), voice.lowCutHz, 0.05f) << info->name;
    }
}

TEST (Reverb, StartsFromSilenceOnAPoolAnotherPedalFilled)
{
    for (int flavour = 0; flavour < 4; ++flavour)
    {
        ReverbPedal reverb (flavour);
        auto pool = noise (reverb.memoryNeeded (rate), 1.0f);
        prepareOn (reverb, pool.data(), (int) pool.size(), rate);

        const float extras[4] = { 0.3f, 0.5f, 1.0f, 1.0f };
        std::vector<float> l (4096), r (4096);
        for (int start = 0; start < 4096; start += 256)
        {
            reverb.setExtras (extras);
            reverb.process (l.data() + start, r.data() + start, 256, 1.0f, 1.0f);
        }
        EXPECT_EQ (std::max (peak (l), peak (r)), 0.0f) << "flavour " << flavour;
    }
}

// The network's and the diffusion's whole-sample reads: a run of samples ahead, each
// what was written the tap's delay before it, across the end of the ring, and silence
// where nothing was written since the line's reset, whatever its memory held.
TEST (Reverb, ATapReadsAheadWhatWasWrittenItsDelayBefore)
{
    constexpr int length = 24;
    for (int start : { 0, 5, 23 })
        for (int delay : { 1, 2, 7, length })
            for (int k = 0; k <= 2 * length + 1; ++k) // samples written since the reset
            {
                std::vector<float> memory ((size_t) length, 1.0e6f), written;
                ReverbPedal::Tap tap;
                tap.place ({ memory.data(), length, 0 }, delay, 1);
                tap.position = start;
                for (int i = 0; i < k; ++i)
                {
                    written.push_back (0.25f * (float) (i + 1));
                    tap.write (written.back());
                }

                float out[length];
                tap.readAhead (out, delay);
                for (int j = 0; j < delay; ++j)
                {
                    const int index = k - delay + j; // the write delay samples before sample j
                    EXPECT_EQ (out[j], index >= 0 ? written[(size_t) index] : 0.0f)
                        << "start " << start << ", delay " << delay << ", " << k << " written, sample " << j;
                }
            }
}

TEST (Reverb, EveryEntryStaysInsideItsLinesAtEveryRate)
{
    // The longest pre-delay, decay and modulation swing.
    const float extras[4] = { 1.0f, 0.0f, 1.0f, 1.0f };
    for (int id : reverbId)
        checkLineMemory (id, 0.21, extras, 1.0f, 1.0f, 120.0);
}
