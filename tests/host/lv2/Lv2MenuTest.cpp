// What an LV2 host that builds its menus from the bundle's scale points sets: every
// point of every parameter, sent as a patch:Set, puts the plug-in in the mode its
// label names, as the plug-in's own text for the value it then holds says. For
// Oversampling also the latency and the sound of that mode, and for "Slot N Pedal"
// one point per pedal in use, named as everywhere else.

#include "tests/host/lv2/Lv2Fixture.h"

#include "engine/Catalogue.h"
#include "plugin/params/ValueText.h"
#include "tests/ProcessorRig.h"
#include "tests/TestSignals.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace farrow::lv2host;

namespace
{
using Lv2Menus = Lv2Fixture;

/** The text the plug-in itself gives a real value of a parameter (what a VST3 host shows). */
juce::String ownText (FarrowdeckAudioProcessor& p, int index, float value)
{
    auto* parameter = p.params[(size_t) index];
    return parameter->getText (parameter->convertTo0to1 (value), 1024);
}

std::optional<float> pointValue (const Property& property, const juce::String& label)
{
    for (const auto& point : property.points)
        if (point.label == label)
            return point.value;
    return {};
}

/** Whole signals through the instance in blocks of 512. */
farrow::test::Channels process (Instance& lv2, const farrow::test::Channels& input)
{
    auto output = input;
    const int length = (int) input[0].size();
    for (int start = 0; start < length; start += Instance::maxBlock)
    {
        const int n = std::min (Instance::maxBlock, length - start);
        lv2.run (input[0].data() + start, input[1].data() + start, output[0].data() + start, output[1].data() + start,
                 n);
    }
    return output;
}

float largestDifference (const farrow::test::Channels& a, const farrow::test::Channels& b)
{
    float d = 0.0f;
    for (size_t ch = 0; ch < a.size(); ++ch)
        for (size_t i = 0; i < a[ch].size(); ++i)
            d = std::max (d, std::abs (a[ch][i] - b[ch][i]));
    return d;
}
} // namespace

TEST_F (Lv2Menus, EveryScalePointSetsTheModeItsLabelNames)
{
    Instance lv2 (bundle);
    ASSERT_TRUE (lv2.isLoaded());
    FarrowdeckAudioProcessor own;

    const auto properties = bundle.properties();
    ASSERT_EQ ((int) properties.size(), farrow::numParams);

    for (const auto& property : properties)
    {
        const int index = paramIndexOf (property.id);
        ASSERT_GE (index, 0) << property.id << " is not one of ours";

        // Every switch, choice and pedal slot offers a menu; continuous controls none.
        const bool discrete = farrow::paramRow (index).kind != farrow::ParamSpec::floatKind;
        EXPECT_EQ (property.enumeration, discrete) << property.id;
        EXPECT_EQ (property.points.empty(), ! discrete) << property.id;

        for (const auto& point : property.points)
        {
            lv2.set (property.id, point.value);
            lv2.runSilence();
            const auto document = Instance::documentOf (lv2.save());
            ASSERT_NE (document, nullptr);
            EXPECT_EQ (ownText (own, index, valueIn (*document, property.id)), point.label)
                << property.id << " set to the point " << point.label << " (" << point.value << ")";
        }
    }
}

TEST_F (Lv2Menus, OversamplingMenuSetsTheLatencyAndSoundOfItsChoice)
{
    const auto* oversampling = bundle.property ("Oversampling");
    ASSERT_NE (oversampling, nullptr);

    // A distortion in slot 1, so that the oversampling choice is heard, not only delayed.
    const auto* rodent = farrow::dsp::findPedal (1);
    ASSERT_TRUE (rodent != nullptr && juce::String (rodent->name) == "Rodent");
    const farrow::test::Channels input { farrow::test::noise (9600, 0.5f, 7), farrow::test::noise (9600, 0.5f, 8) };

    struct Case
    {
        const char* label;
        int latency; // samples at 48 kHz
    };
    const Case cases[] = { { "Off", 0 }, { "2x", 49 }, { "4x", 60 }, { "8x", 65 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        const auto value = pointValue (*oversampling, c.label);
        ASSERT_TRUE (value.has_value()) << "no menu entry " << c.label;

        Instance lv2 (bundle);
        ASSERT_TRUE (lv2.isLoaded());
        lv2.set ("Slot1Type", (float) rodent->id);
        lv2.set ("Oversampling", *value);

        // The latency port follows the choice at the plug-in's next timer tick (50 ms),
        // which a loaded machine may hold up: blocks of silence run until it has (at
        // least 20 of them, 10 ms apart, as a host's would), or the wait is a hang.
        int silentBlocks = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (20);
        do
        {
            lv2.runSilence (Instance::maxBlock);
            ++silentBlocks;
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        } while (silentBlocks < 20 || ((int) lv2.latency() != c.latency && std::chrono::steady_clock::now() < end));
        EXPECT_EQ ((int) lv2.latency(), c.latency);
        const auto heard = process (lv2, input);

        // The plug-in itself, given the choice by its name, the pedal and the same blocks.
        auto own = farrow::test::makePrepared (Instance::rate, 2, Instance::maxBlock);
        auto* choice = dynamic_cast<juce::AudioParameterChoice*> (own->params[farrow::pOversampling]);
        ASSERT_NE (choice, nullptr);
        ASSERT_TRUE (choice->choices.contains (c.label));
        farrow::test::setReal (*own, farrow::slotParam (0, farrow::offType), (float) rodent->id);
        farrow::test::setReal (*own, farrow::pOversampling, (float) choice->choices.indexOf (c.label));
        const farrow::test::Channels silence (2, std::vector<float> ((size_t) (silentBlocks * Instance::maxBlock)));
        farrow::test::runBlocks (*own, silence, Instance::maxBlock);
        const auto expected = farrow::test::runBlocks (*own, input, Instance::maxBlock);

        EXPECT_LE (largestDifference (heard, expected), 1e-6f);
    }
}

TEST_F (Lv2Menus, PedalSlotsOfferEveryPedalInUseByName)
{
    std::vector<std::pair<float, juce::String>> expected { { 0.0f, "Empty" } };
    for (const auto* pedal : farrow::dsp::pedalList())
        expected.emplace_back ((float) pedal->id, farrow::dsp::pedalName (pedal->id));
    std::sort (expected.begin(), expected.end());

    for (int slot = 0; slot < farrow::numSlots; ++slot)
    {
        const auto* property = bundle.property (farrow::paramRow (farrow::slotParam (slot, farrow::offType)).id);
        ASSERT_NE (property, nullptr);
        EXPECT_EQ (property->label, "Slot " + juce::String (slot + 1) + " Pedal");
        EXPECT_TRUE (property->enumeration);

        std::vector<std::pair<float, juce::String>> offered;
        for (const auto& point : property->points)
            offered.emplace_back (point.value, point.label);
        std::sort (offered.begin(), offered.end());
        EXPECT_EQ (offered, expected) << property->id;
    }
}
