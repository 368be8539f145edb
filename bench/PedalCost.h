#pragma once

// Cost per sample (both channels) of catalogue entries on their own, driven the
// way the Board drives them: the catalogue's extras, then 32-sample blocks. The
// rates are 48 kHz and 192 kHz (the running rate of 4x oversampling at 48 kHz).

#include "engine/Catalogue.h"
#include "tests/TestSignals.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

namespace farrow::bench
{

inline void pedalCost (benchmark::State& state, int id, double rate)
{
    constexpr int block = 32;
    const juce::ScopedNoDenormals noDenormals; // as in the processor's callback

    const auto* info = farrow::dsp::findPedal (id);
    auto pedal = info->make();
    std::vector<float> pool ((size_t) std::max (pedal->memoryNeeded (rate), 0));
    pedal->setMemory (pool.empty() ? nullptr : pool.data(), (int) pool.size());
    pedal->prepare (rate, 256);
    pedal->setSampleRate (rate);
    pedal->reset();

    float extras[4];
    for (int i = 0; i < 4; ++i)
        extras[i] = info->extras[i].defaultValue;

    // The input is made once; each block copies its next stretch, so the pedal
    // never runs on its own output.
    const int length = 1 << 14;
    const auto inLeft = farrow::test::noise (length, 0.5f, 1), inRight = farrow::test::noise (length, 0.5f, 2);
    float left[block], right[block];
    int position = 0;

    for (auto _ : state)
    {
        std::copy_n (inLeft.data() + position, block, left);
        std::copy_n (inRight.data() + position, block, right);
        position = (position + block) & (length - 1);

        pedal->setExtras (extras);
        pedal->setTempo (120.0);
        pedal->process (left, right, block, 0.5f, 0.4f);
        benchmark::DoNotOptimize (pedal->reductionDb());
        benchmark::DoNotOptimize (left);
        benchmark::DoNotOptimize (right);
    }
    state.SetItemsProcessed (state.iterations() * block);
}

/** Registers "pedal/<name>/48kHz" and ".../192kHz" for each id. */
inline bool registerPedalCosts (std::initializer_list<int> ids)
{
    for (int id : ids)
        for (double rate : { 48000.0, 192000.0 })
        {
            const std::string name = std::string ("pedal/") + farrow::dsp::findPedal (id)->name + "/"
                                     + std::to_string ((int) rate / 1000) + "kHz";
            benchmark::RegisterBenchmark (name.c_str(), pedalCost, id, rate);
        }
    return true;
}

} // namespace farrow::bench
