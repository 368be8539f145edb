#pragma once

// The fixture the LV2 host tests share: JUCE's GUI (the test's thread is the plug-in's
// message thread) and the built bundle, which each test needs loaded before it starts.
// Test thread only; it owns the bundle, and each test its instances.

#include "tests/host/lv2/Lv2Host.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

namespace farrow::lv2host
{

class Lv2Fixture : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (bundle.isLoaded()) << "the built Farrowdeck.lv2 did not load"; }

    juce::ScopedJuceInitialiser_GUI gui;
    Bundle bundle;
};

} // namespace farrow::lv2host
