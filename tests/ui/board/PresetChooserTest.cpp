// The board presets' own file dialog, opened where the system has none, over a
// presets folder holding names that are not UTF-8 beside valid presets; and the one
// answer code both dialogs share.
#include "plugin/files/UserFiles.h"
#include "tests/WhatLiesAt.h"
#include "tests/ui/Harness.h"
#include "tests/ui/platform/FakeDesktop.h"

#include "ui/board/MessageDialog.h"
#include "ui/board/PluginEditor.h"
#include "ui/board/PresetChooser.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
using farrow::test::findAll;
using farrow::test::findFirst;
using farrow::test::hangMs;
using farrow::test::makeRawFile;
using farrow::test::pumpMessages;
using farrow::test::pumpMessagesUntil;
using farrow::test::runMenuItem;
using farrow::ui::PresetChooser;

/*  An editor over a presets folder holding, beside presets and folders with valid
    names, a preset named in Latin-1 (Voil\xe0) and a folder named with a byte that
    is never UTF-8 (end\xff), each with a preset inside; a hidden preset; a text file.
    The desktop has no file dialog of its own, so the presets open ours.
*/
struct PresetChooserTest : farrow::test::EditorFixture
{
    farrow::test::FakeDesktop desktop;
    farrow::ui::ScopedDesktop useIt { desktop };
    FarrowdeckAudioProcessorEditor editor { processor };
    FarrowdeckContent& content = editor.content;
    juce::File folder = FarrowdeckAudioProcessor::getPresetFolder();

    PresetChooserTest()
    {
        for (const auto* name : { "Preset 10", "Preset 2", "clean", "Bass/Low", "amp/Stack" })
            save (folder.getChildFile (juce::String (name) + ".farrowpreset"));
        const auto bytes = folder.getChildFile ("clean.farrowpreset").loadFileAsString().toStdString();
        makeRawFile (folder, "Voil\xe0.farrowpreset", bytes);
        makeRawFile (folder, "end\xff/Inside.farrowpreset", bytes);
        makeRawFile (folder, ".hidden.farrowpreset", bytes);
        makeRawFile (folder, "Notes.txt", "x");
        juce::String error;
        EXPECT_TRUE (processor.loadFactoryPreset (0, error)) << error; // no preset file is current
    }

    void save (const juce::File& file)
    {
        juce::String error;
        EXPECT_TRUE (processor.savePreset (file, error)) << error;
    }

    PresetChooser& open (bool save)
    {
        if (save)
            content.savePresetAs();
        else
            EXPECT_TRUE (runMenuItem (content.makePresetMenu(), { "Load preset file..." }));
        EXPECT_EQ (content.chooser, nullptr) << "never the framework's chooser";
        return *content.presetChooser;
    }

    /** The rows as shown: folders end in a slash. */
    static juce::StringArray shown (const PresetChooser& chooser)
    {
        juce::StringArray names;
        for (int i = 0; i < chooser.getRows().size(); ++i)
            names.add (chooser.isFolderRow (i) ? chooser.getRows()[i].getFileName() + "/"
                                               : chooser.getRows()[i].getFileNameWithoutExtension());
        return names;
    }

    juce::Point<float> rowCentre (PresetChooser& chooser, const juce::String& name)
    {
        const int row = shown (chooser).indexOf (name);
        EXPECT_GE (row, 0) << name;
        return content.getLocalArea (&chooser.list, chooser.list.getRowPosition (row, true)).getCentre().toFloat();
    }

