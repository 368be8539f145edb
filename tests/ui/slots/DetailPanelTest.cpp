// The details page: its card and controls in the board's coordinates, its rebuild on
// a pedal change, and how it closes.

#include "ui/slots/DetailPanel.h"
#include "tests/ui/Harness.h"

#include "ui/look/Theme.h"

namespace farrow::test
{
namespace
{
    using namespace farrow::ui;

    // Catalogue ids of the two pedals used here: in these tests the Rodent shows three knobs and
    // no reduction bar, the Comp seven knobs and a bar.
    constexpr int rodent = 1, comp = 43;

    /** The catalogue, except that the Rodent names its first and third extra controls
    (no entry of the catalogue leaves a gap between its extras). */
    const farrow::dsp::PedalInfo* testCatalogue (int id)
    {
        // Built once, on the first call, from a copy of the Rodent's entry, so the shared
        // catalogue stays unchanged. Extras 0 and 2 are named and extra 1 is left as it was, so
        // the page meets a pedal whose extras skip one.
        static const farrow::dsp::PedalInfo rodentWithGaps = []
        {
            auto e = *farrow::dsp::findPedal (rodent);
            e.extras[0] = { "First", "First: the first extra", {}, 0.2f };
            e.extras[2] = { "Third", nullptr, {}, 0.7f };
            return e;
        }();
        // The negative id is a key of this lookup only: the fixture passes -rodent when gaps is
        // set, and every other id goes to the real catalogue.
        return id == -rodent ? &rodentWithGaps : farrow::dsp::findPedal (id);
    }

    /** The page as the board view lays it: 1278 x 570 at (0, 50) of the 1278 x 620 board. */
    class DetailPanelTest : public EditorFixture
    {
    protected:
        juce::Component board;
        // The lookup reads gaps each time it is called, so a case switches to the gapped Rodent by
        // setting gaps before showSlot.
        DetailPanel page { processor, [this] (int id) { return testCatalogue (gaps && id == rodent ? -rodent : id); } };
        bool gaps = false;

        void SetUp() override
        {
            board.setSize (1278, 620);
            board.setVisible (true);
            // addChildComponent leaves a new component's visibility as it is, hidden, so only
            // showSlot makes the page visible.
            board.addChildComponent (page);
            // Page y plus 50 is board y: knob tops at 223 in the page are at 273 on the board.
            page.setBounds (0, 50, 1278, 570);
        }

        void putPedal (int id, int slot = 0)
        {
            // The pedal is chosen through the slot's type parameter: the id is converted to the
            // parameter's 0..1 range and set with notification.
            auto* type = processor.params[(size_t) farrow::slotParam (slot, farrow::offType)];
            type->setValueNotifyingHost (type->convertTo0to1 ((float) id));
        }

        // Maps c's whole area into board coordinates through every parent in between, so nested
        // controls compare with the fixed numbers below.
        juce::Rectangle<int> onBoard (juce::Component& c) const { return board.getLocalArea (&c, c.getLocalBounds()); }

        juce::Array<int> knobXs()
        {
            juce::Array<int> xs;
            for (auto* k : page.knobs)
                xs.add (onBoard (*k).getX());
            return xs;
        }
    };

