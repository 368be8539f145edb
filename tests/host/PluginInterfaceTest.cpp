// What a host sees of the built bundles: name, parameters, defaults, programs,
// layouts and bypass.

#include "tests/host/FarrowHost.h"

using namespace farrow::host;

namespace
{
// The IDs identify the parameters in hosts' projects: written out in full.
juce::StringArray tableIds()
{
    juce::StringArray ids;
    for (int slot = 1; slot <= 6; ++slot)
        for (auto* suffix : { "Type", "On", "Drive", "Char", "Level", "Hp", "Mix", "Lp", "X1", "X2", "X3", "X4" })
            ids.add ("Slot" + juce::String (slot) + suffix);
    ids.addArray ({ "Input", "Output", "Mix", "LowKeep", "Gate", "Limiter", "Oversampling", "DcBlock", "Bypass",
                    "Morph", "Macro1", "Macro2", "Macro3", "Macro4", "Macro5", "Macro6", "Macro7", "Macro8" });
    return ids;
}

juce::AudioProcessor::BusesLayout layoutOf (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return layout;
}
} // namespace

TEST_P (HostTest, Name)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->getName(), "Farrowdeck");
    EXPECT_EQ (plugin->getPluginDescription().name, "Farrowdeck");
}

// VST3 hosts see the parameters in our order. An LV2 bundle can only list them:
// its hosts order them as they like (JUCE's by URI), so the bundle's own data must
// list them in our order.
TEST_P (HostTest, NinetyParametersInTableOrder)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    const auto ids = tableIds();
    const auto parameters = plugInParameters (*plugin, format());
    ASSERT_EQ (parameters.size(), 90);

    if (format() == Format::vst3)
    {
        for (int i = 0; i < 90; ++i)
        {
            EXPECT_EQ (hostIdOf (*parameters[i]), hostIdOf (format(), ids[i]))
                << "parameter " << i << " should be " << ids[i];
            // Oversampling changes the latency, so it is not for automation.
            EXPECT_EQ (parameters[i]->isAutomatable(), ids[i] != "Oversampling") << ids[i];
        }
        EXPECT_EQ (parameters[31]->getName (100), "Slot 3 LP");
        EXPECT_EQ (parameters[75]->getName (100), "Low Keep");
        return;
    }

    juce::StringArray seen, expected;
    for (auto* parameter : parameters)
        seen.add (hostIdOf (*parameter));
    for (const auto& id : ids)
        expected.add (hostIdOf (format(), id));
    seen.sort (false);
    expected.sort (false);
    EXPECT_EQ (seen, expected);
    EXPECT_EQ (find (*plugin, "Slot3Lp")->getName (100), "Slot 3 LP");

    const auto data = bundleOf (format()).getChildFile ("dsp.ttl").loadFileAsString();
    int previous = -1;
    for (const auto& id : ids)
    {
        const int at = data.indexOf ("\nplug:" + id + "\n");
        ASSERT_GT (at, previous) << id << " is missing from dsp.ttl or out of order";
        previous = at;
    }
}

TEST_P (HostTest, Defaults)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    struct Case
    {
        const char* id;
        float normalised;
    };
    const Case cases[] = {
        { "Slot1Type", 0.0f },
        { "Slot1On", 1.0f },
        { "Slot1Level", 0.6666667f },
        { "Slot4Level", 0.6666667f },
        { "Slot1Hp", 0.0f },
        { "Slot6Hp", 0.0f },
        { "Slot1Lp", 1.0f },
        { "Slot3Lp", 1.0f },
        { "Slot2Mix", 1.0f },
        { "Slot5X2", 0.5f },
        { "Oversampling", 0.6666667f },
        { "Limiter", 1.0f },
        { "DcBlock", 1.0f },
        { "Bypass", 0.0f },
        { "Input", 0.5f },
        { "Gate", 0.0f },
        { "Morph", 0.0f },
        { "Macro8", 0.0f },
    };

    for (const auto& c : cases)
    {
        auto* parameter = find (*plugin, c.id);
        ASSERT_NE (parameter, nullptr) << c.id;
        EXPECT_NEAR (parameter->getDefaultValue(), c.normalised, 1.0e-6f) << c.id;
        EXPECT_NEAR (parameter->getValue(), c.normalised, 1.0e-6f) << c.id;
    }
}

// One program. The VST3 wrapper declares no program list for a single program
// (there is nothing to choose), so VST3 hosts list none; LV2 hosts get it as the
// bundle's one preset.
TEST_P (HostTest, OneProgram)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    if (format() == Format::vst3)
    {
        EXPECT_EQ (plugin->getNumPrograms(), 0);
        return;
    }
    ASSERT_EQ (plugin->getNumPrograms(), 1);
    EXPECT_EQ (plugin->getProgramName (0), "Default");
}

// LV2 ports are fixed by the bundle (two in, two out), so an LV2 host has only the
// stereo layout to offer; VST3 hosts also get mono.
TEST_P (HostTest, Layouts)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    using Set = juce::AudioChannelSet;
    plugin->releaseResources();

    EXPECT_TRUE (plugin->checkBusesLayoutSupported (layoutOf (Set::stereo(), Set::stereo())));
    EXPECT_FALSE (plugin->checkBusesLayoutSupported (layoutOf (Set::stereo(), Set::mono())));
    EXPECT_FALSE (plugin->checkBusesLayoutSupported (layoutOf (Set::mono(), Set::stereo())));
    if (format() == Format::vst3)
    {
        EXPECT_TRUE (plugin->checkBusesLayoutSupported (layoutOf (Set::mono(), Set::mono())));
        ASSERT_TRUE (plugin->setBusesLayout (layoutOf (Set::mono(), Set::mono())));
        plugin->prepareToPlay (48000.0, 512);
        EXPECT_EQ (plugin->getTotalNumInputChannels(), 1);
        EXPECT_EQ (plugin->getTotalNumOutputChannels(), 1);
        const auto out = process (*plugin, { std::vector<float> (1024, 0.25f) }, 512);
        EXPECT_EQ (out.size(), 1u);
    }
}

// VST3: Bypass is the host's bypass. LV2: the host's bypass is the "enabled" port;
// it must bypass through its own road and never overwrite the user's Bypass.
TEST_P (HostTest, HostBypassAndOurBypass)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    auto* ours = find (*plugin, "Bypass");
    ASSERT_NE (ours, nullptr);
    auto* hosts = plugin->getBypassParameter();
    ASSERT_NE (hosts, nullptr);

    if (format() == Format::vst3)
    {
        EXPECT_EQ (hosts, ours);
        return;
    }

    EXPECT_NE (hosts, ours);
    const std::vector<float> signal (2048, 0.1f);

    // The user's Bypass on, the host's switch at "enabled": Bypass stays on.
    setNormalised (*ours, 1.0f);
    setNormalised (*hosts, 0.0f);
    process (*plugin, { signal, signal }, 512);
    pumpMessagesFor (50);
    EXPECT_EQ (ours->getValue(), 1.0f) << "the host's enabled port overwrote Bypass";

    // The host bypasses while the user's Bypass is off: Bypass stays off.
    setNormalised (*ours, 0.0f);
    setNormalised (*hosts, 1.0f);
    const auto out = process (*plugin, { signal, signal }, 512);
    pumpMessagesFor (50);
    EXPECT_EQ (ours->getValue(), 0.0f) << "the host's bypass was written into Bypass";
    EXPECT_EQ (hosts->getValue(), 1.0f);
    for (const auto& channel : out)
        for (float s : channel)
            ASSERT_TRUE (std::isfinite (s));
    setNormalised (*hosts, 0.0f);
}
