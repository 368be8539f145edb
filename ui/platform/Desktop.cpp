#include "ui/platform/Desktop.h"

#include "ui/platform/Launch.h"
#include "ui/platform/Trash.h"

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

bool SystemDesktop::revealFolder (const juce::File& folder)
{
#if JUCE_LINUX
    return launch::startDetached ({ "xdg-open", folder.getFullPathName() });
#else
    folder.revealToUser();
    return true;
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

Desktop& desktop()
{
    static SystemDesktop system;
    return replacement != nullptr ? *replacement : system;
}

ScopedDesktop::ScopedDesktop (Desktop& d) : previous (replacement) { replacement = &d; }

ScopedDesktop::~ScopedDesktop() { replacement = previous; }

} // namespace farrow::ui
