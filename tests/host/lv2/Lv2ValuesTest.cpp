// What an LV2 host that listens to the plug-in's output knows of the values without
// moving any: after instantiation and after a state restore, the next block's
// patch:Set messages tell every parameter's true value, also of the parameters that
// did not change (a host that shows patch properties, as Ardour does, has no other
// source and would show zeros or the values of before).

#include "tests/host/lv2/Lv2Fixture.h"

#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

using namespace farrow::lv2host;

namespace
{
using Lv2Values = Lv2Fixture;

/** Each parameter's real value as the plug-in itself holds it. */
std::map<juce::String, float> valuesOf (FarrowdeckAudioProcessor& p)
{
    std::map<juce::String, float> values;
    for (int i = 0; i < farrow::numParams; ++i)
    {
        const auto* parameter = p.params[(size_t) i];
        values[farrow::paramRow (i).id] = parameter->convertFrom0to1 (parameter->getValue());
    }
    return values;
}

/** The last value sent for each parameter. */
std::map<juce::String, float> valuesSent (const std::vector<PatchSet>& sent)
{
    std::map<juce::String, float> values;
    for (const auto& s : sent)
        values[s.id] = s.value;
    return values;
}

void expectSameValues (const std::map<juce::String, float>& heard, const std::map<juce::String, float>& truth)
{
    for (const auto& [id, value] : truth)
    {
        const auto it = heard.find (id);
        if (it == heard.end())
            ADD_FAILURE() << id << " was not sent";
        else
            EXPECT_FLOAT_EQ (it->second, value) << id;
    }
    EXPECT_EQ (heard.size(), truth.size()) << "values sent for parameters that are not ours";
}

/** Values that are not the defaults, among them a choice, a pedal and a skewed filter,
    and none for the other parameters, which the state leaves at their defaults. */
const char* const storedDocument = R"(
<Farrowdeck version="1">
  <Parameters>
    <PARAM id="Slot1Type" value="1"/>
    <PARAM id="Slot1Hp" value="150"/>
    <PARAM id="Slot4Type" value="55"/>
    <PARAM id="Slot4On" value="0"/>
    <PARAM id="Gate" value="-52"/>
    <PARAM id="Limiter" value="0"/>
    <PARAM id="Oversampling" value="3"/>
    <PARAM id="Macro8" value="0.7"/>
  </Parameters>
</Farrowdeck>)";
} // namespace

TEST_F (Lv2Values, AfterInstantiationTheFirstBlockTellsEveryValue)
{
    Instance lv2 (bundle);
    ASSERT_TRUE (lv2.isLoaded());
    FarrowdeckAudioProcessor own;

    expectSameValues (valuesSent (lv2.runSilence()), valuesOf (own));

    // Told once: a block in which nothing changed sends nothing.
    EXPECT_TRUE (lv2.runSilence().empty());
}

TEST_F (Lv2Values, AfterAStateRestoreTheNextBlockTellsEveryValue)
{
    const auto document = juce::parseXML (storedDocument);
    ASSERT_NE (document, nullptr);

    Instance lv2 (bundle);
    ASSERT_TRUE (lv2.isLoaded());
    const auto stored = Instance::withDocument (lv2.save(), *document);
    ASSERT_NE (Instance::documentOf (stored), nullptr);

    // The plug-in itself reading the same state gives the true values.
    FarrowdeckAudioProcessor own;
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*document, block);
    own.setStateInformation (block.getData(), (int) block.getSize());
    const auto truth = valuesOf (own);
    ASSERT_EQ (truth.at ("Oversampling"), 3.0f);

    struct Case
    {
        const char* name;
        bool movedBefore; // the host moved some values away from the state's before restoring
    };
    const Case cases[] = { { "restored into a fresh instance", false },
                           { "restored over values the host moved", true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Instance restored (bundle);
        ASSERT_TRUE (restored.isLoaded());
        restored.runSilence();

        if (c.movedBefore)
        {
            restored.set ("Oversampling", 0.0f);
            restored.set ("Slot1Hp", 5000.0f);
            restored.set ("Macro8", 0.7f); // already what the state holds
            restored.runSilence();
        }

        ASSERT_TRUE (restored.restore (stored));
        expectSameValues (valuesSent (restored.runSilence()), truth);
    }
}
