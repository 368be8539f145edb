// Pedal presets: the lists, loading defaults, factory presets and user files,
// saving, and files that are not ours. HOME is a fresh folder in every test.
#include "tests/Deadline.h"
#include "tests/ScopedEnv.h"
#include "tests/plugin/ProcessorFixture.h"
#include "tests/plugin/TempHome.h"

#include "engine/Catalogue.h"
#include "plugin/presets/FactoryPresets.h"

#include <sys/stat.h>

using farrow::slotParam;
using Ref = FarrowdeckAudioProcessor::PedalPresetRef;

namespace
{
// Catalogue ids used throughout; the folder test shows id 1 maps to the folder "Rodent".
constexpr int rodent = 1, fold = 2, hall = 55;

// HOME points to a fresh folder for each test (TempHome, built first as the earlier base), so
// preset folders and files written here stay inside it; the helpers write user files and build
// references to them.
class PedalPresets : public farrow::test::TempHome, public farrow::test::ProcessorFixture
{
protected:
    // A static lookup; the first test shows that asking for the folder does not create it.
    juce::File folder (int pedal) const { return FarrowdeckAudioProcessor::getPedalPresetFolder (pedal); }

    // Creates the pedal's folder first so the file can be written into it, then returns the file
    // for use as a reference.
    juce::File write (int pedal, const juce::String& fileName, const juce::String& text) const
    {
        folder (pedal).createDirectory();
        const auto file = folder (pedal).getChildFile (fileName);
        EXPECT_TRUE (file.replaceWithText (text));
        return file;
    }

    // A user-file reference named after the file's stem, with no factory row, the same shape
    // findPedalPresets gives user files.
    static Ref fileRef (const juce::File& file)
    {
        return { file.getFileNameWithoutExtension(), Ref::Kind::userFile, file, nullptr };
    }

    static juce::StringArray namesOf (const juce::Array<Ref>& list)
    {
        juce::StringArray names;
        for (const auto& r : list)
            names.add (r.name);
        return names;
    }

