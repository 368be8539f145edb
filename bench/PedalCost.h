#pragma once

// Cost per sample (both channels) of catalogue entries on their own, driven the
// way the Board drives them: a slot pool, the catalogue's extras (and the third
// knob where the entry takes one over), then chunks of 32 host samples of 48 kHz,
// that is 32 x rate / 48000 samples at the running rate. The rates are 48 kHz and
// 192 kHz (the running rate of 4x oversampling at 48 kHz). "s_per_s" is the CPU
// time per second of audio at the running rate: at 192 kHz, what the entry costs
// per second of a 48 kHz host at 4x.

#include "engine/Board.h"
#include "engine/Catalogue.h"
#include "tests/TestSignals.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace farrow::bench
{

/** One catalogue entry with its pool sized for poolRate, running at rate. */
struct PedalBench
{
    std::unique_ptr<dsp::Pedal> pedal;
    std::vector<float> pool, inLeft, inRight, left, right;
    std::array<float, 4> extras;
    bool takesThirdKnob;
    int chunk;
    int position = 0;

    PedalBench (int id, double rate, double poolRate)
        : extras (test::defaultExtras (id)), chunk (std::min (256, dsp::Board::maxChunk * (int) (rate / 48000.0)))
    {
        const auto* info = dsp::findPedal (id);
        pedal = info->make();
        takesThirdKnob = info->thirdName != nullptr;

        pool.assign ((size_t) std::max (pedal->memoryNeeded (poolRate), 0), 0.0f);
        pedal->setMemory (pool.empty() ? nullptr : pool.data(), (int) pool.size());
        pedal->prepare (poolRate, 256);
        pedal->setSampleRate (rate);
        pedal->reset();

        // Made once; each chunk copies its next stretch, so the pedal never runs
        // on its own output.
        inLeft = test::noise (chunk * 64, 0.5f, 1);
        inRight = test::noise (chunk * 64, 0.5f, 2);
        left.resize ((size_t) chunk);
        right.resize ((size_t) chunk);
    }

    void runChunk()
    {
        std::copy_n (inLeft.data() + position, chunk, left.data());
        std::copy_n (inRight.data() + position, chunk, right.data());
        position = (position + chunk) % (int) inLeft.size();

        if (takesThirdKnob)
            pedal->setThirdKnob (3.0f);
        pedal->setExtras (extras.data());
        pedal->setTempo (120.0);
        pedal->process (left.data(), right.data(), chunk, 0.5f, 0.4f);
        benchmark::DoNotOptimize (pedal->reductionDb());
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        benchmark::ClobberMemory();
    }
};

inline void pedalCost (benchmark::State& state, int id, double rate)
{
    const juce::ScopedNoDenormals noDenormals; // as in the processor's callback
    PedalBench bench (id, rate, rate);
    for (auto _ : state)
        bench.runChunk();
    state.SetItemsProcessed (state.iterations() * bench.chunk);
    state.counters["s_per_s"] = benchmark::Counter ((double) state.iterations() * bench.chunk / rate,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

/** An entry's name as a benchmark name part (no spaces). */
inline std::string benchName (int id)
{
    std::string name = dsp::findPedal (id)->name;
    std::replace (name.begin(), name.end(), ' ', '_');
    return name;
}

/** Registers "pedal/<name>/48kHz" and ".../192kHz" for each id. */
inline bool registerPedalCosts (std::initializer_list<int> ids)
{
    for (int id : ids)
        for (double rate : { 48000.0, 192000.0 })
            benchmark::RegisterBenchmark (
                ("pedal/" + benchName (id) + "/" + std::to_string ((int) rate / 1000) + "kHz").c_str(), pedalCost, id,
                rate);
    return true;
}

/** One chunk of 256 samples at 8x a host rate. Switched in, the pedal has just been
    reset, so the chunk is the first after a switch (a delay-line kind starts from
    silent lines there); running, it has not. The time per iteration is the cost of
    the chunk. */
inline void chunkAt8x (benchmark::State& state, int id, double hostRate, bool switchedIn)
{
    const juce::ScopedNoDenormals noDenormals;
    PedalBench bench (id, 8.0 * hostRate, 8.0 * hostRate);
    for (auto _ : state)
    {
        if (switchedIn)
            bench.pedal->reset();
        bench.runChunk();
    }
    state.counters["pool_MB"] = (double) bench.pool.size() * sizeof (float) / 1.0e6;
}

/** Registers "chunkAt8x/<name>/host<rate>kHz/firstAfterSwitch" and ".../running"
    for each id at host rates of 48 and 192 kHz. */
inline bool registerChunksAt8x (std::initializer_list<int> ids)
{
    for (int id : ids)
        for (double hostRate : { 48000.0, 192000.0 })
            for (bool switchedIn : { true, false })
                benchmark::RegisterBenchmark (("chunkAt8x/" + benchName (id) + "/host"
                                               + std::to_string ((int) hostRate / 1000) + "kHz/"
                                               + (switchedIn ? "firstAfterSwitch" : "running"))
                                                  .c_str(),
                                              chunkAt8x, id, hostRate, switchedIn)
                    ->Unit (benchmark::kMicrosecond);
    return true;
}

} // namespace farrow::bench
