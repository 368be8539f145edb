#include "engine/pedals/AmpPedal.h"
#include "PedalContract.h"
#include "PedalResponse.h"
#include "engine/PedalKinds.h"

#include <gtest/gtest.h>

using namespace farrow::dsp;
using namespace farrow::test;

namespace
{
struct VoiceCase
{
    const char* name;
    int flavour;
    int stages;
    double gainRangeDb;
};
const VoiceCase voices[] = {
    { "Tweed", 0, 2, 34.0 }, { "Chime", 1, 2, 32.0 },  { "Stack", 2, 3, 40.0 },
    { "Lead", 3, 4, 44.0 },  { "Modern", 4, 4, 44.0 },
};

/** The amp's small-signal gain at f Hz, worked out section by section: every tanh
        is its slope at rest (1 - tanh^2(bias) in a stage, the power drive in the
        power stage, whose envelope stays near 0). */
double smallSignalDb (const AmpPedal::Voice& v, float drive, float tone, double f, double rate, int stages)
{
    using B = Biquad;
    const double stageGain = std::pow (10.0, (v.gainMinDb + (v.gainMaxDb - v.gainMinDb) * drive) / v.stages / 20.0);
    const double slope = 1.0 - std::tanh (v.bias) * std::tanh (v.bias);
    const double stage =
        onePoleHighPassGain (f, v.couplingHz, rate) * stageGain * slope * onePoleLowPassGain (f, v.stageLpHz, rate);

    double gain = onePoleHighPassGain (f, v.inputHpHz, rate)
                  * std::abs (designedAt (B::peak, v.emphasisHz, v.emphasisQ, v.emphasisDb, f, rate))
                  * std::pow (stage, stages) * std::abs (designedAt (B::peak, v.midPeakHz, 0.8, v.midPeakDb, f, rate))
                  * std::abs (designedAt (B::peak, v.bassPeakHz, 1.0, v.bassPeakDb, f, rate))
                  * std::abs (designedAt (B::highShelf, 1800.0, 0.7071, (2.0 * tone - 1.0) * 9.0, f, rate))
                  * v.powerDrive * secondOrderHighPassGain (f, v.cabLowHz, 0.9, rate)
                  * std::abs (designedAt (B::peak, v.cabPeakHz, 1.2, v.cabPeakDb, f, rate))
                  * secondOrderLowPassGain (f, v.cabHighHz, 0.9, rate)
                  * secondOrderLowPassGain (f, 1.15 * v.cabHighHz, 0.6, rate) * v.outputScale;
    return toDb (gain);
}

/** A level that keeps every stage close to linear yet well above the float
        resolution at its bias point (tanh(x + bias) - tanh(bias) loses the digits
        of the bias): about 0.003 after the whole preamp gain. */
float smallLevel (int flavour, float drive)
{
    const auto& v = AmpPedal::voiceFor (flavour);
    return 0.003f / dbToGain (v.gainMinDb + (v.gainMaxDb - v.gainMinDb) * drive);
}

constexpr float flatExtras[4] = { 0.5f, 0.5f, 0.5f, 0.5f };
} // namespace

TEST (AmpPedal, Contract)
{
    for (const auto& v : voices)
    {
        const int flavour = v.flavour;
        const ContractCase c { v.name, [flavour] { return kinds::makeAmp (flavour); },
                               0.5f,   0.5f,
                               0.55f,  0.5f,
                               1000.0, smallLevel (flavour, 0.55f) };
        for (double rate : { 48000.0, 192000.0 })
            expectContract (c, rate);
    }
}

TEST (AmpPedal, SmallSignalChain)
{
    // The whole circuit at small signals, against its sections' closed forms: this
    // holds the stage count, the gain sharing and every filter of the voice.
    for (double rate : { 48000.0, 96000.0 })
        for (const auto& v : voices)
            for (float drive : { 0.0f, 1.0f })
                for (double f : { 150.0, 1000.0, 3000.0 })
                {
                    AmpPedal pedal (AmpPedal::voiceFor (v.flavour));
                    const double measured =
                        gainDb (pedalResponse (pedal, rate, f, smallLevel (v.flavour, drive), drive, 0.5f, flatExtras));
                    EXPECT_NEAR (measured,
                                 smallSignalDb (AmpPedal::voiceFor (v.flavour), drive, 0.5f, f, rate, v.stages), 0.02)
                        << v.name << " at " << rate << ", drive " << drive << ", " << f << " Hz";
                }
}

