#pragma once

// A processor on a test thread that is the message thread, with the small moves
// the editing tests make: host writes, knob drags, counting undo steps.

#include "MessageLoop.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

#include <initializer_list>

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

    /** Runs the message loop for a while, so that the 50 ms timer fires. */
    static void pumpMessages (int milliseconds) { farrow::test::pumpMessages (milliseconds); }
};

} // namespace farrow::test