    // Checks all paramsPerSlot parameters of slot s, type and switch included.
    void expectSlotFiniteAndInRange (int s, const std::string& what) const
    {
        for (int k = 0; k < farrow::paramsPerSlot; ++k)
            expectFiniteAndInRange (slotParam (s, k), what);
    }
};

//==============================================================================
TEST_F (PedalPresets, FoldersLieInTheMusicFolderByPedalNameAndAreNotCreatedByAsking)
{
    // The base lies under the home's Music folder, with one subfolder per pedal named after the
    // pedal.
    const auto base = home.getChildFile ("Music/Orvo Works/Farrowdeck/Pedal Presets");
    EXPECT_EQ (folder (rodent), base.getChildFile ("Rodent"));
    EXPECT_EQ (folder (32), base.getChildFile ("Phase 8"));
    EXPECT_EQ (folder (64), base.getChildFile ("Acid Wah"));
    // Computing the folders must not create them; only saving does (see
    // SavingWritesTheSlotUnderItsLegalNameAndLoadsBack).
    EXPECT_FALSE (base.exists());
}

TEST_F (PedalPresets, EveryPedalListsDefaultThenItsFactoryPresetsInTableOrder)
{
    const auto& factory = farrow::factory::pedalPresets();
    size_t row = 0;
    for (const auto* info : farrow::dsp::pedalList())
    {
        const auto list = FarrowdeckAudioProcessor::findPedalPresets (info->id);
        // With no user files, each pedal lists exactly Default and its three factory rows.
        ASSERT_EQ (list.size(), 4) << info->name;
        EXPECT_EQ (list[0].name, "Default");
        EXPECT_EQ (list[0].kind, Ref::Kind::pedalDefault);
        for (int i = 1; i < 4; ++i, ++row)
        {
            EXPECT_EQ (list[i].kind, Ref::Kind::factory);
            // Entries point into the factory table rather than copying it, and row walks all 198
            // rows in catalogue order.
            EXPECT_EQ (list[i].preset, &factory[row]) << info->name;
            EXPECT_EQ (list[i].name, factory[row].name);
        }
    }
    EXPECT_EQ (row, 198u);

    // Both give an empty list, not even a Default entry.
    EXPECT_TRUE (FarrowdeckAudioProcessor::findPedalPresets (0).isEmpty()) << "an empty slot";
    EXPECT_TRUE (FarrowdeckAudioProcessor::findPedalPresets (5).isEmpty()) << "an id not in the catalogue";
}

TEST_F (PedalPresets, UserFilesFollowInNaturalOrderIgnoringCase)
{
    // Names that differ in case and number, one starting with a dot, and one file with another
    // extension.
    for (auto name : { "Preset 10.farrowpedal", "preset 2.farrowpedal", "B.farrowpedal", "a.farrowpedal",
                       ".hidden.farrowpedal", "notes.txt" })
        write (rodent, name, "<FarrowPedal pedal=\"1\"/>");
    // A file in a subfolder shows the search does not descend.
    folder (rodent).getChildFile ("Sub").createDirectory();
    folder (rodent).getChildFile ("Sub/deep.farrowpedal").replaceWithText ("<FarrowPedal pedal=\"1\"/>");

    const auto list = FarrowdeckAudioProcessor::findPedalPresets (rodent);
    // Factory rows keep table order; user files follow in natural order ignoring case: ".hidden"
    // first, "a" before "B", and "preset 2" before "Preset 10" because the numbers compare as
    // numbers; the ".txt" file and the subfolder file are absent.
    EXPECT_EQ (namesOf (list).joinIntoString ("|"),
               "Default|Acid Bite|Screamer|Dull Roar|.hidden|a|B|preset 2|Preset 10");
    // Index 4 is the first user file, after Default and the three factory rows.
    EXPECT_EQ (list[4].kind, Ref::Kind::userFile);
    EXPECT_EQ (list[4].file, folder (rodent).getChildFile (".hidden.farrowpedal"));
}

//==============================================================================
TEST_F (PedalPresets, EveryFactoryPresetLoadsFiniteInRangeAsOneStep)
{
    const int s = 3;
    for (const auto* info : farrow::dsp::pedalList())
    {
        // Each pedal goes into the slot switched off, so every load can be shown to leave the
        // switch alone.
        p.choosePedal (s, info->id);
        setNorm (slotParam (s, farrow::offOn), 0.0f);

        for (const auto& ref : FarrowdeckAudioProcessor::findPedalPresets (info->id))
        {
            if (ref.kind != Ref::Kind::factory)
                continue;
            // The expected values are read from the recipe independently of loadPedalPreset.
            auto want = farrow::factory::SlotValues::freshFor (*info);
            juce::String error;
            ASSERT_TRUE (farrow::factory::readSettings (*info, ref.preset->settings, want, error));

            // Cleared for each preset so every load must add exactly one undo step.
            p.history->undoManager.clearUndoHistory();
            ASSERT_TRUE (p.loadPedalPreset (s, ref, error)) << info->name << " " << ref.name << ": " << error;
            EXPECT_EQ (undoSteps(), 1) << ref.name;
            EXPECT_EQ (p.slotPresets[(size_t) s], ref.name);
            EXPECT_EQ (real (slotParam (s, farrow::offType)), (float) info->id);
            EXPECT_EQ (real (slotParam (s, farrow::offOn)), 0.0f) << "a pedal preset leaves the on switch alone";
            EXPECT_NEAR (real (slotParam (s, farrow::offDrive)), want.drive, 1.0e-6f) << ref.name;
            EXPECT_NEAR (real (slotParam (s, farrow::offLevel)), want.level, 1.0e-4f) << ref.name;
            expectSlotFiniteAndInRange (s, ref.name.toStdString());
        }
    }
}

TEST_F (PedalPresets, DefaultResetsTheSlotsValuesButNotItsSwitch)
{
    const int s = 1;
    p.choosePedal (s, hall);
    // Every value from drive to X4 is set to 0.9 normalised so each value the Default load writes
    // differs from before.
    for (int k = farrow::offDrive; k <= farrow::offX4; ++k)
        setNorm (slotParam (s, k), 0.9f);
    setNorm (slotParam (s, farrow::offOn), 0.0f);

    juce::String error;
    // A Default reference needs only its kind; file and factory row are empty.
    ASSERT_TRUE (p.loadPedalPreset (s, { "Default", Ref::Kind::pedalDefault, {}, nullptr }, error)) << error;
    const auto* info = farrow::dsp::findPedal (hall);
    // Defaults: drive and character 0.5, level 0 dB, filters at 20 and 20000 Hz, and Hall's mix
    // 0.3.
    EXPECT_EQ (real (slotParam (s, farrow::offDrive)), 0.5f);
    EXPECT_EQ (real (slotParam (s, farrow::offChar)), 0.5f);
    EXPECT_NEAR (real (slotParam (s, farrow::offLevel)), 0.0f, 1.0e-5f);
    EXPECT_NEAR (real (slotParam (s, farrow::offHp)), 20.0f, 1.0e-3f);
    EXPECT_NEAR (real (slotParam (s, farrow::offLp)), 20000.0f, 0.5f);
    EXPECT_NEAR (real (slotParam (s, farrow::offMix)), 0.3f, 1.0e-6f);
    // Extras that the pedal defines take their declared default; unnamed extras get 0.5.
    for (int x = 0; x < 4; ++x)
        EXPECT_NEAR (real (slotParam (s, farrow::offX1 + x)),
                     info->extras[x].name != nullptr ? info->extras[x].defaultValue : 0.5f, 1.0e-6f);
    // Still off, as set before the load.
    EXPECT_EQ (real (slotParam (s, farrow::offOn)), 0.0f);
    EXPECT_EQ (p.slotPresets[(size_t) s], "Default");
}

TEST_F (PedalPresets, AFactoryRecipesOffDoesNotSwitchTheSlotOff)
{
    p.choosePedal (0, rodent);
    // A factory row built here; its "off" token parses, as RecipeReader shows, but a pedal preset
    // load does not apply it.
    const farrow::factory::PedalPreset quiet { rodent, "Quiet", "d=10 off" };
    juce::String error;
    ASSERT_TRUE (p.loadPedalPreset (0, { "Quiet", Ref::Kind::factory, {}, &quiet }, error)) << error;
    // The switch stays on while the drive from the same recipe, 0.1 from d=10, is applied.
    EXPECT_EQ (real (slotParam (0, farrow::offOn)), 1.0f);
    EXPECT_NEAR (real (slotParam (0, farrow::offDrive)), 0.1f, 1.0e-6f);
}

TEST_F (PedalPresets, RefusedLoadsSayWhyAndChangeNothing)
{
    // Slot 0 holds Fold with a preset name and a changed drive, slot 1 holds Rodent, slot 2 stays
    // empty.
    p.choosePedal (0, fold);
    p.choosePedal (1, rodent);
    p.slotPresets[0] = "Mine";
    setNorm (slotParam (0, farrow::offDrive), 0.8f);
    p.history->undoManager.clearUndoHistory();
    const auto before = p.history->capture();

    // Row 1 belongs to the first catalogue pedal, Rodent, whose three rows the list test shows.
    const auto& screamer = farrow::factory::pedalPresets()[1];
    const farrow::factory::PedalPreset broken { fold, "Broken", "d=10 q=3" };
    // A file for pedal 1, offered below to Fold's slot.
    const auto rodentFile = write (rodent, "Bright.farrowpedal", "<FarrowPedal pedal=\"1\" Drive=\"0.1\"/>");

    struct Case
    {
        int slot;
        Ref ref;
        const char* error;
    };
    // Each refusal has its own message: a factory row of another pedal, a factory reference with
    // no row, a bad recipe (the reader's message), a file of another pedal, an empty slot, and
    // slot indices past either end.
    const Case cases[] = {
        { 0, { "Screamer", Ref::Kind::factory, {}, &screamer }, "Screamer is not a preset of Fold" },
        { 0, { "Lost", Ref::Kind::factory, {}, nullptr }, "Lost is not a preset of Fold" },
        { 0, { "Broken", Ref::Kind::factory, {}, &broken }, "Fold: \"q=3\" is not a setting of this pedal" },
        { 0, fileRef (rodentFile), "Bright.farrowpedal is not a preset of Fold" },
        { 2, { "Default", Ref::Kind::pedalDefault, {}, nullptr }, "There is no pedal in that slot" },
        { farrow::numSlots, { "Default", Ref::Kind::pedalDefault, {}, nullptr }, "There is no pedal in that slot" },
        { -1, { "Default", Ref::Kind::pedalDefault, {}, nullptr }, "There is no pedal in that slot" },
    };
    for (const auto& c : cases)
    {
        juce::String error;
        EXPECT_FALSE (p.loadPedalPreset (c.slot, c.ref, error)) << c.ref.name;
        EXPECT_EQ (error, c.error);
    }

    // Together the refusals leave parameters, undo history and the slot's preset name as they
    // were.
    EXPECT_EQ (p.history->capture(), before);
    EXPECT_EQ (undoSteps(), 0);
    EXPECT_EQ (p.slotPresets[0], "Mine");
}

//==============================================================================
TEST_F (PedalPresets, SavingWritesTheSlotUnderItsLegalNameAndLoadsBack)
{
    const int s = 2;
    p.choosePedal (s, hall);
    setNorm (slotParam (s, farrow::offDrive), 0.25f);
    setNorm (slotParam (s, farrow::offLevel), 0.75f);
    setNorm (slotParam (s, farrow::offHp), 0.5f);
    setNorm (slotParam (s, farrow::offX2), 0.125f);
    // Real values of the whole slot, to compare after the reload.
    const auto saved = slotReals (s);
    // Empty history, so the check after saving shows that saving adds no step.
    p.history->undoManager.clearUndoHistory();

    juce::String error;
    // Spaces around the typed name are trimmed.
    ASSERT_TRUE (p.savePedalPreset (s, "  Bright  ", error)) << error;
    const auto file = folder (hall).getChildFile ("Bright.farrowpedal");
    ASSERT_TRUE (file.existsAsFile()) << "saving creates the pedal's folder";
    EXPECT_EQ (p.slotPresets[(size_t) s], "Bright");
    EXPECT_EQ (p.getSlotPresetFile (s), file);
    EXPECT_EQ (undoSteps(), 0) << "saving changes no parameter";

    const auto text = file.loadFileAsString();
    // The text starts with an XML declaration ended by CR LF.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text;
    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "FarrowPedal");
    juce::StringArray attributes;
    for (int i = 0; i < xml->getNumAttributes(); ++i)
        attributes.add (xml->getAttributeName (i));
    // Attributes come in this fixed order: format version, pedal id and name, then the slot's
    // values in parameter order.
    EXPECT_EQ (attributes.joinIntoString (" "), "version pedal pedalName Drive Char Level Hp Lp Mix X1 X2 X3 X4");
    EXPECT_EQ (xml->getStringAttribute ("version"), "1");
    EXPECT_EQ (xml->getStringAttribute ("pedal"), "55");
    EXPECT_EQ (xml->getStringAttribute ("pedalName"), "Hall");
    // 0.75 on the -24..+12 dB level range gives -24 + 0.75 × 36 = 3 dB.
    EXPECT_NEAR (xml->getDoubleAttribute ("Level"), 3.0, 1.0e-5);
    // 0.5 on a logarithmic 20..20000 Hz range gives the geometric mean, √(20 × 20000) ≈ 632 Hz.
    EXPECT_NEAR (xml->getDoubleAttribute ("Hp"), 632.0, 1.0);

