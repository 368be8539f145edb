// The slot panel: what it shows for each kind of pedal, where its children sit, the
// drag rule it shares with its name button, and the preset row's workflows.

#include "ui/slots/SlotPanel.h"
#include "tests/FileCalls.h"
#include "tests/plugin/state/HeldRestore.h"
#include "tests/plugin/state/StateBlock.h"
#include "tests/ui/Harness.h"
#include "tests/ui/platform/FakeDesktop.h"

#include <atomic>
#include <optional>
#include <thread>

#include "plugin/files/FileWriter.h"
#include "ui/look/LookAndFeel.h"
#include "ui/look/Theme.h"

namespace farrow::test
{
namespace
{
    using namespace farrow::ui;

    // Pedal ids the tests put into slots; the id 0 (used directly) leaves the slot empty, and the
    // id named unknown has no catalogue entry, so the panel names it "Pedal 99 (not in this
    // version)".
    constexpr int rodent = 1, eq = 11, comp = 43, unknown = 99;

    /** The catalogue, except that the EQ has its own third knob without a help text of its
    own (no entry of the catalogue has that, and the panel must still handle it). */
    const farrow::dsp::PedalInfo* testCatalogue (int id)
    {
        // Built once, on the first call, from a copy of the real EQ entry, so the real catalogue
        // stays as it is and every panel made here gets the same pointer for the EQ.
        static const farrow::dsp::PedalInfo eqWithoutThirdHelp = []
        {
            auto e = *farrow::dsp::findPedal (eq);
            e.thirdHelp = nullptr;
            return e;
        }();
        // Every id other than the EQ, 0 and unknown included, gets whatever the real catalogue
        // returns for it.
        return id == eq ? &eqWithoutThirdHelp : farrow::dsp::findPedal (id);
    }

    // SetUp puts a panel on slot 0 of the fixture's processor; makePanel replaces that panel for
    // another slot while the processor and its parameters carry on unchanged.
    class SlotPanelTest : public EditorFixture
    {
    protected:
        // Held by pointer so a test can destroy the panel while menus it made live on, and so
        // makePanel can swap in a panel for another slot.
        std::unique_ptr<SlotPanel> panel;
        // Every onMessage report, as "title: text", so a test can compare the whole list of
        // failures at once with joinIntoString.
        juce::StringArray messages;

        void SetUp() override { makePanel (0); }

        void makePanel (int slot)
        {
            // The catalogue is handed in, so this panel sees the EQ without its third help text.
            panel = std::make_unique<SlotPanel> (processor, slot, testCatalogue);
            // The panel must be visible for presses to reach it.
            panel->setVisible (true); // as on the board, so that presses reach it
            // Collects reports rather than showing them, so failures can be checked as text.
            panel->onMessage = [this] (const juce::String& title, const juce::String& text)
            { messages.add (title + ": " + text); };
        }

        void putPedal (int id, int slot = 0)
        {
            // The slot's type parameter holds the pedal id; convertTo0to1 maps the id into the
            // parameter's normalised range, and setValueNotifyingHost writes it the way a host
            // change would.
            auto* type = processor.params[(size_t) farrow::slotParam (slot, farrow::offType)];
            type->setValueNotifyingHost (type->convertTo0to1 ((float) id));
            // Refreshed right away, so the panel shows the new pedal before the test looks at it.
            panel->refresh();
        }

        // The preset row's text: "Presets" while no preset is current, otherwise the current
        // preset's name.
        juce::String presetRow() const { return panel->presetsButton.getButtonText(); }

        // pedal picks the folder the file goes in and contentPedal the id recorded inside it;
        // making them differ gives a file the panel must refuse to load. Drive 0.25 is the only
        // setting written, and later tests read it back as the board of a loaded preset.
        juce::File userPreset (const juce::String& name, int pedal = rodent, int contentPedal = rodent)
        {
            // The folder may not exist before a pedal's first preset, so it is made here.
            auto folder = FarrowdeckAudioProcessor::getPedalPresetFolder (pedal);
            folder.createDirectory();
            auto file = folder.getChildFile (name + ".farrowpedal");
            juce::XmlElement xml ("FarrowPedal");
            xml.setAttribute ("pedal", contentPedal);
            xml.setAttribute ("Drive", 0.25);
            juce::String error; // not the framework's writeTo, whose temporary name cannot take a long name
            // EXPECT rather than ASSERT, since gtest's ASSERT macros can only be used in functions
            // that return void, and this one returns the file.
            EXPECT_TRUE (farrow::files::writeDocument (xml, file, error)) << error;
            return file;
        }

        /** Types text into the open name entry and presses Return. */
        void typeName (const juce::String& text)
        {
            // An ASSERT failing here returns only from typeName, not from the test; the test's own
            // checks then report what did not happen.
            auto* entry = panel->getNameEntry();
            ASSERT_NE (entry, nullptr);
            entry->setText (text, false);
            // The Return key goes straight to the entry's keyPressed, so no keyboard focus or
            // window is needed.
            entry->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
            // Lets anything the Return queued run before the test checks files, messages or the
            // row.
            pump (20);
        }

        float value (int offset) const { return processor.rawValue (farrow::slotParam (0, offset)); }
    };

