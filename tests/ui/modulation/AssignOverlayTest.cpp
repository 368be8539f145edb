// The assign layer over a small board of a knob, a line slider and a band: what a
// drag, a click and a double-click on each kind of target write, which clicks the
// layer takes and which reach the board, and that every drag's history group closes
// whatever ends it.

#include "tests/ui/Harness.h"

#include "plugin/modulation/Modulation.h"
#include "ui/controls/Knob.h"
#include "ui/controls/LineSlider.h"
#include "ui/controls/RangeSlider.h"
#include "ui/look/Theme.h"
#include "ui/modulation/AssignOverlay.h"

#include <cmath>
#include <memory>

namespace
{
using namespace farrow::test;
using farrow::slotParam;
using farrow::ui::AssignOverlay;
namespace theme = farrow::ui::theme;

// Parameter indices of slot 0's drive, mix, high-pass and low-pass controls; every target, depth
// and parameter value below is looked up by these indices.
const int drive = slotParam (0, farrow::offDrive);
const int mix = slotParam (0, farrow::offMix);
const int hp = slotParam (0, farrow::offHp);
const int lp = slotParam (0, farrow::offLp);

/** A board of three controls under the layer, with a bare area that counts its presses. */
struct MiniBoard : juce::Component
{
    // The controls are held in unique_ptrs so a test can delete one mid-drag; the layer is built
    // last from the same processor and reads the same parameters and depths.
    explicit MiniBoard (FarrowdeckAudioProcessor& p)
        : knob (std::make_unique<farrow::ui::Knob> (p, drive, "Drive")),
          line (std::make_unique<farrow::ui::LineSlider> (p, mix, "MIX")),
          band (std::make_unique<farrow::ui::RangeSlider> (p, hp, lp)),
          overlay (p)
    {
        // The board is 640 by 300; rows 0 to 49 are left free for the layer's header, which the
        // hit tests below expect to catch the mouse.
        setBounds (0, 0, 640, 300);
        addAndMakeVisible (bare);
        // The bare area covers everything under the header and is added first, so the button and
        // the three controls added after it sit above it and get their own presses.
        bare.setBounds (0, 50, 640, 250);
        addAndMakeVisible (button);
        button.setBounds (40, 220, 100, 30);
        knob->setBounds (40, 100, 60, 84);
        line->setBounds (200, 120, 120, 28);
        band->setBounds (400, 120, 200, 30);
        addAndMakeVisible (*knob);
        addAndMakeVisible (*line);
        addAndMakeVisible (*band);
        // Added hidden and after every control, so once opened the layer lies on top of the whole
        // board and decides for itself which points it takes.
        addChildComponent (overlay);
        overlay.setBounds (getLocalBounds());
        // Each pointer is checked, so a control that has been reset simply drops out of the list;
        // the band gives two targets on one component, one per handle; the knob comes first, which
        // the window test relies on when it takes the list's front as the dial.
        overlay.getTargets = [this] (std::vector<AssignOverlay::Target>& list)
        {
            if (knob != nullptr)
                list.push_back ({ drive, knob.get(), AssignOverlay::knobPart });
            if (band != nullptr)
            {
                list.push_back ({ hp, band.get(), AssignOverlay::bandLowPart });
                list.push_back ({ lp, band.get(), AssignOverlay::bandHighPart });
            }
            if (line != nullptr)
                list.push_back ({ mix, line.get(), AssignOverlay::linePart });
        };
        // Brings every control up to the processor's current values before anything is placed or
        // drawn.
        refresh();
    }

    // Skips deleted controls; tests call this after changing a value so the band's handles and the
    // line's bar show it before a target's place is read.
    void refresh()
    {
        if (knob != nullptr)
            knob->refresh();
        if (line != nullptr)
            line->refresh();
        if (band != nullptr)
            band->refresh();
    }

    // Lies inside the bare area but above it in z-order, so a click on it reaches the button, not
    // the bare counter.
    juce::TextButton button { "Board button" };

    // Counts presses that pass through the layer, so a test can tell which clicks the layer leaves
    // to the board.
    struct Bare : juce::Component
    {
        int presses = 0;
        void mouseDown (const juce::MouseEvent&) override { ++presses; }
    } bare;

