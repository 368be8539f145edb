#include "tests/ProcessorRig.h"

#include <benchmark/benchmark.h>

namespace
{
using farrow::slotParam;

/** The processor's whole audio callback per host sample at 48 kHz, in host
        blocks of 512 samples of noise. */
void runCallback (benchmark::State& state, void (*setUp) (FarrowdeckAudioProcessor&))
{
    const juce::ScopedJuceInitialiser_GUI gui;
    auto p = farrow::test::makePrepared (48000.0, 2, 512);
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
    state.SetItemsProcessed (state.iterations() * 512);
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
} // namespace
