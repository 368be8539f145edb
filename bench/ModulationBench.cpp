#include "engine/Catalogue.h"
#include "plugin/PluginProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
// Modulation runs once per host block. These report its cost per sample of a
// 32-sample block, the smallest the board runs, so the figures compare directly
// with the board's own per-sample cost.
constexpr int blockSize = farrow::dsp::Board::maxChunk;

void setEveryDepth (FarrowdeckAudioProcessor& p)
{
    for (int s = 0; s < farrow::numSources; ++s)
        for (int t = 0; t < farrow::numTargets; ++t)
            p.depths[(size_t) s][(size_t) t].store (s == 0 ? 0.3f : (t % 2 == 0 ? 0.05f : -0.05f));
    p.setDepth (1, farrow::targetParam (0), 0.05f); // recomputes every hasDepth flag
}

void modulatedEveryTarget (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    FarrowdeckAudioProcessor p;
    setEveryDepth (p);

    const float sources[farrow::numSources] = { 0.5f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f };
    float values[farrow::numTargets];
    for (int t = 0; t < farrow::numTargets; ++t)
        values[t] = p.ranges[(size_t) farrow::targetParam (t)].convertFrom0to1 ((float) t / farrow::numTargets);

    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int t = 0; t < farrow::numTargets; ++t)
            sum += p.modulated (farrow::targetParam (t), values[t], sources);
        benchmark::DoNotOptimize (sum);
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (modulatedEveryTarget);

// The whole callback on 32-sample blocks with six busy slots, without and with
// every depth set: the difference is modulation's share of a block.
void processBlockBusy (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    FarrowdeckAudioProcessor p;
    const auto list = farrow::dsp::pedalList();
    for (int slot = 0; slot < farrow::numSlots; ++slot)
        p.choosePedal (slot, list[(size_t) slot * 7 % list.size()]->id);
    for (int k = 0; k < farrow::numSources; ++k)
        p.params[(size_t) (farrow::pMorph + k)]->setValueNotifyingHost (0.5f);
    if (state.range (0) != 0)
        setEveryDepth (p);

    p.prepareToPlay (48000.0, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, 0.1f * (float) ((i % 8) - 4));
        p.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (processBlockBusy)->ArgName ("everyDepth")->Arg (0)->Arg (1);
} // namespace
