/*
 * A card for picking the board's two theme colours, the background and the panels. Two radio
 * buttons choose which one the colour selector edits. Each pick writes both colours to the theme,
 * bumps theme::generation and marks the choice unsaved. tick only saves once the generation has
 * stayed unchanged for saveDelayTicks consecutive ticks, so dragging a slider does not write
 * storage at every step; hiding or destroying the panel saves at once instead. The updating flag
 * keeps the selector's change notifications from coming back as picks while the panel sets the
 * selector itself.
 */
#include "ui/board/ColourPanel.h"

#include "ui/look/Theme.h"

namespace farrow::ui
{

namespace
{
    // The radio group shared by the two target buttons: turning one on turns the other off.
    constexpr int targetRadioGroup = 3073;
    constexpr float cardCorner = 10.0f;
} // namespace

ColourPanel::ColourPanel()
    : selector (juce::ColourSelector::showColourAtTop | juce::ColourSelector::showSliders
                    | juce::ColourSelector::showColourspace,
                4)
{
    // Index 0 is the background and 1 the panels, the same order that target and the swatches use.
    const char* const names[] = { "Background", "Panels" };
    const char* const tips[] = { "The background of the window, between the panels",
                                 "The panels: the header, the slots and the board strip (their shades and the knobs "
                                 "follow it)" };
    for (int i = 0; i < 2; ++i)
    {
        auto* button = targetButtons.add (new juce::TextButton (names[i]));
        button->setTooltip (tips[i]);
        button->setRadioGroupId (targetRadioGroup);
        button->setClickingTogglesState (true);
        // A radio button turned off by the other one also reports a click: only the one
        // turned on selects.
        button->onClick = [this, button, i]
        {
            if (button->getToggleState())
                selectTarget (i);
        };
        addAndMakeVisible (button);
    }

    // The selector is transparent, so the card that paint draws shows through it.
    selector.setColour (juce::ColourSelector::backgroundColourId, juce::Colours::transparentBlack);
    selector.addChangeListener (this);
    addAndMakeVisible (selector);

    resetButton.setTooltip ("Back to the original colours");
    resetButton.onClick = [this] { resetColours(); };
    closeButton.setTooltip ("Close (Esc)");
    closeButton.onClick = [this]
    {
        if (onClose)
            onClose();
    };
    addAndMakeVisible (resetButton);
    addAndMakeVisible (closeButton);

    // The current generation is recorded so that the first tick does not count it as a new change.
    seenGeneration = theme::generation.load();
    target = 0;
    // The toggle is set without a notification, so the click handler does not call selectTarget a
    // second time.
    targetButtons[0]->setToggleState (true, juce::dontSendNotification);
    showInSelector (theme::background);
    repaint();
}

ColourPanel::~ColourPanel()
{
    selector.removeChangeListener (this);
    // A pick made just before the board view closes would otherwise be lost, and the
    // next board view would take the older stored colours back.
    if (unsaved)
        theme::saveColours();
}

void ColourPanel::setChosenColour (juce::Colour colour)
{
    // setBackground takes both colours, so both current ones are copied and only the target's is
    // replaced.
    auto background = theme::background;
    auto panels = theme::panels;
    (target == 0 ? background : panels) = colour;
    theme::setBackground (background, panels);
    // The generation bump tells other readers of the theme, and this panel's tick, that the
    // colours changed.
    ++theme::generation;
    unsaved = true;

    // The selector shows the opaque colour and is rewritten only when it differs, so a pick that
    // came from the selector is not pushed back into it.
    const auto opaque = colour.withAlpha ((juce::uint8) 0xff);
    if (selector.getCurrentColour() != opaque)
        showInSelector (opaque);
    repaint();
}

void ColourPanel::tick()
{
    const int g = theme::generation.load();
    // Any generation change, including one made in another window, restarts the countdown; nothing
    // is saved on this tick.
    if (g != seenGeneration)
    {
        seenGeneration = g;
        saveCountdown = saveDelayTicks;
        return;
    }

    // A countdown of 0 means nothing is pending. The decrement that reaches 0 triggers the save
    // exactly once, and only if a pick here left it unsaved.
    if (saveCountdown > 0 && --saveCountdown == 0)
    {
        if (unsaved)
            theme::saveColours();
        unsaved = false;
    }
}

void ColourPanel::visibilityChanged()
{
    // On show the target's colour is read again from the theme.
    if (isVisible())
    {
        // Another window may have changed the colour in the meantime.
        selectTarget (target);
        return;
    }

    // Hiding the panel saves a pending pick at once instead of waiting for the countdown.
    if (unsaved)
        theme::saveColours();
    unsaved = false;
}

void ColourPanel::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // updating is set by showInSelector, so colours that the panel sets itself are not taken as
    // the user's picks.
    if (! updating)
        setChosenColour (selector.getCurrentColour().withAlpha ((juce::uint8) 0xff));
}