    // One case for each kind of slot: empty (0), three pedals in the catalogue, and one id outside
    // it. The unknown id is shown like an empty slot except for its name.
    TEST_F (SlotPanelTest, WhatItShowsForEachKindOfPedal)
    {
        // Added to the end of every knob's tooltip, after that control's own help.
        const juce::String suffix = ".  Double-click: back to where it starts. Click the value under it to type one";
        // The third knob's help in every case, the EQ's included: the EQ's third caption is
        // "High", but testCatalogue took away its own help, so its tooltip falls back to this
        // Level text.
        const juce::String level =
            "Level: the slot's output, into the next slot. Use it to hit the next pedal harder or "
            "softer";
        const auto* rodentInfo = farrow::dsp::findPedal (rodent);
        const auto* eqInfo = farrow::dsp::findPedal (eq);
        const auto* compInfo = farrow::dsp::findPedal (comp);

        // known: the pedal is in the catalogue, so the knobs are enabled and the extra rows shown;
        // meter: the reduction bar is shown, which among these cases is only for the Comp.
        const struct
        {
            int id;
            juce::String name, captions, driveTip, charTip, levelTip;
            bool known, meter;
        } cases[] = {
            { 0, "Empty", "Drive|Character|Level",
              "Drive: how hard the pedal in this slot is pushed (no pedal here yet)",
              "Character: each pedal's own second control (no pedal here yet)", level, false, false },
            { rodent, "Rodent", "Drive|" + juce::String (rodentInfo->charName) + "|Level", rodentInfo->driveHelp,
              rodentInfo->charHelp, level, true, false },
            { eq, "EQ", juce::String (eqInfo->driveName) + "|" + eqInfo->charName + "|High", eqInfo->driveHelp,
              eqInfo->charHelp, level, true, false },
            { comp, "Comp", juce::String (compInfo->driveName) + "|" + compInfo->charName + "|Level",
              compInfo->driveHelp, compInfo->charHelp, level, true, true },
            { unknown, "Pedal 99 (not in this version)", "Drive|Character|Level",
              "Drive: how hard the pedal in this slot is pushed (no pedal here yet)",
              "Character: each pedal's own second control (no pedal here yet)", level, false, false },
        };

        // All cases run on the same panel one after another, so each one also checks that a change
        // of pedal replaces everything the previous pedal set.
        for (const auto& c : cases)
        {
            SCOPED_TRACE ("pedal " + juce::String (c.id).toStdString());
            putPedal (c.id);

            EXPECT_EQ (panel->nameButton.getButtonText(), c.name);
            // All three captions are joined into one string, so one mismatch shows the whole row.
            EXPECT_EQ (panel->driveKnob.getLabel() + "|" + panel->charKnob.getLabel() + "|"
                           + panel->levelKnob.getLabel(),
                       c.captions);
            EXPECT_EQ (panel->driveKnob.getSlider().getTooltip(), c.driveTip + suffix);
            EXPECT_EQ (panel->charKnob.getSlider().getTooltip(), c.charTip + suffix);
            EXPECT_EQ (panel->levelKnob.getSlider().getTooltip(), c.levelTip + suffix);

            // Empty and unknown slots keep their knobs but disable them.
            for (auto* knob : { &panel->driveKnob, &panel->charKnob, &panel->levelKnob })
                EXPECT_EQ (knob->isEnabled(), c.known) << knob->getLabel();
            // Band, mix, details and the whole preset row appear only for a known pedal.
            for (auto* known : std::initializer_list<juce::Component*> {
                     &panel->band, &panel->mix, &panel->detailsButton, &panel->prevPresetButton,
                     &panel->nextPresetButton, &panel->presetsButton })
                EXPECT_EQ (known->isVisible(), c.known) << known->getTitle();
            EXPECT_EQ (panel->reduction.isVisible(), c.meter);
            // The pedal arrows are visible in every case, the empty and unknown ones included.
            EXPECT_TRUE (panel->prevPedalButton.isVisible());
            EXPECT_TRUE (panel->nextPedalButton.isVisible());
            // The footswitch learns whether there is a pedal from the same rule as the knobs.
            EXPECT_EQ (panel->footswitch.hasPedal, c.known);
            // Choosing a pedal never makes a preset current, so the row reads Presets in every
            // case.
            EXPECT_EQ (panel->presetsButton.getButtonText(), "Presets");

            // A known pedal's catalogue colour, or textFaint for an empty or unknown slot; the
            // footswitch LED is that colour brightened by 0.2.
            const auto colour = c.known ? juce::Colour (testCatalogue (c.id)->colour) : theme::textFaint;
            EXPECT_EQ (panel->driveKnob.getKnobColour(), colour);
            EXPECT_EQ (panel->footswitch.led, colour.brighter (0.2f));
        }
    }

    TEST_F (SlotPanelTest, EveryChildSitsWhereTheCardPutsIt)
    {
        // The Comp is the case in which every child is visible, the reduction bar included, so
        // every bound is checked.
        putPedal (comp); // every child visible
        const struct
        {
            juce::Component* child;
            juce::Rectangle<int> bounds;
        } cases[] = {
            { &panel->prevPedalButton, { 30, 12, 17, 24 } },
            { &panel->nameButton, { 49, 12, 92, 24 } },
            { &panel->nextPedalButton, { 143, 12, 17, 24 } },
            { &panel->detailsButton, { 162, 12, 22, 24 } },
            { &panel->prevPresetButton, { 30, 40, 17, 20 } },
            { &panel->presetsButton, { 49, 40, 116, 20 } },
            { &panel->nextPresetButton, { 167, 40, 17, 20 } },
            { &panel->reduction, { 51, 64, 112, 4 } },
            { &panel->driveKnob, { 4, 78, 60, 84 } },
            { &panel->charKnob, { 68, 78, 60, 84 } },
            { &panel->levelKnob, { 132, 78, 60, 84 } },
            { &panel->band, { 12, 172, 172, 30 } },
            { &panel->mix, { 12, 206, 172, 28 } },
            { &panel->footswitch, { 60, 242, 76, 96 } },
        };
        // Worked check of the knob row: three knobs 60 wide with 4 px gaps sit at x 4, 68 (4+60+4)
        // and 132 (68+60+4), ending at 192 and leaving 4 px of the card's 196 on the right.
        EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (0, 0, 196, 354));
        // Each mismatch names the child by its title.
        for (const auto& c : cases)
            EXPECT_EQ (c.child->getBounds(), c.bounds) << c.child->getTitle();

        // Back to front in this order, so the footswitch and the preset row take clicks first.
        EXPECT_EQ (panel->getIndexOfChildComponent (&panel->nameButton), 0);
        // The footswitch is the last child, so it is the front-most one.
        EXPECT_EQ (panel->getIndexOfChildComponent (&panel->footswitch), panel->getNumChildComponents() - 1);
    }

    TEST_F (SlotPanelTest, EveryControlIsBoundToItsOwnSlot)
    {
        // Slot 3 rather than 0, so a control bound to slot 0's parameters would show up here.
        makePanel (3);
        putPedal (comp, 3);
        // Slot 3's six controls use indices 38 to 43; the band's low and high, 41 and 43, sit on
        // either side of the mix at 42.
        EXPECT_EQ (panel->driveKnob.getParamIndex(), 38);
        EXPECT_EQ (panel->charKnob.getParamIndex(), 39);
        EXPECT_EQ (panel->levelKnob.getParamIndex(), 40);
        EXPECT_EQ (panel->band.getLowIndex(), 41);
        EXPECT_EQ (panel->band.getHighIndex(), 43);
        EXPECT_EQ (panel->mix.getParamIndex(), 42);

        // The footswitch switches this slot's On; the bar reads this slot's reduction.
        panel->footswitch.setToggleState (false, juce::sendNotificationSync);
        EXPECT_EQ (processor.rawValue (farrow::slotParam (3, farrow::offOn)), 0.0f);
        // Slot 2's On stays at 1, so the footswitch writes only its own slot.
        EXPECT_EQ (processor.rawValue (farrow::slotParam (2, farrow::offOn)), 1.0f);

        // Slot 2 gets the larger value, 20 dB against 6, so a bar that read the wrong slot, or the
        // largest value, would show 20.
        processor.meters.raise (farrow::meter::slotReduction (2), 20.0f);
        processor.meters.raise (farrow::meter::slotReduction (3), 6.0f);
        processor.meters.take(); // as the board view's tick does
        // The bar reads the taken meters only on a refresh.
        panel->refresh();
        // Only slot 3's 6 dB appears.
        EXPECT_FLOAT_EQ (panel->reduction.getShownDb(), 6.0f);
    }

    //==============================================================================
    struct DragLog
    {
        // The drag callbacks in the order they came, as text; start carries the panel's slot, so a
        // test can tell which panel began the drag.
        juce::StringArray events;

        void attach (SlotPanel& p)
        {
            // x is the value the panel passes on, which the tests expect in the parent's
            // coordinates.
            p.onDragStart = [this] (SlotPanel& s, int x)
            { events.add ("start " + juce::String (s.getSlot()) + " " + juce::String (x)); };
            p.onDrag = [this] (SlotPanel&, int x) { events.add ("drag " + juce::String (x)); };
            p.onDragEnd = [this] (SlotPanel&) { events.add ("end"); };
        }
    };

