#include "engine/Board.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
    // Cost per host sample of the resting board at 48 kHz.
    void restingBoard (benchmark::State& state)
    {
        farrow::dsp::Board board;
        board.prepare (48000.0, 2);
        farrow::dsp::Board::Settings settings;
        std::vector<float> left (32, 0.1f), right (32, 0.1f);

        for (auto _ : state)
        {
            board.process (left.data(), right.data(), 32, settings);
            benchmark::DoNotOptimize (left.data());
        }
        state.SetItemsProcessed (state.iterations() * 32);
    }
    BENCHMARK (restingBoard);
} // namespace
