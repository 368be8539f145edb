// Cost per sample of the dynamics, reverb and stereo entries on their own at 48
// and 192 kHz, of a reverb's first chunk at 8x after a switch against a running
// one, and of a board of six reverbs at 8x on a 48 kHz host.

#include "bench/PedalCost.h"

#include "engine/Board.h"

namespace
{
const bool registered = farrow::bench::registerPedalCosts ({
    43, 44, 45, 46, // Comp, Squash, Glue, Opto
    47, 48, 49, 50, // Limiter, Maximize, Clipper, Vintage
    54, 55, 56, 57, // Room, Hall, Plate, Spring
    70, 71, 72, 73, // Width, Wide, Spreader, Haas
});

const bool chunksRegistered = farrow::bench::registerChunksAt8x ({ 54, 55, 56, 57, 70 });

// Arg: the reverb's id (54 Room .. 57 Spring), in all six slots at their
// default mix. Items are host samples, so the figure is the cost per host sample.
void sixReverbsAt8x (benchmark::State& state)
{
    constexpr int chunk = farrow::dsp::Board::maxChunk;
    const juce::ScopedNoDenormals noDenormals;

    farrow::dsp::Board board;
    board.prepare (48000.0, 3);
    farrow::dsp::Board::Settings settings;
    settings.oversampling = 3;
    for (auto& slot : settings.slots)
    {
        slot.pedal = (int) state.range (0);
        slot.mix = 0.3f;
    }

    const int length = 1 << 14;
    const auto inLeft = farrow::test::noise (length, 0.5f, 1), inRight = farrow::test::noise (length, 0.5f, 2);
    float left[chunk], right[chunk];
    int position = 0;
    auto runChunk = [&]
    {
        std::copy_n (inLeft.data() + position, chunk, left);
        std::copy_n (inRight.data() + position, chunk, right);
        position = (position + chunk) & (length - 1);
        board.process (left, right, chunk, settings);
    };

    for (int i = 0; i < 48000 / chunk; ++i) // a second: past every fade, the reverbs full
        runChunk();

    for (auto _ : state)
    {
        runChunk();
        benchmark::DoNotOptimize (left);
        benchmark::DoNotOptimize (right);
    }
    state.SetItemsProcessed (state.iterations() * chunk);
}
BENCHMARK (sixReverbsAt8x)->DenseRange (54, 57);
} // namespace
