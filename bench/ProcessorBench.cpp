#include "tests/ProcessorRig.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace
{
using farrow::slotParam;

constexpr double hostRate = 48000.0;

/** "s_per_s": CPU seconds spent per second of audio at the host rate (0.05 is
    twenty times real time on one core). */
void reportSecondsPerSecond (benchmark::State& state, int samplesPerIteration)
{
    state.SetItemsProcessed (state.iterations() * samplesPerIteration);
    state.counters["s_per_s"] = benchmark::Counter ((double) state.iterations() * samplesPerIteration / hostRate,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

/** The processor's whole audio callback at 48 kHz, in host blocks of 512 samples
    of noise. */
void runCallback (benchmark::State& state, void (*setUp) (FarrowdeckAudioProcessor&))
{
    const juce::ScopedJuceInitialiser_GUI gui;
    auto p = farrow::test::makePrepared (hostRate, 2, 512);
    setUp (*p);

    juce::AudioBuffer<float> input (2, 512), buffer (2, 512);
    juce::Random random (1);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            input.setSample (ch, i, random.nextFloat() * 0.6f - 0.3f);
    juce::MidiBuffer midi;

    // Past the fades, so that the pedals run in full.
    for (int i = 0; i < 20; ++i)
    {
        buffer.makeCopyOf (input, true);
        p->processBlock (buffer, midi);
    }

    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        p->processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    reportSecondsPerSecond (state, 512);
}

void processorResting (benchmark::State& state)
{
    runCallback (state, [] (FarrowdeckAudioProcessor&) {});
}
BENCHMARK (processorResting);

// Six pedals from across the catalogue with every board stage working, at the
// default 4x oversampling.
void busyBoard (FarrowdeckAudioProcessor& p)
{
    const auto list = farrow::dsp::pedalList();
    for (int slot = 0; slot < farrow::numSlots; ++slot)
        farrow::test::setReal (p, slotParam (slot, farrow::offType),
                               (float) list[(size_t) (slot * 11) % list.size()]->id);
    farrow::test::setReal (p, farrow::pLowKeep, 100.0f);
    farrow::test::setReal (p, farrow::pGate, -60.0f);
    farrow::test::setReal (p, farrow::pMix, 0.9f);
}

void processorBusy (benchmark::State& state) { runCallback (state, busyBoard); }
BENCHMARK (processorBusy);

/** A board as players build one: Comp, Rodent, Lead, Chorus, Delay and Hall in
    slots 1 to 6, at their default settings. */
void typicalBoard (FarrowdeckAudioProcessor& p)
{
    const int chain[] = { 43, 1, 15, 23, 58, 55 };
    for (int slot = 0; slot < farrow::numSlots; ++slot)
        farrow::test::setReal (p, slotParam (slot, farrow::offType), (float) chain[slot]);
}

template <int oversampling>
void typicalBoardAt (FarrowdeckAudioProcessor& p)
{
    typicalBoard (p);
    farrow::test::setReal (p, farrow::pOversampling, (float) oversampling);
}

// Arg: the oversampling choice 0..3 (off, 2x, 4x, 8x); 4x is the default.
void processorTypicalBoard (benchmark::State& state)
{
    static void (*const setUps[]) (FarrowdeckAudioProcessor&) = { typicalBoardAt<0>, typicalBoardAt<1>,
                                                                  typicalBoardAt<2>, typicalBoardAt<3> };
    runCallback (state, setUps[state.range (0)]);
}
BENCHMARK (processorTypicalBoard)->DenseRange (0, 3);

//==========================================================================
/** Every factory board preset restored in turn while audio runs at 48 kHz and 4x
    in host blocks of 32 samples (0.667 ms), each after the one before it has run
    for a while. The walk is made five times on a new processor with the same input;
    each processBlock is timed, and a block's cost is the least of its five times,
    which leaves out the moments the system took the core away. Reports the dearest
    block ("worst_ms"), its share of the block period ("worst_of_period"), the preset
    whose restore it followed ("worst_preset", counted from 0), and the median block. */
void presetRestoreWorstBlock (benchmark::State& state)
{
    constexpr int block = 32;
    constexpr int walks = 5;
    const juce::ScopedJuceInitialiser_GUI gui;
    const juce::ScopedNoDenormals noDenormals;
    const int presets = (int) farrow::factory::chainPresets().size();
    const int blocksPerPreset = (int) (0.25 * hostRate) / block; // fades and tails settle
    std::vector<double> best ((size_t) (presets * blocksPerPreset));

    for (auto _ : state)
    {
        std::fill (best.begin(), best.end(), 1.0e9);
        for (int walk = 0; walk < walks; ++walk)
        {
            auto p = farrow::test::makePrepared (hostRate, 2, block);
            juce::AudioBuffer<float> buffer (2, block);
            juce::MidiBuffer midi;
            juce::Random random (1);
            size_t at = 0;

            for (int preset = 0; preset < presets; ++preset)
            {
                juce::String error;
                p->loadFactoryPreset (preset, error);

                for (int b = 0; b < blocksPerPreset; ++b, ++at)
                {
                    for (int ch = 0; ch < 2; ++ch)
                        for (int i = 0; i < block; ++i)
                            buffer.setSample (ch, i, random.nextFloat() * 0.6f - 0.3f);

                    const auto start = std::chrono::steady_clock::now();
                    p->processBlock (buffer, midi);
                    const double ms =
                        std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
                    benchmark::DoNotOptimize (buffer.getReadPointer (0));
                    best[at] = std::min (best[at], ms);
                }
            }
        }
    }

    const auto worst = std::max_element (best.begin(), best.end());
    const double period = 1000.0 * block / hostRate;
    state.counters["worst_ms"] = *worst;
    state.counters["worst_of_period"] = *worst / period;
    state.counters["worst_preset"] = (double) ((worst - best.begin()) / blocksPerPreset);
    auto sorted = best;
    std::nth_element (sorted.begin(), sorted.begin() + (long) sorted.size() / 2, sorted.end());
    state.counters["median_ms"] = sorted[sorted.size() / 2];
}
BENCHMARK (presetRestoreWorstBlock)->Iterations (1)->Unit (benchmark::kMillisecond);

/** A delay or a reverb switched into an empty board at 8x on a 192 kHz host, in host
    blocks of 64 samples (0.33 ms): each iteration times the block in which it is
    switched in, then, once it has faded in, eight steady blocks, and switches it
    out again. Reports the medians over the iterations of the first block
    ("first_ms") and of the steady ones ("steady_ms"), and their ratio. */
void switchInFirstBlock (benchmark::State& state, int id)
{
    constexpr double rate = 192000.0;
    constexpr int block = 64;
    const juce::ScopedJuceInitialiser_GUI gui;
    auto p = farrow::test::makePrepared (rate, 2, block);
    const juce::ScopedNoDenormals noDenormals;

    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    juce::Random random (1);
    const auto timedBlock = [&]
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block; ++i)
                buffer.setSample (ch, i, random.nextFloat() * 0.6f - 0.3f);
        const auto start = std::chrono::steady_clock::now();
        p->processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
    };
    const auto runFor = [&] (double seconds)
    {
        for (int b = 0; b < (int) (seconds * rate) / block; ++b)
            timedBlock();
    };

    farrow::test::setReal (*p, farrow::pOversampling, 3.0f);
    runFor (0.1); // the oversampling switch

    std::vector<double> first, steady;
    for (auto _ : state)
    {
        farrow::test::setReal (*p, slotParam (1, farrow::offType), (float) id);
        first.push_back (timedBlock());
        runFor (0.05);
        for (int b = 0; b < 8; ++b)
            steady.push_back (timedBlock());
        farrow::test::setReal (*p, slotParam (1, farrow::offType), 0.0f);
        runFor (0.05);
    }

    const auto median = [] (std::vector<double> v)
    {
        std::nth_element (v.begin(), v.begin() + (long) v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    state.counters["first_ms"] = median (first);
    state.counters["steady_ms"] = median (steady);
    state.counters["first_over_steady"] = median (first) / median (steady);
}

const bool switchesRegistered = []
{
    for (int id : { 58, 60, 54, 55, 56, 57 }) // Delay, Ping Pong, Room, Hall, Plate, Spring
        benchmark::RegisterBenchmark ((std::string ("switchInFirstBlock/") + farrow::dsp::findPedal (id)->name).c_str(),
                                      switchInFirstBlock, id)
            ->Iterations (30)
            ->Unit (benchmark::kMillisecond);
    return true;
}();
} // namespace
