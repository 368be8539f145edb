#include "engine/Board.h"
#include "tests/TestSignals.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Cost of the board per host sample at 48 kHz, in 32-sample chunks and with
// denormals flushed, as the processor runs it. "per_sample" is the time per host
// sample, "s_per_s" the CPU seconds per second of host audio.

namespace
{
using farrow::dsp::Board;

constexpr double rate = 48000.0;
constexpr int chunk = Board::maxChunk;

/** Noise made once, outside the timed loops. */
const std::vector<float>& source()
{
    static const std::vector<float> noise = farrow::test::noise (48000, 0.5f);
    return noise;
}

void reportPerSample (benchmark::State& state)
{
    const auto samples = (int64_t) state.iterations() * chunk;
    state.SetItemsProcessed (samples);
    state.counters["per_sample"] =
        benchmark::Counter ((double) samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["s_per_s"] =
        benchmark::Counter ((double) samples / rate, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

/** Runs the board on consecutive chunks of the noise, one chunk per iteration. */
void runChunks (benchmark::State& state, Board& board, const Board::Settings& settings)
{
    const juce::ScopedNoDenormals noDenormals;
    const auto& in = source();
    std::vector<float> left (chunk), right (chunk);

    // Past the fades, so the figures are those of the steady board.
    for (int i = 0; i < 200; ++i)
        board.process (left.data(), right.data(), chunk, settings);

    size_t at = 0;
    for (auto _ : state)
    {
        std::copy_n (in.begin() + (long) at, chunk, left.begin());
        std::copy_n (in.begin() + (long) at, chunk, right.begin());
        board.process (left.data(), right.data(), chunk, settings);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        at = at + 2 * chunk <= in.size() ? at + chunk : 0;
    }
    reportPerSample (state);
}

Board::Settings boardSettings (int oversampling)
{
    Board::Settings s;
    s.oversampling = oversampling;
    s.limiter = true;
    s.dcBlock = true;
    return s;
}

/** Six entries spread over the catalogue, one per slot. */
void fillSixSlots (Board::Settings& s)
{
    const auto list = farrow::dsp::pedalList();
    for (int slot = 0; slot < Board::numSlots; ++slot)
        s.slots[slot].pedal = list[(size_t) slot * 11 % list.size()]->id;
}

//==========================================================================
// Arg: the oversampling choice 0..3 (off, 2x, 4x, 8x).
void restingBoard (benchmark::State& state)
{
    const int choice = (int) state.range (0);
    Board board;
    board.prepare (rate, choice);
    runChunks (state, board, boardSettings (choice));
}
BENCHMARK (restingBoard)->DenseRange (0, 3);

void oneBusySlot (benchmark::State& state)
{
    const int choice = (int) state.range (0);
    Board board;
    board.prepare (rate, choice);
    auto s = boardSettings (choice);
    s.slots[0].pedal = farrow::dsp::pedalList().front()->id;
    s.lowKeep = 100.0f;
    s.gate = -60.0f;
    runChunks (state, board, s);
}
BENCHMARK (oneBusySlot)->DenseRange (0, 3);

void sixBusySlots (benchmark::State& state)
{
    Board board;
    board.prepare (rate, 2);
    auto s = boardSettings (2);
    fillSixSlots (s);
    runChunks (state, board, s);
}
BENCHMARK (sixBusySlots);

/** A pedal that passes its input on unchanged: what remains is the board around
    it, the oversampling above all. */
class PassPedal final : public farrow::dsp::Pedal
{
public:
    void prepare (double, int) override {}
    void setSampleRate (double) override {}
    void reset() override {}
    void process (float*, float*, int, float, float) override {}
};

std::vector<const farrow::dsp::PedalInfo*> passCatalogue()
{
    static const farrow::dsp::PedalInfo info = []
    {
        farrow::dsp::PedalInfo entry;
        entry.id = 1;
        entry.name = "Pass";
        entry.make = [] { return std::make_unique<PassPedal>(); };
        return entry;
    }();
    return { &info };
}

// Arg: the oversampling choice 0..3. The difference to choice 0 is the cost of
// the oversampling stage (up, the slot at the running rate, down).
void trivialPedal (benchmark::State& state)
{
    const int choice = (int) state.range (0);
    Board board (passCatalogue());
    board.prepare (rate, choice);
    auto s = boardSettings (choice);
    s.slots[0].pedal = 1;
    runChunks (state, board, s);
}
BENCHMARK (trivialPedal)->DenseRange (0, 3);

/** Each catalogue entry alone in slot 1 at 4x. */
void entryAlone (benchmark::State& state, int id)
{
    Board board;
    board.prepare (rate, 2);
    auto s = boardSettings (2);
    s.slots[0].pedal = id;
    runChunks (state, board, s);
}

const bool entriesRegistered = []
{
    for (const auto* info : farrow::dsp::pedalList())
        benchmark::RegisterBenchmark ((std::string ("entryAlone/") + info->name).c_str(), entryAlone, info->id);
    return true;
}();

/** The single chunk in which an oversampling switch happens (every pedal
        instance gets its new rate and a reset there), timed alone, with six busy
        slots; the switches go back and forth between 4x and 8x. */
void oversamplingSwitchChunk (benchmark::State& state)
{
    const juce::ScopedNoDenormals noDenormals;
    Board board;
    board.prepare (rate, 2);
    auto s = boardSettings (2);
    fillSixSlots (s);

    const auto& in = source();
    std::vector<float> left (chunk), right (chunk);
    for (int i = 0; i < 200; ++i)
        board.process (left.data(), right.data(), chunk, s);

    for (auto _ : state)
    {
        s.oversampling = board.getOversamplingIndex() == 2 ? 3 : 2;
        double seconds = 0.0;
        while (board.getOversamplingIndex() != s.oversampling)
        {
            std::copy_n (in.begin(), chunk, left.begin());
            std::copy_n (in.begin(), chunk, right.begin());
            const auto start = std::chrono::steady_clock::now();
            board.process (left.data(), right.data(), chunk, s);
            seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
            benchmark::DoNotOptimize (left.data());
        }
        state.SetIterationTime (seconds);
    }
    reportPerSample (state);
}
BENCHMARK (oversamplingSwitchChunk)->UseManualTime();
} // namespace
