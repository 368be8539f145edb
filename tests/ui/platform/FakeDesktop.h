#pragma once

// A desktop double for the editor tests: it records every call and never opens a
// window or starts a program; it has no file dialog of the system's, so the board
// presets open their own. Trashing really moves the file into trashFolder (a
// freedesktop.org trash in the test's own folders) unless trashWorks is false.
// Message thread, as the editor's desktop calls are; it owns its records of the calls.

#include "ui/platform/Desktop.h"
#include "ui/platform/Trash.h"

namespace farrow::test
{

struct FakeDesktop final : ui::Desktop
{
    explicit FakeDesktop (juce::File trash = {}) : trashFolder (std::move (trash)) {}

    bool moveToTrash (const juce::File& file) override
    {
        trashed.add (file);
        return trashWorks && trashFolder != juce::File()
               && ui::trash::moveToTrash (file, trashFolder, juce::Time::getCurrentTime());
    }

    bool deleteFile (const juce::File& file) override
    {
        deleted.add (file);
        return deleteWorks && file.deleteFile();
    }

    void revealFolder (const juce::File& folder, std::function<void()> failed) override
    {
        revealed.add (folder);
        if (! revealWorks && failed)
            failed();
    }

    bool openUrl (const juce::URL& url) override
    {
        opened.add (url.toString (true));
        return true;
    }

    bool hasFileDialog() override { return fileDialog; }

    juce::File trashFolder;
    bool trashWorks = true;
    bool deleteWorks = true;
    bool revealWorks = true; // false: as on a desktop without a file browser
    bool fileDialog = false; // false: the board presets use their own file dialog, so no test opens the system's
    juce::Array<juce::File> trashed, deleted, revealed;
    juce::StringArray opened;
};

} // namespace farrow::test
