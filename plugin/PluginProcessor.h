#pragma once

#include "../engine/Board.h"
#include "ParamTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <mutex>
#include <vector>

/*  The object the host talks to. It owns the parameter tree built from the
    parameter table, the Board that does all signal processing, the modulation
    state and the meter holders the editor polls.

    Threads: the audio thread reads the 90 raw parameter values once per block and
    writes the meter holders, bpm, limiterReduction and gateOpen (all atomics).
    The message thread runs the timer and every edit. prepareToPlay,
    releaseResources and the state calls come on whatever thread the host likes.
*/
class FarrowdeckAudioProcessor : public juce::AudioProcessor,
                                 private juce::Timer
{
public:
    FarrowdeckAudioProcessor();
    ~FarrowdeckAudioProcessor() override;

    /** The 90 parameter objects in table order. Their text functions call back
        into this processor, so it is built by the constructor itself. */
    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    //==============================================================================
    const juce::String getName() const override { return "Farrowdeck"; }

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorParameter* getBypassParameter() const override;

    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    //==============================================================================
    /** A raw value with modulation applied, in the parameter's real units. Audio thread. */
    float modulated (int index, float value, const float* sources) const noexcept;

    /** The text of a real value of a float parameter. */
    juce::String textFor (int index, float value) const;
    /** Reads typed text into a real value (not limited to the range). */
    float valueForText (int index, const juce::String& text) const;

    /** Whole-sample latency of the oversampling choice now selected. */
    int currentLatency() const noexcept;

    //==============================================================================
    juce::String presetName;
    juce::File presetFile;
    float uiScale = 1.0f;
    bool rangesReady = false;

    juce::AudioProcessorValueTreeState parameters;
    std::array<juce::RangedAudioParameter*, farrow::numParams> params {};
    std::array<std::atomic<float>*, farrow::numParams> raw {};

    std::atomic<bool> shuttingDown { false };
    std::atomic<int> activeBlocks { 0 };

    farrow::dsp::Board board;

    /** [0] input peak, [1] output peak, [2..7] slot peaks (linear), [8..13] slot reductions in dB. */
    std::array<std::atomic<float>, 14> meters {};
    std::atomic<double> bpm { 120.0 };
    std::array<juce::String, farrow::numSlots> slotPresets;

    std::array<juce::NormalisableRange<float>, farrow::numParams> ranges;

    std::atomic<float> limiterReduction { 0.0f };
    std::atomic<bool> gateOpen { true };

private:
    void timerCallback() override;
    void render (juce::AudioBuffer<float>& buffer, bool bypassed) noexcept;
    void fillSettings (farrow::dsp::Board::Settings& settings, bool bypassed) const noexcept;
    /** The raw value of a parameter, or its default when the host sent a non-finite one. */
    float rawValue (int index) const noexcept;

    std::atomic<double> sampleRate { 0.0 };
    std::vector<float> chunkLeft, chunkRight;
    std::atomic<int> reportedLatency { 0 };

    // Held by the timer's body and taken by the destructor, so that the body never
    // runs while or after the processor is destroyed, whichever thread destroys it.
    std::mutex timerLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FarrowdeckAudioProcessor)
};