    // Values and name are scrambled so the reload has something to restore.
    for (int k = farrow::offDrive; k <= farrow::offX4; ++k)
        setNorm (slotParam (s, k), 0.9f);
    p.slotPresets[(size_t) s] = {};
    p.history->undoManager.clearUndoHistory();

    const auto list = FarrowdeckAudioProcessor::findPedalPresets (hall);
    // Default, three factory rows, then the one user file at index 4.
    ASSERT_EQ (list.size(), 5);
    ASSERT_TRUE (p.loadPedalPreset (s, list[4], error)) << error;
    const auto loaded = slotReals (s);
    // The relative tolerance allows for rounding through the number text in the file.
    for (size_t k = 0; k < saved.size(); ++k)
        EXPECT_NEAR (loaded[k], saved[k], 1.0e-3f * (1.0f + std::abs (saved[k])))
            << farrow::paramRow (slotParam (s, (int) k)).id;
    EXPECT_EQ (p.slotPresets[(size_t) s], "Bright");
    EXPECT_EQ (undoSteps(), 1);

    // One undo brings back both the scrambled values and the empty name.
    ASSERT_TRUE (p.history->undo());
    EXPECT_NEAR (real (slotParam (s, farrow::offDrive)), 0.9f, 1.0e-6f);
    EXPECT_EQ (p.slotPresets[(size_t) s], "") << "the name shown before the load";