    /** Types text into the name entry over what it holds, as keys. */
    static void type (PresetChooser& chooser, const juce::String& text)
    {
        chooser.nameEntry.selectAll();
        if (text.isEmpty())
            chooser.nameEntry.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey));
        for (auto c : text)
            chooser.nameEntry.keyPressed (juce::KeyPress ((int) c, 0, c));
    }

    static void press (juce::Component& c, int keyCode) { c.keyPressed (juce::KeyPress (keyCode)); }

    /** Runs the loop until the dialog has answered and gone. */
    bool answered()
    {
        return pumpMessagesUntil (hangMs, [this] { return content.presetChooser == nullptr; });
    }

    juce::StringArray dialogTitles() { return farrow::test::messageDialogTitles (editor); }

    juce::String dialogMessage()
    {
        auto* dialog = findFirst<CustomMessageDialog> (editor);
        return dialog != nullptr ? findFirst<juce::TextEditor> (*dialog)->getText() : juce::String();
    }
};

const juce::StringArray topRows { "amp/", "Bass/", "clean", "Preset 2", "Preset 10" };

TEST_F (PresetChooserTest, LoadListsThePresetsFolderFoldersFirstInNaturalOrderWithoutNamesThatAreNotUtf8)
{
    auto& chooser = open (false);
    EXPECT_TRUE (chooser.isVisible());
    EXPECT_EQ (chooser.getParentComponent(), &content) << "over the board, at its scale";
    EXPECT_EQ (chooser.getBounds(), content.getLocalBounds());
    int front = content.getNumChildComponents() - 1; // below the tooltip window only, always on top
    while (front > 0 && dynamic_cast<juce::TooltipWindow*> (content.getChildComponent (front)) != nullptr)
        --front;
    EXPECT_EQ (content.getIndexOfChildComponent (&chooser), front) << "in front";
    EXPECT_EQ (chooser.getFolder(), folder);
    EXPECT_EQ (shown (chooser), topRows);
    EXPECT_FALSE (chooser.actionButton.isEnabled()) << "nothing picked yet";
    EXPECT_EQ (chooser.actionButton.getButtonText(), "Load");
    EXPECT_FALSE (chooser.nameEntry.isVisible());
}

TEST_F (PresetChooserTest, ADoubleClickOpensAFolderAndUpComesBackWithThatFolderPicked)
{
    auto& chooser = open (false);
    farrow::test::Mouse mouse (content);
    mouse.doubleClick (rowCentre (chooser, "Bass/"));
    EXPECT_EQ (chooser.getFolder(), folder.getChildFile ("Bass"));
    EXPECT_EQ (shown (chooser), juce::StringArray ("Low"));

    chooser.upButton.onClick();
    EXPECT_EQ (chooser.getFolder(), folder);
    EXPECT_EQ (shown (chooser), topRows);
    EXPECT_EQ (chooser.list.getSelectedRow(), 1) << "Bass";

    // Return opens the folder picked, as a double-click does.
    press (chooser.list, juce::KeyPress::returnKey);
    EXPECT_EQ (chooser.getFolder(), folder.getChildFile ("Bass"));

    // Up to the top of the file system, and no further.
    for (int i = 0; i < 64 && chooser.upButton.isEnabled(); ++i)
        chooser.upButton.onClick();
    EXPECT_EQ (chooser.getFolder(), juce::File ("/"));
    EXPECT_FALSE (chooser.upButton.isEnabled());
}

TEST_F (PresetChooserTest, LoadingAPickedFileLoadsItAsTheMenuDoes)
{
    const struct
    {
        const char* how;
        std::function<void (PresetChooser&, farrow::test::Mouse&, juce::Point<float>)> pick;
    } ways[] = {
        { "double-click", [] (auto&, auto& mouse, auto at) { mouse.doubleClick (at); } },
        { "Return",
          [] (auto& chooser, auto& mouse, auto at)
          {
              mouse.click (at);
              press (chooser.list, juce::KeyPress::returnKey);
          } },
        { "Load",
          [] (auto& chooser, auto& mouse, auto at)
          {
              mouse.click (at);
              ASSERT_TRUE (chooser.actionButton.isEnabled());
              chooser.actionButton.onClick();
          } },
    };

    for (const auto& way : ways)
    {
        SCOPED_TRACE (way.how);
        juce::String error;
        ASSERT_TRUE (processor.loadFactoryPreset (0, error)) << error;

        auto& chooser = open (false);
        farrow::test::Mouse mouse (content);
        way.pick (chooser, mouse, rowCentre (chooser, "Preset 2"));
        EXPECT_FALSE (chooser.isVisible()) << "hidden at once";
        ASSERT_TRUE (answered());
        EXPECT_EQ (processor.getPresetFile(), folder.getChildFile ("Preset 2.farrowpreset"));
        EXPECT_EQ (content.presetLabel.getText(), "Preset 2");
        EXPECT_TRUE (content.undoButton.isEnabled());
    }
    EXPECT_TRUE (dialogTitles().isEmpty());
}

