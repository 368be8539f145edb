/*
 * Reads, for one parameter, which modulation sources have a nonzero depth on its target and the
 * value the audio path hears, and picks the colour and wording the controls use for those marks.
 * The depth table is read from the processor per source and target.
 */
#include "ui/controls/ModulationMark.h"

#include "plugin/PluginProcessor.h"
#include "plugin/modulation/Modulation.h"
#include "ui/look/Theme.h"

namespace farrow::ui
{

ModulationView readModulation (const FarrowdeckAudioProcessor& processor, int paramIndex)
{
    ModulationView view;
    const int target = farrow::modIndex (paramIndex);
    // A parameter with no modulation target, or whose target flag says no depth, gets the empty
    // view.
    if (target < 0 || ! processor.hasDepth[(size_t) target].load())
        return view;

    for (int source = 0; source < farrow::numSources; ++source)
        if (processor.depths[(size_t) source][(size_t) target].load() != 0.0f)
            view.mask |= 1 << source;

    // The heard value is fetched only when some source acts, so modNorm stays -1 otherwise.
    if (view.mask != 0)
        view.modNorm = processor.getModulatedNorm (paramIndex);
    return view;
}

juce::Colour markColour (int mask)
{
    int source = 0;
    // Scans bits 0 to 7; a mask with none of them set gets source 8's colour.
    while (source < 8 && (mask & (1 << source)) == 0)
        ++source;
    return theme::sourceColour (source);
}

int rangedTargets (const FarrowdeckAudioProcessor& processor, int source)
{
    int n = 0;
    // An out-of-range source is clamped to the first or last row of the depth table.
    for (const auto& depth : processor.depths[(size_t) juce::jlimit (0, farrow::numSources - 1, source)])
        if (depth.load() != 0.0f)
            ++n;
    return n;
}

juce::String controlCount (int n) { return juce::String (n) + (n == 1 ? " control" : " controls"); }

} // namespace farrow::ui
