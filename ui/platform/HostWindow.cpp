// JUCE's own X headers, for its display and its table of Xlib functions (the plug-in
// calls Xlib only through that table, as JUCE does).
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "ui/platform/HostWindow.h"

#include <algorithm>
#include <map>
#include <vector>

#if JUCE_LINUX || JUCE_BSD
// The entry by which a host's run loop has JUCE handle a connection that has bytes to
// read (JUCE's VST3 wrapper uses it); JUCE keeps the declaration among its own files.
#include <juce_events/native/juce_linux_EventLoopInternal.h>
#endif

namespace orvo::host
{

WindowSize::WindowSize (juce::AudioProcessorEditor& e) : editor (e) {}

WindowSize::~WindowSize()
{
    follow (0);
    if (watched != nullptr)
        watched->removeComponentListener (this);
}

// The editor inside the component has its new size by now; JUCE rewrote the hints
// before this, when it moved or resized the window.
void WindowSize::componentMovedOrResized (juce::Component&, bool, bool) { write(); }

void WindowSize::componentBeingDeleted (juce::Component& c)
{
    if (&c == watched)
    {
        c.removeComponentListener (this);
        watched = nullptr;
        follow (0);
    }
}

void WindowSize::update()
{
    auto* top = editor.getTopLevelComponent();
    if (top == &editor)
        top = nullptr; // the editor on a window of its own: no host around it

    if (top != watched)
    {
        if (watched != nullptr)
            watched->removeComponentListener (this);
        watched = top;
        if (watched != nullptr)
            watched->addComponentListener (this);
    }

    auto* peer = watched != nullptr ? watched->getPeer() : nullptr;
    const bool ownWindow = peer != nullptr && &peer->getComponent() == watched;
    follow (ownWindow ? (unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle() : 0);
    write();
}

#if JUCE_LINUX || JUCE_BSD

namespace
{
    juce::X11Symbols& x11() { return *juce::X11Symbols::getInstance(); }

    ::Display* displayOrNull()
    {
        auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
        return system != nullptr ? system->getDisplay() : nullptr;
    }

    /** While it lives, an X error is noted instead of going to the process's handler
        (the host's, which may end the program): a window may go away at any moment. */
    class ErrorTrap
    {
    public:
        explicit ErrorTrap (::Display* d) : display (d)
        {
            x11().xSync (display, False);
            failed = false;
            previous = x11().xSetErrorHandler (note);
        }

        ~ErrorTrap()
        {
            x11().xSync (display, False);
            x11().xSetErrorHandler (previous);
        }

        bool hadError() const
        {
            x11().xSync (display, False);
            return failed;
        }

    private:
        static int note (::Display*, XErrorEvent*)
        {
            failed = true;
            return 0;
        }

        static inline bool failed = false;
        ::Display* display;
        XErrorHandler previous;
    };

    //==========================================================================
    constexpr int keyPressEvent = 2; // Xlib's KeyPress, a name JUCE's headers take away

    bool hasWmState (::Display* display, ::Window w)
    {
        const auto wmState = x11().xInternAtom (display, "WM_STATE", True);
        if (wmState == None)
            return false;
        const juce::XWindowSystemUtilities::GetXProperty property (display, w, wmState, 0, 1, false, AnyPropertyType);
        return property.success && property.actualType != None;
    }

    /** The host's top-level window around own: the nearest ancestor that the window
        manager manages, or without one the ancestor just below the root; None when
        own is itself a top-level window, or when the tree cannot be read. */
    ::Window hostTopLevel (::Display* display, ::Window own)
    {
        if (hasWmState (display, own))
            return None;

        ::Window w = own;
        for (;;)
        {
            ::Window root = None, parent = None, *children = nullptr;
            unsigned int count = 0;
            if (x11().xQueryTree (display, w, &root, &parent, &children, &count) == 0)
                return None;
            if (children != nullptr)
                x11().xFree (children);

            if (parent == None || parent == root)
                return w == own ? None : w;
            w = parent;
            if (hasWmState (display, w))
                return w;
        }
    }

    /** Sends a key event that arrived at one of our windows on to the host's top-level
        window around it, to the program that made that window (no event mask), as a
        window manager or an embedding toolkit passes keys on. */
    bool sendToHost (::Display* display, const XKeyEvent& event)
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        const ErrorTrap trap (display);

        const auto host = hostTopLevel (display, event.window);
        if (host == None)
            return false;

        XKeyEvent key = event;
        key.window = host;
        key.subwindow = None;
        ::Window child = None;
        x11().xTranslateCoordinates (display, event.window, host, event.x, event.y, &key.x, &key.y, &child);
        x11().xSendEvent (display, host, False, NoEventMask, reinterpret_cast<XEvent*> (&key));
        return ! trap.hadError();
    }

    // The key press JUCE is handling (it reads every event through the table's
    // XNextEvent, then hands a key press to the focused component), and the keys
    // sent on to the host whose releases are still to come.
    XKeyEvent keyEvent {};
    bool keyEventFresh = false;
    std::vector<unsigned int> keysHeldByHost;
    juce::X11Symbols::XNextEvent nextEvent = nullptr;

    bool isModifier (::Display* display, unsigned int keycode)
    {
        const auto symbol = x11().xkbKeycodeToKeysym (display, (KeyCode) keycode, 0, 0);
        return IsModifierKey (symbol);
    }

    /*  Modifier keys are never the editor's (JUCE only notes them), so each press and
        release goes on to the host as it comes: a host that follows the modifiers from
        key events rather than from each key's state (JUCE's own hosting) then sees
        Ctrl+S as it was typed. A key another program sent us has been to the host. */
    int nextEventAndNote (::Display* display, XEvent* event)
    {
        const int result = nextEvent (display, event);
        if (event == nullptr || (event->type != keyPressEvent && event->type != KeyRelease))
            return result;

        const auto& key = event->xkey;
        keyEventFresh = event->type == keyPressEvent;
        if (keyEventFresh)
            keyEvent = key;
        if (key.send_event)
            return result;

        if (isModifier (display, key.keycode))
        {
            sendToHost (display, key);
        }
        else if (event->type == KeyRelease)
        {
            if (const auto held = std::find (keysHeldByHost.begin(), keysHeldByHost.end(), key.keycode);
                held != keysHeldByHost.end())
            {
                keysHeldByHost.erase (held);
                sendToHost (display, key);
            }
        }
        return result;
    }

    // The windows whose hints a WindowSize keeps, and JUCE's writes of hints.
    std::map<unsigned long, WindowSize*>& keptWindows()
    {
        static std::map<unsigned long, WindowSize*> windows;
        return windows;
    }

    juce::X11Symbols::XSetWMNormalHints setHints = nullptr;
    bool writingOwnHints = false;

    void setHintsAndKeep (::Display* display, ::Window window, XSizeHints* hints)
    {
        setHints (display, window, hints);
        if (writingOwnHints)
            return;
        if (const auto kept = keptWindows().find ((unsigned long) window); kept != keptWindows().end())
            kept->second->write();
    }

} // namespace

void watchWindows()
{
    if (displayOrNull() == nullptr)
        return;

    // The table is made afresh when JUCE's windowing starts again, so this checks
    // the entries each time rather than once.
    auto& symbols = x11();
    if (symbols.xNextEvent != nextEventAndNote)
    {
        nextEvent = symbols.xNextEvent;
        symbols.xNextEvent = nextEventAndNote;
    }
    if (symbols.xSetWMNormalHints != setHintsAndKeep)
    {
        setHints = symbols.xSetWMNormalHints;
        symbols.xSetWMNormalHints = setHintsAndKeep;
    }
}

bool passKeyToHost (juce::Component& embedded)
{
    if (! keyEventFresh)
        return false;
    keyEventFresh = false;

    auto* display = displayOrNull();
    if (display == nullptr || embedded.getPeer() == nullptr || keyEvent.send_event || ! sendToHost (display, keyEvent))
        return false;

    if (std::find (keysHeldByHost.begin(), keysHeldByHost.end(), keyEvent.keycode) == keysHeldByHost.end())
        keysHeldByHost.push_back (keyEvent.keycode);
    return true;
}

bool isOnScreen (const juce::Component& c)
{
    auto* peer = c.getPeer();
    if (peer == nullptr)
        return false;
    auto* display = displayOrNull();
    if (display == nullptr)
        return true;

    const juce::XWindowSystemUtilities::ScopedXLock lock;
    const ErrorTrap trap (display);
    XWindowAttributes attributes {};
    const auto window = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();
    return x11().xGetWindowAttributes (display, window, &attributes) != 0 && ! trap.hadError()
           && attributes.map_state == IsViewable;
}

void handleWaitingWindowEvents()
{
    auto* display = displayOrNull();
    if (display == nullptr)
        return;

    int waiting = 0, connection = -1;
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        waiting = x11().xEventsQueued (display, QueuedAlready); // reads nothing
        connection = x11().xConnectionNumber (display);
    }
    // What JUCE runs when the connection has bytes to read: it handles every event
    // Xlib holds, those read in now included.
    if (waiting > 0)
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (connection);
}

