#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/*  The board's level meters and gain-reduction bars.

    Both are fed by a value function their owner installs (reading what the board
    view's tick took from the processor's meter holders) and are polled on the
    owner's 33 ms tick. They keep their own fall-back, so that peaks stay readable:
    a rise shows at once, a fall is limited per tick. They repaint only when what
    they show moved past a threshold.

    Message thread only. They own nothing but their shown value.
*/
namespace farrow::ui
{

/** A vertical level meter over the top 48 dB: empty at -48 dB, full at 0 dB, in the
    hot colour above -0.5 dB. Falls at most 1.5 dB per tick (about 45 dB a second). */
class Meter : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit Meter (std::function<float()> levelSource = {});
    ~Meter() override;

    /** One tick: reads the source (-120 dB without one) and moves the shown level. */
    void refresh();

    /** The level shown, in dB; -120 at start. */
    float getLevel() const noexcept { return level; }

    void paint (juce::Graphics&) override;

    /** The current level in dB (the board view's functions give -120 for silence). */
    std::function<float()> source;

private:
    float range = 48.0f;
    float level = -120.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Meter)
};

/** A horizontal gain-reduction bar that grows from the right, full at 24 dB, from
    orange to red as it fills. Labelled (the detail page), it draws "Reduction" on its
    left and the reduction as text on its right; bare (the slot panels), it is the bar
    alone. It lets mouse clicks through to the panel under it. Falls at most 0.9 dB per
    tick; shows 0 to 99 dB. */
class ReductionBar : public juce::Component, public juce::SettableTooltipClient
{
public:
    ReductionBar (std::function<float()> reductionSource, bool labelled);
    ~ReductionBar() override;

    /** One tick: reads the source and moves the shown reduction. */
    void refresh();

    /** The reduction shown, in dB (0..99); 0 at start. */
    float getShownDb() const noexcept { return shownDb; }

    /** The value text of a labelled bar: "0.0 dB" below 0.05 dB, else minus the
        reduction with one decimal ("-3.2 dB"). */
    juce::String getValueText() const;

    void paint (juce::Graphics&) override;

    /** The gain reduction in dB, 0 or more. */
    std::function<float()> source;

private:
    bool labelled;
    float shownDb = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReductionBar)
};

} // namespace farrow::ui
