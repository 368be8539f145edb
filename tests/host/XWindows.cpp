// The X windows inside a host's window (found through JUCE's table of Xlib
// functions), where they are shown, and the display's keyboard focus (asked as
// tests/host/XQueries.h does), all on the display JUCE opened, under its X lock.
// The X headers' macros clash with GoogleTest's names, so this file includes neither
// FarrowHost.h nor GoogleTest; it defines innermostWindowOfSize, shownAt, windowAt and
// focusedWindow declared in tests/host/HostWindow.h. Test thread, which is the host's
// message thread.

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <juce_gui_basics/juce_gui_basics.h>

#include "tests/host/XQueries.h"

#include <optional>

namespace farrow::host
{

namespace
{
    ::Display* display()
    {
        auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
        return system != nullptr ? system->getDisplay() : nullptr;
    }

    /** The deepest window of width x height at or below w (depth levels down), if
        deeper than best, into found. */
    void search (::Display* display, ::Window w, int width, int height, int depth, int& best, ::Window& found)
    {
        auto& x11 = *juce::X11Symbols::getInstance();
        XWindowAttributes attributes {};
        if (x11.xGetWindowAttributes (display, w, &attributes) != 0 && attributes.width == width
            && attributes.height == height && depth > best)
        {
            best = depth;
            found = w;
        }

        ::Window root = None, parent = None, *children = nullptr;
        unsigned int count = 0;
        if (x11.xQueryTree (display, w, &root, &parent, &children, &count) == 0)
            return;
        for (unsigned int i = 0; i < count; ++i)
            search (display, children[i], width, height, depth + 1, best, found);
        if (children != nullptr)
            x11.xFree (children);
    }
} // namespace

unsigned long innermostWindowOfSize (unsigned long window, int width, int height)
{
    auto* d = display();
    if (d == nullptr || window == 0)
        return 0;

    const juce::XWindowSystemUtilities::ScopedXLock lock;
    int best = -1;
    ::Window found = None;
    search (d, (::Window) window, width, height, 0, best, found);
    return (unsigned long) found;
}

std::optional<juce::Point<int>> shownAt (unsigned long window)
{
    auto* d = display();
    if (d == nullptr || window == 0)
        return std::nullopt;

    const juce::XWindowSystemUtilities::ScopedXLock lock;
    if (const auto at = xquery::shownAt (d, (::Window) window))
        return juce::Point<int> { at->x, at->y };
    return std::nullopt;
}

unsigned long windowAt (juce::Point<int> screen)
{
    auto* d = display();
    if (d == nullptr)
        return 0;

    const juce::XWindowSystemUtilities::ScopedXLock lock;
    return (unsigned long) xquery::windowAt (d, { screen.x, screen.y });
}

unsigned long focusedWindow()
{
    auto* d = display();
    if (d == nullptr)
        return 0;

    const juce::XWindowSystemUtilities::ScopedXLock lock;
    return (unsigned long) xquery::focusedWindow (d);
}

} // namespace farrow::host
