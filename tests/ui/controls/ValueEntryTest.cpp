// The typed entry: one at a time, Return commits through the processor, Escape and
// the loss of focus commit nothing, and its posted close never deletes anything but
// the entry it was posted for.

#include "tests/ui/controls/ControlTests.h"

#include "ui/controls/Knob.h"
#include "ui/controls/ValueEntry.h"
#include "ui/look/Theme.h"

namespace
{
using namespace farrow::test;
namespace theme = farrow::ui::theme;
using farrow::ui::Knob;
using farrow::ui::ValueEntry;

// A point on the knob's value row, in the knob's own coordinates; a click or press there opens the
// typed entry.
const juce::Point<float> valueRow { 30.0f, 78.0f };

class ValueEntryTest : public EditorFixture
{
protected:
    ValueEntryTest()
    {
        knob = std::make_unique<Knob> (processor, farrow::pInput, "Input");
        knob->setVisible (true);
        // Refreshed so the value row shows the parameter's current text before any test opens an
        // entry.
        knob->refresh();
    }

    /** A press on the value row. Once an entry is open it covers the row, so the
        press is handed to the knob itself, as a second open from the code would be. */
    ValueEntry* openEntry()
    {
        pressOn (*knob, valueRow);
        // Null when the press opened nothing.
        return knob->getValueEntry();
    }

    // Sends the key straight to the entry's keyPressed, not through a window, so no keyboard focus
    // is needed.
    static void press (ValueEntry& entry, int key) { entry.keyPressed (juce::KeyPress (key)); }

