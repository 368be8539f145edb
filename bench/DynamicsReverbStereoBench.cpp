#include "engine/Board.h"
#include "engine/Catalogue.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

// Cost per sample of the dynamics, reverb and stereo pedals on their own, at a
// running rate of 48 kHz (a 48 kHz host without oversampling) and of 192 kHz
// (4x on a 48 kHz host). Each call gets what the Board hands a pedal: the
// catalogue's extras and a chunk of 32 host samples times the factor.
namespace
{
    constexpr int pedalIds[] = {
        43, 44, 45, 46, // Comp, Squash, Glue, Opto
        47, 48, 49, 50, // Limiter, Maximize, Clipper, Vintage
        54, 55, 56, 57, // Room, Hall, Plate, Spring
        70, 71, 72, 73, // Width, Wide, Spreader, Haas
    };

    std::vector<float> noise (int n, std::uint32_t seed)
    {
        std::vector<float> out ((size_t) n);
        for (auto& s : out)
        {
            seed = seed * 1664525u + 1013904223u;
            s = 0.5f * ((float) (seed >> 8) / 8388608.0f - 1.0f);
        }
        return out;
    }

    void runPedal (benchmark::State& state, const farrow::dsp::PedalInfo* info, double rate)
    {
        juce::ScopedNoDenormals noDenormals;

        auto pedal = info->make();
        std::vector<float> pool ((size_t) std::max (pedal->memoryNeeded (rate), 0));
        pedal->setMemory (pool.empty() ? nullptr : pool.data(), (int) pool.size());
        pedal->prepare (rate, 256);
        pedal->setSampleRate (rate);
        pedal->reset();

        float extras[4];
        for (int k = 0; k < 4; ++k)
            extras[k] = info->extras[k].defaultValue;

        const int block = (int) (32.0 * rate / 48000.0);
        const int length = block * 64;
        const auto sourceL = noise (length, 1), sourceR = noise (length, 2);
        std::vector<float> left ((size_t) block), right ((size_t) block);
        int at = 0;

        for (auto _ : state)
        {
            std::copy_n (sourceL.begin() + at, block, left.begin());
            std::copy_n (sourceR.begin() + at, block, right.begin());
            pedal->setExtras (extras);
            pedal->setTempo (120.0);
            pedal->process (left.data(), right.data(), block, 0.6f, 0.5f);
            benchmark::DoNotOptimize (pedal->reductionDb());
            benchmark::DoNotOptimize (left.data());
            benchmark::ClobberMemory();
            at = (at + block) % length;
        }
        state.SetItemsProcessed (state.iterations() * block);
    }

    // Cost per host sample of six Halls (the costliest voice), one in each slot,
    // at 8x on a 48 kHz host: the heaviest reverb board a user can build.
    void sixHallsAt8x (benchmark::State& state)
    {
        juce::ScopedNoDenormals noDenormals;

        farrow::dsp::Board board;
        board.prepare (48000.0, 3);
        farrow::dsp::Board::Settings settings;
        settings.oversampling = 3;
        for (auto& slot : settings.slots)
        {
            slot.pedal = 55;
            slot.mix = 0.3f;
        }

        const int length = 32 * 64;
        const auto sourceL = noise (length, 1), sourceR = noise (length, 2);
        std::vector<float> left (32), right (32);
        int at = 0;
        auto chunk = [&]
        {
            std::copy_n (sourceL.begin() + at, 32, left.begin());
            std::copy_n (sourceR.begin() + at, 32, right.begin());
            board.process (left.data(), right.data(), 32, settings);
            at = (at + 32) % length;
        };

        for (int i = 0; i < 48000 / 32; ++i) // past every fade, with the reverbs filled
            chunk();

        for (auto _ : state)
        {
            chunk();
            benchmark::DoNotOptimize (left.data());
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed (state.iterations() * 32);
    }
    BENCHMARK (sixHallsAt8x);

    const bool registered = []
    {
        for (int id : pedalIds)
        {
            const auto* info = farrow::dsp::findPedal (id);
            for (double rate : { 48000.0, 192000.0 })
            {
                const std::string name = std::string ("Pedal/") + info->name + "/" + std::to_string ((int) (rate / 1000)) + "kHz";
                benchmark::RegisterBenchmark (name.c_str(), runPedal, info, rate);
            }
        }
        return true;
    }();
} // namespace
