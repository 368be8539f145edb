#pragma once

#include "plugin/PluginProcessor.h"
#include "ui/controls/Knob.h"
#include "ui/controls/LineSlider.h"
#include "ui/controls/Meters.h"
#include "ui/controls/RangeSlider.h"
#include "ui/slots/SlotPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

/*  The details page of one slot: a card over the dimmed board with the pedal's title
    and description, a knob for every control of the pedal (its two main knobs, Level
    or its own third knob, then each extra control it names, which have knobs only
    here), the HP/LP band, the MIX line and, for pedals that report gain reduction, a
    labelled reduction bar.

    The board view owns one, laid over the board below the header and hidden until a
    slot panel's details button asks for it (showSlot). The page's controls exist only
    while it shows and are built anew whenever the slot's pedal changes, since the set
    of extras depends on the pedal; they are bound to the slot's parameters directly,
    so they stay in step with the slot panel. It has no timer: the board view calls
    refresh() on its tick. Message thread only.
*/

namespace farrow::ui
{

class DetailPanel : public juce::Component
{
public:
    explicit DetailPanel (FarrowdeckAudioProcessor& processor, PedalLookup lookup = farrow::dsp::findPedal);
    ~DetailPanel() override;

    /** Shows the page for a slot (0..5, limited), rebuilt for its pedal at once. */
    void showSlot (int slot);
    /** Rebuilds when the slot's pedal changed and refreshes the controls; hides the page
        when the slot holds no known pedal. Nothing while hidden. */
    void refresh();
    /** Hides the page and deletes its controls (Close, a click outside the card, Escape). */
    void hide();

    int getSlot() const noexcept { return slot; }

    /** For each knob, left to right, its parameter's offset in the slot (2, 3, 4, then
        8..11 for the extras shown): the board view finds the page's knob of a parameter. */
    std::vector<int> knobParams;

    // The page's controls while it shows; none while hidden.
    juce::OwnedArray<Knob> knobs;
    std::unique_ptr<RangeSlider> band;
    std::unique_ptr<LineSlider> mix;
    std::unique_ptr<ReductionBar> reduction;
    juce::TextButton closeButton { "Close" };

    /** The card within the page. */
    juce::Rectangle<int> cardBounds() const;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    FarrowdeckAudioProcessor& processor;
    const PedalLookup lookup;
    int slot = -1;
    int shownPedal = -1;
    juce::String title, note;
    juce::Colour colour;

    void rebuild (const farrow::dsp::PedalInfo& info);
    void deleteControls();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DetailPanel)
};

} // namespace farrow::ui
