#pragma once

/*  The harness of the editor tests (farrow_ui_tests; tests/ui mirrors ui/).

    Fixtures (tests/ui/EditorFixture.h)
      EditorFixture  a fresh HOME (set before JUCE starts, so preferences and presets
                     are the test's own; preferencesFile() is its settings file), the
                     theme at its initial colours before and after the test, JUCE's
                     GUI, a real `processor`, and the editors' shared look and feel
                     installed as the default (lookAndFeel()). pump(ms) runs the
                     message loop.
      GuiFixture     the same without the look and feel, for tests that make it.

    Mouse, no window (tests/ui/Mouse.h)
      Mouse mouse (root); mouse.press (p, mods::right | mods::alt); mouse.drag (p);
      mouse.release(); click; doubleClick; dragFromTo. Points in root's coordinates;
      the press goes where JUCE would send it. No mouse listeners, hover, focus or
      juce::Button clicks (those need TestWindow, or button.triggerClick() and a pump).

    A real window (tests/ui/Window.h), on the virtual display with its window manager
    that scripts/test.sh provides (scripts/with-display.sh)
      In a WindowFixture test (an EditorFixture, skipped where no window manager runs):
      TestWindow window (component); window.click (p); doubleClick; press, drag,
      release (nothing pumped in between); window.key (juce::KeyPress
      (juce::KeyPress::escapeKey)). Everything goes through JUCE's own handling:
      focus, mouse listeners, buttons, keys up the parents. Keep these tests few.
      holdKeyPressInXlib (component, keysym) leaves a key press in Xlib's queue, where
      JUCE's own wait for events does not see it.

    Menus (tests/ui/Menus.h), for functions that return a juce::PopupMenu
      describeMenu (menu): an outline ("# header", "Item [x]", "Item [disabled]", "--",
      "Submenu >" with its items indented); findMenuItem (menu, { "Sub", "Item" });
      runMenuItem (menu, { "Sub", "Item" }) runs the item's action as choosing it would.

    Pictures (tests/ui/Pictures.h)
      auto picture = snapshot (component); expectSamples (picture, { { { x, y },
      theme::panelRaised, "card" }, ... }, tolerance); hasColourAt (picture, p, colour).
      Read theme colours when the samples are made. savePicture (picture, "name", zoom)
      writes name.png into $FARROW_PICTURES when that is set, to look at a drawing.

    Finding children (tests/ui/Find.h)
      findFirst<juce::TextButton> (root, [] (auto& b) { return b.getButtonText() == "OK"; });
      findAll<juce::Label> (root).

    In a Debug build ctest fails any of these tests that prints a JUCE assertion or a
    leaked object.
*/

#include "tests/ui/EditorFixture.h"
#include "tests/ui/Find.h"
#include "tests/ui/Menus.h"
#include "tests/ui/Mouse.h"
#include "tests/ui/Pictures.h"
#include "tests/ui/Window.h"
