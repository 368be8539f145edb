#include "ui/board/PluginEditor.h"

#include "plugin/PluginProcessor.h"
#include "plugin/files/Settings.h"
#include "ui/board/MessageDialog.h"
#include "ui/controls/ControlBasics.h"
#include "ui/controls/ValueEntry.h"
#include "ui/platform/Desktop.h"

#include <cmath>

namespace
{
constexpr float minScale = 0.6f, maxScale = 1.6f;
const char* const webSite = "https://orvo.works";

/** Half-way values go to the even neighbour, as the size of a 75 % window must (958.5 gives 958). */
int roundHalfEven (double v) { return (int) std::nearbyint (v); }

/** c when it is a text box that takes typing, whichever component made it; else null. */
juce::TextEditor* typingBox (juce::Component* c)
{
    auto* box = dynamic_cast<juce::TextEditor*> (c);
    return box != nullptr && ! box->isReadOnly() ? box : nullptr;
}

/** Whether a label below c holds a text box it has let go of: Return or Escape closed
    the box, which is going away. */
bool holdsClosingLabelBox (juce::Component& c)
{
    auto* label = dynamic_cast<juce::Label*> (&c);
    for (auto* child : c.getChildren())
    {
        if (label != nullptr && dynamic_cast<juce::TextEditor*> (child) != nullptr
            && label->getCurrentTextEditor() != child)
            return true;
        if (holdsClosingLabelBox (*child))
            return true;
    }
    return false;
}
} // namespace

FarrowdeckAudioProcessorEditor::FarrowdeckAudioProcessorEditor (FarrowdeckAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p), content (p)
{
    setLookAndFeel (&lookAndFeel->get());
    content.onTick = [this]
    {
        syncTooltipWindow();
        orvo::host::handleWaitingWindowEvents();
    };
    syncTooltipWindow();
    setWantsKeyboardFocus (true);
    addMouseListener (this, true);
    content.onOptions = [this] (juce::Component& target) { showOptionsMenu (target); };
    addAndMakeVisible (content);

    // The stored scale is read before anything can resize the window: setting the
    // limits resizes it, and every resize stores its own scale.
    const auto opening = sizeForScale (processor.uiScale.load());
    setResizable (true, true);
    setLimits();
    setSize (opening.x, opening.y);
}

FarrowdeckAudioProcessorEditor::~FarrowdeckAudioProcessorEditor()
{
    removeMouseListener (this);
    if (auto* parent = keysParent.get())
        parent->removeKeyListener (&menuBarKeys);
    keysParent = nullptr;

    juce::PopupMenu::dismissAllActiveMenus();
    discardTextEditing (*this);

    if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
        if (focused == this || isParentOf (focused))
            focused->giveAwayKeyboardFocus();

    tooltipWindow.reset();
    CustomMessageDialog::deleteAll (*this);
    setLookAndFeel (nullptr);
}

juce::Point<int> FarrowdeckAudioProcessorEditor::sizeForScale (float scale)
{
    const double s = std::isfinite (scale) ? juce::jlimit (minScale, maxScale, scale) : 1.0;
    return { juce::jlimit (minWidth, maxWidth, roundHalfEven (FarrowdeckContent::designWidth * s)),
             juce::jlimit (minHeight, maxHeight, roundHalfEven (FarrowdeckContent::designHeight * s)) };
}

void FarrowdeckAudioProcessorEditor::setLimits()
{
    setResizeLimits (minWidth, minHeight, maxWidth, maxHeight);
    if (auto* limits = getConstrainer())
        limits->setFixedAspectRatio ((double) FarrowdeckContent::designWidth / FarrowdeckContent::designHeight);
}

void FarrowdeckAudioProcessorEditor::setScale (float scale)
{
    processor.uiScale.store (scale);
    setLimits(); // resizes to the limits, and so stores another scale: size from the one chosen
    const auto size = sizeForScale (scale);
    setSize (size.x, size.y);
}

//==============================================================================
void FarrowdeckAudioProcessorEditor::paint (juce::Graphics& g) { g.fillAll (farrow::ui::theme::background); }