    // Held by pointer so a test can delete the knob partway through and make a new one.
    std::unique_ptr<Knob> knob;
};

TEST_F (ValueEntryTest, LooksLikeTheBoardAndHoldsTheShownTextAllSelected)
{
    setReal (processor, farrow::pInput, -6.0f);
    // The refresh puts the new value into the row; the entry must then open holding that shown
    // text, "-6.0 dB".
    knob->refresh();
    auto* entry = openEntry();
    ASSERT_NE (entry, nullptr);

    EXPECT_EQ (entry->getText(), "-6.0 dB");
    EXPECT_EQ (entry->getParentComponent(), knob.get());
    EXPECT_TRUE (entry->isVisible());
    EXPECT_FLOAT_EQ (entry->getFont().getHeight(), 11.0f);
    EXPECT_EQ (entry->getJustificationType(), juce::Justification (juce::Justification::centred));
    EXPECT_EQ (entry->getBorder(), juce::BorderSize<int> (0));
    EXPECT_FALSE (entry->isPopupMenuEnabled());

    const std::pair<int, juce::Colour> colours[] = {
        { juce::TextEditor::backgroundColourId, theme::header },
        { juce::TextEditor::textColourId, theme::textBright },
        { juce::TextEditor::outlineColourId, theme::accent.withAlpha ((juce::uint8) 0x99) },
        { juce::TextEditor::focusedOutlineColourId, theme::accent },
        { juce::TextEditor::highlightColourId, theme::accent.withAlpha ((juce::uint8) 0x59) },
    };
    // The hex form of the colour ID names which entry failed.
    for (const auto& [id, colour] : colours)
        EXPECT_EQ (entry->findColour (id), colour) << juce::String::toHexString (id);
}

TEST_F (ValueEntryTest, OpeningTwiceLeavesOneEntry)
{
    Mouse (*knob).click (valueRow);
    ASSERT_NE (knob->getValueEntry(), nullptr);
    // Once the entry is open, a click at the row lands on the entry and not on the knob, so the
    // test uses openEntry to open a second time.
    EXPECT_EQ (Mouse (*knob).click (valueRow), knob->getValueEntry()) << "the open entry covers the value row";
    auto* second = openEntry();
    EXPECT_EQ (findAll<ValueEntry> (*knob).size(), 1u);
    pump (50);
    // Checked again after the queue runs: the close for the replaced entry must neither remove the
    // new one nor leave two.
    EXPECT_EQ (findAll<ValueEntry> (*knob).size(), 1u);
    EXPECT_EQ (knob->getValueEntry(), second);
}

TEST_F (ValueEntryTest, ReturnCommitsThroughSetFromTextAsOneStepAndCloses)
{
    auto* entry = openEntry();
    ASSERT_NE (entry, nullptr);
    entry->setText ("+6 dB");
    press (*entry, juce::KeyPress::returnKey);
    pump (50);

    // "+6 dB" is read with its sign and unit, giving 6.
    EXPECT_FLOAT_EQ (realValue (processor, farrow::pInput), 6.0f);
    EXPECT_EQ (undoSteps (processor), 1);
    EXPECT_EQ (knob->getValueEntry(), nullptr) << "closed";
    EXPECT_TRUE (findAll<ValueEntry> (*knob).empty());
}

TEST_F (ValueEntryTest, ReturnWithTheTextUnchangedCommitsButRecordsNoStep)
{
    setReal (processor, farrow::pInput, 3.0f);
    knob->refresh();
    GestureLog gestures (processor);
    auto* entry = openEntry();
    ASSERT_NE (entry, nullptr);
    // Return on the untouched text, which reads "3.0 dB".
    press (*entry, juce::KeyPress::returnKey);
    pump (50);

    EXPECT_EQ (gestures.events, (std::vector<std::string> { "+72", "-72" })) << "the text was committed";
    EXPECT_FLOAT_EQ (realValue (processor, farrow::pInput), 3.0f);
    // The text is committed and gestures are sent, but the value stays at 3, so no undo step is
    // recorded.
    EXPECT_EQ (undoSteps (processor), 0);
    EXPECT_EQ (knob->getValueEntry(), nullptr);
}

TEST_F (ValueEntryTest, EscapeAndFocusLossCloseWithoutCommitting)
{
    for (const bool escape : { true, false })
    {
        GestureLog gestures (processor);
        auto* entry = openEntry();
        ASSERT_NE (entry, nullptr);
        // Typed but never committed; in both passes pInput stays at 0.0, its value in a fresh
        // processor.
        entry->setText ("12");
        if (escape)
            press (*entry, juce::KeyPress::escapeKey);
        else
            entry->focusLost (juce::Component::focusChangedByMouseClick);
        pump (50);

        const char* what = escape ? "Escape" : "focus loss";
        EXPECT_EQ (knob->getValueEntry(), nullptr) << what;
        EXPECT_FLOAT_EQ (realValue (processor, farrow::pInput), 0.0f) << what;
        EXPECT_TRUE (gestures.events.empty()) << what;
        EXPECT_EQ (undoSteps (processor), 0) << what;
    }
}

TEST_F (ValueEntryTest, UndoAndRedoAreTheEntrysOwnEvenWithNothingToTakeBackOtherCommandKeysGoOn)
{
    auto* entry = openEntry();
    ASSERT_NE (entry, nullptr);
    const auto cmd = juce::ModifierKeys::commandModifier, shift = juce::ModifierKeys::shiftModifier;

    // The opened text is all selected, so "12" replaces it; undo must bring back "0.0 dB".
    entry->insertTextAtCaret ("12");
    // True means the entry consumed the key.
    EXPECT_TRUE (entry->keyPressed (juce::KeyPress ('z', cmd, 0)));
    EXPECT_EQ (entry->getText(), "0.0 dB") << "the typing is taken back";

    // Nothing left to take back or to do again: the keys still go nowhere else (the
    // board's history would undo an edit, a host would undo its own).
    for (const auto& key : { juce::KeyPress ('z', cmd, 0), juce::KeyPress ('Z', cmd | shift, 0),
                             juce::KeyPress ('y', cmd, 0), juce::KeyPress ('z', cmd, 0) })
        EXPECT_TRUE (entry->keyPressed (key)) << key.getTextDescription();

    // Other command keys and F5 return false, so the editor's own key handling still gets them.
    for (const auto& key :
         { juce::KeyPress ('s', cmd, 0), juce::KeyPress ('z', cmd | juce::ModifierKeys::altModifier, 0),
           juce::KeyPress (juce::KeyPress::F5Key) })
        EXPECT_FALSE (entry->keyPressed (key)) << key.getTextDescription() << " is left to the editor";
}

TEST_F (ValueEntryTest, DeletingTheKnobWhileItsEntryIsOpenOrClosingIsSafe)
{
    // Open, with Escape's notification still queued.
    press (*openEntry(), juce::KeyPress::escapeKey);
    // The knob is deleted while Escape's notification is still queued; the pump that follows runs
    // it against a knob that no longer exists.
    knob.reset();
    pump (50);

    // With the entry's close already posted.
    knob = std::make_unique<Knob> (processor, farrow::pInput, "Input");
    knob->setVisible (true);
    auto* entry = openEntry();
    ASSERT_NE (entry, nullptr);
    // Posts the entry's close directly, and the knob is then deleted before that close runs.
    entry->onEscapeKey();
    knob.reset();
    pump (50);
    // Reaching this line without a crash is the pass.
    SUCCEED();
}

TEST_F (ValueEntryTest, APostedCloseLeavesANewerEntryInTheSameHolderAlone)
{
    // Escape alone, and Escape followed by the loss of focus: each posts a close for
    // the first entry; the click that opens the next one comes before they run.
    for (const bool thenFocusLoss : { false, true })
    {
        auto* first = openEntry();
        ASSERT_NE (first, nullptr);
        // Each of these posts a close for the first entry, queued and not yet run.
        first->onEscapeKey();
        if (thenFocusLoss)
            first->onFocusLost();

        auto* second = openEntry();
        ASSERT_NE (second, nullptr);
        // The queued closes for the first entry run here, after the second entry is already open.
        pump (50);

        ASSERT_EQ (knob->getValueEntry(), second) << (thenFocusLoss ? "Escape and focus loss" : "Escape");
        EXPECT_EQ (findAll<ValueEntry> (*knob).size(), 1u);

        second->onEscapeKey();
        pump (50);
        // The second entry's own close still works after the first entry's closes have run.
        EXPECT_EQ (knob->getValueEntry(), nullptr) << "its own close still closes it";
    }
}

TEST_F (ValueEntryTest, AHolderOfAnotherComponentKeepsItsEntryUntilItsOwnClose)
{
    // The board view's macro names: one holder, entries opened over different places.
    juce::Component board;
    board.setSize (300, 100);
    // One holder shared by every open call, as the board view uses for entries opened over
    // different places.
    std::unique_ptr<ValueEntry> holder;
    juce::StringArray committed;
    auto commit = [&] (const juce::String& t) { committed.add (t); };

    ValueEntry::open (holder, board, { 0, 0, 60, 16 }, "Macro 1", commit);
    auto* first = holder.get();
    // Posts a close for the first entry, which the second open call then replaces.
    first->onFocusLost();
    ValueEntry::open (holder, board, { 100, 0, 60, 16 }, "Macro 2", commit);
    pump (50);
    ASSERT_NE (holder.get(), nullptr);
    EXPECT_EQ (holder->getText(), "Macro 2");
    // The holder now has the second entry's text and bounds; the first entry's posted close, run
    // by the pump, left it open.
    EXPECT_EQ (holder->getBounds(), juce::Rectangle<int> (100, 0, 60, 16));

    holder->setText ("Bass");
    holder->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pump (50);
    // The callback receives the typed text once, and the holder is emptied after the commit.
    EXPECT_EQ (committed, juce::StringArray ("Bass"));
    EXPECT_EQ (holder.get(), nullptr);
}

//==============================================================================
// In a real window: the entry takes the keyboard focus, Escape reaches it, and a
// click elsewhere closes it.

class ValueEntryWindowTest : public WindowFixture
{
};

TEST_F (ValueEntryWindowTest, TakesTheFocusAndClosesOnEscapeOrAClickElsewhere)
{
    juce::Component board;
    board.setSize (200, 100);
    Knob knob (processor, farrow::pInput, "Input");
    // Its bounds run x 100–180 and y 20–40, so the click at (140, 30) lands on it and takes focus
    // away from the entry.
    juce::TextEditor elsewhere; // takes the focus when clicked
    board.addAndMakeVisible (knob);
    elsewhere.setBounds (100, 20, 80, 20);
    board.addAndMakeVisible (elsewhere);
    knob.refresh();
    TestWindow window (board);

    for (const bool escape : { true, false })
    {
        // The knob sits at the board's origin, so (30, 78) is the same value-row point as
        // valueRow.
        window.click ({ 30, 78 });
        // Waits up to hangMs for the entry to exist and hold the focus.
        pumpMessagesUntil (
            hangMs, [&] { return knob.getValueEntry() != nullptr && knob.getValueEntry()->hasKeyboardFocus (false); });
        auto* entry = knob.getValueEntry();
        ASSERT_NE (entry, nullptr);
        EXPECT_TRUE (entry->hasKeyboardFocus (false));
        entry->setText ("9");

        if (escape)
            EXPECT_TRUE (window.key (juce::KeyPress (juce::KeyPress::escapeKey)));
        else
            window.click ({ 140, 30 });
        pumpMessagesUntil (hangMs, [&] { return knob.getValueEntry() == nullptr; });

        EXPECT_EQ (knob.getValueEntry(), nullptr) << (escape ? "Escape" : "a click elsewhere");
        // Neither way commits the typed "9", so pInput stays at 0.0.
        EXPECT_FLOAT_EQ (realValue (processor, farrow::pInput), 0.0f);
    }

    window.click ({ 30, 78 });
    pumpMessagesUntil (hangMs, [&] { return knob.getValueEntry() != nullptr; });
    ASSERT_NE (knob.getValueEntry(), nullptr);
    knob.getValueEntry()->setText ("-3");
    EXPECT_TRUE (window.key (juce::KeyPress (juce::KeyPress::returnKey)));
    pumpMessagesUntil (hangMs, [&] { return knob.getValueEntry() == nullptr; });
    // Return sent through the window commits "-3", unlike Escape or the click elsewhere.
    EXPECT_FLOAT_EQ (realValue (processor, farrow::pInput), -3.0f);
}

} // namespace