TEST_F (PresetChooserTest, CancellingChangesNothing)
{
    const auto name = processor.getPresetName();
    const auto steps = processor.history->undoManager.getUndoDescriptions();

    for (const bool saving : { false, true })
    {
        {
            auto& chooser = open (saving);
            press (chooser, juce::KeyPress::escapeKey);
            ASSERT_TRUE (answered());
        }
        {
            auto& chooser = open (saving);
            chooser.cancelButton.onClick();
            ASSERT_TRUE (answered());
        }
    }
    EXPECT_EQ (processor.getPresetName(), name);
    EXPECT_EQ (processor.getPresetFile(), juce::File());
    EXPECT_EQ (processor.history->undoManager.getUndoDescriptions(), steps) << "no step taken";
    EXPECT_FALSE (folder.getChildFile ("New preset.farrowpreset").exists());
    EXPECT_TRUE (dialogTitles().isEmpty());
}

TEST_F (PresetChooserTest, SaveStartsAtTheCurrentPresetFileOrANewOneInThePresetsFolder)
{
    auto& fresh = open (true);
    EXPECT_EQ (fresh.getFolder(), folder);
    EXPECT_EQ (fresh.nameEntry.getText(), "New preset");
    EXPECT_EQ (fresh.actionButton.getButtonText(), "Save");
    EXPECT_EQ (shown (fresh), topRows);
    fresh.cancel();
    ASSERT_TRUE (answered());

    juce::String error;
    ASSERT_TRUE (processor.loadPreset (folder.getChildFile ("Bass/Low.farrowpreset"), error)) << error;
    auto& current = open (true);
    EXPECT_EQ (current.getFolder(), folder.getChildFile ("Bass"));
    EXPECT_EQ (current.nameEntry.getText(), "Low");
    EXPECT_EQ (current.list.getSelectedRow(), 0);
}

TEST_F (PresetChooserTest, ATypedNameIsSavedWithThePresetExtensionAdded)
{
    const struct
    {
        const char* typed;
        const char* written; // in the presets folder
    } cases[] = {
        { "Bright", "Bright.farrowpreset" },
        { "  Spaced  ", "Spaced.farrowpreset" },
        { "Live v1.2", "Live v1.2.farrowpreset" }, // added, never put in place of a part of the name
        { "Loud.FARROWPRESET", "Loud.farrowpreset" },
        { "~Tilde", "~Tilde.farrowpreset" }, // a name, not the home folder
        { "Voil\xc3\xa0", "Voil\xc3\xa0.farrowpreset" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        auto& chooser = open (true);
        type (chooser, juce::String::fromUTF8 (c.typed));
        EXPECT_TRUE (chooser.actionButton.isEnabled());
        press (chooser.nameEntry, juce::KeyPress::returnKey); // answered through the entry's posted Return
        ASSERT_TRUE (answered());

        const auto file = farrow::files::childOf (folder, juce::String::fromUTF8 (c.written));
        EXPECT_TRUE (file.existsAsFile());
        EXPECT_EQ (processor.getPresetFile(), file) << dialogMessage();
        EXPECT_EQ (content.presetLabel.getText(), file.getFileNameWithoutExtension());
    }
    EXPECT_TRUE (dialogTitles().isEmpty());
}

/** Everything under folder, counted without the framework's listing (which the
    names that are not UTF-8 here would upset). */
size_t countAll (const juce::File& folder)
{
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::recursive_directory_iterator (folder.getFullPathName().toStdString()))
        ++n;
    return n;
}

