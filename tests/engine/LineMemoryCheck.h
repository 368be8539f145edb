#pragma once

// Runs a delay-line kind the way the Board does, on a slot pool that shows any use
// of memory the kind does not own.

#include "TestSignals.h"
#include "engine/Board.h"
#include "engine/Catalogue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace farrow::test
{

/** A slot pool filled with a NaN, between guard bands of the same NaN. A line that
    reads memory it did not clear (another instance's leftovers, past its end, past
    the pool) puts a NaN into the output; a write past the lines changes the poison. */
struct PoisonedPool
{
    static constexpr int guard = 4096;
    static constexpr std::uint32_t poisonBits = 0x7fc0dead;

    std::vector<float> storage;
    int size;

    explicit PoisonedPool (int floats) : storage ((size_t) (floats + 2 * guard), poison()), size (floats) {}

    static float poison()
    {
        float f;
        std::memcpy (&f, &poisonBits, sizeof f);
        return f;
    }

    float* data() { return storage.data() + guard; }

    /** As if another instance of the slot had written all of the pool. */
    void spoil() { std::fill (data(), data() + size, poison()); }

    bool poisoned (size_t i) const
    {
        std::uint32_t bits;
        std::memcpy (&bits, &storage[i], sizeof bits);
        return bits == poisonBits;
    }

    /** Where the memory a kind cleared for its lines ends: the first float of the pool
        still poisoned (lines are laid out from the start of the pool). */
    int clearedEnd() const
    {
        int i = 0;
        while (i < size && ! poisoned ((size_t) (guard + i)))
            ++i;
        return i;
    }

    /** Nothing was written to the pool from `from` on, nor to the guards. */
    bool untouchedFrom (int from) const
    {
        for (size_t i = 0; i < storage.size(); ++i)
            if ((i < (size_t) guard || i >= (size_t) (guard + from)) && ! poisoned (i))
                return false;
        return true;
    }
};

/** Host rates x oversampling factors, each with the pool sized for 8x the host rate as
    the Board sizes it (and one pool far too small): after a reset on a spoilt pool the
    kind is silent for silent input, never reads a NaN out of memory it should not
    touch, and never writes past the memory it cleared for its lines (nor outside the
    pool), through at least one whole turn of its longest line. */
inline void checkLineMemory (int pedalId, double longestLineSeconds, const float* extras, float knob1, float knob2,
                             double bpm)
{
    const auto* info = dsp::findPedal (pedalId);
    ASSERT_NE (info, nullptr);

    for (double hostRate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        for (int factor : { 1, 2, 4, 8 })
            for (bool tinyPool : { false, true })
            {
                if (tinyPool && factor != 1)
                    continue;

                auto pedal = info->make();
                PoisonedPool pool (tinyPool ? 16 : pedal->memoryNeeded (8.0 * hostRate));
                pedal->setMemory (pool.data(), pool.size);
                pedal->prepare (8.0 * hostRate, 256);
                const double rate = hostRate * factor;
                pedal->setSampleRate (rate);
                pool.spoil();
                pedal->reset();

                const int chunk = dsp::Board::maxChunk * factor;
                const int total = (int) (longestLineSeconds * rate) + 4 * chunk;
                const auto input = noise (chunk * 64, 0.9f);
                std::vector<float> left ((size_t) chunk), right ((size_t) chunk);
                bool silent = true, finite = true;
                int cleared = -1;

                for (int done = 0, k = 0; done < total && finite; done += chunk, ++k)
                {
                    const bool quiet = k < 4;
                    for (int i = 0; i < chunk; ++i)
                    {
                        const float x = quiet ? 0.0f : input[(size_t) ((done + i) % (int) input.size())];
                        left[(size_t) i] = x;
                        right[(size_t) i] = -x;
                    }

                    pedal->setExtras (extras);
                    pedal->setTempo (bpm);
                    pedal->process (left.data(), right.data(), chunk, knob1, knob2);
                    if (cleared < 0)
                        cleared = pool.clearedEnd();

                    for (int i = 0; i < chunk; ++i)
                    {
                        finite = finite && std::isfinite (left[(size_t) i]) && std::isfinite (right[(size_t) i]);
                        if (quiet)
                            silent = silent && left[(size_t) i] == 0.0f && right[(size_t) i] == 0.0f;
                    }
                }

                const auto where = ::testing::Message() << info->name << " at " << hostRate << " Hz x" << factor
                                                        << (tinyPool ? " on a 16-float pool" : "");
                EXPECT_TRUE (silent) << where << ": not silent after a reset on a spoilt pool";
                EXPECT_TRUE (finite) << where << ": read memory it does not own";
                EXPECT_TRUE (pool.untouchedFrom (cleared))
                    << where << ": wrote outside the memory it cleared for its lines";
            }
}

} // namespace farrow::test
