#pragma once

// A small catalogue of test pedals and helpers that run a Board over whole signals.

#include "engine/Board.h"

#include <cmath>
#include <functional>
#include <vector>

namespace farrow::test
{

/** A pedal whose behaviour the tests know exactly: a fixed gain, and a record of
    every call the Board makes on it. */
class TestPedal : public dsp::Pedal
{
public:
    explicit TestPedal (float g = 1.0f, int memoryPerKiloHertz = 0) : gain (g), memoryPerKhz (memoryPerKiloHertz) {}

    void prepare (double rate, int) override { preparedRate = rate; }
    void setSampleRate (double rate) override { runningRate = rate; }
    void reset() override { ++resets; }
    void process (float* left, float* right, int n, float d, float c) override
    {
        ++processCalls;
        drive = d;
        character = c;
        for (int i = 0; i < n; ++i)
        {
            left[i] *= gain;
            right[i] *= gain;
        }
    }
    void setThirdKnob (float value) override { thirdKnob = value; }
    void setExtras (const float* values) override
    {
        for (int i = 0; i < 4; ++i)
            extras[i] = values[i];
    }
    void setTempo (double bpm) override { tempo = bpm; }
    float reductionDb() const override { return reduction; }
    int memoryNeeded (double rate) const override { return (int) (rate / 1000.0) * memoryPerKhz; }
    void setMemory (float* pool, int size) override
    {
        memory = pool;
        memorySize = size;
    }

    float gain;
    int memoryPerKhz;
    int resets = 0;
    int processCalls = 0;
    float drive = -1.0f, character = -1.0f, thirdKnob = -999.0f;
    float extras[4] = { -9.0f, -9.0f, -9.0f, -9.0f };
    double tempo = 0.0;
    float reduction = 0.0f;
    double preparedRate = 0.0, runningRate = 0.0;
    float* memory = nullptr;
    int memorySize = 0;
};

/** Catalogue ids of the test pedals. */
enum TestId
{
    flatId = 1,      // gain 1
    halfId = 2,      // gain 0.5
    quarterId = 3,   // gain 0.25
    thirdKnobId = 4, // gain 1, takes the slot Level as a third knob
    extrasId = 5,    // gain 1, extras with defaults 0.1 0.2 0.3 0.4, 2 floats of memory per kHz
};

/** Catalogue order: flat, half, quarter, third knob, extras. */
inline std::vector<const dsp::PedalInfo*> testCatalogue()
{
    static const std::vector<dsp::PedalInfo> entries = []
    {
        std::vector<dsp::PedalInfo> list;
        list.reserve (8); // the entries are edited through pointers while the list grows
        auto add = [&list] (int id, const char* name, float gain, int memory = 0)
        {
            dsp::PedalInfo e;
            e.id = id;
            e.name = name;
            e.make = [gain, memory] { return std::make_unique<TestPedal> (gain, memory); };
            list.push_back (std::move (e));
            return &list.back();
        };
        add (flatId, "Flat", 1.0f);
        add (halfId, "Half", 0.5f);
        add (quarterId, "Quarter", 0.25f);
        add (thirdKnobId, "Third", 1.0f)->thirdName = "Gain";
        auto* withExtras = add (extrasId, "Extras", 1.0f, 2);
        for (int x = 0; x < 4; ++x)
        {
            withExtras->extras[x].name = "X";
            withExtras->extras[x].defaultValue = 0.1f * (float) (x + 1);
        }
        return list;
    }();

    std::vector<const dsp::PedalInfo*> list;
    for (const auto& e : entries)
        list.push_back (&e);
    return list;
}

/** Index of a test id in testCatalogue(). */
inline int testIndex (int id) { return id - 1; }

inline TestPedal& testPedal (dsp::Board& board, int slot, int id)
{
    return *static_cast<TestPedal*> (board.slots[(size_t) slot].pedals[(size_t) testIndex (id)].get());
}

/** Settings with every slot empty. */
inline dsp::Board::Settings emptySettings (int oversampling = 2)
{
    dsp::Board::Settings s;
    s.oversampling = oversampling;
    return s;
}

/** Runs the board over left/right in chunks; before each chunk, `change` may edit
    the settings (it gets the index of the chunk's first sample); after each chunk,
    `look` may read the board. */
inline void runBoard (dsp::Board& board, std::vector<float>& left, std::vector<float>& right,
                      dsp::Board::Settings& settings, int chunk = dsp::Board::maxChunk,
                      const std::function<void (int, dsp::Board::Settings&)>& change = {},
                      const std::function<void (int, int)>& look = {})
{
    const int n = (int) left.size();
    for (int start = 0; start < n; start += chunk)
    {
        const int count = std::min (chunk, n - start);
        if (change)
            change (start, settings);
        board.process (left.data() + start, right.data() + start, count, settings);
        if (look)
            look (start, count);
    }
}

/** Mono convenience: the same signal on both sides; returns the left output. */
inline std::vector<float> runMono (dsp::Board& board, const std::vector<float>& in, dsp::Board::Settings& settings,
                                   int chunk = dsp::Board::maxChunk,
                                   const std::function<void (int, dsp::Board::Settings&)>& change = {},
                                   const std::function<void (int, int)>& look = {})
{
    auto left = in, right = in;
    runBoard (board, left, right, settings, chunk, change, look);
    return left;
}

inline std::vector<float> constant (int n, float value) { return std::vector<float> ((size_t) n, value); }

} // namespace farrow::test
