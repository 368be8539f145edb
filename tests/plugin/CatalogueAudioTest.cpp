// Every pedal of the catalogue heard through the whole callback, in every slot.
#include "tests/plugin/ProcessorFixture.h"

#include "tests/TestSignals.h"

namespace
{
using farrow::slotParam;

class CatalogueAudio : public farrow::test::ProcessorFixture, public ::testing::WithParamInterface<int>
{
protected:
    static constexpr double rate = 48000.0;
    static constexpr int blockSize = 512;

    /** The same pedal in all six slots, knobs at the top and the slot mixes at
        half, so that the dry part keeps every healthy output away from zero. */
    void fillBoard (int id)
    {
        for (int s = 0; s < farrow::numSlots; ++s)
        {
            p.choosePedal (s, id);
            setNorm (slotParam (s, farrow::offDrive), 1.0f);
            setNorm (slotParam (s, farrow::offChar), 1.0f);
            setNorm (slotParam (s, farrow::offMix), 0.5f);
        }
    }
};

TEST_P (CatalogueAudio, SilenceStaysExactAndLoudNoiseStaysFinite)
{
    // The DC blocker is off: its state would take seconds to decay to an exact
    // zero after the noise of the pedal before. Every other stage forgets within
    // the fades and the latency.
    const int factor = GetParam();
    setNorm (farrow::pOversampling, (float) factor / 3.0f);
    setNorm (farrow::pDcBlock, 0.0f);
    p.prepareToPlay (rate, blockSize);

    const int quiet = (int) (0.08 * rate);
    const int settle = (int) (0.05 * rate); // slot fades, board crossfade and latency
    const std::vector<float> silence ((size_t) quiet, 0.0f);
    const auto loudL = farrow::test::noise ((int) (0.15 * rate), 1.0f, 11);
    const auto loudR = farrow::test::noise ((int) (0.15 * rate), 1.0f, 12);
    std::vector<float> outL, outR;

    for (const auto* info : farrow::dsp::pedalList())
    {
        // The pedal before left its noise in the pools and the stages.
        fillBoard (info->id);
        run (silence, silence, outL, outR);
        EXPECT_EQ (std::max (farrow::test::peak (outL, settle), farrow::test::peak (outR, settle)), 0.0f)
            << info->name << " at oversampling choice " << factor;

        run (loudL, loudR, outL, outR);
        ASSERT_TRUE (farrow::test::allFinite (outL) && farrow::test::allFinite (outR)) << info->name;

        // A chunk that turned non-finite inside the board comes out as a chunk of zeros.
        constexpr int chunk = farrow::dsp::Board::maxChunk;
        for (int start = 0; start + chunk <= (int) outL.size(); start += chunk)
            ASSERT_GT (
                farrow::test::peak (outL, start, start + chunk) + farrow::test::peak (outR, start, start + chunk), 0.0f)
                << info->name << " went silent at sample " << start << ", oversampling choice " << factor;
    }
}

INSTANTIATE_TEST_SUITE_P (EveryOversampling, CatalogueAudio, ::testing::Values (0, 1, 2, 3));

class DynamicsMeters : public farrow::test::ProcessorFixture
{
};

TEST_F (DynamicsMeters, TheReductionOfACompressorOrLimiterReachesItsSlotMeter)
{
    p.prepareToPlay (48000.0, 512);
    p.choosePedal (2, 43);                           // Comp in slot 3
    setNorm (slotParam (2, farrow::offDrive), 1.0f); // Amount: threshold -36 dB
    p.choosePedal (4, 47);                           // Limiter in slot 5
    setNorm (slotParam (4, farrow::offDrive), 1.0f); // +24 dB into the ceiling

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    const auto loud = farrow::test::noise (512, 0.5f);
    for (int b = 0; b < 40; ++b)
    {
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, loud.data(), 512);
        p.processBlock (buffer, midi);
    }

    for (int s = 0; s < farrow::numSlots; ++s)
    {
        const float meter = p.meters.peek (farrow::meter::slotReduction (s));
        if (s == 2 || s == 4)
            EXPECT_GT (meter, 10.0f) << "slot " << s + 1;
        else
            EXPECT_EQ (meter, 0.0f) << "slot " << s + 1;
    }
}

} // namespace