    TEST_F (DetailPanelTest, TheLayoutOnTheBoard)
    {
        // Per pedal: the knobs' parameter offsets, their board x, and whether a divider and a bar
        // appear. Knobs step 84 and the row centres on 639, half the board: 525 + (693 + 60 - 525)
        // / 2 = 639. The divider widens one step by 26 (512 to 622). With gaps, extras 0 and 2 get
        // offsets 8 and 10, so 9 is skipped.
        const struct
        {
            int id;
            bool gaps;
            std::vector<int> params, xs;
            bool divider, bar;
        } cases[] = {
            { rodent, false, { 2, 3, 4 }, { 525, 609, 693 }, false, false },
            { comp, false, { 2, 3, 4, 8, 9, 10, 11 }, { 344, 428, 512, 622, 706, 790, 874 }, true, true },
            { rodent, true, { 2, 3, 4, 8, 10 }, { 428, 512, 596, 706, 790 }, true, false },
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE ("pedal " + std::to_string (c.id) + (c.gaps ? " with gaps" : ""));
            // Set before putPedal and showSlot so that the lookup serves the gapped entry for this
            // case only.
            gaps = c.gaps;
            putPedal (c.id);
            page.showSlot (0);

            EXPECT_EQ (page.knobParams, c.params);
            juce::Array<int> xs;
            for (int x : c.xs)
                xs.add (x);
            EXPECT_EQ (knobXs(), xs);
            for (auto* k : page.knobs)
                EXPECT_EQ (onBoard (*k).withX (0), juce::Rectangle<int> (0, 273, 60, 84));

            // The card is centred: 309 + 660 / 2 = 639 across, and 189 + 292 / 2 = 335, the middle
            // of the page's 50..620 band on the board.
            EXPECT_EQ (board.getLocalArea (&page, page.cardBounds()), juce::Rectangle<int> (309, 189, 660, 292));
            // The close button sits 14 px below the card's top (203 - 189) and 16 px in from its
            // right edge (969 - 953).
            EXPECT_EQ (onBoard (page.closeButton), juce::Rectangle<int> (891, 203, 62, 24));
            ASSERT_NE (page.band, nullptr);
            ASSERT_NE (page.mix, nullptr);
            EXPECT_EQ (onBoard (*page.band), juce::Rectangle<int> (337, 385, 348, 30));
            EXPECT_EQ (onBoard (*page.mix), juce::Rectangle<int> (713, 385, 227, 28));
            // Only the pedal that expects a reduction bar gets one, under the band and mix row.
            EXPECT_EQ (page.reduction != nullptr, c.bar);
            if (page.reduction != nullptr)
            {
                EXPECT_EQ (onBoard (*page.reduction), juce::Rectangle<int> (337, 435, 604, 18));
            }

            // The divider between the third and the fourth knob: (597, 281) on the board for seven knobs.
            const auto picture = snapshot (page);
            // Without a divider, (597, 231) in the page, where the seven-knob divider would fall,
            // shows the bare card.
            if (c.divider)
            {
                // Midway between the third knob's right and the fourth's left, taken as page
                // coordinates like the snapshot. For the Comp: (572 + 622) / 2 = 597.
                const int x = (page.knobs[2]->getRight() + page.knobs[3]->getX()) / 2;
                EXPECT_FALSE (hasColourAt (picture, { x, page.knobs[2]->getY() + 40 }, theme::panelRaised, 2));
                // The card colour returns 3 px to the left of the divider's middle, so the line is
                // narrow.
                EXPECT_TRUE (hasColourAt (picture, { x - 3, page.knobs[2]->getY() + 40 }, theme::panelRaised, 2));
                if (c.id == comp)
                {
                    EXPECT_EQ (board.getLocalPoint (&page, juce::Point<int> (x, page.knobs[2]->getY() + 8)),
                               juce::Point<int> (597, 281));
                }
            }
            else
                EXPECT_TRUE (hasColourAt (picture, { 597, 231 }, theme::panelRaised, 2)) << "no divider";
            // Hidden before the next case so that its showSlot builds fresh knobs on a closed
            // page.
            page.hide();
        }
    }

    TEST_F (DetailPanelTest, TheCaptionsTitleAndNoteComeFromThePedal)
    {
        putPedal (comp);
        page.showSlot (0);
        const auto* info = farrow::dsp::findPedal (comp);
        juce::StringArray captions;
        // The first two captions are the pedal's own names, the third is Level, and the rest are
        // the extras' names.
        for (auto* k : page.knobs)
            captions.add (k->getLabel());
        EXPECT_EQ (captions.joinIntoString ("|"),
                   juce::String (info->driveName) + "|" + info->charName + "|Level|Ratio|Attack|Knee|Makeup");
        // Knob 3 is the first extra: its tooltip is that extra's help followed by a fixed hint on
        // double-click and typing.
        EXPECT_EQ (page.knobs[3]->getSlider().getTooltip(),
                   juce::String (info->extras[0].help)
                       + ".  Double-click: back to where it starts. Click the value under it to type one");
        for (auto* k : page.knobs)
            EXPECT_EQ (k->getKnobColour(), juce::Colour (info->colour));

        const auto picture = snapshot (page);
        savePicture (picture, "detail-comp", 1);
        // In the page the card spans 309..969 by 139..431, so (100, 100) lies outside it and shows
        // the black dim of alpha 0x8c, and (320, 420) lies inside it.
        expectSamples (picture,
                       { { { 100, 100 }, juce::Colours::black.withAlpha ((juce::uint8) 0x8c), "dimmed board" },
                         { { 320, 420 }, theme::panelRaised, "card" } },
                       2);
    }

