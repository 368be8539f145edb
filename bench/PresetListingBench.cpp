// The board preset list, which every opening of the presets menu and every "<" / ">"
// step reads afresh: a collection of 200 presets in four folders, and the same with
// a link to a large folder of the system (/usr) among them, which the search's
// bounds keep from costing more than a bounded walk.
#include "tests/plugin/TempHome.h"

#include "plugin/PluginProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
void makeCollection()
{
    const auto root = FarrowdeckAudioProcessor::getPresetFolder();
    for (int i = 0; i < 200; ++i)
        root.getChildFile ("Folder " + juce::String (i % 4) + "/Preset " + juce::String (i) + ".farrowpreset").create();
}

void listPresets (benchmark::State& state, bool linkToUsr)
{
    const farrow::test::TempHome home;
    makeCollection();
    if (linkToUsr)
        juce::File ("/usr").createSymbolicLink (FarrowdeckAudioProcessor::getPresetFolder().getChildFile ("usr"), true);

    for (auto _ : state)
        benchmark::DoNotOptimize (FarrowdeckAudioProcessor::findPresets());
}

void presetListing (benchmark::State& state) { listPresets (state, false); }
BENCHMARK (presetListing)->Unit (benchmark::kMillisecond);

void presetListingWithALinkToUsr (benchmark::State& state) { listPresets (state, true); }
BENCHMARK (presetListingWithALinkToUsr)->Unit (benchmark::kMillisecond);

} // namespace
