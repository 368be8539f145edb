#include "engine/pedals/EqPedals.h"
#include "PedalContract.h"
#include "PedalResponse.h"
#include "engine/Catalogue.h"

#include <gtest/gtest.h>

#include <array>

using namespace farrow::dsp;
using namespace farrow::test;

namespace
{
struct Flavour
{
    const char* name;
    int id;
    EqPedal::Flavour flavour;
};
const Flavour flavours[] = {
    { "EQ", 11, EqPedal::eq },
    { "Bass EQ", 51, EqPedal::bassEq },
    { "Mid EQ", 52, EqPedal::midEq },
    { "Air EQ", 53, EqPedal::airEq },
};

/** The response the three bands should have, designed from the knobs and the
        frequencies the extras stand for. */
std::complex<double> bandsAt (const EqPedal::Voice& v, float drive, float character, float thirdDb,
                              const std::array<float, 4>& x, double f, double rate)
{
    const double lowHz = 30.0 * std::pow (20.0, x[0]);
    const double midHz = 200.0 * std::pow (30.0, x[1]);
    const double midQ = 0.3 + 5.7 * x[2];
    const double highHz = std::min (1500.0 * std::pow (10.666667, x[3]), 0.45 * rate);
    const auto low = v.lowPeak ? designedAt (Biquad::peak, lowHz, 1.0, 12.0 * (2.0 * drive - 1.0), f, rate)
                               : designedAt (Biquad::lowShelf, lowHz, 0.7071, 12.0 * (2.0 * drive - 1.0), f, rate);
    const auto mid = designedAt (Biquad::peak, midHz, midQ, 12.0 * (2.0 * character - 1.0), f, rate);
    const auto high = v.highPeak ? designedAt (Biquad::peak, highHz, 1.0, thirdDb, f, rate)
                                 : designedAt (Biquad::highShelf, highHz, 0.7071, thirdDb, f, rate);
    return low * mid * high;
}
} // namespace

TEST (EqPedal, Contract)
{
    for (const auto& fl : flavours)
    {
        // The Mid band moved to 3.5 kHz, where it settles fast enough after a change
        // of gain for its glide to show through.
        auto extras = defaultExtras (fl.id);
        extras[1] = 0.841527f;
        const auto flavour = fl.flavour;
        ContractCase c {
            fl.name, [flavour] { return std::make_unique<EqPedal> (flavour); }, 0.5f, 0.5f, 0.5f, 0.6f, 3500.0, 0.5f
        };
        c.extras = extras.data();
        for (double rate : { 48000.0, 192000.0 })
            expectContract (c, rate);
    }
}

TEST (EqPedal, CentreSettingsPassTheInputBitExact)
{
    const auto in = noise (8192, 0.9f);
    for (const auto& fl : flavours)
        for (double rate : { 44100.0, 48000.0, 96000.0, 384000.0 })
        {
            EqPedal pedal (fl.flavour);
            pedal.setThirdKnob (0.0f);
            PedalRig rig (pedal, rate);
            const auto extras = defaultExtras (fl.id);
            EXPECT_EQ (rig.runMono (in, 0.5f, 0.5f, extras.data()), in) << fl.name << " at " << rate;
        }
}

TEST (EqPedal, MidKnobIsTwelveDbAtEitherEnd)
{
    // A Mid band gives the full 12 dB at its own centre: 1 kHz for the EQ, 1100 Hz for
    // Mid EQ, whose band (Q 1.4) gives 10.98 dB at 1 kHz.
    struct Case
    {
        int flavour;
        float character;
        double hz, expectedDb;
    };
    const Case cases[] = {
        { 0, 1.0f, 1000.0, 12.0 },  { 0, 0.0f, 1000.0, -12.0 },  { 2, 1.0f, 1100.0, 12.0 },
        { 2, 0.0f, 1100.0, -12.0 }, { 2, 1.0f, 1000.0, 10.985 }, { 2, 0.0f, 1000.0, -10.985 },
    };
    for (const auto& c : cases)
    {
        const auto& fl = flavours[c.flavour];
        EqPedal pedal (fl.flavour);
        const auto extras = defaultExtras (fl.id);
        EXPECT_NEAR (gainDb (pedalResponse (pedal, 48000.0, c.hz, 0.5f, 0.5f, c.character, extras.data())),
                     c.expectedDb, 0.05)
            << fl.name << ", mid " << c.character << " at " << c.hz << " Hz";
    }
}

