/*
 * Tests the board's preset menu and preset stepping against a real presets folder. The fixture
 * saves two user presets, and each test builds a menu with content.makePresetMenu and runs its
 * items with runMenuItem. It then checks the ticks, the preset label, the processor's current file
 * or factory index, and the titles of any dialogs a failure leaves over the editor. Several tests
 * slip a host restore in between a menu being made and its item being run, or into the middle of a
 * step. They check that "Save over" and the steps then follow the preset the board ends up with,
 * and write no file they should not.
 */
#include "tests/FileCalls.h"
#include "tests/plugin/BoardPicture.h"
#include "tests/plugin/state/HeldRestore.h"
#include "tests/plugin/state/StateBlock.h"
#include "tests/ui/Harness.h"
#include "tests/ui/platform/FakeDesktop.h"

#include "plugin/presets/FactoryPresets.h"
#include "ui/board/MessageDialog.h"
#include "ui/board/PluginEditor.h"
#include "ui/look/FitText.h"
#include "ui/look/LookAndFeel.h"

#include <atomic>
#include <thread>

namespace
{
using farrow::test::describeMenu;
using farrow::test::findAll;
using farrow::test::findFirst;
using farrow::test::findMenuItem;
using farrow::test::runMenuItem;

/** A presets folder holding A.farrowpreset and Bass/Subs/x.farrowpreset, in an editor
    (failures are shown in dialogs over it). */
struct BoardPresetsTest : farrow::test::EditorFixture
{
    // Members are initialised in declaration order, so the editor must come before the content
    // reference that is bound to its member.
    FarrowdeckAudioProcessorEditor editor { processor };
    FarrowdeckContent& content = editor.content;
    juce::File folder = FarrowdeckAudioProcessor::getPresetFolder();
    juce::File a = folder.getChildFile ("A.farrowpreset");
    juce::File x = folder.getChildFile ("Bass/Subs/x.farrowpreset");
    // Cast to int so it compares directly with getCurrentFactoryPreset, which the tests expect to
    // give -1 when no factory preset is current.
    int factoryCount = (int) farrow::factory::chainPresets().size();

    // x is saved first and A second, so A is the current preset when each test starts; the
    // expected menus and step traces all depend on that.
    BoardPresetsTest()
    {
        juce::String error;
        EXPECT_TRUE (processor.savePreset (x, error)) << error;
        EXPECT_TRUE (processor.savePreset (a, error)) << error; // A is current
    }

    /** The titles of the message dialogs open over the editor. */
    juce::StringArray dialogTitles() { return farrow::test::messageDialogTitles (editor); }

