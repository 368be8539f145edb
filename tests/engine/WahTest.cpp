#include "TestSignals.h"
#include "engine/DspMath.h"
#include "engine/pedals/WahPedal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

using namespace farrow::dsp;
using namespace farrow::test;

namespace
{
constexpr double rate48 = 48000.0;

// The voice's own Q, Attack 4 ms, Release 140 ms.
struct Extras
{
    float values[4];
    explicit Extras (int flavour)
        : values { (WahPedal::voiceFor (flavour).q - 1.0f) / 15.0f, 0.354368f, 0.497418f, 0.5f }
    {
    }
};

/** Steady-state gain in dB of a sine of amplitude a at f through a fresh pedal. */
double gainDb (int flavour, double f, float pedalKnob, float envKnob, float a)
{
    WahPedal pedal (flavour);
    PedalRig rig (pedal, rate48);
    const Extras extras (flavour);
    const int n = 24000;
    auto out = rig.runMono (sine (f, rate48, n, a), pedalKnob, envKnob, extras.values);
    return levelDb (out, f, rate48, 9600, n) - toDb (a);
}

/** The trapezoidal state-variable filter tuned to `centre` is the analogue one
        seen through the bilinear map: its band-pass at f, exactly. */
std::complex<double> bandPass (double f, double centre, double q)
{
    const std::complex<double> s (0.0, std::tan (pi * f / rate48) / std::tan (pi * centre / rate48));
    return s / (s * s + s / q + 1.0);
}
} // namespace

TEST (Wah, EnvInItsDeadZoneLeavesTheWahAtThePedalWithTheVoiceGain)
{
    struct Case
    {
        int flavour;
        float pedal;
        float env;   // all within 4 % of the centre
        double gain; // sqrt(1 + (0.1 Q)^2) x the output gain
    };
    const Case cases[] = {
        { WahPedal::wah, 0.0f, 0.5f, 2.795 },     { WahPedal::wah, 0.5f, 0.515f, 2.795 },
        { WahPedal::wah, 1.0f, 0.485f, 2.795 },   { WahPedal::growl, 0.3f, 0.5f, 3.586 },
        { WahPedal::growl, 0.8f, 0.519f, 3.586 },
    };

    for (const auto& c : cases)
    {
        const auto& voice = WahPedal::voiceFor (c.flavour);
        const double f = voice.loHz * std::pow ((double) voice.hiHz / voice.loHz, (double) c.pedal);
        // A loud tone: were the follower let through, it would move the wah a long way.
        EXPECT_NEAR (gainDb (c.flavour, f, c.pedal, c.env, 0.5f), toDb (c.gain), 0.01)
            << "flavour " << c.flavour << " pedal " << c.pedal << " at " << f << " Hz";
        for (double off : { 1.15, 1.0 / 1.15 })
            EXPECT_LT (gainDb (c.flavour, f * off, c.pedal, c.env, 0.5f), toDb (c.gain) - 3.0)
                << "flavour " << c.flavour << " pedal " << c.pedal << " off the centre at " << f * off << " Hz";
    }
}

TEST (Wah, EnvMovesTheWahWithThePlayingLevel)
{
    const double lo = 420.0, hi = 2300.0, atCentre = toDb (2.795);

    // Env fully up: a loud tone (-6 dB) opens it from the bottom to the top,
    // away from a tone at the bottom; below the follower's -40 dB it stays put.
    EXPECT_LT (gainDb (WahPedal::wah, lo, 0.0f, 1.0f, 0.5f), atCentre - 12.0);
    EXPECT_NEAR (gainDb (WahPedal::wah, lo, 0.0f, 1.0f, 0.001f), atCentre, 0.01) << "-60 dB rests at the pedal";

    // Env fully down closes it from the top.
    EXPECT_LT (gainDb (WahPedal::wah, hi, 1.0f, 0.0f, 0.5f), atCentre - 12.0);
    EXPECT_NEAR (gainDb (WahPedal::wah, hi, 1.0f, 0.0f, 0.001f), atCentre, 0.01);
}

TEST (Wah, AcidWahNeverExceedsOnePointFive)
{
    const float extras[4] = { 1.0f, 0.0f, 1.0f, 0.5f }; // Q 16, fastest attack, slowest release
    for (float pedalKnob : { 0.0f, 0.3f, 1.0f })
        for (float env : { 0.0f, 0.5f, 1.0f })
        {
            WahPedal pedal (WahPedal::acidWah);
            PedalRig rig (pedal, rate48);
            auto out = rig.runMono (noise (48000, 20.0f), pedalKnob, env, extras);
            EXPECT_LE (peak (out), 1.5f) << "pedal " << pedalKnob << " env " << env;
            EXPECT_GT (peak (out), 1.4f) << "the limit is reached, not avoided";
        }
}

TEST (Wah, TalkFormantPairs)
{
    struct Case
    {
        float position;
        double f1, f2;
    };
    const Case cases[] = { { 0.0f, 320.0, 850.0 }, { 0.5f, 800.0, 1200.0 }, { 1.0f, 300.0, 2400.0 } };
    const double q = 10.0, outputGain = 1.4;

    for (const auto& c : cases)
    {
        for (double f : { c.f1, c.f2, 0.5 * (c.f1 + c.f2), 3000.0 })
        {
            const auto expected = 2.0 / q * outputGain * (bandPass (f, c.f1, q) + 0.7 * bandPass (f, c.f2, q));
            EXPECT_NEAR (gainDb (WahPedal::talk, f, c.position, 0.5f, 0.25f), toDb (std::abs (expected)), 0.02)
                << "position " << c.position << " at " << f << " Hz";
        }
    }
}
