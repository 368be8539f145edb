// The X windows inside a host's window and the display's keyboard focus, read through
// JUCE's table of Xlib functions.
// The X headers' macros clash with GoogleTest's names, so this file includes neither
// FarrowHost.h nor GoogleTest; it defines innermostWindowOfSize and focusedWindow
// declared in tests/host/HostWindow.h. Test thread, which is the host's message thread.

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <juce_gui_basics/juce_gui_basics.h>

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

unsigned long focusedWindow()
{
    auto* d = display();
    if (d == nullptr)
        return 0;

    const juce::XWindowSystemUtilities::ScopedXLock lock;
    ::Window focus = None;
    int revertTo = 0;
    juce::X11Symbols::getInstance()->xGetInputFocus (d, &focus, &revertTo);
    return (unsigned long) focus;
}

} // namespace farrow::host
