// The editor in a real window: keyboard focus, keys routed by the window, menus
// opening and closing. The rest of the editor's tests need no window.
#include "tests/ui/Harness.h"
#include "tests/ui/platform/FakeDesktop.h"

#include "plugin/files/Settings.h"
#include "ui/board/PluginEditor.h"

#include <functional>
#include <iterator>
#include <string>

namespace
{
using farrow::test::hangMs;
using farrow::test::pumpMessages;
using farrow::test::pumpMessagesUntil;
using farrow::test::TestWindow;

/** Where tests/host/check_jalv.sh clicks to type into the colour selector's red box
    (design coordinates, the colour panel open). */
const juce::Point<int> redBox { 671, 336 };

/** The editor inside a window's component, as a plug-in wrapper holds it, in a real
    window; the keys it hands to the host are recorded in passed instead. */
struct EditorInHostWindow
{
    explicit EditorInHostWindow (FarrowdeckAudioProcessorEditor& e) : editor (e), window (wrap (wrapper, e))
    {
        editor.menuBarKeys.passKey = [this] (const juce::KeyPress& key, juce::Component&)
        {
            passed.push_back (key);
            return true;
        };
    }

    ~EditorInHostWindow() { wrapper.removeChildComponent (&editor); }

    FarrowdeckAudioProcessorEditor& editor;
    juce::Component wrapper;
    TestWindow window;
    std::vector<juce::KeyPress> passed;

private:
    static juce::Component& wrap (juce::Component& wrapper, juce::Component& editor)
    {
        wrapper.setSize (editor.getWidth(), editor.getHeight());
        wrapper.addAndMakeVisible (editor);
        return wrapper;
    }
};

struct EditorWindow : farrow::test::WindowFixture
{
    std::unique_ptr<FarrowdeckAudioProcessorEditor> editor;

    void SetUp() override
    {
        WindowFixture::SetUp();
        editor = std::make_unique<FarrowdeckAudioProcessorEditor> (processor); // at scale 1: design coordinates
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        pumpMessages (50);
        editor.reset();
    }

    juce::Point<int> centreOf (juce::Component& c) { return editor->getLocalArea (&c, c.getLocalBounds()).getCentre(); }