    file.deleteFile();
    // getSlotPresetFile reports the file only while it exists.
    EXPECT_EQ (p.getSlotPresetFile (s), juce::File()) << "deleted outside the program";
}

TEST_F (PedalPresets, TypedNamesBecomeFileNamesInsideThePedalsFolder)
{
    // A name the framework reads as a path of its own ("~x" as the home of a user x,
    // who does not exist) is a relative path: it would land in the working directory,
    // which lies in the home here, where the last check looks.
    const farrow::test::ScopedWorkingDirectory inTheHome (home.getChildFile ("working"));
    // Saving needs a pedal in the slot; the same slot is saved under every typed name below.
    p.choosePedal (0, rodent);
    struct Case
    {
        const char* typed;
        const char* stored; // empty: refused
    };
    const Case cases[] = {
        { "  Bright  ", "Bright" }, { "a/b:c", "abc" }, { "~x", "x" }, { "~/escape", "escape" },
        { "../up", "..up" },        { "   ", "" },      { "~", "" },   { "/:*?", "" },
    };
    for (const auto& c : cases)
    {
        juce::String error;
        const bool saved = p.savePedalPreset (0, c.typed, error);
        // An empty stored value marks a name that must be refused.
        if (juce::String (c.stored).isEmpty())
        {
            EXPECT_FALSE (saved) << c.typed;
            EXPECT_EQ (error, "A preset needs a name") << c.typed;
            continue;
        }
        ASSERT_TRUE (saved) << c.typed << ": " << error;
        EXPECT_EQ (p.slotPresets[0], c.stored);
        const auto file = p.getSlotPresetFile (0);
        EXPECT_EQ (file.getParentDirectory(), folder (rodent)) << c.typed;
        EXPECT_EQ (file.getFileName(), juce::String (c.stored) + ".farrowpedal");
    }

    // Nothing landed anywhere but in the folder.
    for (const auto& file : home.findChildFiles (juce::File::findFiles, true, "*.farrowpedal"))
        EXPECT_EQ (file.getParentDirectory(), folder (rodent))
            << "outside the pedal's folder: " << file.getFullPathName();
    // "..up" was the last name saved; the three refused names after it left it in place.
    EXPECT_EQ (p.slotPresets[0], "..up") << "a refused name leaves the last good one";
}

