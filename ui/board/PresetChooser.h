#pragma once

#include "ui/board/MessageDialog.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace farrow::ui
{

/*  The board presets' own file dialog, for desktops where the system has none.

    juce::FileChooser opens the system's dialog when there is one (on Linux zenity or
    kdialog, whose answer reaches us as a string safely). Without one it falls back on
    the framework's own file browser, whose folder listing builds strings from the raw
    bytes of every name it meets, and a name that is not UTF-8 (a preset saved on
    another system as Voil\xe0) makes it write past a heap block. This dialog lists
    through farrow::files::listFolder instead, which leaves such names out, so the
    board view opens it whenever ui::desktop() says the system has no dialog.

    Drawn inside the board view over its whole area (so at the board's scale): it dims
    the board and shows a card in the middle with the title, the folder shown and a
    way up, the folder's subfolders and then its preset files (without the extension),
    each group in natural order ignoring case, hidden names left out. A double-click,
    or Return, opens a folder or picks a file. Load picks an existing file. Save takes
    a name typed into the entry, which holds the keyboard focus (Return saves, Escape
    cancels); a click on a file puts its name there, and a board preset that is already
    there is replaced only after a question. Anything else that has the name (a link
    to a file that is no preset, a folder) is never offered for replacing: a notice
    says why, and the dialog stays for another name.

    The answer goes to onChosen, the file chosen or juce::File() when cancelled. The
    dialog hides itself at once and posts the answer to the message loop, so its owner
    may delete it there. It answers once; deleted first (with the board view), it
    never answers. Owned by the board view, one at a time. Message thread only.
*/
class PresetChooser : public juce::Component, private juce::ListBoxModel
{
public:
    enum class Mode
    {
        load,
        save
    };

    /** start: the folder to show (load), or the file proposed (save: its folder is
        shown and its name typed in). extension: the preset files' own, with its dot. */
    PresetChooser (Mode mode, const juce::String& title, const juce::File& start, const juce::String& extension);
    ~PresetChooser() override;

    /** Receives the answer, posted; see above. */
    std::function<void (const juce::File&)> onChosen;

    /** Lists folder (its selection cleared); the way to another folder. */
    void showFolder (const juce::File& folder);
    juce::File getFolder() const { return folder; }
    /** The rows of the list: the subfolders, then the files. */
    const juce::Array<juce::File>& getRows() const { return rows; }
    bool isFolderRow (int row) const { return row >= 0 && row < numFolders; }

    /** The folder above the one shown, when there is one. */
    void goUp();
    /** Return, Load or Save: opens the selected folder or picks the selected file
        (load), or saves under the typed name (save); while the question is open,
        replaces, and while the notice is, closes it. */
    void confirm();
    /** Escape or Cancel: closes the question when it is open, else the dialog, with
        juce::File() as the answer. */
    void cancel();
    /** Gives the keyboard focus to the name entry (save) or to the list (load), when showing. */
    void takeFocus();

    /** The file a typed name saves to in the folder shown, as the processor saves
        it (farrow::presetSaveTarget): the extension added, a name already ending in it
        kept when that file is there; none when the name is no plain file name (empty,
        ".", "..", a path, or the extension alone). */
    juce::File fileForName (const juce::String& typed) const;

    /** Whether the question before replacing a file, or the notice that a name's file
        cannot be replaced, is open. */
    bool isAsking() const { return question.isVisible(); }

    bool keyPressed (const juce::KeyPress&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    /** The question over the card before a file is replaced: Replace, or Cancel back
        to the dialog; for a file that is no preset, the notice with OK back to it. It
        covers the dialog, so nothing else takes a click meanwhile. */
    class Question : public juce::Component
    {
    public:
        Question();
        ~Question() override;
        void paint (juce::Graphics&) override;
        void resized() override;

        juce::Rectangle<int> card; // the dialog's card, dimmed under the question
        juce::String text;
        NoKeyTextButton replaceButton { "Replace" }, backButton { "Cancel" };
    };

    juce::ListBox list;
    juce::TextEditor nameEntry; // save only
    NoKeyTextButton upButton { "Up" }, cancelButton { "Cancel" }, actionButton { {} };
    Question question;

private:
    // The list's rows (juce::ListBoxModel).
    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
    void returnKeyPressed (int row) override;

    /** Opens a folder row or picks a file row. */
    void open (int row);
    /** Saves to file, after the question when it is there. */
    void save (const juce::File& file);
    /** Hides the dialog and posts the answer. */
    void finish (const juce::File& chosen);
    void updateButtons();
    /** The card in the middle, at this size. */
    juce::Rectangle<int> cardArea() const;
    /** The list's frame, drawn under the list. */
    juce::Rectangle<int> listFrame() const;
    /** The folder's path where it is shown, cut at its start to fit: worked out when
        the folder or the size changes, not on every paint of the list. */
    void fitFolderText();

    const Mode mode;
    const juce::String title, extension;
    juce::File folder;
    juce::Array<juce::File> rows;
    int numFolders = 0;
    bool readable = true; // the folder shown could be read
    bool finished = false;
    juce::File replacing; // the file the question is about; none for the notice
    juce::String folderText;
    juce::Rectangle<int> folderArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetChooser)
};

} // namespace farrow::ui
