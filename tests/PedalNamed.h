#pragma once

// Finding a pedal of the catalogue by the name it shows, for tests that speak of
// pedals as a user does. Any thread: the catalogue is read-only.

#include "engine/Catalogue.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

namespace farrow::test
{

/** The pedal called name; a failure of the test, and the first pedal, when none is. */
inline const dsp::PedalInfo& pedalNamed (const char* name)
{
    for (const auto* info : dsp::pedalList())
        if (juce::String (info->name) == name)
            return *info;
    ADD_FAILURE() << "no pedal " << name;
    return *dsp::pedalList().front();
}

} // namespace farrow::test