TEST (EqPedal, BandsHaveTheVoicesShapes)
{
    // EQ and Air EQ: low and high shelves; Bass EQ: a low shelf and a high peak (at
    // 1500 Hz, the bottom of its High Freq scale); Mid EQ: low and high peaks.
    struct Case
    {
        float drive, character, thirdDb;
        std::array<float, 4> extras; // negative: the catalogue default
    };
    const Case cases[] = {
        { 1.0f, 0.5f, 0.0f, { -1, -1, -1, -1 } },          { 0.0f, 0.5f, 0.0f, { -1, -1, -1, -1 } },
        { 0.8f, 0.3f, 6.0f, { -1, -1, -1, -1 } },          { 0.2f, 0.9f, -20.0f, { -1, -1, -1, -1 } },
        { 0.9f, 0.1f, 9.0f, { 0.0f, 1.0f, 1.0f, 0.0f } },  // 30 Hz, 6 kHz, Q 6, 1500 Hz
        { 0.1f, 0.8f, -6.0f, { 1.0f, 0.0f, 0.0f, 1.0f } }, // 600 Hz, 200 Hz, Q 0.3, 16 kHz
    };
    const double rate = 48000.0;
    for (const auto& fl : flavours)
        for (const auto& c : cases)
        {
            auto extras = defaultExtras (fl.id);
            for (int i = 0; i < 4; ++i)
                if (c.extras[(size_t) i] >= 0.0f)
                    extras[(size_t) i] = c.extras[(size_t) i];

            for (double f : { 40.0, 120.0, 400.0, 1100.0, 3200.0, 9000.0 })
            {
                EqPedal pedal (fl.flavour);
                pedal.setThirdKnob (c.thirdDb);
                const double measured =
                    gainDb (pedalResponse (pedal, rate, f, 0.1f, c.drive, c.character, extras.data()));
                const double expected =
                    gainDb (bandsAt (EqPedal::voiceFor (fl.flavour), c.drive, c.character, c.thirdDb, extras, f, rate));
                EXPECT_NEAR (measured, expected, 0.02) << fl.name << ", low " << c.drive << ", mid " << c.character
                                                       << ", high " << c.thirdDb << " dB, at " << f << " Hz";
            }
        }
}

TEST (EqPedal, ThirdKnobIsLimitedToMinus24To12Db)
{
    const auto in = noise (4096, 0.3f);
    auto runWith = [&] (float thirdDb)
    {
        EqPedal pedal (EqPedal::eq);
        pedal.setThirdKnob (thirdDb);
        PedalRig rig (pedal, 48000.0);
        return rig.runMono (in, 0.5f, 0.5f);
    };
    EXPECT_EQ (runWith (20.0f), runWith (12.0f));
    EXPECT_EQ (runWith (-30.0f), runWith (-24.0f));
    EXPECT_NE (runWith (11.0f), runWith (12.0f));

    EqPedal pedal (EqPedal::eq);
    pedal.setThirdKnob (100.0f);
    EXPECT_NEAR (gainDb (pedalResponse (pedal, 48000.0, 20000.0, 0.1f, 0.5f, 0.5f)), 12.0, 0.1)
        << "shelf top at the limit";
}

TEST (EqPedal, HighBandStopsAt045OfTheRate)
{
    // High Freq at 16 kHz with a running rate of 32 kHz is designed at 14.4 kHz.
    const double rate = 32000.0;
    const float extras[4] = { 0.5f, 0.5f, 0.0f, 1.0f };
    for (double f : { 6000.0, 10000.0, 14400.0 })
    {
        EqPedal pedal (EqPedal::eq);
        pedal.setThirdKnob (-12.0f);
        const double measured = gainDb (pedalResponse (pedal, rate, f, 0.1f, 0.5f, 0.5f, extras));
        EXPECT_NEAR (measured, gainDb (designedAt (Biquad::highShelf, 14400.0, 0.7071, -12.0, f, rate)), 0.02)
            << f << " Hz";
    }
}
