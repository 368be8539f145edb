#pragma once

// What the X display shows of its windows: where a window is on the screen, which
// window a press at a point reaches, whether one window lies inside another, and
// which has the keyboard. Plain Xlib on a display the caller holds: the host tests
// ask through the display JUCE opened, under JUCE's X lock (tests/host/XWindows.cpp);
// farrow_xprobe, for the shell checks, through a display of its own. Owns nothing.

#include <X11/Xlib.h>

#include <optional>

namespace farrow::host::xquery
{

struct Point
{
    int x = 0, y = 0;
};

/** Where w's top left is on the screen while w is shown (mapped, and every window it
    lies in too); nothing while it is not. */
inline std::optional<Point> shownAt (Display* display, Window w)
{
    XWindowAttributes attributes {};
    if (XGetWindowAttributes (display, w, &attributes) == 0 || attributes.map_state != IsViewable)
        return std::nullopt;
    Point at;
    Window child = None;
    if (XTranslateCoordinates (display, w, attributes.root, 0, 0, &at.x, &at.y, &child) == 0)
        return std::nullopt;
    return at;
}

/** The deepest shown window at a point of the screen, the one a press there reaches
    (the root window where there is none). */
inline Window windowAt (Display* display, Point screen)
{
    const Window root = DefaultRootWindow (display);
    Window at = root, child = None;
    int x = 0, y = 0;
    // Each step down names the topmost shown child of the window that holds the point.
    while (XTranslateCoordinates (display, root, at, screen.x, screen.y, &x, &y, &child) != 0 && child != None)
        at = child;
    return at;
}

/** Whether inner is outer or lies inside it. */
inline bool isInside (Display* display, Window inner, Window outer)
{
    const Window root = DefaultRootWindow (display);
    for (Window w = inner; w != None && w != PointerRoot;)
    {
        if (w == outer)
            return true;
        if (w == root)
            return false;
        Window rootOfTree = None, parent = None, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree (display, w, &rootOfTree, &parent, &children, &count) == 0)
            return false;
        if (children != nullptr)
            XFree (children);
        w = parent;
    }
    return false;
}

/** The window that has the display's keyboard focus now. */
inline Window focusedWindow (Display* display)
{
    Window focus = None;
    int revertTo = 0;
    XGetInputFocus (display, &focus, &revertTo);
    return focus;
}

} // namespace farrow::host::xquery
