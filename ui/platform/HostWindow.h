#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/*  What the editor tells the host window that embeds it, where the host gives the
    plug-in a window of its own inside the host's (X11 on Linux; elsewhere all of this
    does nothing).

    Keys. The editor keeps the keyboard focus after a click, so that Escape and the
    undo keys reach it; the X server then delivers every key to the plug-in's window
    and none to the host's. passKeyToHost sends a key the editor left unused to the
    host's top-level window (the ancestor the window manager manages), as the same
    key code and modifier state, so that the host's own shortcuts (Space, Ctrl+S,
    Ctrl+Q ...) still work while the plug-in has the focus. A key that another
    program sent to the plug-in (a host passing keys down to it, as suil's GTK
    wrapper in jalv does) is never sent back: the host had it first. Nothing is sent
    when the editor has a window of its own (the Standalone).

    Size. A host that reads the size hints of the plug-in's window (suil's wrappers:
    jalv, Ardour's LV2 windows) gives it the size the editor last asked for (ui:resize)
    at least, and what its own window allows at most; a GTK window only ever grows by
    itself. JUCE leaves a plug-in's window with the bare position and size as hints,
    so an editor made smaller was made large again by the host's larger window.
    WindowSize writes the editor's size as the window's largest (and base) size, with
    its aspect ratio, again whenever JUCE has written hints of its own: the window
    grows with the editor, and when the editor shrinks the host shows it at its size
    even where the host keeps its own window larger. No least size: Ardour's LV2
    windows (suil in GTK 2) stop following an editor whose least and largest size
    are the same.

    JUCE reads every event through XNextEvent, and writes every size hint through
    XSetWMNormalHints, of its table of Xlib functions; watchWindows puts a step of
    ours in front of those two entries of the table (of this program's copy of
    JUCE), which is how the two above see the key event behind a key and every
    rewrite of the hints.

    On the screen. isOnScreen tells whether the window holding the editor is shown
    yet: the Standalone's editor keeps its size until then (PluginEditor.cpp says why).

    Events that wait. JUCE handles window events when the display's connection has
    bytes to read. A request that waits for its reply (a focus or pointer query of a
    timer, a repaint) reads in whatever events came before the reply, and Xlib keeps
    them; the connection then has nothing more to read, and those events wait until
    another comes: a key typed into an open menu did nothing until the pointer moved.
    handleWaitingWindowEvents, on every refresh of the board, has JUCE handle them.

    Message thread only, like every X call of the editor; X errors about a window
    that has just gone away are caught, not left to the host's error handler.
*/

namespace orvo::host
{

/** Starts following the key presses and the size hints of this program's windows,
    which passKeyToHost and WindowSize need; call once windows may exist (the
    editor's key listener and WindowSize do). Safe to call again. */
void watchWindows();

/** Sends the key press being handled, which the editor did not use, to the host's
    top-level window around embedded's window. True when it was sent; false when
    there is no host window to send it to, or the key came from another program. */
bool passKeyToHost (juce::Component& embedded);

/** Whether the window that holds c is on the screen now: mapped, and so is every
    window it lies in. False while c is on no window; true where this cannot be
    told (no X display). */
bool isOnScreen (const juce::Component& c);

/** Has JUCE handle the window events that Xlib has read in and keeps, if there are
    any; JUCE's own wait for events would not see them. */
void handleWaitingWindowEvents();

/** Keeps the size hints of the window that holds an editor inside a host's window at
    the editor's size (largest and base size), as the editor is scaled in that window,
    with the editor's fixed aspect ratio. A window of the program's own (the
    Standalone's) is left to JUCE. */
class WindowSize : private juce::ComponentListener
{
public:
    explicit WindowSize (juce::AudioProcessorEditor& editor);
    ~WindowSize() override;

    /** Follows the editor to its current top-level component and its window, and
        writes that window's hints. Call when the editor's parents or peer change. */
    void update();

    /** Writes the hints of the window it follows now (update does, and so does every
        resize of the window's component and every time JUCE rewrites the hints). */
    void write();

private:
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void componentBeingDeleted (juce::Component&) override;
    void follow (unsigned long candidate);

    juce::AudioProcessorEditor& editor;
    juce::Component* watched = nullptr; // the top-level component holding the editor
    unsigned long examined = 0;         // the window of that component, as last looked at
    unsigned long window = 0;           // the X window whose hints it keeps (inside a host's), or 0

    JUCE_DECLARE_NON_COPYABLE (WindowSize)
};

} // namespace orvo::host
