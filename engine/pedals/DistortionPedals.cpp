// Not built yet: these entries pass their input through.
#include "../PedalKinds.h"
#include "PassThroughPedal.h"

namespace farrow::dsp::kinds
{

std::unique_ptr<Pedal> makeRodent() { return std::make_unique<PassThroughPedal>(); }
std::unique_ptr<Pedal> makeWarm() { return std::make_unique<PassThroughPedal>(); }
std::unique_ptr<Pedal> makeTape() { return std::make_unique<PassThroughPedal>(); }
std::unique_ptr<Pedal> makeIron() { return std::make_unique<PassThroughPedal>(); }

} // namespace farrow::dsp::kinds
