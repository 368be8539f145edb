// The one place the tests look at the X display itself. The X headers' macros (None,
// Success, Bool) clash with GoogleTest's names, so this file includes neither
// tests/ui/Window.h nor GoogleTest; it defines windowManagerRunning and
// passOverWindowErrors declared there.

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "tests/XErrors.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace farrow::test
{

void passOverWindowErrors() { passOverXErrors(); }

bool windowManagerRunning()
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    if (display == nullptr)
        return false;

    // A window manager that follows the freedesktop.org rules puts this on the root window.
    const auto check = juce::XWindowSystemUtilities::Atoms::getIfExists (display, "_NET_SUPPORTING_WM_CHECK");
    if (check == 0)
        return false;

    auto* x = juce::X11Symbols::getInstance();
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    const auto status = x->xGetWindowProperty (display, x->xRootWindow (display, x->xDefaultScreen (display)), check, 0,
                                               1, False, XA_WINDOW, &type, &format, &items, &left, &data);
    if (data != nullptr)
        x->xFree (data);
    return status == Success && items == 1;
}

} // namespace farrow::test
