// The slot's pedal menu and pedal-preset menu as plain menus: what they list, what
// they tick and what their items do; and where the preset arrows step.

#include "ui/slots/SlotMenus.h"
#include "tests/ui/Harness.h"

#include "engine/Catalogue.h"
#include "ui/look/FitText.h"
#include "ui/look/LookAndFeel.h"

namespace farrow::test
{
namespace
{
    using namespace farrow::ui;

    // Catalogue ids of two pedals, the Rodent under Distortions and the Comp under Compressor, as
    // the tick cases show.
    constexpr int rodent = 1, comp = 43;

    class SlotMenusTest : public EditorFixture
    {
    protected:
        // The component each pedal menu is made for; a menu's actions do nothing once it has been
        // deleted.
        juce::Component owner;

        // Sets the slot's pedal through its type parameter, with the id converted to the
        // parameter's 0..1 range.
        void putPedal (int slot, int id)
        {
            auto* type = processor.params[(size_t) farrow::slotParam (slot, farrow::offType)];
            type->setValueNotifyingHost (type->convertTo0to1 ((float) id));
        }

        // The pedal id the processor reports for the slot, 0 when it is empty.
        int pedalIn (int slot) const { return slotPedalId (processor, slot); }

        // Counts the undo descriptions in the processor's history, one for each undoable step.
        int undoSteps() const { return processor.history->undoManager.getUndoDescriptions().size(); }

        // Writes a minimal user preset for pedal id, a FarrowPedal element with only the pedal
        // attribute, into that pedal's folder, creating the folder first.
        juce::File userPreset (int id, const juce::String& name)
        {
            auto folder = FarrowdeckAudioProcessor::getPedalPresetFolder (id);
            folder.createDirectory();
            auto file = folder.getChildFile (name + ".farrowpedal");
            juce::XmlElement xml ("FarrowPedal");
            xml.setAttribute ("pedal", id);
            xml.writeTo (file);
            return file;
        }

        // The outline lines marked [x], trimmed of the indent that submenu items carry, e.g.
        // "Distortions [x] >" and "Rodent [x]".
        static juce::StringArray tickedLines (const juce::PopupMenu& menu)
        {
            juce::StringArray lines;
            lines.addLines (describeMenu (menu));
            juce::StringArray ticked;
            for (const auto& l : lines)
                if (l.contains ("[x]"))
                    ticked.add (l.trim());
            return ticked;
        }
    };

    TEST_F (SlotMenusTest, ThePedalMenuListsTheSlotEmptyEveryCategoryInOrderAndTheMoves)
    {
        // Lines without leading spaces are the top level; items inside a submenu are indented in
        // the outline.
        const auto outline = describeMenu (makePedalMenu (processor, 0, 0, owner));
        juce::StringArray top;
        for (const auto& line : juce::StringArray::fromLines (outline))
            if (! line.startsWith (" "))
                top.add (line);

        // For an empty slot 0: a heading counting slots from 1, Empty ticked, the categories in
        // order, a separator, and the moves with Move left disabled since slot 0 has no left
        // neighbour.
        EXPECT_EQ (top.joinIntoString ("|"),
                   "# Slot 1|Empty [x]|Distortions >|Extreme >|Amps >|Chorus >|Flanger >|"
                   "Phaser >|Wah >|Vibrato >|Resonator >|Compressor >|Limiter >|EQ >|Reverb >|"
                   "Delay >|Stereo >|Utilities >|--|Move left [disabled]|Move right");

        // Every catalogue entry once, under its own category, in catalogue order.
        const auto pedals = farrow::dsp::pedalList();
        // A second menu built the same way, searched by the path category then name.
        const auto menu = makePedalMenu (processor, 0, 0, owner);
        int items = 0;
        for (const auto* info : pedals)
        {
            EXPECT_NE (findMenuItem (menu, { info->category, info->name }), nullptr) << info->name;
            ++items;
        }
        // Every listed pedal was found in the menu, and the catalogue holds 66 of them.
        EXPECT_EQ (items, 66);
    }