void FarrowdeckAudioProcessorEditor::resized()
{
    // The Standalone's window (JUCE's) takes its size in steps before it first shows:
    // to the editor, then again with its resizable border. A window manager slow to
    // apply them lets JUCE read each step's size back after the last was asked for;
    // the editor, fitted into one of those, asked for a size of its own that outlasted
    // the rest, and the window opened with the board a little below the stored scale,
    // stored as the user's. Until that window is on the screen, no size it gives is
    // the user's: the editor keeps the size of the stored scale, and the window fits
    // itself to that again.
    if (processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone && ! orvo::host::isOnScreen (*this))
    {
        const auto kept = sizeForScale (processor.uiScale.load());
        if (getWidth() != kept.x || getHeight() != kept.y)
        {
            setSize (kept.x, kept.y);
            return;
        }
    }

    // A host may set any size directly, none at all or a negative one included: a size
    // outside the limits becomes the nearest one within them (and so comes back here),
    // so that the board is never drawn at a scale of 0 and no scale outside the limits
    // is stored. A size within them stays as it is, even off the aspect ratio: a window
    // around the editor (the Standalone's) fits itself to it in turn.
    const bool outside =
        getWidth() < minWidth || getWidth() > maxWidth || getHeight() < minHeight || getHeight() > maxHeight;
    if (auto* limits = getConstrainer(); limits != nullptr && outside && ! fitting)
    {
        auto allowed = getBounds();
        limits->checkBounds (allowed, allowed, { -(1 << 20), -(1 << 20), 1 << 21, 1 << 21 }, false, false, true, true);
        if (allowed != getBounds())
        {
            const juce::ScopedValueSetter<bool> once (fitting, true);
            setBounds (allowed);
            return;
        }
    }

    const float scale = (float) getWidth() / (float) FarrowdeckContent::designWidth;
    processor.uiScale.store (scale);

    content.setTransform (juce::AffineTransform::scale (scale));
    content.setBounds (0, 0, FarrowdeckContent::designWidth, FarrowdeckContent::designHeight);

    CustomMessageDialog::fitAll (*this);
}

bool FarrowdeckAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    // A key that a text box being typed into left unused is still the box's: it
    // reaches neither the board's undo history nor the host (menuBarKeys), whichever
    // component made the box.
    if (auto* box = typingBox (juce::Component::getCurrentlyFocusedComponent()); box != nullptr && isParentOf (box))
        return true;

    const auto mods = key.getModifiers();

    if (key.getKeyCode() == juce::KeyPress::escapeKey && ! mods.isAnyModifierKeyDown())
    {
        if (auto* dialog = content.presetChooser.get(); dialog != nullptr && dialog->isVisible())
        {
            dialog->cancel(); // the keyboard came back here with the dialog still open
        }
        else if (content.dragSlot >= 0)
        {
            content.endSlotDrag (true); // the drag is cancelled: nothing moves
        }
        else if (content.colourPanel.isVisible())
        {
            content.colourPanel.setVisible (false);
        }
        else if (content.detailPanel.isVisible())
        {
            content.detailPanel.hide();
        }
        else if (content.assignOverlay.isVisible())
        {
            content.closeAssign(); // ends an open depth drag and its undo group first
        }
        else
        {
            return false;
        }
        return true;
    }

    // On Linux and Windows, Command is Ctrl.
    if (mods.isCommandDown() && ! mods.isAltDown()
        && juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) key.getKeyCode()) == 'z')
    {
        if (mods.isShiftDown())
            processor.history->redo(); // both refused while a gesture or group is open
        else
            processor.history->undo();
        content.updateButtons();
        return true;
    }

    return false;
}

// A button that kept the keyboard would take Space and Return, the oversampling box the
// arrow keys, from the host: with the editor keeping it, Escape and the undo keys are
// the editor's and every other key goes on to the host (menuBarKeys). A press has been
// handled when its listeners hear of it, so a text box it opened or clicked has the
// keyboard by then and keeps it (and is noted as the box being typed into); the
// keyboard coming into the window (JUCE then picks the first control that wants it)
// is the other way a control gets it. The board presets' own file dialog keeps what it
// was given: its list takes the arrows and Return.
void FarrowdeckAudioProcessorEditor::takeKeyboardFromControls()
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused == nullptr || focused == this || ! isParentOf (focused))
        return;

    if (dynamic_cast<juce::TextEditor*> (focused) != nullptr)
    {
        lastTextBox = typingBox (focused);
    }
    else if (focused->findParentComponentOfClass<farrow::ui::PresetChooser>() == nullptr && isShowing())
    {
        lastTextBox = nullptr;
        grabKeyboardFocus();
    }
}

void FarrowdeckAudioProcessorEditor::mouseDown (const juce::MouseEvent&) { takeKeyboardFromControls(); }

