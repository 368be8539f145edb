#pragma once

/*  The project's test host: loads the built Farrowdeck bundles through JUCE's own
    VST3 and LV2 hosting code, as a DAW would, and drives them. It compiles its own
    JUCE modules (hosting on) and never links the plug-in's shared code, so what it
    sees is what a host sees.

    Writing a host-level test (any .cpp in tests/host/ joins farrow_host_tests):

        TEST_P (HostTest, Something)            // runs once per format, see Formats below
        {
            auto plugin = load();               // prepared at 48 kHz, 512-sample blocks, stereo
            auto* drive = find (*plugin, "Slot1Drive");   // by the plug-in's own parameter ID
            setNormalised (*drive, 0.8f);                  // as host automation does
            const auto out = process (*plugin, { left, right }, 256);
            pumpMessagesFor (100);              // lets queued host notifications arrive
        }

    The API, all in farrow::host:
    - Format (vst3, lv2), formatName, bundleOf: the built bundles.
    - loadPlugin (format, error, rate, block): a prepared instance, or null with the
      host's error text. Use HostTest::load() inside a test.
    - hostIdOf (format, id): the parameter ID a host sees for one of ours (VST3: the
      wrapper's 31-bit hash of the ID; LV2: "des:", the plug-in URI, ":" and the ID).
    - find (plugin, format, id), plugInParameters (plugin, format): our parameters,
      without the ones a host adds itself (the LV2 "enabled" port's bypass). VST3
      hosts see them in our order; LV2 has no order for them (JUCE's LV2 host sorts
      them by URI), so find them by ID.
    - setNormalised: sets a hosted parameter with a change gesture.
    - process (plugin, channels, blockSize, bypassed): runs whole signals through in
      host blocks (processBlock or processBlockBypassed); returns the output.
    - noise (n, seed, amplitude): a test signal.
    - stateOf / restoreState: the host's state block, for round trips;
      innerDocumentOf / withInnerDocument: the plug-in's own state document inside it.
    - pumpMessagesFor / pumpMessagesUntil: the host's message loop on the test thread.

    A fixture of your own derived from HostTest runs per format with
    FARROW_FOR_EACH_FORMAT (YourFixture) in its file.

    Latency: the processor reports it when prepared; a VST3 host that reads it before
    activation (JUCE's does) hears the real value through the restart request that
    follows, so pump the message loop (or process a block, for LV2) before relying
    on getLatencySamples().

    HOME is a fresh folder for these tests (ctest sets it), so that no installed
    copy in ~/.lv2 or ~/.vst3 is ever loaded instead of the built one.
*/

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace farrow::host
{

enum class Format
{
    vst3,
    lv2
};

juce::String formatName (Format format);

/** Shows a format by name in test output. */
inline void PrintTo (Format format, std::ostream* out);

/** The built bundle of a format (…/Farrowdeck.vst3 or …/Farrowdeck.lv2). */
juce::File bundleOf (Format format);

/** The plug-in's LV2 URI. */
juce::String lv2Uri();

/** Loads the built plug-in through the format's hosting code and prepares it as a
    stereo effect; null on failure, with the host's error in `error`. */
std::unique_ptr<juce::AudioPluginInstance> loadPlugin (Format format, juce::String& error, double rate = 48000.0,
                                                       int blockSize = 512);

juce::String hostIdOf (Format format, const juce::String& pluginId);

/** The plug-in's own parameters in host order, without the ones a host adds. */
juce::Array<juce::AudioProcessorParameter*> plugInParameters (juce::AudioPluginInstance& plugin, Format format);

juce::AudioProcessorParameter* find (juce::AudioPluginInstance& plugin, Format format, const juce::String& pluginId);

/** The parameter ID a hosted parameter reports. */
juce::String hostIdOf (const juce::AudioProcessorParameter& parameter);

void setNormalised (juce::AudioProcessorParameter& parameter, float normalised);

using Channels = std::vector<std::vector<float>>;

/** n samples of uniform noise in -amplitude..amplitude, the same for the same seed. */
std::vector<float> noise (int n, juce::int64 seed, float amplitude);

/** Passes the signals through processBlock (or processBlockBypassed) in host blocks of
    blockSize samples; the buffer has as many channels as the plug-in's buses need. */
Channels process (juce::AudioPluginInstance& plugin, const Channels& input, int blockSize, bool bypassed = false);

juce::MemoryBlock stateOf (juce::AudioPluginInstance& plugin);
void restoreState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& state);

/** The plug-in's own state block (what its getStateInformation wrote: "VC2!", the
    length, the document, a zero) inside a host's state, or an empty block. */
juce::MemoryBlock innerStateOf (Format format, const juce::MemoryBlock& hostState);
/** The document of that block, or null. */
std::unique_ptr<juce::XmlElement> innerDocumentOf (Format format, const juce::MemoryBlock& hostState);
/** A host's state with the plug-in's own block replaced by one holding document:
    how a test hands the plug-in a state that no host control can build (depths,
    macro names, morph ends). Empty when hostState holds no block of ours. */
juce::MemoryBlock withInnerDocument (Format format, const juce::MemoryBlock& hostState,
                                     const juce::XmlElement& document);

/** Runs the host's message loop on the calling thread: pumpMessagesFor for a while
    (what is already queued is dispatched first), pumpMessagesUntil until done()
    holds. A test waits for what must happen with pumpMessagesUntil (hangMs, ...),
    never for a duration: only a hang reaches hangMs. */
void pumpMessagesFor (int ms);
bool pumpMessagesUntil (int ms, const std::function<bool()>& done);
constexpr int hangMs = 20000;

/** A host that shows windows lets an X error about a window already gone pass, as
    hosts and JUCE applications do (tests/XErrors.h); call it once a display is there. */
void passOverWindowErrors();

/** Fixture for tests that run once per format. */
class HostTest : public ::testing::TestWithParam<Format>
{
public:
    Format format() const { return GetParam(); }

    /** The plug-in loaded and prepared; fails the test when it does not load. */
    std::unique_ptr<juce::AudioPluginInstance> load (double rate = 48000.0, int blockSize = 512);

    juce::AudioProcessorParameter* find (juce::AudioPluginInstance& plugin, const juce::String& pluginId)
    {
        return host::find (plugin, format(), pluginId);
    }

private:
    juce::ScopedJuceInitialiser_GUI gui;
};

/** Names parameterised tests by format: "VST3", "LV2". */
struct FormatNames
{
    std::string operator() (const ::testing::TestParamInfo<Format>& info) const
    {
        return formatName (info.param).toStdString();
    }
};

inline void PrintTo (Format format, std::ostream* out) { *out << formatName (format); }

} // namespace farrow::host

#define FARROW_FOR_EACH_FORMAT(fixture)                                                                  \
    INSTANTIATE_TEST_SUITE_P (Formats, fixture,                                                          \
                              ::testing::Values (farrow::host::Format::vst3, farrow::host::Format::lv2), \
                              farrow::host::FormatNames())