TEST_F (PresetChooserTest, ANameThatIsNoPlainFileNameSavesNothing)
{
    const auto before = countAll (home.home);
    auto& chooser = open (true);
    for (const auto* typed : { "", "   ", ".", "..", "a/b", "../Out", ".farrowpreset" })
    {
        SCOPED_TRACE (typed);
        type (chooser, typed);
        EXPECT_EQ (chooser.fileForName (typed), juce::File());
        chooser.actionButton.onClick();
        chooser.confirm();
        EXPECT_TRUE (chooser.isVisible());
    }
    chooser.cancel();
    ASSERT_TRUE (answered());
    EXPECT_EQ (countAll (home.home), before);
}

TEST_F (PresetChooserTest, AFileThatIsThereIsReplacedOnlyAfterTheQuestion)
{
    const auto clean = folder.getChildFile ("clean.farrowpreset");
    const auto bytes = clean.loadFileAsString();
    processor.params[72]->setValueNotifyingHost (0.8f); // so that a save writes something else

    auto& chooser = open (true);
    type (chooser, "clean");
    chooser.confirm();
    ASSERT_TRUE (chooser.isAsking());
    EXPECT_EQ (chooser.question.text, "There is already a preset called clean. Replace it?");
    EXPECT_TRUE (chooser.nameEntry.isReadOnly()) << "the name stays as asked about";

    // Escape, and the question's Cancel, go back to the dialog.
    press (chooser, juce::KeyPress::escapeKey);
    EXPECT_FALSE (chooser.isAsking());
    EXPECT_TRUE (chooser.isVisible());
    chooser.confirm();
    chooser.question.backButton.onClick();
    EXPECT_FALSE (chooser.isAsking());
    EXPECT_EQ (clean.loadFileAsString(), bytes);

    // A double-click on the file asks too; Replace replaces.
    farrow::test::Mouse mouse (content);
    mouse.doubleClick (rowCentre (chooser, "clean"));
    ASSERT_TRUE (chooser.isAsking());
    chooser.question.replaceButton.onClick();
    ASSERT_TRUE (answered());
    EXPECT_NE (clean.loadFileAsString(), bytes);
    EXPECT_EQ (processor.getPresetFile(), clean);

    // Return answers the question with Replace.
    auto& again = open (true);
    EXPECT_EQ (again.nameEntry.getText(), "clean");
    again.confirm();
    ASSERT_TRUE (again.isAsking());
    press (again, juce::KeyPress::returnKey);
    ASSERT_TRUE (answered());
    EXPECT_TRUE (dialogTitles().isEmpty());
}

