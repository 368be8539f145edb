// The harness the editor tests share: its mouse events, windows and menu reading must
// be right before the tests built on them can be trusted.

#include "tests/ui/Harness.h"

namespace
{
using namespace farrow::test;

/** Writes down every mouse event it gets. */
struct Recorder : juce::Component
{
    // One line per mouse event: the component's name, the kind of event, the position in this
    // component's own coordinates, the click count, then the left, right, alt and dragged flags
    // that hold.
    juce::StringArray events;
    juce::Array<juce::MouseEvent> last;

    void note (const char* what, const juce::MouseEvent& e)
    {
        juce::String line;
        // For example a drag in the child reads "child drag 50, -30 clicks 1 left dragged".
        line << getName() << " " << what << " " << e.getPosition().toString() << " clicks " << e.getNumberOfClicks();
        if (e.mods.isLeftButtonDown())
            line << " left";
        if (e.mods.isRightButtonDown())
            line << " right";
        if (e.mods.isAltDown())
            line << " alt";
        if (e.mouseWasDraggedSinceMouseDown())
            line << " dragged";
        events.add (line);
    }

    void mouseDown (const juce::MouseEvent& e) override { note ("down", e); }
    void mouseDrag (const juce::MouseEvent& e) override { note ("drag", e); }
    void mouseUp (const juce::MouseEvent& e) override { note ("up", e); }
    void mouseDoubleClick (const juce::MouseEvent& e) override { note ("double", e); }
};

struct Tree
{
    // A 200 by 100 root with two children: child at (100, 50) sized 80 by 40, and clickThrough at
    // (10, 10) sized 50 by 20, which takes no clicks.
    Recorder root, child, clickThrough;

    Tree()
    {
        root.setName ("root");
        child.setName ("child");
        clickThrough.setName ("label");
        root.setBounds (0, 0, 200, 100);
        child.setBounds (100, 50, 80, 40);
        clickThrough.setBounds (10, 10, 50, 20);
        // With both flags false, neither it nor its children take clicks, so getComponentAt passes
        // over it to root.
        clickThrough.setInterceptsMouseClicks (false, false);
        root.addAndMakeVisible (child);
        root.addAndMakeVisible (clickThrough);
        root.setVisible (true);
    }
};

TEST (HarnessMouse, PressDragAndReleaseReachTheComponentUnderThePointInItsCoordinates)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    Tree tree;
    Mouse mouse (tree.root);

    // (110, 60) in root is (10, 10) in the child, whose top left is (100, 50).
    EXPECT_EQ (mouse.press ({ 110.0f, 60.0f }), &tree.child);
    mouse.drag ({ 112.0f, 61.0f });
    mouse.drag ({ 150.0f, 20.0f }); // outside the child: still the child's drag
    mouse.release();

    // The first drag lies about 2.2 px from the press, under the 4 px threshold, so it is not yet
    // dragged. The second lies at (50, -30) child-local, far past the threshold, and the flag then
    // stays set through the release.
    const juce::StringArray expected { "child down 10, 10 clicks 1 left", "child drag 12, 11 clicks 1 left",
                                       "child drag 50, -30 clicks 1 left dragged",
                                       "child up 50, -30 clicks 1 left dragged" };
    EXPECT_EQ (tree.child.events, expected);
    // Drags and the release follow the pressed component, not the point, so root receives nothing
    // even when the pointer is over it.
    EXPECT_TRUE (tree.root.events.isEmpty());

    // A component that lets clicks through leaves them to the one below.
    EXPECT_EQ (mouse.click ({ 20.0f, 20.0f }, mods::right | mods::alt), &tree.root);
    EXPECT_EQ (tree.root.events,
               juce::StringArray ({ "root down 20, 20 clicks 1 right alt", "root up 20, 20 clicks 1 right alt" }));
    EXPECT_TRUE (tree.clickThrough.events.isEmpty());
}

TEST (HarnessMouse, DoubleClickIsTwoPressesThenMouseDoubleClick)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    Tree tree;
    Mouse mouse (tree.root);
    // (5, 80) is over neither child, so every event goes to root.
    mouse.doubleClick ({ 5.0f, 80.0f });
    // The second press carries clicks 2, and its release is followed by mouseDoubleClick with the
    // same event.
    EXPECT_EQ (tree.root.events, juce::StringArray ({ "root down 5, 80 clicks 1 left", "root up 5, 80 clicks 1 left",
                                                      "root down 5, 80 clicks 2 left", "root up 5, 80 clicks 2 left",
                                                      "root double 5, 80 clicks 2 left" }));
}