    TEST_F (SlotMenusTest, ThePedalMenuTicksTheShownPedalAndItsCategoryAndNothingForAnUnknownId)
    {
        // Each case gives the slot, the pedal id shown, the ticked lines joined with |, and the
        // last two lines. Slot 0 disables Move left and slot 5 Move right; id 99 is in no
        // category, so nothing is ticked, not even Empty.
        const struct
        {
            int slot, shown;
            const char* ticked;
            const char* moves;
        } cases[] = {
            { 0, 0, "Empty [x]", "Move left [disabled]|Move right" },
            { 2, rodent, "Distortions [x] >|Rodent [x]", "Move left|Move right" },
            { 5, comp, "Compressor [x] >|Comp [x]", "Move left|Move right [disabled]" },
            { 3, 99, "", "Move left|Move right" },
        };
        for (const auto& c : cases)
        {
            const auto menu = makePedalMenu (processor, c.slot, c.shown, owner);
            EXPECT_EQ (tickedLines (menu).joinIntoString ("|"), c.ticked) << c.shown;

            const auto lines = juce::StringArray::fromLines (describeMenu (menu));
            // The first line names the slot counted from 1, e.g. slot 2 gives # Slot 3.
            EXPECT_EQ (lines[0], "# Slot " + juce::String (c.slot + 1));
            // The moves are always the menu's last two lines.
            EXPECT_EQ (lines[lines.size() - 2] + "|" + lines[lines.size() - 1], c.moves) << "slot " << c.slot;
        }
    }

    TEST_F (SlotMenusTest, ChoosingFromThePedalMenuIsOneUndoStepEach)
    {
        // Choosing Plate under Reverb puts a pedal into slot 1 as one undo step.
        ASSERT_TRUE (runMenuItem (makePedalMenu (processor, 1, 0, owner), { "Reverb", "Plate" }));
        const int chosen = pedalIn (1);
        EXPECT_NE (chosen, 0);
        EXPECT_EQ (undoSteps(), 1);

        // Move right carries the pedal to slot 2 and empties slot 1, still as a single step.
        ASSERT_TRUE (runMenuItem (makePedalMenu (processor, 1, chosen, owner), { "Move right" }));
        EXPECT_EQ (pedalIn (1), 0);
        EXPECT_EQ (pedalIn (2), chosen);
        EXPECT_EQ (undoSteps(), 2);

        ASSERT_TRUE (runMenuItem (makePedalMenu (processor, 2, chosen, owner), { "Empty" }));
        EXPECT_EQ (pedalIn (2), 0);
        EXPECT_EQ (undoSteps(), 3);

        // Undo reverses only the last step, so the pedal comes back into slot 2.
        ASSERT_TRUE (processor.history->undo());
        EXPECT_EQ (pedalIn (2), chosen);
    }

    TEST_F (SlotMenusTest, ThePedalMenusActionsDoNothingOnceTheirOwnerIsGone)
    {
        // The owner is destroyed before the item runs; the item can still be found and run, but it
        // changes no slot and records no step.
        auto gone = std::make_unique<juce::Component>();
        const auto menu = makePedalMenu (processor, 0, 0, *gone);
        gone.reset();

        EXPECT_TRUE (runMenuItem (menu, { "Distortions", "Rodent" }));
        EXPECT_EQ (pedalIn (0), 0);
        EXPECT_EQ (undoSteps(), 0);
    }

    TEST_F (SlotMenusTest, ThePresetMenuOfAPedalWithoutUserFilesHasNoYoursSectionAndNoOwnItems)
    {
        putPedal (0, rodent);
        // With no user files the menu has a heading with the pedal's name, Default, the Factory
        // section, then Save as and Show the folder: no Yours section and no items that act on an
        // own preset.
        EXPECT_EQ (describeMenu (makePresetMenu (processor, 0, {})), "# Rodent presets\n"
                                                                     "Default\n"
                                                                     "# Factory\n"
                                                                     "Acid Bite\n"
                                                                     "Screamer\n"
                                                                     "Dull Roar\n"
                                                                     "--\n"
                                                                     "Save as...\n"
                                                                     "Show the folder");

        // The empty slot (0) and an unknown id (99) get no menu items at all.
        for (int id : { 0, 99 })
        {
            putPedal (0, id);
            EXPECT_EQ (makePresetMenu (processor, 0, {}).getNumItems(), 0) << "no menu for pedal " << id;
        }
    }

