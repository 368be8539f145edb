// Keys in a host's window, as a user at the keyboard meets them: once the editor has
// been clicked it has the keyboard, keeps the keys it uses (Ctrl+Z, and what is typed
// into its entries) and sends every other key on to the host's window, where the
// host's own shortcuts live. The pointer and the keyboard are the virtual display's,
// driven through xdotool; everything is read back from the plug-in's state as the
// host stores it. Needs the virtual display with its window manager that
// scripts/test.sh provides; without a display these tests are skipped.
//
// Through JUCE's VST3 hosting only: JUCE's LV2 hosting keeps no parameter value the
// editor sets (its state holds the values it last sent), so nothing typed could be
// read back. The LV2 bundle is checked in a real LV2 host, jalv (tests/host/jalv).

#include "tests/host/HostWindow.h"

#include <cmath>

using namespace farrow::host;

namespace
{
class KeysInHostWindow : public HostTest
{
protected:
    /** Opens the editor in the host's window and waits until it is on the screen where
        the pointer's points for it assume. */
    void open()
    {
        plugin = load();
        ASSERT_NE (plugin, nullptr);
        editor.reset (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        window = std::make_unique<HostWindow> (*editor);
        ASSERT_TRUE (pumpMessagesUntil (
            hangMs, [&] { return editor->isShowing() && editor->getWidth() == 1278 && window->editorPlaced(); }))
            << window->placement();
    }

    void SetUp() override
    {
        if (! haveDisplay())
            GTEST_SKIP() << "needs a display: run it through scripts/test.sh or scripts/with-display.sh";
        passOverWindowErrors();
    }

    void TearDown() override
    {
        window.reset();
        editor.reset();
        pumpMessagesFor (100);
    }

    /** A parameter's value in its own units, from the plug-in's state as the host
        would store it now. */
    double value (const juce::String& id)
    {
        if (const auto d = document())
            if (auto* parameters = d->getChildByName ("Parameters"))
                if (auto* p = parameters->getChildByAttribute ("id", id))
                    return p->getDoubleAttribute ("value");
        return std::nan ("");
    }

    /** Presses and releases a key as a user does, the modifiers held around it. */
    static bool type (const juce::String& key, const juce::StringArray& modifiers = {})
    {
        juce::StringArray args;
        for (const auto& m : modifiers)
            args.addArray ({ "keydown", m });
        args.addArray ({ "key", key });
        for (const auto& m : modifiers)
            args.addArray ({ "keyup", m });
        return xdotool (args);
    }

    static bool typeText (const juce::String& text) { return xdotool ({ "type", "--", text }); }

    /** Drags the Output knob up and waits until the plug-in has it: the editor has the
        keyboard from then on (keys typed after a press go where the focus was when
        the display took them, so each test starts with a press whose end it sees). */
    void dragOutputKnob()
    {
        const double before = value ("Output");
        const auto knob = window->onScreen ({ 1208, 566 });
        ASSERT_TRUE (xdotool ({ "mousemove", juce::String (knob.x), juce::String (knob.y), "mousedown", "1",
                                "mousemove", juce::String (knob.x), juce::String (knob.y - 40), "mouseup", "1" }));
        ASSERT_TRUE (pumpMessagesUntil (hangMs, [&] { return value ("Output") > before + 0.5; }));
    }

    bool arrivedAtHost (const juce::KeyPress& key)
    {
        return pumpMessagesUntil (hangMs, [&] { return window->received (key); });
    }

    /** The plug-in's own state document as the host would store it now. */
    std::unique_ptr<juce::XmlElement> document() { return innerDocumentOf (format(), stateOf (*plugin)); }

    bool becomes (const juce::String& id, double expected)
    {
        return pumpMessagesUntil (hangMs, [&] { return std::abs (value (id) - expected) < 1.0e-3; });
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<HostWindow> window;
};

TEST_P (KeysInHostWindow, AfterAClickTheHostGetsEveryKeyButTheUndoKeys)
{
    ASSERT_NO_FATAL_FAILURE (open());
    const double resting = value ("Output");
    ASSERT_NO_FATAL_FAILURE (dragOutputKnob()); // an edit to undo

    ASSERT_TRUE (type ("space"));
    EXPECT_TRUE (arrivedAtHost (juce::KeyPress (juce::KeyPress::spaceKey)));
    ASSERT_TRUE (type ("s", { "ctrl" }));
    EXPECT_TRUE (arrivedAtHost (juce::KeyPress ('s', juce::ModifierKeys::ctrlModifier, 0)));
    ASSERT_TRUE (type ("Escape")); // nothing open to close
    EXPECT_TRUE (arrivedAtHost (juce::KeyPress (juce::KeyPress::escapeKey)));

    // A button clicked keeps no key: Space goes on to the host, not to the button.
    ASSERT_TRUE (clickAt (window->onScreen ({ 561, 25 }))); // Bypass
    ASSERT_TRUE (becomes ("Bypass", 1.0));
    window->forgetKeys();
    ASSERT_TRUE (type ("space"));
    EXPECT_TRUE (arrivedAtHost (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_EQ (value ("Bypass"), 1.0);

    // Ctrl+Z is the editor's: the two edits are undone and the host hears nothing of
    // it (had it been sent on, it would arrive before the key that follows).
    ASSERT_TRUE (type ("z", { "ctrl" }));
    EXPECT_TRUE (becomes ("Bypass", 0.0));
    ASSERT_TRUE (type ("z", { "ctrl" }));
    EXPECT_TRUE (becomes ("Output", resting));
    ASSERT_TRUE (type ("F5"));
    ASSERT_TRUE (arrivedAtHost (juce::KeyPress (juce::KeyPress::F5Key)));
    EXPECT_FALSE (window->received (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0)));
}

TEST_P (KeysInHostWindow, TypingReachesTheValueEntryAndTheMacroRename)
{
    ASSERT_NO_FATAL_FAILURE (open());
    ASSERT_NO_FATAL_FAILURE (dragOutputKnob());

    // The Input knob's value entry.
    ASSERT_TRUE (clickAt (window->onScreen ({ 70, 601 })));
    ASSERT_TRUE (typeText ("-6"));
    ASSERT_TRUE (type ("Return"));
    EXPECT_TRUE (becomes ("Input", -6.0));

    // Macro 1's name. Ctrl+Z there is the entry's own: once it has nothing left to take
    // back it still never reaches the board, whose last step is the Input entered above.
    ASSERT_TRUE (clickAt (window->onScreen ({ 522, 436 })));
    ASSERT_TRUE (typeText ("Bass"));
    ASSERT_TRUE (type ("z", { "ctrl" }));
    ASSERT_TRUE (type ("z", { "ctrl" }));
    ASSERT_TRUE (type ("a", { "ctrl" }));
    ASSERT_TRUE (typeText ("Lead"));
    ASSERT_TRUE (type ("Return"));
    EXPECT_TRUE (pumpMessagesUntil (hangMs,
                                    [&]
                                    {
                                        const auto d = document();
                                        auto* ranges = d != nullptr ? d->getChildByName ("Ranges") : nullptr;
                                        return ranges != nullptr && ranges->getStringAttribute ("name1") == "Lead";
                                    }));
    EXPECT_NEAR (value ("Input"), -6.0, 1.0e-3);

    // With the entry closed, Ctrl+Z is the board's again.
    ASSERT_TRUE (type ("z", { "ctrl" }));
    EXPECT_TRUE (becomes ("Input", 0.0));
}

// A host that holds the keyboard itself passes the keys it does not use down to the
// plug-in's window (suil's plug in jalv does, with XSendEvent): the editor must never
// send such a key back up, where the host would pass it down again. xdotool's key
// --window sends the same way, so the event says another program sent it; but it
// types at the window instead when that has the keyboard, so the host's window takes
// the keyboard first, as suil's plug does.
TEST_P (KeysInHostWindow, AKeyAnotherProgramSentToTheEditorIsNeverSentBackToTheHost)
{
    ASSERT_NO_FATAL_FAILURE (open());
    ASSERT_NO_FATAL_FAILURE (dragOutputKnob());
    const auto editorWindow = window->editorWindow();
    ASSERT_NE (editorWindow, 0u);
    ASSERT_NE (editorWindow, window->nativeWindow());

    ASSERT_TRUE (xdotool ({ "windowfocus", juce::String ((juce::uint64) window->nativeWindow()) }));
    ASSERT_TRUE (pumpMessagesUntil (hangMs, [&] { return focusedWindow() == window->nativeWindow(); }))
        << "the host's window did not take the keyboard: it is with "
        << juce::String::toHexString ((juce::int64) focusedWindow());
    window->forgetKeys();
    ASSERT_TRUE (xdotool ({ "key", "--window", juce::String ((juce::uint64) editorWindow), "F5" }));

    // A press on the bare board gives the editor's window the keyboard back; a key
    // typed then goes on to the host after the one sent: once it is there, the one
    // sent would be too.
    ASSERT_TRUE (clickAt (window->onScreen ({ 8, 300 })));
    ASSERT_TRUE (pumpMessagesUntil (hangMs, [&] { return focusedWindow() == editorWindow; }));
    ASSERT_TRUE (type ("F6"));
    ASSERT_TRUE (arrivedAtHost (juce::KeyPress (juce::KeyPress::F6Key)));
    EXPECT_FALSE (window->received (juce::KeyPress (juce::KeyPress::F5Key)));
}

INSTANTIATE_TEST_SUITE_P (Formats, KeysInHostWindow, ::testing::Values (Format::vst3), FormatNames());

} // namespace
