// What the message thread pays around the host's state: a host's read of it, and an
// edit that writes the board down as it begins (so that a host reading meanwhile gets
// the board from before it), against a single-value edit that does not.
#include "tests/ProcessorRig.h"

#include "engine/Catalogue.h"

#include <benchmark/benchmark.h>

namespace
{
using farrow::slotParam;

/** A board of six pedals, every depth of macro 1 set and both morph ends stored. */
void busyBoard (FarrowdeckAudioProcessor& p)
{
    const auto pedals = farrow::dsp::pedalList();
    for (int s = 0; s < farrow::numSlots; ++s)
        p.choosePedal (s, pedals[(size_t) (s * 7) % pedals.size()]->id);
    for (int t = 0; t < farrow::numTargets; ++t)
        p.setDepth (1, farrow::targetParam (t), 0.25f);
    p.setMorphEnd (false);
    p.setMorphEnd (true);
    p.setMacroName (0, "Sweep");
}

void hostStateRead (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    FarrowdeckAudioProcessor p;
    busyBoard (p);
    for (auto _ : state)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        benchmark::DoNotOptimize (block.getData());
    }
}
BENCHMARK (hostStateRead)->Unit (benchmark::kMicrosecond);

/** A pedal preset load (the pedal's defaults into one slot): an edit that keeps the
    board from before it, ten parameter writes and an undo step. */
void pedalPresetLoad (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    FarrowdeckAudioProcessor p;
    busyBoard (p);
    const auto presets = FarrowdeckAudioProcessor::findPedalPresets (farrow::dsp::pedalList()[0]->id); // slot 1's
    juce::String error;
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize (p.loadPedalPreset (0, presets[i++ % presets.size()], error));
}
BENCHMARK (pedalPresetLoad)->Unit (benchmark::kMicrosecond);

/** One depth set, as each move of an assign drag sets it: an edit that writes
    nothing down. */
void depthEdit (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    FarrowdeckAudioProcessor p;
    busyBoard (p);
    int i = 0;
    for (auto _ : state)
        p.setDepth (2, slotParam (0, farrow::offDrive), (float) (i++ % 100) / 100.0f);
}
BENCHMARK (depthEdit)->Unit (benchmark::kMicrosecond);

} // namespace
