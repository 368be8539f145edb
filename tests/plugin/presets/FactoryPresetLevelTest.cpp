// Every factory board preset heard through the whole callback with noise: the
// output stays finite, under the limiter's ceiling and within a sane distance of
// the input level.
#include "tests/plugin/ProcessorFixture.h"

#include "tests/TestSignals.h"

#include <cstdio>

namespace
{
class FactoryPresetLevel : public farrow::test::ProcessorFixture
{
};

TEST_F (FactoryPresetLevel, EveryBoardPresetStaysFiniteAndAtASaneLevel)
{
    // Set to true to print every preset's level for review.
    constexpr bool printLevels = false;
    constexpr double rate = 48000.0;
    p.prepareToPlay (rate, 512);

    const int n = (int) (1.5 * rate);
    const int from = (int) (1.0 * rate); // pedal fades, reverb build-up and compressor attack are over
    const auto inL = farrow::test::noise (n, 0.3f, 21);
    const auto inR = farrow::test::noise (n, 0.3f, 22);
    const double inDb = farrow::test::toDb (farrow::test::rms (inL, from));
    std::vector<float> outL, outR;

    const auto& presets = farrow::factory::chainPresets();
    for (int i = 0; i < (int) presets.size(); ++i)
    {
        juce::String error;
        ASSERT_TRUE (p.loadFactoryPreset (i, error)) << error;
        run (inL, inR, outL, outR);

        const auto* name = presets[(size_t) i].name;
        ASSERT_TRUE (farrow::test::allFinite (outL) && farrow::test::allFinite (outR)) << name;

        const float top = std::max (farrow::test::peak (outL, from), farrow::test::peak (outR, from));
        const double levelDb =
            farrow::test::toDb (std::max (farrow::test::rms (outL, from), farrow::test::rms (outR, from))) - inDb;
        if (printLevels)
            std::printf ("%-22s peak %6.2f dBFS, level %+6.1f dB\n", name, farrow::test::toDb (top), levelDb);

        EXPECT_LE (top, 0.9661f) << name << ": the board's limiter holds -0.3 dBFS";
        EXPECT_GT (levelDb, -24.0) << name << " is far quieter than its input";
        EXPECT_LT (levelDb, 12.0) << name << " is far louder than its input";
    }
}

} // namespace
