/*
 * Hands the key presses that the editor leaves unused to the host through one replaceable step,
 * passKey. keyPressed gives each press and its origin to passKey. The default step, toHost, works
 * in two ways. On macOS it asks the running application for its current event and main menu
 * through the Objective-C runtime and lets the menu try the key equivalent. Elsewhere it forwards
 * the key to passKeyToHost.
 */
#include "ui/platform/MenuBarKeys.h"

#include "ui/platform/HostWindow.h"

#if JUCE_MAC
#include <objc/message.h>
#include <objc/runtime.h>
#endif

namespace orvo::host
{

MenuBarKeys::MenuBarKeys (PassKey pass) : passKey (std::move (pass)) { watchWindows(); }

MenuBarKeys::~MenuBarKeys() = default;

bool MenuBarKeys::keyPressed (const juce::KeyPress& key, juce::Component* origin)
{
    // A press with no origin, or with passKey left empty, counts as unused and travels on;
    // otherwise passKey's answer decides.
    return origin != nullptr && passKey != nullptr && passKey (key, *origin);
}

#if JUCE_MAC

namespace
{
    constexpr unsigned long keyDownEvent = 10;       // NSEventTypeKeyDown
    constexpr unsigned long commandFlag = 1ul << 20; // NSEventModifierFlagCommand
    constexpr const char* performKey = "performKeyEquivalent:";

    // objc_msgSend is cast to the exact signature of each call, because calling it with a
    // mismatched return type is undefined. send returns an object; sendForNumber returns an
    // unsigned integer.
    id send (id receiver, const char* selector)
    {
        return reinterpret_cast<id (*) (id, SEL)> (objc_msgSend) (receiver, sel_registerName (selector));
    }

    unsigned long sendForNumber (id receiver, const char* selector)
    {
        return reinterpret_cast<unsigned long (*) (id, SEL)> (objc_msgSend) (receiver, sel_registerName (selector));
    }
} // namespace

bool MenuBarKeys::toHost (const juce::KeyPress& key, juce::Component&)
{
    // Only Command shortcuts can belong to the main menu, so any other key is reported unused at
    // once.
    if (! key.getModifiers().isCommandDown())
        return false;

    auto* applicationClass = reinterpret_cast<id> (objc_getClass ("NSApplication"));
    if (applicationClass == nil)
        return false;

    const id application = send (applicationClass, "sharedApplication");
    if (application == nil)
        return false;

    const id event = send (application, "currentEvent");
    const id mainMenu = send (application, "mainMenu");
    if (event == nil || mainMenu == nil)
        return false;

    // The application's current event, not the KeyPress, is what the menu receives. It must
    // therefore be a real key-down with Command held before it is handed on.
    if (sendForNumber (event, "type") != keyDownEvent || (sendForNumber (event, "modifierFlags") & commandFlag) == 0)
        return false;

    const auto performKeyEquivalent = reinterpret_cast<BOOL (*) (id, SEL, id)> (objc_msgSend);
    // Counts as used only when the menu reports that it handled the equivalent.
    return performKeyEquivalent (mainMenu, sel_registerName (performKey), event) == YES;
}

#else

// Where the host embeds the editor's window (X11); a no-op elsewhere.
bool MenuBarKeys::toHost (const juce::KeyPress&, juce::Component& origin) { return passKeyToHost (origin); }

#endif

} // namespace orvo::host
