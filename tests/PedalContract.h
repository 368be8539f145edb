#pragma once

// Checks every pedal kind must pass, whatever it does to the sound: silence stays
// silence after a reset, the channels stay apart, a reset starts at the knob values,
// and a knob step glides over 5 ms. The test's thread plays the audio thread; each
// case makes and owns its pedal.

#include "tests/TestSignals.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace farrow::test
{

struct ContractCase
{
    std::string name;
    std::function<std::unique_ptr<dsp::Pedal>()> make;
    /** Knobs before and after a step. The glide check measures how the output moves
        from the first setting to the second, so the step is small and the signal
        below keeps the pedal close to linear in the knob that moves. */
    float drive1, character1, drive2, character2;
    double signalHz;
    float signalAmplitude;
    bool checkGlide = true;
    const float* extras = nullptr; // handed over before every call when set
};

/** Loud noise first, then a reset: silence in must give exactly 0 out on both sides. */
inline void expectSilenceAfterReset (const ContractCase& c, double rate)
{
    auto pedal = c.make();
    PedalRig rig (*pedal, rate);
    auto left = noise (4096, 0.9f, 1), right = noise (4096, 0.9f, 2);
    rig.run (left, right, c.drive2, c.character2, c.extras);
    pedal->reset();

    std::vector<float> silentLeft (8192, 0.0f), silentRight (8192, 0.0f);
    rig.run (silentLeft, silentRight, c.drive2, c.character2, c.extras);
    EXPECT_EQ (peak (silentLeft), 0.0f) << "left after reset";
    EXPECT_EQ (peak (silentRight), 0.0f) << "right after reset";
}

/** Signal on the left only: the right stays exactly 0. */
inline void expectRightStaysSilent (const ContractCase& c, double rate)
{
    auto pedal = c.make();
    PedalRig rig (*pedal, rate);
    auto left = noise (8192, 0.9f, 3);
    std::vector<float> right (8192, 0.0f);
    rig.run (left, right, c.drive2, c.character2, c.extras);
    EXPECT_EQ (peak (right), 0.0f);
    EXPECT_GT (peak (left), 0.0f) << "the left side carries signal";
}

/** After a reset, the first call runs at the new knob values at once: an instance
    that ran at other knobs and was reset sounds exactly like a new one. The knobs it
    ran at are far from the second setting and from the middle and the ends, where a
    new instance's smoothed values may rest. */
inline void expectResetStartsAtTargets (const ContractCase& c, double rate)
{
    auto used = c.make();
    PedalRig usedRig (*used, rate);
    auto l = noise (4096, 0.7f, 4), r = noise (4096, 0.7f, 5);
    usedRig.run (l, r, 0.9f, 0.1f, c.extras);
    used->reset();

    auto fresh = c.make();
    PedalRig freshRig (*fresh, rate);

    const auto signal = sine (c.signalHz, rate, 2048, c.signalAmplitude);
    auto usedLeft = signal, usedRight = signal, freshLeft = signal, freshRight = signal;
    usedRig.run (usedLeft, usedRight, c.drive2, c.character2, c.extras);
    freshRig.run (freshLeft, freshRight, c.drive2, c.character2, c.extras);

    int differing = 0;
    for (size_t i = 0; i < signal.size(); ++i)
        differing += (usedLeft[i] != freshLeft[i]) + (usedRight[i] != freshRight[i]);
    EXPECT_EQ (differing, 0) << "samples that differ from a new instance after reset";
}

/** How far the output has moved from the first knob setting towards the second, over
    [from, to) samples after the step: the projection of (stepped - before) on
    (after - before), where before and after ran at one setting throughout. */
inline double glideFraction (const std::vector<float>& stepped, const std::vector<float>& before,
                             const std::vector<float>& after, int from, int to)
{
    double along = 0.0, norm = 0.0;
    for (int i = from; i < to; ++i)
    {
        const double moved = (double) stepped[(size_t) i] - before[(size_t) i];
        const double full = (double) after[(size_t) i] - before[(size_t) i];
        along += moved * full;
        norm += full * full;
    }
    return norm > 0.0 ? along / norm : -1.0;
}

/** A knob step glides with the 5 ms time constant: barely moved in the first call,
    1 - 1/e of the way after 5 ms, all the way after 50 ms. */
inline void expectGlide (const ContractCase& c, double rate)
{
    const int chunk = dsp::Board::maxChunk;
    const int settle = (int) (0.3 * rate) / chunk * chunk; // the step falls on a call boundary
    const int total = settle + (int) (0.06 * rate);
    const auto signal = sine (c.signalHz, rate, total, c.signalAmplitude);

    auto runWith = [&] (bool step, float d, float ch)
    {
        auto pedal = c.make();
        PedalRig rig (*pedal, rate);
        auto l = signal, r = signal;
        for (int start = 0; start < total; start += chunk)
        {
            const bool after = step && start >= settle;
            if (c.extras != nullptr)
                pedal->setExtras (c.extras);
            pedal->process (l.data() + start, r.data() + start, std::min (chunk, total - start), after ? c.drive2 : d,
                            after ? c.character2 : ch);
        }
        return l;
    };

    const auto before = runWith (false, c.drive1, c.character1);
    const auto after = runWith (false, c.drive2, c.character2);
    const auto stepped = runWith (true, c.drive1, c.character1);

    const int tau = (int) std::lround (0.005 * rate);
    const int window = std::max (chunk, tau / 8);
    const double first = glideFraction (stepped, before, after, settle, settle + chunk);
    const double atTau = glideFraction (stepped, before, after, settle + tau - window / 2, settle + tau + window / 2);
    const double late = glideFraction (stepped, before, after, settle + 10 * tau, settle + 10 * tau + window);

    EXPECT_LT (first, 0.2) << "the first call after a knob step moved too far: no glide";
    EXPECT_NEAR (atTau, 1.0 - std::exp (-1.0), 0.05) << "fraction of the step covered after 5 ms";
    EXPECT_GT (late, 0.98) << "the glide has not arrived after 50 ms";
}

/** A factory for a kind with a default constructor. */
template <typename Kind>
std::function<std::unique_ptr<dsp::Pedal>()> maker()
{
    return [] { return std::make_unique<Kind>(); };
}

inline void expectContract (const ContractCase& c, double rate)
{
    SCOPED_TRACE (c.name + " at " + std::to_string ((int) rate) + " Hz");
    expectSilenceAfterReset (c, rate);
    expectRightStaysSilent (c, rate);
    expectResetStartsAtTargets (c, rate);
    if (c.checkGlide)
        expectGlide (c, rate);
}

} // namespace farrow::test
