// Cost per sample of the tone pedals (distortions, extremes, amps, equalisers, Push,
// Filter) at a running rate of 48 kHz and of 192 kHz (4x oversampling at 48 kHz),
// in the chunks the Board hands them.

#include "engine/Catalogue.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
    void runPedal (benchmark::State& state, int id, double rate)
    {
        const auto* info = farrow::dsp::findPedal (id);
        auto pedal = info->make();
        float extras[4];
        for (int i = 0; i < 4; ++i)
            extras[i] = info->extras[i].defaultValue;

        pedal->prepare (8.0 * 48000.0, 256);
        pedal->setSampleRate (rate);
        pedal->reset();

        const int block = 32 * (int) (rate / 48000.0);
        std::vector<float> input ((size_t) block * 64);
        std::uint32_t seed = 1;
        for (auto& s : input)
        {
            seed = seed * 1664525u + 1013904223u;
            s = 0.3f * ((float) (seed >> 8) / 8388608.0f - 1.0f);
        }
        std::vector<float> left ((size_t) block), right ((size_t) block);

        size_t at = 0;
        for (auto _ : state)
        {
            std::copy_n (input.begin() + (long) at, block, left.begin());
            std::copy_n (input.begin() + (long) at, block, right.begin());
            at = (at + (size_t) block) % input.size();

            pedal->setThirdKnob (3.0f);
            pedal->setExtras (extras);
            pedal->process (left.data(), right.data(), block, 0.6f, 0.4f);
            benchmark::DoNotOptimize (left.data());
            benchmark::DoNotOptimize (right.data());
        }
        state.SetItemsProcessed (state.iterations() * block);
    }

    const int registered = [] {
        for (int id : { 1, 17, 18, 19, 4, 2, 22, 12, 13, 14, 15, 16, 11, 51, 52, 53, 3, 10 })
            for (int rate : { 48000, 192000 })
            {
                const auto name = std::string ("TonePedal/") + farrow::dsp::findPedal (id)->name + "/" + std::to_string (rate / 1000) + "k";
                benchmark::RegisterBenchmark (name.c_str(), runPedal, id, (double) rate);
            }
        return 0;
    }();
} // namespace
