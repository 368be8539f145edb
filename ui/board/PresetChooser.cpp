/*
 * A dialog drawn over the board for choosing a preset to load, or a name and folder to save one
 * under. showFolder lists a folder into rows, folders first and then files of the extension, and
 * the list box draws them through this class as its model. Double-clicks, Return and the action
 * button all go through open and confirm. In save mode a name that is already taken raises the
 * Question overlay, whose buttons call the same confirm and cancel. finish hides the dialog and
 * posts the answer to onChosen; after that, open, confirm and cancel do nothing.
 */
#include "ui/board/PresetChooser.h"

#include "plugin/PluginProcessor.h"
#include "plugin/files/UserFiles.h"
#include "plugin/presets/PresetNames.h"
#include "ui/look/Theme.h"

namespace farrow::ui
{
namespace
{
    /** The card and its parts, in design pixels of the board. */
    struct Measures
    {
        // cardArea shrinks these when the dialog is smaller than the card plus edge on each side.
        static constexpr int cardWidth = 520, cardHeight = 420;
        static constexpr int edge = 10; // kept free between the card and the board's edge
        static constexpr int inset = 20;
        static constexpr int rowHeight = 26; // the folder row and the name row
        // Leaves room for the title, drawn at 14..38, and the folder row, placed at 46..72.
        static constexpr int listTop = 82;   // from the card's top
        static constexpr int buttonWidth = 90, buttonHeight = 28, below = 16;
        static constexpr int gap = 12;
        static constexpr int itemHeight = 24; // a row of the list
        static constexpr int questionWidth = 380, questionHeight = 150;
    };

    constexpr float smallSize = 12.0f; // the folder's path and the empty list's text

    // The file name without the extension, matched case-insensitively: with extension ".preset",
    // "Warm.PRESET" gives "Warm"; other names come back whole.
    juce::String nameOf (const juce::File& file, const juce::String& extension)
    {
        const auto name = file.getFileName();
        return name.endsWithIgnoreCase (extension) ? name.dropLastCharacters (extension.length()) : name;
    }

    /** text cut at its start, with "..." in front, to fit width: a folder's path tells
    most at its end. */
    juce::String fitFromStart (const juce::String& text, const juce::Font& font, int width)
    {
        if (font.getStringWidthFloat (text) <= (float) width)
            return text;
        // Drops one more leading character on each try, so "/a/b" first tries "...a/b". If nothing
        // fits, the result is a bare "...", even when that is wider than width.
        for (int drop = 1; drop < text.length(); ++drop)
        {
            const auto cut = "..." + text.substring (drop);
            if (font.getStringWidthFloat (cut) <= (float) width)
                return cut;
        }
        return "...";
    }

