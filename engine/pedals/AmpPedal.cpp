// Not built yet: these entries pass their input through.
#include "../PedalKinds.h"
#include "PassThroughPedal.h"

namespace farrow::dsp::kinds
{

std::unique_ptr<Pedal> makeAmp (int) { return std::make_unique<PassThroughPedal>(); }

} // namespace farrow::dsp::kinds
