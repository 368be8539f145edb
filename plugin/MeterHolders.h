#pragma once

#include "plugin/params/ParamTable.h"

#include <array>
#include <atomic>
#include <cstddef>

/*  The meter holders: the largest level (and gain reduction) of the audio blocks
    since the editor last looked, for its meters and reduction bars.

    The audio thread raises each holder to a block's maximum. The board view's
    refresh takes all of them once per tick, each with a single exchange that
    leaves 0 behind, and its meters and panels read what that take found for the
    rest of the tick. A raise is a compare-and-swap maximum, so it never writes
    over a larger value or over a take: whatever is raised stays in its holder
    until a take returns it, and a take returns it once, however the two threads
    interleave. (A holder read and reset by two separate operations would lose
    what the audio thread raised in between.)

    raise and peek are lock-free and safe on any thread (the audio thread
    raises); take and taken belong to the message thread. Owns the fourteen
    atomic holders and what the last take found in them.

    The plug-in's holders (Holders) are std::atomic<float>; the type of a holder is
    a parameter so that a test can put in holders that stop after each operation of
    a take, and raise there, at every point a raise from the audio thread can come.
*/
namespace farrow::meter
{
/** Where each holder sits: the board's input and output peaks (linear), the slots'
    output peaks (linear), the slots' gain reductions (dB). */
constexpr size_t input = 0;
constexpr size_t output = 1;
constexpr size_t slotPeak (int slot) noexcept { return 2 + (size_t) slot; }
constexpr size_t slotReduction (int slot) noexcept { return 2 + (size_t) numSlots + (size_t) slot; }
constexpr size_t count = 2 + 2 * (size_t) numSlots;
static_assert (count == 14);

template <typename Holder>
class HoldersOf
{
public:
    /** Raises a holder to value when value is larger (a NaN never is). */
    void raise (size_t holder, float value) noexcept
    {
        auto& h = holders[holder];
        float held = h.load (std::memory_order_relaxed);
        while (value > held && ! h.compare_exchange_weak (held, value, std::memory_order_relaxed))
        {
            // held now has what another raise or a take left: compare again.
        }
    }

    /** What a holder holds now, without taking it. */
    float peek (size_t holder) const noexcept { return holders[holder].load (std::memory_order_relaxed); }

    /** Takes every holder, each with one exchange that leaves 0; what it found is
        what taken answers until the next take. Once per refresh tick. */
    void take() noexcept
    {
        for (size_t i = 0; i < count; ++i)
            lastTake[i] = holders[i].exchange (0.0f, std::memory_order_relaxed);
    }

    /** What the last take found in a holder; 0 before the first. */
    float taken (size_t holder) const noexcept { return lastTake[holder]; }

private:
    std::array<Holder, count> holders {};
    std::array<float, count> lastTake {};
};

using Holders = HoldersOf<std::atomic<float>>;
} // namespace farrow::meter
