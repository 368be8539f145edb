#include "plugin/files/UserFiles.h"
#include "tests/Deadline.h"
#include "tests/ProcessLimits.h"
#include "tests/plugin/BoardPicture.h"
#include "tests/plugin/ProcessorFixture.h"
#include "tests/plugin/TempHome.h"

#include <gtest/gtest-spi.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using farrow::slotParam;
using farrow::test::BoardPicture;
using farrow::test::buildRichBoard;
using farrow::test::expectSameBoard;

namespace
{
/** A processor in a home folder of its own (the home comes first). */
class BoardPresets : public farrow::test::TempHome, public farrow::test::ProcessorFixture
{
protected:
    juce::File presets() const { return FarrowdeckAudioProcessor::getPresetFolder(); }

    /** What a board preset carries: the picture without what only the host keeps. */
    static BoardPicture boardOnly (const FarrowdeckAudioProcessor& processor)
    {
        BoardPicture picture (processor);
        picture.uiScale = 0.0f;
        picture.presetName = {};
        picture.slotPresets = {};
        return picture;
    }
};

TEST_F (BoardPresets, TheFolderIsInTheMusicFolderAndMadeWhenAskedFor)
{
    const auto expected = home.getChildFile ("Music/Orvo Works/Farrowdeck/Presets");
    EXPECT_FALSE (expected.exists()) << "not made by the processor";
    EXPECT_EQ (FarrowdeckAudioProcessor::getPresetFolder(), expected);
    EXPECT_TRUE (expected.isDirectory());
}

TEST_F (BoardPresets, ATypedNameGetsTheExtensionAddedAndReplacesNoOtherFile)
{
    // The file chooser confirms the name as typed, and asks before replacing that file
    // only. Files a careless save would write over, each holding its own name:
    const juce::StringArray others { "Live v1.farrowpreset", "a.b.farrowpreset", "a.farrowpreset", "Live v1.2",
                                     "Bright.farrowpreset.txt" };
    for (const auto& name : others)
        ASSERT_TRUE (presets().getChildFile (name).replaceWithText (name));

    buildRichBoard (p);
    const auto accented = juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), 150);
    struct Case
    {
        juce::String typed, file, name;
    };
    const Case cases[] = {
        { "Live v1.2", "Live v1.2.farrowpreset", "Live v1.2" },
        { "a.b.c", "a.b.c.farrowpreset", "a.b.c" },
        { "x.FARROWPRESET", "x.farrowpreset", "x" }, // new: the extension as the menu lists it
        { "Bright", "Bright.farrowpreset", "Bright" },
        { "Bright.txt", "Bright.txt.farrowpreset", "Bright.txt" },
        { "~Tilde", "~Tilde.farrowpreset", "~Tilde" },              // a name, not a home folder
        { "Bright.farrowpreset", "Bright.farrowpreset", "Bright" }, // the file just written, confirmed
        // 150 letters of two bytes: cut to what leaves room in 255 bytes for the extension.
        { accented, accented.substring (0, 121) + ".farrowpreset", accented.substring (0, 121) },
    };
    for (const auto& c : cases)
    {
        p.setCurrentPreset ({}, {});
        juce::String error;
        ASSERT_TRUE (p.savePreset (farrow::files::childOf (presets(), c.typed), error)) << c.typed << ": " << error;
        const auto target = farrow::files::childOf (presets(), c.file);
        EXPECT_TRUE (target.existsAsFile()) << c.typed;
        EXPECT_LE (target.getFileName().getNumBytesAsUTF8(), 255u) << c.typed;
        EXPECT_EQ (p.getPresetName(), c.name) << c.typed;
        EXPECT_EQ (p.getPresetFile(), target) << c.typed;
    }

    for (const auto& name : others)
        EXPECT_EQ (presets().getChildFile (name).loadFileAsString(), name) << "untouched";
    EXPECT_EQ (presets().getNumberOfChildFiles (juce::File::findFiles), others.size() + 7);

    juce::String error;
    EXPECT_TRUE (p.savePreset (presets().getChildFile ("New folder/Deep"), error)) << "the folder is made";
    EXPECT_TRUE (presets().getChildFile ("New folder/Deep.farrowpreset").existsAsFile());
}