TEST_F (PresetChooserTest, ANameThatSomethingOtherThanAPresetHasIsNeverOfferedForReplacing)
{
    // Things with a preset's name that are no preset: a link from an unpacked preset
    // pack to the user's notes, a link to nothing, a folder, a file of text.
    const auto notes = home.home.getChildFile ("notes.txt");
    ASSERT_TRUE (notes.replaceWithText ("export EDITOR=vi\n"));
    const auto at = [this] (const char* name) { return folder.getChildFile (juce::String (name) + ".farrowpreset"); };
    ASSERT_TRUE (notes.createSymbolicLink (at ("Lead"), true));
    ASSERT_TRUE (home.home.getChildFile ("nowhere").createSymbolicLink (at ("Gone"), true));
    ASSERT_TRUE (at ("Box").createDirectory());
    ASSERT_TRUE (at ("Text").replaceWithText ("not a preset"));
    const auto lying = [&]
    {
        std::string all;
        for (const auto* name : { "Lead", "Gone", "Box", "Text" })
            all += farrow::test::whatLiesAt (at (name).getFullPathName().toStdString()) + "\n";
        return all;
    };
    const auto before = lying();

    auto& chooser = open (true);
    for (const auto* name : { "Lead", "Gone", "Box", "Text", "Box.farrowpreset" })
    {
        SCOPED_TRACE (name);
        type (chooser, name);
        chooser.confirm();
        ASSERT_TRUE (chooser.isAsking());
        EXPECT_EQ (chooser.question.text, juce::String (name).upToFirstOccurrenceOf (".", false, false)
                                              + " is not a Farrowdeck preset and cannot be replaced. "
                                                "Choose another name");
        EXPECT_FALSE (chooser.question.replaceButton.isVisible());
        EXPECT_EQ (chooser.question.backButton.getButtonText(), "OK");

        // Return, OK and Escape all go back to the dialog, for another name.
        press (chooser, juce::KeyPress::returnKey);
        EXPECT_FALSE (chooser.isAsking());
        EXPECT_TRUE (chooser.isVisible());
        EXPECT_FALSE (chooser.nameEntry.isReadOnly());
        chooser.actionButton.onClick();
        chooser.question.backButton.onClick();
        EXPECT_FALSE (chooser.isAsking());
        chooser.confirm();
        press (chooser, juce::KeyPress::escapeKey);
        EXPECT_FALSE (chooser.isAsking());
        EXPECT_TRUE (chooser.isVisible());
    }

    // The link to the notes is listed, as the presets menu lists it; a double-click on
    // it tells the same.
    chooser.showFolder (folder);
    farrow::test::Mouse mouse (content);
    mouse.doubleClick (rowCentre (chooser, "Lead"));
    ASSERT_TRUE (chooser.isAsking());
    EXPECT_FALSE (chooser.question.replaceButton.isVisible());
    chooser.cancel();

    // A preset after that is offered for replacing again.
    type (chooser, "clean");
    chooser.confirm();
    ASSERT_TRUE (chooser.isAsking());
    EXPECT_EQ (chooser.question.text, "There is already a preset called clean. Replace it?");
    EXPECT_TRUE (chooser.question.replaceButton.isVisible());
    EXPECT_EQ (chooser.question.backButton.getButtonText(), "Cancel");
    chooser.cancel();

    // And another name saves.
    type (chooser, "Fresh");
    chooser.confirm();
    ASSERT_TRUE (answered());
    EXPECT_EQ (processor.getPresetFile(), folder.getChildFile ("Fresh.farrowpreset"));
    EXPECT_EQ (lying(), before) << "nothing written";
    EXPECT_TRUE (dialogTitles().isEmpty());
}

TEST_F (PresetChooserTest, AClickOnAFilePutsItsNameInTheEntryAndSavesIntoTheFolderShown)
{
    auto& chooser = open (true);
    farrow::test::Mouse mouse (content);
    mouse.click (rowCentre (chooser, "Preset 10"));
    EXPECT_EQ (chooser.nameEntry.getText(), "Preset 10");
    mouse.click (rowCentre (chooser, "amp/"));
    EXPECT_EQ (chooser.nameEntry.getText(), "Preset 10") << "a folder leaves the name";

    mouse.doubleClick (rowCentre (chooser, "amp/"));
    type (chooser, "Crunch");
    chooser.actionButton.onClick();
    ASSERT_TRUE (answered());
    EXPECT_TRUE (folder.getChildFile ("amp/Crunch.farrowpreset").existsAsFile());
}

TEST_F (PresetChooserTest, OneDialogAtATimeAndNoneOnceTheEditorIsGone)
{
    const juce::Component::SafePointer<PresetChooser> first (&open (false));
    const juce::Component::SafePointer<PresetChooser> second (&open (true));
    EXPECT_EQ (first, nullptr) << "the second replaced it";
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (findAll<PresetChooser> (content).size(), 1);

    // An answer on its way when the dialog is replaced is never given.
    type (*second, "Never");
    second->confirm();
    const juce::Component::SafePointer<PresetChooser> third (&open (false));
    pumpMessagesUntil (200, [] { return false; });
    EXPECT_FALSE (folder.getChildFile ("Never.farrowpreset").exists());
    EXPECT_NE (third, nullptr);
}