// A window is looked at once, when it is first followed: only one inside a host's
// window gets hints from here. A window of the program's own (the Standalone's) has
// the root as its parent then, before a window manager puts a frame around it, and
// gets its hints from JUCE.
void WindowSize::follow (unsigned long candidate)
{
    if (candidate == examined)
        return;
    examined = candidate;

    if (window != 0)
        keptWindows().erase (window);
    window = 0;

    auto* display = displayOrNull();
    if (candidate == 0 || display == nullptr)
        return;

    bool embedded = false;
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        const ErrorTrap trap (display);
        embedded = hostTopLevel (display, (::Window) candidate) != None;
    }

    if (embedded)
    {
        window = candidate;
        watchWindows();
        keptWindows()[window] = this;
    }
}

void WindowSize::write()
{
    auto* display = displayOrNull();
    auto* peer = watched != nullptr ? watched->getPeer() : nullptr;
    if (window == 0 || display == nullptr || peer == nullptr || editor.getWidth() <= 0 || editor.getHeight() <= 0)
        return;

    // The window's pixels are its logical ones times the display's scale; the editor
    // is further scaled as it is in the window (a host's scale factor).
    const double screenScale = peer->getPlatformScaleFactor();
    const auto pixels = [screenScale] (int v) { return juce::jmax (1, juce::roundToInt (v * screenScale)); };
    const auto inWindow = watched->getLocalArea (&editor, editor.getLocalBounds());
    const auto bounds = peer->getBounds();

    auto* hints = x11().xAllocSizeHints();
    if (hints == nullptr)
        return;

    hints->flags = USPosition | USSize | PMaxSize | PBaseSize;
    hints->x = juce::roundToInt (bounds.getX() * screenScale);
    hints->y = juce::roundToInt (bounds.getY() * screenScale);
    hints->width = pixels (bounds.getWidth());
    hints->height = pixels (bounds.getHeight());
    hints->max_width = hints->base_width = pixels (inWindow.getWidth());
    hints->max_height = hints->base_height = pixels (inWindow.getHeight());

    if (const auto* limits = editor.getConstrainer(); limits != nullptr && limits->getFixedAspectRatio() > 0.0)
    {
        constexpr int denominator = 10000;
        hints->flags |= PAspect;
        hints->min_aspect.x = hints->max_aspect.x = juce::roundToInt (limits->getFixedAspectRatio() * denominator);
        hints->min_aspect.y = hints->max_aspect.y = denominator;
    }

    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        const ErrorTrap trap (display);
        const juce::ScopedValueSetter<bool> own (writingOwnHints, true);
        x11().xSetWMNormalHints (display, (::Window) window, hints);
    }
    x11().xFree (hints);
}

#else

void watchWindows() {}

bool isOnScreen (const juce::Component& c) { return c.getPeer() != nullptr; }

bool passKeyToHost (juce::Component&) { return false; }

void handleWaitingWindowEvents() {}

void WindowSize::follow (unsigned long) {}

void WindowSize::write() {}

#endif

} // namespace orvo::host
