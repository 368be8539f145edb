// The host's tempo reaching a synced delay through the whole callback.
#include "tests/plugin/ProcessorFixture.h"

#include "tests/TestSignals.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

namespace
{
class TempoSync : public farrow::test::ProcessorFixture, public ::testing::WithParamInterface<int>
{
protected:
    static constexpr double rate = 48000.0;
    static constexpr int blockSize = 480;
    farrow::test::TempoPlayHead head;

    void SetUp() override
    {
        using namespace farrow;
        p.choosePedal (0, 66); // Sync Delay
        setNorm (slotParam (0, offOn), 1.0f);
        setNorm (slotParam (0, offDrive), 8.0f / 11.0f); // "1/4"
        setNorm (slotParam (0, offChar), 0.0f);          // one echo only
        setNorm (slotParam (0, offMix), 1.0f);
        setNorm (pOversampling, (float) GetParam() / 3.0f);
        setNorm (pLimiter, 0.0f);
        setNorm (pDcBlock, 0.0f);
        head.bpm = 120.0;
        p.setPlayHead (&head);
        p.prepareToPlay (rate, blockSize);
    }

    /** Runs an impulse (or nothing) and then silence through processBlock. */
    std::vector<float> run (int samples, bool withImpulse)
    {
        std::vector<float> out ((size_t) samples);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        for (int start = 0; start < samples; start += blockSize)
        {
            buffer.clear();
            if (start == 0 && withImpulse)
                for (int ch = 0; ch < 2; ++ch)
                    buffer.setSample (ch, 0, 1.0f);
            p.processBlock (buffer, midi);
            std::copy_n (buffer.getReadPointer (0), blockSize, out.data() + start);
        }
        return out;
    }

    /** Silence long enough for the slot to fade in, or for a time change to glide home
        (15 time constants of 200 ms) and the echoes before it to pass. */
    void settle() { run (3 * 48000, false); }

    /** How many samples after an impulse the loudest output sample comes, and its size. */
    std::pair<int, float> echoOfImpulse (int samples)
    {
        const auto out = run (samples, true);
        const auto loudest =
            std::max_element (out.begin(), out.end(), [] (float a, float b) { return std::abs (a) < std::abs (b); });
        return { (int) (loudest - out.begin()), std::abs (*loudest) };
    }
};

TEST_P (TempoSync, SyncDelayFollowsTheHostTempo)
{
    const int latency = p.getLatencySamples();
    // The oversampling filters spread an echo a little.
    const float whole = GetParam() == 0 ? 0.999f : 0.8f;
    settle();

    // 1/4 at 120 bpm is half a second.
    auto [at, size] = echoOfImpulse (48000);
    EXPECT_EQ (at, 24000 + latency) << "at 120 bpm";
    EXPECT_GT (size, whole);

    // The host slows to 60 bpm: a second.
    head.bpm = 60.0;
    settle();
    std::tie (at, size) = echoOfImpulse (2 * 48000);
    EXPECT_EQ (at, 48000 + latency) << "at 60 bpm";
    EXPECT_GT (size, whole);

    // A host that stops reporting a tempo leaves the last one.
    head.bpm = std::nullopt;
    settle();
    std::tie (at, size) = echoOfImpulse (2 * 48000);
    EXPECT_EQ (at, 48000 + latency) << "no tempo from the host";

    // A fast tempo: 1/4 at 400 bpm is 0.15 s.
    head.bpm = 400.0;
    settle();
    std::tie (at, size) = echoOfImpulse (48000);
    EXPECT_EQ (at, 7200 + latency) << "at 400 bpm";
    EXPECT_GT (size, whole);
}

INSTANTIATE_TEST_SUITE_P (OversamplingOffAnd8x, TempoSync, ::testing::Values (0, 3));

} // namespace