TEST_F (BoardPresets, AFileNobodyConfirmedIsNeverReplaced)
{
    // Presets the saves below would reach without having been chosen in the dialog,
    // each of the board as it was; the saves write another.
    const auto preset = p.writeState (true)->toString();
    for (const char* name : { "Taken.farrowpreset", "Caps.farrowpreset" })
        ASSERT_TRUE (presets().getChildFile (name).replaceWithText (preset));
    const auto confirmed = presets().getChildFile ("Kept.FARROWPRESET");
    ASSERT_TRUE (confirmed.replaceWithText (preset));
    const auto notes = presets().getChildFile ("Notes.farrowpreset"); // no preset: that is what the user is told
    ASSERT_TRUE (notes.replaceWithText ("notes"));
    buildRichBoard (p);
    p.setCurrentPreset ("Current", {});

    struct Case
    {
        const char* asked;
        juce::String error; // empty: saved to the file asked for
    };
    const Case cases[] = {
        { "Taken", "There is already a preset called Taken" },
        { "Caps.FARROWPRESET", "There is already a preset called Caps" },
        { ".farrowpreset", "A preset needs a name" },
        { "Notes", "Could not write " + notes.getFullPathName() + ": it is not a Farrowdeck preset" },
        { "Kept.FARROWPRESET", "" }, // there, so confirmed: replaced under its own name
    };
    for (const auto& c : cases)
    {
        juce::String error;
        const bool saved = p.savePreset (presets().getChildFile (c.asked), error);
        EXPECT_EQ (error, c.error) << c.asked;
        EXPECT_EQ (saved, error.isEmpty()) << c.asked;
    }

    EXPECT_EQ (presets().getChildFile ("Taken.farrowpreset").loadFileAsString(), preset);
    EXPECT_EQ (presets().getChildFile ("Caps.farrowpreset").loadFileAsString(), preset);
    EXPECT_EQ (notes.loadFileAsString(), "notes");
    EXPECT_NE (confirmed.loadFileAsString(), preset);
    EXPECT_TRUE (FarrowdeckAudioProcessor::isBoardPresetFile (confirmed));
    EXPECT_EQ (p.getPresetName(), "Kept");
    EXPECT_EQ (p.getPresetFile(), confirmed);
}

TEST_F (BoardPresets, AFileIsTheBoardWithoutTheHostsAttributesInCrLfLines)
{
    buildRichBoard (p);
    juce::String error;
    ASSERT_TRUE (p.savePreset (presets().getChildFile ("Bright"), error));

    const auto text = presets().getChildFile ("Bright.farrowpreset").loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text.substring (0, 60);
    EXPECT_EQ (text.replace ("\r\n", "").indexOfAnyOf ("\r\n"), -1) << "every line ends in CR LF";

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Farrowdeck");
    EXPECT_EQ (xml->getNumAttributes(), 1);
    EXPECT_EQ (xml->getStringAttribute ("version"), "1");
    for (const char* hostOnly : { "uiScale", "preset", "slotPreset1", "slotPreset5" })
        EXPECT_FALSE (xml->hasAttribute (hostOnly)) << hostOnly;
    ASSERT_NE (xml->getChildByName ("Parameters"), nullptr);
    EXPECT_EQ (xml->getChildByName ("Parameters")->getNumChildElements(), farrow::numParams);
    EXPECT_NE (xml->getChildByName ("Ranges"), nullptr);
}

TEST_F (BoardPresets, LoadingIsOneUndoStepAndKeepsWhatOnlyTheHostKeeps)
{
    FarrowdeckAudioProcessor rich;
    buildRichBoard (rich);
    juce::String error;
    ASSERT_TRUE (rich.savePreset (presets().getChildFile ("Bright"), error));

    drag (slotParam (3, farrow::offDrive), { 0.1f });
    p.uiScale.store (0.8f);
    p.slotPresets[2] = "Kept?";
    const auto before = p.history->capture();
    const int steps = undoSteps();

    const auto file = presets().getChildFile ("Bright.farrowpreset");
    ASSERT_TRUE (p.loadPreset (file, error)) << error;

    expectSameBoard (boardOnly (rich), boardOnly (p), "loaded");
    EXPECT_EQ (p.uiScale.load(), 0.8f);
    EXPECT_EQ (p.slotPresets, (std::array<juce::String, farrow::numSlots> {})) << "the slots' preset names are cleared";
    EXPECT_EQ (p.getPresetName(), "Bright");
    EXPECT_EQ (p.getPresetFile(), file);
    EXPECT_EQ (p.getMacroName (2), "Wobble");

    EXPECT_EQ (undoSteps(), steps + 1) << "one step";
    ASSERT_TRUE (p.history->undo());
    EXPECT_EQ (p.history->capture(), before) << "parameters and modulation as before the load";
}

