/*
 * Manages a delay kind's memory. It uses the slot's pool when one was handed over, and otherwise
 * prepare allocates its own block. A rate change resets the carving point and lays the lines out
 * again. takeLine carves lines from the start one after another, and falls back to the spare when
 * space runs out.
 */
#include "engine/Pedal.h"

#include <algorithm>
#include <cmath>

namespace farrow::dsp
{

void LinePedal::prepare (double sampleRate, int)
{
    if (external)
        return;

    // Never fewer than 16 floats, even for a kind that asks for none.
    ownMemory.assign ((size_t) std::max (memoryNeeded (sampleRate), 16), 0.0f);
    memory = ownMemory.data();
    memorySize = (int) ownMemory.size();
}

void LinePedal::setSampleRate (double sampleRate)
{
    rate = sampleRate;
    // Layout starts again at the memory's start, so lines from an earlier rate are overwritten.
    used = 0;
    layout();
    needsClear = true;
    forget();
}

void LinePedal::reset()
{
    needsClear = true;
    forget();
}

void LinePedal::setMemory (float* pool, int size)
{
    memory = pool;
    memorySize = pool != nullptr ? std::max (size, 0) : 0;
    external = pool != nullptr && size > 0;
}

void LinePedal::clearIfNeeded() noexcept
{
    if (! needsClear)
        return;

    std::fill (std::begin (spare), std::end (spare), 0.0f);
    needsClear = false;
}

Line LinePedal::takeLine (double seconds) noexcept
{
    const double wanted = std::ceil (seconds * rate);
    // Compare in double so that an absurd length can never overflow an int.
    const double request = wanted < 1.0 ? 8.0 : wanted + 8.0;

    if (memory != nullptr && (double) used + request <= (double) memorySize)
    {
        Line line { memory + used, (int) request };
        used += (int) request;
        return line;
    }

    // A line that does not fit gets the shared 8-float spare.
    return { spare, 8 };
}

} // namespace farrow::dsp