TEST_F (PedalPresets, LongNamesAreCutToWholeLettersThatFitAFileName)
{
    p.choosePedal (0, rodent);
    // Repeats one letter, given as UTF-8 bytes, count times.
    const auto letters = [] (const char* utf8, int count)
    { return juce::String::repeatedString (juce::String::fromUTF8 (utf8), count); };

    // A file name takes 255 bytes. The name gets 243 of them: ".farrowpedal" takes 12.
    struct Case
    {
        const char* what;
        juce::String typed, stored;
    };
    // 121 two-byte letters use 242 of the 243 bytes, and 122 would need 244; "a" plus 121 uses 243
    // exactly; 60 four-byte letters use 240 and 61 would need 244; in the fourth case the cut
    // falls at the space after 242 bytes, which is trimmed; 128 one-byte letters use only 128.
    const Case cases[] = {
        { "150 letters of two bytes", letters ("\xc3\xa9", 150), letters ("\xc3\xa9", 121) },
        { "one byte, then two-byte letters to the very end", "a" + letters ("\xc3\xa9", 150),
          "a" + letters ("\xc3\xa9", 121) },
        { "letters of four bytes", letters ("\xf0\x9f\x8e\xb8", 70), letters ("\xf0\x9f\x8e\xb8", 60) },
        { "a space at the cut is dropped", letters ("\xc3\xa9", 121) + " " + letters ("\xc3\xa9", 14),
          letters ("\xc3\xa9", 121) },
        { "128 plain letters fit as they are", letters ("b", 128), letters ("b", 128) },
    };
    for (const auto& c : cases)
    {
        juce::String error;
        ASSERT_TRUE (p.savePedalPreset (0, c.typed, error)) << c.what << ": " << error;
        EXPECT_EQ (p.slotPresets[0], c.stored) << c.what;
        const auto file = p.getSlotPresetFile (0);
        EXPECT_EQ (file.getFileName(), c.stored + ".farrowpedal") << c.what;
        // The whole file name, extension included, stays within 255 bytes.
        EXPECT_LE (file.getFileName().getNumBytesAsUTF8(), 255u) << c.what;
    }
}