TEST_F (BoardPresets, UndoAndRedoOfALoadBringBackTheNamesShownBeforeAndAfterIt)
{
    FarrowdeckAudioProcessor rich;
    buildRichBoard (rich);
    const auto loaded = presets().getChildFile ("Loaded.farrowpreset");
    juce::String error;
    ASSERT_TRUE (rich.savePreset (loaded, error)) << error;

    const int factory = 3;
    struct Case
    {
        const char* what;
        std::function<bool (juce::String&)> load;
        juce::File fileAfter;
        int factoryAfter;
    };
    const Case cases[] = {
        { "a preset file", [&] (juce::String& e) { return p.loadPreset (loaded, e); }, loaded, -1 },
        { "a factory preset", [&] (juce::String& e) { return p.loadFactoryPreset (factory, e); }, {}, factory },
    };
    for (const auto& c : cases)
    {
        // Before: a preset of the user's own, named slots and a named macro.
        const auto mine = presets().getChildFile ("Mine.farrowpreset");
        ASSERT_TRUE (p.savePreset (mine, error)) << error;
        p.setSlotPresetName (1, "Warm");
        p.setMacroName (0, "Swell");
        drag (slotParam (0, farrow::offDrive), { 0.3f });
        const BoardPicture before (p);

        ASSERT_TRUE (c.load (error)) << c.what << ": " << error;
        const BoardPicture after (p);
        ASSERT_EQ (p.getPresetFile(), c.fileAfter) << c.what;
        ASSERT_EQ (p.getCurrentFactoryPreset(), c.factoryAfter) << c.what;

        ASSERT_TRUE (p.history->undo()) << c.what;
        expectSameBoard (before, BoardPicture (p), c.what);
        EXPECT_EQ (p.getPresetFile(), mine) << c.what;
        EXPECT_EQ (p.getCurrentFactoryPreset(), -1) << c.what;

        // Save over now writes the board into the preset shown, not the one loaded.
        const auto loadedBytes = loaded.loadFileAsString();
        ASSERT_TRUE (mine.deleteFile());
        ASSERT_TRUE (p.savePreset (p.getPresetFile(), error)) << error;
        EXPECT_TRUE (mine.existsAsFile()) << c.what;
        EXPECT_EQ (loaded.loadFileAsString(), loadedBytes) << c.what;

        ASSERT_TRUE (p.history->redo()) << c.what;
        expectSameBoard (after, BoardPicture (p), c.what);
        EXPECT_EQ (p.getPresetFile(), c.fileAfter) << c.what;
        EXPECT_EQ (p.getCurrentFactoryPreset(), c.factoryAfter) << c.what;
    }
}

/** The user's boards in one home: Clean, a board of their own called like the first
    factory preset, one Lead in the preset folder, one in a subfolder of it and one in
    a folder elsewhere, each holding a board of its own. */
class RestoredPreset : public BoardPresets
{
protected:
    const juce::String folderPath = "Music/Orvo Works/Farrowdeck/Presets/";
    const juce::StringArray boards { folderPath + "Clean.farrowpreset",
                                     folderPath + farrow::factory::chainPresets()[0].name + ".farrowpreset",
                                     folderPath + "Lead.farrowpreset", folderPath + "Live/Lead.farrowpreset",
                                     "Elsewhere/Lead.farrowpreset" };

    juce::File board (int i) const { return home.getChildFile (boards[i]); }

    void SetUp() override
    {
        for (int i = 0; i < boards.size(); ++i)
        {
            ASSERT_TRUE (board (i).getParentDirectory().createDirectory());
            setNorm (slotParam (0, farrow::offDrive), 0.1f * (float) (i + 1));
            juce::String error;
            ASSERT_TRUE (p.savePreset (board (i), error)) << error;
        }
        // A folder of the user's own, whatever the umask made it.
        ASSERT_EQ (::chmod (board (4).getParentDirectory().getFullPathName().toRawUTF8(), 0755), 0);
    }

    /** Every board's bytes, to tell which one a save wrote. */
    juce::StringArray contents() const
    {
        juce::StringArray all;
        for (int i = 0; i < boards.size(); ++i)
            all.add (board (i).loadFileAsString());
        return all;
    }

    /** The project saved now, with its record of the current file as a host keeps it,
        or edited (nullptr: removed, as a project of an earlier version has none). */
    juce::MemoryBlock project (std::optional<const char*> reference = std::nullopt)
    {
        auto document = p.writeState (false);
        if (reference.has_value())
        {
            if (*reference == nullptr)
                document->removeAttribute ("presetFile");
            else
                document->setAttribute ("presetFile", juce::String::fromUTF8 (*reference));
        }
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*document, block);
        return block;
    }

    /** The user loads Clean, then the host restores the project. */
    void restoreAfterClean (const juce::MemoryBlock& block)
    {
        juce::String error;
        ASSERT_TRUE (p.loadPreset (board (0), error)) << error;
        p.setStateInformation (block.getData(), (int) block.getSize());
    }
};

