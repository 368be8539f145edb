#pragma once

// A real window for the few editor tests that need one (keyboard focus, keys routed by
// the window, button clicks through JUCE's own mouse handling, menus that open). Needs
// a display with a window manager: scripts/test.sh runs ctest on a virtual one with
// openbox (scripts/with-display.sh). See tests/ui/Harness.h. Message thread; a
// TestWindow puts the caller's component on the desktop while it lives.

#include "tests/MessageLoop.h"
#include "tests/ui/EditorFixture.h"
#include "tests/ui/Mouse.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>

namespace farrow::test
{

/** Whether the display has a window manager; JUCE's windows die on a display without one. */
bool windowManagerRunning();

/** Lets an X error about a window already gone pass, as a JUCE application does (tests/XErrors.h). */
void passOverWindowErrors();

/** Sends a press of a key (an X keysym) to the window of c as another program would,
    then waits for the X server's answer to a request sent after it. The press has then
    come back and Xlib holds it, with nothing left for JUCE to read on the display's
    connection: JUCE's own wait for events does not see it. True when it is held so. */
bool holdKeyPressInXlib (juce::Component& c, int keysym);

/** EditorFixture for tests that open a TestWindow: skipped, with a note, where no
    window manager runs (outside scripts/test.sh and scripts/with-display.sh). */
class WindowFixture : public EditorFixture
{
protected:
    void SetUp() override
    {
        passOverWindowErrors();
        if (! windowManagerRunning())
            GTEST_SKIP() << "needs a display with a window manager: run it through scripts/with-display.sh";
    }
};

/*  Puts a component on the desktop as a window of its own for the test's lifetime,
    gives it the keyboard focus, and drives it as a user would: before each mouse
    event the pointer is moved there (so hover and button clicks see it), then the
    event goes through the window's peer, so hit tests, mouse listeners, double-click
    counting and focus follow JUCE's own rules. Keys go to the focused component
    through the peer, then up its parents as in use.

    Nothing is pumped between a press and its release: the window's real pointer
    events (which hold no button) would end the press. Pump after the release when
    the code under test posts messages.
*/
class TestWindow
{
public:
    explicit TestWindow (juce::Component& c, juce::Point<int> topLeft = { 0, 0 }) : content (c)
    {
        content.setTopLeftPosition (topLeft);
        content.setVisible (true);
        content.addToDesktop (0);
        pumpMessagesUntil (hangMs, [this] { return peer() != nullptr && content.isShowing(); });
        focus();
    }

    ~TestWindow()
    {
        if (content.isOnDesktop())
            content.removeFromDesktop();
        juce::ModifierKeys::currentModifiers = {};
    }

    juce::ComponentPeer* peer() const { return content.getPeer(); }

    /** Gives the window the keyboard focus (the system's and then JUCE's); true when it has it.
        A window that is not mapped yet ignores the request, so it is repeated. */
    bool focus()
    {
        auto* p = peer();
        if (p == nullptr)
            return false;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (hangMs);
        while (! p->isFocused() && std::chrono::steady_clock::now() < end)
        {
            p->grabFocus();
            pumpMessagesUntil (20, [p] { return p->isFocused(); });
        }
        return p->isFocused();
    }

    void moveTo (juce::Point<int> p) { send (p, {}); }

    void press (juce::Point<int> p, juce::ModifierKeys modifiers = {}, int clicks = 1)
    {
        now += clicks > 1 ? 60 : 1000; // separate clicks never count as a double-click
        held = modifiers.isRightButtonDown() ? modifiers : modifiers.withFlags (juce::ModifierKeys::leftButtonModifier);
        send (p, modifiers.withoutMouseButtons());
        send (p, held);
    }

    void drag (juce::Point<int> p) { send (p, held); }

    void release (juce::Point<int> p)
    {
        send (p, held.withoutMouseButtons());
        held = {};
    }

    void click (juce::Point<int> p, juce::ModifierKeys modifiers = {})
    {
        press (p, modifiers);
        release (p);
    }

    void doubleClick (juce::Point<int> p, juce::ModifierKeys modifiers = {})
    {
        press (p, modifiers, 1);
        release (p);
        press (p, modifiers, 2);
        release (p);
    }

    /** A key press as the window delivers it; true when a component used it. */
    bool key (const juce::KeyPress& k)
    {
        auto* p = peer();
        return p != nullptr && p->handleKeyPress (k);
    }

private:
    void send (juce::Point<int> p, juce::ModifierKeys m)
    {
        auto* windowPeer = peer();
        if (windowPeer == nullptr)
            return;
        now += 20;
        const auto local = p.toFloat();
        juce::Desktop::setMousePosition (windowPeer->localToGlobal (local).roundToInt());
        juce::ModifierKeys::currentModifiers = m;
        windowPeer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, local, m,
                                      juce::MouseInputSource::defaultPressure,
                                      juce::MouseInputSource::defaultOrientation, now);
    }

    juce::Component& content;
    juce::ModifierKeys held;
    juce::int64 now = juce::Time::currentTimeMillis();
};

} // namespace farrow::test
