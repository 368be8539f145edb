// The board presets menu, its two file dialogs and preset stepping. The processor
// loads, saves and remembers the current preset; this only offers and reports.
#include "ui/board/BoardView.h"

#include "plugin/PluginProcessor.h"
#include "plugin/files/UserFiles.h"
#include "plugin/presets/FactoryPresets.h"
#include "plugin/presets/PresetNames.h"
#include "ui/controls/ControlBasics.h"
#include "ui/look/LookAndFeel.h"
#include "ui/platform/Desktop.h"

#include <map>

namespace
{
const char* const presetPattern = "*.farrowpreset";
const char* const notLoaded = "Preset not loaded";
const char* const notSaved = "Preset not saved";

/** Where the current preset file stands in the list: the entry of its path exactly,
    else the first that is the same file on disk (a file system that ignores case);
    -1 when none is. Linux tells B and b apart, so one of them is current, not both. */
int indexOfCurrent (const juce::Array<juce::File>& files, const juce::File& current)
{
    if (current == juce::File())
        return -1;
    for (int i = 0; i < files.size(); ++i)
        if (files[i].getFullPathName() == current.getFullPathName())
            return i;
    for (int i = 0; i < files.size(); ++i)
        if (farrow::files::sameFile (files[i], current))
            return i;
    return -1;
}

/** The factory presets grouped by one of their category texts, groups in the order of
    their first preset; the group holding the current preset is ticked. */
juce::PopupMenu factoryMenu (const char* farrow::factory::ChainPreset::*category, int current,
                             const std::function<void (int)>& load)
{
    const auto& presets = farrow::factory::chainPresets();
    juce::StringArray names;
    for (const auto& preset : presets)
        names.addIfNotAlreadyThere (preset.*category, false);

    juce::PopupMenu menu;
    for (const auto& name : names)
    {
        juce::PopupMenu group;
        bool holdsCurrent = false;
        for (int i = 0; i < (int) presets.size(); ++i)
        {
            if (name != presets[(size_t) i].*category)
                continue;
            holdsCurrent = holdsCurrent || i == current;
            group.addItem (juce::PopupMenu::Item (presets[(size_t) i].name)
                               .setTicked (i == current)
                               .setAction ([load, i] { load (i); }));
        }
        menu.addSubMenu (name, group, true, nullptr, holdsCurrent);
    }
    return menu;
}
} // namespace