TEST (PresetChooserEditor, AnAnswerAfterTheEditorIsGoneDoesNothing)
{
    farrow::test::TempHome home;
    farrow::test::InitialTheme theme;
    juce::ScopedJuceInitialiser_GUI gui;
    FarrowdeckAudioProcessor processor;
    farrow::test::FakeDesktop desktop;
    const farrow::ui::ScopedDesktop useIt (desktop);

    juce::Component::SafePointer<PresetChooser> chooser;
    {
        FarrowdeckAudioProcessorEditor editor (processor);
        editor.content.savePresetAs();
        chooser = editor.content.presetChooser.get();
        ASSERT_NE (chooser, nullptr);
        chooser->confirm(); // "New preset", posted
    }
    EXPECT_EQ (chooser, nullptr) << "deleted with the editor";
    farrow::test::pumpMessages (100);
    EXPECT_FALSE (FarrowdeckAudioProcessor::getPresetFolder().getChildFile ("New preset.farrowpreset").exists());
}

//==============================================================================
// The answer, whichever dialog gave it.

TEST_F (PresetChooserTest, ASaveIntoAFolderThatIsNotThereIsRefusedAndMakesNoFolder)
{
    // What the system's dialog hands back for a file in end\xff: the byte read as
    // Windows-1252, which names another folder.
    const auto misnamed =
        folder.getChildFile (juce::String::fromUTF8 ("end\xc3\xbf")).getChildFile ("Mine.farrowpreset");
    content.saveChosenPreset (misnamed);
    EXPECT_FALSE (misnamed.getParentDirectory().exists());
    EXPECT_EQ (dialogTitles(), juce::StringArray ("Preset not saved"));
    EXPECT_EQ (dialogMessage(), "Could not write " + misnamed.getFullPathName() + ": No such folder");
    EXPECT_NE (processor.getPresetFile(), misnamed);
}

TEST_F (PresetChooserTest, ACancelledAnswerDoesNothingAndAFileThatIsNotThereIsReported)
{
    const auto name = processor.getPresetName();
    content.saveChosenPreset ({});
    content.loadChosenPreset ({});
    EXPECT_EQ (processor.getPresetName(), name);
    EXPECT_TRUE (dialogTitles().isEmpty());

    for (const auto* missing : { "Gone.farrowpreset", "Bass" })
    {
        const auto file = folder.getChildFile (missing);
        content.loadChosenPreset (file);
        EXPECT_EQ (processor.getPresetName(), name);
        EXPECT_EQ (dialogTitles(), juce::StringArray ("Preset not loaded")) << missing;
        EXPECT_EQ (dialogMessage(), "Could not read " + file.getFullPathName());
        CustomMessageDialog::deleteAll (editor);
    }

    content.saveChosenPreset (folder.getChildFile ("Kept.farrowpreset"));
    EXPECT_EQ (processor.getPresetName(), "Kept");
    content.loadChosenPreset (folder.getChildFile ("clean.farrowpreset"));
    EXPECT_EQ (processor.getPresetName(), "clean");
}

//==============================================================================
using PresetChooserWindow = farrow::test::WindowFixture;