    TEST_F (SlotPanelTest, ADragStartsAtSixPixelsAndReportsXInTheBoardsCoordinates)
    {
        // Slot 1, so the start event's slot number differs from the default panel's 0.
        makePanel (1);
        juce::Component board;
        board.setSize (1278, 620);
        board.setVisible (true);
        // The panel sits in a board-sized parent, so board and panel coordinates differ by the
        // panel's position.
        board.addAndMakeVisible (*panel);
        // With x offset 226, a press at board x 236 lands at panel x 10, and the xs the log shows
        // are board xs.
        panel->setTopLeftPosition (226, 62);
        DragLog log;
        log.attach (*panel);

        Mouse mouse (board);
        // The point is chosen so that the press goes to the panel itself and not to a child.
        const juce::Point<float> bare (236.0f, 300.0f); // left of the footswitch
        // Stops here if a child took the press, since then the drag would not be the panel's.
        ASSERT_EQ (mouse.press (bare), panel.get());
        // An offset of (3, 4) is a distance of 5 (9 + 16 = 25), one short of the 6 that starts a
        // drag.
        mouse.drag (bare + juce::Point<float> (3.0f, 4.0f)); // 5 px
        EXPECT_TRUE (log.events.isEmpty());
        EXPECT_FALSE (panel->isDragging());

        // 6 px along x alone: this move crosses the threshold, so it both starts the drag and
        // reports it, at 236 + 6 = 242.
        mouse.drag (bare + juce::Point<float> (6.0f, 0.0f));
        // Reported at 236 + 40 = 276; the y offset of 10 does not show in the callbacks.
        mouse.drag (bare + juce::Point<float> (40.0f, 10.0f));
        mouse.release();
        // The crossing move gives both a start and a drag at the same x, then each later move
        // gives a drag, then the release gives an end.
        EXPECT_EQ (log.events.joinIntoString ("|"), "start 1 242|drag 242|drag 276|end");
        EXPECT_FALSE (panel->isDragging());
    }

    TEST_F (SlotPanelTest, APopupPressNeverDrags)
    {
        DragLog log;
        log.attach (*panel);
        Mouse mouse (*panel);
        // A right press, a ctrl press and a right press with shift: each drag is 80 px, far past
        // the 6 px that starts a drag for a plain press.
        for (int m : { mods::right, mods::ctrl, mods::right | mods::shift })
        {
            // On the bare card, left of the footswitch, which starts at panel x 60.
            mouse.dragFromTo ({ 10.0f, 300.0f }, { 90.0f, 300.0f }, m);
            mouse.dragFromTo ({ 95.0f, 24.0f }, { 175.0f, 24.0f }, m); // on the name button
        }
        // Not one start, drag or end from any of the six drags.
        EXPECT_TRUE (log.events.isEmpty());
    }

    TEST_F (SlotPanelTest, TheNameButtonDragsLikeThePanelAndItsReleaseIsNoClick)
    {
        putPedal (rodent);
        DragLog log;
        log.attach (*panel);
        int clicks = 0;
        // Counts any click the release makes; the drag must swallow it.
        panel->nameButton.onClick = [&] { ++clicks; };

        juce::Component board;
        board.setSize (1278, 620);
        board.setVisible (true);
        board.addAndMakeVisible (*panel);
        // With offset (16, 62), the press at board (111, 86) is panel (95, 24), inside the name
        // button's bounds {49, 12, 92, 24}.
        panel->setTopLeftPosition (16, 62);

        Mouse mouse (board);
        // The name button, not the panel, must get the press, so that the panel's drag rule is
        // tested through its child.
        ASSERT_EQ (mouse.press ({ 111.0f, 86.0f }), &panel->nameButton);
        mouse.drag ({ 116.0f, 86.0f });
        EXPECT_TRUE (log.events.isEmpty()) << "5 px is still a click";
        // 117 - 111 = 6 px, enough to start the drag.
        mouse.drag ({ 117.0f, 86.0f });
        EXPECT_TRUE (panel->isDragging());
        mouse.release();

        // The x reported is the board x, 117, just as for a press on the panel itself.
        EXPECT_EQ (log.events.joinIntoString ("|"), "start 0 117|drag 117|end");
        EXPECT_EQ (clicks, 0);
        EXPECT_FALSE (panel->isDragging());
        // The button is not left looking pressed after its release was swallowed.
        EXPECT_EQ (panel->nameButton.getState(), juce::Button::buttonNormal);
    }

    TEST_F (SlotPanelTest, ALiftedPanelIsTranslucentAndOutlined)
    {
        putPedal (rodent);
        panel->setLifted (true);
        // Within one 8-bit step of 0.88.
        EXPECT_NEAR (panel->getAlpha(), 0.88f, 1.0f / 255.0f);
        const auto lifted = snapshot (*panel);
        panel->setLifted (false);
        EXPECT_FLOAT_EQ (panel->getAlpha(), 1.0f);
        const auto down = snapshot (*panel);

        // (1, 177) is on the left edge halfway down the 354 px card, where the outline is; (20,
        // 300) is inside, where the fill must stay the same whether the panel is lifted or not.
        EXPECT_NE (lifted.getPixelAt (1, 177), down.getPixelAt (1, 177)) << "the outline";
        EXPECT_EQ (lifted.getPixelAt (20, 300), down.getPixelAt (20, 300)) << "the fill inside";
    }

    //==============================================================================
    TEST_F (SlotPanelTest, PicturesOfAnEmptySlotAPedalAndACompressor)
    {
        const auto rodentColour = juce::Colour (farrow::dsp::findPedal (rodent)->colour);
        const struct
        {
            int id;
            const char* picture;
            juce::Colour fill, number;
        } cases[] = {
            { 0, "slot-empty", theme::panel, theme::textFaint },
            { rodent, "slot-rodent", theme::panel.interpolatedWith (rodentColour, 0.16f), rodentColour },
            { comp, "slot-comp",
              theme::panel.interpolatedWith (juce::Colour (farrow::dsp::findPedal (comp)->colour), 0.16f),
              juce::Colour (farrow::dsp::findPedal (comp)->colour) },
        };
        // One picture per case, each saved under its name so it can be looked at.
        for (const auto& c : cases)
        {
            putPedal (c.id);
            const auto picture = snapshot (*panel);
            savePicture (picture, c.picture, 2);
            // Both the inside of the card and its left edge at x 6 carry the fill: the panel
            // colour moved 16% toward the pedal's colour, or the plain panel colour for an empty
            // slot, within a tolerance of 1.
            expectSamples (picture, { { { 20, 300 }, c.fill, "card" }, { { 6, 177 }, c.fill, "card's left edge" } }, 1);

            // The slot number is drawn in the pedal's colour (or faint): some pixel of its box has it.
            bool numberSeen = false;
            // Scans x 12 to 27 and y 14 to 33, stopping at the first pixel within 8 of the
            // expected colour.
            for (int y = 14; y < 34 && ! numberSeen; ++y)
                for (int x = 12; x < 28 && ! numberSeen; ++x)
                    numberSeen = hasColourAt (picture, { x, y }, c.number, 8);
            EXPECT_TRUE (numberSeen) << c.picture;
        }

        // Off, the card is barely tinted and its outline fainter.
        putPedal (rodent);
        auto* on = processor.params[(size_t) farrow::slotParam (0, farrow::offOn)];
        // The slot's On parameter at 0, the same one the footswitch writes.
        on->setValueNotifyingHost (0.0f);
        // The panel picks up the new On value only on a refresh.
        panel->refresh();
        // 5% toward the pedal's colour when off, against 16% when on.
        expectSamples (snapshot (*panel),
                       { { { 20, 300 }, theme::panel.interpolatedWith (rodentColour, 0.05f), "off" } }, 1);
    }

