#pragma once

// A processor on a test thread that is the message thread, with the small moves
// the editing tests make: host writes, knob drags, counting undo steps.

#include "tests/ProcessorRig.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>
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

    /** A slot's twelve parameters as real values, Type first. */
    std::array<float, paramsPerSlot> slotReals (int slot) const
    {
        std::array<float, paramsPerSlot> values {};
        for (int k = 0; k < paramsPerSlot; ++k)
            values[(size_t) k] = real (slotParam (slot, k));
        return values;
    }

    /** The raw value the audio thread reads is a number inside the row's range. */
    void expectFiniteAndInRange (int index, const std::string& what) const
    {
        const auto& row = paramRow (index);
        const float v = p.raw[(size_t) index]->load();
        EXPECT_TRUE (std::isfinite (v)) << what << " " << row.id;
        EXPECT_GE (v, row.min) << what << " " << row.id;
        EXPECT_LE (v, row.max) << what << " " << row.id;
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
    void run (const std::vector<float>& left, const std::vector<float>& right, std::vector<float>& outL,
              std::vector<float>& outR, int blockSize = 512)
    {
        auto out = runBlocks (p, { left, right }, blockSize);
        outL = std::move (out[0]);
        outR = std::move (out[1]);
    }

    /** Runs the message loop for a while. To let the processor's 50 ms timer run, wait
        for what it does (pumpMessagesUntil) or for its ticks (pumpTimerTicks). */
    static void pumpMessages (int milliseconds) { farrow::test::pumpMessages (milliseconds); }
    template <typename Done>
    static bool pumpMessagesUntil (int milliseconds, Done&& done)
    {
        return farrow::test::pumpMessagesUntil (milliseconds, std::forward<Done> (done));
    }
    static bool pumpTimerTicks (int count) { return farrow::test::pumpTimerTicks (count); }
    static constexpr int hangMs = farrow::test::hangMs;
};

} // namespace farrow::test
