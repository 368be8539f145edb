// The build step that mends the LV2 wrapper's dsp.ttl: what it writes for the choice
// and pedal rows and the maker's mail, and the descriptions it refuses because they
// do not describe the parameter table. (What LV2 hosts make of the built bundle is
// checked through lilv in tests/host/lv2.)

#include "plugin/lv2/DspTurtle.h"

#include "plugin/params/ParamTable.h"

#include <gtest/gtest.h>

namespace
{
/** A description in the form JUCE's LV2 wrapper writes, numbers and faults included:
    the choice row's scale points at normalised values, none for the pedal rows, an
    empty maker mail. */
juce::String writtenByTheWrapper (const juce::String& mail = "<>")
{
    // The prefix line is the one each plug: statement below is written against.
    juce::String text = "@prefix plug:  <https://orvo.works/plugins/farrowdeck:> .\n\n";

    for (int i = 0; i < farrow::numParams; ++i)
    {
        const auto& row = farrow::paramRow (i);
        // Bool defaults become 0 or 1 and other whole-number defaults are truncated to int. Float
        // rows keep their value.
        const bool whole = row.kind != farrow::ParamSpec::floatKind;
        const double def = row.kind == farrow::ParamSpec::boolKind ? (row.defaultValue > 0.5f ? 1 : 0)
                           : whole                                 ? (int) row.defaultValue
                                                                   : row.defaultValue;
        text << "plug:" << row.id << "\n\ta lv2:Parameter ;\n\trdfs:label \"" << row.name
             << "\" ;\n\trdfs:range atom:Float ;\n\tlv2:default " << def << " ;\n\tlv2:minimum " << row.min
             << " ;\n\tlv2:maximum " << row.max;

        // Every choice row gets the same four points at normalised values 0 to 1. The mend must
        // turn these into whole numbers.
        if (row.kind == farrow::ParamSpec::choiceKind)
            text << "\t ;\n\tlv2:portProperty lv2:enumeration ;\n\tlv2:scalePoint [\n\t\trdfs:label \"Off\" ;\n\t\t"
                    "rdf:value 0 ;\n\t], [\n\t\trdfs:label \"2x\" ;\n\t\trdf:value 0.333333 ;\n\t], [\n\t\trdfs:label "
                    "\"4x\" ;\n\t\trdf:value 0.666667 ;\n\t], [\n\t\trdfs:label \"8x\" ;\n\t\trdf:value 1 ;\n\t]";
        // Each statement ends with " .", followed by a blank line. blockOf relies on this ending.
        text << " .\n\n";
    }

    // The default mail "<>" is the empty address the mend is expected to drop.
    return text
           + "<https://orvo.works/plugins/farrowdeck>\n\tdoap:maintainer [\n\t\ta foaf:Person ;\n\t\tfoaf:name "
             "\"Orvo Works\" ;\n\t\tfoaf:homepage <https://orvo.works> ;\n\t\tfoaf:mbox "
           + mail + " ;\n\t] .\n";
}

/** The statement of one parameter in a description. */
juce::String blockOf (const juce::String& text, const juce::String& id)
{
    // The search includes the newline after the id, so an id is not matched as the start of a
    // longer one. The block runs up to, but not including, the statement's closing " .". An id
    // that is not present gives an empty block.
    return text.fromFirstOccurrenceOf ("plug:" + id + "\n", true, false).upToFirstOccurrenceOf (" .\n", false, false);
}

juce::String point (const char* label, int value)
{
    // A scale point as the mend writes it, with a whole-number value.
    return "rdfs:label \"" + juce::String (label) + "\" ;\n\t\trdf:value " + juce::String (value) + " ;";
}
} // namespace