void ColourPanel::selectTarget (int index)
{
    // Any index above 0 selects the panels; 0 or a negative index selects the background.
    target = index > 0 ? 1 : 0;
    targetButtons[target]->setToggleState (true, juce::dontSendNotification);
    showInSelector (target == 0 ? theme::background : theme::panels);
    repaint();
}

void ColourPanel::resetColours()
{
    // A reset bumps the generation and saves at once; selectTarget then shows the restored colour.
    theme::setBackground (theme::defaultBackground, theme::defaultPanels);
    ++theme::generation;
    theme::saveColours();
    selectTarget (target);
}

void ColourPanel::showInSelector (juce::Colour colour)
{
    // ScopedValueSetter puts updating back when the function returns, even if it was already set.
    const juce::ScopedValueSetter<bool> quiet (updating, true);
    selector.setCurrentColour (colour, juce::dontSendNotification);
}

void ColourPanel::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();

    // A translucent copy of the card, 3 px lower, draws as its drop shadow.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x59));
    g.fillRoundedRectangle (bounds.translated (0.0f, 3.0f), cardCorner);
    g.setColour (theme::panelRaised);
    g.fillRoundedRectangle (bounds, cardCorner);
    g.setColour (theme::grid);
    g.drawRoundedRectangle (bounds.reduced (0.5f), cardCorner, 1.0f);

    g.setColour (theme::textBright);
    g.setFont (juce::Font (17.0f, juce::Font::bold));
    g.drawText ("Colours", juce::Rectangle<int> (20, 14, 200, 24), juce::Justification::centredLeft);

    g.setColour (theme::textFaint);
    g.setFont (juce::Font (11.0f));
    g.drawFittedText ("Kept for every session and every Farrowdeck window on this computer.",
                      juce::Rectangle<int> (20, 124, 190, 40), juce::Justification::topLeft, 3);

    // Each swatch sits 8 px to the right of its target button, paired by index.
    const juce::Colour swatches[] = { theme::background, theme::panels };
    for (int i = 0; i < targetButtons.size(); ++i)
    {
        const auto b = targetButtons[i]->getBounds().toFloat();
        const juce::Rectangle<float> swatch (b.getRight() + 8.0f, b.getY() + 3.0f, 24.0f, b.getHeight() - 6.0f);
        g.setColour (swatches[i]);
        g.fillRoundedRectangle (swatch, 4.0f);
        g.setColour (theme::textDim);
        g.drawRoundedRectangle (swatch, 4.0f, 1.0f);
    }
}

void ColourPanel::resized()
{
    // The buttons row takes the bottom 28 px and the title the top 30. The target buttons are
    // stacked 160 px wide on the left, and the selector fills the rest from 200 px in.
    auto content = getLocalBounds().reduced (20, 14);

    auto buttons = content.removeFromBottom (28);
    closeButton.setBounds (buttons.removeFromRight (80));
    buttons.removeFromRight (8);
    resetButton.setBounds (buttons.removeFromRight (120));

    content.removeFromTop (30); // the title
    auto column = content;
    for (auto* button : targetButtons)
    {
        button->setBounds (column.removeFromTop (30).withWidth (160));
        column.removeFromTop (10);
    }

    selector.setBounds (content.withTrimmedLeft (200).withTrimmedBottom (8));
}

} // namespace farrow::ui
