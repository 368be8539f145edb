#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/*  The in-place text entry of the editor: typed values under knobs and sliders,
    pedal-preset names, macro names.

    An entry is always owned by a std::unique_ptr<ValueEntry> holder of the control
    (or panel) that opened it, and is a child of that control. Return commits the
    text; Return, Escape and the loss of keyboard focus close it. A close is posted to
    the message loop, so an entry is never deleted inside its own key or focus
    callback, and it deletes only the entry it was posted for: the holder may meanwhile
    hold a newer entry (opened by the very click that took the focus away), which it
    leaves alone.

    When an entry with the keyboard goes, the nearest parent that takes keys (the
    editor) gets the keyboard back. The keys typed into an open entry are its own: undo and redo take back typing,
    and reach neither the board's undo history nor the host even when there is no
    typing left to take back. Other command keys the entry does not use (Ctrl+S ...)
    travel on to the editor, which keeps every key of a text box being typed into.

    findTextBeingEdited finds the text box being typed into below a component, an
    entry or any label's editor, for the editor to give the keyboard back to.

    Message thread only.
*/
namespace farrow::ui
{

class ValueEntry : public juce::TextEditor
{
public:
    ~ValueEntry() override;

    /** Opens an entry over area of parent holding text, with all of it selected;
        onCommit receives the typed text when Return is pressed. An entry already in
        holder is deleted at once. The entry takes the keyboard focus when parent is
        showing. */
    static void open (std::unique_ptr<ValueEntry>& holder, juce::Component& parent, juce::Rectangle<int> area,
                      const juce::String& text, std::function<void (const juce::String&)> onCommit);

    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType) override;
    void focusLost (FocusChangeType) override;

    /** Open, told it has the keyboard (and not told since that it lost it), and not
        closing. */
    bool isTyping() const { return focused && ! closing; }

private:
    ValueEntry() = default;

    bool focused = false; // told it has the keyboard, and not told it lost it since
    bool closing = false; // a close is posted

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueEntry)
};

/** The text box at or below root that is being typed into, or null: an open ValueEntry
    that is typing, or the editor of any juce::Label being edited (a slider's value box,
    the colour selector's). JUCE hands a window's keyboard back to the component that had
    it when the window lost it, even when a text box has taken it since, and a text box
    that asked for it while the window was without the keyboard never gets it at all;
    the editor gives the keyboard to this box then. */
juce::TextEditor* findTextBeingEdited (juce::Component& root);

} // namespace farrow::ui