TEST (DspTurtle, ChoiceAndPedalRowsGetPlainScalePointsAndTheEmptyMailGoes)
{
    juce::String mended, error;
    ASSERT_TRUE (farrow::lv2::mendDspTurtle (writtenByTheWrapper(), mended, error)) << error;

    const auto oversampling = blockOf (mended, "Oversampling");
    // The normalised values 0, 0.333333, 0.666667 and 1 become the indices 0 to 3.
    for (const auto& [label, value] : { std::pair { "Off", 0 }, { "2x", 1 }, { "4x", 2 }, { "8x", 3 } })
        EXPECT_TRUE (oversampling.contains (point (label, value))) << label;
    EXPECT_FALSE (oversampling.contains ("0.333333"));

    const auto pedal = blockOf (mended, "Slot6Type");
    EXPECT_TRUE (pedal.contains ("lv2:portProperty lv2:integer , lv2:enumeration ;"));
    EXPECT_TRUE (pedal.contains (point ("Empty", 0)));
    EXPECT_TRUE (pedal.contains (point ("Rodent", 1)));
    EXPECT_FALSE (pedal.contains ("not in this version"));

    // Continuous and on/off rows stay as the wrapper wrote them.
    EXPECT_EQ (blockOf (mended, "Slot1Hp"), blockOf (writtenByTheWrapper(), "Slot1Hp"));
    EXPECT_EQ (blockOf (mended, "Limiter"), blockOf (writtenByTheWrapper(), "Limiter"));

    // The empty mail is removed together with its foaf:mbox line, so the homepage line closes the
    // maintainer block.
    EXPECT_FALSE (mended.contains ("foaf:mbox"));
    EXPECT_TRUE (mended.contains ("foaf:homepage <https://orvo.works> ;\n\t] ."));

    // The step may run again on its own output.
    juce::String again;
    // Mending its own output changes nothing.
    ASSERT_TRUE (farrow::lv2::mendDspTurtle (mended, again, error)) << error;
    EXPECT_EQ (again, mended);
}

TEST (DspTurtle, ARealMailAddressStays)
{
    juce::String mended, error;
    ASSERT_TRUE (farrow::lv2::mendDspTurtle (writtenByTheWrapper ("<mailto:hello@orvo.works>"), mended, error));
    EXPECT_TRUE (mended.contains ("foaf:mbox <mailto:hello@orvo.works> ;"));
}

TEST (DspTurtle, RefusesADescriptionThatIsNotTheTables)
{
    const auto written = writtenByTheWrapper();
    // Only the part before the scale points is taken, so the edit below changes the declared
    // maximum (3 for Oversampling) and nothing else.
    const auto oversamplingRange = blockOf (written, "Oversampling").upToFirstOccurrenceOf ("\t ;", false, false);

    struct Case
    {
        const char* why;
        juce::String text;
        const char* error;
    };
    // The messages also fix the table's figures: 90 parameters, and a default of 20 for both
    // Slot1Hp and LowKeep. Renaming Gate to Gated reports the missing row. Renaming Gate to Input
    // keeps the count at 90 but declares Input twice.
    const Case cases[] = {
        { "a row missing, another in its place", written.replace ("plug:Gate\n", "plug:Gated\n"),
          "Gate is not declared" },
        { "a parameter the table does not have",
          written + "plug:Spare\n\ta lv2:Parameter ;\n\tlv2:default 0 ;\n\tlv2:minimum 0 ;\n\tlv2:maximum 1 .\n\n",
          "declares 91 parameters, not 90" },
        { "a row twice", written.replace ("plug:Gate\n", "plug:Input\n"), "Input is declared twice" },
        { "another range", written.replace (oversamplingRange, oversamplingRange.replace ("maximum 3", "maximum 4")),
          "Oversampling does not have the table's default, minimum and maximum" },
        { "another default",
          written.replace (blockOf (written, "Slot1Hp"),
                           blockOf (written, "Slot1Hp").replace ("default 20 ", "default 632 ")),
          "Slot1Hp does not have the table's default, minimum and maximum" },
        { "no default",
          written.replace (blockOf (written, "LowKeep"),
                           blockOf (written, "LowKeep").replace ("\tlv2:default 20 ;\n", "")),
          "LowKeep does not have the table's default, minimum and maximum" },
        { "no statement end", written.upToFirstOccurrenceOf ("plug:Macro8", true, false) + "\n\ta lv2:Parameter ;\n",
          "Macro8 has no end" },
    };

    for (const auto& c : cases)
    {
        // Each edit must really change the text, or a replace that matched nothing would make the
        // case test the unchanged description.
        ASSERT_NE (c.text, written) << c.why;
        juce::String mended = "untouched", error;
        EXPECT_FALSE (farrow::lv2::mendDspTurtle (c.text, mended, error)) << c.why;
        EXPECT_EQ (error, c.error) << c.why;
        // On refusal, the output argument is left exactly as it was passed in.
        EXPECT_EQ (mended, "untouched") << c.why;
    }
}
