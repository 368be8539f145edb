// Saving as, renaming and deleting the user's own pedal presets: the files, the slot's
// preset name, and the messages when it cannot be done.

#include "ui/slots/PresetFiles.h"
#include "plugin/presets/PresetNames.h"
#include "tests/ScopedEnv.h"
#include "tests/ui/Harness.h"
#include "tests/ui/platform/FakeDesktop.h"

#include <sys/stat.h>
#include <unistd.h>

namespace farrow::test
{
namespace
{
    using namespace farrow::ui;

    // Catalogue id of the Rodent; the preset contents written below name it as pedal="1".
    constexpr int rodent = 1;

    class PresetFilesTest : public EditorFixture
    {
    protected:
        // The Rodent's preset folder under the test home; RenameTable expects every .farrowpedal
        // file it finds in that home to be here.
        juce::File folder = FarrowdeckAudioProcessor::getPedalPresetFolder (rodent);

        // Each test starts with the Rodent in slot 0 and its preset folder present.
        void SetUp() override
        {
            auto* type = processor.params[(size_t) farrow::slotParam (0, farrow::offType)];
            type->setValueNotifyingHost (type->convertTo0to1 ((float) rodent));
            folder.createDirectory();
        }

        // Writes name.farrowpedal into the folder, replacing any file of that name, and returns
        // it; the default content is a bare Rodent preset.
        juce::File preset (const juce::String& name, const juce::String& content = "<FarrowPedal pedal=\"1\"/>")
        {
            auto f = folder.getChildFile (name + ".farrowpedal");
            f.replaceWithText (content);
            return f;
        }

        /** A preset of the Rodent with a note of its own, so that each file tells itself apart. */
        static juce::String presetOf (const juce::String& note)
        {
            // Each name gets distinct content, so a content check shows which file ended up where
            // after a rename.
            return "<FarrowPedal pedal=\"1\" note=\"content of " + note + "\"/>";
        }

        // Every entry of the folder, files and directories alike, one level deep, sorted with case
        // counted, so "Bright" and "bright" stay two entries and a directory in the way shows too.
        juce::StringArray presetFiles() const
        {
            juce::StringArray names;
            for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
                names.add (f.getFileName());
            names.sort (false);
            return names;
        }

        // The inode of f: the same number before and after shows that a rename moved the file
        // itself rather than writing a new one.
        static ino_t inode (const juce::File& f)
        {
            struct stat st
            {
            };
            ::stat (f.getFullPathName().toRawUTF8(), &st);
            return st.st_ino;
        }
    };