    std::unique_ptr<farrow::ui::Knob> knob;
    std::unique_ptr<farrow::ui::LineSlider> line;
    std::unique_ptr<farrow::ui::RangeSlider> band;
    // Declared last, so it is destroyed first, while the controls its targets point at still
    // exist.
    AssignOverlay overlay;
};

class AssignOverlayTest : public EditorFixture
{
protected:
    // The mouse is declared after the board because it is bound to it, and members are built in
    // declaration order.
    MiniBoard board { processor };
    Mouse mouse { board };

    AssignOverlayTest()
    {
        board.setVisible (true);
        // Every test starts out assigning source 1; the depth checks on source 1 rely on this
        // unless a test opens another source.
        board.overlay.open (1);
    }

    auto& param (int index) { return *processor.params[(size_t) index]; }
    // Takes a normalised 0..1 value, as the parameter stores it.
    void setNorm (int index, float v) { param (index).setValueNotifyingHost (v); }
    // Depths are kept per source, indexed by the parameter's modulation index rather than its
    // parameter index, and read atomically.
    float depth (int source, int index) const
    {
        return processor.depths[(size_t) source][(size_t) farrow::modIndex (index)].load();
    }
    // The number of undo descriptions is the number of steps recorded so far.
    int undoSteps() const { return processor.history->undoManager.getUndoDescriptions().size(); }
    // Zero means no history group is open; almost every test checks this so that no gesture leaves
    // a group hanging.
    int openGroups() const { return processor.history->getGroupDepth(); }

    // Syncs first so the list and the places match the controls as they stand now; if no target
    // has the index, it records a non-fatal failure and returns a default place.
    AssignOverlay::Place place (int index)
    {
        board.overlay.syncTargets();
        for (const auto& t : board.overlay.getTargetList())
            if (t.paramIndex == index)
                return board.overlay.placeOf (t);
        ADD_FAILURE() << "no target for parameter " << index;
        return {};
    }

