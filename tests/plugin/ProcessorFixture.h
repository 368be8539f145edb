#pragma once

// A processor on a test thread that is the message thread, with the small moves
// the editing tests make: host writes, knob drags, counting undo steps.

#include "MessageLoop.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace farrow::test
{

class ProcessorFixture : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
    FarrowdeckAudioProcessor p;

    /** A host's plain write of a normalised value: no gesture, so no undo step. */
    void setNorm (int index, float x) { p.params[(size_t) index]->setValueNotifyingHost (x); }
    float norm (int index) const { return p.params[(size_t) index]->getValue(); }
    float real (int index) const
    {
        auto* param = p.params[(size_t) index];
        return param->convertFrom0to1 (param->getValue());
    }

    /** A knob drag from press to release through the given normalised values. */
    void drag (int index, std::initializer_list<float> path)
    {
        auto* param = p.params[(size_t) index];
        param->beginChangeGesture();
        for (float x : path)
            param->setValueNotifyingHost (x);
        param->endChangeGesture();
    }

    int undoSteps() const { return p.history->undoManager.getUndoDescriptions().size(); }

    /** Runs a stereo signal through processBlock in blocks of blockSize and returns both outputs. */
    void run (const std::vector<float>& left, const std::vector<float>& right, std::vector<float>& outL, std::vector<float>& outR,
              int blockSize = 512)
    {
        const int n = (int) left.size();
        outL.resize ((size_t) n);
        outR.resize ((size_t) n);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        for (int start = 0; start < n; start += blockSize)
        {
            const int count = std::min (blockSize, n - start);
            buffer.setSize (2, count, false, false, true);
            buffer.copyFrom (0, 0, left.data() + start, count);
            buffer.copyFrom (1, 0, right.data() + start, count);
            p.processBlock (buffer, midi);
            std::copy_n (buffer.getReadPointer (0), count, outL.data() + start);
            std::copy_n (buffer.getReadPointer (1), count, outR.data() + start);
        }
    }

    /** Runs the message loop for a while, so that the 50 ms timer fires. */
    static void pumpMessages (int milliseconds) { farrow::test::pumpMessages (milliseconds); }
};

} // namespace farrow::test
