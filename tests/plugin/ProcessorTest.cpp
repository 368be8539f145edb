#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

TEST (Processor, NameAndParameterCount)
{
    juce::ScopedJuceInitialiser_GUI gui;
    FarrowdeckAudioProcessor p;
    EXPECT_EQ (p.getName(), "Farrowdeck");
    EXPECT_EQ (p.getParameters().size(), 90);
}