TEST_F (RestoredPreset, TheFileCurrentWhenTheProjectWasSavedIsCurrentAgainAndNoOtherIsWritten)
{
    struct Case
    {
        const char* why;
        int current;           // the board loaded when the project was saved; -1 the first factory preset
        const char* reference; // the record of it in the project, as written
        int afterwards;        // the board current after the restore; -1 none
    };
    const auto fullPath = home.getChildFile ("Elsewhere/Lead.farrowpreset").getFullPathName();
    const Case cases[] = {
        { "a factory board, the user keeping a board of its name", -1, nullptr, -1 },
        { "a board in the preset folder", 2, "Lead.farrowpreset", 2 },
        { "a board in a subfolder, a namesake above it", 3, "Live/Lead.farrowpreset", 3 },
        { "a board from a folder elsewhere, a namesake in the preset folder", 4, fullPath.toRawUTF8(), 4 },
    };

    for (const auto& c : cases)
    {
        juce::String error;
        if (c.current < 0)
            ASSERT_TRUE (p.loadFactoryPreset (0, error)) << error;
        else
            ASSERT_TRUE (p.loadPreset (board (c.current), error)) << error;
        setNorm (slotParam (1, farrow::offLevel), 0.9f); // the project's board is none of the files
        const auto saved = project();

        const auto document = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
        ASSERT_NE (document, nullptr);
        EXPECT_EQ (document->getStringAttribute ("presetFile", "(none)"),
                   c.reference != nullptr ? juce::String::fromUTF8 (c.reference) : "(none)")
            << c.why << ": relative inside the preset folder, else the whole path";

        restoreAfterClean (saved);
        EXPECT_EQ (p.getPresetFile(), c.afterwards < 0 ? juce::File() : board (c.afterwards)) << c.why;
        EXPECT_EQ (p.getCurrentFactoryPreset(), c.current < 0 ? 0 : -1) << c.why;

        // What "Save over" does: it is offered while the current preset file exists.
        const auto before = contents();
        if (p.getPresetFile().existsAsFile())
            ASSERT_TRUE (p.savePreset (p.getPresetFile(), error)) << c.why << ": " << error;
        const auto after = contents();
        for (int i = 0; i < boards.size(); ++i)
            EXPECT_EQ (after[i] == before[i], i != c.afterwards) << c.why << ": " << boards[i];
    }
}

TEST_F (RestoredPreset, AProjectNamingNoFileOrAFileNotThereAsItsPresetHasNone)
{
    // The project's board was Lead of the preset folder; then the record is what the
    // project holds, or the files changed since.
    const auto outside = home.getChildFile ("Lead.farrowpreset"); // in the home folder
    ASSERT_TRUE (outside.replaceWithText ("x"));
    ASSERT_TRUE (home.getChildFile ("Lead").replaceWithText ("x"));
    const auto folder = p.getPresetFolder();
    ASSERT_TRUE (folder.getChildFile ("Folder/Lead.farrowpreset").createDirectory());
    ASSERT_TRUE (folder.getChildFile ("Pipe").createDirectory());
    ASSERT_EQ (::mkfifo (folder.getChildFile ("Pipe/Lead.farrowpreset").getFullPathName().toRawUTF8(), 0600), 0);
    const auto noExtension = home.getChildFile ("Lead").getFullPathName();

    struct Case
    {
        const char* why;
        const char* reference; // nullptr: none
    };
    const Case cases[] = {
        { "a project of an earlier version, a file of the name in the folder", nullptr },
        { "the file gone", "Gone/Lead.farrowpreset" },
        { "a way out of the preset folder", "../../../../Lead.farrowpreset" },
        { "a way out hidden in the middle", "Live/../../../../../Lead.farrowpreset" },
        { "an empty part", "Live//Lead.farrowpreset" },
        { "the file of another name", "Clean.farrowpreset" },
        { "a file that is no board preset", noExtension.toRawUTF8() },
        { "a folder", "Folder/Lead.farrowpreset" },
        { "a pipe", "Pipe/Lead.farrowpreset" },
        { "nothing", "" },
    };

    juce::String error;
    ASSERT_TRUE (p.loadPreset (board (2), error)) << error;
    const auto before = contents();
    for (const auto& c : cases)
    {
        restoreAfterClean (project (c.reference));
        EXPECT_EQ (p.getPresetName(), "Lead") << c.why;
        EXPECT_EQ (p.getPresetFile(), juce::File()) << c.why << ": no \"Save over\"";
    }
    EXPECT_EQ (contents(), before);
    EXPECT_EQ (outside.loadFileAsString(), "x");

    ASSERT_TRUE (p.loadPreset (board (2), error)) << error;
    EXPECT_FALSE (p.writeState (true)->hasAttribute ("presetFile")) << "a preset file names no preset file";
}

