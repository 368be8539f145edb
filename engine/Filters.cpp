/*
 * Designs biquad coefficients from the cookbook formulas in double precision and stores them as
 * floats, leaving the filter states alone. The low- and high-pass designs share one helper that
 * differs only in the numerator. The peak and shelf design works out all five values in locals
 * before writing any member. Every design first clamps the frequency and floors q at 0.05.
 */
#include "engine/Filters.h"

namespace farrow::dsp
{

namespace
{
    /** The frequency a design works at: 5 Hz .. 0.49 x rate. */
    double designFrequency (double frequency, double sampleRate) noexcept
    {
        // At 48 kHz a request of 30 kHz becomes 23520 Hz, and 2 Hz becomes 5 Hz.
        return frequency < 5.0 ? 5.0 : std::min (frequency, 0.49 * sampleRate);
    }

    void designPass (Biquad& b, bool highPass, double frequency, double q, double sampleRate) noexcept
    {
        const double w = 2.0 * pi * designFrequency (frequency, sampleRate) / sampleRate;
        const double c = std::cos (w);
        // The floor keeps alpha finite: a q of 0 is designed as 0.05.
        const double alpha = std::sin (w) / (2.0 * std::max (q, 0.05));
        const double a0 = 1.0 + alpha;

        // At DC the low-pass numerator sums to 2(1 - c)/a0, the same as 1 + a1 + a2, so its gain
        // there is exactly 1.
        b.b0 = b.b2 = (float) ((highPass ? 1.0 + c : 1.0 - c) / 2.0 / a0);
        b.b1 = (float) (highPass ? -(1.0 + c) / a0 : (1.0 - c) / a0);
        b.a1 = (float) (-2.0 * c / a0);
        b.a2 = (float) ((1.0 - alpha) / a0);
    }
} // namespace

void Biquad::designLowPass (double frequency, double q, double sampleRate) noexcept
{
    designPass (*this, false, frequency, q, sampleRate);
}

void Biquad::designHighPass (double frequency, double q, double sampleRate) noexcept
{
    designPass (*this, true, frequency, q, sampleRate);
}

void Biquad::design (Type type, double frequency, double q, double gainDb, double sampleRate) noexcept
{
    // Any other type value leaves the current coefficients in place.
    if (type != peak && type != lowShelf && type != highShelf)
        return;

    // A is the square root of the linear gain: +6 dB gives A of about 1.41.
    const double A = std::pow (10.0, gainDb / 40.0);
    const double w = 2.0 * pi * designFrequency (frequency, sampleRate) / sampleRate;
    const double c = std::cos (w);
    const double s = std::sin (w);
    const double alpha = s / (2.0 * std::max (q, 0.05));

    double nb0, nb1, nb2, na1, na2;

    // At 0 dB A is 1, so the numerator equals the denominator and the section passes its input
    // through.
    if (type == peak)
    {
        const double a0 = 1.0 + alpha / A;
        nb0 = (1.0 + alpha * A) / a0;
        nb1 = -2.0 * c / a0;
        nb2 = (1.0 - alpha * A) / a0;
        na1 = nb1;
        na2 = (1.0 - alpha / A) / a0;
    }
    else
    {
        const double r = 2.0 * std::sqrt (A) * alpha;

        if (type == lowShelf)
        {
            const double a0 = (A + 1.0) + (A - 1.0) * c + r;
            nb0 = A * ((A + 1.0) - (A - 1.0) * c + r) / a0;
            nb1 = 2.0 * A * ((A - 1.0) - (A + 1.0) * c) / a0;
            nb2 = A * ((A + 1.0) - (A - 1.0) * c - r) / a0;
            na1 = -2.0 * ((A - 1.0) + (A + 1.0) * c) / a0;
            na2 = ((A + 1.0) + (A - 1.0) * c - r) / a0;
        }
        else
        {
            const double a0 = (A + 1.0) - (A - 1.0) * c + r;
            nb0 = A * ((A + 1.0) + (A - 1.0) * c + r) / a0;
            nb1 = -2.0 * A * ((A - 1.0) + (A + 1.0) * c) / a0;
            nb2 = A * ((A + 1.0) + (A - 1.0) * c - r) / a0;
            na1 = 2.0 * ((A - 1.0) - (A + 1.0) * c) / a0;
            na2 = ((A + 1.0) - (A - 1.0) * c - r) / a0;
        }
    }

    // Assigned only after all five are worked out, so the members never hold a half-finished
    // design.
    b0 = (float) nb0;
    b1 = (float) nb1;
    b2 = (float) nb2;
    a1 = (float) na1;
    a2 = (float) na2;
}

} // namespace farrow::dsp