// A label's text box (the colour selector's boxes) closed by Return or Escape gives the
// keyboard up to no one as it goes away, and Escape and the undo keys would reach
// nobody: while the window has the system's keyboard, the editor takes it back.
void FarrowdeckAudioProcessorEditor::focusOfChildComponentChanged (FocusChangeType cause)
{
    if (cause == focusChangedDirectly && juce::Component::getCurrentlyFocusedComponent() == nullptr
        && holdsClosingLabelBox (*this))
    {
        if (auto* peer = getPeer(); peer != nullptr && peer->isFocused() && isShowing())
        {
            lastTextBox = nullptr; // the box, in its destructor
            grabKeyboardFocus();
        }
        return;
    }
    takeKeyboardFromControls();
}

// A box that is there only while it is typed into (a label's editor, a ValueEntry,
// which says itself whether it still is), else the last other box a press gave the
// keyboard to, while it shows and takes typing.
juce::TextEditor* FarrowdeckAudioProcessorEditor::textBeingEdited()
{
    if (auto* box = farrow::ui::findTextBeingEdited (*this))
        return box;
    auto* box = typingBox (lastTextBox.getComponent());
    const bool typing = box != nullptr && box->isShowing() && dynamic_cast<farrow::ui::ValueEntry*> (box) == nullptr;
    return typing ? box : nullptr;
}

// In a host that moves the X focus about (suil's plug in jalv takes it after a
// click), JUCE gives the keyboard back to the editor when the window gets it again,
// even when a text box or the board presets' file dialog took it meanwhile, and a box
// that asked for the keyboard while the window was without it (a label's editor
// opened by the click's release) never got it: they get it instead.
void FarrowdeckAudioProcessorEditor::focusGained (FocusChangeType)
{
    if (auto* dialog = content.presetChooser.get(); dialog != nullptr && dialog->isVisible())
        dialog->takeFocus();
    else if (auto* box = textBeingEdited())
        box->grabKeyboardFocus();
}

void FarrowdeckAudioProcessorEditor::parentHierarchyChanged()
{
    // Also called when the window around the editor is made, which JUCE gives
    // hints of its own.
    windowSize.update();

    auto* parent = getParentComponent();
    if (keysParent.get() == parent && parent != nullptr)
        return;

    if (auto* old = keysParent.get())
        old->removeKeyListener (&menuBarKeys);
    keysParent = nullptr;

    if (parent != nullptr)
    {
        parent->addKeyListener (&menuBarKeys);
        keysParent = parent;
    }
}

void FarrowdeckAudioProcessorEditor::discardTextEditing (juce::Component& c)
{
    if (auto* label = dynamic_cast<juce::Label*> (&c); label != nullptr && label->isBeingEdited())
        label->hideEditor (true);

    for (auto* child : c.getChildren())
        discardTextEditing (*child);
}

void FarrowdeckAudioProcessorEditor::syncTooltipWindow()
{
    const bool on = farrow::settings::tooltips.load();
    if (on && tooltipWindow == nullptr)
        tooltipWindow = std::make_unique<juce::TooltipWindow> (&content, 700); // in the board: at its scale
    else if (! on && tooltipWindow != nullptr)
        tooltipWindow.reset();
}

//==============================================================================
juce::PopupMenu FarrowdeckAudioProcessorEditor::makeOptionsMenu()
{
    const juce::Component::SafePointer<FarrowdeckAudioProcessorEditor> safe (this);

    juce::PopupMenu sizes;
    for (const int percent : { 75, 90, 100, 115, 130, 150 })
        sizes.addItem (juce::PopupMenu::Item (juce::String (percent) + " %")
                           .setTicked (std::abs (processor.uiScale.load() * 100.0f - (float) percent) < 1.0f)
                           .setAction (
                               [safe, percent]
                               {
                                   if (safe != nullptr)
                                       safe->setScale ((float) percent / 100.0f);
                               }));

    juce::PopupMenu menu;
    menu.addSectionHeader (juce::String ("Farrowdeck ") + FARROW_VERSION);
    menu.addSubMenu ("Size", sizes);
    menu.addItem ("Tooltips", true, farrow::settings::tooltips.load(),
                  [] { farrow::settings::saveTooltips (! farrow::settings::tooltips.load()); });
    menu.addItem ("Colours...",
                  [safe]
                  {
                      if (safe == nullptr)
                          return;
                      safe->content.colourPanel.setVisible (true);
                      safe->content.colourPanel.toFront (false);
                      if (safe->isShowing())
                          safe->grabKeyboardFocus();
                  });
    menu.addSeparator();
    menu.addItem ("orvo.works", [] { farrow::ui::desktop().openUrl (juce::URL (webSite)); });
    return menu;
}

void FarrowdeckAudioProcessorEditor::showOptionsMenu (juce::Component& target)
{
    makeOptionsMenu().showMenuAsync (farrow::ui::menuOptionsFor (target));
}
