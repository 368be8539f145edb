#include "plugin/files/UserFiles.h"
#include "tests/Deadline.h"
#include "tests/plugin/BoardPicture.h"
#include "tests/plugin/ProcessorFixture.h"
#include "tests/plugin/TempHome.h"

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
    // Files the saves below would reach without having been chosen in the dialog.
    for (const char* name : { "Taken.farrowpreset", "Caps.farrowpreset" })
        ASSERT_TRUE (presets().getChildFile (name).replaceWithText (name));
    const auto confirmed = presets().getChildFile ("Kept.FARROWPRESET");
    ASSERT_TRUE (confirmed.replaceWithText ("old"));
    p.setCurrentPreset ("Current", {});

    struct Case
    {
        const char* asked;
        const char* error; // empty: saved to the file asked for
    };
    const Case cases[] = {
        { "Taken", "There is already a preset called Taken" },
        { "Caps.FARROWPRESET", "There is already a preset called Caps" },
        { ".farrowpreset", "A preset needs a name" },
        { "Kept.FARROWPRESET", "" }, // there, so confirmed: replaced under its own name
    };
    for (const auto& c : cases)
    {
        juce::String error;
        const bool saved = p.savePreset (presets().getChildFile (c.asked), error);
        EXPECT_EQ (error, c.error) << c.asked;
        EXPECT_EQ (saved, error.isEmpty()) << c.asked;
    }

    EXPECT_EQ (presets().getChildFile ("Taken.farrowpreset").loadFileAsString(), "Taken.farrowpreset");
    EXPECT_EQ (presets().getChildFile ("Caps.farrowpreset").loadFileAsString(), "Caps.farrowpreset");
    EXPECT_TRUE (confirmed.loadFileAsString().contains ("<Farrowdeck"));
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

TEST_F (BoardPresets, AfterAHostRestoreSaveOverWritesOnlyAFileOfTheNameShown)
{
    // The user loaded Clean; then the host restores a project (or its own preset, or
    // an A/B compare) whose board was called Lead. The project keeps the name only.
    struct Case
    {
        const char* why;
        juce::StringArray leads; // files called Lead in the presets folder
        int current;             // which of them is current after the restore; -1 none
    };
    const Case cases[] = {
        { "no preset file of that name", {}, -1 },
        { "one, in a subfolder", { "Live/Lead.farrowpreset" }, 0 },
        { "two: which one the project meant is not known", { "Lead.farrowpreset", "Live/Lead.farrowpreset" }, -1 },
        { "lead is another name", { "lead.farrowpreset" }, -1 },
    };

    juce::MemoryBlock project;
    p.setCurrentPreset ("Lead", {});
    drag (slotParam (1, farrow::offDrive), { 0.9f });
    p.getStateInformation (project);

    for (const auto& c : cases)
    {
        ASSERT_TRUE (presets().deleteRecursively());
        const auto clean = presets().getChildFile ("Clean.farrowpreset");
        juce::String error;
        ASSERT_TRUE (p.savePreset (clean, error)) << error;
        const auto cleanBytes = clean.loadFileAsString();
        juce::Array<juce::File> leads;
        for (const auto& path : c.leads)
        {
            leads.add (presets().getChildFile (path));
            ASSERT_TRUE (leads.getLast().getParentDirectory().createDirectory());
            ASSERT_TRUE (leads.getLast().replaceWithText ("someone's Lead"));
        }
        ASSERT_TRUE (p.loadPreset (clean, error)) << error;

        p.setStateInformation (project.getData(), (int) project.getSize());

        EXPECT_EQ (p.getPresetName(), "Lead") << c.why;
        EXPECT_EQ (p.getPresetFile(), c.current < 0 ? juce::File() : leads[c.current]) << c.why;

        // What "Save over" does: it is offered while the current preset file exists.
        if (p.getPresetFile().existsAsFile())
        {
            ASSERT_TRUE (p.savePreset (p.getPresetFile(), error)) << c.why << ": " << error;
        }
        EXPECT_EQ (clean.loadFileAsString(), cleanBytes) << c.why << ": Clean is left byte for byte";
        for (int i = 0; i < leads.size(); ++i)
            EXPECT_EQ (leads[i].loadFileAsString() == "someone's Lead", i != c.current) << c.why << ": " << i;
    }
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
        { presets().getChildFile ("Taken"), presets().getChildFile ("Taken.farrowpreset"), "Is a directory" },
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
