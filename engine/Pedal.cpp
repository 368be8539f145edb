#include "Pedal.h"

#include <algorithm>
#include <cmath>

namespace farrow::dsp
{

void LinePedal::prepare (double sampleRate, int)
{
    if (external)
        return;

    ownMemory.assign ((size_t) std::max (memoryNeeded (sampleRate), 16), 0.0f);
    memory = ownMemory.data();
    memorySize = (int) ownMemory.size();
}

void LinePedal::setSampleRate (double sampleRate)
{
    rate = sampleRate;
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

    if (memory != nullptr && used > 0)
        std::fill (memory, memory + used, 0.0f);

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

    return { spare, 8 };
}

float hermiteRead (const Line& line, int writePos, double delaySamples) noexcept
{
    const int length = line.length;
    if (line.data == nullptr || length < 5)
        return 0.0f;

    // Written so that a NaN delay reads 2 back: it must never reach the conversion
    // to int, whose result would index anywhere.
    const double d = delaySamples > 2.0 ? std::min (delaySamples, (double) (length - 3)) : 2.0;
    const int whole = (int) d;
    const float f = (float) (d - whole);

    auto back = [&] (int k) noexcept
    {
        int i = writePos - k;
        while (i < 0)
            i += length;
        return line.data[i];
    };

    const float y0 = back (whole - 1);
    const float y1 = back (whole);
    const float y2 = back (whole + 1);
    const float y3 = back (whole + 2);

    const float c1 = 0.5f * (y2 - y0);
    const float c2 = y0 - 2.5f * y1 + 2.0f * y2 - 0.5f * y3;
    const float c3 = 0.5f * (y3 - y0) + 1.5f * (y1 - y2);
    return ((c3 * f + c2) * f + c1) * f + y1;
}

} // namespace farrow::dsp