TEST (HarnessMouse, AComponentDeletedByItsPressGetsNothingMore)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    juce::Component root;
    root.setBounds (0, 0, 100, 100);
    root.setVisible (true);
    struct SelfDeleting : Recorder
    {
        // Mouse keeps its target in a SafePointer, so after this pressed() is null and the drag
        // and release that follow reach nothing.
        void mouseDown (const juce::MouseEvent&) override { delete this; }
    };
    auto* doomed = new SelfDeleting();
    doomed->setBounds (0, 0, 50, 50);
    root.addAndMakeVisible (doomed);

    Mouse mouse (root);
    mouse.press ({ 10.0f, 10.0f });
    EXPECT_EQ (mouse.pressed(), nullptr);
    mouse.drag ({ 20.0f, 20.0f });
    mouse.release();
    // Deleting the child also removed it from root.
    EXPECT_EQ (root.getNumChildComponents(), 0);
}

//==============================================================================
TEST (HarnessMenus, OutlineFindAndRun)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    int ran = 0;
    juce::PopupMenu sub;
    // Enabled and ticked, which describeMenu shows as "[x]".
    sub.addItem ("Rodent", true, true, [&] { ran += 1; });
    sub.addItem ("Fold", [&] { ran += 10; });
    juce::PopupMenu menu;
    menu.addSectionHeader ("Slot 1");
    menu.addItem ("Empty", [&] { ran += 100; });
    menu.addSeparator();
    // The final true ticks the submenu itself, giving "Distortions [x] >".
    menu.addSubMenu ("Distortions", sub, true, nullptr, true);
    menu.addItem ("Move left", false, false, [&] { ran += 1000; });

    EXPECT_EQ (describeMenu (menu), "# Slot 1\n"
                                    "Empty\n"
                                    "--\n"
                                    "Distortions [x] >\n"
                                    "  Rodent [x]\n"
                                    "  Fold\n"
                                    "Move left [disabled]");

    EXPECT_TRUE (runMenuItem (menu, { "Distortions", "Fold" }));
    EXPECT_EQ (ran, 10);
    // A refused item runs nothing, so ran stays at 10 through all four calls.
    EXPECT_FALSE (runMenuItem (menu, { "Move left" })) << "disabled";
    EXPECT_FALSE (runMenuItem (menu, { "Distortions" })) << "a submenu";
    EXPECT_FALSE (runMenuItem (menu, { "Slot 1" })) << "a header";
    // The path is followed from the top level, and "Fold" only exists inside the submenu.
    EXPECT_FALSE (runMenuItem (menu, { "Fold" })) << "not at the top level";
    EXPECT_EQ (ran, 10);
    ASSERT_NE (findMenuItem (menu, { "Distortions", "Rodent" }), nullptr);
    EXPECT_TRUE (findMenuItem (menu, { "Distortions", "Rodent" })->isTicked);
}

//==============================================================================
// Under the virtual display.

struct FocusTaker : Recorder
{
    juce::Array<int> keys;

    // Wanting focus lets a click in a real window give focus to this component.
    FocusTaker() { setWantsKeyboardFocus (true); }

    bool keyPressed (const juce::KeyPress& k) override
    {
        keys.add (k.getKeyCode());
        // Returning true reports the key as used, so JUCE does not pass it on up the parents.
        return true;
    }
};

using HarnessWindow = WindowFixture;

TEST_F (HarnessWindow, ClicksButtonsCountsDoubleClicksAndRoutesKeysToTheFocus)
{
    juce::Component content;
    content.setSize (300, 200);
    juce::TextButton button ("Go");
    button.setBounds (10, 10, 80, 30);
    FocusTaker pad;
    pad.setName ("pad");
    pad.setBounds (100, 100, 100, 50);
    content.addAndMakeVisible (button);
    content.addAndMakeVisible (pad);
    int clicks = 0;
    button.onClick = [&] { ++clicks; };

    TestWindow window (content);
    ASSERT_NE (window.peer(), nullptr);
    // The window must hold focus for key presses to reach the pad.
    EXPECT_TRUE (window.peer()->isFocused());

    // (50, 25) lies inside the button's bounds, 10 to 90 across and 10 to 40 down.
    window.click ({ 50, 25 });
    EXPECT_EQ (clicks, 1);
    window.click ({ 50, 25 });
    EXPECT_EQ (clicks, 2) << "two separate clicks";
    // (150, 25) is right of the button and above the pad, so it lands on content.
    window.click ({ 150, 25 });
    EXPECT_EQ (clicks, 2) << "a click beside the button";

    // (120, 110) is (20, 10) in the pad, whose top left is (100, 100).
    window.doubleClick ({ 120, 110 });
    EXPECT_EQ (pad.events.joinIntoString ("|"), "pad down 20, 10 clicks 1 left|pad up 20, 10 clicks 1 left|"
                                                "pad down 20, 10 clicks 2 left|pad up 20, 10 clicks 2 left|"
                                                "pad double 20, 10 clicks 2 left");

    // The double-click above gave the pad focus.
    EXPECT_TRUE (pad.hasKeyboardFocus (false)) << "a click gives focus to a component that wants it";
    EXPECT_TRUE (window.key (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (pad.keys, juce::Array<int> ({ juce::KeyPress::escapeKey }));
}

} // namespace