    TEST_F (PresetFilesTest, RenameTable)
    {
        // A name the framework reads as a path of its own ("~x" as the home of a user
        // x, who does not exist) is a relative path: it would land in the working
        // directory, which lies in the home here, where the last check looks.
        const ScopedWorkingDirectory inTheHome (home.home.getChildFile ("working"));
        // For each case: the files before, the first being the slot's current preset; the text
        // typed; the expected result and error; the folder's sorted listing after, joined with |;
        // and the slot's preset name after.
        const struct
        {
            const char* why;
            std::vector<const char*> files; // in the pedal's folder before; the first is current
            const char* typed;
            bool ok;
            const char* error;
            const char* filesAfter;
            const char* nameAfter;
        } cases[] = {
            { "a new name", { "Bright" }, "Warm", true, "", "Warm.farrowpedal", "Warm" },
            { "the same name touches nothing", { "Bright" }, "Bright", true, "", "Bright.farrowpedal", "Bright" },
            { "the same name with spaces around it",
              { "Bright" },
              "  Bright ",
              true,
              "",
              "Bright.farrowpedal",
              "Bright" },
            { "the same name in another case takes that case",
              { "Bright" },
              "bright",
              true,
              "",
              "bright.farrowpedal",
              "bright" },
            { "another case of a name another file has",
              { "Bright", "bright" },
              "bright",
              false,
              "There is already a preset called bright",
              "Bright.farrowpedal|bright.farrowpedal",
              "Bright" },
            { "an existing name",
              { "Bright", "Dark" },
              "Dark",
              false,
              "There is already a preset called Dark",
              "Bright.farrowpedal|Dark.farrowpedal",
              "Bright" },
            { "illegal characters only",
              { "Bright" },
              "/?*",
              false,
              "A preset needs a name",
              "Bright.farrowpedal",
              "Bright" },
            { "a name that would leave the folder",
              { "Bright" },
              "~/../../Out",
              true,
              "",
              "....Out.farrowpedal",
              "....Out" },
            { "illegal characters are dropped",
              { "Bright" },
              "Warm: \"Sun\"",
              true,
              "",
              "Warm Sun.farrowpedal",
              "Warm Sun" },
        };

        // Through the table: "  Bright " trims to Bright and touches nothing; "/?*" loses every
        // character and is refused as nameless; "~/../../Out" keeps only its dots and letters,
        // ....Out, inside the folder; "Warm: \"Sun\"" drops the colon and quotes. A name another
        // file holds is refused even when it differs from the current one only in case.
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.why);
            // Emptied and refilled so each case sees only its own files.
            folder.deleteRecursively();
            folder.createDirectory();
            for (auto* f : c.files)
                preset (f, presetOf (f));
            // The slot names the first file, which makes it the user's own preset and so
            // renamable.
            processor.setSlotPresetName (0, c.files.front());
            const auto before = inode (folder.getChildFile (juce::String (c.files.front()) + ".farrowpedal"));

            juce::String error;
            // Success comes back as the result and any message in error, which stays empty on
            // success.
            EXPECT_EQ (renameSlotPreset (processor, 0, c.typed, error), c.ok);
            EXPECT_EQ (error, c.error);
            EXPECT_EQ (presetFiles().joinIntoString ("|"), c.filesAfter);
            EXPECT_EQ (processor.getSlotPresetName (0), c.nameAfter);

