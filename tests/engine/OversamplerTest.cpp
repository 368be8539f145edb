/*
 * Checks that farrow::dsp::Oversampler produces exactly what juce::dsp::Oversampling<float>
 * produces when both are set up alike. The first test feeds the same stereo noise through both, in
 * blocks whose size cycles from 1 to 32. It resets both at one point in the middle and applies one
 * identical gain ramp to the oversampled data on each side. It then counts every sample that
 * differs after upsampling and after downsampling. The second test checks that the integer-latency
 * construction reports a whole number of samples and runs a full block.
 */
#include "engine/Oversampler.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <vector>

using farrow::dsp::Oversampler;

namespace
{
using Framework = juce::dsp::Oversampling<float>;

std::unique_ptr<Framework> frameworkOversampler (int stages)
{
    // The arguments are two channels, a factor of 2^stages, half-band equiripple FIR filters,
    // maximum quality on and integer latency off. This matches the `false` passed to our
    // constructor in the test.
    auto os = std::make_unique<Framework> (2, (size_t) stages, Framework::filterHalfBandFIREquiripple, true, false);
    // Sizes the framework's buffers for host blocks of up to 32 samples, the same chunk our
    // constructor gets, so no block in the loop can be larger.
    os->initProcessing (32);
    return os;
}
} // namespace

// The board's oversampler runs the framework's filters: the same latency, and the
// same samples bit for bit, up and down, in blocks of every size up to the chunk,
// across a reset.
TEST (Oversampler, MatchesTheFrameworkBitForBit)
{
    for (int stages = 1; stages <= 3; ++stages)
    {
        SCOPED_TRACE ("factor " + std::to_string (1 << stages));
        Oversampler ours (stages, false, 32);
        auto theirs = frameworkOversampler (stages);
        EXPECT_EQ (ours.getFactor(), 1 << stages);
        EXPECT_EQ (ours.getLatencyInSamples(), theirs->getLatencyInSamples());

        const auto left = farrow::test::noise (4000, 0.8f, 1), right = farrow::test::noise (4000, 0.8f, 2);
        int upDiffering = 0, downDiffering = 0;
        size_t at = 0;
        // `block % 32 + 1` walks 1, 2, …, 32 and then back to 1 (32 % 32 + 1 = 1). The loop ends
        // when the next block would run past the 4000 noise samples.
        for (int block = 1; at + (size_t) block <= left.size(); block = block % 32 + 1)
        {
            // Blocks are at most 32 long, so at least one block start lands among 2001..2039. Both
            // sides reset at exactly the same points, so their states stay equal.
            if (at > 2000 && at < 2040)
            {
                ours.reset();
                theirs->reset();
            }

            std::vector<float> ourLeft (left.begin() + (long) at, left.begin() + (long) at + block);
            std::vector<float> ourRight (right.begin() + (long) at, right.begin() + (long) at + block);
            // Both sides start each block from identical copies of the input, because each
            // processes its buffers in place.
            auto theirLeft = ourLeft, theirRight = ourRight;
            at += (size_t) block;

            ours.processSamplesUp (ourLeft.data(), ourRight.data(), block);
            float* theirChannels[] = { theirLeft.data(), theirRight.data() };
            juce::dsp::AudioBlock<float> theirBlock (theirChannels, 2, (size_t) block);
            // `up` refers to the framework's internal oversampled buffer. Writing through it
            // changes what processSamplesDown reads.
            auto up = theirs->processSamplesUp (theirBlock);

            // What a pedal would do in between, the same on both sides.
            const int m = block << stages;
            // m is the oversampled length: for example, a 5-sample block at 3 stages gives 5 << 3
            // = 40.
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < m; ++i)
                {
                    // Compares before the gain is applied, using exact inequality, since the
                    // results must match bit for bit.
                    upDiffering += ours.channel (ch)[i] != up.getSample (ch, i);
                    ours.channel (ch)[i] *= 0.5f + 0.001f * (float) i;
                    up.getChannelPointer ((size_t) ch)[i] *= 0.5f + 0.001f * (float) i;
                }

            ours.processSamplesDown (ourLeft.data(), ourRight.data(), block);
            // Writes the downsampled result back into theirLeft and theirRight through the channel
            // pointers held by theirBlock.
            theirs->processSamplesDown (theirBlock);
            for (int i = 0; i < block; ++i)
                downDiffering +=
                    (ourLeft[(size_t) i] != theirLeft[(size_t) i]) + (ourRight[(size_t) i] != theirRight[(size_t) i]);
        }
        EXPECT_EQ (upDiffering, 0) << "oversampled samples that differ";
        EXPECT_EQ (downDiffering, 0) << "host samples that differ";
    }
}

// The integer-latency form is the framework's own, with its whole latency.
TEST (Oversampler, IntegerLatencyFormHasAWholeLatency)
{
    for (int stages = 1; stages <= 3; ++stages)
    {
        Oversampler os (stages, true, 32);
        const float latency = os.getLatencyInSamples();
        // A whole latency equals its own rounded value.
        EXPECT_EQ (latency, std::round (latency)) << stages;

        std::vector<float> left (32, 0.25f), right (32, -0.25f);
        os.processSamplesUp (left.data(), right.data(), 32);
        EXPECT_NE (os.channel (0), nullptr);
        os.processSamplesDown (left.data(), right.data(), 32);
    }
}