TEST_F (PedalPresets, UndoAndRedoBringBackThePresetNameShownBeforeAndAfter)
{
    const int s = 1;
    p.choosePedal (s, hall);
    const int level = slotParam (s, farrow::offLevel);
    // Level -10 dB, saved next as Mine, so each undo below has a named file state to return to.
    setNorm (level, p.params[(size_t) level]->convertTo0to1 (-10.0f));
    juce::String error;
    ASSERT_TRUE (p.savePedalPreset (s, "Mine", error)) << error;
    const auto mine = folder (hall).getChildFile ("Mine.farrowpedal");
    // A user file for the same pedal with level -27 dB and a name starting with a dot.
    const auto hidden = write (hall, ".hidden.farrowpedal", "<FarrowPedal pedal=\"55\" Level=\"-27\"/>");

    struct Case
    {
        const char* what;
        Ref ref;
    };
    // Index 1 of Hall's list is its first factory preset.
    const Case cases[] = {
        { "a user file", fileRef (hidden) },
        { "a factory preset", FarrowdeckAudioProcessor::findPedalPresets (hall)[1] },
    };
    for (const auto& c : cases)
    {
        // Each case loads, undoes back to Mine, saves over Mine, then redoes and undoes again so
        // the next case starts from Mine.
        ASSERT_TRUE (p.loadPedalPreset (s, c.ref, error)) << c.what << ": " << error;
        EXPECT_EQ (p.getSlotPresetName (s), c.ref.name);

        ASSERT_TRUE (p.history->undo()) << c.what;
        EXPECT_NEAR (real (level), -10.0f, 1.0e-4f) << c.what;
        EXPECT_EQ (p.getSlotPresetName (s), "Mine") << c.what;
        EXPECT_EQ (p.getSlotPresetFile (s), mine) << c.what;

        // Save over the preset shown: Mine, and the loaded preset stays as it was.
        const auto hiddenBytes = hidden.loadFileAsString();
        // Saving under the shown name after the undo must write Mine's file, not the preset that
        // was loaded and undone.
        ASSERT_TRUE (p.savePedalPreset (s, p.getSlotPresetName (s), error)) << error;
        EXPECT_EQ (hidden.loadFileAsString(), hiddenBytes) << c.what;
        // Mine holds -10 dB, the slot's value after the undo.
        EXPECT_NEAR (juce::parseXML (mine)->getDoubleAttribute ("Level"), -10.0, 1.0e-4) << c.what;

        ASSERT_TRUE (p.history->redo()) << c.what;
        EXPECT_EQ (p.getSlotPresetName (s), c.ref.name) << c.what;
        ASSERT_TRUE (p.history->undo()) << c.what;
    }

    // Another pedal clears the name; undoing that brings it back with the pedal.
    p.choosePedal (s, fold);
    EXPECT_EQ (p.getSlotPresetName (s), "");
    ASSERT_TRUE (p.history->undo());
    EXPECT_EQ (p.getSlotPresetName (s), "Mine");
    ASSERT_TRUE (p.history->redo());
    EXPECT_EQ (p.getSlotPresetName (s), "");

    // Loading the preset the slot already shows changes nothing: no step of its own.
    p.choosePedal (s, hall);
    // Back on Hall after the previous step, the first load of Mine is the reference for counting
    // steps.
    ASSERT_TRUE (p.loadPedalPreset (s, fileRef (mine), error)) << error;
    const int steps = undoSteps();
    ASSERT_TRUE (p.loadPedalPreset (s, fileRef (mine), error)) << error;
    // The second identical load adds no step.
    EXPECT_EQ (undoSteps(), steps);
}

