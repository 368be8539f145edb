// The one place the tests look at the X display itself. The X headers' macros (None,
// Success, Bool) clash with GoogleTest's names, so this file includes neither
// tests/ui/Window.h nor GoogleTest; it defines windowManagerRunning,
// passOverWindowErrors and holdKeyPressInXlib declared there.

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

bool holdKeyPressInXlib (juce::Component& c, int keysym)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    auto* peer = c.getPeer();
    if (display == nullptr || peer == nullptr)
        return false;

    auto* x = juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    XEvent event {};
    auto& key = event.xkey;
    key.type = 2; // KeyPress, a name the X headers leave to juce::KeyPress here
    key.display = display;
    key.window = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();
    key.root = x->xRootWindow (display, x->xDefaultScreen (display));
    key.time = CurrentTime;
    key.same_screen = True;
    key.keycode = x->xKeysymToKeycode (display, (KeySym) keysym);
    if (key.keycode == 0 || x->xSendEvent (display, key.window, True, KeyPressMask, &event) == 0)
        return false;

    // The server answers the request that waits after the press has come back, and
    // Xlib reads everything before the answer in with it.
    x->xSync (display, False);
    return x->xEventsQueued (display, QueuedAlready) > 0;
}

} // namespace farrow::test