    TEST_F (DetailPanelTest, AnExtraKnobsDoubleClickReturnsToThePedalsOwnStart)
    {
        putPedal (comp);
        page.showSlot (0);
        const int x1 = farrow::slotParam (0, farrow::offX1);
        auto* ratio = processor.params[(size_t) x1];
        // Moves the Comp's first extra, knob 3 on the page, away from its start before the
        // double-click.
        ratio->setValueNotifyingHost (0.9f);

        Mouse mouse (board);
        auto* knob = page.knobs[3];
        const auto face =
            board.getLocalArea (&knob->getSlider(), knob->getSlider().getLocalBounds()).getCentre().toFloat();
        mouse.doubleClick (face);

        // The double-click gives the pedal's own start from the catalogue, not the parameter's
        // default.
        EXPECT_NEAR (ratio->getValue(), farrow::dsp::findPedal (comp)->extras[0].defaultValue, 1e-5);
        // The two starts differ by more than 0.1, so a return to the parameter's default could not
        // pass the first check.
        EXPECT_GT (std::abs (ratio->getValue() - ratio->getDefaultValue()), 0.1f) << "not the table's default";
    }

    TEST_F (DetailPanelTest, APedalChangeRebuildsAndAnEmptiedSlotHidesThePage)
    {
        putPedal (rodent, 2);
        // Slot 2 rather than 0, so the parameter indices checked below show that the knobs follow
        // the shown slot.
        page.showSlot (2);
        EXPECT_TRUE (page.isVisible());
        EXPECT_EQ (page.knobs.size(), 3);
        EXPECT_EQ (page.reduction, nullptr);

        putPedal (comp, 2);
        page.refresh();
        EXPECT_EQ (page.knobs.size(), 7);
        EXPECT_NE (page.reduction, nullptr);
        EXPECT_EQ (page.knobs[0]->getParamIndex(), farrow::slotParam (2, farrow::offDrive));

        // SafePointer turns null when the knob is deleted, which shows the emptied page frees its
        // knobs rather than only hiding them.
        juce::Component::SafePointer<Knob> old (page.knobs[0]);
        putPedal (0, 2);
        page.refresh();
        EXPECT_FALSE (page.isVisible());
        EXPECT_EQ (page.knobs.size(), 0);
        EXPECT_TRUE (page.knobParams.empty());
        EXPECT_EQ (page.band, nullptr);
        EXPECT_EQ (page.mix, nullptr);
        EXPECT_EQ (page.reduction, nullptr);
        EXPECT_EQ (old.getComponent(), nullptr);

        // An unknown id closes it too; a hidden page does nothing on refresh.
        putPedal (99, 2);
        // An id the lookup doesn't know leaves the page hidden.
        page.showSlot (2);
        EXPECT_FALSE (page.isVisible());
        putPedal (comp, 2);
        // A hidden page stays hidden on refresh, even once the slot holds a pedal it could show.
        page.refresh();
        EXPECT_FALSE (page.isVisible());
    }

    TEST_F (DetailPanelTest, TheBarReadsTheShownSlotsReduction)
    {
        putPedal (comp, 4);
        page.showSlot (4);
        ASSERT_NE (page.reduction, nullptr);
        // Slot 0 reads 20, so a bar showing 20 would have read the wrong slot.
        processor.meters.raise (farrow::meter::slotReduction (0), 20.0f);
        processor.meters.raise (farrow::meter::slotReduction (4), 3.0f);
        processor.meters.take(); // as the board view's tick does
        // refresh copies slot 4's reduction, 3 dB, into the bar.
        page.refresh();
        EXPECT_FLOAT_EQ (page.reduction->getShownDb(), 3.0f);
        EXPECT_EQ (page.band->getLowIndex(), farrow::slotParam (4, farrow::offHp));
        EXPECT_EQ (page.mix->getParamIndex(), farrow::slotParam (4, farrow::offMix));
    }

    TEST_F (DetailPanelTest, AClickOutsideTheCardClosesItAndOneOnTheCardDoesNot)
    {
        putPedal (rodent);
        page.showSlot (0);
        // Clicks go to the board in its coordinates, where the card spans x 309..969 and y
        // 189..481.
        Mouse mouse (board);

        mouse.click ({ 320.0f, 460.0f }); // the card's bare lower left
        EXPECT_TRUE (page.isVisible());
        mouse.click ({ 308.0f, 300.0f }); // just left of the card
        // A click outside the card hides the page and drops its knobs.
        EXPECT_FALSE (page.isVisible());
        EXPECT_EQ (page.knobs.size(), 0);

        page.showSlot (0);
        // The close button's handler closes the page without a mouse event.
        page.closeButton.onClick();
        EXPECT_FALSE (page.isVisible());
    }

} // namespace
} // namespace farrow::test
