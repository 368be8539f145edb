#include "Board.h"

namespace farrow::dsp
{

// Minimal board: builds the slots and passes audio through. The slot chain and
// the board stages replace this.

Board::Board()
{
    for (const auto* info : pedalList())
    {
        ids.push_back (info->id);
        infos.push_back (info);
        usesThirdKnob.push_back (info->thirdName != nullptr);
        for (auto& slot : slots)
            slot.pedals.push_back (info->make());
    }
}

Board::~Board() = default;

void Board::prepare (double hostRate, int oversampling)
{
    sampleRate = hostRate > 0.0 ? hostRate : 48000.0;
    osIndex = juce::jlimit (0, 3, oversampling);
}

void Board::setRates() {}
void Board::reset() {}

int Board::latencyFor (int choice) const noexcept
{
    return latency[juce::jlimit (0, 3, choice)];
}

void Board::process (float*, float*, int, const Settings&) noexcept {}

} // namespace farrow::dsp
