#include "ui/platform/Desktop.h"

#include "ui/platform/Launch.h"
#include "ui/platform/Trash.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace farrow::ui
{
namespace
{
    Desktop* replacement = nullptr;
} // namespace

bool SystemDesktop::moveToTrash (const juce::File& file)
{
#if JUCE_LINUX
    return trash::moveToTrash (file, trash::homeTrash(), juce::Time::getCurrentTime());
#else
    return file.moveToTrash();
#endif
}

bool SystemDesktop::deleteFile (const juce::File& file) { return file.deleteFile(); }

void SystemDesktop::revealFolder (const juce::File& folder, std::function<void()> failed)
{
#if JUCE_LINUX
    // xdg-open gives up at once, with a status of its own, when it finds no program
    // to show the folder with; the launcher tells of that too.
    if (! launch::startDetached ({ "xdg-open", folder.getFullPathName() }, failed) && failed)
        failed();
#else
    folder.revealToUser();
#endif
}

bool SystemDesktop::openUrl (const juce::URL& url)
{
    // Only web pages: the address goes to a program that would open anything.
    const auto address = url.toString (true);
    if (! address.startsWithIgnoreCase ("https://") && ! address.startsWithIgnoreCase ("http://"))
        return false;
#if JUCE_LINUX
    return launch::startDetached ({ "xdg-open", address });
#else
    return url.launchInDefaultBrowser();
#endif
}

bool SystemDesktop::hasFileDialog()
{
    // Asked once per process by the framework, which remembers the answer.
    return juce::FileChooser::isPlatformDialogAvailable();
}

juce::String folderNotShownMessage (const juce::File& folder)
{
    return "Could not open a file browser. The folder is " + folder.getFullPathName();
}

Desktop& desktop()
{
    static SystemDesktop system;
    return replacement != nullptr ? *replacement : system;
}

ScopedDesktop::ScopedDesktop (Desktop& d) : previous (replacement) { replacement = &d; }

ScopedDesktop::~ScopedDesktop() { replacement = previous; }

} // namespace farrow::ui