TEST_F (RestoredPreset, OnlyAFileThatReadsAsABoardPresetAndIsTheUsersOwnOutsideTheFolderBecomesCurrent)
{
    // The project's board was called Lead; what lies where its reference leads decides.
    const auto notes = home.getChildFile ("notes.txt");
    const auto dotfile = home.getChildFile (".profile copy");
    ASSERT_TRUE (notes.replaceWithText ("the user's notes"));
    ASSERT_TRUE (dotfile.replaceWithText ("export PATH=$HOME/bin:$PATH"));
    const auto lead = board (4); // the user's own Lead, in a folder of their own

    /** A folder in the home with the given mode, made afresh. */
    const auto folder = [this] (const char* name, mode_t mode)
    {
        const auto made = home.getChildFile (name);
        EXPECT_TRUE (made.createDirectory());
        EXPECT_EQ (::chmod (made.getFullPathName().toRawUTF8(), mode), 0);
        return made;
    };
    const auto link = [] (const juce::File& at, const juce::File& to)
    {
        EXPECT_TRUE (at.getParentDirectory().createDirectory());
        EXPECT_EQ (::symlink (to.getFullPathName().toRawUTF8(), at.getFullPathName().toRawUTF8()), 0)
            << at.getFullPathName();
        return at;
    };
    const auto copyOfLead = [&lead] (const juce::File& at)
    {
        EXPECT_TRUE (lead.copyFileTo (at));
        return at;
    };
    const auto text = [] (const juce::File& at, const char* words)
    {
        EXPECT_TRUE (at.getParentDirectory().createDirectory());
        EXPECT_TRUE (at.replaceWithText (words));
        return at;
    };

    struct Case
    {
        const char* why;
        juce::String reference;
        juce::File current; // none: no file is current, no "Save over"
    };
    std::vector<Case> cases = {
        { "a link planted in a folder others can write, to the user's notes",
          link (folder ("Shared", 01777).getChildFile ("Lead.farrowpreset"), notes).getFullPathName(),
          {} },
        { "a link planted in a folder others can write, to a board preset",
          link (folder ("Public", 01777).getChildFile ("Lead.farrowpreset"), lead).getFullPathName(),
          {} },
        { "a link in the preset folder to a copy of a dotfile, as an unpacked archive keeps it",
          (link (presets().getChildFile ("Pack/Lead.farrowpreset"), dotfile), "Pack/Lead.farrowpreset"),
          {} },
        { "a file named like a preset that is none",
          text (home.getChildFile ("Docs/Lead.farrowpreset"), "the user's other notes").getFullPathName(),
          {} },
        { "a link to a board preset in a folder of the user's own",
          link (folder ("Mine", 0755).getChildFile ("Lead.farrowpreset"), lead).getFullPathName(),
          {} },
        { "a board preset in a folder others can write",
          copyOfLead (folder ("Open", 0777).getChildFile ("Lead.farrowpreset")).getFullPathName(),
          {} },
        { "the user's own board in a folder of their own", lead.getFullPathName(), lead },
        { "a link in the preset folder to the user's board kept elsewhere",
          (link (presets().getChildFile ("Collection/Lead.farrowpreset"), lead), "Collection/Lead.farrowpreset"),
          presets().getChildFile ("Collection/Lead.farrowpreset") },
    };
    if (::geteuid() == 0) // only root can give a file or a link away
    {
        const auto theirs = copyOfLead (folder ("Theirs", 0755).getChildFile ("Lead.farrowpreset"));
        EXPECT_EQ (::lchown (theirs.getFullPathName().toRawUTF8(), 65534, 65534), 0);
        cases.push_back ({ "another user's board preset", theirs.getFullPathName(), {} });

        const auto boards = link (home.getChildFile ("Shared/Boards"), lead.getParentDirectory());
        EXPECT_EQ (::lchown (boards.getFullPathName().toRawUTF8(), 65534, 65534), 0);
        cases.push_back ({ "the user's board reached through a link another user made",
                           boards.getChildFile ("Lead.farrowpreset").getFullPathName(),
                           {} });
    }

    const auto bytes = [&]
    { return contents().joinIntoString ("|") + notes.loadFileAsString() + dotfile.loadFileAsString(); };
    for (const auto& c : cases)
    {
        juce::String error;
        ASSERT_TRUE (p.loadPreset (board (2), error)) << error;
        // The project's board is none of the files, nor any earlier case's.
        setNorm (slotParam (1, farrow::offLevel), 0.5f + 0.02f * (float) (&c - cases.data()));
        const auto before = bytes();
        restoreAfterClean (project (c.reference.toRawUTF8()));
        EXPECT_EQ (p.getPresetName(), "Lead") << c.why;
        EXPECT_EQ (p.getPresetFile(), c.current) << c.why;

        // "Save over" as the menu offers it: only while the current file exists.
        const auto file = p.getPresetFile();
        EXPECT_EQ (file.existsAsFile() && p.savePresetOver ("Lead", file, error), c.current != juce::File())
            << c.why << error;
        EXPECT_EQ (bytes() != before, c.current != juce::File()) << c.why;
        EXPECT_EQ (notes.loadFileAsString() + dotfile.loadFileAsString(), "the user's notesexport PATH=$HOME/bin:$PATH")
            << c.why;
    }
}

