/*
 * Tests the board view's content component, built on the editor fixture's processor. The tests pin
 * the fixed 1278 x 620 layout of every child and the children's back-to-front order, along with
 * their captions, tooltips and colours. They also check how one timer tick carries processor state
 * into the controls: meters, gate, limiter reduction, latency, macro names and undo history. Most
 * tests call timerCallback directly instead of waiting for the timer, then read the controls back.
 * The meter tests fix the order inside a tick: every peak holder is taken and zeroed before any
 * meter reads. The picture tests render whole editors and check pixels against theme colours and
 * contrast floors.
 */
#include "tests/ui/Harness.h"

#include "engine/Catalogue.h"
#include "ui/board/BoardView.h"
#include "ui/board/PluginEditor.h"
#include "ui/look/Theme.h"

#include <cmath>
#include <thread>

namespace
{
namespace theme = farrow::ui::theme;
using farrow::test::expectSamples;
using farrow::test::snapshot;

// Each test gets a fresh content component wired to the fixture's processor; the base class is
// built before this member, so the processor already exists.
struct BoardViewTest : farrow::test::EditorFixture
{
    FarrowdeckContent content { processor };
};

//==============================================================================
TEST_F (BoardViewTest, TheLayoutTable)
{
    // One expected rectangle per fixed child, in the content's own coordinates; what names the
    // child in a failure message.
    struct Case
    {
        juce::Component& c;
        juce::Rectangle<int> bounds;
        const char* what;
    };
    // The header row lies at y 11, height 28, left to right; the morph row spans about y 445 to
    // 495; the bottom strip starts at y 524; the assign overlay spans the whole content.
    const Case cases[] = {
        { content.bypassButton, { 528, 11, 66, 28 }, "Bypass" },
        { content.prevPresetButton, { 610, 11, 24, 28 }, "<" },
        { content.presetLabel, { 634, 11, 170, 28 }, "preset name" },
        { content.nextPresetButton, { 804, 11, 24, 28 }, ">" },
        { content.presetsButton, { 832, 11, 72, 28 }, "Presets" },
        { content.undoButton, { 916, 11, 52, 28 }, "Undo" },
        { content.redoButton, { 972, 11, 52, 28 }, "Redo" },
        { content.oversamplingLabel, { 1036, 11, 84, 28 }, "Oversampling caption" },
        { content.oversamplingBox, { 1120, 11, 64, 28 }, "Oversampling" },
        { content.optionsButton, { 1192, 11, 70, 28 }, "Options" },
        { content.endButtonA, { 30, 452, 26, 38 }, "A" },
        { content.morphStrip, { 62, 452, 290, 38 }, "morph strip" },
        { content.endButtonB, { 358, 452, 26, 38 }, "B" },
        { content.morphAssign, { 394, 445, 66, 22 }, "Assign" },
        { content.absoluteButton, { 394, 473, 66, 22 }, "Absolute" },
        { content.assignOverlay, { 0, 0, 1278, 620 }, "assign layer" },
        { content.inputKnob, { 40, 524, 60, 84 }, "Input" },
        { content.inputMeter, { 110, 536, 8, 56 }, "input meter" },
        { content.lowKeepKnob, { 150, 524, 60, 84 }, "Low Keep" },
        { content.gateKnob, { 226, 524, 60, 84 }, "Gate" },
        { content.mixKnob, { 609, 524, 60, 84 }, "Mix" },
        { content.dcBlockButton, { 960, 553, 78, 26 }, "DC Block" },
        { content.limiterButton, { 1046, 553, 78, 26 }, "Limiter" },
        { content.outputMeter, { 1160, 536, 8, 56 }, "output meter" },
        { content.outputKnob, { 1178, 524, 60, 84 }, "Output" },
        { content.colourPanel, { 339, 70, 600, 380 }, "colour panel" },
    };
    // Every rectangle below assumes this fixed content size.
    EXPECT_EQ (content.getBounds(), juce::Rectangle<int> (0, 0, 1278, 620));
    for (const auto& c : cases)
        EXPECT_EQ (c.c.getBounds(), c.bounds) << c.what;

    // Six slot panels on a 210-pixel pitch, each 196 wide. For example, slot 5 starts at 16 + 1050
    // = 1066 and ends at 1262, which leaves 16 pixels on the right, the same as on the left.
    ASSERT_EQ (content.slots.size(), 6);
    for (int s = 0; s < 6; ++s)
    {
        EXPECT_EQ (content.slots[s]->getBounds(), juce::Rectangle<int> (16 + 210 * s, 62, 196, 354)) << s;
        // Each panel reports the index matching its position in slots.
        EXPECT_EQ (content.slots[s]->getSlot(), s);
    }
    EXPECT_EQ (content.detailPanel.getBounds(), juce::Rectangle<int> (0, 50, 1278, 570));

    // Five meters for six slots, one in each 14-pixel gap between neighbours: slot 0 ends at 212,
    // its meter spans 216 to 222, and slot 1 starts at 226.
    ASSERT_EQ (content.slotMeters.size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (content.slotMeters[i]->getBounds(), juce::Rectangle<int> (216 + 210 * i, 217, 6, 72)) << i;

    // Eight macro knobs on a 97-pixel pitch; each "+" sits 64 pixels right of its knob's left
    // edge, just past the 60-wide knob, and 32 pixels lower.
    ASSERT_EQ (content.macroKnobs.size(), 8);
    ASSERT_EQ (content.macroAssign.size(), 8);
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ (content.macroKnobs[i]->getBounds(), juce::Rectangle<int> (492 + 97 * i, 430, 60, 84)) << i;
        EXPECT_EQ (content.macroAssign[i]->getBounds(), juce::Rectangle<int> (556 + 97 * i, 462, 18, 18)) << i;
    }
}

TEST_F (BoardViewTest, TheChildrenLieInTheirOrderBackToFront)
{
    // The expected stacking from back to front. Only relative order is checked, so children not
    // listed here may lie anywhere among these.
    std::vector<juce::Component*> order;
    for (auto* panel : content.slots)
        order.push_back (panel);
    for (auto* meter : content.slotMeters)
        order.push_back (meter);
    order.insert (order.end(), { &content.inputKnob,     &content.lowKeepKnob,      &content.gateKnob,
                                 &content.mixKnob,       &content.outputKnob,       &content.limiterButton,
                                 &content.dcBlockButton, &content.inputMeter,       &content.outputMeter,
                                 &content.optionsButton, &content.undoButton,       &content.redoButton,
                                 &content.presetsButton, &content.prevPresetButton, &content.nextPresetButton,
                                 &content.presetLabel,   &content.oversamplingBox,  &content.oversamplingLabel,
                                 &content.bypassButton,  &content.morphStrip,       &content.endButtonA,
                                 &content.endButtonB,    &content.morphAssign,      &content.absoluteButton });
    for (int i = 0; i < 8; ++i)
    {
        order.push_back (content.macroKnobs[i]);
        order.push_back (content.macroAssign[i]);
    }
    // The three cards come last, above every other child.
    order.push_back (&content.detailPanel);
    order.push_back (&content.assignOverlay);
    order.push_back (&content.colourPanel);

    // Indices must rise strictly; a component that is not a child gives -1 and fails against any
    // earlier index, including the starting -1.
    int last = -1;
    for (auto* c : order)
    {
        const int index = content.getIndexOfChildComponent (c);
        EXPECT_GT (index, last) << c->getName() << " " << c->getTitle();
        last = index;
    }
    EXPECT_EQ (content.getChildren().getLast(), &content.colourPanel);
}

TEST_F (BoardViewTest, TheMacrosAndTheMorphSection)
{
    for (int i = 0; i < 8; ++i)
    {
        const auto& knob = *content.macroKnobs[i];
        const auto& plus = *content.macroAssign[i];
        // Macro parameters are consecutive from 82, so macro 8 is parameter 89; knob colours use
        // source colours 1 to 8, while source colour 0 is used by the absolute button tested
        // below.
        EXPECT_EQ (knob.getParamIndex(), 82 + i);
        EXPECT_EQ (knob.getLabel(), "Macro " + juce::String (i + 1));
        EXPECT_EQ (knob.getKnobColour(), theme::sourceColour (i + 1));
        // The "+" text is drawn in the macro's own colour, matching its knob.
        EXPECT_EQ (plus.getButtonText(), "+");
        EXPECT_EQ (plus.getTitle(), "Assign macro " + juce::String (i + 1));
        EXPECT_EQ (plus.findColour (juce::TextButton::textColourOffId), theme::sourceColour (i + 1));
    }
    EXPECT_EQ (content.endButtonA.getTitle(), "Morph A");
    EXPECT_EQ (content.endButtonB.getTitle(), "Morph B");
    EXPECT_EQ (content.endButtonA.getButtonText(), "A");
    EXPECT_EQ (content.endButtonB.getButtonText(), "B");

    // A renamed macro shows its name at the next tick.
    processor.setMacroName (2, "Bass");
    // Macro names are polled: only the tick picks up setMacroName.
    content.timerCallback();
    EXPECT_EQ (content.macroKnobs[2]->getLabel(), "Bass");
}

TEST_F (BoardViewTest, TheGateKnobsArcTellsWhetherTheGateIsOpen)
{
    // gateOpen is read at each tick, and the arc colour follows it both ways rather than staying
    // lit.
    processor.gateOpen.store (true);
    content.timerCallback();
    EXPECT_EQ (content.gateKnob.getKnobColour(), theme::accent);
    processor.gateOpen.store (false);
    content.timerCallback();
    EXPECT_EQ (content.gateKnob.getKnobColour(), theme::textFaint);
}

TEST_F (BoardViewTest, TheBoardKnobsFollowTheirParameters)
{
    // Each board knob's parameter index, caption, and value text after a change made through the
    // processor.
    const struct
    {
        farrow::ui::Knob& knob;
        int index;
        const char* caption;
    } cases[] = {
        { content.inputKnob, farrow::pInput, "Input" },    { content.lowKeepKnob, farrow::pLowKeep, "Low Keep" },
        { content.gateKnob, farrow::pGate, "Gate" },       { content.mixKnob, farrow::pMix, "Mix" },
        { content.outputKnob, farrow::pOutput, "Output" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (c.knob.getParamIndex(), c.index) << c.caption;
        EXPECT_EQ (c.knob.getLabel(), c.caption);
        // Setting "3" as text and ticking: the knob must show exactly the parameter's own value
        // text, with whatever units or rounding that applies.
        processor.setFromText (c.index, "3");
        content.timerCallback();
        EXPECT_EQ (c.knob.getValueText(), processor.params[(size_t) c.index]->getCurrentValueAsText()) << c.caption;
    }
}

TEST_F (BoardViewTest, TextsOfTheHeader)
{
    EXPECT_EQ (content.optionsButton.getButtonText(), "Options");
    EXPECT_EQ (content.undoButton.getButtonText(), "Undo");
    EXPECT_EQ (content.redoButton.getButtonText(), "Redo");
    EXPECT_EQ (content.presetsButton.getButtonText(), "Presets");
    EXPECT_EQ (content.presetsButton.getTooltip(),
               "Save and load presets: the whole board (pedals, their order, every knob and footswitch)");
    EXPECT_EQ (content.prevPresetButton.getTooltip(), "Previous preset in the presets folder");
    EXPECT_EQ (content.nextPresetButton.getTooltip(), "Next preset in the presets folder");
    EXPECT_EQ (content.presetLabel.getTooltip(), "The current preset. Click for the presets menu");
    // A fresh processor has no preset loaded.
    EXPECT_EQ (content.presetLabel.getText(), "No preset");
    EXPECT_EQ (content.oversamplingLabel.getText(), "Oversampling");
    // Only the word "size" is required, so the rest of this tooltip may change freely.
    EXPECT_TRUE (content.optionsButton.getTooltip().containsIgnoreCase ("size"));
}

TEST_F (BoardViewTest, TheHiddenCardsLieAboveEverythingTheColourPanelOnTop)
{
    // All three cards start hidden, yet already stacked topmost in the order detail page, assign
    // layer, colour panel.
    EXPECT_FALSE (content.detailPanel.isVisible());
    EXPECT_FALSE (content.assignOverlay.isVisible());
    EXPECT_FALSE (content.colourPanel.isVisible());
    const auto& children = content.getChildren();
    EXPECT_EQ (children[children.size() - 3], &content.detailPanel);
    EXPECT_EQ (children[children.size() - 2], &content.assignOverlay);
    EXPECT_EQ (children.getLast(), &content.colourPanel);
}

TEST_F (BoardViewTest, ADetailsRequestOpensThePageUnderTheAssignLayerButNotDuringADrag)
{
    // Slot 2 gets the first pedal of the list and a tick, so its panel holds a pedal whose details
    // can be asked for.
    processor.choosePedal (2, farrow::dsp::pedalList().front()->id);
    content.timerCallback();

    // Any dragSlot other than -1 counts as a drag under way; a details click during it leaves the
    // page shut.
    content.dragSlot = 0; // a slot drag is under way
    content.slots[2]->detailsButton.triggerClick();
    // pump runs the message loop, so any asynchronous handling of the click is done before the
    // check.
    pump (50);
    EXPECT_FALSE (content.detailPanel.isVisible());
    content.dragSlot = -1;

    // With the assign layer open, the details page still opens, but beneath it: the overlay keeps
    // the higher index and the colour panel stays last.
    content.assignOverlay.open (1);
    content.slots[2]->detailsButton.triggerClick();
    pump (50);
    ASSERT_TRUE (content.detailPanel.isVisible());
    EXPECT_EQ (content.detailPanel.getSlot(), 2);
    const auto& children = content.getChildren();
    EXPECT_GT (children.indexOf (&content.assignOverlay), children.indexOf (&content.detailPanel));
    EXPECT_EQ (children.getLast(), &content.colourPanel);
}

TEST_F (BoardViewTest, TheSwitchesTheOversamplingBoxAndTheMeterTooltips)
{
    EXPECT_EQ (content.limiterButton.getButtonText(), "Limiter");
    EXPECT_EQ (content.dcBlockButton.getButtonText(), "DC Block");
    EXPECT_EQ (content.bypassButton.getButtonText(), "Bypass");
    for (auto* lit : { &content.limiterButton, &content.dcBlockButton })
    {
        // Lit switches use the meter colour and Bypass the warning colour, each at a fixed alpha;
        // the limiter test below expects the same 0xd9 alpha.
        EXPECT_EQ (lit->findColour (juce::TextButton::buttonOnColourId), theme::meter.withAlpha ((juce::uint8) 0xd9));
        EXPECT_EQ (lit->findColour (juce::TextButton::textColourOnId), theme::onColour);
    }
    EXPECT_EQ (content.bypassButton.findColour (juce::TextButton::buttonOnColourId),
               theme::warning.withAlpha ((juce::uint8) 0xe6));
    EXPECT_EQ (content.bypassButton.findColour (juce::TextButton::textColourOnId), juce::Colours::white);

    juce::StringArray items;
    for (int i = 0; i < content.oversamplingBox.getNumItems(); ++i)
        items.add (content.oversamplingBox.getItemText (i));
    // The oversampling choices in menu order, starting with Off.
    EXPECT_EQ (items, juce::StringArray ({ "Off", "2x", "4x", "8x" }));
    EXPECT_EQ (content.oversamplingBox.getTitle(), "Oversampling");
    EXPECT_TRUE (content.oversamplingBox.getTooltip().startsWith ("Oversampling for the whole board"));

    EXPECT_EQ (content.inputMeter.getTooltip(), "The level going into the first slot (after Input); red at 0 dB");
    EXPECT_EQ (content.outputMeter.getTooltip(), "The level leaving the board (after Output); red at 0 dB");
    // Meter tooltips count slots from 1: slotMeters[1] sits after the second slot.
    EXPECT_EQ (content.slotMeters[1]->getTooltip(), "The level leaving slot 2, into slot 3; red at 0 dB. An empty "
                                                    "slot, or one that is off, shows what passes through");
}

TEST_F (BoardViewTest, EachMeterReadsItsOwnHolder)
{
    // Distinct peaks: 0.5 in the input, 0.25 in the output, 2^-(i + 3) after slot i.
    processor.meters.raise (farrow::meter::input, 0.5f);
    processor.meters.raise (farrow::meter::output, 0.25f);
    for (int i = 0; i < farrow::numSlots; ++i)
        processor.meters.raise (farrow::meter::slotPeak (i), std::ldexp (1.0f, -(i + 3)));
    content.timerCallback();

    // A peak of 0.5 reads 20 log10 0.5 = -6.0206 dB and 0.25 twice that. Slot i's 2^-(i + 3) reads
    // -6.0206 x (i + 3), so slotMeters[0] shows -18.06 and slotMeters[4] -42.14. Distinct values
    // catch a meter wired to the wrong holder.
    EXPECT_NEAR (content.inputMeter.getLevel(), -6.0206f, 0.001f);
    EXPECT_NEAR (content.outputMeter.getLevel(), -12.0412f, 0.001f);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR (content.slotMeters[i]->getLevel(), -6.0206f * (float) (i + 3), 0.001f) << "after slot " << i + 1;
}

TEST_F (BoardViewTest, TheLimiterLightsOnlyWhileSwitchedOnAndReducing)
{
    struct Case
    {
        bool on;
        float reductionDb;
        bool warning;
    };
    // The warning needs the switch on and a reduction above 0.05 dB: 0.05 still shows the plain
    // meter colour and 0.06 already warns. Off with 3 dB stays plain, and the last case goes back
    // to plain after a warning, so the colour is set afresh each tick.
    const Case cases[] = {
        { true, 0.0f, false },  { true, 0.05f, false }, { true, 0.06f, true },
        { false, 3.0f, false }, { true, 3.0f, true },   { true, 0.0f, false },
    };
    for (const auto& c : cases)
    {
        // A synchronous notification, so every listener of the button has run before the tick
        // reads the state.
        content.limiterButton.setToggleState (c.on, juce::sendNotificationSync);
        processor.limiterReduction.store (c.reductionDb);
        content.timerCallback();
        EXPECT_EQ (content.limiterButton.findColour (juce::TextButton::buttonOnColourId),
                   (c.warning ? theme::warning : theme::meter).withAlpha ((juce::uint8) 0xd9))
            << c.on << " " << c.reductionDb;
    }
}

//==============================================================================
TEST_F (BoardViewTest, AMeterSourceReadsAHolderInDecibelsWithSilenceAtMinus120)
{
    struct Case
    {
        float peak, db;
    };
    // peakDb is 20 log10 of the peak: 1.0 gives 0 dB, 0.5 gives -6.0206 and 2.0 gives +6.0206.
    // Zero and NaN read as the -120 floor, and 1e-6 lands exactly on it.
    const Case cases[] = {
        { 0.0f, -120.0f },  { 1.0e-6f, -120.0f }, { 1.0f, 0.0f },
        { 0.5f, -6.0206f }, { 2.0f, 6.0206f },    { std::nanf (""), -120.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (FarrowdeckContent::peakDb (c.peak), c.db, 0.0001f) << c.peak;
}

TEST_F (BoardViewTest, EveryHolderIsZeroAfterATick)
{
    // Distinct non-zero values 0.1, 0.2 and so on, so every holder is known to be full before the
    // tick empties it.
    for (size_t i = 0; i < farrow::meter::count; ++i)
        processor.meters.raise (i, 0.1f * (float) (i + 1));
    content.timerCallback();
    for (size_t i = 0; i < farrow::meter::count; ++i)
        EXPECT_EQ (processor.meters.peek (i), 0.0f) << i;
}

// A tick takes every holder once, before anything reads them: whatever the audio
// thread raises while a tick runs, after the meters and panels have read, shows at the
// next tick. Here the raises come from inside the last meter's read, after the input
// meter and the slot panels have read theirs.
TEST_F (BoardViewTest, APeakRaisedDuringATickShowsAtTheNext)
{
    constexpr int comp = 43; // a pedal with a reduction bar
    // The type is set through its 0-to-1 form; convertTo0to1 maps the pedal number onto the
    // parameter's range.
    auto* type = processor.params[(size_t) farrow::slotParam (2, farrow::offType)];
    type->setValueNotifyingHost (type->convertTo0to1 ((float) comp));

    // The last slot meter's source is wrapped so extra code runs inside its read, which comes
    // after the input meter and the slot panels have read; the wrapper still returns the real
    // reading.
    auto& lastMeter = *content.slotMeters.getLast();
    const auto itsSource = lastMeter.source;
    std::function<void()> duringTheTick;
    lastMeter.source = [&]
    {
        const float db = itsSource();
        if (duringTheTick)
            duringTheTick();
        return db;
    };

    // A first peak, and a gain reduction.
    duringTheTick = [&]
    {
        processor.meters.raise (farrow::meter::input, 0.5f);
        processor.meters.raise (farrow::meter::slotReduction (2), 12.0f);
    };
    content.timerCallback();
    // The input holder was raised after this tick had taken it, so it shows silence now. The next
    // tick takes it and shows -6.02 dB, and slot 2's reduction bar gets its 12 dB at that same
    // tick.
    EXPECT_EQ (content.inputMeter.getLevel(), -120.0f) << "not read in the tick that raised it";
    duringTheTick = nullptr;
    content.timerCallback();
    EXPECT_NEAR (content.inputMeter.getLevel(), -6.0206f, 0.001f) << "shown at the next tick";
    EXPECT_FLOAT_EQ (content.slots[2]->reduction.getShownDb(), 12.0f);

    // A level held at 0 dB: every block raises it again, also while a tick runs,
    // where the holder may still hold the same peak. The meter stays full and red.
    processor.meters.raise (farrow::meter::output, 1.0f);
    duringTheTick = [&] { processor.meters.raise (farrow::meter::output, 1.0f); };
    // Three ticks in a row must each read exactly 0 dB.
    for (int tick = 0; tick < 3; ++tick)
    {
        content.timerCallback();
        EXPECT_EQ (content.outputMeter.getLevel(), 0.0f) << "tick " << tick;
    }
}

//==============================================================================
TEST_F (BoardViewTest, TheMorphStatusLine)
{
    struct Case
    {
        bool absolute, endA, endB;
        int ranged;     // morph targets with a depth (relative mode)
        bool relativeA; // a relative A waits for its B
        const char* text;
    };
    // In absolute mode, only stored ends matter, and B stored alone reads like nothing stored. In
    // relative mode with both ends set, the text counts targets with a non-zero depth, singular
    // for 1. The 2-control case sets relativeA as well and still counts.
    const Case cases[] = {
        { true, false, false, 0, false, "Absolute: Alt-click A to store it" },
        { true, true, false, 0, false, "Absolute: A is set: change the board, then store B" },
        { true, false, true, 0, false, "Absolute: Alt-click A to store it" },
        { true, true, true, 0, false, "Absolute: everything goes to A or B" },
        { false, false, false, 0, false, "Alt-click A to store it (right-click: menu)" },
        { false, true, false, 0, true, "A is set: change the board, then store B" },
        { false, true, true, 1, false, "1 control" },
        { false, true, true, 2, true, "2 controls" },
    };
    for (const auto& c : cases)
    {
        processor.morphAbsolute.store (c.absolute);
        processor.morphEndSet[0].store (c.endA);
        processor.morphEndSet[1].store (c.endB);
        processor.relativeAValid.store (c.relativeA);
        // Only the first depth row is written: the first ranged targets get 0.25 and the rest 0.
        for (int t = 0; t < farrow::numTargets; ++t)
            processor.depths[0][(size_t) t].store (t < c.ranged ? 0.25f : 0.0f);
        EXPECT_EQ (content.morphStatusText(), c.text);
    }
}

TEST_F (BoardViewTest, TheMorphButtonsFollowTheMode)
{
    // A fresh processor is in relative mode: the absolute toggle is off and Assign is enabled.
    content.updateButtons();
    EXPECT_FALSE (content.absoluteButton.getToggleState());
    EXPECT_TRUE (content.morphAssign.isEnabled());

    processor.morphAbsolute.store (true);
    content.updateButtons();
    EXPECT_TRUE (content.absoluteButton.getToggleState());
    // Absolute mode lights the toggle in source colour 0 and disables Assign.
    EXPECT_EQ (content.absoluteButton.findColour (juce::TextButton::buttonOnColourId), theme::sourceColour (0));
    EXPECT_FALSE (content.morphAssign.isEnabled());
    processor.morphAbsolute.store (false);
}

TEST_F (BoardViewTest, TheLatencyTextFollowsTheLatencyAndTheRate)
{
    // latencyText divides the samples by the rate in use and prints one decimal. With no latency
    // it prints 0.0; 96 samples / 48000 = 2.0 ms before any prepare.
    EXPECT_EQ (content.latencyText(), "Latency 0.0 ms");
    processor.setLatencySamples (96); // unprepared: read at 48000
    EXPECT_EQ (content.latencyText(), "Latency 2.0 ms");

    processor.prepareToPlay (44100.0, 512);
    processor.setLatencySamples (2);
    // 2 / 44100 = 0.045 ms, which prints as 0.0; 441 / 44100 gives 10.0 ms below.
    EXPECT_EQ (content.latencyText(), "Latency 0.0 ms");
    processor.setLatencySamples (441);
    content.timerCallback();
    EXPECT_EQ (content.latencyText(), "Latency 10.0 ms");
    // The tick records the samples and the rate it drew with.
    EXPECT_EQ (content.lastLatency, 441);

    // The same samples at another rate are another time: the text is drawn again.
    processor.prepareToPlay (88200.0, 512);
    processor.setLatencySamples (441);
    content.timerCallback();
    EXPECT_EQ (content.latencyText(), "Latency 5.0 ms");
    // Samples unchanged but the rate changed: the recorded rate moves to 88200, and 441 / 88200 =
    // 5.0 ms.
    EXPECT_EQ (content.lastLatencyRate, 88200.0);
}

TEST_F (BoardViewTest, UndoAndRedoButtonsFollowTheHistoryAndWaitForAnOpenGesture)
{
    EXPECT_FALSE (content.undoButton.isEnabled());
    EXPECT_FALSE (content.redoButton.isEnabled());

    // One completed gesture makes one undo step, and the tick then enables Undo.
    auto& input = *processor.params[farrow::pInput];
    input.beginChangeGesture();
    input.setValueNotifyingHost (0.8f);
    input.endChangeGesture();
    content.timerCallback();
    EXPECT_TRUE (content.undoButton.isEnabled());

    input.beginChangeGesture(); // a knob held: undo does nothing, the buttons still follow
    content.undoButton.onClick();
    EXPECT_FLOAT_EQ (input.getValue(), 0.8f);
    input.endChangeGesture();

    // With the gesture closed, undo goes back before the 0.8 step. It was the only step, so Undo
    // greys out and Redo lights at once, without a tick.
    content.undoButton.onClick();
    EXPECT_NE (input.getValue(), 0.8f);
    EXPECT_FALSE (content.undoButton.isEnabled());
    EXPECT_TRUE (content.redoButton.isEnabled());
    content.redoButton.onClick();
    EXPECT_FLOAT_EQ (input.getValue(), 0.8f);
}

TEST_F (BoardViewTest, UndoIsOfferedForNoStepOfTheBoardAHostReplacedOnItsThread)
{
    // Two steps, one of them undone: a step to undo and one to redo.
    auto& input = *processor.params[farrow::pInput];
    // Two separate gestures make two steps.
    for (float value : { 0.8f, 0.3f })
    {
        input.beginChangeGesture();
        input.setValueNotifyingHost (value);
        input.endChangeGesture();
    }
    ASSERT_TRUE (processor.history->undo());
    content.updateButtons();
    ASSERT_TRUE (content.undoButton.isEnabled());
    ASSERT_TRUE (content.redoButton.isEnabled());

    // The state of a default board, taken from a separate processor that is destroyed before the
    // blob is used.
    juce::MemoryBlock state;
    {
        FarrowdeckAudioProcessor other;
        other.getStateInformation (state);
    }
    // The state is replaced on another thread, which is joined, so the replacement is complete
    // before the buttons are read.
    std::thread host ([&] { processor.setStateInformation (state.getData(), (int) state.getSize()); });
    host.join();

    content.updateButtons(); // before the processor's next tick clears the old board's steps
    EXPECT_FALSE (content.undoButton.isEnabled());
    EXPECT_FALSE (content.redoButton.isEnabled());
}

/** The largest contrast between any pixel of area and the surface: how well the text
    drawn there stands out. */
float strongestContrast (const juce::Image& picture, juce::Rectangle<int> area, juce::Colour surface)
{
    // Starts at 1.0, so an empty area returns 1.0; each pixel's contrast with the surface can only
    // raise it.
    float best = 1.0f;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            best = juce::jmax (best, theme::contrast (picture.getPixelAt (x, y), surface));
    return best;
}

TEST_F (BoardViewTest, LightPanelsOnTheDarkBackgroundKeepEveryTextReadable)
{
    // Text used to follow the mean of both colours: light text stayed on light panels.
    theme::setBackground (theme::defaultBackground, juce::Colour (0xffe0e0e0));
    theme::saveColours(); // the editor takes the stored colours
    lookAndFeel().applyTheme();
    // The fifth pedal of the list in slot 0, so its Drive value is drawn on a panel tinted with
    // the pedal's colour.
    const auto* pedal = farrow::dsp::pedalList()[4];
    processor.choosePedal (0, pedal->id);
    FarrowdeckAudioProcessorEditor editor (processor);
    ASSERT_EQ (theme::panels.getARGB(), 0xffe0e0e0u);
    const auto picture = snapshot (editor);
    farrow::test::savePicture (picture, "board-light-panels");

    // The title's width at 24-point bold, rounded up. The title starts at x 16, and the two small
    // captions start at t + 30, 14 pixels past the title's end.
    const float t = std::ceil (juce::Font (24.0f, juce::Font::bold).getStringWidthFloat ("Farrowdeck"));
    const int brandX = (int) t + 30;
    const auto& board = editor.content;
    const auto& drive = board.slots[0]->driveKnob;
    struct Case
    {
        const char* what;
        juce::Rectangle<int> area;
        juce::Colour surface;
        float atLeast;
    };
    // Main texts must reach mainContrast and dimmed ones dimContrast. The Drive value's surface is
    // the panel mixed 16 % toward the pedal colour; its area is the knob below its top 70 pixels,
    // mapped into board coordinates.
    const Case cases[] = {
        { "the title", { 16, 10, (int) t, 30 }, theme::header, theme::mainContrast },
        { "ORVO", { brandX, 13, 40, 12 }, theme::header, theme::mainContrast },
        { "WORKS", { brandX, 26, 40, 11 }, theme::header, theme::dimContrast },
        { "Oversampling", board.oversamplingLabel.getBounds(), theme::header, theme::dimContrast },
        { "MORPH", { 30, 433, 40, 14 }, theme::panel, theme::dimContrast },
        { "the Input caption", board.inputKnob.getBounds().withHeight (14), theme::panel, theme::dimContrast },
        { "macro 1's caption", board.macroKnobs[0]->getBounds().withHeight (14), theme::panel, theme::dimContrast },
        { "slot 1's Drive value", board.getLocalArea (&drive, drive.getLocalBounds().withTrimmedTop (70)),
          theme::panel.interpolatedWith (juce::Colour (pedal->colour), 0.16f), theme::mainContrast },
    };
    for (const auto& c : cases)
        EXPECT_GE (strongestContrast (picture, c.area, c.surface), c.atLeast) << c.what;
}

TEST_F (BoardViewTest, AThemeChangeRecoloursTheTextsOnSurfacesOfTheirOwn)
{
    FarrowdeckAudioProcessorEditor editor (processor);
    auto& board = editor.content;
    // An assign in progress for source 2 gives the overlay's Done button a colour to follow.
    board.beginAssign (2);
    theme::setBackground (theme::defaultBackground, juce::Colour (0xfff2f2f2));
    // The generation is raised as after any theme change, and the tick then recolours the texts.
    ++theme::generation;
    board.timerCallback();

    EXPECT_EQ (board.oversamplingLabel.findColour (juce::Label::textColourId), theme::headerText.dim);
    EXPECT_NE (theme::headerText.dim, juce::Colour (0xff9aa3af)) << "a light header takes the dark set";
    // Each "+" now uses sourceTextOn against the raised panel colour instead of its plain source
    // colour.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (board.macroAssign[i]->findColour (juce::TextButton::textColourOffId),
                   theme::sourceTextOn (i + 1, theme::panelRaised))
            << "macro " << i + 1;
    EXPECT_EQ (board.assignOverlay.getDoneButton().findColour (juce::TextButton::textColourOffId),
               theme::sourceTextOn (2, theme::panelRaised));
    // The recoloured Done text must reach a contrast of at least 4.5 on its surface.
    EXPECT_GE (theme::contrast (theme::sourceTextOn (2, theme::panelRaised), theme::panelRaised), 4.5f);
}

//==============================================================================
TEST_F (BoardViewTest, AFreshEditorsPictureAtScaleOneInTheDefaultColours)
{
    // The editor at scale 1, as it opens.
    FarrowdeckAudioProcessorEditor editor (processor);
    const auto picture = snapshot (editor);
    farrow::test::savePicture (picture, "board-fresh");
    // The expected lit colour: the meter colour at alpha 0xd9 laid over the strip's panel colour.
    const auto lit = theme::panel.overlaidWith (theme::meter.withAlpha ((juce::uint8) 0xd9));
    expectSamples (picture, {
                                { { 8, 300 }, theme::background, "background outside the panels" },
                                { { 400, 5 }, theme::header, "header" },
                                { { 300, 49 }, theme::grid, "the header's bottom line" },
                                { { 700, 600 }, theme::panel, "bottom strip" },
                                { { 580, 500 }, theme::panel, "morph and macro strip, between two macros" },
                                { { 468, 470 }, theme::grid, "divider of the morph section" },
                            });
    // The lit switches: the meter colour at alpha 0xd9 over the strip (within blending's rounding).
    expectSamples (picture, { { { 966, 566 }, lit, "DC Block, on" }, { { 1052, 566 }, lit, "Limiter, on" } }, 2);

    // Each "+" is written in its macro's colour: somewhere in the glyph the colour is pure.
    for (int i = 0; i < 8; ++i)
    {
        const auto area = editor.content.macroAssign[i]->getBounds();
        bool found = false;
        // The search stops at the first pixel within tolerance 24 of the pure colour, so a single
        // matching pixel in the glyph passes.
        for (int y = area.getY(); y < area.getBottom() && ! found; ++y)
            for (int x = area.getX(); x < area.getRight() && ! found; ++x)
                found = farrow::test::hasColourAt (picture, { x, y }, theme::sourceColour (i + 1), 24);
        EXPECT_TRUE (found) << "\"+\" of macro " << i + 1;
    }

    // The default colours as fixed values, so a changed default shows up here as well as in the
    // pictures.
    EXPECT_EQ (theme::background.getARGB(), 0xff13161bu);
    EXPECT_EQ (theme::header.getARGB(), 0xff1a1e25u);
    EXPECT_EQ (theme::grid.getARGB(), 0xff2a303au);
    EXPECT_EQ (theme::panel.getARGB(), 0xff191d23u);
}

} // namespace