//==============================================================================
juce::PopupMenu FarrowdeckContent::makePresetMenu()
{
    const juce::Component::SafePointer<FarrowdeckContent> safe (this);
    const auto presetFile = processor.getPresetFile();
    const auto presetName = processor.getPresetName();
    const int currentFactory = processor.getCurrentFactoryPreset();

    juce::PopupMenu menu;
    menu.addSectionHeader ("Presets (the whole board)");
    menu.addItem ("Save preset...",
                  [safe]
                  {
                      if (safe != nullptr)
                          safe->savePresetAs();
                  });

    if (presetFile.existsAsFile())
        menu.addItem (farrow::ui::LookAndFeel::quotingMenuItem ("Save over ", presetName),
                      [safe, presetFile, presetName]
                      {
                          // Chosen after a host restored another board, the item names
                          // a preset that is no longer this board's: it writes nothing.
                          if (safe == nullptr)
                              return;
                          juce::String error;
                          if (! safe->processor.savePresetOver (presetName, presetFile, error) && error.isNotEmpty())
                              safe->showMessage (notSaved, error);
                          safe->updateButtons();
                      });

    menu.addItem ("Load preset file...",
                  [safe]
                  {
                      if (safe != nullptr)
                          safe->loadPresetFile();
                  });

    menu.addItem ("Show the presets folder",
                  [safe]
                  {
                      const auto folder = FarrowdeckAudioProcessor::getPresetFolder();
                      farrow::ui::desktop().revealFolder (folder,
                                                          [safe, folder]
                                                          {
                                                              if (safe != nullptr)
                                                                  safe->showMessage (
                                                                      farrow::ui::folderNotShownTitle,
                                                                      farrow::ui::folderNotShownMessage (folder));
                                                          });
                  });
    menu.addSeparator();

    const auto loadFactory = [safe] (int index)
    {
        if (safe != nullptr)
            safe->loadAndReport (index, {});
    };
    menu.addSubMenu ("Factory, by use", factoryMenu (&farrow::factory::ChainPreset::use, currentFactory, loadFactory),
                     true, nullptr, currentFactory >= 0);
    menu.addSubMenu ("Factory, by effect",
                     factoryMenu (&farrow::factory::ChainPreset::effect, currentFactory, loadFactory), true, nullptr,
                     currentFactory >= 0);

    const auto files = FarrowdeckAudioProcessor::findPresets();
    if (files.isEmpty())
        return menu;

    menu.addSeparator();
    const auto folder = FarrowdeckAudioProcessor::getPresetFolder();
    std::map<juce::String, juce::PopupMenu> subfolders; // by relative path, in exact string order
    const int current = indexOfCurrent (files, presetFile);
    for (int i = 0; i < files.size(); ++i)
    {
        const auto& file = files.getReference (i);
        const auto item = juce::PopupMenu::Item (file.getFileNameWithoutExtension())
                              .setTicked (i == current)
                              .setAction (
                                  [safe, file]
                                  {
                                      if (safe != nullptr)
                                          safe->loadAndReport (-1, file);
                                  });
        const auto parent = file.getParentDirectory();
        if (parent == folder)
            menu.addItem (item);
        else
            subfolders[parent.getRelativePathFrom (folder)].addItem (item);
    }
    for (auto& [name, submenu] : subfolders)
        menu.addSubMenu (name, submenu);
    return menu;
}

void FarrowdeckContent::showPresetMenu()
{
    const juce::Component::SafePointer<FarrowdeckContent> safe (this);
    presetMenuOpen = true;
    makePresetMenu().showMenuAsync (farrow::ui::menuOptionsFor (presetsButton),
                                    [safe] (int)
                                    {
                                        if (safe == nullptr)
                                            return;
                                        safe->presetMenuOpen = false;
                                        safe->presetMenuClosedAt = juce::Time::getMillisecondCounter();
                                    });
}

void FarrowdeckContent::presetMenuClick()
{
    if (presetMenuOpen)
        juce::PopupMenu::dismissAllActiveMenus();
    else if (juce::Time::getMillisecondCounter() - presetMenuClosedAt > 299)
        showPresetMenu();
}

void FarrowdeckContent::savePresetAs()
{
    const auto current = processor.getPresetFile();
    openPresetDialog (true, current.existsAsFile()
                                ? current
                                : FarrowdeckAudioProcessor::getPresetFolder().getChildFile ("New preset.farrowpreset"));
}

void FarrowdeckContent::loadPresetFile() { openPresetDialog (false, FarrowdeckAudioProcessor::getPresetFolder()); }

void FarrowdeckContent::openPresetDialog (bool save, const juce::File& start)
{
    chooser.reset();
    presetChooser.reset();

    const juce::String title = save ? "Save a Farrowdeck preset" : "Load a Farrowdeck preset";
    const juce::Component::SafePointer<FarrowdeckContent> safe (this);
    const auto answer = [safe, save] (const juce::File& file)
    {
        if (safe == nullptr)
            return;
        if (save)
            safe->saveChosenPreset (file);
        else
            safe->loadChosenPreset (file);
    };

    if (farrow::ui::desktop().hasFileDialog())
    {
        chooser = std::make_unique<juce::FileChooser> (title, start, presetPattern);
        const int mode = save ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                    | juce::FileBrowserComponent::warnAboutOverwriting
                              : juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
        chooser->launchAsync (mode, [answer] (const juce::FileChooser& chosen) { answer (chosen.getResult()); });
        return;
    }

    // Never the framework's own browser: it cannot list a folder holding a name that
    // is not UTF-8 (ui/board/PresetChooser.h).
    using Mode = farrow::ui::PresetChooser::Mode;
    presetChooser = std::make_unique<farrow::ui::PresetChooser> (save ? Mode::save : Mode::load, title, start,
                                                                 farrow::boardPresetExtension);
    // The dialog answers only while it lives, and so while this view, which owns it, does.
    presetChooser->onChosen = [this, answer] (const juce::File& file)
    {
        presetChooser.reset();
        if (auto* e = editor(); e != nullptr && e->isShowing())
            e->grabKeyboardFocus(); // Escape and the undo keys reach the editor again
        answer (file);
    };
    addAndMakeVisible (*presetChooser);
    presetChooser->setBounds (getLocalBounds());
    presetChooser->toFront (false);
    presetChooser->takeFocus();
}