    bool editorHasFocus()
    {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        return focused != nullptr && (focused == editor.get() || editor->isParentOf (focused));
    }
};

TEST_F (EditorWindow, APressAnywhereOnTheBoardBringsTheKeysBackSoEscapeAndUndoReachTheEditor)
{
    TestWindow window (*editor);
    auto& content = editor->content;

    juce::Component::unfocusAllComponents();
    ASSERT_FALSE (editorHasFocus());
    window.click ({ 8, 300 }); // bare board, left of the first slot
    pumpMessagesUntil (hangMs, [&] { return editorHasFocus(); });
    EXPECT_TRUE (editorHasFocus());

    content.colourPanel.setVisible (true);
    EXPECT_TRUE (window.key (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (content.colourPanel.isVisible());
    EXPECT_FALSE (window.key (juce::KeyPress (juce::KeyPress::escapeKey))) << "nothing open: left to the host";

    // A change, then Ctrl+Z through the window.
    auto& input = *processor.params[farrow::pInput];
    const float start = input.getValue();
    input.beginChangeGesture();
    input.setValueNotifyingHost (0.9f);
    input.endChangeGesture();
    juce::Component::unfocusAllComponents();
    window.click ({ 700, 600 }); // the bottom strip
    pumpMessagesUntil (hangMs, [&] { return editorHasFocus(); });
    EXPECT_TRUE (window.key (juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_FLOAT_EQ (input.getValue(), start);
}

TEST_F (EditorWindow, AKeyThatXlibHoldsIsHandledAtTheBoardsNextRefresh)
{
    // A request that waits for the X server's answer (a timer asking where the focus
    // is) reads in the events that came before the answer, and Xlib holds them: JUCE
    // waits for the display's connection to have something to read, and a key typed
    // into an open menu did nothing until the pointer moved.
    TestWindow window (*editor);
    auto& content = editor->content;
    window.click ({ 8, 300 }); // bare board: the editor has the keyboard
    ASSERT_TRUE (pumpMessagesUntil (hangMs, [&] { return editorHasFocus(); }));
    content.colourPanel.setVisible (true);
    pumpMessages (50); // what the click and the panel brought about is done with

    constexpr int escapeKeysym = 0xff1b; // XK_Escape
    ASSERT_TRUE (farrow::test::holdKeyPressInXlib (*editor, escapeKeysym));
    ASSERT_TRUE (farrow::test::pumpTimerTicks (2, 33)) << "two refreshes of the board";
    EXPECT_FALSE (content.colourPanel.isVisible()) << "Escape, held by Xlib, still closes the panel";
}

TEST_F (EditorWindow, AControlNeverKeepsTheKeyboardAnEntryDoes)
{
    // Inside a window's component, as a plug-in wrapper holds it.
    juce::Component wrapper;
    wrapper.setSize (editor->getWidth(), editor->getHeight());
    wrapper.addAndMakeVisible (*editor);
    TestWindow window (wrapper);
    auto& content = editor->content;
    const auto focused = [] { return juce::Component::getCurrentlyFocusedComponent(); };

    // Clicked: buttons and the oversampling box would take Space, Return and the arrows.
    for (juce::Component* control : { (juce::Component*) &content.bypassButton, (juce::Component*) &content.undoButton,
                                      (juce::Component*) &content.oversamplingBox })
    {
        juce::Component::unfocusAllComponents();
        window.click (centreOf (*control));
        pumpMessagesUntil (hangMs, [&] { return focused() == editor.get(); });
        EXPECT_EQ (focused(), editor.get()) << control->getTitle();
        juce::PopupMenu::dismissAllActiveMenus();
        pumpMessages (50);
    }

    // The keyboard coming into the window: JUCE hands it to the first control that
    // wants it.
    auto* peer = wrapper.getPeer();
    ASSERT_NE (peer, nullptr);
    peer->handleFocusLoss();
    content.limiterButton.grabKeyboardFocus();
    EXPECT_EQ (focused(), editor.get());

    // The window loses the keyboard with the editor holding it, and a press on the
    // Input knob's value row opens the entry, which takes it. The window gets the
    // keyboard back, as in a host that moves it about (suil's plug in jalv takes it
    // after a click): JUCE hands it to what had it when the window lost it, the
    // editor, and the entry takes it again.
    editor->grabKeyboardFocus();
    ASSERT_EQ (focused(), editor.get());
    peer->handleFocusLoss();
    auto& input = content.inputKnob;
    window.click (editor->getLocalPoint (&input, juce::Point<int> (30, 78)));
    pumpMessagesUntil (hangMs, [&] { return input.getValueEntry() != nullptr && focused() == input.getValueEntry(); });
    ASSERT_EQ (focused(), input.getValueEntry());
    peer->handleFocusGain();
    EXPECT_EQ (focused(), input.getValueEntry());

    // Return closes the entry, and the editor has the keyboard again (a text editor
    // going away gives it to no one, and Ctrl+Z would then reach the host).
    EXPECT_TRUE (window.key (juce::KeyPress (juce::KeyPress::returnKey)));
    pumpMessagesUntil (hangMs, [&] { return input.getValueEntry() == nullptr; });
    EXPECT_EQ (input.getValueEntry(), nullptr);
    EXPECT_EQ (focused(), editor.get());
    wrapper.removeChildComponent (editor.get());
}

// Every text box keeps the keys while it is typed into, whichever component made it:
// a key it leaves unused reaches neither the board's undo nor the host (the step that
// hands a key to the host is recorded instead). Each box is opened between the window
// losing the keyboard and getting it back, as in a host that moves the X focus about
// (suil's plug in jalv takes it after a click): JUCE then hands the keyboard to the
// editor, and a box opened meanwhile must have it again.
TEST_F (EditorWindow, ATextBoxKeepsTheKeysFromTheBoardAndTheHostWhoeverMadeIt)
{
    farrow::test::FakeDesktop desktop; // no file dialog of the system's: the board presets' own
    const farrow::ui::ScopedDesktop useIt (desktop);
    EditorInHostWindow host (*editor);
    auto& window = host.window;
    auto& passed = host.passed;
    auto* peer = host.wrapper.getPeer();
    ASSERT_NE (peer, nullptr);
    auto& content = editor->content;

    auto* type = processor.params[(size_t) farrow::slotParam (0, farrow::offType)];
    type->setValueNotifyingHost (type->convertTo0to1 (1.0f)); // a pedal, whose presets can be named
    content.slots[0]->refresh();
    auto& input = *processor.params[farrow::pInput];
    input.beginChangeGesture();
    input.setValueNotifyingHost (0.9f); // a step for Ctrl+Z to take back, were it to reach the board
    input.endChangeGesture();

    juce::TextEditor plain;
    juce::Label* redLabel = nullptr;
    const auto escape = [&] { window.key (juce::KeyPress (juce::KeyPress::escapeKey)); };
    struct Case
    {
        const char* name;
        std::function<juce::TextEditor*()> open;
        std::function<void()> close;
    };
    const Case cases[] = {
        { "the Input knob's value entry",
          [&]
          {
              window.click (editor->getLocalPoint (&content.inputKnob, juce::Point<int> (30, 78)));
              return content.inputKnob.getValueEntry();
          },
          escape },
        { "the macro rename entry",
          [&]
          {
              window.click ({ 522, 436 });
              return content.macroNameEntry.get();
          },
          escape },
        { "the slot's preset name entry",
          [&]
          {
              content.slots[0]->beginPresetName (false);
              return content.slots[0]->getNameEntry();
          },
          escape },
        { "the colour selector's red box, a juce::Label's editor",
          [&]
          {
              EXPECT_TRUE (farrow::test::runMenuItem (editor->makeOptionsMenu(), { "Colours..." }));
              window.click (redBox);
              return redLabel != nullptr ? redLabel->getCurrentTextEditor() : nullptr;
          },
          [&]
          {
              escape();                               // the box
              content.colourPanel.setVisible (false); // the panel, over the macros
          } },
        { "the board presets' name box",
          [&]
          {
              content.savePresetAs();
              return content.presetChooser != nullptr ? &content.presetChooser->nameEntry : nullptr;
          },
          [&]
          {
              escape();
              pumpMessagesUntil (hangMs, [&] { return content.presetChooser == nullptr; });
          } },
        { "a juce::TextEditor of any component",
          [&]
          {
              content.addAndMakeVisible (plain);
              plain.setBounds (600, 300, 80, 20);
              window.click (plain.getBounds().getCentre());
              return &plain;
          },
          [&] { content.removeChildComponent (&plain); } },
    };

    // The point the jalv check clicks is the red box (the slider's text box).
    content.colourPanel.setVisible (true);
    auto* redSlider = farrow::test::findFirst<juce::Slider> (content.colourPanel,
                                                             [] (auto& slider) { return slider.getName() == "red"; });
    ASSERT_NE (redSlider, nullptr);
    redLabel = farrow::test::findFirst<juce::Label> (*redSlider);
    ASSERT_NE (redLabel, nullptr);
    EXPECT_TRUE (editor->getLocalArea (redLabel, redLabel->getLocalBounds()).contains (redBox));
    content.colourPanel.setVisible (false);

    const auto focused = [] { return juce::Component::getCurrentlyFocusedComponent(); };
    const juce::KeyPress unused[] = { juce::KeyPress (juce::KeyPress::F5Key),
                                      juce::KeyPress ('s', juce::ModifierKeys::commandModifier, 0),
                                      juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0),
                                      juce::KeyPress (juce::KeyPress::tabKey) };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        passed.clear();
        editor->grabKeyboardFocus();
        peer->handleFocusLoss();
        const juce::Component::SafePointer<juce::TextEditor> box (c.open());
        ASSERT_NE (box, nullptr);
        peer->handleFocusGain();
        EXPECT_EQ (focused(), box.getComponent());

        for (const auto& key : unused)
            window.key (key);
        for (const auto letter : juce::String ("fa"))
            window.key (juce::KeyPress ((int) letter, 0, letter));
        ASSERT_NE (box, nullptr);
        EXPECT_EQ (box->getText(), juce::String ("fa"));
        EXPECT_TRUE (passed.empty()) << passed.size() << " keys passed, the first "
                                     << passed.front().getTextDescription();
        EXPECT_FLOAT_EQ (input.getValue(), 0.9f) << "the board's undo stays untouched";

        // Closed, the box has no keys: they go on to the host again.
        c.close();
        pumpMessages (50);
        EXPECT_TRUE (window.key (juce::KeyPress (juce::KeyPress::F5Key)));
        EXPECT_EQ (passed.size(), 1u);
    }
}

// A box that closes on Return gives the keyboard back to the editor: Escape, typed
// next, closes the colour panel, as after any other press on the board. The colour
// selector's boxes are a slider's label, whose text editor going away left the
// keyboard with no one.
TEST_F (EditorWindow, AfterReturnInATextBoxEscapeStillReachesTheEditor)
{
    EditorInHostWindow host (*editor);
    auto& window = host.window;
    auto& content = editor->content;
    auto* type = processor.params[(size_t) farrow::slotParam (0, farrow::offType)];
    type->setValueNotifyingHost (type->convertTo0to1 (1.0f)); // a pedal, whose presets can be named
    content.slots[0]->refresh();

    struct Case
    {
        const char* name;
        std::function<void()> open;
        const char* typed;
    };
    const Case cases[] = {
        { "the colour selector's red box",
          [&]
          {
              EXPECT_TRUE (farrow::test::runMenuItem (editor->makeOptionsMenu(), { "Colours..." }));
              window.click (redBox);
          },
          "80" },
        { "the Input knob's value entry",
          [&] { window.click (editor->getLocalPoint (&content.inputKnob, juce::Point<int> (30, 78))); }, "-6" },
        { "the macro rename entry",
          [&] {
              window.click ({ 522, 436 });
          },
          "Swell" },
        { "the slot's preset name entry", [&] { content.slots[0]->beginPresetName (false); }, "Mine" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.open();
        pumpMessages (50);
        auto* box = dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent());
        ASSERT_NE (box, nullptr) << "the box has the keyboard";
        for (const auto letter : juce::String (c.typed))
            window.key (juce::KeyPress ((int) letter, 0, letter));
        window.key (juce::KeyPress (juce::KeyPress::returnKey));
        pumpMessages (50);
        EXPECT_TRUE (editorHasFocus());

        content.colourPanel.setVisible (true);
        EXPECT_TRUE (window.key (juce::KeyPress (juce::KeyPress::escapeKey)));
        EXPECT_FALSE (content.colourPanel.isVisible());
    }
}

// A text box that only shows text takes no typing, so it keeps no key: what it leaves
// unused goes on as from the editor itself, Ctrl+Z to the board's undo and the rest
// to the host. The board presets' name box turns read-only, and keeps the keyboard,
// while the dialog asks whether to replace a file; a message's text takes the
// keyboard when the message shows.
TEST_F (EditorWindow, AReadOnlyTextBoxLetsTheKeysGoOnToTheBoardAndTheHost)
{
    farrow::test::FakeDesktop desktop; // no file dialog of the system's: the board presets' own
    const farrow::ui::ScopedDesktop useIt (desktop);
    EditorInHostWindow host (*editor);
    auto& window = host.window;
    auto& passed = host.passed;
    auto& content = editor->content;

    // Saving under the name the dialog proposes asks first.
    const auto taken = FarrowdeckAudioProcessor::getPresetFolder().getChildFile ("New preset.farrowpreset");
    ASSERT_TRUE (taken.replaceWithText ("taken"));

    const auto focused = [] { return juce::Component::getCurrentlyFocusedComponent(); };
    const auto escape = [&] { window.key (juce::KeyPress (juce::KeyPress::escapeKey)); };
    const auto dialogShown = [&]
    { return farrow::test::findFirst<CustomMessageDialog> (*editor, [] (auto& d) { return d.isVisible(); }); };
    struct Case
    {
        const char* name;
        std::function<juce::TextEditor*()> open;
        std::function<void()> close;
    };
    const Case cases[] = {
        { "the board presets' name box, asking whether to replace a file",
          [&]() -> juce::TextEditor*
          {
              content.savePresetAs();
              auto* chooser = content.presetChooser.get();
              if (chooser == nullptr)
                  return nullptr;
              pumpMessagesUntil (hangMs, [&] { return focused() == &chooser->nameEntry; });
              // Save under the name proposed; the box posts its Return.
              window.key (juce::KeyPress (juce::KeyPress::returnKey));
              pumpMessagesUntil (hangMs, [&] { return chooser->isAsking(); });
              EXPECT_TRUE (chooser->isAsking());
              EXPECT_TRUE (chooser->nameEntry.isReadOnly());
              return &chooser->nameEntry;
          },
          [&]
          {
              escape(); // back to the name, which is typed into again and keeps the keys
              ASSERT_NE (content.presetChooser, nullptr);
              EXPECT_FALSE (content.presetChooser->isAsking());
              passed.clear();
              window.key (juce::KeyPress (juce::KeyPress::F5Key));
              EXPECT_TRUE (passed.empty()) << "the name box takes typing again";
              escape();
              pumpMessagesUntil (hangMs, [&] { return content.presetChooser == nullptr; });
          } },
        { "a message's text",
          [&]() -> juce::TextEditor*
          {
              content.showMessage ("Preset not saved", "Could not write the preset file");
              auto* dialog = dialogShown();
              return dialog != nullptr ? farrow::test::findFirst<juce::TextEditor> (*dialog) : nullptr;
          },
          [&]
          {
              auto* dialog = dialogShown();
              ASSERT_NE (dialog, nullptr);
              auto* ok = farrow::test::findFirst<juce::TextButton> (*dialog,
                                                                    [] (auto& b) { return b.getButtonText() == "OK"; });
              ASSERT_NE (ok, nullptr);
              window.click (centreOf (*ok));
              pumpMessagesUntil (hangMs, [&] { return dialogShown() == nullptr; });
          } },
    };

    const juce::KeyPress unused[] = { juce::KeyPress (juce::KeyPress::F5Key),
                                      juce::KeyPress ('s', juce::ModifierKeys::commandModifier, 0),
                                      juce::KeyPress (juce::KeyPress::tabKey), juce::KeyPress ('f', 0, 'f') };
    const auto describe = [] (const std::vector<juce::KeyPress>& keys)
    {
        juce::StringArray names;
        for (const auto& key : keys)
            names.add (key.getTextDescription());
        return names.joinIntoString (", ");
    };
    auto& input = *processor.params[farrow::pInput];
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        input.setValueNotifyingHost (0.5f); // as a host sets it: no step
        const float start = input.getValue();
        input.beginChangeGesture();
        input.setValueNotifyingHost (0.9f); // a step for Ctrl+Z to take back
        input.endChangeGesture();
        passed.clear();

        const juce::Component::SafePointer<juce::TextEditor> box (c.open());
        ASSERT_NE (box, nullptr);
        ASSERT_TRUE (box->isReadOnly());
        pumpMessagesUntil (hangMs, [&] { return focused() == box.getComponent(); });
        ASSERT_EQ (focused(), box.getComponent());
        const auto text = box->getText();

        for (const auto& key : unused)
            window.key (key);
        EXPECT_EQ (describe (passed), describe ({ std::begin (unused), std::end (unused) }))
            << "the keys that reached the host";

        EXPECT_TRUE (window.key (juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0)));
        EXPECT_FLOAT_EQ (input.getValue(), start) << "Ctrl+Z reached the board's undo";
        EXPECT_EQ (passed.size(), std::size (unused)) << "and not the host";
        ASSERT_NE (box, nullptr);
        EXPECT_EQ (box->getText(), text);

        c.close();
        pumpMessages (50);
    }
}

TEST_F (EditorWindow, ThePresetNameOpensThePresetsMenuAndAClickOnItAgainClosesIt)
{
    TestWindow window (*editor);
    auto& content = editor->content;
    const auto label = centreOf (content.presetLabel);

    window.click (label);
    ASSERT_TRUE (pumpMessagesUntil (hangMs, [&] { return content.presetMenuOpen; }));

    window.click (label); // closes the menu, and does not open it again (the 300 ms guard: BoardPresetsTest)
    pumpMessagesUntil (hangMs, [&] { return ! content.presetMenuOpen; });
    EXPECT_FALSE (content.presetMenuOpen);
    pumpMessages (100);
    EXPECT_FALSE (content.presetMenuOpen);

    pumpMessages (300); // past the guard
    window.click (label);
    EXPECT_TRUE (pumpMessagesUntil (hangMs, [&] { return content.presetMenuOpen; }));
}

TEST_F (EditorWindow, AMenuOfAWindowAtSixtyPercentIsDrawnAtThatScaleAndTakesClicks)
{
    // The menu opens in the board view, which the editor scales: its items are smaller
    // and lie where the board puts them, and a click on one still chooses it.
    processor.uiScale.store (0.6f);
    editor = std::make_unique<FarrowdeckAudioProcessorEditor> (processor);
    TestWindow window (*editor);
    const bool tooltips = farrow::settings::tooltips.load();
    const auto chosen = [&] { return farrow::settings::tooltips.load() != tooltips; };

    // JUCE closes its menus whenever no window of the process seems to have the
    // keyboard, which a busy window manager can briefly make so: a menu closed without
    // a choice is opened again, a few times at most. On a loaded machine the menu can
    // also miss the press (the pointer's own move, which holds no button, may reach
    // the window while the menu waits for its timer): a menu still open a while after
    // the release is closed and opened again too.
    for (int attempt = 0; attempt < 5 && ! chosen(); ++attempt)
    {
        ASSERT_TRUE (window.focus());
        window.click (centreOf (editor->content.optionsButton));
        juce::Component::SafePointer<juce::Component> menu;
        ASSERT_TRUE (pumpMessagesUntil (hangMs,
                                        [&]
                                        {
                                            menu = farrow::test::findFirst<juce::Component> (
                                                *editor, [] (auto& c) { return c.getName() == "menu"; });
                                            return menu != nullptr && menu->isShowing();
                                        }));
        ASSERT_EQ (menu->getNumChildComponents(), 6) << "the version, Size, Tooltips, Colours..., a line, the site";
        auto& item = *menu->getChildComponent (2);
        const auto shown = editor->getLocalArea (&item, item.getLocalBounds());
        EXPECT_NEAR (shown.getHeight(), item.getHeight() * 0.6f, 1.0f) << "drawn at the board's scale";

        // As a hand does it: a menu takes no choice in its first quarter second, and
        // reads the button from its own timer.
        pumpMessages (300);
        window.moveTo (shown.getCentre());
        pumpMessages (100);
        window.press (shown.getCentre());
        pumpMessages (100);
        window.release (shown.getCentre());
        const auto over = [&] { return chosen() || menu == nullptr || ! menu->isShowing(); };
        if (! pumpMessagesUntil (2000, over))
            juce::PopupMenu::dismissAllActiveMenus();
        ASSERT_TRUE (pumpMessagesUntil (hangMs, over));
        pumpMessagesUntil (0, chosen); // the choice's action, posted as the menu closed
    }
    EXPECT_TRUE (chosen()) << "\"Tooltips\" was chosen";
    farrow::settings::saveTooltips (tooltips);
}

/** Stands for the Standalone's window (JUCE's): a window of its own that fits the
    editor into itself whenever it is resized, as that window's content does. */
struct FittingWindow : juce::Component
{
    void resized() override
    {
        if (auto* editor = getNumChildComponents() > 0
                               ? dynamic_cast<juce::AudioProcessorEditor*> (getChildComponent (0))
                               : nullptr)
            editor->setBoundsConstrained (getLocalBounds());
    }
};

TEST_F (EditorWindow, TheStandalonesWindowSetsNoScaleBeforeItIsOnTheScreen)
{
    // JUCE's window for the Standalone takes its size in steps before it first shows,
    // and a window manager slow to apply them lets JUCE read the earlier steps' sizes
    // back after the last was asked for (128 x 128 as the window was made, then the
    // window without its resizable border). Fitted into those, the editor asked for a
    // size of its own that outlasted the rest: the board opened at 0.99 and kept that
    // as the user's scale. Until its window is on the screen the Standalone's editor
    // keeps the size of the stored scale; once it is, the window's sizes are the
    // user's. A plug-in's editor takes the size its host gives, shown or not.
    using P = juce::AudioProcessor;
    const auto sizeText = [] (juce::Point<int> size)
    { return std::to_string (size.x) + " x " + std::to_string (size.y); };
    const auto sizeOf = [&] (const juce::Component& c) { return sizeText ({ c.getWidth(), c.getHeight() }); };
    const auto opened = FarrowdeckAudioProcessorEditor::sizeForScale (1.25f); // 1598 x 775
    struct Case
    {
        P::WrapperType wrapper;
        bool shown;
        int width, height;       // the window's size
        juce::Point<int> editor; // the editor's size then
        const char* what;
    };
    const Case cases[] = {
        { P::wrapperType_Standalone, false, 128, 128, opened, "the window as it was made" },
        { P::wrapperType_Standalone, false, 1272, 614, opened, "a step before the last" },
        { P::wrapperType_Standalone, false, 3000, 1500, opened, "larger than the largest" },
        { P::wrapperType_Standalone, true, 1272, 614, { 1272, 617 }, "the user's, once it shows" },
        { P::wrapperType_VST3, false, 1272, 614, { 1272, 617 }, "a host's" },
    };
    for (const auto& c : cases)
    {
        P::setTypeOfNextNewPlugin (c.wrapper);
        FarrowdeckAudioProcessor owner;
        P::setTypeOfNextNewPlugin (P::wrapperType_Undefined);
        owner.uiScale.store (1.25f);
        FarrowdeckAudioProcessorEditor e (owner);
        ASSERT_EQ (sizeOf (e), sizeText (opened)) << c.what;

        FittingWindow window;
        window.setSize (opened.x, opened.y);
        window.addAndMakeVisible (e);
        window.addToDesktop (0); // made, not shown
        if (c.shown)
        {
            window.setVisible (true);
            ASSERT_TRUE (pumpMessagesUntil (hangMs, [&] { return orvo::host::isOnScreen (e); })) << c.what;
        }
        else
        {
            EXPECT_FALSE (orvo::host::isOnScreen (e)) << c.what;
        }

        window.setSize (c.width, c.height);
        EXPECT_EQ (sizeOf (e), sizeText (c.editor)) << c.what;
        EXPECT_FLOAT_EQ (owner.uiScale.load(), (float) c.editor.x / 1278.0f) << c.what;
        window.removeChildComponent (&e);
    }
}

} // namespace
