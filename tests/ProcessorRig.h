#pragma once

// Drives a FarrowdeckAudioProcessor the way a host does: parameter changes as
// gestures on the test (message) thread, audio in host blocks, a play head, and
// a message loop that lets the processor's timer run.

#include "plugin/PluginProcessor.h"
#include "tests/MessageLoop.h"

#include <optional>
#include <vector>

namespace farrow::test
{

/** Sets parameter `index` to a real value, as a host or the editor would. */
inline void setReal (FarrowdeckAudioProcessor& p, int index, float value)
{
    auto* param = p.params[(size_t) index];
    param->beginChangeGesture();
    param->setValueNotifyingHost (param->convertTo0to1 (value));
    param->endChangeGesture();
}

/** A play head that reports a fixed tempo, or no tempo at all. */
struct TempoPlayHead : juce::AudioPlayHead
{
    std::optional<double> bpm;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        if (bpm)
            info.setBpm (*bpm);
        return info;
    }
};

/** Stereo (or mono) signal as host channels. */
using Channels = std::vector<std::vector<float>>;

/** Passes `input` through processBlock in host blocks of blockSize samples, in a
    buffer of `input.size()` channels, and returns the output. */
inline Channels runBlocks (FarrowdeckAudioProcessor& p, const Channels& input, int blockSize)
{
    const int channels = (int) input.size();
    const int length = (int) input[0].size();
    Channels output = input;
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < length; start += blockSize)
    {
        const int count = std::min (blockSize, length - start);
        buffer.setSize (channels, count, false, false, true);
        for (int ch = 0; ch < channels; ++ch)
            buffer.copyFrom (ch, 0, input[(size_t) ch].data() + start, count);

        p.processBlock (buffer, midi);

        for (int ch = 0; ch < channels; ++ch)
            std::copy_n (buffer.getReadPointer (ch), count, output[(size_t) ch].data() + start);
    }
    return output;
}

/** A layout of one input and one output bus. */
inline juce::AudioProcessor::BusesLayout layoutOf (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return layout;
}

/** Gives the processor the host layout of `channels` (1 = mono, 2 = stereo) on both sides. */
inline void useChannels (FarrowdeckAudioProcessor& p, int channels)
{
    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    p.setBusesLayout (layoutOf (set, set));
}

/** A processor (or a test's subclass of it) with the given main layout (1 = mono,
    2 = stereo), prepared at `rate`. */
template <typename Processor = FarrowdeckAudioProcessor>
std::unique_ptr<Processor> makePrepared (double rate = 48000.0, int channels = 2, int block = 512)
{
    auto p = std::make_unique<Processor>();
    useChannels (*p, channels);
    p->setRateAndBufferSizeDetails (rate, block);
    p->prepareToPlay (rate, block);
    return p;
}

} // namespace farrow::test