TEST (AmpPedal, DriveSpansTheVoicesGainRange)
{
    for (const auto& v : voices)
        for (double f : { 500.0, 1000.0 })
        {
            AmpPedal low (AmpPedal::voiceFor (v.flavour)), high (AmpPedal::voiceFor (v.flavour));
            const double span = gainDb (pedalResponse (high, 48000.0, f, smallLevel (v.flavour, 1.0f), 1.0f, 0.5f))
                                - gainDb (pedalResponse (low, 48000.0, f, smallLevel (v.flavour, 0.0f), 0.0f, 0.5f));
            EXPECT_NEAR (span, v.gainRangeDb, 0.2) << v.name << " at " << f << " Hz";
        }
}

TEST (AmpPedal, ToneIsAShelfAt1800Hz)
{
    // Tone 0.5 is flat; 1 is +9 dB and 0 is -9 dB above about 1800 Hz.
    for (float tone : { 0.0f, 1.0f })
        for (double f : { 300.0, 1800.0, 5000.0 })
        {
            AmpPedal flat (AmpPedal::tweed), shaped (AmpPedal::tweed);
            const float level = smallLevel (0, 0.5f);
            const auto ratio = pedalResponse (shaped, 48000.0, f, level, 0.5f, tone)
                               / pedalResponse (flat, 48000.0, f, level, 0.5f, 0.5f);
            EXPECT_NEAR (gainDb (ratio),
                         gainDb (designedAt (Biquad::highShelf, 1800.0, 0.7071, (2.0 * tone - 1.0) * 9.0, f, 48000.0)),
                         0.02)
                << "tone " << tone << " at " << f << " Hz";
        }
}

TEST (AmpPedal, FlatExtrasLeaveTheSignalUntouched)
{
    // Extras at 0.5 (0 dB) skip the equaliser: the output is exactly that of an amp
    // that never got extras. The fourth extra is not used.
    const auto in = noise (4096, 0.5f);
    auto runWith = [&] (const float* extras)
    {
        AmpPedal pedal (AmpPedal::stack);
        PedalRig rig (pedal, 48000.0);
        return rig.runMono (in, 0.7f, 0.3f, extras);
    };
    const auto plain = runWith (nullptr);
    const float fourthLow[4] = { 0.5f, 0.5f, 0.5f, 0.0f }, fourthHigh[4] = { 0.5f, 0.5f, 0.5f, 1.0f };
    EXPECT_EQ (runWith (flatExtras), plain);
    EXPECT_EQ (runWith (fourthLow), plain);
    EXPECT_EQ (runWith (fourthHigh), plain);
}

TEST (AmpPedal, ExtrasAddTheirSectionsAfterTheSpeaker)
{
    // The equaliser comes after everything else, so its effect is exactly its
    // sections' response: Bass a low shelf at 110 Hz, Mid a peak at 650 Hz, Treble a
    // high shelf at 3800 Hz, each Q 0.7071 and +-12 dB at the ends.
    struct Case
    {
        float extras[4];
        Biquad::Type type;
        double hz, db;
    };
    const Case cases[] = {
        { { 1.0f, 0.5f, 0.5f, 0.5f }, Biquad::lowShelf, 110.0, 12.0 },
        { { 0.0f, 0.5f, 0.5f, 0.5f }, Biquad::lowShelf, 110.0, -12.0 },
        { { 0.5f, 0.0f, 0.5f, 0.5f }, Biquad::peak, 650.0, -12.0 },
        { { 0.5f, 0.5f, 1.0f, 0.5f }, Biquad::highShelf, 3800.0, 12.0 },
    };
    const double rate = 48000.0;
    for (const auto& c : cases)
        for (double f : { 60.0, 110.0, 650.0, 3800.0, 8000.0 })
        {
            AmpPedal flat (AmpPedal::chime), shaped (AmpPedal::chime);
            const auto ratio = pedalResponse (shaped, rate, f, 0.05f, 0.5f, 0.5f, c.extras)
                               / pedalResponse (flat, rate, f, 0.05f, 0.5f, 0.5f, flatExtras);
            EXPECT_NEAR (gainDb (ratio), gainDb (designedAt (c.type, c.hz, 0.7071, c.db, f, rate)), 0.01)
                << c.hz << " Hz section at " << c.db << " dB, measured at " << f << " Hz";
        }
}