    TEST_F (SlotPanelTest, AnEmptySlotHasADashedOutlineAndSaysTheSignalPassesStraightThrough)
    {
        // Id 0 empties the slot.
        putPedal (0);
        const auto picture = snapshot (*panel);
        // Along the left edge the dashes alternate with the fill.
        int outline = 0, gaps = 0;
        // The column x = 1 from y 30 to 319 is 290 pixels; each counts as gap when within 6 of the
        // panel fill and as outline otherwise, and both counts above 60 rule out a solid line and
        // no line at all.
        for (int y = 30; y < 320; ++y)
            (hasColourAt (picture, { 1, y }, theme::panel, 6) ? gaps : outline)++;
        EXPECT_GT (outline, 60);
        EXPECT_GT (gaps, 60);

        bool text = false;
        // Any pixel more than 12 from the panel fill in x 14 to 181, y 158 to 197 counts as the
        // empty slot's text.
        for (int y = 158; y < 198 && ! text; ++y)
            for (int x = 14; x < 182 && ! text; ++x)
                text = ! hasColourAt (picture, { x, y }, theme::panel, 12);
        EXPECT_TRUE (text) << "the empty-slot text";
    }

    //==============================================================================
    TEST_F (SlotPanelTest, ThePresetRowShowsPresetsUntilAPresetIsLoadedOrSaved)
    {
        // A pedal with no user presets, so the list holds only the Default and factory entries.
        putPedal (rodent);
        EXPECT_EQ (presetRow(), "Presets");

        panel->stepPedalPreset (1); // from nothing: the first entry
        EXPECT_EQ (presetRow(), "Default");
        panel->stepPedalPreset (-1); // wraps back to the last
        // With no user presets, the last entry is the factory preset Dull Roar.
        EXPECT_EQ (presetRow(), "Dull Roar");
        panel->stepPedalPreset (1);
        EXPECT_EQ (presetRow(), "Default");

        // false opens save as; with a factory preset current the entry offers a fresh name rather
        // than the factory one.
        panel->beginPresetName (false);
        EXPECT_EQ (panel->getNameEntry()->getText(), "My preset");
        // The leading and trailing spaces are dropped: the row and the file on disk both use
        // "Mine".
        typeName ("  Mine ");
        EXPECT_EQ (presetRow(), "Mine");
        EXPECT_TRUE (
            FarrowdeckAudioProcessor::getPedalPresetFolder (rodent).getChildFile ("Mine.farrowpedal").existsAsFile());
        // A save that works reports nothing.
        EXPECT_TRUE (messages.isEmpty());

        // Own now: save as and rename both start from its name.
        panel->beginPresetName (false);
        EXPECT_EQ (panel->getNameEntry()->getText(), "Mine");
        // true opens rename, which also starts from the current user preset's name.
        panel->beginPresetName (true);
        EXPECT_EQ (panel->getNameEntry()->getText(), "Mine");
    }

    TEST_F (SlotPanelTest, ABlankNameDoesNothingAndAPedalChangeClosesTheEntryWithoutSaving)
    {
        putPedal (rodent);
        // Both save as (false) and rename (true).
        for (bool rename : { false, true })
        {
            panel->beginPresetName (rename);
            // A name of spaces alone counts as blank: no message, no file, and the row unchanged.
            typeName ("   ");
            EXPECT_EQ (presetRow(), "Presets");
            EXPECT_TRUE (messages.isEmpty());
        }
        // Not even the folder was made, so a blank name stops before anything is written.
        EXPECT_FALSE (FarrowdeckAudioProcessor::getPedalPresetFolder (rodent).exists());

        panel->beginPresetName (false);
        ASSERT_NE (panel->getNameEntry(), nullptr);
        // A change of pedal while the entry is open closes it.
        putPedal (comp);
        EXPECT_EQ (panel->getNameEntry(), nullptr);
        // The name entered for the Rodent was not saved when the entry closed.
        EXPECT_FALSE (FarrowdeckAudioProcessor::getPedalPresetFolder (rodent).exists());

        putPedal (0);
        // With no pedal, beginPresetName opens nothing.
        panel->beginPresetName (false);
        EXPECT_EQ (panel->getNameEntry(), nullptr) << "no entry without a pedal";
    }

    TEST_F (SlotPanelTest, FailuresAreReportedUnderTheirTitles)
    {
        putPedal (rodent);
        userPreset ("Other", rodent, 2); // a file that belongs to the Fold
        userPreset ("Mine");
        userPreset ("Taken");

        // A file whose recorded pedal differs from its folder's pedal is refused with a message;
        // Mine then loads, so the failures below start from a current user preset.
        ASSERT_TRUE (runMenuItem (panel->makePresetMenu(), { "Other" }));
        ASSERT_TRUE (runMenuItem (panel->makePresetMenu(), { "Mine" }));
        EXPECT_EQ (presetRow(), "Mine");

        // Three attempts on Mine, in the order the expected messages list them: a rename onto an
        // existing name, a rename to "?*", and a save as onto an existing name. None of them
        // overwrites Taken.
        panel->beginPresetName (true);
        typeName ("Taken");
        panel->beginPresetName (true);
        // "?*" is reported in the same way as a name with nothing in it.
        typeName ("?*");
        panel->beginPresetName (false);
        typeName ("Taken");

        // Not replaced: a folder that holds something stands where the preset file would go.
        const auto blocked =
            FarrowdeckAudioProcessor::getPedalPresetFolder (rodent).getChildFile ("Blocked.farrowpedal");
        // Creating a file inside the preset's path makes that path a folder with something in it.
        blocked.getChildFile ("inside").create();
        panel->beginPresetName (false);
        typeName ("Blocked");

        // Each failure is reported once, under the title of its act (loaded, renamed, saved), in
        // the order the acts were made.
        EXPECT_EQ (messages.joinIntoString ("\n"), "Preset not loaded: Other.farrowpedal is not a preset of Rodent\n"
                                                   "Preset not renamed: There is already a preset called Taken\n"
                                                   "Preset not renamed: A preset needs a name\n"
                                                   "Preset not saved: There is already a preset called Taken\n"
                                                   "Preset not saved: Could not write "
                                                       + blocked.getFullPathName() + ": it is not a preset of Rodent");
        // After every failure, Mine is still current.
        EXPECT_EQ (presetRow(), "Mine");
    }

    TEST_F (SlotPanelTest, DeleteTrashesTheFileAndTheRowShowsPresets)
    {
        putPedal (rodent);
        const auto file = userPreset ("Mine");
        // The fake desktop keeps its trash under the test home, so the test can read what a trash
        // put there.
        FakeDesktop desktop (home.home.getChildFile ("Trash"));
        ScopedDesktop scoped (desktop);

        // The Delete item appears only while a user preset is current, and it quotes that preset's
        // name.
        ASSERT_TRUE (runMenuItem (panel->makePresetMenu(), { "Mine" }));
        EXPECT_EQ (presetRow(), "Mine");
        ASSERT_TRUE (runMenuItem (panel->makePresetMenu(), { "Delete \"Mine\"" }));

        EXPECT_FALSE (file.exists());
        // The file goes to files/ in the trash, and its record goes to info/ under the file's name
        // plus .trashinfo.
        EXPECT_TRUE (home.home.getChildFile ("Trash/files/Mine.farrowpedal").existsAsFile());
        // The record's Path= line holds the file's full original path, with each space written as
        // %20.
        EXPECT_TRUE (home.home.getChildFile ("Trash/info/Mine.farrowpedal.trashinfo")
                         .loadFileAsString()
                         .contains ("Path=" + file.getFullPathName().replace (" ", "%20") + "\n"));
        EXPECT_EQ (presetRow(), "Presets");
        // With nothing current after the delete, the menu offers no Delete item.
        EXPECT_FALSE (describeMenu (panel->makePresetMenu()).contains ("Delete"));

        // Neither trash nor delete works: reported, and everything stays.
        const auto again = userPreset ("Again");
        ASSERT_TRUE (runMenuItem (panel->makePresetMenu(), { "Again" }));
        // Both ways of removing the file fail.
        desktop.trashWorks = desktop.deleteWorks = false;
        ASSERT_TRUE (runMenuItem (panel->makePresetMenu(), { "Delete \"Again\"" }));
        // One message for the whole delete, though both ways were tried.
        EXPECT_EQ (messages.joinIntoString ("\n"), "Preset not deleted: Could not delete Again.farrowpedal");
        EXPECT_TRUE (again.existsAsFile());
        // The preset stays current, since its file is still there.
        EXPECT_EQ (presetRow(), "Again");
    }