void FarrowdeckContent::loadChosenPreset (const juce::File& file)
{
    if (file != juce::File())
        loadAndReport (-1, file);
}

void FarrowdeckContent::saveChosenPreset (const juce::File& file)
{
    if (file == juce::File())
        return; // cancelled

    juce::String error;
    const bool folderThere = file.getParentDirectory().isDirectory();
    if (! folderThere)
        error = "Could not write " + file.getFullPathName() + ": No such folder";
    if (! folderThere || ! processor.savePreset (file, error))
        showMessage (notSaved, error);
    updateButtons();
}

void FarrowdeckContent::stepPreset (int step)
{
    // From the preset current when the step looks, to the one after it: a restore
    // that comes meanwhile is applied once the step has loaded, and one being
    // applied now replaces the board anyway.
    const FarrowdeckAudioProcessor::PresetHold hold (processor);
    if (! hold)
    {
        updateButtons();
        return;
    }

    const int factoryCount = (int) farrow::factory::chainPresets().size();
    const auto files = FarrowdeckAudioProcessor::findPresets();
    const int n = factoryCount + files.size();
    if (n == 0)
    {
        updateButtons();
        return;
    }

    const auto leftName = processor.getPresetName();
    const auto leftFile = processor.getPresetFile();
    int currentFactory = processor.getCurrentFactoryPreset();
    auto presetFile = leftFile;

    // After a step onto a preset that did not load, the next step goes on from there.
    if (failedStep.has_value() && failedStep->leftName == leftName && failedStep->leftFile == leftFile)
    {
        currentFactory = failedStep->factoryIndex;
        presetFile = failedStep->file;
    }
    failedStep.reset();

    int index;
    int currentFile = indexOfCurrent (files, presetFile);

    // A project that names no file (saved by an earlier version, or its file gone)
    // still names its preset: the steps go on from the first file of that name.
    for (int i = 0; i < files.size() && currentFile < 0 && presetFile == juce::File() && leftName.isNotEmpty(); ++i)
        if (files[i].getFileNameWithoutExtension() == leftName)
            currentFile = i;

    if (currentFactory >= 0)
        index = (n + (currentFactory + step) % n) % n;
    else if (currentFile >= 0)
        index = (n + (factoryCount + currentFile + step) % n) % n;
    else
        index = step < 1 ? n - 1 : 0;

    const FailedStep reached { index < factoryCount ? index : -1,
                               index < factoryCount ? juce::File() : files[index - factoryCount], leftName, leftFile };
    if (! loadAndReport (reached.factoryIndex, reached.file))
        failedStep = reached;
}

bool FarrowdeckContent::loadAndReport (int factoryIndex, const juce::File& file)
{
    juce::String error;
    const bool loaded =
        factoryIndex >= 0 ? processor.loadFactoryPreset (factoryIndex, error) : processor.loadPreset (file, error);
    if (! loaded && error.isNotEmpty()) // the processor says why; a failure without a text shows nothing
        showMessage (notLoaded, error);
    updateButtons();
    return loaded;
}