TEST_F (PresetChooserWindow, TheNameEntryTakesTheKeysAndEscapeGivesThemBackToTheEditor)
{
    farrow::test::FakeDesktop desktop;
    const farrow::ui::ScopedDesktop useIt (desktop);
    FarrowdeckAudioProcessorEditor editor (processor);
    farrow::test::TestWindow window (editor);
    auto& content = editor.content;

    content.savePresetAs();
    auto* chooser = content.presetChooser.get();
    ASSERT_NE (chooser, nullptr);
    EXPECT_TRUE (chooser->nameEntry.hasKeyboardFocus (false));

    // Typed over the name proposed, which is all selected.
    for (const auto c : juce::String ("Mine"))
        window.key (juce::KeyPress ((int) c, 0, c));
    EXPECT_EQ (chooser->nameEntry.getText(), "Mine");
    EXPECT_TRUE (window.key (juce::KeyPress (juce::KeyPress::escapeKey)));
    ASSERT_TRUE (pumpMessagesUntil (hangMs, [&] { return content.presetChooser == nullptr; }));
    EXPECT_TRUE (editor.hasKeyboardFocus (false)) << "so that Escape and the undo keys reach it";
    EXPECT_FALSE (FarrowdeckAudioProcessor::getPresetFolder().getChildFile ("Mine.farrowpreset").exists());

    // Loading: the list holds the keys; Escape closes it too.
    ASSERT_TRUE (runMenuItem (content.makePresetMenu(), { "Load preset file..." }));
    ASSERT_NE (content.presetChooser, nullptr);
    EXPECT_TRUE (content.presetChooser->list.hasKeyboardFocus (false));
    EXPECT_TRUE (window.key (juce::KeyPress (juce::KeyPress::escapeKey)));
    ASSERT_TRUE (pumpMessagesUntil (hangMs, [&] { return content.presetChooser == nullptr; }));
}

// Inside a window's component, as a plug-in wrapper holds the editor, where the
// editor takes the keyboard back from controls a click gives it to.
TEST_F (PresetChooserWindow, TheDialogKeepsTheKeysItWasGivenInAHostWindow)
{
    farrow::test::FakeDesktop desktop;
    const farrow::ui::ScopedDesktop useIt (desktop);
    FarrowdeckAudioProcessorEditor editor (processor);
    juce::Component wrapper;
    wrapper.setSize (editor.getWidth(), editor.getHeight());
    wrapper.addAndMakeVisible (editor);
    farrow::test::TestWindow window (wrapper);
    auto& content = editor.content;
    const auto focused = [] { return juce::Component::getCurrentlyFocusedComponent(); };
    ASSERT_TRUE (FarrowdeckAudioProcessor::getPresetFolder().getChildFile ("Sub").createDirectory());

    // Loading: a click on a row leaves the keys with the list, so Return opens it.
    ASSERT_TRUE (runMenuItem (content.makePresetMenu(), { "Load preset file..." }));
    ASSERT_NE (content.presetChooser, nullptr);
    auto& list = content.presetChooser->list;
    const auto row = editor.getLocalArea (&list, list.getRowPosition (0, true)).getCentre();
    window.click (row);
    pumpMessages (50);
    EXPECT_TRUE (list.hasKeyboardFocus (true)) << "the editor took the keys back";
    EXPECT_EQ (list.getSelectedRow(), 0);
    EXPECT_TRUE (window.key (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (content.presetChooser->getFolder(), FarrowdeckAudioProcessor::getPresetFolder().getChildFile ("Sub"));
    EXPECT_TRUE (window.key (juce::KeyPress (juce::KeyPress::escapeKey)));
    ASSERT_TRUE (pumpMessagesUntil (hangMs, [&] { return content.presetChooser == nullptr; }));

    // Saving: the window loses the keyboard and gets it back, as in a host that moves
    // it about; JUCE hands it to the editor, and the name entry takes it again.
    content.savePresetAs();
    ASSERT_NE (content.presetChooser, nullptr);
    auto& entry = content.presetChooser->nameEntry;
    ASSERT_EQ (focused(), &entry);
    auto* peer = wrapper.getPeer();
    ASSERT_NE (peer, nullptr);
    peer->handleFocusLoss();
    editor.grabKeyboardFocus();
    peer->handleFocusGain();
    EXPECT_EQ (focused(), &entry);
    EXPECT_TRUE (window.key (juce::KeyPress (juce::KeyPress::escapeKey)));
    ASSERT_TRUE (pumpMessagesUntil (hangMs, [&] { return content.presetChooser == nullptr; }));
    wrapper.removeChildComponent (&editor);
}

} // namespace