TEST_F (PedalPresets, SavingAnEmptySlotOrAnUnwritableFileFails)
{
    juce::String error;
    // Slot 0 holds no pedal yet.
    EXPECT_FALSE (p.savePedalPreset (0, "Bright", error));
    EXPECT_EQ (error, "There is no pedal in that slot");
    // Slot 7 lies outside the slots and gets the same message.
    EXPECT_FALSE (p.savePedalPreset (7, "Bright", error));
    EXPECT_EQ (error, "There is no pedal in that slot");

    p.choosePedal (0, rodent);
    const auto blocker = folder (rodent).getChildFile ("Taken.farrowpedal");
    // A non-empty folder stands where the preset file would be written.
    ASSERT_TRUE (blocker.getChildFile ("keep").create()); // a folder that is not empty cannot be replaced
    EXPECT_FALSE (p.savePedalPreset (0, "Taken", error));
    // The message holds the target's full path and names the slot's pedal.
    EXPECT_EQ (error, "Could not write " + blocker.getFullPathName() + ": it is not a preset of Rodent");
    // A failed save leaves the slot's preset name empty.
    EXPECT_TRUE (p.slotPresets[0].isEmpty());
}

TEST_F (PedalPresets, UserFilesAreReadWarilyAndLimited)
{
    const int s = 0;
    // Hall's defaults are drive 0.5, level 0 dB and mix 0.3, as the "no mix" and "not numbers"
    // cases show.
    p.choosePedal (s, hall);

    struct Case
    {
        const char* name;
        const char* text;
        bool loads;
        float drive, level, mix;
    };
    // The root followed by 5000 nested opening tags.
    const auto nested = "<FarrowPedal pedal=\"55\">" + juce::String::repeatedString ("<a>", 5000);
    // Values are limited (Level 40 gives 12, -99 gives -24, Drive 2 gives 1); missing, non-finite
    // or overflowing values take the pedal's default; the root's case is not checked; other roots,
    // no pedal, bad or empty text, deep nesting, entities, an instruction and out-of-range ids are
    // refused; 4294967351 is 2^32 + 55, so cut to 32 bits it would read as Hall's id.
    const Case cases[] = {
        { "loud", "<FarrowPedal pedal=\"55\" Drive=\"0.2\" Level=\"40\" Mix=\"0.6\"/>", true, 0.2f, 12.0f, 0.6f },
        { "no mix", "<FarrowPedal pedal=\"55\" Drive=\"0.7\"/>", true, 0.7f, 0.0f, 0.3f },
        { "not numbers", "<FarrowPedal pedal=\"55\" Drive=\"nan\" Level=\"-inf\" Mix=\"inf\"/>", true, 0.5f, 0.0f,
          0.3f },
        { "huge", "<FarrowPedal pedal=\"55\" Drive=\"1e999\" Level=\"-5\"/>", true, 0.5f, -5.0f, 0.3f },
        { "lower case", "<farrowpedal pedal=\"55\" Drive=\"2\" Level=\"-99\"/>", true, 1.0f, -24.0f, 0.3f },
        { "other root", "<Farrowdeck pedal=\"55\"/>", false, 0, 0, 0 },
        { "no pedal", "<FarrowPedal Drive=\"0.2\"/>", false, 0, 0, 0 },
        { "garbage", "this is not xml <<<", false, 0, 0, 0 },
        { "empty", "", false, 0, 0, 0 },
        { "nested", nested.toRawUTF8(), false, 0, 0, 0 },
        { "entities", "<!DOCTYPE FarrowPedal [<!ENTITY e \"&e;&e;\">]><FarrowPedal pedal=\"55\" Drive=\"&e;\"/>", false,
          0, 0, 0 },
        // The framework's parser steps over the instruction, reads text from before it and never ends.
        { "instruction", "<FarrowPedal pedal=\"55\"><?a?>b</FarrowPedal>", false, 0, 0, 0 },
        // The framework's readers overflow an int: the exponent wraps to 1e5, the pedal id is undefined.
        { "long exponent",
          "<FarrowPedal pedal=\"55\" Drive=\"1e4294967301\" Level=\"-1e4294967301\" Mix=\"1e-4294967301\"/>", true,
          0.5f, 0.0f, 0.0f },
        { "pedal past an int", "<FarrowPedal pedal=\"-2147483648\" Drive=\"0.2\"/>", false, 0, 0, 0 },
        { "pedal wrapping round", "<FarrowPedal pedal=\"4294967351\" Drive=\"0.2\"/>", false, 0, 0, 0 },
    };
    for (const auto& c : cases)
    {
        // Each case starts from all values at 0.9 normalised, so a kept old value cannot pass for
        // a default.
        for (int k = farrow::offDrive; k <= farrow::offX4; ++k)
            setNorm (slotParam (s, k), 0.9f);
        const auto before = slotReals (s);
        const auto file = write (hall, juce::String (c.name) + ".farrowpedal", c.text);

        juce::String error;
        bool loaded = false;
        // Runs the load under a time limit, so a parser that never ends fails the test instead of
        // hanging it.
        farrow::test::finishesWithin (farrow::test::hangLimit, c.name,
                                      [&] { loaded = p.loadPedalPreset (s, fileRef (file), error); });
        EXPECT_EQ (loaded, c.loads) << c.name << ": " << error;
        if (! c.loads)
        {
            // The message names the file with its extension and the slot's pedal, and the values
            // stay as they were.
            EXPECT_EQ (error, juce::String (c.name) + ".farrowpedal is not a preset of Hall");
            EXPECT_EQ (slotReals (s), before) << c.name;
            continue;
        }
        EXPECT_NEAR (real (slotParam (s, farrow::offDrive)), c.drive, 1.0e-6f) << c.name;
        EXPECT_NEAR (real (slotParam (s, farrow::offLevel)), c.level, 1.0e-4f) << c.name;
        EXPECT_NEAR (real (slotParam (s, farrow::offMix)), c.mix, 1.0e-6f) << c.name;
        expectSlotFiniteAndInRange (s, c.name);
    }
}

