// Text typed into every kind of value box (knob, MIX line, the band's two ends) and
// the same text through the host's text path: a number reads as it always did, a
// control's own words read, and anything else leaves the control where it stands,
// with no gesture and no undo step.

#include "tests/PedalNamed.h"
#include "tests/ui/controls/ControlTests.h"

#include "engine/Catalogue.h"
#include "ui/controls/Knob.h"
#include "ui/controls/LineSlider.h"
#include "ui/controls/RangeSlider.h"
#include "ui/controls/ValueEntry.h"

#include <limits>

namespace
{
using namespace farrow::test;
using farrow::ui::ValueEntry;

constexpr int hp = farrow::slotParam (0, farrow::offHp);
constexpr int lp = farrow::slotParam (0, farrow::offLp);

/** The control keeps the value it had. */
constexpr float kept = std::numeric_limits<float>::quiet_NaN();

enum class Box
{
    knob,
    line,
    lowerEnd,
    upperEnd
};

struct Control
{
    const char* name;
    int index;
    const char* pedal; // in slot 1, or nullptr for an empty slot
    Box box;
    float start; // real value
};

const Control level { "Level", farrow::slotParam (0, farrow::offLevel), nullptr, Box::knob, -12.0f };
const Control boardMix { "board Mix", farrow::pMix, nullptr, Box::knob, 0.4f };
const Control slotMix { "slot MIX", farrow::slotParam (0, farrow::offMix), nullptr, Box::line, 0.6f };
const Control hpEnd { "HP", hp, nullptr, Box::lowerEnd, 200.0f };
const Control lpEnd { "LP", lp, nullptr, Box::upperEnd, 8000.0f };
const Control gate { "Gate", farrow::pGate, nullptr, Box::knob, -40.0f };
const Control eqLow { "EQ Low (-12..12 dB)", farrow::slotParam (0, farrow::offDrive), "EQ", Box::knob, 0.5f };
const Control chordScale { "Chord Scale (Off, Major, ...)", farrow::slotParam (0, farrow::offX3), "Chord", Box::knob,
                           0.3f };

const char* const typedTexts[] = { "abc", "", "-6", "3k", "Off" };

struct Case
{
    const Control* control;
    float expected[5]; // for each of typedTexts, in the editor and through the host
};

// The HP end sits at 200 Hz while the LP end is typed, the LP end at 8 kHz while
// the HP end is.
const Case cases[] = {
    //                "abc"  ""    "-6"    "3k"    "Off"
    { &level, { kept, kept, -6.0f, 3.0f, kept } },          { &boardMix, { kept, kept, 0.0f, 0.03f, kept } },
    { &slotMix, { kept, kept, 0.0f, 0.03f, kept } },        { &hpEnd, { kept, kept, 20.0f, 3000.0f, 20.0f } },
    { &lpEnd, { kept, kept, 282.51f, 3000.0f, 20000.0f } }, // -6: 0.05 of the axis above HP
    { &gate, { kept, kept, -6.0f, 0.0f, -80.0f } },         { &eqLow, { kept, kept, 0.25f, 0.625f, kept } },
    { &chordScale, { kept, kept, kept, kept, 0.0f } },
};

/** Where the host's reading differs: it knows nothing of the band's gap. */
float hostExpected (const Case& c, int text)
{
    if (c.control == &lpEnd && juce::String (typedTexts[text]) == "-6")
        return 20.0f;
    return c.expected[text];
}

int pedalId (const char* name) { return farrow::test::pedalNamed (name).id; }

class TypedValueTest : public EditorFixture
{
protected:
    void startAt (const Control& c)
    {
        setReal (processor, farrow::slotParam (0, farrow::offType),
                 c.pedal != nullptr ? (float) pedalId (c.pedal) : 0.0f);
        setReal (processor, hp, c.box == Box::upperEnd ? 200.0f : 20.0f);
        setReal (processor, lp, c.box == Box::lowerEnd ? 8000.0f : 20000.0f);
        setReal (processor, c.index, c.start);
        processor.history->undoManager.clearUndoHistory();
    }

    /** Opens the control's value box as a click does, types text and presses Return. */
    void typeInto (const Control& c, const juce::String& text)
    {
        std::unique_ptr<juce::Component> control;
        std::function<ValueEntry*()> entry;
        juce::Point<float> valueBox;

        if (c.box == Box::knob)
        {
            auto knob = std::make_unique<farrow::ui::Knob> (processor, c.index, c.name);
            entry = [k = knob.get()] { return k->getValueEntry(); };
            valueBox = { 30.0f, 78.0f };
            control = std::move (knob);
        }
        else if (c.box == Box::line)
        {
            auto line = std::make_unique<farrow::ui::LineSlider> (processor, c.index, "MIX");
            entry = [l = line.get()] { return l->getValueEntry(); };
            valueBox = { 60.0f, 20.0f };
            control = std::move (line);
        }
        else
        {
            auto band = std::make_unique<farrow::ui::RangeSlider> (processor, hp, lp);
            band->refresh();
            entry = [b = band.get()] { return b->getValueEntry(); };
            valueBox = { c.box == Box::upperEnd ? 100.0f : 20.0f, 22.0f };
            control = std::move (band);
        }

        control->setVisible (true);
        Mouse (*control).click (valueBox);
        ASSERT_NE (entry(), nullptr) << c.name;
        entry()->setText (text);
        entry()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        EXPECT_TRUE (pumpMessagesUntil (hangMs, [&] { return entry() == nullptr; })) << "the entry closes";
    }
};
} // namespace

TEST_F (TypedValueTest, WordsAndBlankTextKeepTheValueNumbersAndOwnWordsRead)
{
    for (const auto& c : cases)
    {
        for (int t = 0; t < (int) std::size (typedTexts); ++t)
        {
            const auto& control = *c.control;
            const juce::String text = typedTexts[t];
            const auto what = juce::String (control.name) + " '" + text + "'";

            startAt (control);
            const float start = realValue (processor, control.index);
            auto& parameter = *processor.params[(size_t) control.index];
            const float hostReads = parameter.convertFrom0to1 (parameter.getValueForText (text));

            GestureLog gestures (processor);
            typeInto (control, text);
            const float typed = realValue (processor, control.index);

            const float expected = std::isnan (c.expected[t]) ? start : c.expected[t];
            const float tolerance = 1e-4f * juce::jmax (1.0f, std::abs (expected));
            EXPECT_NEAR (typed, expected, tolerance) << what << " in the editor";
            if (std::isnan (c.expected[t]))
            {
                EXPECT_TRUE (gestures.events.empty()) << what << ": refused text makes no gesture";
                EXPECT_EQ (undoSteps (processor), 0) << what;
            }

            const float host = std::isnan (hostExpected (c, t)) ? start : hostExpected (c, t);
            EXPECT_NEAR (hostReads, host, 1e-4f * juce::jmax (1.0f, std::abs (host))) << what << " through the host";
        }
    }
}
