/*
 * Shows one slot's pedal as a card over a dimmed page. showSlot picks the slot and forces a
 * rebuild. On each call, refresh looks up the slot's pedal: it hides the page when there is none,
 * rebuilds the controls when the pedal changed, and then refreshes every control. rebuild binds
 * knobs, the band, the mix line and an optional reduction bar to the slot's parameters. resized
 * places them inside cardBounds, and paint draws the card, title, note and knob divider around
 * them. A click outside the card hides the page, which deletes its controls.
 */
#include "ui/slots/DetailPanel.h"

#include "plugin/params/ParamTable.h"
#include "ui/controls/ControlBasics.h"
#include "ui/look/Theme.h"
#include "ui/slots/SlotMenus.h"
#include "ui/slots/SlotTexts.h"

namespace farrow::ui
{
namespace
{
    /** The page's size limits of the card, before its 20 px margin. */
    int cardWidthLimit (int w) { return juce::jmin (w, 680); }
    int cardHeightLimit (int h) { return juce::jmin (h, 312); }
} // namespace

DetailPanel::DetailPanel (FarrowdeckAudioProcessor& p, PedalLookup l)
    : processor (p), lookup (std::move (l)), colour (theme::accent)
{
    closeButton.onClick = [this] { hide(); };
    addAndMakeVisible (closeButton);
    // Starts hidden, so refresh does nothing until showSlot is called.
    setVisible (false);
}

DetailPanel::~DetailPanel() = default;

juce::Rectangle<int> DetailPanel::cardBounds() const
{
    // For example, a 1000×500 page gives a 660×292 card at (170, 104), and a 300 px wide page
    // gives a 280 px card at x 10.
    const int cw = cardWidthLimit (getWidth()) - 20, ch = cardHeightLimit (getHeight()) - 20;
    return { (getWidth() - cw) / 2, (getHeight() - ch) / 2, cw, ch };
}

//==============================================================================
void DetailPanel::showSlot (int newSlot)
{
    slot = juce::jlimit (0, farrow::numSlots - 1, newSlot);
    // Controls are bound to one slot's parameters, so even the same pedal in another slot needs
    // new controls.
    shownPedal = -2; // rebuild whatever the pedal
    setVisible (true);
    // Brings the page above its siblings without taking keyboard focus.
    toFront (false);
    refresh();
}

void DetailPanel::refresh()
{
    if (! isVisible())
        return;

    const int id = slotPedalId (processor, slot);
    const auto* info = lookup ? lookup (id) : nullptr;
    // With no lookup, or a pedal id the lookup does not know, the page hides and drops its
    // controls.
    if (info == nullptr)
    {
        hide();
        return;
    }

    if (id != shownPedal)
    {
        shownPedal = id;
        rebuild (*info);
    }

    for (auto* knob : knobs)
        knob->refresh();
    if (band != nullptr)
        band->refresh();
    if (mix != nullptr)
        mix->refresh();
    if (reduction != nullptr)
        reduction->refresh();
}

void DetailPanel::hide()
{
    setVisible (false);
    // The next showSlot builds the controls again from scratch.
    deleteControls();
}

void DetailPanel::deleteControls()
{
    knobs.clear();
    knobParams.clear();
    band.reset();
    mix.reset();
    reduction.reset();
}

void DetailPanel::rebuild (const farrow::dsp::PedalInfo& info)
{
    colour = juce::Colour (info.colour);
    // For example, slot index 0 holding a pedal named "Fuzz" in category "drive" gives "1   Fuzz
    // DRIVE".
    title = juce::String (slot + 1) + "   " + info.name + "   " + juce::String (info.category).toUpperCase();
    note = pedalText (info.note);

    // knobParams is cleared with knobs so that the two stay index for index.
    deleteControls();

    auto addKnob = [this] (int offset, const juce::String& caption, const juce::String& help)
    {
        auto* knob = knobs.add (std::make_unique<Knob> (processor, farrow::slotParam (slot, offset), caption));
        knob->getSlider().setTooltip (knobTooltip (help));
        knob->setKnobColour (colour);
        addAndMakeVisible (knob);
        // Pushed in the same order as knobs, so knobParams[i] is the offset of knobs[i].
        knobParams.push_back (offset);
        return knob;
    };

    addKnob (farrow::offDrive, pedalText (info.driveName), pedalText (info.driveHelp));
    addKnob (farrow::offChar, pedalText (info.charName), pedalText (info.charHelp));
    addKnob (farrow::offLevel, thirdKnobCaption (&info), thirdKnobHelp (&info));

    // Unnamed extras are skipped, so the page shows three to seven knobs. Each shown extra keeps
    // its own offset, offX1 + k.
    for (int k = 0; k < 4; ++k)
    {
        const auto& extra = info.extras[k];
        if (extra.name == nullptr)
            continue;
        auto* knob = addKnob (farrow::offX1 + k, extra.name, pedalText (extra.help));
        // Back to where this pedal starts the control, not to the table's default.
        if (auto* parameter = parameterAt (processor, knob->getParamIndex()))
            knob->setDefaultValue (parameter->convertFrom0to1 (extra.defaultValue));
    }

    band = std::make_unique<RangeSlider> (processor, farrow::slotParam (slot, farrow::offHp),
                                          farrow::slotParam (slot, farrow::offLp));
    band->setTooltip (bandHelp);
    band->setLineColour (colour);
    addAndMakeVisible (*band);

    mix = std::make_unique<LineSlider> (processor, farrow::slotParam (slot, farrow::offMix), "MIX");
    mix->setTooltip (mixHelp);
    mix->setLineColour (colour);
    addAndMakeVisible (*mix);

    if (info.meter)
    {
        // The slot is captured by value so the meter keeps reading the slot it was built for.
        const int s = slot;
        reduction = std::make_unique<ReductionBar> (
            [this, s] { return processor.meters.taken (farrow::meter::slotReduction (s)); }, true);
        addAndMakeVisible (*reduction);
    }

    // A rebuild may happen without any size change, so the new controls are laid out and painted
    // here.
    resized();
    repaint();
}

//==============================================================================
void DetailPanel::resized()
{
    const int mw = cardWidthLimit (getWidth()), mh = cardHeightLimit (getHeight());
    const auto card = cardBounds();
    const int x0 = card.getX(), y0 = card.getY();

    // The button's right edge sits 16 px inside the card's right edge (card width mw - 20).
    closeButton.setBounds (x0 + mw - 98, y0 + 14, 62, 24);

    const int n = knobs.size();
    const int gap = n >= 4 ? 26 : 0; // sets the extras apart from the three main knobs
    // Centres the row on the card. With mw 680 and five knobs, the gap is 26 and m = x0 + 330 -
    // 223 = x0 + 107. The knobs then span x0 + 119 to x0 + 541, whose midpoint is x0 + 330.
    const int m = x0 + (mw - 20) / 2 - (84 * n + gap) / 2;
    for (int i = 0; i < n; ++i)
        knobs[i]->setBounds (m + 12 + 84 * i + (i >= 3 ? gap : 0), y0 + 84, 60, 84);

    const int bw = (mw - 76) * 6 / 10;
    if (band != nullptr)
        band->setBounds (x0 + 28, y0 + 196, bw - 14, 30);
    if (mix != nullptr)
        mix->setBounds (x0 + bw + 42, y0 + 196, (mw - 76) * 4 / 10 - 14, 28);
    if (reduction != nullptr)
        reduction->setBounds (x0 + 28, y0 + mh - 66, mw - 76, 18);
}

void DetailPanel::paint (juce::Graphics& g)
{
    // Dims the whole page, covering the board beneath it, not just the card.
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0x8c));

    const int mw = cardWidthLimit (getWidth());
    const auto card = cardBounds();
    const auto cardF = card.toFloat();
    g.setColour (theme::panelRaised);
    g.fillRoundedRectangle (cardF, 10.0f);
    g.setColour (colour.withAlpha ((juce::uint8) 0xcc));
    // The stroke is inset by half its 1.5 px width so it stays inside the filled card. jmax keeps
    // the size from going negative on a tiny page.
    g.drawRoundedRectangle (cardF.getX() + 0.75f, cardF.getY() + 0.75f, juce::jmax (0.0f, cardF.getWidth() - 1.5f),
                            juce::jmax (0.0f, cardF.getHeight() - 1.5f), 10.0f, 1.5f);

    g.setColour (theme::textBright);
    g.setFont (juce::Font (16.0f, juce::Font::bold));
    // The width stops short of the Close button.
    g.drawText (title, card.getX() + 28, card.getY() + 14, mw - 140, 24, juce::Justification::centredLeft, true);

    g.setColour (theme::textDim);
    g.setFont (juce::Font (11.5f));
    g.drawFittedText (note, card.getX() + 28, card.getY() + 42, mw - 76, 30, juce::Justification::topLeft, 2);

    // The divider between the third and fourth knobs appears only when extras exist. It falls
    // midway in the 26 px gap.
    if (knobs.size() >= 4)
    {
        const int x = (knobs[2]->getRight() + knobs[3]->getX()) / 2;
        g.setColour (theme::textFaint.withAlpha ((juce::uint8) 0x66));
        g.fillRect (x, knobs[2]->getY() + 8, 1, 68);
    }
}

void DetailPanel::mouseDown (const juce::MouseEvent& e)
{
    // The component covers the whole page, so any click on the dimmed area outside the card closes
    // it.
    if (! cardBounds().contains (e.getPosition()))
        hide();
}

} // namespace farrow::ui
