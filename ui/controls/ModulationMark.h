#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>

class FarrowdeckAudioProcessor;

/*  Where the morph and the macros take one parameter, as the knobs and sliders mark it.

    A control reads this on every refresh and repaints only when what it shows moved:
    another set of sources, or the heard value by more than 0.0005 of the range.
    Message thread; the depth table and flags it reads are written on the same thread.
*/
namespace farrow::ui
{

struct ModulationView
{
    int mask = 0;          // bit s set: source s (0 the morph, 1..8 the macros) has a depth on the target
    float modNorm = -1.0f; // the normalised value the audio path hears; -1 when no source acts

    /** Whether a control showing `shown` must repaint to show this. */
    bool differsFrom (const ModulationView& shown) const noexcept
    {
        return mask != shown.mask || std::abs (modNorm - shown.modNorm) > 0.0005f;
    }
};

/** The sources acting on a parameter and the value they make of it; none for a
    parameter without a modulation target or whose target has no depth. */
ModulationView readModulation (const FarrowdeckAudioProcessor& processor, int paramIndex);

/** The colour of a mark: the source colour of the lowest set bit of mask (the morph
    before macro 1, macro 1 before macro 2 ...). */
juce::Colour markColour (int mask);

/** How many of the 65 targets a source (0 the morph, 1..8 the macros) has a depth on:
    the count the morph status, the morph and macro menus and the assign layer show. */
int rangedTargets (const FarrowdeckAudioProcessor& processor, int source);

/** "1 control" or "n controls". */
juce::String controlCount (int n);

} // namespace farrow::ui