TEST_F (PedalPresets, FilesThatAreNotSmallRegularFilesAreRefusedWithoutReading)
{
    p.choosePedal (0, rodent);
    folder (rodent).createDirectory();

    const auto missing = folder (rodent).getChildFile ("Gone.farrowpedal");
    // A folder carrying the preset extension.
    const auto directory = folder (rodent).getChildFile ("Folder.farrowpedal");
    directory.createDirectory();
    const auto pipe = folder (rodent).getChildFile ("Pipe.farrowpedal");
    // A POSIX named pipe, readable and writable by the owner only.
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0) << "reading a pipe would wait for ever";
    juce::String padding;
    // 1 << 20 = 1,048,576 spaces, so the file is over 1 MiB although its XML is valid.
    padding = padding.paddedRight (' ', 1 << 20);
    const auto big =
        write (rodent, "Big.farrowpedal", "<FarrowPedal pedal=\"1\" Drive=\"0.1\">" + padding + "</FarrowPedal>");

    for (const auto& file : { missing, directory, pipe, big })
    {
        juce::String error;
        EXPECT_FALSE (p.loadPedalPreset (0, fileRef (file), error)) << file.getFileName();
        EXPECT_EQ (error, file.getFileName() + " is not a preset of Rodent");
    }
    // Drive is still 0.5, the value a fresh Rodent slot holds: none of the four files was applied.
    EXPECT_EQ (real (slotParam (0, farrow::offDrive)), 0.5f);
}

TEST_F (PedalPresets, TheSlotPresetFileIsTheUsersFileOfItsNameOnly)
{
    p.choosePedal (4, rodent);
    EXPECT_EQ (p.getSlotPresetFile (4), juce::File()) << "no preset name";

    juce::String error;
    ASSERT_TRUE (p.loadPedalPreset (4, FarrowdeckAudioProcessor::findPedalPresets (rodent)[1], error));
    // The loaded factory preset has no user file of its name yet.
    EXPECT_EQ (p.getSlotPresetFile (4), juce::File()) << "a factory preset without a file of its name";

    // Writing a user file named like the factory preset makes it the slot's file, because the
    // lookup goes by name.
    const auto file = write (rodent, "Acid Bite.farrowpedal", "<FarrowPedal pedal=\"1\"/>");
    EXPECT_EQ (p.getSlotPresetFile (4), file);
    EXPECT_EQ (p.getSlotPresetFile (40), juce::File()) << "the index is limited to the last slot, which has no name";

    // Choosing another pedal clears the name, so no file is found.
    p.choosePedal (4, fold);
    EXPECT_EQ (p.getSlotPresetFile (4), juce::File()) << "another pedal clears the name";
}

} // namespace
