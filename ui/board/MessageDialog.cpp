/*
 * Implements the in-window message box: show() allocates a dialog that owns itself, adds it to the
 * editor and sizes it with cover(), which takes the board view's scale from among the parent's
 * children. Each time its bounds change, resized() measures the wrapped message, clamps it to the
 * window and stores panelHeight, which panelArea() and paint() then read. OK calls close(), which
 * hides the dialog at once and posts its deletion through a SafePointer. The static fitAll() and
 * deleteAll() act only on dialogs that are direct children of the editor.
 */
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
    titleLabel.setFont (juce::Font (measures.titleFont, juce::Font::bold));
    titleLabel.setJustificationType (juce::Justification::centred);
    titleLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    addAndMakeVisible (titleLabel);

    // Lines break where the message breaks them and wherever they reach the panel's
    // edge, inside a word if need be: the reason for a failure is often at the end of
    // a long path.
    messageText.setMultiLine (true, true);
    messageText.setReadOnly (true);
    messageText.setCaretVisible (false);
    messageText.setScrollbarsShown (false);
    messageText.setFont (juce::Font (measures.messageFont));
    messageText.setJustification (juce::Justification::centred);
    const auto textColour = juce::Colours::white.withAlpha ((juce::uint8) 0xe6);
    messageText.setColour (juce::TextEditor::textColourId, textColour);
    messageText.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    messageText.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    messageText.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    // The text is set first, then recoloured: applyColourToAllText reaches text already in the
    // box, which the textColourId colour set above does not.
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

    // Nothing else keeps this pointer: the dialog lives until close() posts its deletion or
    // deleteAll() deletes it.
    auto* dialog = new CustomMessageDialog (title, message);
    // Made visible before it is added, since addChildComponent leaves visibility as it is.
    dialog->setVisible (true);
    parent->addChildComponent (dialog);
    // Setting the bounds calls resized(), which lays out the panel before it first paints.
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
    // If there are several board views, the last child wins; mat00 is the horizontal scale of its
    // transform.
    for (auto* child : parent.getChildren())
        if (auto* board = dynamic_cast<FarrowdeckContent*> (child))
            scale = board->getTransform().mat00;
    // Written as a negation so that a NaN scale also falls back to 1.
    if (! (scale > 0.0f))
        scale = 1.0f;

    setTransform (juce::AffineTransform::scale (scale));
    // The bounds are in the dialog's own, unscaled coordinates, so the scale times the bounds
    // covers the parent; ceil leaves no uncovered strip. Example: a 900 x 600 parent at scale 0.75
    // gives 1200 x 800.
    setBounds (0, 0, (int) std::ceil ((float) parent.getWidth() / scale),
               (int) std::ceil ((float) parent.getHeight() / scale));
}

void CustomMessageDialog::deleteAll (juce::Component& parent)
{
    // Walks from the last index down, so deleting a child, which removes it from the parent, never
    // shifts an index still to be visited.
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

    // The deletion is posted rather than done here because close() runs inside the OK button's
    // click handler, and deleting now would destroy that button while its handler is still
    // running.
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
    // Centred on the dialog, using the panelHeight stored by the last resized().
    return { getWidth() / 2 - measures.panelWidth / 2, getHeight() / 2 - panelHeight / 2, measures.panelWidth,
             panelHeight };
}

void CustomMessageDialog::resized()
{
    const auto& m = measures;
    const int textWidth = m.panelWidth - 2 * m.inset;

    // The message's height wrapped at its width, with the box's border; the panel
    // grows by what that needs beyond the least box, within the window.
    messageText.setScrollbarsShown (false);
    // The box gets its final width before measuring, so getTextHeight() counts the lines as they
    // wrap at that width; with the default measures the width is 400 - 2 * 20 = 360.
    messageText.setSize (textWidth, m.leastMessageHeight);
    const auto border = messageText.getBorder();
    const int needed = messageText.getTextHeight() + border.getTopAndBottom();
    // panelHeightFor(0) is 120 with the defaults, so a 600-pixel-high dialog allows at most 600 -
    // 20 - 120 = 460; jmax keeps this bound at least leastMessageHeight when the window is small.
    const int most = juce::jmax (m.leastMessageHeight, getHeight() - 2 * m.edge - m.panelHeightFor (0));
    // Example: needing 150 gives 150, needing 40 gives 80, and needing 700 gives 460, with
    // scrollbars.
    const int messageHeight = juce::jlimit (m.leastMessageHeight, most, needed);
    messageText.setScrollbarsShown (needed > messageHeight); // only when the window cannot hold it all
    // Stored for panelArea(), which paint() uses, so the panel drawn matches the controls placed
    // below.
    panelHeight = m.panelHeightFor (messageHeight);

    const int cx = getWidth() / 2;
    const int top = getHeight() / 2 - panelHeight / 2;
    const int left = cx - textWidth / 2;
    titleLabel.setBounds (left, top + m.inset, textWidth, m.titleHeight);
    messageText.setBounds (left, titleLabel.getBottom() + m.gap, textWidth, messageHeight);
    // OK sits directly under the message box; the gap beneath it is part of panelHeight.
    okButton.setBounds (cx - m.buttonWidth / 2, messageText.getBottom(), m.buttonWidth, m.buttonHeight);
    repaint();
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
