// Modulation heard through the whole callback.
#include "tests/plugin/ProcessorFixture.h"

#include "tests/TestSignals.h"

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

/** Runs one second of a sine through processBlock and returns the level of its
    last fifth, where every ramp and fade has settled. */
double outputLevelDb (FarrowdeckAudioProcessor& processor, double frequency = 1000.0)
{
    const int n = (int) rate;
    const auto in = farrow::test::sine (frequency, rate, n, 0.05f);
    const auto out = farrow::test::runBlocks (processor, { in, in }, blockSize);
    return farrow::test::levelDb (out[0], frequency, rate, n - n / 5, n);
}

class ModulationAudio : public farrow::test::ProcessorFixture
{
protected:
    void SetUp() override { p.prepareToPlay (rate, blockSize); }
    double outputLevelDb() { return ::outputLevelDb (p); }
};

TEST_F (ModulationAudio, ADepthOnInputChangesTheOutputLevel)
{
    // Input spans -24..24 dB linearly: a quarter of the travel is 12 dB.
    struct Case
    {
        const char* what;
        int source;
        float depth, sourceValue;
        double expectedDb;
    };
    const Case cases[] = {
        { "macro 3 at full, depth +0.25", 3, 0.25f, 1.0f, 12.0 },
        { "macro 8 at half, depth -0.125", 8, -0.125f, 0.5f, -3.0 },
        { "the morph at 0.25 over a distance of 0.5", 0, 0.5f, 0.25f, 6.0 },
    };

    const double base = outputLevelDb();
    ASSERT_NEAR (base, 20.0 * std::log10 (0.05), 0.05) << "an empty board passes the input";

    for (const auto& c : cases)
    {
        p.clearSource (c.source);
        p.setDepth (c.source, farrow::pInput, c.depth);
        setNorm (farrow::pMorph + c.source, c.sourceValue);
        EXPECT_NEAR (outputLevelDb() - base, c.expectedDb, 0.05) << c.what;
        setNorm (farrow::pMorph + c.source, 0.0f);
        p.clearSource (c.source);
    }
    EXPECT_NEAR (outputLevelDb() - base, 0.0, 0.05) << "the sources at rest";
}

} // namespace

TEST_F (ModulationAudio, AMacroOnASlotsDriveMovesThePedal)
{
    // The Wah's Drive is its pedal position, 420..2300 Hz: at 0.1 it sits near
    // 500 Hz, at 0.8 near 1630 Hz, where the test tone is.
    constexpr int wah = 62;
    constexpr double tone = 1600.0;
    const int drive = farrow::slotParam (0, farrow::offDrive);

    p.choosePedal (0, wah);
    setNorm (drive, 0.1f);
    const double atKnob = ::outputLevelDb (p, tone);

    p.setDepth (2, drive, 0.7f);
    setNorm (farrow::pMacro1 + 1, 1.0f);
    const double modulated = ::outputLevelDb (p, tone);

    FarrowdeckAudioProcessor turnedByHand;
    turnedByHand.prepareToPlay (rate, blockSize);
    turnedByHand.choosePedal (0, wah);
    turnedByHand.params[(size_t) drive]->setValueNotifyingHost (0.8f);
    const double byHand = ::outputLevelDb (turnedByHand, tone);

    EXPECT_GT (modulated - atKnob, 6.0) << "the macro moves the wah towards the tone";
    EXPECT_NEAR (modulated, byHand, 0.01) << "macro 2 at 1 with depth 0.7 on a knob at 0.1 is the knob at 0.8";
}