    TEST_F (SlotMenusTest, AUserPresetNamedLikeAFactoryOneTicksOnlyTheOneThatIsCurrent)
    {
        putPedal (0, rodent);
        // Screamer now exists both as a factory preset and as a user file; Alpha is a second user
        // file.
        userPreset (rodent, "Screamer");
        userPreset (rodent, "Alpha");

        processor.setSlotPresetName (0, "Screamer"); // the user's file of that name exists: own
        // Because the slot's Screamer is the user's file, the tick goes on the Yours entry, the
        // factory Screamer stays unticked, and Save over, Rename and Delete quote it.
        auto menu = makePresetMenu (processor, 0, {});
        EXPECT_EQ (describeMenu (menu), "# Rodent presets\n"
                                        "Default\n"
                                        "# Factory\n"
                                        "Acid Bite\n"
                                        "Screamer\n"
                                        "Dull Roar\n"
                                        "# Yours\n"
                                        "Alpha\n"
                                        "Screamer [x]\n"
                                        "--\n"
                                        "Save as...\n"
                                        "Save over \"Screamer\"\n"
                                        "Rename \"Screamer\"...\n"
                                        "Delete \"Screamer\"\n"
                                        "Show the folder");

        // The factory one loaded: it is current, and the own-preset items go.
        FarrowdeckAudioProcessor::PedalPresetRef factory;
        // Finds the factory Screamer among the Rodent's presets to load it into the slot.
        for (const auto& ref : FarrowdeckAudioProcessor::findPedalPresets (rodent))
            if (ref.kind == PedalPresetRef::Kind::factory && ref.name == "Screamer")
                factory = ref;
        juce::String error;
        ASSERT_TRUE (processor.loadPedalPreset (0, factory, error)) << error;
        // userPreset rewrites the user file and deleteFile removes it, so only the factory
        // Screamer is left.
        ASSERT_TRUE (userPreset (rodent, "Screamer").deleteFile());

        menu = makePresetMenu (processor, 0, {});
        // One ticked line, at index 4 of the outline (heading, Default, # Factory, Acid Bite,
        // Screamer), which is the factory entry.
        EXPECT_EQ (tickedLines (menu).joinIntoString ("|"), "Screamer [x]");
        const auto lines = juce::StringArray::fromLines (describeMenu (menu));
        EXPECT_EQ (lines.indexOf ("Screamer [x]"), 4) << "the factory entry";
        // With no own preset current, there is no Delete item.
        EXPECT_FALSE (describeMenu (menu).contains ("Delete"));
    }

    TEST_F (SlotMenusTest, ThePresetMenuItemsCallTheirActions)
    {
        putPedal (0, rodent);
        const auto own = userPreset (rodent, "Mine");
        processor.setSlotPresetName (0, "Mine");

        // Each action adds a line, so the joined calls show which action each item ran and with
        // what.
        juce::StringArray calls;
        PresetMenuActions actions;
        actions.load = [&] (const PedalPresetRef& ref)
        { calls.add ("load " + ref.name + " " + juce::String ((int) ref.kind)); };
        actions.saveAs = [&] { calls.add ("save as"); };
        // Tells whether the preset handed to an action points at the file written above or at
        // another file.
        const auto madeFor = [&] (const farrow::ui::OwnPreset& made)
        { return made.name + (made.file == own ? " (its file)" : " (another file)"); };
        actions.saveOver = [&] (const farrow::ui::OwnPreset& made) { calls.add ("save over " + madeFor (made)); };
        actions.rename = [&] (const farrow::ui::OwnPreset& made) { calls.add ("rename " + madeFor (made)); };
        actions.remove = [&] (const farrow::ui::OwnPreset& made) { calls.add ("delete " + madeFor (made)); };
        actions.showFolder = [&] { calls.add ("folder"); };

        const auto menu = makePresetMenu (processor, 0, actions);
        // Each item is run by its visible text, and each run must find its item.
        for (auto path : { "Dull Roar", "Mine", "Save as...", "Save over \"Mine\"", "Rename \"Mine\"...",
                           "Delete \"Mine\"", "Show the folder" })
            EXPECT_TRUE (runMenuItem (menu, { path })) << path;

        // In the order run; each own-preset action got Mine together with its own file.
        EXPECT_EQ (calls.joinIntoString ("|"),
                   "load Dull Roar 1|load Mine 2|save as|save over Mine (its file)|rename Mine (its file)|"
                   "delete Mine (its file)|folder");
    }