TEST_F (RestoredPreset, AReferenceLongerThanAnyPathIsRefusedAtOnce)
{
    // Made part by part, each part parsing the whole path again, a reference of short
    // parts took time that grew with the square of its length: over an hour for a
    // megabyte, which a host state may hold. Let through to the file calls, such a path
    // has them ask again for each folder on its way, each with a copy of the path, until
    // the machine's memory runs out. So the restores run in a child process held to
    // half a gigabyte more than it has and ten seconds more of processor time: a reference
    // that is not refused at once ends the child, and the test says how.
    juce::String error;
    ASSERT_TRUE (p.loadPreset (board (2), error)) << error;
    const juce::String tooLong[] = {
        juce::String::repeatedString ("a/", 32 * 1024) + "Lead.farrowpreset",
        juce::String::repeatedString ("a/", 500 * 1000) + "Lead.farrowpreset",
        juce::String::repeatedString ("b", 256) + "/Lead.farrowpreset", // a part no file name can be
        "/" + juce::String::repeatedString ("c/", 2048) + "Lead.farrowpreset",
    };
    const auto restoreEach = [&]
    {
        farrow::test::limitThisProcess (rlim_t (512) << 20, 10);
        std::string wrong;
        // GoogleTest keeps a death test's child quiet: a failed step is caught here and
        // told with the rest, which the parent shows.
        ::testing::TestPartResultArray failedSteps;
        const ::testing::ScopedFakeTestPartResultReporter catcher (
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &failedSteps);
        for (const auto& reference : tooLong)
        {
            const auto what = std::to_string (reference.getNumBytesAsUTF8()) + " bytes: ";
            restoreAfterClean (project (reference.toRawUTF8()));
            if (p.getPresetName() != "Lead")
                wrong += what + "the project was not restored, the preset is " + p.getPresetName().toStdString() + "\n";
            if (p.getPresetFile() != juce::File())
                wrong += what + "kept as the current file\n";
            if (p.writeState (false)->hasAttribute ("presetFile"))
                wrong += what + "kept in the project\n";
        }
        for (int i = 0; i < failedSteps.size(); ++i)
        {
            const auto& step = failedSteps.GetTestPartResult (i);
            wrong += std::string ("a step failed at ") + (step.file_name() != nullptr ? step.file_name() : "?") + ":"
                     + std::to_string (step.line_number()) + ": " + step.message() + "\n";
        }
        std::fputs (wrong.c_str(), stderr);
        std::error_code ignored;
        std::filesystem::remove_all (home.getFullPathName().toStdString(), ignored); // the child's own home
        std::_Exit (wrong.empty() ? 0 : 1);
    };
    // The child starts the test afresh rather than as a fork of this process, whose
    // other threads (the processor's timer) would be missing there with whatever they held.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (restoreEach(), ::testing::ExitedWithCode (0), "");
}

