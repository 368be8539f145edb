/*
 * Tests the message dialog's layout, drawing, text wrapping, deletion and input handling. Each
 * test shows dialogs with CustomMessageDialog::show on an EditorArea, then finds the dialog and
 * its label, text box and OK button by type among the children. A DeletionCounter listening on
 * each shown dialog checks that every dialog is deleted exactly once. This holds whether the
 * dialog is closed by OK, by the editor's destruction, or by both. The last test puts the editor
 * in a real window so that clicks and keys are routed as a user's would be.
 */
#include "tests/ui/Harness.h"

#include "ui/board/MessageDialog.h"
#include "ui/look/Theme.h"

namespace
{
namespace theme = farrow::ui::theme;
using farrow::test::findFirst;

/** Stands in for the editor: the whole window, painted in the background colour. */
struct EditorArea : juce::Component
{
    EditorArea() { setSize (1278, 620); }
    // A juce::Component does not delete its children, so the dialogs still open must be removed
    // here explicitly.
    ~EditorArea() override { CustomMessageDialog::deleteAll (*this); }
    void paint (juce::Graphics& g) override { g.fillAll (theme::background); }
    // Refitting every dialog on each resize keeps them covering the editor; the first test checks
    // this at three sizes.
    void resized() override { CustomMessageDialog::fitAll (*this); }
};

/** Counts the deletions of the components it watches. */
struct DeletionCounter : juce::ComponentListener
{
    int deletions = 0;
    void componentBeingDeleted (juce::Component&) override { ++deletions; }
};

struct MessageDialogTest : farrow::test::EditorFixture
{
    // Members are destroyed in reverse order, so declaring the counter before the editor keeps it
    // alive while the editor's destructor deletes the dialogs it is listening to.
    DeletionCounter counter; // outlives the editor, whose dialogs it watches
    std::unique_ptr<EditorArea> editor = std::make_unique<EditorArea>();

    // Returns null when show added no dialog; otherwise it takes the last one found as the one
    // just shown and attaches the counter to it.
    CustomMessageDialog* showOne (const juce::String& message = "Could not write /somewhere/Bright.farrowpreset")
    {
        CustomMessageDialog::show (editor.get(), "Preset not saved", message);
        const auto all = farrow::test::findAll<CustomMessageDialog> (*editor);
        if (all.empty())
            return nullptr;
        all.back()->addComponentListener (&counter);
        return all.back();
    }