    /** The menu without the two factory submenus' contents. */
    static juce::String outline (const juce::PopupMenu& menu)
    {
        // The expected menu text shows describeMenu indenting submenu items by two spaces.
        // Dropping indented lines removes the factory submenus' long contents, and the "  x"
        // exception keeps the one user file that sits inside a folder submenu.
        juce::StringArray kept;
        for (const auto& line : juce::StringArray::fromLines (describeMenu (menu)))
            if (! line.startsWith ("  ") || line.startsWith ("  x"))
                kept.add (line);
        return kept.joinIntoString ("\n");
    }
};

TEST_F (BoardPresetsTest, TheMenuOffersSavingLoadingTheFactoryPresetsThenTheFilesByFolder)
{
    // A carries the tick because the fixture saved it last; the nested folders Bass and Subs show
    // up as a single "Bass/Subs" submenu.
    EXPECT_EQ (outline (content.makePresetMenu()), "# Presets (the whole board)\n"
                                                   "Save preset...\n"
                                                   "Save over \"A\"\n"
                                                   "Load preset file...\n"
                                                   "Show the presets folder\n"
                                                   "--\n"
                                                   "Factory, by use >\n"
                                                   "Factory, by effect >\n"
                                                   "--\n"
                                                   "A [x]\n"
                                                   "Bass/Subs >\n"
                                                   "  x");
}

TEST_F (BoardPresetsTest, ThePresetsFolderIsShownThroughTheDesktop)
{
    // The fake records every file it is asked to reveal, and ScopedDesktop routes the editor's
    // desktop calls to it until this scope ends.
    farrow::test::FakeDesktop desktop;
    const farrow::ui::ScopedDesktop useIt (desktop);
    ASSERT_TRUE (runMenuItem (content.makePresetMenu(), { "Show the presets folder" }));
    EXPECT_EQ (desktop.revealed, juce::Array<juce::File> (folder));
    EXPECT_TRUE (dialogTitles().isEmpty());

    // A desktop without a file browser: the user learns where the folder is.
    desktop.revealWorks = false;
    // The same item again, this time with the reveal failing: a dialog is expected that names the
    // folder's full path.
    ASSERT_TRUE (runMenuItem (content.makePresetMenu(), { "Show the presets folder" }));
    EXPECT_EQ (dialogTitles(), juce::StringArray ("Folder not shown"));
    EXPECT_EQ (findFirst<juce::TextEditor> (*findFirst<CustomMessageDialog> (editor))->getText(),
               "Could not open a file browser. The folder is " + folder.getFullPathName());
}

TEST_F (BoardPresetsTest, UndoOfALoadBringsBackThePresetShownAndSaveOverWritesThatOne)
{
    // Kept so the test can prove later that "Save over" wrote A and left x alone.
    const auto xBytes = x.loadFileAsString();

    ASSERT_TRUE (runMenuItem (content.makePresetMenu(), { "Bass/Subs", "x" }));
    EXPECT_EQ (content.presetLabel.getText(), "x");
    // The undo is expected to restore the label and A's tick as well as the board, since the next
    // save must target A.
    content.undoButton.onClick();
    EXPECT_EQ (content.presetLabel.getText(), "A");
    EXPECT_TRUE (findMenuItem (content.makePresetMenu(), { "A" })->isTicked);

    // The menu is made before A is deleted, so it still offers "Save over \"A\""; the file
    // reappearing afterwards shows which path the save wrote.
    const auto menu = content.makePresetMenu();
    ASSERT_TRUE (a.deleteFile()); // so that the save shows where it writes
    ASSERT_TRUE (runMenuItem (menu, { "Save over \"A\"" }));
    EXPECT_TRUE (a.existsAsFile());
    EXPECT_EQ (x.loadFileAsString(), xBytes) << "the preset loaded and undone is left alone";

    // Redo after the save still returns to x, so the save did not clear the undo history.
    content.redoButton.onClick();
    EXPECT_EQ (content.presetLabel.getText(), "x");
    EXPECT_TRUE (dialogTitles().isEmpty());
}

TEST_F (BoardPresetsTest, SaveOverOnlyWhileTheCurrentFileExists)
{
    ASSERT_NE (findMenuItem (content.makePresetMenu(), { "Save over \"A\"" }), nullptr);
    a.deleteFile();
    // Once A's file is gone the item is dropped, even though A is still the preset shown.
    EXPECT_EQ (describeMenu (content.makePresetMenu()).indexOf ("Save over"), -1);

    juce::String error;
    // Loading a factory preset leaves no file to save over, so the item stays absent.
    ASSERT_TRUE (processor.loadFactoryPreset (0, error)) << error;
    EXPECT_EQ (describeMenu (content.makePresetMenu()).indexOf ("Save over"), -1);
}

TEST_F (BoardPresetsTest, SaveOverALongNameKeepsBothQuotesAndSavesOverTheWholeName)
{
    // "Warm crunch for the verse " has 26 characters; four of them trimmed make a 103-character
    // name. That is long enough for quotingMenuItem to shorten it with an ellipsis while keeping
    // the closing quote.
    const auto name = juce::String::repeatedString ("Warm crunch for the verse ", 4).trim();
    const auto file = folder.getChildFile (name + ".farrowpreset");
    juce::String error;
    ASSERT_TRUE (processor.savePreset (file, error)) << error;

    const auto item = farrow::ui::LookAndFeel::quotingMenuItem ("Save over ", name);
    EXPECT_TRUE (item.startsWith ("Save over \"Warm crunch") && item.endsWith (farrow::ui::ellipsis() + "\"")) << item;
    const auto menu = content.makePresetMenu();
    ASSERT_NE (findMenuItem (menu, { item }), nullptr) << describeMenu (menu);
    // The file is deleted before the item runs, so its reappearance proves the save used the full
    // name and not the shortened item text.
    ASSERT_TRUE (file.deleteFile());
    ASSERT_TRUE (runMenuItem (menu, { item }));
    EXPECT_TRUE (file.existsAsFile()) << "the file of the whole name";
}

TEST_F (BoardPresetsTest, TheCurrentFactoryPresetIsTickedWithItsCategoryAndBothSubmenus)
{
    // Needs at least six factory presets. The preset is reached through the "by use" submenu, yet
    // the ticks are checked along both submenu paths.
    const int index = 5;
    const auto& preset = farrow::factory::chainPresets()[(size_t) index];
    ASSERT_TRUE (runMenuItem (content.makePresetMenu(), { "Factory, by use", preset.use, preset.name }));
    ASSERT_EQ (processor.getCurrentFactoryPreset(), index);
    EXPECT_EQ (content.presetLabel.getText(), processor.getPresetName());

    const auto menu = content.makePresetMenu();
    EXPECT_TRUE (findMenuItem (menu, { "Factory, by use" })->isTicked);
    EXPECT_TRUE (findMenuItem (menu, { "Factory, by effect" })->isTicked);
    EXPECT_TRUE (findMenuItem (menu, { "Factory, by use", preset.use })->isTicked);
    EXPECT_TRUE (findMenuItem (menu, { "Factory, by effect", preset.effect })->isTicked);
    EXPECT_TRUE (findMenuItem (menu, { "Factory, by use", preset.use, preset.name })->isTicked);
    EXPECT_TRUE (findMenuItem (menu, { "Factory, by effect", preset.effect, preset.name })->isTicked);
    EXPECT_FALSE (findMenuItem (menu, { "A" })->isTicked);

    // Another category is not ticked, nor another preset in it.
    const auto& other = farrow::factory::chainPresets()[0];
    // Guarded because preset 0 may share preset 5's category, and then its category is rightly
    // ticked.
    if (juce::String (other.use) != preset.use)
    {
        EXPECT_FALSE (findMenuItem (menu, { "Factory, by use", other.use })->isTicked);
    }
}

TEST_F (BoardPresetsTest, TheFactoryCategoriesComeInTheOrderOfTheirFirstPreset)
{
    juce::StringArray uses;
    // addIfNotAlreadyThere keeps each category at its first occurrence, which is the order the "by
    // use" submenu is expected to follow.
    for (const auto& preset : farrow::factory::chainPresets())
        uses.addIfNotAlreadyThere (preset.use);

    juce::StringArray shown;
    const auto menu = content.makePresetMenu();
    const auto* byUse = findMenuItem (menu, { "Factory, by use" });
    for (juce::PopupMenu::MenuItemIterator it (*byUse->subMenu); it.next();)
        shown.add (it.getItem().text);
    EXPECT_EQ (shown, uses);
}

TEST_F (BoardPresetsTest, ChoosingAFileLoadsIt)
{
    ASSERT_TRUE (runMenuItem (content.makePresetMenu(), { "Bass/Subs", "x" }));
    EXPECT_EQ (processor.getPresetFile(), x);
    EXPECT_TRUE (findMenuItem (content.makePresetMenu(), { "Bass/Subs", "x" })->isTicked);
    EXPECT_EQ (content.presetLabel.getText(), "x");
}

TEST_F (BoardPresetsTest, AFailedLoadShowsPresetNotLoadedInTheWindow)
{
    // A's contents can no longer be parsed as a preset, so loading it must fail.
    ASSERT_TRUE (a.replaceWithText ("not a preset"));
    ASSERT_TRUE (runMenuItem (content.makePresetMenu(), { "A" }));
    EXPECT_EQ (dialogTitles(), juce::StringArray ("Preset not loaded"));
}

TEST_F (BoardPresetsTest, AFailedSaveOverShowsPresetNotSaved)
{
    // The menu is made while A still exists, so the item is there to be chosen after A is
    // replaced.
    const auto menu = content.makePresetMenu();
    a.deleteFile();
    // A folder with something in it where the file was: it cannot be written over.
    ASSERT_TRUE (a.getChildFile ("inside").create());
    ASSERT_TRUE (runMenuItem (menu, { "Save over \"A\"" }));
    EXPECT_EQ (dialogTitles(), juce::StringArray ("Preset not saved"));
    a.deleteRecursively();
}

// The step order is factory 0 to factoryCount - 1, then the files A and Bass/Subs/x, then back to
// the start. Traced: from x, +1 gives factory 0; -1 gives x; -1 gives A; -1 gives the last factory
// preset; +1 gives A again.
TEST_F (BoardPresetsTest, SteppingRunsThroughTheFactoryPresetsThenTheFilesAndWraps)
{
    // Forward from the last user file: the first factory preset.
    juce::String error;
    ASSERT_TRUE (processor.loadPreset (x, error)) << error;
    content.stepPreset (1);
    EXPECT_EQ (processor.getCurrentFactoryPreset(), 0);

    content.stepPreset (-1); // back over the wrap: the last file
    EXPECT_EQ (processor.getPresetFile(), x);
    content.stepPreset (-1);
    EXPECT_EQ (processor.getPresetFile(), a);
    content.stepPreset (-1);
    EXPECT_EQ (processor.getCurrentFactoryPreset(), factoryCount - 1);
    content.stepPreset (1);
    EXPECT_EQ (processor.getPresetFile(), a);

    // A step from inside the factory list goes to the next index, here 3 to 4, and updates the
    // label to match.
    ASSERT_TRUE (processor.loadFactoryPreset (3, error)) << error;
    content.stepPreset (1);
    EXPECT_EQ (processor.getCurrentFactoryPreset(), 4);
    EXPECT_EQ (content.presetLabel.getText(), processor.getPresetName());
    EXPECT_TRUE (dialogTitles().isEmpty());
}

TEST_F (BoardPresetsTest, AfterAHostRestoreSaveOverAndTheStepsGoByTheRestoredPreset)
{
    // The files in order: A, Bass/Lead, Bass/Subs/x, C, Lead. A is current when the
    // host restores a project whose board was the preset below.
    const auto bassLead = folder.getChildFile ("Bass/Lead.farrowpreset");
    const auto c = folder.getChildFile ("C.farrowpreset");
    const auto lead = folder.getChildFile ("Lead.farrowpreset");
    juce::String error;
    for (const auto& file : { bassLead, c, lead })
        ASSERT_TRUE (processor.savePreset (file, error)) << error;

    const auto& factory = farrow::factory::chainPresets();
    // Each case records a name and file, saves that into a project, and moves to A. After
    // restoring the project, it checks the menu's "Save over" item and ticks, and where one step
    // forward leads.
    struct Case
    {
        juce::String restored;
        juce::File file;      // the file the project records
        const char* saveOver; // the item offered, or none
        juce::File afterNext; // the file a step forward loads; none for a factory preset
        int factoryAfterNext = -1;
        bool factoryTicked = false;
    };
    const Case cases[] = {
        { "x", x, "Save over \"x\"", c },
        { "Lead", bassLead, "Save over \"Lead\"", x },
        { "Lead", lead, "Save over \"Lead\"", {}, 0 }, // the last file: on to the first factory preset
        { "Lead", {}, nullptr, x },                    // recorded by an earlier version: on from the first Lead
        { "Gone", {}, nullptr, {}, 0 },                // no such preset: nothing current
        { factory[2].name, {}, nullptr, {}, 3, true }, // a factory preset
        // The user's file of a factory preset's name, gone since: nothing current.
        { factory[2].name, folder.getChildFile (juce::String (factory[2].name) + ".farrowpreset"), nullptr, {}, 0 },
    };
    for (const auto& k : cases)
    {
        processor.setCurrentPreset (k.restored, k.file);
        juce::MemoryBlock project;
        processor.getStateInformation (project);
        // Moving to A between capturing and restoring the project means the restore has to change
        // the current preset; otherwise every case would pass with A still current.
        ASSERT_TRUE (processor.loadPreset (a, error)) << error;

        processor.setStateInformation (project.getData(), (int) project.getSize());
        const auto menu = content.makePresetMenu();
        if (k.saveOver != nullptr)
            EXPECT_TRUE (describeMenu (menu).contains (k.saveOver)) << k.restored;
        else
            EXPECT_FALSE (describeMenu (menu).contains ("Save over")) << k.restored;
        EXPECT_FALSE (findMenuItem (menu, { "A" })->isTicked) << k.restored;
        // Only a recorded file ticks a file item; the name-only "Lead" case ticks neither Lead nor
        // Bass/Lead.
        EXPECT_EQ (findMenuItem (menu, { "Lead" })->isTicked, k.file == lead) << k.restored;
        EXPECT_EQ (findMenuItem (menu, { "Bass", "Lead" })->isTicked, k.file == bassLead) << k.restored;
        EXPECT_EQ (findMenuItem (menu, { "Factory, by use" })->isTicked, k.factoryTicked) << k.restored;
        EXPECT_EQ (findMenuItem (menu, { "Factory, by effect" })->isTicked, k.factoryTicked) << k.restored;

        content.stepPreset (1);
        EXPECT_EQ (processor.getPresetFile(), k.afterNext) << k.restored;
        EXPECT_EQ (processor.getCurrentFactoryPreset(), k.factoryAfterNext) << k.restored;
    }
    EXPECT_TRUE (dialogTitles().isEmpty());
}

TEST_F (BoardPresetsTest, SaveOverChosenAfterAHostRestoredAnotherBoardWritesNothing)
{
    // A is current when the menu is made; before "Save over" is chosen the host
    // restores a project whose board was another preset, or A itself.
    const auto b = folder.getChildFile ("B.farrowpreset");
    const auto liveA = folder.getChildFile ("Live/A.farrowpreset");
    juce::String error;
    ASSERT_TRUE (processor.savePreset (b, error)) << error;
    ASSERT_TRUE (processor.savePreset (liveA, error)) << error;
    // Loads the given factory preset or file, then moves a drive parameter so the board no longer
    // matches any file on disk, and returns the project state. Any save of such a board therefore
    // changes a file's bytes.
    const auto projectOf = [this] (int factoryIndex, const juce::File& file)
    {
        juce::String failure;
        EXPECT_TRUE (factoryIndex >= 0 ? processor.loadFactoryPreset (factoryIndex, failure)
                                       : processor.loadPreset (file, failure))
            << failure;
        processor.params[(size_t) farrow::slotParam (0, farrow::offDrive)]->setValueNotifyingHost (0.9f);
        juce::MemoryBlock project;
        processor.getStateInformation (project);
        return project;
    };

    struct Case
    {
        const char* why;
        juce::MemoryBlock project;
        bool writesA;
    };
    const Case cases[] = {
        { "another file", projectOf (-1, b), false },
        { "another file of A's name", projectOf (-1, liveA), false },
        { "a factory board", projectOf (0, {}), false },
        { "A itself", projectOf (-1, a), true },
    };
    for (const auto& k : cases)
    {
        ASSERT_TRUE (processor.loadPreset (a, error)) << error;
        // The menu is made while A is current and the restore happens afterwards. This reproduces
        // a menu left open while the host reloads a project.
        const auto menu = content.makePresetMenu();
        processor.setStateInformation (k.project.getData(), (int) k.project.getSize());

        const auto aBytes = a.loadFileAsString(), bBytes = b.loadFileAsString(), liveBytes = liveA.loadFileAsString();
        ASSERT_TRUE (runMenuItem (menu, { "Save over \"A\"" })) << k.why;
        EXPECT_EQ (a.loadFileAsString() != aBytes, k.writesA) << k.why;
        EXPECT_EQ (b.loadFileAsString(), bBytes) << k.why;
        EXPECT_EQ (liveA.loadFileAsString(), liveBytes) << k.why;
    }
    EXPECT_TRUE (dialogTitles().isEmpty());
}

TEST_F (BoardPresetsTest, SaveOverWhileAHostRestoreIsBeingAppliedSaysWhyAndWritesNothing)
{
    // A is current when the menu is made and when "Save over" is chosen; meanwhile a host
    // thread is applying a restore, and has yet to give the board its preset.
    juce::MemoryBlock project;
    {
        // A separate processor supplies the project, so the board being restored differs from the
        // fixture's; it is destroyed once its state is taken.
        FarrowdeckAudioProcessor saved;
        farrow::test::buildRichBoard (saved);
        project = farrow::test::stateOf (saved);
    }
    // Changes the live board so that any write to A would show up as a change in its bytes.
    processor.params[(size_t) farrow::slotParam (0, farrow::offDrive)]->setValueNotifyingHost (0.9f);
    const auto menu = content.makePresetMenu();
    const auto aBytes = a.loadFileAsString();

    {
        // While held exists, the restore is partway through and the board has not yet been given
        // its preset; the menu item runs inside that window.
        farrow::test::HeldRestore held (processor, project);
        ASSERT_TRUE (held.isHeld());
        ASSERT_TRUE (runMenuItem (menu, { "Save over \"A\"" }));
    }

    EXPECT_EQ (a.loadFileAsString(), aBytes);
    ASSERT_EQ (dialogTitles(), juce::StringArray ("Preset not saved"));
    // The dialog text carries the processor's restoringNow reason after the path, so the user
    // learns why nothing was written.
    EXPECT_EQ (findFirst<juce::TextEditor> (*findFirst<CustomMessageDialog> (editor))->getText(),
               "Could not write " + a.getFullPathName() + ": " + FarrowdeckAudioProcessor::restoringNow);
    // Once held goes out of scope the restore finishes, and the project's preset replaces A with
    // no file recorded.
    EXPECT_EQ (processor.getPresetName(), "Bright") << "the project's";
    EXPECT_EQ (processor.getPresetFile(), juce::File());
}

TEST_F (BoardPresetsTest, ARestoreThatLandsInAStepIsAppliedOnceTheStepHasLoaded)
{
    // The files in order: A, B, Bass/Subs/x. A is current when the user steps; as the
    // step reads the presets folder, a host thread restores a project whose board was B,
    // with values of its own. The step goes from A, and then the project's board and
    // preset take over.
    const auto b = folder.getChildFile ("B.farrowpreset");
    juce::String error;
    ASSERT_TRUE (processor.savePreset (b, error)) << error;
    // The project is captured with B current and the drive changed, so its board matches no file
    // and can be recognised afterwards through projectBoard.
    processor.params[(size_t) farrow::slotParam (0, farrow::offDrive)]->setValueNotifyingHost (0.9f);
    const auto project = farrow::test::stateOf (processor);
    const farrow::test::BoardPicture projectBoard (processor);
    const auto bytes = [&] { return a.loadFileAsString() + "|" + b.loadFileAsString() + "|" + x.loadFileAsString(); };
    const auto before = bytes();
    const auto path = folder.getFullPathName().toStdString();

    // The project is expected to win in both directions, whichever preset the step itself would
    // have reached from A.
    for (const int step : { 1, -1 })
    {
        ASSERT_TRUE (processor.loadPreset (a, error)) << error;
        std::atomic<int> landed { 0 };
        {
            farrow::test::fileCalls::Hooks hooks;
            // The hook runs when the step opens the presets folder. Only the first such open
            // starts the restore, and landed both enforces and counts that once.
            hooks.beforeOpen = [&] (const std::string& opened, int)
            {
                if (opened != path || landed > 0)
                    return;
                ++landed;
                std::thread host ([&] { farrow::test::restore (processor, project); });
                // Joining inside the hook makes the restore complete on the host thread before the
                // step's folder read continues.
                host.join();
            };
            const farrow::test::fileCalls::ScopedHooks landing (hooks);
            content.stepPreset (step);
        }
        // Exactly one landing shows the step really did open the folder and the restore took place
        // during it.
        ASSERT_EQ (landed.load(), 1) << step;

        EXPECT_EQ (processor.getPresetFile(), b) << step << ": the project's";
        EXPECT_EQ (processor.getPresetName(), "B") << step;
        farrow::test::expectSameBoard (projectBoard, farrow::test::BoardPicture (processor),
                                       ("step " + std::to_string (step)).c_str());
        // Neither the step nor the restore may write any preset file.
        EXPECT_EQ (bytes(), before) << step;
    }
    EXPECT_TRUE (dialogTitles().isEmpty());
}

TEST_F (BoardPresetsTest, NamesThatDifferOnlyInCaseAreTwoPresets)
{
    // Saved in this order: b, C, B. Linux keeps B and b apart, and so must the menu
    // and the steps.
    juce::String error;
    // B is saved last and is therefore current, and the tick must land on B, not on b.
    for (const char* name : { "b", "C", "B" })
        ASSERT_TRUE (processor.savePreset (folder.getChildFile (juce::String (name) + ".farrowpreset"), error))
            << error;

    juce::StringArray ticked;
    for (const auto& line : juce::StringArray::fromLines (describeMenu (content.makePresetMenu())))
        if (line.endsWith ("[x]") && ! line.startsWith ("Factory"))
            ticked.add (line.trim());
    EXPECT_EQ (ticked, juce::StringArray ("B [x]"));

    // One whole round of ">" from A loads every file once, then the first factory preset.
    const auto files = FarrowdeckAudioProcessor::findPresets();
    // Five files: A and Bass/Subs/x from the fixture plus the three saved here.
    ASSERT_EQ (files.size(), 5);
    ASSERT_TRUE (processor.loadPreset (a, error)) << error;
    juce::Array<juce::File> loaded;
    // From A, stepping files.size() - 1 times should visit every other file once, in findPresets
    // order; this assumes A comes first in that order.
    for (int i = 1; i < files.size(); ++i)
    {
        content.stepPreset (1);
        loaded.add (processor.getPresetFile());
    }
    // This constructor takes a start pointer and a count: files 1 through 4.
    EXPECT_EQ (loaded, juce::Array<juce::File> (files.begin() + 1, files.size() - 1));
    content.stepPreset (1);
    EXPECT_EQ (processor.getCurrentFactoryPreset(), 0);
}

TEST_F (BoardPresetsTest, SteppingWithNothingCurrentStartsAtAnEnd)
{
    // Clears both name and file, so no preset is current before the step.
    processor.setCurrentPreset ({}, {});
    content.stepPreset (-1);
    // With nothing current, a step back starts from the far end of the list, the last file.
    EXPECT_EQ (processor.getPresetFile(), x);

    processor.setCurrentPreset ({}, {});
    content.stepPreset (1);
    // A step forward starts at the beginning, factory preset 0.
    EXPECT_EQ (processor.getCurrentFactoryPreset(), 0);
}

TEST_F (BoardPresetsTest, SteppingGoesOnPastAFileThatDoesNotLoad)
{
    // The files in order: A, B (broken), Bass/Subs/x.
    ASSERT_TRUE (folder.getChildFile ("B.farrowpreset").replaceWithText ("not a preset"));

    // Each pass starts next to the broken B: forward from A or backward from x.
    for (const auto& [step, from, beyond] : { std::tuple { 1, a, x }, std::tuple { -1, x, a } })
    {
        juce::String error;
        ASSERT_TRUE (processor.loadPreset (from, error)) << error;
        content.stepPreset (step);
        EXPECT_EQ (dialogTitles(), juce::StringArray ("Preset not loaded"));
        // The failed load shows a dialog and leaves the current preset where it was.
        EXPECT_EQ (processor.getPresetFile(), from) << "still the preset it was";

        content.stepPreset (step);
        // The second step in the same direction goes past B to the file beyond it, with no second
        // failure dialog.
        EXPECT_EQ (processor.getPresetFile(), beyond) << step;
        EXPECT_EQ (dialogTitles().size(), 1) << "no second failure";
        // Clears the dialog so the next pass's count starts from zero.
        CustomMessageDialog::deleteAll (editor);
    }
}

TEST_F (BoardPresetsTest, SteppingOntoABrokenFileShowsPresetNotLoaded)
{
    // A truncated start of a preset file, so it cannot load.
    ASSERT_TRUE (x.replaceWithText ("<Farrowdeck"));
    content.stepPreset (1); // from A to x
    EXPECT_EQ (dialogTitles(), juce::StringArray ("Preset not loaded"));
}

TEST_F (BoardPresetsTest, WithoutFilesTheMenuEndsWithTheFactoryPresetsAndSteppingCyclesThem)
{
    // Removes the folder and both files, leaving only factory presets to show and step through.
    folder.deleteRecursively();
    const auto lines = juce::StringArray::fromLines (outline (content.makePresetMenu()));
    EXPECT_EQ (lines[lines.size() - 1], "Factory, by effect >");

    juce::String error;
    // From the last factory preset, forward wraps to 0 and back wraps to the last again.
    ASSERT_TRUE (processor.loadFactoryPreset (factoryCount - 1, error)) << error;
    content.stepPreset (1);
    EXPECT_EQ (processor.getCurrentFactoryPreset(), 0);
    content.stepPreset (-1);
    EXPECT_EQ (processor.getCurrentFactoryPreset(), factoryCount - 1);
}

TEST_F (BoardPresetsTest, TheClickThatClosedTheMenuDoesNotOpenItAgain)
{
    // A click within 300 ms of the close is the click that closed it. Should this thread
    // be held up that long between the close and the click, the menu rightly opens: it
    // is closed and the case tried again.
    for (int attempt = 0; attempt < 10; ++attempt)
    {
        // Marks the menu as closed just now, so presetMenuClick counts as the click that closed
        // it.
        content.presetMenuClosedAt = juce::Time::getMillisecondCounter();
        content.presetMenuClick();
        // Unsigned millisecond arithmetic; the check holds only when both calls fell within 300 ms
        // of each other.
        if (juce::Time::getMillisecondCounter() - content.presetMenuClosedAt < 300)
        {
            EXPECT_FALSE (content.presetMenuOpen);
            return;
        }
        // Too slow this time, so the menu opened: it is closed and pumped until the content no
        // longer reports it open, and then the case is tried again.
        juce::PopupMenu::dismissAllActiveMenus();
        farrow::test::pumpMessagesUntil (farrow::test::hangMs, [&] { return ! content.presetMenuOpen; });
    }
    FAIL() << "never two calls within 300 ms";
}

} // namespace