TEST_F (RestoredPreset, AProjectWhoseFileIsGoneIsNeverTheFactoryPresetOfItsName)
{
    // The user's board called like the first factory preset; the file goes after the
    // project was saved.
    const auto factoryName = farrow::factory::chainPresets()[0].name;
    juce::String error;
    ASSERT_TRUE (p.loadPreset (board (1), error)) << error;
    const auto saved = project();
    ASSERT_TRUE (board (1).deleteFile());

    restoreAfterClean (saved);
    EXPECT_EQ (p.getPresetName(), factoryName);
    EXPECT_EQ (p.getPresetFile(), juce::File());
    EXPECT_EQ (p.getCurrentFactoryPreset(), -1) << "ticked as the factory preset";

    // Saved again by the host, it still names the file, so that it never turns into
    // the factory preset, however often the project is reopened.
    juce::MemoryBlock again;
    p.getStateInformation (again);
    const auto document = juce::AudioProcessor::getXmlFromBinary (again.getData(), (int) again.getSize());
    ASSERT_NE (document, nullptr);
    EXPECT_EQ (document->getStringAttribute ("presetFile"), juce::String (factoryName) + ".farrowpreset");
    restoreAfterClean (again);
    EXPECT_EQ (p.getCurrentFactoryPreset(), -1) << "after a second reopening";

    // The undo of a load brings it back as it was; a load of the factory preset is that preset.
    ASSERT_TRUE (p.loadPreset (board (0), error)) << error;
    ASSERT_TRUE (p.history->undo());
    EXPECT_EQ (p.getCurrentFactoryPreset(), -1) << "after the undo of a load";
    ASSERT_TRUE (p.loadFactoryPreset (0, error)) << error;
    EXPECT_EQ (p.getCurrentFactoryPreset(), 0);
    EXPECT_FALSE (p.writeState (false)->hasAttribute ("presetFile"));
}

TEST_F (BoardPresets, AHostStateFileLoadsAsABoard)
{
    FarrowdeckAudioProcessor rich;
    buildRichBoard (rich);
    const auto file = presets().getChildFile ("Session.farrowpreset");
    ASSERT_TRUE (rich.writeState (false)->writeTo (file));

    p.uiScale.store (1.2f);
    juce::String error;
    ASSERT_TRUE (p.loadPreset (file, error)) << error;
    expectSameBoard (boardOnly (rich), boardOnly (p));
    EXPECT_EQ (p.uiScale.load(), 1.2f);
    EXPECT_EQ (p.slotPresets[0], "");
    EXPECT_EQ (p.getPresetName(), "Session");
}

TEST_F (BoardPresets, WhatCannotBeLoadedSaysWhyAndChangesNothing)
{
    buildRichBoard (p);
    p.setCurrentPreset ("Current", presets().getChildFile ("Current.farrowpreset"));
    const BoardPicture before (p);
    const int steps = undoSteps();

    const auto dir = presets();
    const auto write = [&dir] (const char* name, const juce::String& text)
    {
        const auto f = dir.getChildFile (name);
        EXPECT_TRUE (f.replaceWithText (text, false, false, nullptr));
        return f;
    };

    auto otherRoot = p.writeState (true);
    otherRoot->setTagName ("FarrowPedal");
    auto noParameters = p.writeState (true);
    noParameters->removeChildElement (noParameters->getChildByName ("Parameters"), true);

    const auto pipe = dir.getChildFile ("Pipe.farrowpreset");
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    const auto huge = write ("Huge.farrowpreset", p.writeState (true)->toString()
                                                      + juce::String::repeatedString ("<!-- padding -->", 100000));
    const auto dangling = dir.getChildFile ("Dangling.farrowpreset");
    ASSERT_TRUE (dir.getChildFile ("nowhere").createSymbolicLink (dangling, true));

    struct Case
    {
        juce::File file;
        juce::String message;
    };
    const Case cases[] = {
        { dir.getChildFile ("Missing.farrowpreset"),
          "Could not read " + dir.getChildFile ("Missing.farrowpreset").getFullPathName() },
        { dir, "Could not read " + dir.getFullPathName() },
        { pipe, "Could not read " + pipe.getFullPathName() },
        { huge, "Could not read " + huge.getFullPathName() },
        { dangling, "Could not read " + dangling.getFullPathName() },
        { write ("Garbage.farrowpreset", "\x01\x02 not xml <<<"), "Garbage.farrowpreset is not a Farrowdeck preset" },
        { write ("Empty.farrowpreset", ""), "Empty.farrowpreset is not a Farrowdeck preset" },
        { write ("Pedal.farrowpedal", otherRoot->toString()), "Pedal.farrowpedal is not a Farrowdeck preset" },
        { write ("Bare.farrowpreset", noParameters->toString()), "Bare.farrowpreset is not a Farrowdeck preset" },
        { write ("Bomb.farrowpreset", juce::String::repeatedString ("<Farrowdeck>", 50000)),
          "Bomb.farrowpreset is not a Farrowdeck preset" },
        { write ("Dtd.farrowpreset",
                 "<!DOCTYPE Farrowdeck SYSTEM \"/dev/zero\"><Farrowdeck><Parameters/>&e;</Farrowdeck>"),
          "Dtd.farrowpreset is not a Farrowdeck preset" },
        // The framework's parser steps over the instruction, reads text from before it and never ends.
        { write ("Instruction.farrowpreset", "<Farrowdeck><?a?>b</Farrowdeck>"),
          "Instruction.farrowpreset is not a Farrowdeck preset" },
        { write ("Hidden.farrowpreset", p.writeState (true)->toString().replace ("<Ranges", "<?a?>b<Ranges")),
          "Hidden.farrowpreset is not a Farrowdeck preset" },
    };

    for (const auto& c : cases)
    {
        juce::String error;
        bool loaded = true;
        farrow::test::finishesWithin (farrow::test::hangLimit, c.message.toStdString(),
                                      [&] { loaded = p.loadPreset (c.file, error); });
        EXPECT_FALSE (loaded) << c.message;
        EXPECT_EQ (error, c.message);
        expectSameBoard (before, BoardPicture (p), c.message.toRawUTF8());
        EXPECT_EQ (p.getPresetFile(), presets().getChildFile ("Current.farrowpreset"));
        EXPECT_EQ (undoSteps(), steps) << c.message;
    }
}

