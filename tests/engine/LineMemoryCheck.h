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
    touch, sounds sample for sample like a twin on a clean pool (its lines read
    silence wherever it has not written since the reset), and never writes past the
    memory its lines take (nor outside the pool), through at least one whole turn of
    its longest line. */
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
                auto twin = info->make();
                const int size = tinyPool ? 16 : pedal->memoryNeeded (8.0 * hostRate);
                PoisonedPool pool (size);
                std::vector<float> cleanPool ((size_t) size, 0.0f);
                pedal->setMemory (pool.data(), pool.size);
                twin->setMemory (cleanPool.data(), size);
                const double rate = hostRate * factor;
                for (auto* p : { pedal.get(), twin.get() })
                {
                    p->prepare (8.0 * hostRate, 256);
                    p->setSampleRate (rate);
                }
                pool.spoil();
                pedal->reset();
                twin->reset();

                const int chunk = dsp::Board::maxChunk * factor;
                const int total = (int) (longestLineSeconds * rate) + 4 * chunk;
                const auto input = noise (chunk * 64, 0.9f);
                std::vector<float> left ((size_t) chunk), right ((size_t) chunk);
                std::vector<float> twinLeft ((size_t) chunk), twinRight ((size_t) chunk);
                bool silent = true, finite = true;
                int differing = 0;

                for (int done = 0, k = 0; done < total && finite; done += chunk, ++k)
                {
                    const bool quiet = k < 4;
                    for (int i = 0; i < chunk; ++i)
                    {
                        const float x = quiet ? 0.0f : input[(size_t) ((done + i) % (int) input.size())];
                        left[(size_t) i] = twinLeft[(size_t) i] = x;
                        right[(size_t) i] = twinRight[(size_t) i] = -x;
                    }

                    for (auto* p : { pedal.get(), twin.get() })
                    {
                        p->setExtras (extras);
                        p->setTempo (bpm);
                    }
                    pedal->process (left.data(), right.data(), chunk, knob1, knob2);
                    twin->process (twinLeft.data(), twinRight.data(), chunk, knob1, knob2);

                    for (int i = 0; i < chunk; ++i)
                    {
                        finite = finite && std::isfinite (left[(size_t) i]) && std::isfinite (right[(size_t) i]);
                        if (quiet)
                            silent = silent && left[(size_t) i] == 0.0f && right[(size_t) i] == 0.0f;
                        differing +=
                            (left[(size_t) i] != twinLeft[(size_t) i]) + (right[(size_t) i] != twinRight[(size_t) i]);
                    }
                }

                const auto where = ::testing::Message() << info->name << " at " << hostRate << " Hz x" << factor
                                                        << (tinyPool ? " on a 16-float pool" : "");
                EXPECT_TRUE (silent) << where << ": not silent after a reset on a spoilt pool";
                EXPECT_TRUE (finite) << where << ": read memory it does not own";
                EXPECT_EQ (differing, 0) << where << ": samples that differ from a twin on a clean pool";

                const auto* lines = dynamic_cast<const dsp::LinePedal*> (pedal.get());
                ASSERT_NE (lines, nullptr) << info->name;
                EXPECT_TRUE (pool.untouchedFrom (lines->memoryInUse()))
                    << where << ": wrote outside the memory its lines take";
            }
}

} // namespace farrow::test
