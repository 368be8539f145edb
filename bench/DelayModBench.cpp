#include "engine/Catalogue.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
    using farrow::dsp::Pedal;

    // The eight delays, then the twelve modulation pedals.
    const std::vector<std::int64_t> delayModIds = { 58, 59, 60, 61, 66, 67, 68, 69,
                                                    23, 24, 25, 26, 27, 28, 29, 30, 35, 36, 37, 38 };

    struct Bench
    {
        std::unique_ptr<Pedal> pedal;
        std::vector<float> pool, input, left, right;
        float extras[4] {};
        int chunk;

        /** One pedal with its slot pool sized for poolRate, running at rate in the
            Board's chunks (32 samples per 48 kHz), fed with noise made here. */
        Bench (int id, double rate, double poolRate) : chunk (std::min (256, 32 * (int) (rate / 48000.0)))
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

            std::uint32_t seed = 1;
            input.resize ((size_t) chunk * 64);
            for (auto& s : input)
            {
                seed = seed * 1664525u + 1013904223u;
                s = 0.5f * ((float) (seed >> 8) / 8388608.0f - 1.0f);
            }
            left.resize ((size_t) chunk);
            right.resize ((size_t) chunk);
        }

        void runChunk (int block)
        {
            const float* from = input.data() + (size_t) (block % 64) * (size_t) chunk;
            std::copy_n (from, chunk, left.data());
            std::copy_n (from, chunk, right.data());
            pedal->setExtras (extras);
            pedal->setTempo (120.0);
            pedal->process (left.data(), right.data(), chunk, 0.5f, 0.5f);
            benchmark::DoNotOptimize (left.data());
            benchmark::DoNotOptimize (right.data());
            benchmark::ClobberMemory();
        }
    };

    // Cost per sample (one left and one right) of each delay and modulation pedal,
    // knobs at the middle and extras at their defaults, at a running rate of 48 or
    // 192 kHz.
    void delayModPedal (benchmark::State& state)
    {
        const juce::ScopedNoDenormals noDenormals;
        const double rate = (double) state.range (1);
        Bench b ((int) state.range (0), rate, rate);
        state.SetLabel (farrow::dsp::findPedal ((int) state.range (0))->name);

        int block = 0;
        for (auto _ : state)
            b.runChunk (block++);

        state.SetItemsProcessed (state.iterations() * b.chunk);
    }
    BENCHMARK (delayModPedal)->ArgsProduct ({ delayModIds, { 48000, 192000 } });

    // One chunk of 256 samples at 8x a host rate, right after the pedal is switched
    // in (reset: its lines are cleared before they are read), against a chunk of a
    // pedal that is already running. The time per iteration is the cost of the chunk.
    void chunkAt8x (benchmark::State& state)
    {
        const juce::ScopedNoDenormals noDenormals;
        const double hostRate = (double) state.range (1);
        const bool switchedIn = state.range (2) != 0;
        Bench b ((int) state.range (0), 8.0 * hostRate, 8.0 * hostRate);
        state.SetLabel (std::string (farrow::dsp::findPedal ((int) state.range (0))->name)
                        + (switchedIn ? ", first chunk after a switch" : ", running"));

        int block = 0;
        for (auto _ : state)
        {
            if (switchedIn)
                b.pedal->reset();
            b.runChunk (block++);
        }
        state.counters["pool MB"] = (double) b.pool.size() * sizeof (float) / 1.0e6;
    }
    BENCHMARK (chunkAt8x)
        ->ArgsProduct ({ { 58, 60, 23, 37 }, { 48000, 192000 }, { 1, 0 } })
        ->Unit (benchmark::kMicrosecond);
} // namespace
