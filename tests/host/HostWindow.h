#pragma once

// The plug-in's editor as a host shows it: the host's own window holds the plug-in's
// view (JUCE's VST3 and LV2 hosting embed it as a child window of their own), while
// audio runs on a thread of its own; and the pointer and keyboard of the virtual
// display, driven as a user would through xdotool (scripts/packages.sh installs it).
// Test thread, which is the host's message thread. Needs the virtual display with
// its window manager that scripts/test.sh provides.

#include "tests/host/FarrowHost.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

namespace farrow::host
{

inline bool haveDisplay() { return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr; }

/** Blocks of noise through the plug-in on a thread of its own, about as fast as an
    audio device asks for them, for as long as it lives. */
class AudioRunning
{
public:
    explicit AudioRunning (juce::AudioPluginInstance& p) : plugin (p), thread ([this] { run(); }) {}

    ~AudioRunning()
    {
        stop.store (true);
        thread.join();
    }

    int blocks() const { return count.load(); }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (juce::jmax (2, plugin.getTotalNumOutputChannels()), 256);
        juce::MidiBuffer midi;
        juce::Random random (7);
        while (! stop.load())
        {
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (ch, i, 0.3f * (random.nextFloat() * 2.0f - 1.0f));
            plugin.processBlock (buffer, midi);
            ++count;
            std::this_thread::sleep_for (std::chrono::milliseconds (5)); // 256 samples at 48 kHz
        }
    }

    juce::AudioPluginInstance& plugin;
    std::atomic<bool> stop { false };
    std::atomic<int> count { 0 };
    std::thread thread;
};

/** The deepest X window of width x height (in pixels) at or below window, or 0: in a
    host's window, the plug-in's own window, which JUCE's VST3 hosting puts inside a
    child window of the host's (tests/host/XWindows.cpp). */
unsigned long innermostWindowOfSize (unsigned long window, int width, int height);

/** Where an X window's top left is on the screen while it is shown (mapped, and every
    window it lies in too), as the display has it; nothing while it is not. */
std::optional<juce::Point<int>> shownAt (unsigned long window);

/** The deepest shown X window at a point of the screen, the one a press there
    reaches (the root window where there is none), or 0 without a display. */
unsigned long windowAt (juce::Point<int> screen);

/** The X window that has the display's keyboard focus now, or 0. */
unsigned long focusedWindow();

/** The host's window, holding the plug-in's editor at its top left. It is as large
    as the largest editor, so that a resize of the editor never resizes the window
    (which the window manager would do in its own time). It notes every key that
    reaches it, wherever the host's keyboard focus is inside it (JUCE's hosting
    wrappers take every key that reaches them, so it listens on all of them). */
class HostWindow : public juce::Component
{
public:
    explicit HostWindow (juce::AudioProcessorEditor& e) : editor (e)
    {
        setOpaque (true);
        addAndMakeVisible (editor);
        setBounds (0, 0, 2100, 1050);
        addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        setVisible (true);
        listenToKeys (*this);
    }

    ~HostWindow() override
    {
        forEachComponent (*this, [this] (juce::Component& c) { c.removeKeyListener (&recorder); });
        removeAllChildren();
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    /** The keys that reached the host, oldest first. */
    const std::vector<juce::KeyPress>& keys() const { return recorder.keys; }

    void forgetKeys() { recorder.keys.clear(); }

    bool received (const juce::KeyPress& key) const
    {
        return std::find (recorder.keys.begin(), recorder.keys.end(), key) != recorder.keys.end();
    }

    /** This window's own X window, or 0. */
    unsigned long nativeWindow() const
    {
        auto* peer = getPeer();
        return peer != nullptr ? (unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle() : 0;
    }

    /** The X window the plug-in's editor is in, inside this window's, or 0. */
    unsigned long editorWindow() const
    {
        return innermostWindowOfSize (nativeWindow(), editor.getWidth(), editor.getHeight());
    }

    /** True once the editor's X window is shown (the window manager maps the host's
        window once it has placed it) and on top at the editor's corners, so that the
        pointer's presses at onScreen's points reach it. Until then such a press may
        meet the bare screen, or a point the editor is not at. */
    bool editorPlaced() const
    {
        const auto window = editorWindow();
        const auto at = shownAt (window);
        return window != 0 && at && windowAt (*at) == window
               && windowAt (*at + juce::Point<int> (editor.getWidth() - 1, editor.getHeight() - 1)) == window;
    }

    /** What editorPlaced looks at, for a test's message. */
    juce::String placement() const
    {
        const auto window = editorWindow();
        const auto at = shownAt (window);
        auto text = "the editor's window " + juce::String::toHexString ((juce::int64) window) + " is ";
        if (! at)
            return text + "not shown";
        const auto last = *at + juce::Point<int> (editor.getWidth() - 1, editor.getHeight() - 1);
        return text + "shown at " + at->toString() + "; the windows at its corners are "
               + juce::String::toHexString ((juce::int64) windowAt (*at)) + " and "
               + juce::String::toHexString ((juce::int64) windowAt (last));
    }

    /** A point of the editor, in design coordinates at scale s, on the screen: where the
        display has the editor's window (the host may not have heard yet where the
        window manager put its window), or where the host has the editor before that
        window is shown. */
    juce::Point<int> onScreen (juce::Point<int> design, double scale = 1.0) const
    {
        const auto at = shownAt (editorWindow());
        return (at ? *at : editor.getScreenPosition()) + (design.toDouble() * scale).roundToInt();
    }

private:
    template <typename Visit>
    static void forEachComponent (juce::Component& c, Visit&& visit)
    {
        visit (c);
        for (auto* child : c.getChildren())
            forEachComponent (*child, visit);
    }

    void listenToKeys (juce::Component& root)
    {
        forEachComponent (root, [this] (juce::Component& c) { c.addKeyListener (&recorder); });
    }

    struct Recorder : juce::KeyListener
    {
        bool keyPressed (const juce::KeyPress& key, juce::Component*) override
        {
            keys.push_back (key);
            return true;
        }

        std::vector<juce::KeyPress> keys;
    };

    // The hosting wrapper may add children of its own once the plug-in's view is there.
    void childrenChanged() override { listenToKeys (*this); }

    juce::AudioProcessorEditor& editor;
    Recorder recorder;
};

/** Runs xdotool with args on the test's display (the pointer and the keyboard of the
    virtual display, as a user's); true when it ran and succeeded. */
inline bool xdotool (const juce::StringArray& args)
{
    juce::StringArray command { "xdotool" };
    command.addArray (args);
    juce::ChildProcess tool;
    if (! tool.start (command, 0))
        return false;
    return tool.waitForProcessToFinish (hangMs) && tool.getExitCode() == 0;
}

/** A click at a point of the screen. The display moves the pointer there before it
    presses, as it takes xdotool's requests in order; xdotool's own wait for the move
    (--sync) never ends when the pointer is there already. */
inline bool clickAt (juce::Point<int> screen)
{
    return xdotool ({ "mousemove", juce::String (screen.x), juce::String (screen.y), "click", "1" });
}

} // namespace farrow::host