    /** Hidden names, as the system's own dialogs leave them out. */
    void dropHidden (juce::Array<juce::File>& files)
    {
        // Only a leading dot counts as hidden, on every platform.
        files.removeIf ([] (const juce::File& f) { return f.getFileName().startsWithChar ('.'); });
    }
} // namespace

//==============================================================================
PresetChooser::Question::Question()
{
    addAndMakeVisible (replaceButton);
    addAndMakeVisible (backButton);
}

PresetChooser::Question::~Question() = default;

void PresetChooser::Question::resized()
{
    using M = Measures;
    // card is set by PresetChooser::resized; the question box is centred in it.
    const auto box = card.withSizeKeepingCentre (M::questionWidth, M::questionHeight);
    const int y = box.getBottom() - M::below - M::buttonHeight;
    replaceButton.setBounds (box.getRight() - M::inset - M::buttonWidth, y, M::buttonWidth, M::buttonHeight);
    // Back sits to the left of Replace, 8 px apart.
    backButton.setBounds (replaceButton.getX() - 8 - M::buttonWidth, y, M::buttonWidth, M::buttonHeight);
}

void PresetChooser::Question::paint (juce::Graphics& g)
{
    using M = Measures;
    // Half-dims the card behind the question so the list reads as inactive.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x80));
    g.fillRoundedRectangle (card.toFloat(), 10.0f);

    const auto box = card.withSizeKeepingCentre (M::questionWidth, M::questionHeight);
    g.setColour (theme::panelRaised);
    g.fillRoundedRectangle (box.toFloat(), 8.0f);
    g.setColour (theme::grid);
    g.drawRoundedRectangle (box.toFloat().reduced (0.5f), 8.0f, 1.0f);

    g.setColour (theme::textBright);
    g.setFont (juce::Font (14.0f));
    // Keeps the text clear of the button strip and wraps it to at most 3 lines.
    g.drawFittedText (text, box.reduced (M::inset).withTrimmedBottom (M::buttonHeight), juce::Justification::centred,
                      3);
}

//==============================================================================
PresetChooser::PresetChooser (Mode m, const juce::String& t, const juce::File& start, const juce::String& ext)
    : mode (m), title (t), extension (ext)
{
    setWantsKeyboardFocus (false); // the list or the name entry holds it; keys they leave come here

    // The card paints the list's background and frame; its rows paint themselves.
    list.setModel (this);
    list.setRowHeight (Measures::itemHeight);
    list.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    list.setColour (juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    // While saving, the name entry keeps the keyboard focus, clicks on the list included.
    list.setWantsKeyboardFocus (mode == Mode::load);
    addAndMakeVisible (list);

    upButton.setTooltip ("The folder above this one");
    upButton.onClick = [this] { goUp(); };
    cancelButton.onClick = [this] { cancel(); };
    actionButton.setButtonText (mode == Mode::load ? "Load" : "Save");
    actionButton.onClick = [this] { confirm(); };
    addAndMakeVisible (upButton);
    addAndMakeVisible (cancelButton);
    addAndMakeVisible (actionButton);

    if (mode == Mode::save)
    {
        nameEntry.setFont (juce::Font (14.0f));
        nameEntry.setIndents (6, 4);
        nameEntry.setColour (juce::TextEditor::backgroundColourId, theme::header);
        nameEntry.setColour (juce::TextEditor::textColourId, theme::textBright);
        nameEntry.setColour (juce::TextEditor::outlineColourId, theme::grid);
        nameEntry.setColour (juce::TextEditor::focusedOutlineColourId, theme::accent);
        nameEntry.setColour (juce::TextEditor::highlightColourId, theme::accent.withAlpha ((juce::uint8) 0x59));
        nameEntry.setPopupMenuEnabled (false);
        // Return and Escape stay with the entry and run confirm and cancel through its callbacks
        // rather than reaching keyPressed.
        nameEntry.setEscapeAndReturnKeysConsumed (true);
        nameEntry.onReturnKey = [this] { confirm(); };
        nameEntry.onEscapeKey = [this] { cancel(); };
        // The Save button's state follows whether the typed name is valid.
        nameEntry.onTextChange = [this] { updateButtons(); };
        addAndMakeVisible (nameEntry);
    }

    // confirm and cancel check isAsking first, so they act as Replace and Back here.
    question.replaceButton.onClick = [this] { confirm(); };
    question.backButton.onClick = [this] { cancel(); };
    // Hidden until save finds the name taken.
    addChildComponent (question);

    if (mode == Mode::save)
    {
        // In save mode start is a file, so its folder is the one listed.
        showFolder (start.getParentDirectory());
        // Sets the text without notifying, so onTextChange stays quiet; updateButtons runs at the
        // end of the constructor instead.
        nameEntry.setText (nameOf (start, extension), false);
        nameEntry.setSelectAllWhenFocused (true); // typing replaces the name proposed
        // Selects it only if it is listed as a file; indexOf gives -1 for a name not yet on disk.
        const int row = rows.indexOf (start);
        if (row >= numFolders)
            list.selectRow (row); // it puts the same name in the entry
    }
    else
    {
        showFolder (start);
    }
    updateButtons();
}

// Detaches the list before the members go, so it cannot call back into this object while it is
// being destroyed.
PresetChooser::~PresetChooser() { list.setModel (nullptr); }

void PresetChooser::showFolder (const juce::File& f)
{
    folder = f;
    auto listing = farrow::files::listFolder (folder, extension);
    readable = listing.readable;
    dropHidden (listing.folders);
    dropHidden (listing.files);
    files::sortNaturally (listing.folders);
    files::sortNaturally (listing.files);

    // Folders come before files; numFolders marks the first file row.
    rows = listing.folders;
    rows.addArray (listing.files);
    numFolders = listing.folders.size();

    fitFolderText();
    // Clears the selection so a row index from the previous folder does not carry over to this
    // one.
    list.deselectAllRows();
    list.updateContent();
    list.scrollToEnsureRowIsOnscreen (0);
    updateButtons();
    repaint();
}

void PresetChooser::goUp()
{
    const auto from = folder;
    const auto parent = folder.getParentDirectory();
    // Only the root is its own parent.
    if (parent == folder)
        return; // the top
    showFolder (parent);
    // Selects the folder just left, so the user can see where they came from.
    const int row = rows.indexOf (from);
    if (row >= 0)
        list.selectRow (row);
}

void PresetChooser::open (int row)
{
    // Ignores rows out of range, anything after finish, and anything while the question is
    // showing.
    if (row < 0 || row >= rows.size() || finished || isAsking())
        return;
    const auto chosen = rows[row];
    if (isFolderRow (row))
        showFolder (chosen);
    else if (mode == Mode::load)
        finish (chosen);
    else
    {
        // The entry shows the chosen name, and keeps it if the user backs out of the question.
        nameEntry.setText (nameOf (chosen, extension), false);
        save (chosen);
    }
}

void PresetChooser::confirm()
{
    if (finished)
        return;
    if (isAsking())
    {
        // replacing is set only for a board preset; for the refusal, OK just returns to the
        // dialog.
        if (replacing != juce::File())
            finish (replacing);
        else
            cancel(); // a name that cannot be saved: back to the dialog
        return;
    }
    if (mode == Mode::load)
    {
        // With no selection the row is -1, which open ignores.
        open (list.getSelectedRow());
        return;
    }
    const auto file = fileForName (nameEntry.getText());
    // An invalid name gives an empty File, and nothing happens.
    if (file != juce::File())
        save (file);
}

void PresetChooser::save (const juce::File& file)
{
    // A free name is saved at once, with no question.
    if (! files::isNameTaken (file))
    {
        finish (file);
        return;
    }

    // Only a board preset is offered for replacing. Anything else that has the name (a
    // link to another of the user's files, one that names nothing, a folder) the save
    // would refuse: the user learns why here and picks another name.
    const auto name = nameOf (file, extension);
    const bool preset = FarrowdeckAudioProcessor::isBoardPresetFile (file);
    replacing = preset ? file : juce::File();
    question.text = preset ? "There is already a preset called " + name + ". Replace it?"
                           : name + " is not a Farrowdeck preset and cannot be replaced. Choose another name";
    // The refusal shows only one button, labelled OK.
    question.replaceButton.setVisible (preset);
    question.backButton.setButtonText (preset ? "Cancel" : "OK");

    // The entry stays focused, read-only, so that Return and Escape come here.
    nameEntry.setReadOnly (true);
    question.setVisible (true);
    // Brings the overlay above the list without taking the keyboard from the entry.
    question.toFront (false);
    question.repaint();
}

void PresetChooser::cancel()
{
    if (finished)
        return;
    // While asking, Cancel and Escape close only the question and make the entry editable again.
    if (isAsking())
    {
        question.setVisible (false);
        nameEntry.setReadOnly (false);
        replacing = juce::File();
        return;
    }
    // An empty File tells onChosen the dialog was cancelled.
    finish (juce::File());
}

void PresetChooser::finish (const juce::File& chosen)
{
    // Set first, so clicks and keys that arrive before the posted answer runs are ignored.
    finished = true;
    setVisible (false);

    // Posted: the answer may delete this dialog, which must not happen inside one of
    // its own mouse or key callbacks.
    juce::MessageManager::callAsync (
        [self = juce::Component::SafePointer<PresetChooser> (this), chosen]
        {
            // The dialog may already be gone by the time the call runs.
            if (self == nullptr)
                return;
            // Taken out first: the owner may delete the dialog from inside it.
            auto answer = std::move (self->onChosen);
            if (answer)
                answer (chosen);
        });
}

void PresetChooser::takeFocus()
{
    // Focus cannot be taken by a component that is not on screen.
    if (! isShowing())
        return;
    if (mode == Mode::save)
        nameEntry.grabKeyboardFocus();
    else
        list.grabKeyboardFocus();
}

juce::File PresetChooser::fileForName (const juce::String& typed) const
{
    // The name is trimmed. It is refused if it is only the extension, "." or "..", or if it holds
    // a path separator, so it always names one child of the folder shown.
    const auto name = typed.trim();
    const auto stem = name.endsWithIgnoreCase (extension) ? name.dropLastCharacters (extension.length()) : name;
    if (stem.isEmpty() || name == "." || name == ".." || name.containsChar ('/') || name.containsChar ('\\'))
        return {};
    return presetSaveTarget (files::childOf (folder, name), extension); // where the processor saves it
}

void PresetChooser::updateButtons()
{
    // The up button is off at the root.
    upButton.setEnabled (folder.getParentDirectory() != folder);
    actionButton.setEnabled (mode == Mode::load ? list.getSelectedRow() >= 0
                                                : fileForName (nameEntry.getText()) != juce::File());
}

bool PresetChooser::keyPressed (const juce::KeyPress& key)
{
    // Keys with modifiers, such as the editor's undo and redo, pass on up the hierarchy.
    if (key.getModifiers().isAnyModifierKeyDown())
        return false;
    if (key.isKeyCode (juce::KeyPress::escapeKey))
        cancel();
    else if (key.isKeyCode (juce::KeyPress::returnKey))
        confirm();
    else
        return false;
    return true;
}

//==============================================================================
int PresetChooser::getNumRows() { return rows.size(); }

void PresetChooser::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    // Guards against rows the list asks for while rows is being replaced.
    if (row < 0 || row >= rows.size())
        return;
    if (selected)
    {
        // The same accent tint as the name entry's selection highlight.
        g.setColour (theme::accent.withAlpha ((juce::uint8) 0x59));
        g.fillRect (0, 0, width, height);
    }

    const bool isFolder = isFolderRow (row);
    if (isFolder)
    {
        // A folder: a tab on a box.
        const float x = 8.0f, y = (float) height / 2.0f - 5.0f;
        juce::Path glyph;
        glyph.startNewSubPath (x, y + 10.0f);
        glyph.lineTo (x, y);
        glyph.lineTo (x + 5.0f, y);
        glyph.lineTo (x + 7.0f, y + 2.0f);
        glyph.lineTo (x + 14.0f, y + 2.0f);
        glyph.lineTo (x + 14.0f, y + 10.0f);
        glyph.closeSubPath();
        g.setColour (theme::textDim);
        g.strokePath (glyph, juce::PathStrokeType (1.2f));
    }

    g.setColour (theme::textBright);
    g.setFont (juce::Font (13.0f));
    const auto text = isFolder ? rows[row].getFileName() : nameOf (rows[row], extension);
    // Folders show their full name, files their name without the extension; 6 px are left free on
    // the right.
    g.drawText (text, 30, 0, width - 36, height, juce::Justification::centredLeft, true);
}

void PresetChooser::selectedRowsChanged (int lastRowSelected)
{
    // In save mode a click on a file copies its name into the entry; folder rows leave the name
    // alone.
    if (mode == Mode::save && lastRowSelected >= numFolders && lastRowSelected < rows.size())
        nameEntry.setText (nameOf (rows[lastRowSelected], extension), false);
    updateButtons();
}

void PresetChooser::listBoxItemDoubleClicked (int row, const juce::MouseEvent&) { open (row); }

void PresetChooser::returnKeyPressed (int row) { open (row); }

//==============================================================================
void PresetChooser::fitFolderText()
{
    // The path runs from 10 px right of the up button to the card's inner right edge, so it must
    // be refitted after the buttons are placed.
    const int x = upButton.getRight() + 10;
    folderArea = { x, upButton.getY(), cardArea().getRight() - Measures::inset - x, Measures::rowHeight };
    folderText = fitFromStart (folder.getFullPathName(), juce::Font (smallSize), folderArea.getWidth());
}

juce::Rectangle<int> PresetChooser::cardArea() const
{
    using M = Measures;
    // The card shrinks to leave edge free on each side; jmax keeps the size from going negative on
    // a tiny dialog.
    const int w = juce::jmin (M::cardWidth, getWidth() - 2 * M::edge);
    const int h = juce::jmin (M::cardHeight, getHeight() - 2 * M::edge);
    return { (getWidth() - w) / 2, (getHeight() - h) / 2, juce::jmax (0, w), juce::jmax (0, h) };
}

// The frame lies 1 px outside the list, which resized places 1 px inside its area.
juce::Rectangle<int> PresetChooser::listFrame() const { return list.getBounds().expanded (1); }

void PresetChooser::resized()
{
    using M = Measures;
    const auto card = cardArea();
    const int left = card.getX() + M::inset, width = card.getWidth() - 2 * M::inset;

    // The folder row, 46 px below the card's top.
    const int folderRow = card.getY() + 46;
    upButton.setBounds (left, folderRow, 52, M::rowHeight);

    const int buttons = card.getBottom() - M::below - M::buttonHeight;
    actionButton.setBounds (card.getRight() - M::inset - M::buttonWidth, buttons, M::buttonWidth, M::buttonHeight);
    cancelButton.setBounds (actionButton.getX() - 8 - M::buttonWidth, buttons, M::buttonWidth, M::buttonHeight);

    int listBottom = buttons - M::gap;
    if (mode == Mode::save)
    {
        const int nameRow = buttons - M::gap - M::rowHeight;
        // 54 px on the left are left for the "Name" label that paint draws.
        nameEntry.setBounds (left + 54, nameRow, width - 54, M::rowHeight);
        listBottom = nameRow - M::gap;
    }
    const int top = card.getY() + M::listTop;
    // The list never gets a negative height when the card is squeezed.
    list.setBounds (left + 1, top + 1, width - 2, juce::jmax (0, listBottom - top - 2));

    // The question covers the whole dialog, catching every click, but paints only over the card.
    question.card = card;
    question.setBounds (getLocalBounds());
    fitFolderText();
}

void PresetChooser::paint (juce::Graphics& g)
{
    using M = Measures;
    // Dims the board around the card.
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0xb2));

    const auto card = cardArea();
    g.setColour (theme::panelRaised);
    g.fillRoundedRectangle (card.toFloat(), 10.0f);
    g.setColour (theme::grid);
    g.drawRoundedRectangle (card.toFloat().reduced (0.5f), 10.0f, 1.0f);

    const int left = card.getX() + M::inset, width = card.getWidth() - 2 * M::inset;
    g.setColour (theme::textBright);
    g.setFont (juce::Font (17.0f, juce::Font::bold));
    g.drawText (title, left, card.getY() + 14, width, 24, juce::Justification::centredLeft, true);

    const juce::Font small (smallSize);
    g.setColour (theme::textDim);
    g.setFont (small);
    g.drawText (folderText, folderArea, juce::Justification::centredLeft, false);

    const auto frame = listFrame();
    g.setColour (theme::panel);
    g.fillRect (frame);
    g.setColour (theme::grid);
    g.drawRect (frame, 1);
    // An empty list says whether the folder was empty or could not be read at all.
    if (rows.isEmpty())
    {
        g.setColour (theme::textFaint);
        g.setFont (small);
        g.drawText (readable ? "No presets or folders here" : "This folder could not be read", frame,
                    juce::Justification::centred, true);
    }

    if (mode == Mode::save)
    {
        g.setColour (theme::textDim);
        g.setFont (juce::Font (13.0f));
        g.drawText ("Name", left, nameEntry.getY(), 50, M::rowHeight, juce::Justification::centredLeft, false);
    }
}

} // namespace farrow::ui
