#pragma once

// What a test program that shows windows does with an X error, on the message thread
// where JUCE talks to the display. Include it only from a .cpp that defines
// JUCE_GUI_BASICS_INCLUDE_XHEADERS: the X headers' macros clash with GoogleTest's names.
//
// A window the window manager has just destroyed (a frame around one of ours, one we
// closed) may still be named by an event that arrives late, and JUCE then asks the
// server about it. Xlib's own handler ends the process on the error that follows;
// JUCE puts in one that lets it pass, but only in a JUCE application such as the
// Standalone, and a plug-in lives under its host's. A test program is neither, so it
// puts in one of its own that notes the error and goes on, as the Standalone does.

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>

namespace farrow::test
{

inline int noteXError (::Display* display, XErrorEvent* event)
{
    char text[160] = {};
    juce::X11Symbols::getInstance()->xGetErrorText (display, event->error_code, text, (int) sizeof (text));
    std::fprintf (stderr, "X error passed over: %s (request %d, resource 0x%lx)\n", text, (int) event->request_code,
                  (unsigned long) event->resourceid);
    return 0;
}

/** Puts in noteXError as the process's X error handler, once JUCE has the display. The
    library that keeps the handler comes and goes with JUCE, so each test calls this. */
inline void passOverXErrors()
{
    auto* system = juce::XWindowSystem::getInstance();
    if (system != nullptr && system->getDisplay() != nullptr)
        juce::X11Symbols::getInstance()->xSetErrorHandler (noteXError);
}

} // namespace farrow::test
