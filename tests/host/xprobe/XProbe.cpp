// farrow_xprobe: what the X display shows, for the shell checks that drive a host's
// window with the pointer and the keyboard (tests/host/check_jalv.sh). Each step of
// such a check waits for what it needs, and these are the things it asks:
//     farrow_xprobe reaches <window> <x> <y>
//         exits 0 when a press at the window's point (x, y) reaches it: the window is
//         shown, and the deepest shown window at that point of the screen is the
//         window or one inside it. Prints what the press would meet.
//     farrow_xprobe focused <window>
//         exits 0 when the display's keyboard focus is the window or one inside it,
//         so that keys typed now go to it. Prints the focused window.
//     farrow_xprobe colour <window> <x> <y>
//         prints the colour at the window's point (x, y) as the screen shows it, as
//         RRGGBB, or nothing where the point is not on the screen.
//     farrow_xprobe at <window>
//         prints where the window's top left is on the screen ("x y"), or nothing
//         while it is not shown.
// Windows are numbers as xdotool and xwininfo print them (decimal, or hex with 0x).
// Exits 2 on a usage error or without a display. A plain Xlib client, run on the
// display of DISPLAY; it changes nothing there.

#include "tests/host/XQueries.h"

#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace
{
using namespace farrow::host::xquery;

bool readNumber (const char* text, long& value)
{
    char* end = nullptr;
    value = std::strtol (text, &end, 0);
    return end != text && *end == '\0';
}

bool readWindow (const char* text, Window& window)
{
    char* end = nullptr;
    const auto value = std::strtoul (text, &end, 0);
    window = (Window) value;
    return end != text && *end == '\0' && value != 0;
}

int usage()
{
    std::fputs ("usage: farrow_xprobe reaches|colour <window> <x> <y>  |  focused|at <window>\n", stderr);
    return 2;
}

// X errors (a window gone meanwhile) are answers here, not reasons to end.
int passOver (Display*, XErrorEvent*) { return 0; }

} // namespace

int main (int argc, char** argv)
{
    if (argc < 3)
        return usage();
    const char* command = argv[1];
    Window window = None;
    if (! readWindow (argv[2], window))
        return usage();
    Point point;
    const bool needsPoint = std::strcmp (command, "reaches") == 0 || std::strcmp (command, "colour") == 0;
    if (needsPoint)
    {
        long x = 0, y = 0;
        if (argc != 5 || ! readNumber (argv[3], x) || ! readNumber (argv[4], y))
            return usage();
        point = { (int) x, (int) y };
    }
    else if (argc != 3)
        return usage();

    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
    {
        std::fputs ("farrow_xprobe: no display\n", stderr);
        return 2;
    }
    XSetErrorHandler (passOver);

    int status = 1;
    if (std::strcmp (command, "reaches") == 0)
    {
        if (const auto at = shownAt (display, window))
        {
            const Window met = windowAt (display, { at->x + point.x, at->y + point.y });
            std::printf ("0x%lx\n", (unsigned long) met);
            status = isInside (display, met, window) ? 0 : 1;
        }
        else
            std::puts ("not shown");
    }
    else if (std::strcmp (command, "focused") == 0)
    {
        const Window focus = focusedWindow (display);
        std::printf ("0x%lx\n", (unsigned long) focus);
        status = isInside (display, focus, window) ? 0 : 1;
    }
    else if (std::strcmp (command, "colour") == 0)
    {
        const auto at = shownAt (display, window);
        const Window root = DefaultRootWindow (display);
        XWindowAttributes screen {};
        XGetWindowAttributes (display, root, &screen);
        const Point p { at ? at->x + point.x : -1, at ? at->y + point.y : -1 };
        if (at && p.x >= 0 && p.y >= 0 && p.x < screen.width && p.y < screen.height)
        {
            // Read from the root window: what the screen shows there, whichever
            // window draws it.
            if (XImage* image = XGetImage (display, root, p.x, p.y, 1, 1, AllPlanes, ZPixmap))
            {
                const unsigned long pixel = XGetPixel (image, 0, 0);
                XColor colour {};
                colour.pixel = pixel;
                XQueryColor (display, screen.colormap, &colour);
                std::printf ("%02x%02x%02x\n", colour.red >> 8, colour.green >> 8, colour.blue >> 8);
                XDestroyImage (image);
                status = 0;
            }
        }
    }
    else if (std::strcmp (command, "at") == 0)
    {
        if (const auto at = shownAt (display, window))
        {
            std::printf ("%d %d\n", at->x, at->y);
            status = 0;
        }
    }
    else
        status = usage();

    XCloseDisplay (display);
    return status;
}