    static juce::TextButton& okOf (CustomMessageDialog& dialog) { return *findFirst<NoKeyTextButton> (dialog); }
};

TEST_F (MessageDialogTest, CoversTheEditorWithThePanelCentredAtEverySize)
{
    auto* dialog = showOne();
    ASSERT_NE (dialog, nullptr);
    EXPECT_TRUE (dialog->isVisible());
    // The last child is the frontmost in the z-order, so the dialog sits above everything else in
    // the editor.
    EXPECT_EQ (editor->getIndexOfChildComponent (dialog), editor->getNumChildComponents() - 1) << "in front";

    struct Case
    {
        int width, height;
        juce::Rectangle<int> title, message, ok;
    };
    // Each rectangle is centred horizontally, for example (1278 - 360) / 2 = 459 and (1278 - 100)
    // / 2 = 589. Vertically, 20 + 40 title + 10 + 80 text + 40 OK + 10 makes a 200-tall block. At
    // 620 high it runs from y 210 to 410, centred on 310.
    const Case cases[] = {
        { 1278, 620, { 459, 230, 360, 40 }, { 459, 280, 360, 80 }, { 589, 360, 100, 40 } },
        { 958, 465, { 299, 152, 360, 40 }, { 299, 202, 360, 80 }, { 429, 282, 100, 40 } },
        { 2044, 992, { 842, 416, 360, 40 }, { 842, 466, 360, 80 }, { 972, 546, 100, 40 } },
    };
    for (const auto& c : cases)
    {
        editor->setSize (c.width, c.height);
        EXPECT_EQ (dialog->getBounds(), editor->getLocalBounds()) << c.width;
        EXPECT_EQ (findFirst<juce::Label> (*dialog)->getBounds(), c.title) << c.width;
        EXPECT_EQ (findFirst<juce::TextEditor> (*dialog)->getBounds(), c.message) << c.width;
        EXPECT_EQ (okOf (*dialog).getBounds(), c.ok) << c.width;
    }
}

TEST_F (MessageDialogTest, DrawsTheDimmedWindowAndTheDarkPanel)
{
    showOne ("Could not write /home/someone/Music/Orvo Works/Farrowdeck/Presets/Bright.farrowpreset\n"
             "A second line");
    const auto picture = farrow::test::snapshot (*editor);
    farrow::test::savePicture (picture, "message dialog");

    // The expected dim colour is the background with translucent black laid over it, as the dialog
    // draws over the editor.
    const auto dimmed = theme::background.overlaidWith (juce::Colours::black.withAlpha ((juce::uint8) 0xb2));
    farrow::test::expectSamples (picture,
                                 {
                                     { { 10, 10 }, dimmed, "dimmed window" },
                                     { { 1200, 600 }, dimmed, "dimmed window, far corner" },
                                     { { 449, 400 }, juce::Colour (0xff2a2a2a), "panel" },
                                     { { 439, 310 }, juce::Colour (0xff4a4a4a), "panel outline" },
                                 },
                                 2);
}

TEST_F (MessageDialogTest, AMessageIsShownWholeWrappedInAPanelThatGrowsToHoldIt)
{
    const auto presets = juce::String ("/home/someone/Music/Orvo Works/Farrowdeck/");
    // Repeats the same short UTF-8 sequence 150 times, giving a name with many multi-byte
    // characters to wrap.
    const auto accented = juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), 150);
    struct Case
    {
        const char* what;
        juce::String message;
        bool scrolls; // taller than the window can hold
    };
    const Case cases[] = {
        { "one short line", "Short", false },
        { "two lines of its own", "First line\nSecond line", false },
        { "a save into a read-only folder",
          "Could not write " + presets + "Pedal Presets/Rodent/My preset for the long solo.farrowpedal", false },
        { "a name of 150 accented letters", "Could not write " + presets + "Presets/" + accented + ".farrowpreset",
          false },
        { "longer than any window", juce::String::repeatedString ("Could not write a file. ", 200), true },
    };

    const auto titleOf = [] (CustomMessageDialog& d) -> juce::Label& { return *findFirst<juce::Label> (d); };
    // The smaller window is too short for the last case, which must then scroll instead of growing
    // the panel past the window.
    for (const auto size : { juce::Point<int> (1278, 620), juce::Point<int> (766, 372) })
        for (const auto& c : cases)
        {
            const auto what = juce::String (c.what) + " at " + juce::String (size.x);
            editor->setSize (size.x, size.y);
            auto* dialog = showOne (c.message);
            ASSERT_NE (dialog, nullptr);
            auto& text = *findFirst<juce::TextEditor> (*dialog);
            const auto& ok = okOf (*dialog);

            EXPECT_EQ (text.getText(), c.message) << what;
            EXPECT_TRUE (text.isReadOnly()) << what;
            // The text box's width stays fixed at 360, so long text must wrap rather than widen
            // it.
            EXPECT_LE (text.getTextWidth(), text.getWidth()) << what << ": no line wider than the box";
            EXPECT_EQ (text.getWidth(), 360) << what;
            // 80 is the minimum height; the box only grows taller than this.
            EXPECT_GE (text.getHeight(), 80) << what;
            if (! c.scrolls)
            {
                // The box's border is added to the text height because both must fit inside the
                // box for no line to be cut off.
                EXPECT_LE (text.getTextHeight() + text.getBorder().getTopAndBottom(), text.getHeight())
                    << what << ": every line in the box";
            }

            // The panel holds title, message and OK in their order, inside the window.
            EXPECT_EQ (text.getY(), titleOf (*dialog).getBottom() + 10) << what;
            EXPECT_EQ (ok.getY(), text.getBottom()) << what;
            // The title must be at least 10 (outer margin) plus 20 (panel padding) below the
            // window's top.
            EXPECT_GE (titleOf (*dialog).getY(), 10 + 20) << what;
            EXPECT_LE (ok.getBottom() + 10, dialog->getHeight() - 10) << what;
            // Each case starts again with no dialogs, so earlier ones do not stack up and cover
            // the next.
            CustomMessageDialog::deleteAll (*editor);
        }

    // Wrapped at the panel's width: the long name takes several lines.
    editor->setSize (1278, 620);
    // Both dialogs stay open here so their text boxes can be compared. The wrapped name must
    // measure more than one and a half single lines.
    auto& oneLine = *findFirst<juce::TextEditor> (*showOne ("Short"));
    auto& wrapped = *findFirst<juce::TextEditor> (*showOne (cases[3].message));
    farrow::test::savePicture (farrow::test::snapshot (*editor), "message dialog, long name");
    EXPECT_GT (wrapped.getTextHeight(), 3 * oneLine.getTextHeight() / 2);
}

