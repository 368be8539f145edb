// The host's state round trip through the bundles: a second instance restored from
// the first's state has the same parameters, the same state document and renders
// the same audio.

#include "tests/host/FarrowHost.h"

#include <limits>
#include <map>

using namespace farrow::host;

namespace
{
/** Pedals, skewed filters, 2x oversampling, depths of both signs (board targets
        and macro 8 among them), a macro name, end A partly set, absolute mode, and the
        host's own UI scale, preset and slot preset names. */
const char* const richDocument = R"(
<Farrowdeck version="1" uiScale="1.5" preset="Bright" slotPreset1="Crunchy" slotPreset5="Shimmer">
  <Parameters>
    <PARAM id="Slot1Type" value="1"/>
    <PARAM id="Slot1Drive" value="0.8123"/>
    <PARAM id="Slot1Hp" value="150"/>
    <PARAM id="Slot3Type" value="54"/>
    <PARAM id="Slot3Lp" value="3300"/>
    <PARAM id="Slot5Type" value="55"/>
    <PARAM id="Slot5Level" value="-7.25"/>
    <PARAM id="Input" value="-3.5"/>
    <PARAM id="LowKeep" value="140"/>
    <PARAM id="Gate" value="-52"/>
    <PARAM id="Oversampling" value="1"/>
    <PARAM id="Morph" value="0.3"/>
    <PARAM id="Macro8" value="0.7"/>
  </Parameters>
  <Ranges name3="Wobble" absolute="1">
    <Range by="Morph" on="Output" depth="-0.6"/>
    <Range by="Macro1" on="Slot1Drive" depth="0.42"/>
    <Range by="Macro2" on="Slot3Level" depth="-0.37"/>
    <Range by="Macro5" on="LowKeep" depth="0.1"/>
    <Range by="Macro8" on="Input" depth="0.25"/>
    <Range by="Macro8" on="Gate" depth="-0.9"/>
    <MorphA Slot1Drive="0.2" Mix="0.9"/>
  </Ranges>
</Farrowdeck>)";

/** One silent block: an LV2 host hears of the values a plug-in sets itself
        (here from its state) in the block that follows. */
void settle (juce::AudioPluginInstance& plugin)
{
    const std::vector<float> silence (512, 0.0f);
    process (plugin, { silence, silence }, 512);
}
} // namespace

TEST_P (HostTest, ASecondInstanceRestoredFromTheFirstsStateIsTheSame)
{
    auto first = load();
    ASSERT_NE (first, nullptr);
    const auto rich = juce::parseXML (richDocument);
    const auto injected = withInnerDocument (format(), stateOf (*first), *rich);
    ASSERT_FALSE (injected.isEmpty()) << "no state of ours inside the host's";
    restoreState (*first, injected);
    settle (*first);

    // The first instance took the whole document.
    const auto saved = stateOf (*first);
    const auto document = innerDocumentOf (format(), saved);
    ASSERT_NE (document, nullptr);
    EXPECT_EQ (document->getStringAttribute ("preset"), "Bright");
    EXPECT_EQ (document->getDoubleAttribute ("uiScale"), 1.5);
    const auto* ranges = document->getChildByName ("Ranges");
    ASSERT_NE (ranges, nullptr);
    EXPECT_EQ (ranges->getNumChildElements(), 7) << "six depths and end A";
    EXPECT_EQ (ranges->getStringAttribute ("name3"), "Wobble");
    EXPECT_NEAR (find (*first, "Slot3Type")->getValue(), 54.0f / 127.0f, 1.0e-6f)
        << "the host sees the restored values";

    auto second = load();
    ASSERT_NE (second, nullptr);
    restoreState (*second, saved);
    settle (*second);

    std::map<juce::String, juce::AudioProcessorParameter*> twins;
    for (auto* parameter : plugInParameters (*second, format()))
        twins[hostIdOf (*parameter)] = parameter;
    const auto parameters = plugInParameters (*first, format());
    EXPECT_EQ (parameters.size(), 90);
    for (auto* parameter : parameters)
    {
        const auto id = hostIdOf (*parameter);
        ASSERT_EQ (twins.count (id), 1u) << id;
        EXPECT_NEAR (twins[id]->getValue(), parameter->getValue(), 1.0e-6f) << id;
    }

    const auto again = innerDocumentOf (format(), stateOf (*second));
    ASSERT_NE (again, nullptr);
    EXPECT_EQ (again->toString(), document->toString());

    // Both render the same from the same input.
    const auto left = noise (24000, 5, 0.4f), right = noise (24000, 6, 0.4f);
    const auto a = process (*first, { left, right }, 512);
    const auto b = process (*second, { left, right }, 512);
    ASSERT_EQ (a.size(), b.size());
    EXPECT_GT (juce::FloatVectorOperations::findMaximum (a[0].data(), (int) a[0].size()), 0.01f) << "not silence";
    for (size_t ch = 0; ch < a.size(); ++ch)
        EXPECT_EQ (a[ch], b[ch]) << "channel " << ch;
}

// The VST3 wrapper passes a NaN normalised value on to the parameter (its clamp lets
// it through), the LV2 wrapper a NaN port value: the plug-in keeps each parameter's
// default and saves that, never a conversion of NaN.
TEST_P (HostTest, AHostsNaNIsSavedAsTheParametersDefault)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    struct Case
    {
        const char* id;
        float away;          // normalised, not the default
        double defaultValue; // real
    };
    const Case cases[] = {
        { "Slot1Drive", 0.9f, 0.5 },   // float
        { "Slot1Hp", 0.8f, 20.0 },     // float, skewed
        { "Slot1On", 0.0f, 1.0 },      // bool
        { "Slot1Type", 1.0f, 0.0 },    // int
        { "Oversampling", 0.0f, 2.0 }, // choice
    };

    for (const auto& c : cases)
    {
        auto* parameter = find (*plugin, c.id);
        ASSERT_NE (parameter, nullptr) << c.id;
        setNormalised (*parameter, c.away);
        settle (*plugin);
        setNormalised (*parameter, std::numeric_limits<float>::quiet_NaN());
        settle (*plugin);
    }

    const auto document = innerDocumentOf (format(), stateOf (*plugin));
    ASSERT_NE (document, nullptr);
    const auto* parameters = document->getChildByName ("Parameters");
    ASSERT_NE (parameters, nullptr);
    for (const auto& c : cases)
    {
        const auto* entry = parameters->getChildByAttribute ("id", c.id);
        ASSERT_NE (entry, nullptr) << c.id;
        EXPECT_EQ (entry->getDoubleAttribute ("value"), c.defaultValue) << c.id;
    }
}