TEST_F (BoardPresets, AFileThatCannotBeWrittenSaysWhereAndChangesNothing)
{
    p.setCurrentPreset ("Current", {});
    ASSERT_TRUE (presets().getChildFile ("Taken.farrowpreset/kept.txt").create().wasOk()); // a folder in the way
    ASSERT_TRUE (presets().getChildFile ("Plain").replaceWithText ("a file, not a folder"));

    struct Case
    {
        juce::File asked, target;
        const char* reason;
    };
    const Case cases[] = {
        { presets().getChildFile ("Taken"), presets().getChildFile ("Taken.farrowpreset"),
          "it is not a Farrowdeck preset" },
        { presets().getChildFile ("Plain/Inside"), presets().getChildFile ("Plain/Inside.farrowpreset"),
          "Not a directory" },
    };
    for (const auto& c : cases)
    {
        juce::String error;
        EXPECT_FALSE (p.savePreset (c.asked, error));
        EXPECT_EQ (error, "Could not write " + c.target.getFullPathName() + ": " + c.reason);
        EXPECT_EQ (p.getPresetName(), "Current");
    }
}

TEST_F (BoardPresets, TheListIsNaturalIgnoringCaseAndSurvivesLinkCycles)
{
    const auto root = presets();
    const auto touch = [&root] (const char* path) { EXPECT_TRUE (root.getChildFile (path).create().wasOk()) << path; };

    touch ("Zed.farrowpreset");
    touch ("a/Preset 10.farrowpreset");
    touch ("a/Preset 2.farrowpreset");
    touch ("B/Alpha.farrowpreset");
    touch ("a/notes.txt");
    touch ("a/deeper/still/Leaf.farrowpreset");

    // Links: one back to the top and one to its own folder (cycles), one to a
    // folder elsewhere (followed), one dangling.
    ASSERT_TRUE (root.createSymbolicLink (root.getChildFile ("a/deeper/up"), true));
    ASSERT_TRUE (root.getChildFile ("a/deeper").createSymbolicLink (root.getChildFile ("a/deeper/self"), true));
    const auto elsewhere = home.getChildFile ("Shared presets");
    ASSERT_TRUE (elsewhere.getChildFile ("Linked.farrowpreset").create().wasOk());
    ASSERT_TRUE (elsewhere.createSymbolicLink (root.getChildFile ("shared"), true));
    ASSERT_TRUE (root.getChildFile ("gone").createSymbolicLink (root.getChildFile ("Gone.farrowpreset"), true));
    ASSERT_EQ (::mkfifo (root.getChildFile ("Fifo.farrowpreset").getFullPathName().toRawUTF8(), 0600), 0);

    juce::StringArray listed;
    for (const auto& f : FarrowdeckAudioProcessor::findPresets())
        listed.add (f.getRelativePathFrom (root));

    EXPECT_EQ (listed.joinIntoString ("|"),
               "a/deeper/still/Leaf.farrowpreset|a/Preset 2.farrowpreset|a/Preset 10.farrowpreset|"
               "B/Alpha.farrowpreset|shared/Linked.farrowpreset|Zed.farrowpreset");
}

} // namespace