TEST_F (MessageDialogTest, TwoClicksOnOkDeleteItOnce)
{
    auto* dialog = showOne();
    auto& ok = okOf (*dialog);
    ok.triggerClick();
    // Without a guard, the second click would post a second deletion of a dialog already being
    // deleted.
    ok.triggerClick(); // a second click before the posted deletion has run
    pump (100);

    EXPECT_EQ (counter.deletions, 1);
    EXPECT_EQ (findFirst<CustomMessageDialog> (*editor), nullptr);
}

TEST_F (MessageDialogTest, DeletingTheEditorWithADialogOpenDeletesNothingTwice)
{
    struct Case
    {
        const char* why;
        bool clickedOk;
    };
    for (const auto c : { Case { "open", false }, Case { "OK clicked, its deletion still waiting", true } })
    {
        // Each case gets a fresh editor, and the counter is reset so only this case's deletions
        // are counted.
        editor = std::make_unique<EditorArea>();
        counter.deletions = 0;
        auto* dialog = showOne();
        if (c.clickedOk)
        {
            // Calling onClick directly runs the click handler while its posted deletion stays
            // pending. The editor can then be destroyed before that deletion runs.
            okOf (*dialog).onClick(); // what a click runs, without the message loop running after it
            ASSERT_FALSE (dialog->isVisible()) << c.why << ": hidden at once";
            ASSERT_EQ (counter.deletions, 0) << c.why;
        }

        editor.reset();
        // Pumping lets any pending deletion run after the editor is gone; the count must still be
        // one.
        pump (100);
        EXPECT_EQ (counter.deletions, 1) << c.why;
    }
}

TEST_F (MessageDialogTest, WithoutAParentNothingIsShown)
{
    CustomMessageDialog::show (nullptr, "Preset not loaded", "There is no editor");
    pump (20);
    // A null parent shows nothing, and nothing ends up on the fixture's editor either.
    EXPECT_EQ (editor->getNumChildComponents(), 0);
}

TEST_F (MessageDialogTest, SeveralDialogsStackWithTheNewestInFront)
{
    auto* first = showOne ("first");
    auto* second = showOne ("second");
    ASSERT_NE (first, second);
    EXPECT_EQ (editor->getNumChildComponents(), 2);
    // A higher child index is further forward, so the newest dialog is in front.
    EXPECT_GT (editor->getIndexOfChildComponent (second), editor->getIndexOfChildComponent (first));
}

//==============================================================================
using MessageDialogWindow = farrow::test::WindowFixture;

TEST_F (MessageDialogWindow, OnlyAClickOnOkClosesItAndTheBoardUnderItTakesNoClick)
{
    EditorArea editor;
    juce::TextButton boardButton ("Presets");
    boardButton.setBounds (20, 20, 100, 30);
    editor.addAndMakeVisible (boardButton);
    int boardClicks = 0;
    boardButton.onClick = [&] { ++boardClicks; };

    farrow::test::TestWindow window (editor);
    CustomMessageDialog::show (&editor, "Preset not loaded", "Bright.farrowpreset is not a Farrowdeck preset");
    // The SafePointer turns null once the dialog is deleted, which is what the final check relies
    // on.
    juce::Component::SafePointer<CustomMessageDialog> dialog (findFirst<CustomMessageDialog> (editor));
    ASSERT_NE (dialog, nullptr);
    auto& ok = *findFirst<NoKeyTextButton> (*dialog);

    // The dimmed cover takes this click even though the board's button lies under it. The second
    // click lands inside the panel, on the title.
    window.click ({ 70, 35 }); // the board's button, under the dimmed area
    window.click ({ 640, 250 });
    EXPECT_EQ (boardClicks, 0);

    for (const auto key : { juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::spaceKey),
                            juce::KeyPress (juce::KeyPress::escapeKey) })
    {
        window.key (key);
        // OK must not act on Return, Space or Escape, so only a mouse click can close the dialog.
        EXPECT_FALSE (ok.keyPressed (key)) << key.getTextDescription();
    }
    pump (50);
    ASSERT_NE (dialog, nullptr) << "no key closes it";
    EXPECT_TRUE (dialog->isVisible());
    EXPECT_FALSE (ok.hasKeyboardFocus (false)) << "OK never takes the focus";

    // OK's bounds are relative to the dialog, so the dialog's position is added to get a point in
    // the editor.
    window.click (ok.getBounds().getCentre() + dialog->getPosition());
    EXPECT_FALSE (ok.hasKeyboardFocus (false));
    EXPECT_FALSE (dialog->isVisible()) << "hidden at once";
    pump (100);
    EXPECT_EQ (dialog, nullptr) << "and then deleted";
    EXPECT_EQ (boardClicks, 0);
}

} // namespace
