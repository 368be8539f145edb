// Audio through the bundles as a host runs them: the empty board is a pure delay of
// exactly the latency the host is told, for every oversampling choice, and the
// host's bypass passes the same aligned input.

#include "tests/host/FarrowHost.h"

#include <juce_audio_basics/juce_audio_basics.h>

using namespace farrow::host;

namespace
{
constexpr int latencyOf[4] = { 0, 49, 60, 65 };

constexpr float loud = 0.9f; // noise below the limiter's ceiling

/** Samples from `from` on where out is not in delayed by `delay` (silence before it). */
int mismatches (const std::vector<float>& in, const std::vector<float>& out, int delay, int from = 0)
{
    int count = 0;
    for (int i = from; i < (int) out.size(); ++i)
        if (out[(size_t) i] != (i >= delay ? in[(size_t) (i - delay)] : 0.0f))
            ++count;
    return count;
}

/** The latency the host has been told, once it settles on `wanted`: a VST3 hears of
        a change through its message thread, an LV2 host reads it after each block. */
int latencyOnceReported (juce::AudioPluginInstance& plugin, int wanted)
{
    const std::vector<float> silence (512, 0.0f);
    pumpMessagesUntil (hangMs,
                       [&]
                       {
                           process (plugin, { silence, silence }, 512);
                           return plugin.getLatencySamples() == wanted;
                       });
    return plugin.getLatencySamples();
}
} // namespace

// The processor reports its latency when it is prepared. A VST3 host that asks for
// it before activating the plug-in (JUCE's does) hears of it through the restart
// request that follows, within its next message loop turns.
TEST_P (HostTest, EmptyBoardIsADelayOfTheReportedLatency)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    const int latency = latencyOnceReported (*plugin, latencyOf[2]);
    EXPECT_EQ (latency, latencyOf[2]) << "the default 4x";

    const auto left = noise (24000, 1, loud), right = noise (24000, 2, loud);
    const auto out = process (*plugin, { left, right }, 512);
    EXPECT_EQ (mismatches (left, out[0], latency), 0);
    EXPECT_EQ (mismatches (right, out[1], latency), 0);
}

// Oversampling is not automatable, but a user may still change it while audio runs:
// the host hears of the new latency, and the empty board is then a delay of it.
TEST_P (HostTest, LatencyOfEachOversamplingChoice)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    auto* oversampling = find (*plugin, "Oversampling");
    ASSERT_NE (oversampling, nullptr);

    for (int choice : { 3, 0, 1, 2 })
    {
        setNormalised (*oversampling, (float) choice / 3.0f);
        EXPECT_EQ (latencyOnceReported (*plugin, latencyOf[choice]), latencyOf[choice]) << "choice " << choice;

        const auto left = noise (9600, 10 + choice, loud), right = noise (9600, 20 + choice, loud);
        const auto out = process (*plugin, { left, right }, 512);
        EXPECT_EQ (mismatches (left, out[0], latencyOf[choice], 4800), 0) << "choice " << choice;
        EXPECT_EQ (mismatches (right, out[1], latencyOf[choice], 4800), 0) << "choice " << choice;
    }
}

// The host's bypass fades the board out to the aligned input; the latency stays.
TEST_P (HostTest, HostBypassPassesTheAlignedInput)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    auto* type = find (*plugin, "Slot1Type");
    auto* level = find (*plugin, "Slot1Level");
    ASSERT_TRUE (type != nullptr && level != nullptr);
    setNormalised (*type, 1.0f / 127.0f); // pedal 1
    setNormalised (*level, 0.0f);         // -24 dB
    ASSERT_EQ (latencyOnceReported (*plugin, latencyOf[2]), latencyOf[2]);

    const auto left = noise (9600, 3, loud), right = noise (9600, 4, loud);
    auto out = process (*plugin, { left, right }, 512);
    EXPECT_GT (mismatches (left, out[0], latencyOf[2], 4800), 1000) << "the pedal's level did not act";

    plugin->getBypassParameter()->setValue (1.0f);
    out = process (*plugin, { left, right }, 512, true);
    EXPECT_EQ (mismatches (left, out[0], latencyOf[2], 4800), 0);
    EXPECT_EQ (mismatches (right, out[1], latencyOf[2], 4800), 0);
    EXPECT_EQ (plugin->getLatencySamples(), latencyOf[2]);
}