            // The renamed (or kept) file is the same file with the same content.
            const auto now = folder.getChildFile (juce::String (c.nameAfter) + ".farrowpedal");
            // Renamed or refused, the slot's file is the original inode with its original content,
            // e.g. Warm.farrowpedal still carries Bright's note.
            EXPECT_EQ (inode (now), before);
            EXPECT_EQ (now.loadFileAsString(), presetOf (c.files.front()));
        }
        // Searches the whole test home, so a name used as a path, as "~/../../Out" could be, would
        // show here as a file outside the folder.
        for (const auto& file : home.home.findChildFiles (juce::File::findFiles, true, "*.farrowpedal"))
            EXPECT_EQ (file.getParentDirectory(), folder) << "outside the pedal's folder: " << file.getFullPathName();
    }

    TEST_F (PresetFilesTest, SaveAsNeverReplacesAnotherOfTheUsersPresets)
    {
        // Dark is always a user file other than the slot's own, and the checks show Save as never
        // overwrites it, whatever spelling or starting preset leads to its name.
        const struct
        {
            const char* why;
            const char* current; // the slot's preset: "Bright" is a file of the user's, "Screamer" a factory one
            const char* typed;
            const char* error; // empty: saved
        } cases[] = {
            { "another of the user's presets", "Bright", "Dark", "There is already a preset called Dark" },
            { "its name typed differently", "Bright", "  Dark: ", "There is already a preset called Dark" },
            { "from a factory preset", "Screamer", "Dark", "There is already a preset called Dark" },
            { "the slot's own preset: saved over", "Bright", "Bright", "" },
            { "a new name", "Bright", "Warm", "" },
            { "a factory preset's name", "Screamer", "Screamer", "" },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.why);
            folder.deleteRecursively();
            folder.createDirectory();
            // Both user files exist in every case; Screamer has no user file, so saving under that
            // name creates one.
            for (auto* name : { "Bright", "Dark" })
                preset (name, presetOf (name));
            processor.setSlotPresetName (0, c.current);

            juce::String error;
            // Success is expected exactly when the case's error is empty.
            EXPECT_EQ (saveSlotPresetAs (processor, 0, c.typed, error), juce::String (c.error).isEmpty());
            EXPECT_EQ (error, c.error);
            // Dark keeps its own content in every case, refused or saved.
            EXPECT_EQ (folder.getChildFile ("Dark.farrowpedal").loadFileAsString(), presetOf ("Dark"));
            if (error.isEmpty())
            {
                // On success the slot takes the name presetFileName makes of the typed text, and a
                // file of that name holds a pedal preset.
                const auto saved = farrow::presetFileName (c.typed, ".farrowpedal");
                EXPECT_EQ (processor.getSlotPresetName (0), saved);
                EXPECT_TRUE (folder.getChildFile (saved + ".farrowpedal").loadFileAsString().contains ("<FarrowPedal"));
            }
            else
            {
                // A refused save leaves the slot's preset name as it was.
                EXPECT_EQ (processor.getSlotPresetName (0), c.current);
            }
        }
    }

    TEST_F (PresetFilesTest, RenameOntoAFolderOfThatNameFailsAndKeepsEverything)
    {
        preset ("Bright");
        processor.setSlotPresetName (0, "Bright");
        const auto blocking = folder.getChildFile ("Dark.farrowpedal");
        // A directory with the target's file name, holding a file, stands where the renamed preset
        // would go.
        blocking.createDirectory();
        blocking.getChildFile ("inside").replaceWithText ("x");

        juce::String error;
        EXPECT_FALSE (renameSlotPreset (processor, 0, "Dark", error));
        // The error names the source file, and the preset, the directory's contents and the slot's
        // name all stay.
        EXPECT_EQ (error, "Could not rename Bright.farrowpedal");
        EXPECT_TRUE (folder.getChildFile ("Bright.farrowpedal").existsAsFile());
        EXPECT_TRUE (blocking.getChildFile ("inside").existsAsFile());
        EXPECT_EQ (processor.getSlotPresetName (0), "Bright");

        // An empty folder of that name is not replaced either.
        blocking.deleteRecursively();
        // Recreated empty it is still refused and remains a directory; error is not cleared, so
        // only the result and the directory are checked.
        blocking.createDirectory();
        EXPECT_FALSE (renameSlotPreset (processor, 0, "Dark", error));
        EXPECT_TRUE (blocking.isDirectory());
    }

    // The rename itself refuses a target that is there, not only the look before it:
    // a symbolic link to nothing is not a file to that look, and is not replaced.
    TEST_F (PresetFilesTest, RenameNeverReplacesWhatTheLookBeforeItMissed)
    {
        preset ("Bright", "mine");
        processor.setSlotPresetName (0, "Bright");
        const auto link = folder.getChildFile ("Dark.farrowpedal");
        // A symbolic link to a path that does not exist, under the target's name; the test stops
        // here if the link can't be made.
        ASSERT_EQ (::symlink ("nowhere", link.getFullPathName().toRawUTF8()), 0);
        // existsAsFile follows the link and finds nothing, so a check for an existing file alone
        // would let the rename through.
        ASSERT_FALSE (link.existsAsFile());

        juce::String error;
        EXPECT_FALSE (renameSlotPreset (processor, 0, "Dark", error));
        EXPECT_EQ (error, "Could not rename Bright.farrowpedal");
        // The refused rename leaves Bright's content, the link and the slot's name in place.
        EXPECT_EQ (folder.getChildFile ("Bright.farrowpedal").loadFileAsString(), "mine");
        EXPECT_TRUE (link.isSymbolicLink());
        EXPECT_EQ (processor.getSlotPresetName (0), "Bright");
    }

    TEST_F (PresetFilesTest, OnlyTheUsersOwnPresetsCanBeRenamedOrDeleted)
    {
        FakeDesktop desktop;
        for (const char* current : { "", "Screamer", "Gone" }) // none, a factory preset, a file deleted meanwhile
        {
            // None of the three names has a user file to act on, so rename and delete each fail
            // with their own message and the name stays.
            processor.setSlotPresetName (0, current);
            juce::String error;
            EXPECT_FALSE (renameSlotPreset (processor, 0, "New", error)) << current;
            EXPECT_EQ (error, "Only your own presets can be renamed");
            EXPECT_FALSE (deleteSlotPreset (processor, 0, desktop, error)) << current;
            EXPECT_EQ (error, "Only your own presets can be deleted");
            EXPECT_EQ (processor.getSlotPresetName (0), current);
        }
        // Nothing was sent to the trash for any of the three.
        EXPECT_TRUE (desktop.trashed.isEmpty());
    }

    TEST_F (PresetFilesTest, DeleteMovesTheFileIntoTheHomeTrashAndClearsTheSlotsPresetName)
    {
        // With XDG_DATA_HOME unset the trash is the one under the home, .local/share/Trash, where
        // the checks below look.
        ScopedEnv noDataHome ("XDG_DATA_HOME", std::nullopt);
        const auto file = preset ("Bright", "mine");
        processor.setSlotPresetName (0, "Bright");

        // The real desktop rather than the fake, so the file really moves.
        SystemDesktop system;
        juce::String error;
        ASSERT_TRUE (deleteSlotPreset (processor, 0, system, error)) << error;

        EXPECT_FALSE (file.exists());
        // A deleted preset is no longer the slot's: its name becomes empty.
        EXPECT_EQ (processor.getSlotPresetName (0), "");
        const auto trash = home.home.getChildFile (".local/share/Trash");
        // The trashed file keeps its name and content under files, and a matching .trashinfo under
        // info records where it came from.
        EXPECT_EQ (trash.getChildFile ("files/Bright.farrowpedal").loadFileAsString(), "mine");
        const auto info = trash.getChildFile ("info/Bright.farrowpedal.trashinfo").loadFileAsString();
        // The Path line holds the file's full path with each space written as %20, and a
        // DeletionDate line follows somewhere after it.
        EXPECT_TRUE (info.startsWith ("[Trash Info]\nPath=" + file.getFullPathName().replace (" ", "%20") + "\n"))
            << info;
        EXPECT_TRUE (info.contains ("\nDeletionDate=")) << info;
    }

    TEST_F (PresetFilesTest, AFailedTrashDeletesTheFileAndAFailedDeleteIsReported)
    {
        const auto file = preset ("Bright");
        processor.setSlotPresetName (0, "Bright");

        FakeDesktop desktop;
        // Both the move to the trash and the plain delete fail, so the file stays, the slot keeps
        // its name and the error names the file.
        desktop.trashWorks = false;
        desktop.deleteWorks = false;
        juce::String error;
        EXPECT_FALSE (deleteSlotPreset (processor, 0, desktop, error));
        EXPECT_EQ (error, "Could not delete Bright.farrowpedal");
        EXPECT_TRUE (file.existsAsFile());
        EXPECT_EQ (processor.getSlotPresetName (0), "Bright");

        // With only the trash failing, deleting falls back to removing the file, which succeeds
        // and clears the slot's name.
        desktop.deleteWorks = true;
        error.clear();
        EXPECT_TRUE (deleteSlotPreset (processor, 0, desktop, error));
        EXPECT_EQ (error, "");
        EXPECT_FALSE (file.exists());
        EXPECT_EQ (processor.getSlotPresetName (0), "");
        // The fake counts tries as well as successes: each of the two calls tried the trash once
        // and the delete once.
        EXPECT_EQ (desktop.trashed.size(), 2);
        EXPECT_EQ (desktop.deleted.size(), 2);
    }

} // namespace
} // namespace farrow::test