    TEST_F (SlotMenusTest, TheItemsThatQuoteALongNameKeepBothQuotesAndActOnTheWholeName)
    {
        // Four copies of the phrase, trimmed of the trailing space: long enough that the menu
        // items quoting it are cut.
        const auto name = juce::String::repeatedString ("Warm crunch for the verse ", 4).trim();
        putPedal (0, rodent);
        userPreset (rodent, name);
        processor.setSlotPresetName (0, name);

        juce::String savedOver;
        PresetMenuActions actions;
        actions.saveOver = [&] (const farrow::ui::OwnPreset& made) { savedOver = made.name; };
        const auto menu = makePresetMenu (processor, 0, actions);
        juce::StringArray quoting;
        // Collects the lines that quote the name: Save over, Rename and Delete.
        for (const auto& line : juce::StringArray::fromLines (describeMenu (menu)))
            if (line.contains ("\""))
                quoting.add (line);

        // A cut name ends with the ellipsis just before the closing quote, so both quotes remain;
        // Rename keeps its ... after the quote.
        const auto cut = ellipsis() + "\"";
        ASSERT_EQ (quoting.size(), 3) << describeMenu (menu);
        EXPECT_TRUE (quoting[0].startsWith ("Save over \"Warm crunch") && quoting[0].endsWith (cut)) << quoting[0];
        EXPECT_TRUE (quoting[1].startsWith ("Rename \"Warm crunch") && quoting[1].endsWith (cut + "...")) << quoting[1];
        EXPECT_TRUE (quoting[2].startsWith ("Delete \"Warm crunch") && quoting[2].endsWith (cut)) << quoting[2];
        // The Save over text is exactly what quotingMenuItem makes from its prefix and the full
        // name.
        EXPECT_EQ (quoting[0], LookAndFeel::quotingMenuItem ("Save over ", name)) << "cut to fit a menu item";

        // Running the item by its cut text still hands the action the whole name.
        ASSERT_TRUE (runMenuItem (menu, { quoting[0] }));
        EXPECT_EQ (savedOver, name);
    }

    TEST_F (SlotMenusTest, StepsWrapBothWaysAndAPresetThatMatchesNothingStartsAtAnEnd)
    {
        // Indices: 0 Default, 1 factory Screamer, 2 Dull Roar, 3 user Screamer, 4 Mine.
        juce::Array<PedalPresetRef> list;
        using Kind = PedalPresetRef::Kind;
        for (auto [name, kind] : { std::pair { "Default", Kind::pedalDefault },
                                   { "Screamer", Kind::factory },
                                   { "Dull Roar", Kind::factory },
                                   { "Screamer", Kind::userFile },
                                   { "Mine", Kind::userFile } })
            list.add ({ name, kind, {}, nullptr });
        // A name matches only an entry of its own kind: Screamer not own sits at 1 and steps to 2,
        // Screamer own sits at 3 and steps to 4. With no match, a step forward gives 0 and a step
        // back gives 4, the last; Mine not own matches nothing, since only a user entry has that
        // name.
        const struct
        {
            const char* current;
            bool own;
            int step, expected;
        } cases[] = {
            { "Default", false, 1, 1 },  { "Default", false, -1, 4 }, // wraps back to the last
            { "Mine", true, 1, 0 },      { "Mine", true, -1, 3 },     // wraps on to the first
            { "Screamer", false, 1, 2 }, { "Screamer", true, 1, 4 },  // the factory and the user entry of one name
            { "", false, -1, 4 },        { "", false, 1, 0 },         // no preset yet
            { "Gone", false, -1, 4 },    { "Gone", true, 1, 0 },      // a name that matches nothing
            { "Mine", false, 1, 0 },                                  // a user name, but the file is gone
        };
        for (const auto& c : cases)
            EXPECT_EQ (presetStepIndex (list, c.current, c.own, c.step), c.expected)
                << c.current << (c.own ? " (own)" : "") << " step " << c.step;

        // An empty list has no entry to step to, which is -1.
        EXPECT_EQ (presetStepIndex ({}, "Default", false, 1), -1);
    }

} // namespace
} // namespace farrow::test
