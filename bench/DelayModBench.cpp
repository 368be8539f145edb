// Cost per sample (both channels) of every delay and modulation entry at 48 and
// 192 kHz, and the cost of the first chunk of a delay switched in at 8x, when its
// lines are cleared.

#include "PedalCost.h"

namespace
{
const bool registered = farrow::bench::registerPedalCosts ({
    58, 59, 60, 61, 66, 67, 68, 69, // the eight delays
    23, 24, 25, 26, 27, 28, 29, 30, // chorus and flanger
    35, 36, 37, 38,                 // vibrato
});

// One chunk of 256 samples at 8x a host rate. Switched in, the pedal has just been
// reset, so the chunk first clears the lines it uses; running, it has not. The
// time per iteration is the cost of the chunk.
void chunkAt8x (benchmark::State& state, int id, double hostRate, bool switchedIn)
{
    const juce::ScopedNoDenormals noDenormals;
    farrow::bench::PedalBench bench (id, 8.0 * hostRate, 8.0 * hostRate);
    for (auto _ : state)
    {
        if (switchedIn)
            bench.pedal->reset();
        bench.runChunk();
    }
    state.counters["pool_MB"] = (double) bench.pool.size() * sizeof (float) / 1.0e6;
}

const bool chunksRegistered = []
{
    for (int id : { 58, 60, 23, 37 })
        for (double hostRate : { 48000.0, 192000.0 })
            for (bool switchedIn : { true, false })
                benchmark::RegisterBenchmark (("chunkAt8x/" + farrow::bench::benchName (id) + "/host"
                                               + std::to_string ((int) hostRate / 1000) + "kHz/"
                                               + (switchedIn ? "firstAfterSwitch" : "running"))
                                                  .c_str(),
                                              chunkAt8x, id, hostRate, switchedIn)
                    ->Unit (benchmark::kMicrosecond);
    return true;
}();
} // namespace
