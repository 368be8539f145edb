#pragma once

#include "../Pedal.h"

namespace farrow::dsp
{

/** Stands in for a kind that is not built yet: passes its input through. */
class PassThroughPedal final : public Pedal
{
public:
    void prepare (double, int) override {}
    void setSampleRate (double) override {}
    void reset() override {}
    void process (float*, float*, int, float, float) override {}
};

} // namespace farrow::dsp
