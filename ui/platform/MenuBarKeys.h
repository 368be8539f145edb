#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace orvo::host
{

/*  Hands the keys that the editor leaves unused to the host, so that the host's own
    shortcuts (Cmd+S, Cmd+Q, Space and the like) still work while the plug-in window
    has the focus.

    The editor registers one as a key listener of its parent component (the host's
    or the wrapper's window content) and moves it when the parent changes. On macOS
    a key press with Command is given to the application's main menu through the
    object runtime, and counts as used when the menu took it. On Linux the X server
    gives every key to the focused plug-in window and none to the host's, so every
    unused key is sent on to the host's top-level window (orvo::host::passKeyToHost)
    and counts as used when it was sent. Elsewhere every key is left alone (false)
    and travels on as the host's window sees fit. That step is passKey, which tests
    replace to see what would reach the host.

    Owns nothing but passKey. Message thread only.
*/
class MenuBarKeys : public juce::KeyListener
{
public:
    /** Hands a key on to the host around origin (the component listened to); true when
        the host took it. */
    using PassKey = std::function<bool (const juce::KeyPress& key, juce::Component& origin)>;

    explicit MenuBarKeys (PassKey passKey = toHost);
    ~MenuBarKeys() override;

    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

    /** The platform's way to the host, as described above. */
    static bool toHost (const juce::KeyPress& key, juce::Component& origin);

    PassKey passKey;

private:
    JUCE_DECLARE_NON_COPYABLE (MenuBarKeys)
};

} // namespace orvo::host
