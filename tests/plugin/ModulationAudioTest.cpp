// Modulation heard through the whole callback.
#include "ProcessorFixture.h"

#include "TestSignals.h"

namespace
{
// Prepares a processor at 48 kHz in 512-sample blocks and measures the level of a 1 kHz sine after
// the whole callback. For each case it gives one modulation source a depth on Input, moves that
// source, and compares the change in dB with the expected one.
class ModulationAudio : public farrow::test::ProcessorFixture
{
protected:
    static constexpr double rate = 48000.0;
    static constexpr int blockSize = 512;

    void SetUp() override { p.prepareToPlay (rate, blockSize); }

    /** Runs one second of a 1 kHz sine through processBlock and returns the level
        of the last fifth, where every ramp has settled. */
    double outputLevelDb()
    {
        const int n = (int) rate;
        const auto in = farrow::test::sine (1000.0, rate, n, 0.05f);
        std::vector<float> out ((size_t) n);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        for (int start = 0; start < n; start += blockSize)
        {
            const int count = std::min (blockSize, n - start);
            // The last block is shorter: 48000 samples are 93 full blocks and one of 384, and
            // avoidReallocating keeps the buffer's storage.
            buffer.setSize (2, count, false, false, true);
            for (int ch = 0; ch < 2; ++ch)
                buffer.copyFrom (ch, 0, in.data() + start, count);
            p.processBlock (buffer, midi);
            std::copy_n (buffer.getReadPointer (0), count, out.data() + start);
        }
        // The last fifth runs from sample 38400 to 48000.
        return farrow::test::levelDb (out, 1000.0, rate, n - n / 5, n);
    }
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
    // An amplitude of 0.05 is about -26.02 dB.
    ASSERT_NEAR (base, 20.0 * std::log10 (0.05), 0.05) << "an empty board passes the input";

    for (const auto& c : cases)
    {
        p.clearSource (c.source);
        p.setDepth (c.source, farrow::pInput, c.depth);
        // Source 0 is the morph and 1 to 8 are the macros. The shift is depth times value times 48
        // dB, so -0.125 × 0.5 × 48 gives -3 dB.
        setNorm (farrow::pMorph + c.source, c.sourceValue);
        EXPECT_NEAR (outputLevelDb() - base, c.expectedDb, 0.05) << c.what;
        // The value and the depths both go back to zero, so the next case and the final check
        // start from the base level.
        setNorm (farrow::pMorph + c.source, 0.0f);
        p.clearSource (c.source);
    }
    EXPECT_NEAR (outputLevelDb() - base, 0.0, 0.05) << "the sources at rest";
}

} // namespace
