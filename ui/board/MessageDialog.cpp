#include "ui/board/MessageDialog.h"

#include "ui/board/BoardView.h"

NoKeyTextButton::NoKeyTextButton (const juce::String& buttonText) : juce::TextButton (buttonText)
{
    setWantsKeyboardFocus (false);
}

NoKeyTextButton::~NoKeyTextButton() = default;

//==============================================================================
CustomMessageDialog::CustomMessageDialog (const juce::String& t, const juce::String& m) : title (t), message (m)
{
    titleLabel.setText (title, juce::dontSendNotification);
    titleLabel.setFont (juce::Font (20.0f, juce::Font::bold));
    titleLabel.setJustificationType (juce::Justification::centred);
    titleLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    addAndMakeVisible (titleLabel);

    // Lines break only where the message breaks them; a longer line is cut at the panel.
    messageText.setMultiLine (true, false);
    messageText.setReadOnly (true);
    messageText.setCaretVisible (false);
    messageText.setScrollbarsShown (false);
    messageText.setFont (juce::Font (14.0f));
    messageText.setJustification (juce::Justification::centred);
    const auto textColour = juce::Colours::white.withAlpha ((juce::uint8) 0xe6);
    messageText.setColour (juce::TextEditor::textColourId, textColour);
    messageText.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    messageText.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    messageText.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    messageText.setText (message, false);
    messageText.applyColourToAllText (textColour);
    addAndMakeVisible (messageText);

    okButton.onClick = [this] { close(); };
    addAndMakeVisible (okButton);
}

CustomMessageDialog::~CustomMessageDialog() = default;

void CustomMessageDialog::show (juce::Component* parent, const juce::String& title, const juce::String& message)
{
    if (parent == nullptr)
        return;

    auto* dialog = new CustomMessageDialog (title, message);
    dialog->setVisible (true);
    parent->addChildComponent (dialog);
    dialog->cover (*parent);
    dialog->toFront (true);
}

void CustomMessageDialog::fitAll (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
        if (auto* dialog = dynamic_cast<CustomMessageDialog*> (child))
            dialog->cover (parent);
}

void CustomMessageDialog::cover (juce::Component& parent)
{
    // At the scale the editor draws the board view at, as the rest of the window.
    float scale = 1.0f;
    for (auto* child : parent.getChildren())
        if (auto* board = dynamic_cast<FarrowdeckContent*> (child))
            scale = board->getTransform().mat00;
    if (! (scale > 0.0f))
        scale = 1.0f;

    setTransform (juce::AffineTransform::scale (scale));
    setBounds (0, 0, (int) std::ceil ((float) parent.getWidth() / scale),
               (int) std::ceil ((float) parent.getHeight() / scale));
}

void CustomMessageDialog::deleteAll (juce::Component& parent)
{
    for (int i = parent.getNumChildComponents(); --i >= 0;)
        if (auto* dialog = dynamic_cast<CustomMessageDialog*> (parent.getChildComponent (i)))
            delete dialog;
}

void CustomMessageDialog::close()
{
    if (closing)
        return;
    closing = true;
    setVisible (false);

    juce::MessageManager::callAsync (
        [dialog = juce::Component::SafePointer<CustomMessageDialog> (this)]
        {
            if (dialog == nullptr)
                return; // the editor deleted it first
            if (auto* parent = dialog->getParentComponent())
                parent->removeChildComponent (dialog.getComponent());
            delete dialog.getComponent();
        });
}

juce::Rectangle<int> CustomMessageDialog::panelArea() const
{
    return { getWidth() / 2 - 200, getHeight() / 2 - panelHeight / 2, 400, panelHeight };
}

void CustomMessageDialog::resized()
{
    const int cx = getWidth() / 2;
    const int top = getHeight() / 2 - panelHeight / 2;
    titleLabel.setBounds (cx - 180, top + 20, 360, 40);
    messageText.setBounds (cx - 180, top + 70, 360, 80);
    okButton.setBounds (cx - 50, top + 150, 100, 40);
}

void CustomMessageDialog::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0xb2));

    const auto panel = panelArea().toFloat();
    g.setColour (juce::Colour (0xff2a2a2a));
    g.fillRoundedRectangle (panel, 10.0f);
    g.setColour (juce::Colour (0xff4a4a4a));
    g.drawRoundedRectangle (panel, 10.0f, 2.0f);
}
