#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvo::host
{

/*  Hands the command keys that the editor leaves unused to the host application's
    main menu, so that Cmd+S, Cmd+Q and the like still work while the plug-in window
    has the focus.

    The editor registers one as a key listener of its parent component (the host's
    or the wrapper's window content) and moves it when the parent changes. On macOS
    a key press with Command is given to the application's main menu through the
    object runtime, and counts as used when the menu took it. Elsewhere there is no
    such menu to give it to, so every key is left alone (false) and travels on as
    the host's window sees fit.

    No state of its own. Message thread only.
*/
class MenuBarKeys : public juce::KeyListener
{
public:
    MenuBarKeys() = default;
    ~MenuBarKeys() override;

    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

private:
    JUCE_DECLARE_NON_COPYABLE (MenuBarKeys)
};

} // namespace orvo::host