    TEST_F (SlotPanelTest, DeleteTrashesAPresetWhoseNameFillsAFileName)
    {
        // 121 accented letters: a 254-byte file name, too long for "<name>.trashinfo".
        putPedal (rodent);
        // 121 repeats of two bytes each come to 242 bytes; with the 12 bytes of ".farrowpedal"
        // that is 254, which the next line checks.
        const auto name = juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), 121);
        const auto file = userPreset (name);
        ASSERT_EQ ((int) file.getFileName().getNumBytesAsUTF8(), 254);
        // Kept so the trashed copy can be compared byte for byte.
        const auto bytes = file.loadFileAsString();
        FakeDesktop desktop (home.home.getChildFile ("Trash"));
        ScopedDesktop scoped (desktop);

        ASSERT_TRUE (runMenuItem (panel->makePresetMenu(), { name }));
        // The item quotes the name cut to fit the menu.
        ASSERT_TRUE (runMenuItem (panel->makePresetMenu(), { LookAndFeel::quotingMenuItem ("Delete ", name) }));

        EXPECT_FALSE (file.exists());
        // The long name does not make the panel fall back to deleting the file outright.
        EXPECT_TRUE (desktop.deleted.isEmpty()) << "trashed, not deleted outright";
        EXPECT_TRUE (messages.isEmpty()) << messages.joinIntoString ("\n");
        // The trashed copy keeps the first 116 letters: 232 bytes plus 12 makes 244, and its
        // record's name, with the 10 bytes of ".trashinfo" added, makes 254.
        const auto kept = name.substring (0, 116) + ".farrowpedal";
        EXPECT_EQ (home.home.getChildFile ("Trash/files/" + kept).loadFileAsString(), bytes);
        // The record still holds the full original name, each letter's two bytes percent-escaped.
        const auto escaped = file.getParentDirectory().getFullPathName().replace (" ", "%20") + "/"
                             + juce::String::repeatedString ("%C3%A9", 121) + ".farrowpedal";
        EXPECT_TRUE (home.home.getChildFile ("Trash/info/" + kept + ".trashinfo")
                         .loadFileAsString()
                         .contains ("\nPath=" + escaped + "\n"));
        EXPECT_EQ (presetRow(), "Presets");
    }

    TEST_F (SlotPanelTest, ShowTheFolderMakesItAndRevealsIt)
    {
        // The Comp's folder has never been made in this test.
        putPedal (comp);
        FakeDesktop desktop;
        ScopedDesktop scoped (desktop);
        const auto folder = FarrowdeckAudioProcessor::getPedalPresetFolder (comp);
        // The folder does not exist yet, so the item must make it before revealing it.
        ASSERT_FALSE (folder.exists());

        ASSERT_TRUE (runMenuItem (panel->makePresetMenu(), { "Show the folder" }));
        EXPECT_TRUE (folder.isDirectory());
        // Revealed exactly once, and it is the pedal's folder.
        ASSERT_EQ (desktop.revealed.size(), 1);
        EXPECT_EQ (desktop.revealed[0], folder);
        EXPECT_TRUE (messages.isEmpty());

        // A desktop without a file browser: the user learns where the folder is.
        desktop.revealWorks = false;
        ASSERT_TRUE (runMenuItem (panel->makePresetMenu(), { "Show the folder" }));
        // The message gives the folder's full path, so the user can find it without a browser.
        EXPECT_EQ (messages.joinIntoString ("\n"),
                   "Folder not shown: Could not open a file browser. The folder is " + folder.getFullPathName());
    }

    TEST_F (SlotPanelTest, UndoOfALoadBringsBackThePresetShownAndSaveOverWritesThatOne)
    {
        putPedal (rodent);
        const auto mine = userPreset ("Mine");
        // A name starting with a dot is listed and loaded like any other.
        const auto hidden = userPreset (".hidden");
        ASSERT_TRUE (runMenuItem (panel->makePresetMenu(), { "Mine" }));
        // Kept to show later that a save over leaves this preset's file alone.
        const auto hiddenBytes = hidden.loadFileAsString();

        ASSERT_TRUE (runMenuItem (panel->makePresetMenu(), { ".hidden" }));
        EXPECT_EQ (presetRow(), ".hidden");
        // The load of .hidden is undone through the processor's history.
        ASSERT_TRUE (processor.history->undo());
        // The panel picks up the undone preset name only on a refresh.
        panel->refresh();
        EXPECT_EQ (presetRow(), "Mine");
        // The menu ticks the preset that is current after the undo.
        EXPECT_TRUE (findMenuItem (panel->makePresetMenu(), { "Mine" })->isTicked);

        // Save over goes to the preset current after the undo, Mine.
        ASSERT_TRUE (runMenuItem (panel->makePresetMenu(), { "Save over \"Mine\"" }));
        EXPECT_EQ (hidden.loadFileAsString(), hiddenBytes) << "the preset loaded and undone is left alone";
        // userPreset never writes a pedalName, so finding one shows that the save wrote Mine.
        EXPECT_TRUE (mine.loadFileAsString().contains ("pedalName=\"Rodent\"")) << "written by the save";

        // Redo loads .hidden again, and the row follows after a refresh.
        ASSERT_TRUE (processor.history->redo());
        panel->refresh();
        EXPECT_EQ (presetRow(), ".hidden");
        EXPECT_TRUE (messages.isEmpty());
    }

    TEST_F (SlotPanelTest, ItemsChosenAfterAHostRestoredAnotherPresetWriteNothing)
    {
        // Mine is current when a menu is made; before an item is chosen the host
        // restores a project whose slot holds Other, another of the user's presets.
        putPedal (rodent);
        const auto mine = userPreset ("Mine");
        const auto other = userPreset ("Other");
        ASSERT_TRUE (runMenuItem (panel->makePresetMenu(), { "Other" }));
        // The project is saved while Other is current, so restoring it later makes Other the
        // slot's preset again.
        juce::MemoryBlock project;
        processor.getStateInformation (project);
        FakeDesktop desktop (home.home.getChildFile ("Trash"));
        ScopedDesktop scoped (desktop);
        // Both files' contents joined, so any write to either shows.
        const auto bytes = [&] { return mine.loadFileAsString() + "|" + other.loadFileAsString(); };
        const auto before = bytes();

        // One pass for each item that acts on the current preset.
        for (const char* item : { "Save over \"Mine\"", "Rename \"Mine\"...", "Delete \"Mine\"" })
        {
            ASSERT_TRUE (runMenuItem (panel->makePresetMenu(), { "Mine" }));
            // A board unlike either file.
            processor.params[(size_t) farrow::slotParam (0, farrow::offDrive)]->setValueNotifyingHost (0.9f);
            // The menu is made while Mine is current, so its items are about Mine.
            const auto menu = panel->makePresetMenu();
            // The restore makes Other current before the item is chosen.
            processor.setStateInformation (project.getData(), (int) project.getSize());
            // The stale menu's item runs, but it is acting on a preset that is no longer current.
            ASSERT_TRUE (runMenuItem (menu, { item }));

            EXPECT_EQ (bytes(), before) << item;
            EXPECT_EQ (panel->getNameEntry(), nullptr) << item << ": no name asked for";
            EXPECT_TRUE (desktop.trashed.isEmpty() && desktop.deleted.isEmpty()) << item;
            // The slot keeps the project's preset name, so the item neither loaded nor renamed
            // anything.
            EXPECT_EQ (processor.getSlotPresetName (0), "Other") << item;
        }

        // A name typed for a rename while the host restores: nothing is renamed.
        ASSERT_TRUE (runMenuItem (panel->makePresetMenu(), { "Mine" }));
        // Opens the rename entry while Mine is still current.
        ASSERT_TRUE (runMenuItem (panel->makePresetMenu(), { "Rename \"Mine\"..." }));
        // The restore comes between opening the entry and typing the name.
        processor.setStateInformation (project.getData(), (int) project.getSize());
        // Typing the name does nothing, since Mine is no longer current.
        typeName ("Renamed");
        // Both files are still there under their own names.
        EXPECT_TRUE (mine.existsAsFile() && other.existsAsFile());
        EXPECT_FALSE (mine.getSiblingFile ("Renamed.farrowpedal").exists());
        EXPECT_EQ (processor.getSlotPresetName (0), "Other");
        // The refused rename reports nothing.
        EXPECT_TRUE (messages.isEmpty()) << messages.joinIntoString ("\n");

        // Chosen while Mine is still current, the items act.
        ASSERT_TRUE (runMenuItem (panel->makePresetMenu(), { "Mine" }));
        // The menu is made while Mine is current; after the restore, Mine is loaded again, so Mine
        // is current once more when the old menu's Delete is chosen.
        const auto menu = panel->makePresetMenu();
        processor.setStateInformation (project.getData(), (int) project.getSize());
        ASSERT_TRUE (runMenuItem (panel->makePresetMenu(), { "Mine" })); // the project's board, then Mine again
        // The item acts, since Mine is current when it is chosen, though a restore came in
        // between.
        ASSERT_TRUE (runMenuItem (menu, { "Delete \"Mine\"" }));
        EXPECT_FALSE (mine.exists());
        // The trash holds Mine and nothing else.
        EXPECT_EQ (desktop.trashed, juce::Array<juce::File> (mine));
    }

    TEST_F (SlotPanelTest, ARestoreThatLandsInASaveOverARenameOrADeleteLeavesTheSlotTheProjectsPreset)
    {
        // Mine is current and the board unlike either file when the user acts; in the
        // middle of the act a host thread restores a project whose slot holds Other:
        // as Mine's file is renamed into place, or at the act's first look at Mine's
        // file, between its check that Mine is still current and what it does to Mine.
        // The act is done on Mine, and then the project's board and preset name take over.
        putPedal (rodent);
        const auto mine = userPreset ("Mine");
        userPreset ("Other");
        ASSERT_TRUE (runMenuItem (panel->makePresetMenu(), { "Other" }));
        // The project holds Other as the slot's preset and its board, with Drive at Other's 0.25.
        const auto project = stateOf (processor);
        FakeDesktop desktop (home.home.getChildFile ("Trash"));
        ScopedDesktop scoped (desktop);
        // Slot 0's Drive parameter; its value tells the project's board (0.25) apart from the
        // board the user acts on (0.9).
        const auto drive = processor.params[(size_t) farrow::slotParam (0, farrow::offDrive)];

        enum class Moment
        {
            rename,   // a rename of a file of ours
            firstLook // the first look at Mine's file
        };
        struct Case
        {
            const char* item;
            const char* typed;     // typed into the name entry the item opens, or none
            juce::String expected; // the name Mine has afterwards in the pedal's folder; none: trashed
            Moment moment;
        };
        // Each of the three items at each of the two moments; expected is the name Mine's content
        // has afterwards, and an empty one means Mine was trashed.
        const Case cases[] = {
            { "Save over \"Mine\"", nullptr, "Mine.farrowpedal", Moment::rename },
            { "Rename \"Mine\"...", "Renamed", "Renamed.farrowpedal", Moment::rename },
            { "Delete \"Mine\"", nullptr, {}, Moment::rename },
            { "Save over \"Mine\"", nullptr, "Mine.farrowpedal", Moment::firstLook },
            { "Rename \"Mine\"...", "Renamed", "Renamed.farrowpedal", Moment::firstLook },
            { "Delete \"Mine\"", nullptr, {}, Moment::firstLook },
        };
        for (const auto& c : cases)
        {
            const auto what = juce::String (c.item) + (c.moment == Moment::rename ? " at a rename" : " at a look");
            SCOPED_TRACE (what.toStdString());
            // A delete case trashes Mine, so it is written again for the next case.
            if (! mine.existsAsFile())
                userPreset ("Mine"); // trashed by the case before
            // Each case checks only its own trashing.
            desktop.trashed.clear();
            ASSERT_TRUE (runMenuItem (panel->makePresetMenu(), { "Mine" }));
            // The board the user acts on, at 0.9, differs from both files' 0.25 and from the
            // restored board.
            drive->setValueNotifyingHost (0.9f);
            // The menu is made while Mine is current and the board is at 0.9.
            const auto menu = panel->makePresetMenu();
            // Mine's content before the act, to follow it through a rename.
            const auto held = mine.loadFileAsString();

            // Counts restores that have landed; every case must end with exactly one.
            std::atomic<int> landed { 0 };
            const auto land = [&]
            {
                ++landed;
                // The restore runs on a thread of its own, as a host's would, and join finishes it
                // before the file call the hook sits in goes on.
                std::thread host ([&] { restore (processor, project); });
                host.join();
            };
            fileCalls::Hooks hooks;
            if (c.moment == Moment::rename)
                hooks.beforeRename = [&] (const std::string& from, const std::string&)
                {
                    // Any rename whose source path contains "farrow" lands a restore; landed is
                    // not checked here, so the act must make exactly one such rename for the count
                    // to end at 1.
                    if (juce::String (from).contains ("farrow"))
                        land();
                };
            else
                hooks.beforeLook = [&, path = mine.getFullPathName().toStdString()] (const std::string& looked)
                {
                    // Only the first look at Mine's own path lands a restore; later looks pass
                    // through.
                    if (looked == path && landed == 0)
                        land();
                };
            {
                // A typed name acts when it is typed: the item only opens the entry.
                std::optional<fileCalls::ScopedHooks> landing;
                // An item that acts at once gets the hooks before it runs.
                if (c.typed == nullptr)
                    landing.emplace (hooks);
                ASSERT_TRUE (runMenuItem (menu, { c.item }));
                if (c.typed != nullptr)
                {
                    // For a typed name the hooks go on only after the item has opened the entry,
                    // so only the act the name starts can land a restore.
                    landing.emplace (hooks);
                    typeName (c.typed);
                }
            }
            // Exactly one restore landed, so the act and the restore really overlapped.
            ASSERT_EQ (landed.load(), 1);

            EXPECT_EQ (processor.getSlotPresetName (0), juce::String ("Other")) << "the project's";
            // The board ends up as the project's 0.25, not the 0.9 the act began with.
            EXPECT_FLOAT_EQ (drive->getValue(), 0.25f) << "the project's board";
            const auto folder = mine.getParentDirectory();
            if (c.expected.isEmpty())
            {
                EXPECT_FALSE (mine.exists());
                EXPECT_EQ (desktop.trashed, juce::Array<juce::File> (mine));
            }
            else if (c.typed == nullptr)
            {
                const auto saved = juce::parseXML (mine);
                ASSERT_NE (saved, nullptr);
                // The save over wrote the 0.9 board, which was read before the restore landed.
                EXPECT_NEAR (saved->getDoubleAttribute ("Drive"), 0.9, 1.0e-6) << "the board saved over";
            }
            else
            {
                // The renamed file holds Mine's content unchanged.
                EXPECT_EQ (folder.getChildFile (c.expected).loadFileAsString(), held);
                EXPECT_FALSE (mine.exists());
                ASSERT_TRUE (folder.getChildFile (c.expected).moveFileTo (mine)); // Mine again for the next
            }
            // Other's file, the project's preset, is not touched by the act.
            EXPECT_TRUE (folder.getChildFile ("Other.farrowpedal").existsAsFile()) << "the project's preset";
            // An act overtaken by a restore still reports nothing.
            EXPECT_TRUE (messages.isEmpty()) << messages.joinIntoString ("\n");
        }
    }

    TEST_F (SlotPanelTest, WhileAHostRestoreIsBeingAppliedTheItemsAndTheNameEntrySayWhyTheyDidNothing)
    {
        // Mine is current and the board unlike any file when the user acts; meanwhile a
        // host thread is applying a restore of a project with a Comp in the slot, and
        // has yet to give the slot its preset name.
        putPedal (rodent);
        const auto mine = userPreset ("Mine");
        const auto other = userPreset ("Other");
        const auto folder = mine.getParentDirectory();
        juce::MemoryBlock project;
        {
            // A separate processor, so making the project leaves the tested one as it was.
            FarrowdeckAudioProcessor saved;
            saved.choosePedal (0, comp);
            saved.params[(size_t) farrow::numParams - 1]->setValueNotifyingHost (0.7f); // where the restore waits
            // The preset name the restore gives the slot after the last parameter.
            saved.setSlotPresetName (0, "Crunchy");
            // The project holds the Comp, the last parameter at 0.7 and the preset name Crunchy.
            project = stateOf (saved);
        }
        FakeDesktop desktop (home.home.getChildFile ("Trash"));
        ScopedDesktop scoped (desktop);
        const auto drive = processor.params[(size_t) farrow::slotParam (0, farrow::offDrive)];
        const auto macro8 = processor.params[(size_t) farrow::numParams - 1];
        // Every file under the parent of the Rodent's folder, searched recursively and sorted,
        // each with its content, so any write, rename or delete below that folder shows as a
        // difference.
        const auto files = [root = folder.getParentDirectory()]
        {
            auto found = root.findChildFiles (juce::File::findFiles, true);
            found.sort();
            juce::String text;
            for (const auto& file : found)
                text << file.getFullPathName() << "=" << file.loadFileAsString() << "\n";
            return text;
        };

        // Every message in these cases ends with this reason.
        const juce::String why = FarrowdeckAudioProcessor::restoringNow;
        struct Case
        {
            const char* item;
            const char* typed; // typed into the name entry the item opens, or none
            juce::String message;
        };
        // Each item, and each name typed into the entry, with the one message it must give.
        const Case cases[] = {
            { "Save over \"Mine\"", nullptr,
              "Preset not saved: Could not write " + mine.getFullPathName() + ": " + why },
            { "Rename \"Mine\"...", "Renamed", "Preset not renamed: Could not rename Mine.farrowpedal: " + why },
            { "Delete \"Mine\"", nullptr, "Preset not deleted: Could not delete Mine.farrowpedal: " + why },
            // Saved as a new name and as another preset's: the file of the pedal shown,
            // which the name was typed for, though the slot holds the Comp by now.
            { "Save as...", "Yours",
              "Preset not saved: Could not write " + folder.getChildFile ("Yours.farrowpedal").getFullPathName() + ": "
                  + why },
            { "Save as...", "Other", "Preset not saved: Could not write " + other.getFullPathName() + ": " + why },
            { "Save as...", "~", "Preset not saved: Could not save the preset: " + why }, // a name of no file
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.item) + " " + (c.typed != nullptr ? c.typed : ""));
            // Each case starts from the Rodent again, since the case before left the project's
            // Comp in the slot.
            putPedal (rodent);
            ASSERT_TRUE (runMenuItem (panel->makePresetMenu(), { "Mine" }));
            drive->setValueNotifyingHost (0.9f);
            macro8->setValueNotifyingHost (0.0f); // as before the project came, so that its restore writes Macro8
            // The menu is made while Mine is current and the board is unlike any file.
            const auto menu = panel->makePresetMenu();
            // Every file and its content before the act.
            const auto before = files();
            messages.clear();

            {
                // A typed name acts when it is typed: the item only opens the entry.
                std::optional<HeldRestore> held;
                // The restore is started and held before the act; isHeld below confirms it was
                // still unfinished when the act ran.
                if (c.typed == nullptr)
                    held.emplace (processor, project);
                ASSERT_TRUE (runMenuItem (menu, { c.item }));
                if (c.typed != nullptr)
                {
                    // For a typed name the restore is held only after the item has opened the
                    // entry, so the entry itself opens normally.
                    held.emplace (processor, project);
                    typeName (c.typed);
                }
                // The act must have run while the restore was still going on.
                EXPECT_TRUE (held->isHeld()) << "the restore ended before the act";
            }

            // Exactly one message for each case, ending with why it did nothing.
            EXPECT_EQ (messages.joinIntoString ("\n"), c.message);
            // Nothing at all below the preset folders changed.
            EXPECT_EQ (files(), before) << "nothing written, renamed or deleted";
            EXPECT_TRUE (desktop.trashed.isEmpty() && desktop.deleted.isEmpty());
            // Once held has gone out of scope, the slot holds the project's Comp.
            EXPECT_EQ (slotPedalId (processor, 0), comp) << "the project's board";
            EXPECT_EQ (processor.getSlotPresetName (0), "Crunchy") << "and its preset name";
        }
    }

    TEST_F (SlotPanelTest, ARestoreThatLandsInAStepIsAppliedOnceTheStepHasLoaded)
    {
        // The Rodent's list: Default, three factory presets, Mine, Other. Mine is current
        // when the user steps; as the step reads the pedal's folder, a host thread
        // restores a project whose slot holds Other, with a board of its own. The step
        // goes from Mine, and then the project's board and preset name take over.
        putPedal (rodent);
        const auto mine = userPreset ("Mine");
        const auto other = userPreset ("Other");
        const auto drive = processor.params[(size_t) farrow::slotParam (0, farrow::offDrive)];
        ASSERT_TRUE (runMenuItem (panel->makePresetMenu(), { "Other" }));
        // After Other is loaded, Drive is set to 0.6, so the project's board differs from both
        // files' 0.25.
        drive->setValueNotifyingHost (0.6f);
        // The project holds Other as the slot's preset and Drive at 0.6.
        const auto project = stateOf (processor);
        // Both files' contents joined, to check that the steps write neither of them.
        const auto bytes = mine.loadFileAsString() + "|" + other.loadFileAsString();
        // The step's opening of this folder is what the hook waits for.
        const auto folder = mine.getParentDirectory().getFullPathName().toStdString();

        // From Mine, the fifth entry, +1 steps to Other and -1 to the last factory preset.
        for (const int step : { 1, -1 })
        {
            ASSERT_TRUE (runMenuItem (panel->makePresetMenu(), { "Mine" }));
            std::atomic<int> landed { 0 };
            {
                fileCalls::Hooks hooks;
                // Lands a restore only when exactly the Rodent's folder is opened, and only the
                // first time.
                hooks.beforeOpen = [&] (const std::string& path, int)
                {
                    if (path != folder || landed > 0)
                        return;
                    ++landed;
                    std::thread host ([&] { restore (processor, project); });
                    host.join();
                };
                const fileCalls::ScopedHooks landing (hooks);
                // The step runs with the hooks in place, so the restore lands during its read of
                // the folder.
                panel->stepPedalPreset (step);
            }
            // Exactly one restore landed, so the step and the restore really overlapped.
            ASSERT_EQ (landed.load(), 1) << step;

            EXPECT_EQ (processor.getSlotPresetName (0), "Other") << step << ": the project's";
            // The step's load is overtaken by the project's board of 0.6.
            EXPECT_FLOAT_EQ (drive->getValue(), 0.6f) << step << ": the project's board";
            // A step only reads presets, so neither file changes.
            EXPECT_EQ (mine.loadFileAsString() + "|" + other.loadFileAsString(), bytes) << step;
            EXPECT_TRUE (messages.isEmpty()) << messages.joinIntoString ("\n");
        }
    }

    TEST_F (SlotPanelTest, StepsGoOnPastAPresetThatDoesNotLoad)
    {
        // The Rodent's list: Default, three factory presets, then A, Broken, C.
        putPedal (rodent);
        userPreset ("A");
        const auto broken = userPreset ("Broken");
        // Broken's content is plain text, so loading it fails.
        ASSERT_TRUE (broken.replaceWithText ("not a preset"));
        userPreset ("C");
        // Start from A: with the Default and three factory entries before it, A is the fifth
        // entry, Broken the sixth and C the seventh.
        ASSERT_TRUE (runMenuItem (panel->makePresetMenu(), { "A" }));

        // Each pair holds a step and the preset the second step must reach, the one beyond Broken
        // in that direction.
        for (const auto& [step, beyond] : { std::pair { 1, "C" }, std::pair { -1, "A" } })
        {
            messages.clear();
            // The first step lands on Broken: one message, and the row keeps the preset that was
            // loaded.
            panel->stepPedalPreset (step);
            EXPECT_EQ (messages.joinIntoString ("\n"),
                       "Preset not loaded: Broken.farrowpedal is not a preset of Rodent");
            EXPECT_EQ (presetRow(), step > 0 ? "A" : "C") << "still the preset it was";

            // The second step goes on from Broken's place, not from the row's preset, so it
            // reaches the entry beyond.
            panel->stepPedalPreset (step);
            EXPECT_EQ (presetRow(), beyond) << step;
        }

        // A load by other means since the failure: steps start from that preset.
        panel->stepPedalPreset (1); // from A onto Broken again
        // A load from the menu after the failure resets where steps start.
        ASSERT_TRUE (runMenuItem (panel->makePresetMenu(), { "Default" }));
        panel->stepPedalPreset (1);
        // One step from Default gives Acid Bite, the entry right after Default, not the one after
        // Broken.
        EXPECT_EQ (presetRow(), "Acid Bite");
    }

    TEST_F (SlotPanelTest, MenuActionsDoNothingOnceThePanelIsGone)
    {
        putPedal (rodent);
        userPreset ("Mine");
        // Both menus are made while the panel exists, then outlive it.
        const auto pedals = panel->makePedalMenu();
        const auto presets = panel->makePresetMenu();
        panel.reset();

        // The items are found and run, but they have nothing to act on.
        EXPECT_TRUE (runMenuItem (pedals, { "Compressor", "Comp" }));
        EXPECT_TRUE (runMenuItem (presets, { "Mine" }));
        EXPECT_TRUE (runMenuItem (presets, { "Save as..." }));
        // The slot keeps the Rodent, so the pedal menu item did not change the slot.
        EXPECT_EQ (slotPedalId (processor, 0), rodent);
        // The preset name is still empty, so neither the load nor the save as happened.
        EXPECT_EQ (processor.getSlotPresetName (0), "");
    }

    TEST_F (SlotPanelTest, ThePedalArrowsStepThroughTheCatalogue)
    {
        // The catalogue in list order, as the arrows step through it.
        const auto pedals = farrow::dsp::pedalList();
        // onClick is called directly, with no mouse involved.
        panel->nextPedalButton.onClick(); // from an empty slot: the first entry
        EXPECT_EQ (panel->nameButton.getButtonText(), pedals.front()->name);
        // From the first entry, back one wraps to the last.
        panel->prevPedalButton.onClick(); // wraps to the last
        EXPECT_EQ (panel->nameButton.getButtonText(), pedals.back()->name);
    }

    //==============================================================================
    class SlotPanelWindowTest : public WindowFixture
    {
    };

    TEST_F (SlotPanelWindowTest, AReleaseAfterFivePixelsOpensThePedalMenuAndAfterSixItDoesNot)
    {
        // This panel is made with its two-argument constructor and shown in a real window, so its
        // popup menu opens on the desktop.
        SlotPanel panel (processor, 0);
        int drags = 0;
        panel.onDragStart = [&] (SlotPanel&, int) { ++drags; };
        TestWindow window (panel);
        // The count of top-level desktop components; an open popup menu adds one to it.
        const int before = juce::Desktop::getInstance().getNumComponents();

        // (95, 24) is on the name button.
        window.press ({ 95, 24 });
        // An offset of (3, 4) is 5 px, which still counts as a click.
        window.drag ({ 98, 28 }); // 5 px
        window.release ({ 98, 28 });
        // Waits up to hangMs, since the menu may appear only after the release has returned.
        pumpMessagesUntil (hangMs, [&] { return juce::Desktop::getInstance().getNumComponents() > before; });
        EXPECT_GT (juce::Desktop::getInstance().getNumComponents(), before) << "the pedal menu opened";
        EXPECT_EQ (drags, 0);
        // The menu is dismissed, and the next line waits until it has gone, so the second press
        // starts with no menu open.
        juce::PopupMenu::dismissAllActiveMenus();
        pumpMessagesUntil (hangMs, [&] { return juce::Desktop::getInstance().getNumComponents() == before; });

        window.press ({ 95, 24 });
        // 6 px along x alone, enough to start a drag.
        window.drag ({ 101, 24 }); // 6 px
        window.release ({ 101, 24 });
        // A fixed wait, giving a menu the chance to appear if it were going to.
        pump (300);
        EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), before) << "no menu after a drag";
        // The second press gave exactly one drag, and the first gave none.
        EXPECT_EQ (drags, 1);
    }

} // namespace
} // namespace farrow::test
