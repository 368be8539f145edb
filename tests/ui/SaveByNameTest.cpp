// Every way the editor saves a preset under a name that a link in the preset folder
// already has (a preset pack unpacked with its links): through a link to a file that
// is no preset (the user's notes) nothing is written, the user is told why, and the
// current presets stay as they were; through a link to a real preset the save goes on
// as before, into the file the link leads to, and the link stays.
#include "plugin/files/FileWriter.h"
#include "tests/WhatLiesAt.h"
#include "tests/ui/Harness.h"
#include "tests/ui/platform/FakeDesktop.h"

#include "ui/board/MessageDialog.h"
#include "ui/board/PluginEditor.h"
#include "ui/board/PresetChooser.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace farrow::test
{
namespace
{
    namespace fs = std::filesystem;
    using Ref = FarrowdeckAudioProcessor::PedalPresetRef;
    constexpr int rodent = 1;

    /*  An editor with a Rodent in slot 1. "Lead" is the name of a link in the board
        preset folder and of one in the Rodent's folder; Mine is a preset of the user's
        own beside the Rodent's. The desktop has no file dialog, so the board's own opens.
    */
    struct SaveByName : EditorFixture
    {
        FakeDesktop desktop;
        ui::ScopedDesktop useIt { desktop };
        FarrowdeckAudioProcessorEditor editor { processor };
        FarrowdeckContent& content = editor.content;
        ui::SlotPanel& panel = *content.slots[0];

        const juce::File elsewhere = home.home.getChildFile ("Documents");
        const std::string notes = elsewhere.getChildFile ("notes.txt").getFullPathName().toStdString();
        const std::string notesText = "export EDITOR=vi\nalias ll='ls -l'\n";
        const juce::File boardLink = FarrowdeckAudioProcessor::getPresetFolder().getChildFile ("Lead.farrowpreset");
        const juce::File pedalLink =
            FarrowdeckAudioProcessor::getPedalPresetFolder (rodent).getChildFile ("Lead.farrowpedal");
        const juce::File mine = pedalLink.getSiblingFile ("Mine.farrowpedal");
        const std::string realBoard = elsewhere.getChildFile ("Real.farrowpreset").getFullPathName().toStdString();
        const std::string realPedal = elsewhere.getChildFile ("Real.farrowpedal").getFullPathName().toStdString();

        SaveByName()
        {
            auto* type = processor.params[(size_t) farrow::slotParam (0, farrow::offType)];
            type->setValueNotifyingHost (type->convertTo0to1 ((float) rodent));
            panel.refresh();
            elsewhere.createDirectory();
            pedalLink.getParentDirectory().createDirectory();
        }

        void drive (float value)
        {
            processor.params[(size_t) farrow::slotParam (0, farrow::offDrive)]->setValueNotifyingHost (value);
        }

        static void write (const std::string& path, const std::string& bytes) { std::ofstream (path) << bytes; }

        static void pointLink (const juce::File& link, const std::string& to)
        {
            fs::remove (link.getFullPathName().toStdString());
            fs::create_symlink (to, link.getFullPathName().toStdString());
        }

        /** The message dialogs open, each as "title: text", and closes them. */
        juce::String toldByDialog()
        {
            juce::StringArray told;
            for (auto* dialog : findAll<CustomMessageDialog> (editor))
                told.add (messageDialogTitles (*dialog).joinIntoString ("") + ": "
                          + findFirst<juce::TextEditor> (*dialog)->getText());
            CustomMessageDialog::deleteAll (editor);
            return told.joinIntoString ("\n");
        }

        /** Types a name into the slot's open name entry and presses Return. */
        void typeName (const juce::String& text)
        {
            auto* entry = panel.getNameEntry();
            ASSERT_NE (entry, nullptr);
            entry->setText (text, false);
            entry->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
            pumpMessages (20);
        }

        /** Types Lead into the board's own save dialog and confirms it; the question or
            notice that comes is answered with confirm (Replace, or OK), and the dialog
            cancelled if it is still open. What the dialog said, and any message after it. */
        juce::String saveInTheDialog()
        {
            content.savePresetAs();
            auto* chooser = content.presetChooser.get();
            if (chooser == nullptr)
                return "no dialog";
            chooser->nameEntry.setText ("Lead", false);
            chooser->confirm();
            const auto said = chooser->isAsking() ? chooser->question.text : juce::String ("nothing asked");
            const bool offersReplace = chooser->question.replaceButton.isVisible();
            chooser->confirm();
            if (content.presetChooser != nullptr && content.presetChooser->isVisible())
                content.presetChooser->cancel();
            pumpMessagesUntil (hangMs, [this] { return content.presetChooser == nullptr; });
            const auto after = toldByDialog();
            return said + (offersReplace ? " [Replace]" : "") + (after.isEmpty() ? "" : "\n" + after);
        }
    };

    TEST_F (SaveByName, ThroughALinkOnlyARealPresetIsReplaced)
    {
        const auto couldNot = [] (const juce::File& f) { return "Could not write " + f.getFullPathName() + ": "; };
        const auto notBoard = "Preset not saved: " + couldNot (boardLink) + "it is not a Farrowdeck preset";
        const auto notPedal = "Preset not saved: " + couldNot (pedalLink) + "it is not a preset of Rodent";

        struct Case
        {
            const char* what;
            bool board;         // writes the board preset, else the slot's
            const char* slotOn; // the slot's preset when the user acts: Lead or Mine
            std::function<juce::String()> act;
            juce::String toldOverNotes, toldOverPreset; // what the user is told, or nothing
            bool savedOverPreset;                       // through the link; never through one to the notes
        };
        // What the user does: choose an item of the board's or the slot's presets menu,
        // and type a name into the entry it opens.
        const auto boardItem = [this] (const char* item)
        {
            return [this, item]
            {
                EXPECT_TRUE (runMenuItem (content.makePresetMenu(), { item }));
                return toldByDialog();
            };
        };
        const auto slotItem = [this] (const char* item, const char* typed = nullptr)
        {
            return [this, item, typed]
            {
                EXPECT_TRUE (runMenuItem (panel.makePresetMenu(), { item }));
                if (typed != nullptr)
                    typeName (typed);
                return toldByDialog();
            };
        };
        const auto systemDialog = [this]
        {
            content.saveChosenPreset (boardLink);
            return toldByDialog();
        };

        const Case cases[] = {
            { "Save preset..., the name confirmed in the system's dialog", true, "Lead", systemDialog, notBoard, "",
              true },
            { "Save preset..., Lead typed into the board's own dialog", true, "Lead",
              [this] { return saveInTheDialog(); },
              "Lead is not a Farrowdeck preset and cannot be replaced. Choose another name",
              "There is already a preset called Lead. Replace it? [Replace]", true },
            { "Save over the board's preset", true, "Lead", boardItem ("Save over \"Lead\""), notBoard, "", true },
            { "Save as... Lead from the slot's own Lead", false, "Lead", slotItem ("Save as...", "Lead"), notPedal, "",
              true },
            { "Save as... Lead from Mine", false, "Mine", slotItem ("Save as...", "Lead"), notPedal,
              "Preset not saved: There is already a preset called Lead", false },
            { "Save over the slot's preset", false, "Lead", slotItem ("Save over \"Lead\""), notPedal, "", true },
            { "Rename Mine to Lead", false, "Mine", slotItem ("Rename \"Mine\"...", "Lead"),
              "Preset not renamed: There is already a file called Lead that is not a preset",
              "Preset not renamed: There is already a preset called Lead", false },
        };

        for (const auto& c : cases)
        {
            for (const bool toNotes : { true, false })
            {
                SCOPED_TRACE (std::string (c.what)
                              + (toNotes ? ", Lead a link to notes" : ", Lead a link to a preset"));

                // The links lead to real presets while the presets are made current; for
                // the notes the user (or an update of the pack) points them elsewhere after.
                write (notes, notesText);
                drive (0.25f);
                juce::String error;
                ASSERT_TRUE (files::writeDocument (*processor.writeState (true), juce::File (realBoard), error));
                write (realPedal, "<FarrowPedal version=\"1\" pedal=\"1\" Drive=\"0.25\"/>");
                write (mine.getFullPathName().toStdString(), "<FarrowPedal version=\"1\" pedal=\"1\" Drive=\"0.5\"/>");
                pointLink (boardLink, realBoard);
                pointLink (pedalLink, realPedal);
                ASSERT_TRUE (processor.loadPreset (boardLink, error)) << error;
                const auto slotOn = juce::String (c.slotOn) == "Lead" ? pedalLink : mine;
                ASSERT_TRUE (processor.loadPedalPreset (0, { c.slotOn, Ref::Kind::userFile, slotOn, nullptr }, error));
                drive (0.875f); // a board and a slot unlike every file, so that a save writes something new
                if (toNotes)
                {
                    pointLink (boardLink, notes);
                    pointLink (pedalLink, notes);
                }

                const auto boardPath = boardLink.getFullPathName().toStdString();
                const auto pedalPath = pedalLink.getFullPathName().toStdString();
                const auto boardBefore = whatLiesAt (boardPath), pedalBefore = whatLiesAt (pedalPath);
                const auto mineBefore = whatLiesAt (mine.getFullPathName().toStdString());
                const auto boardName = processor.getPresetName();
                const auto boardFile = processor.getPresetFile();
                const auto slotName = processor.getSlotPresetName (0);

                const auto told = c.act();
                EXPECT_EQ (told, toNotes ? c.toldOverNotes : c.toldOverPreset);

                const bool saved = ! toNotes && c.savedOverPreset;
                const auto& written = c.board ? boardPath : pedalPath;
                EXPECT_EQ (whatLiesAt (c.board ? pedalPath : boardPath), c.board ? pedalBefore : boardBefore);
                EXPECT_EQ (whatLiesAt (mine.getFullPathName().toStdString()), mineBefore);
                if (saved)
                {
                    EXPECT_NE (whatLiesAt (written), c.board ? boardBefore : pedalBefore);
                    EXPECT_TRUE (fs::is_symlink (written)
                                 && fs::read_symlink (written) == (c.board ? realBoard : realPedal))
                        << "the link stays";
                    EXPECT_TRUE (c.board ? FarrowdeckAudioProcessor::isBoardPresetFile (boardLink)
                                         : FarrowdeckAudioProcessor::isPedalPresetFile (pedalLink, rodent));
                }
                else
                {
                    EXPECT_EQ (whatLiesAt (written), c.board ? boardBefore : pedalBefore) << "nothing written";
                }
                EXPECT_EQ (whatLiesAt (notes), "a file holding [" + notesText + "]");

                // The current presets as they were (a save over one keeps it current).
                EXPECT_EQ (processor.getPresetName(), boardName);
                EXPECT_EQ (processor.getPresetFile(), boardFile);
                EXPECT_EQ (processor.getSlotPresetName (0), slotName);
            }
        }
    }

} // namespace
} // namespace farrow::test
