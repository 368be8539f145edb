// Cost per sample (both channels) of every delay and modulation entry at a running
// rate of 48 and 192 kHz, and the cost of the first chunk of a delay switched in at
// 8x, when its lines are cleared.

#include "engine/Catalogue.h"
#include "tests/TestSignals.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
    /** One pedal with its slot pool sized as the Board sizes it (for 8x the host
        rate), running in the Board's chunks (32 samples per 48 kHz, at most 256). */
    struct Rig
    {
        std::unique_ptr<farrow::dsp::Pedal> pedal;
        std::vector<float> pool, inLeft, inRight, left, right;
        float extras[4] {};
        int chunk;
        int position = 0;

        Rig (int id, double rate, double poolRate) : chunk (std::min (256, 32 * (int) (rate / 48000.0)))
        {
            const auto* info = farrow::dsp::findPedal (id);
            pedal = info->make();
            for (int k = 0; k < 4; ++k)
                extras[k] = info->extras[k].defaultValue;

            pool.assign ((size_t) pedal->memoryNeeded (poolRate), 0.0f);
            pedal->setMemory (pool.data(), (int) pool.size());
            pedal->prepare (poolRate, 256);
            pedal->setSampleRate (rate);
            pedal->reset();

            // Made once; each chunk copies its next stretch, so the pedal never runs
            // on its own output.
            inLeft = farrow::test::noise (chunk * 64, 0.5f, 1);
            inRight = farrow::test::noise (chunk * 64, 0.5f, 2);
            left.resize ((size_t) chunk);
            right.resize ((size_t) chunk);
        }

        void runChunk()
        {
            std::copy_n (inLeft.data() + position, chunk, left.data());
            std::copy_n (inRight.data() + position, chunk, right.data());
            position = (position + chunk) % (int) inLeft.size();

            pedal->setExtras (extras);
            pedal->setTempo (120.0);
            pedal->process (left.data(), right.data(), chunk, 0.5f, 0.5f);
            benchmark::DoNotOptimize (left.data());
            benchmark::DoNotOptimize (right.data());
            benchmark::ClobberMemory();
        }
    };

    void pedalCost (benchmark::State& state, int id, double rate)
    {
        const juce::ScopedNoDenormals noDenormals;
        Rig rig (id, rate, rate);
        for (auto _ : state)
            rig.runChunk();
        state.SetItemsProcessed (state.iterations() * rig.chunk);
    }

    // One chunk of 256 samples at 8x a host rate. Switched in, the pedal has just been
    // reset, so the chunk first clears the lines it uses; running, it has not. The
    // time per iteration is the cost of the chunk.
    void chunkAt8x (benchmark::State& state, int id, double hostRate, bool switchedIn)
    {
        const juce::ScopedNoDenormals noDenormals;
        Rig rig (id, 8.0 * hostRate, 8.0 * hostRate);
        for (auto _ : state)
        {
            if (switchedIn)
                rig.pedal->reset();
            rig.runChunk();
        }
        state.counters["pool_MB"] = (double) rig.pool.size() * sizeof (float) / 1.0e6;
    }

    std::string nameOf (int id)
    {
        std::string name = farrow::dsp::findPedal (id)->name;
        std::replace (name.begin(), name.end(), ' ', '_');
        return name;
    }

    const bool registered = []
    {
        // The eight delays, then the twelve modulation pedals.
        for (int id : { 58, 59, 60, 61, 66, 67, 68, 69, 23, 24, 25, 26, 27, 28, 29, 30, 35, 36, 37, 38 })
            for (double rate : { 48000.0, 192000.0 })
                benchmark::RegisterBenchmark (("pedal/" + nameOf (id) + "/" + std::to_string ((int) rate / 1000) + "kHz").c_str(),
                                              pedalCost, id, rate);

        for (int id : { 58, 60, 23, 37 })
            for (double hostRate : { 48000.0, 192000.0 })
                for (bool switchedIn : { true, false })
                    benchmark::RegisterBenchmark (("chunkAt8x/" + nameOf (id) + "/host" + std::to_string ((int) hostRate / 1000)
                                                   + "kHz/" + (switchedIn ? "firstAfterSwitch" : "running"))
                                                      .c_str(),
                                                  chunkAt8x, id, hostRate, switchedIn)
                        ->Unit (benchmark::kMicrosecond);
        return true;
    }();
} // namespace
