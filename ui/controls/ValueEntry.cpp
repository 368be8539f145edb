#include "ui/controls/ValueEntry.h"

#include "ui/look/Theme.h"

namespace farrow::ui
{

// A text editor going away gives the keyboard to no one, and keys would then reach
// neither the editor (its Escape and undo keys) nor its entries. The nearest parent that
// takes keys (the editor) has it back.
ValueEntry::~ValueEntry()
{
    if (! hasKeyboardFocus (false))
        return;
    for (auto* p = getParentComponent(); p != nullptr; p = p->getParentComponent())
        if (p->getWantsKeyboardFocus() && p->isShowing())
        {
            p->grabKeyboardFocus();
            return;
        }
}

bool ValueEntry::keyPressed (const juce::KeyPress& key)
{
    if (juce::TextEditor::keyPressed (key))
        return true;

    // The text editor leaves undo and redo unused when it has nothing to take back.
    const auto mods = key.getModifiers();
    const auto letter = juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) key.getKeyCode());
    return mods.isCommandDown() && ! mods.isAltDown() && (letter == 'z' || letter == 'y');
}

void ValueEntry::focusGained (FocusChangeType cause)
{
    focused = true;
    juce::TextEditor::focusGained (cause);
}

void ValueEntry::focusLost (FocusChangeType cause)
{
    focused = false;
    juce::TextEditor::focusLost (cause);
}

juce::TextEditor* findTextBeingEdited (juce::Component& root)
{
    if (auto* entry = dynamic_cast<ValueEntry*> (&root); entry != nullptr && entry->isTyping())
        return entry;
    if (auto* label = dynamic_cast<juce::Label*> (&root); label != nullptr && label->isShowing())
        if (auto* box = label->getCurrentTextEditor())
            return box;
    for (auto* child : root.getChildren())
        if (auto* box = findTextBeingEdited (*child))
            return box;
    return nullptr;
}

void ValueEntry::open (std::unique_ptr<ValueEntry>& holder, juce::Component& parent, juce::Rectangle<int> area,
                       const juce::String& text, std::function<void (const juce::String&)> onCommit)
{
    holder.reset();
    holder.reset (new ValueEntry());
    auto& entry = *holder;

    entry.setFont (juce::Font (11.0f, juce::Font::plain));
    entry.setJustification (juce::Justification::centred);
    entry.setIndents (1, 0);
    entry.setBorder ({ 0, 0, 0, 0 });

    entry.setColour (juce::TextEditor::backgroundColourId, theme::header);
    entry.setColour (juce::TextEditor::textColourId, theme::textBright);
    entry.setColour (juce::TextEditor::outlineColourId, theme::accent.withAlpha ((juce::uint8) 0x99));
    entry.setColour (juce::TextEditor::focusedOutlineColourId, theme::accent);
    entry.setColour (juce::TextEditor::highlightColourId, theme::accent.withAlpha ((juce::uint8) 0x59));

    entry.setText (text, false);
    entry.setPopupMenuEnabled (false);
    entry.setSelectAllWhenFocused (true);
    entry.setEscapeAndReturnKeysConsumed (true);

    // The holder lives in the parent's owner, so it is reached only while the entry
    // it holds is alive; a close for an entry that was replaced does nothing.
    auto close = [parentAlive = juce::Component::SafePointer<juce::Component> (&parent),
                  self = juce::Component::SafePointer<ValueEntry> (&entry), owner = &holder]
    {
        if (self != nullptr)
            self->closing = true;
        juce::MessageManager::callAsync (
            [parentAlive, self, owner]
            {
                if (parentAlive != nullptr && self != nullptr && owner->get() == self.getComponent())
                    owner->reset();
            });
    };

    entry.onReturnKey = [close, commit = std::move (onCommit), self = juce::Component::SafePointer<ValueEntry> (&entry)]
    {
        if (self == nullptr)
            return;
        const auto typed = self->getText();
        close();
        // A copy: the commit must not run from inside a function that its own work may delete.
        if (auto run = commit)
            run (typed);
    };
    entry.onEscapeKey = close;
    entry.onFocusLost = close;

    parent.addAndMakeVisible (entry);
    entry.setBounds (area);

    if (parent.isShowing())
        entry.grabKeyboardFocus();
}

} // namespace farrow::ui
