#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/*  The editor's message box, drawn inside the plug-in window rather than as a system
    window: it dims the whole editor, shows a title and a message on a dark panel in
    the middle, and closes only by a click on OK. The message is shown whole: it wraps
    at the panel's width (a long path or name breaks inside a word) and the panel grows
    to hold its lines, as far as the window allows; only a message taller than that
    scrolls.

    It lives in board/ with the editor window because the window owns it: the editor
    keeps every open dialog over its whole area and deletes those still open when it
    goes (fitAll, deleteAll). The controls and panels that report failures never show
    one themselves; they hand the title and text to the board view through their
    onMessage callbacks, and the board view shows it on the enclosing editor.

    A dialog owns itself while open: OK hides it at once and posts its deletion, which
    does nothing if the editor has deleted it first. Message thread only.
*/

/** A text button that ignores the keyboard: it never reacts to a key, never uses one
    and never takes the keyboard focus, so Return or Space cannot close the dialog. */
class NoKeyTextButton : public juce::TextButton
{
public:
    explicit NoKeyTextButton (const juce::String& text);
    ~NoKeyTextButton() override;

    bool keyPressed (const juce::KeyPress&) override { return false; }
    bool keyStateChanged (bool) override { return false; }
};

/** The measures of a message dialog's panel, in pixels of the board's design size. */
struct MessageDialogMeasures
{
    int panelWidth = 400;
    int inset = 20; // from the panel's sides and top to the title
    int titleHeight = 40;
    int gap = 10; // between the title and the message
    int leastMessageHeight = 80;
    int buttonWidth = 100, buttonHeight = 40;
    int below = 10; // from OK to the panel's bottom
    int edge = 10;  // kept free between the panel and the window's edge
    float titleFont = 20.0f, messageFont = 14.0f;

    /** The panel's height around a message box of this height. */
    int panelHeightFor (int messageHeight) const
    {
        return inset + titleHeight + gap + messageHeight + buttonHeight + below;
    }
};

class CustomMessageDialog : public juce::Component
{
public:
    /** Shows a dialog over the whole of parent (the editor), in front, with the keyboard
        focus, and returns at once. Does nothing without a parent. */
    static void show (juce::Component* parent, const juce::String& title, const juce::String& message);

    /** Every dialog among parent's children takes parent's whole area; the editor calls
        this when it is resized. */
    static void fitAll (juce::Component& parent);

    /** Deletes every dialog among parent's children, the last child first; the editor
        calls this before it goes. */
    static void deleteAll (juce::Component& parent);

    ~CustomMessageDialog() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    CustomMessageDialog (const juce::String& title, const juce::String& message);

    /** Takes parent's whole area, drawn at the scale of the board view among parent's
        children (1 without one). */
    void cover (juce::Component& parent);

    /** OK: hides the dialog and posts its deletion; a second click does nothing. */
    void close();

    static constexpr MessageDialogMeasures measures {};

    /** The panel in the middle, at this size. */
    juce::Rectangle<int> panelArea() const;

    bool closing = false;
    juce::String title, message;
    int panelHeight = measures.panelHeightFor (measures.leastMessageHeight);
    juce::Label titleLabel;
    juce::TextEditor messageText;
    NoKeyTextButton okButton { "OK" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomMessageDialog)
};