    juce::Point<float> dialCentre() { return place (drive).centre; }
    /** The pixel nearest to t (0..1) along a line or band target's line. */
    juce::Point<float> along (int index, float t)
    {
        const auto p = place (index);
        // Rounded to a whole pixel so the press lands on a real pixel column; tests then use
        // alongAt on that column, because rounding shifts t slightly.
        return { std::round (p.lineX1 + t * (p.lineX2 - p.lineX1)), p.lineY };
    }
    /** Where along a target's line a pixel column lies, 0..1. */
    float alongAt (int index, float x)
    {
        const auto p = place (index);
        // The exact inverse of along, without rounding; for example, a column a quarter of the way
        // from lineX1 to lineX2 gives 0.25.
        return (x - p.lineX1) / (p.lineX2 - p.lineX1);
    }
};

//==============================================================================
TEST_F (AssignOverlayTest, AKnobDragMovesTheRangeEndByTheWholeRangePer140Pixels)
{
    // Each case gives the knob's starting value, the drag in pixels and the depth expected;
    // together the rows fit (dx − dy) / 140, limited so that knob + depth stays within 0..1.
    struct Case
    {
        float knob, dx, dy, depth;
    };
    const Case cases[] = {
        { 0.0f, 70.0f, -70.0f, 1.0f },   // right and up: +1
        { 0.0f, 100.0f, -100.0f, 1.0f }, // the end stops at the top of the range
        { 1.0f, -140.0f, 0.0f, -1.0f },  // 140 px left: -1
        { 0.5f, 35.0f, -35.0f, 0.5f },   // half the range
        { 0.5f, 0.0f, 70.0f, -0.5f },    // down lowers it
    };
    for (const auto& c : cases)
    {
        // Each round starts with no range on source 1, whatever the previous round wrote.
        processor.clearSource (1);
        setNorm (drive, c.knob);
        const auto from = dialCentre();
        mouse.dragFromTo (from, from + juce::Point<float> (c.dx, c.dy));
        EXPECT_NEAR (depth (1, drive), c.depth, 1e-5f) << "knob at " << c.knob << ", moved " << c.dx << ", " << c.dy;
        // The group a drag opens must be closed by its release.
        EXPECT_EQ (openGroups(), 0);
    }
}

TEST_F (AssignOverlayTest, AKnobDragStartsFromTheDepthThereAndIsOneUndoStep)
{
    // Knob 0.25 with a range of 0.25 already there: a drag of 14 right and 14 up is 28 px, or 0.2,
    // so the end goes from 0.5 to 0.7, a depth of 0.45.
    setNorm (drive, 0.25f);
    processor.setDepth (1, drive, 0.25f);
    const int steps = undoSteps();

    const auto from = dialCentre();
    // The drag is made of several moves; they must still add up to a single undo step.
    mouse.dragFromTo (from, from + juce::Point<float> (14.0f, -14.0f), {}, 6);
    EXPECT_NEAR (depth (1, drive), 0.45f, 1e-5f);
    EXPECT_EQ (undoSteps(), steps + 1) << "however many moves the drag made";

    // One undo goes back to the depth the drag started from, not to zero.
    ASSERT_TRUE (processor.history->undo());
    EXPECT_NEAR (depth (1, drive), 0.25f, 1e-6f);
}

TEST_F (AssignOverlayTest, AKnobClickRecordsNoStep)
{
    mouse.click (dialCentre());
    EXPECT_EQ (undoSteps(), 0);
    EXPECT_EQ (openGroups(), 0);
    // -1 means no drag is in progress after a press and release with no movement.
    EXPECT_EQ (board.overlay.getDragParam(), -1);
}

TEST_F (AssignOverlayTest, ALineClickPutsTheRangeEndWhereItLands)
{
    // Mix at 1 and a click a quarter of the way along: the range end lands at 0.25, a depth of
    // 0.25 − 1 = −0.75.
    setNorm (mix, 1.0f);
    const auto at = along (mix, 0.25f);
    mouse.click (at);
    // Compared with the exact fraction of the rounded pixel; the next line checks the nominal
    // value with a looser tolerance.
    EXPECT_NEAR (depth (1, mix), alongAt (mix, at.x) - 1.0f, 1e-5f);
    EXPECT_NEAR (depth (1, mix), -0.75f, 0.01f);
    EXPECT_EQ (undoSteps(), 1);
    EXPECT_EQ (openGroups(), 0);
}

TEST_F (AssignOverlayTest, ABandEndGoesThroughTheBandsOwnNormalisation)
{
    // The band's axis is logarithmic from 20 Hz to 20 kHz; the filter parameters are skewed around 632 Hz.
    struct Case
    {
        int index;
        float t;
    };
    const Case cases[] = { { hp, 0.1f }, { hp, 0.3f }, { lp, 0.7f }, { lp, 0.95f } };
    for (const auto& c : cases)
    {
        // Cleared and refreshed so the band shows no range from the previous case before its
        // handles are placed.
        processor.clearSource (1);
        board.refresh();
        const float base = param (c.index).getValue();
        const auto at = along (c.index, c.t);
        // The band's axis position turned into Hz: t = 0 is 20 Hz, t = 1 is 20 kHz; for example, t
        // = 0.3 gives about 159 Hz.
        const float hz = 20.0f * std::pow (1000.0f, alongAt (c.index, at.x));
        mouse.click (at);
        // The expected depth is that frequency in the parameter's own normalisation, less the
        // parameter's base value.
        EXPECT_NEAR (depth (1, c.index), param (c.index).convertTo0to1 (hz) - base, 1e-5f) << hz << " Hz";
    }
}

TEST_F (AssignOverlayTest, EachHalfOfTheBandPicksTheNearerHandle)
{
    // HP at 200 Hz (1/3 of the axis), LP at 20 kHz (1): the split is at 2/3.
    setNorm (hp, param (hp).convertTo0to1 (200.0f));
    board.refresh();
    // The split lies midway between the handles on the axis: (1/3 + 1) / 2 = 2/3.
    const auto split = along (hp, 2.0f / 3.0f);
    mouse.click (split - juce::Point<float> (2.0f, 0.0f));
    EXPECT_NE (depth (1, hp), 0.0f);
    EXPECT_EQ (depth (1, lp), 0.0f);
    // Two pixels right of the split the low-pass handle is nearer; the high-pass depth from the
    // first click stays, so only the low-pass one is checked.
    mouse.click (split + juce::Point<float> (2.0f, 0.0f));
    EXPECT_NE (depth (1, lp), 0.0f);
}

TEST_F (AssignOverlayTest, TheMorphsBaseLeavesTheMorphOut)
{
    // Drive at 0.2 with a morph range of 0.5 heard at B: 0.7. The range starts where the knob stands.
    setNorm (drive, 0.2f);
    processor.setDepth (0, drive, 0.5f);
    setNorm (farrow::pMorph, 1.0f);
    // Source 0 is the morph; opening it switches the layer to that source.
    board.overlay.open (0);

    const auto from = dialCentre();
    // 14 px is 0.1 of the range, so the end goes from 0.7 to 0.8, and the depth is counted from
    // the knob's own 0.2.
    mouse.dragFromTo (from, from + juce::Point<float> (14.0f, 0.0f));
    EXPECT_NEAR (depth (0, drive), 0.6f, 1e-5f) << "0.2 + 0.5 + 0.1, less the base 0.2";
}

TEST_F (AssignOverlayTest, ADoubleClickTakesARangeAwayInOneStepAndLeavesNoRangeAlone)
{
    const auto centre = dialCentre();
    // With no range on the knob, a double-click must record nothing.
    mouse.doubleClick (centre);
    EXPECT_EQ (undoSteps(), 0) << "no range: nothing changes";

    processor.setDepth (1, drive, 0.3f);
    const int steps = undoSteps();
    mouse.doubleClick (centre);
    EXPECT_EQ (depth (1, drive), 0.0f);
    EXPECT_EQ (undoSteps(), steps + 1);
    EXPECT_EQ (openGroups(), 0);
    ASSERT_TRUE (processor.history->undo());
    EXPECT_NEAR (depth (1, drive), 0.3f, 1e-6f);
}

TEST_F (AssignOverlayTest, ADoubleClickOnALineOrBandIsOneStepBackToTheRangeBeforeIt)
{
    // The first click of a double-click on a line writes a range of its own (50 % > 26 %
    // over the one that was there, 50 % > 83 %); undo must bring back the one before.
    setNorm (mix, 0.5f);
    setNorm (hp, param (hp).convertTo0to1 (100.0f));
    board.refresh();
    struct Case
    {
        int index;
        float at;     // where along the line the double-click lands
        bool tremble; // the second press moves a pixel
    };
    const Case cases[] = {
        { mix, 0.26f, false }, { mix, 0.26f, true }, { hp, 0.1f, false }, { lp, 0.9f, false }, { drive, 0.0f, true },
    };
    for (const auto& c : cases)
    {
        // Each case starts from a known range of 0.33, the value undo must bring back.
        processor.setDepth (1, c.index, 0.33f);
        const int steps = undoSteps();
        // The drive case uses the dial's centre; its along value is not used.
        const auto at = c.index == drive ? dialCentre() : along (c.index, c.at);

        mouse.press (at);
        mouse.release();
        // The second press carries a click count of 2, making it the double-click; on a line or
        // band the first press and release have already written a range of their own.
        mouse.press (at, {}, 2);
        if (c.tremble)
            mouse.drag (at + juce::Point<float> (1.0f, 0.0f));
        mouse.release();

        EXPECT_EQ (depth (1, c.index), 0.0f) << c.index;
        EXPECT_EQ (undoSteps(), steps + 1) << c.index << (c.tremble ? ", trembling" : "");
        EXPECT_EQ (openGroups(), 0);
        ASSERT_TRUE (processor.history->undo());
        EXPECT_NEAR (depth (1, c.index), 0.33f, 1e-6f) << "the range from before the double-click, " << c.index;
        // Redo gives the cleared range again, and no further redo is left, so the whole gesture is
        // one step.
        ASSERT_TRUE (processor.history->redo());
        EXPECT_EQ (depth (1, c.index), 0.0f);
        EXPECT_FALSE (processor.history->canRedo());
    }
}

TEST_F (AssignOverlayTest, AClickAfterADoubleClickIsAClickAgain)
{
    // A line without a range: the double-click changes nothing, and leaves no step.
    setNorm (mix, 1.0f);
    // Mix at 1 with no range: the first click of the double-click would set a range, but the
    // double-click as a whole must leave none and no step.
    mouse.doubleClick (along (mix, 0.5f));
    EXPECT_EQ (depth (1, mix), 0.0f);
    EXPECT_EQ (undoSteps(), 0);

    mouse.click (along (mix, 0.5f));
    // A plain click afterwards writes again: 0.5 − 1 = −0.5, one step.
    EXPECT_NEAR (depth (1, mix), -0.5f, 0.01f);
    EXPECT_EQ (undoSteps(), 1);
}

TEST_F (AssignOverlayTest, OnlyTheHeaderAndTheTargetsCatchTheMouse)
{
    auto& overlay = board.overlay;
    const auto dial = place (drive).area.getCentre();
    // A pixel on the mix line; the case sixteen pixels below it must miss.
    const auto line = along (mix, 0.5f).toInt();
    struct Case
    {
        juce::Point<int> at;
        bool caught;
        const char* what;
    };
    // The knob's bounds start at (40, 100), so (70, 110) lies in its name row above the dial,
    // which the layer lets through.
    const Case cases[] = {
        { { 300, 10 }, true, "header band" },
        { { 300, 49 }, true, "header's last row" },
        { dial, true, "knob dial" },
        { line, true, "line" },
        { { 300, 250 }, false, "bare board" },
        { { 70, 110 }, false, "knob's name row" },
        { line.translated (0, 16), false, "under the line" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (overlay.hitTest (c.at.x, c.at.y), c.caught) << c.what;

    // A click on the bare board below the header reaches the board, not the layer.
    EXPECT_EQ (mouse.click ({ 300.0f, 250.0f }), &board.bare);
    EXPECT_EQ (board.bare.presses, 1);
    EXPECT_EQ (mouse.click (dial.toFloat()), &overlay);
}

TEST_F (AssignOverlayTest, TheDoneAndClearButtons)
{
    int closes = 0;
    board.overlay.onClose = [&] { ++closes; };
    processor.setDepth (1, drive, 0.3f);
    processor.setDepth (1, mix, -0.3f);
    processor.setDepth (2, drive, 0.3f);

    // Clear removes only the ranges of the source being assigned; source 2's range on drive must
    // survive.
    board.overlay.getClearButton().triggerClick();
    board.overlay.getDoneButton().triggerClick();
    // JUCE delivers triggerClick asynchronously, so messages are pumped before the counts are
    // checked.
    pump (20);

    EXPECT_EQ (depth (1, drive), 0.0f);
    EXPECT_EQ (depth (1, mix), 0.0f);
    EXPECT_NEAR (depth (2, drive), 0.3f, 1e-6f) << "only the source being assigned";
    EXPECT_EQ (closes, 1);
}

//==============================================================================
// Whatever ends a drag closes its history group.

TEST_F (AssignOverlayTest, AControlDeletedMidDragEndsTheDragAndClosesTheGroup)
{
    const auto from = dialCentre();
    mouse.press (from);
    // The press on the dial opens the group and the drag writes a depth into it.
    mouse.drag (from + juce::Point<float> (20.0f, 0.0f));
    EXPECT_EQ (openGroups(), 1);
    const float written = depth (1, drive);

    board.knob.reset();
    // The next move finds its target gone; it must close the group and end the drag without
    // writing.
    mouse.drag (from + juce::Point<float> (60.0f, 0.0f));
    EXPECT_EQ (openGroups(), 0);
    EXPECT_EQ (board.overlay.getDragParam(), -1);
    EXPECT_EQ (depth (1, drive), written) << "nothing more is written";
    mouse.release();
    EXPECT_TRUE (processor.history->isIdle());
    // What was written before the deletion remains as one step.
    EXPECT_EQ (undoSteps(), 1);
}

TEST_F (AssignOverlayTest, AControlDeletedMidDragIsFoundByTheRefreshToo)
{
    // A press on a line already writes, so a group is open at once.
    mouse.press (along (mix, 0.5f));
    EXPECT_EQ (openGroups(), 1);
    board.line.reset();
    // Syncing finds the deleted line, closes its group and keeps the other three targets.
    board.overlay.syncTargets(); // the board view's tick
    EXPECT_EQ (openGroups(), 0);
    EXPECT_EQ (board.overlay.getTargetList().size(), 3u) << "the dead target is dropped, the others kept";
    mouse.release();
    EXPECT_TRUE (processor.history->isIdle());
}

TEST_F (AssignOverlayTest, ClosingOrHidingTheLayerMidDragClosesTheGroup)
{
    const auto from = dialCentre();
    for (int way = 0; way < 2; ++way)
    {
        // Reopened each round, since the previous round closed or hid the layer.
        board.overlay.open (1);
        mouse.press (from);
        mouse.drag (from + juce::Point<float> (20.0f, 0.0f));
        EXPECT_EQ (openGroups(), 1);
        if (way == 0)
            board.overlay.close();
        else
            board.overlay.setVisible (false);
        EXPECT_EQ (openGroups(), 0) << "way " << way;
        // Moves and the release after the layer is gone must not reopen a group.
        mouse.drag (from + juce::Point<float> (40.0f, 0.0f));
        mouse.release();
        EXPECT_TRUE (processor.history->isIdle());
    }
}

TEST_F (AssignOverlayTest, ChangingTheSourceMidDragClosesTheGroupAndWritesNothingToTheNewOne)
{
    const auto from = dialCentre();
    mouse.press (from);
    mouse.drag (from + juce::Point<float> (20.0f, 0.0f));
    // Opening another source mid-drag ends the drag; later moves must not write to source 3.
    board.overlay.open (3);
    EXPECT_EQ (openGroups(), 0);
    mouse.drag (from + juce::Point<float> (40.0f, 0.0f));
    mouse.release();
    EXPECT_EQ (depth (3, drive), 0.0f);
    EXPECT_TRUE (processor.history->isIdle());

    mouse.press (from);
    // Switching the source right after a press also closes the group the press opened.
    board.overlay.setSource (4);
    EXPECT_EQ (openGroups(), 0);
    mouse.release();
}

TEST_F (AssignOverlayTest, DestroyingTheLayerMidDragClosesTheGroup)
{
    // A second layer over the first, sharing its target callback, so its destructor can be
    // exercised mid-drag.
    auto overlay = std::make_unique<AssignOverlay> (processor);
    board.addAndMakeVisible (*overlay);
    overlay->setBounds (board.getLocalBounds());
    overlay->getTargets = board.overlay.getTargets;
    overlay->open (2);
    // A separate mouse bound to the board, so the press reaches the new layer on top.
    Mouse own (board);
    own.press (dialCentre());
    EXPECT_EQ (openGroups(), 1);
    // Destroying the layer while its drag is open must close the group.
    overlay.reset();
    EXPECT_EQ (openGroups(), 0);
    own.release();
}

//==============================================================================
TEST_F (AssignOverlayTest, TheTitleShowsAMacrosNameWholeWhateverItHolds)
{
    board.overlay.open (3);
    // Source 3 shows macro index 2's name, so source n uses macro index n − 1; with no name set,
    // only the number shows.
    EXPECT_EQ (board.overlay.title(), "Macro 3");
    processor.setMacroName (2, "Bass|Sub");
    // The name follows two spaces and is kept whole, including the "|".
    EXPECT_EQ (board.overlay.title(), "Macro 3  Bass|Sub");
    board.overlay.open (0);
    EXPECT_EQ (board.overlay.title(), "Morph");

    // The count ends the help line, singular for one control and plural for any other number, zero
    // included.
    EXPECT_TRUE (AssignOverlay::helpText (1).endsWith (" 1 control"));
    EXPECT_TRUE (AssignOverlay::helpText (0).endsWith (" 0 controls"));
    EXPECT_TRUE (AssignOverlay::helpText (5).endsWith (" 5 controls"));
}

TEST_F (AssignOverlayTest, TheHeadingIsDrawnWholeInTheSourceColour)
{
    processor.setMacroName (2, "Bass|Subs");
    board.overlay.open (3);
    const auto picture = snapshot (board.overlay);
    savePicture (picture, "assign-overlay-heading", 2);

    // "Subs", after the "|", is part of the heading: drawn in the macro's colour, left of the help line.
    const juce::Font bold (15.0f, juce::Font::bold);
    // The heading starts at x = 18 in bold 15; the columns checked run from the end of "…Bass|" to
    // the end of "…Bass|Subs", rounded outward.
    const int before = 18 + (int) bold.getStringWidthFloat ("Assigning Macro 3  Bass|");
    const int after = 18 + (int) std::ceil (bold.getStringWidthFloat ("Assigning Macro 3  Bass|Subs"));
    const auto c = theme::sourceColour (3);
    int inColour = 0;
    // Rows 15 to 34 cover the heading's text; more than ten pixels in the source colour, within a
    // tolerance of 40, show that "Subs" is drawn as part of it.
    for (int x = before; x < after; ++x)
        for (int y = 15; y < 35; ++y)
            if (hasColourAt (picture, { x, y }, c, 40))
                ++inColour;
    EXPECT_GT (inColour, 10);
}

TEST_F (AssignOverlayTest, DrawsTheHeaderTheDimmedBoardAndTheMarksOfTheTargets)
{
    board.overlay.open (1);
    processor.setDepth (1, mix, -0.5f);
    setNorm (mix, 1.0f);
    auto picture = snapshot (board.overlay);
    savePicture (picture, "assign-overlay", 2);

    const auto c = theme::sourceColour (1);
    const auto line = place (mix);
    // Mix at 1 with depth −0.5, so the bar runs from 1 down to 0.5; 0.75 along the line is inside
    // it, and the sample is taken 8 px above the line.
    const float quarter = line.lineX1 + 0.75f * (line.lineX2 - line.lineX1); // the bar runs from 1 down to 0.5
    expectSamples (picture,
                   {
                       { { 300, 20 }, theme::header.interpolatedWith (c, 0.06f), "header band" },
                       { { 300, 49 }, c, "the header's line" },
                       { { 300, 250 }, theme::background.withAlpha ((juce::uint8) 0x8c), "dimmed board" },
                       { { (int) quarter, (int) line.lineY - 8 }, c, "the range's bar" },
                   },
                   2);

    // With dimming off, the layer draws nothing over the bare board, so that pixel is fully
    // transparent.
    board.overlay.dimBoard = false;
    picture = snapshot (board.overlay);
    EXPECT_EQ (picture.getPixelAt (300, 250).getAlpha(), 0) << "with the detail page open the board is not dimmed";
}

TEST_F (AssignOverlayTest, TheReadoutPillFollowsTheDraggedKnobAndNeverShowsOnABand)
{
    processor.setDepth (1, drive, 0.4f);
    processor.setDepth (1, hp, 0.4f);
    const auto dial = place (drive);
    // The pill is expected below the dial, 13 px past its radius plus 7.
    const juce::Point<int> pill (juce::roundToInt (dial.centre.x),
                                 juce::roundToInt (dial.centre.y + dial.radius + 13.0f) + 7);

    auto picture = snapshot (board.overlay);
    EXPECT_FALSE (hasColourAt (picture, pill, theme::background.withAlpha ((juce::uint8) 0xeb), 8)) << "not pointed at";

    mouse.press (dial.centre);
    picture = snapshot (board.overlay);
    savePicture (picture, "assign-overlay-pill", 2);
    // Thirty pixels left of the pill's centre still lies inside its box.
    const auto atPill = picture.getPixelAt (pill.x - 30, pill.y);
    EXPECT_GT (atPill.getAlpha(), 0xe0) << "the pill's box stands there while the knob is dragged";
    mouse.release();

    mouse.press (along (hp, 0.1f));
    picture = snapshot (board.overlay);
    const auto under = place (hp);
    // Under the middle of a band's line the pixel must carry only the dimming's alpha, so no pill
    // was drawn while a band end was pressed.
    EXPECT_EQ (picture.getPixelAt ((int) ((under.lineX1 + under.lineX2) / 2), (int) under.lineY + 10).getAlpha(),
               theme::background.withAlpha ((juce::uint8) 0x8c).getAlpha())
        << "a band end shows no pill";
    mouse.release();
}

//==============================================================================
// Through a real window: JUCE's own hit testing decides where a click goes.
using AssignOverlayWindow = WindowFixture;

TEST_F (AssignOverlayWindow, AClickBelowTheHeaderOffTheTargetsReachesTheBoard)
{
    MiniBoard board (processor);
    int clicks = 0;
    board.button.onClick = [&] { ++clicks; };
    board.overlay.open (2);
    TestWindow window (board);

    // (90, 235) is inside the board's button and (300, 250) is on the bare area; both lie below
    // the header and off every target.
    window.click ({ 90, 235 });
    window.click ({ 300, 250 });
    pump (20);
    EXPECT_EQ (clicks, 1) << "a button of the board under the layer still clicks";
    EXPECT_EQ (board.bare.presses, 1);

    // A target still takes its drag.
    board.overlay.syncTargets();
    // front() is the knob, because getTargets lists it first.
    const auto dial = board.overlay.placeOf (board.overlay.getTargetList().front()).area.getCentre();
    window.press (dial);
    window.drag (dial + juce::Point<int> (28, 0));
    window.release (dial + juce::Point<int> (28, 0));
    pump (20);
    // A 28 px drag through the window must write a nonzero depth for source 2, the source opened
    // here.
    EXPECT_NE (processor.depths[2][(size_t) farrow::modIndex (drive)].load(), 0.0f);
    EXPECT_TRUE (processor.history->isIdle());
}

} // namespace
