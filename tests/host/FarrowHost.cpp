/*
 * Loads the built plug-in bundle through JUCE's VST3 or LV2 hosting code and prepares it, then
 * gives tests ways to reach its parameters, run signals through it and edit its saved state. A
 * parameter is found by turning the plug-in's own ID into the ID that format's host reports, then
 * comparing that against every hosted parameter. State editing goes through locate, which finds
 * the plug-in's block inside a host's state and returns a function that rebuilds the host state
 * around new bytes. innerStateOf and withInnerDocument both check that block's header with
 * innerBlockLength first.
 */
#include "tests/host/FarrowHost.h"

#include "tests/MessageLoop.h"

#include <optional>

namespace farrow::host
{

juce::String formatName (Format format) { return format == Format::vst3 ? "VST3" : "LV2"; }

juce::File bundleOf (Format format)
{
    return juce::File (format == Format::vst3 ? FARROW_VST3_BUNDLE : FARROW_LV2_BUNDLE);
}

juce::String lv2Uri() { return FARROW_LV2_URI; }

std::unique_ptr<juce::AudioPluginInstance> loadPlugin (Format format, juce::String& error, double rate, int blockSize)
{
    std::unique_ptr<juce::AudioPluginFormat> pluginFormat;
    juce::String identifier;

    if (format == Format::vst3)
    {
        pluginFormat = std::make_unique<juce::VST3PluginFormat>();
        // A VST3 plug-in is identified by its bundle path; an LV2 one only by URI, after its
        // folder has been searched.
        identifier = bundleOf (format).getFullPathName();
    }
    else
    {
        pluginFormat = std::make_unique<juce::LV2PluginFormat>();
        // Loads the built bundle's folder into the host's LV2 world; the plug-in is
        // then known by its URI.
        pluginFormat->searchPathsForPlugins (
            juce::FileSearchPath (bundleOf (format).getParentDirectory().getFullPathName()), false, false);
        identifier = lv2Uri();
    }

    juce::OwnedArray<juce::PluginDescription> found;
    // Only the first description found is used below; an empty result sets the error text and
    // yields null.
    pluginFormat->findAllTypesForFile (found, identifier);
    if (found.isEmpty())
    {
        error = "no plug-in found in " + identifier;
        return {};
    }

    // On failure createInstanceFromDescription fills error itself, so the caller still gets a
    // reason.
    auto instance = pluginFormat->createInstanceFromDescription (*found[0], rate, blockSize, error);
    if (instance == nullptr)
        return {};

    // Buses are enabled before the rate, block size and preparation are set, so the channel counts
    // that process later reads include every bus.
    instance->enableAllBuses();
    instance->setRateAndBufferSizeDetails (rate, blockSize);
    instance->prepareToPlay (rate, blockSize);
    return instance;
}

juce::String hostIdOf (Format format, const juce::String& pluginId)
{
    // JUCE's LV2 host names a plug-in's own (patch) parameters by their URI.
    if (format == Format::lv2)
        return "des:" + lv2Uri() + ":" + pluginId;

    // The VST3 wrapper's parameter ID: the ID's hash with the top bit cleared.
    const auto hash = (juce::uint32) pluginId.hashCode() & 0x7fffffffu;
    // The masked hash is non-negative and is printed in decimal: a hash of 0x80000005 gives "5".
    return juce::String (hash);
}

juce::String hostIdOf (const juce::AudioProcessorParameter& parameter)
{
    // A parameter that is not a hosted one yields an empty ID, which never equals any ID hostIdOf
    // (format, id) builds, so find skips it.
    if (auto* hosted = dynamic_cast<const juce::HostedAudioProcessorParameter*> (&parameter))
        return hosted->getParameterID();
    return {};
}

juce::Array<juce::AudioProcessorParameter*> plugInParameters (juce::AudioPluginInstance& plugin, Format format)
{
    juce::Array<juce::AudioProcessorParameter*> result;
    for (auto* parameter : plugin.getParameters())
        if (! (format == Format::lv2 && parameter == plugin.getBypassParameter()))
            result.add (parameter);
    return result;
}

juce::AudioProcessorParameter* find (juce::AudioPluginInstance& plugin, Format format, const juce::String& pluginId)
{
    const auto wanted = hostIdOf (format, pluginId);
    for (auto* parameter : plugInParameters (plugin, format))
        if (hostIdOf (*parameter) == wanted)
            return parameter;
    // Null when no parameter has the wanted ID, so a test must check before using the result.
    return nullptr;
}

void setNormalised (juce::AudioProcessorParameter& parameter, float normalised)
{
    // The gesture brackets the change as host automation does, so the instance sees a begin, a
    // value and an end.
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalised);
    parameter.endChangeGesture();
}

std::vector<float> noise (int n, juce::int64 seed, float amplitude)
{
    juce::Random random (seed);
    std::vector<float> out ((size_t) n);
    for (auto& s : out)
        s = random.nextFloat() * 2.0f * amplitude - amplitude;
    return out;
}

Channels process (juce::AudioPluginInstance& plugin, const Channels& input, int blockSize, bool bypassed)
{
    const int inputs = plugin.getTotalNumInputChannels();
    const int outputs = plugin.getTotalNumOutputChannels();
    // The length comes from the first input channel, so input must hold at least one channel.
    const int length = (int) input[0].size();
    Channels output ((size_t) outputs, std::vector<float> ((size_t) length, 0.0f));

    // processBlock works in place, so the buffer needs room for whichever of inputs and outputs is
    // larger.
    juce::AudioBuffer<float> buffer (juce::jmax (inputs, outputs), blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < length; start += blockSize)
    {
        // The last block may be short: 1000 samples in blocks of 256 run as 256, 256, 256 and 232.
        const int count = juce::jmin (blockSize, length - start);
        // Shrinking keeps the existing allocation, and clearing silences any channel that gets no
        // input.
        buffer.setSize (buffer.getNumChannels(), count, false, false, true);
        buffer.clear();
        // Extra input channels are ignored; missing ones stay silent.
        for (int ch = 0; ch < inputs && ch < (int) input.size(); ++ch)
            buffer.copyFrom (ch, 0, input[(size_t) ch].data() + start, count);

        midi.clear();
        if (bypassed)
            plugin.processBlockBypassed (buffer, midi);
        else
            plugin.processBlock (buffer, midi);

        for (int ch = 0; ch < outputs; ++ch)
            std::copy_n (buffer.getReadPointer (ch), count, output[(size_t) ch].data() + start);
    }
    return output;
}

juce::MemoryBlock stateOf (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    return state;
}

void restoreState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& state)
{
    plugin.setStateInformation (state.getData(), (int) state.getSize());
}

namespace
{
    constexpr juce::uint32 innerMagic = 0x21324356; // "VC2!"

    /** The length of the plug-in's block at the start of data, or 0. */
    size_t innerBlockLength (const juce::MemoryBlock& data)
    {
        // The header is 4 magic bytes, a 4-byte little-endian length and the trailing zero, so the
        // whole block is the stored length plus 9: a stored 100 means 109 bytes. Anything shorter
        // than the carrier holds gives 0.
        if (data.getSize() <= 9 || juce::ByteOrder::littleEndianInt (data.getData()) != innerMagic)
            return 0;
        const auto length =
            (size_t) juce::ByteOrder::littleEndianInt (static_cast<const char*> (data.getData()) + 4) + 9;
        return length <= data.getSize() ? length : 0;
    }

    /*  Where each format keeps the plug-in's block. VST3: JUCE's host wraps the
        component's state, base64-encoded, in an XML "VST3PluginState" inside its own
        binary block, and the wrapper appends data of its own after ours. LV2: the
        host's state is Turtle text in which the wrapper stores our block as one
        base64 string literal. */
    struct Located
    {
        juce::MemoryBlock carrier;                                           // the bytes that start with our block
        std::function<juce::MemoryBlock (const juce::MemoryBlock&)> rebuild; // from new carrier bytes
    };

    std::optional<Located> locate (Format format, const juce::MemoryBlock& hostState)
    {
        if (format == Format::vst3)
        {
            // The VST3 host state is JUCE's binary XML; its IComponent child holds the component
            // state as base64 text.
            auto head = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
            auto* component = head != nullptr ? head->getChildByName ("IComponent") : nullptr;
            if (component == nullptr)
                return std::nullopt;

            Located found;
            if (! found.carrier.fromBase64Encoding (component->getAllSubText().trim()))
                return std::nullopt;

            // The XML moves into a shared pointer so that the copyable std::function can keep it
            // alive.
            std::shared_ptr<juce::XmlElement> shared (std::move (head));
            found.rebuild = [shared] (const juce::MemoryBlock& bytes)
            {
                auto* c = shared->getChildByName ("IComponent");
                // Only the IComponent text is replaced; the rest of the host's XML is written back
                // unchanged.
                c->deleteAllChildElements();
                c->addTextElement (bytes.toBase64Encoding());
                juce::MemoryBlock out;
                juce::AudioProcessor::copyXmlToBinary (*shared, out);
                return out;
            };
            return found;
        }

        const auto text = hostState.toString();
        // The text is scanned as pairs of quotes. The first literal that decodes as base64 and
        // begins with a valid block is taken; after a pair that fails, the search resumes past its
        // closing quote.
        for (int start = text.indexOfChar ('"'); start >= 0;)
        {
            const int end = text.indexOfChar (start + 1, '"');
            if (end < 0)
                break;

            Located found;
            const auto literal = text.substring (start + 1, end);
            if (literal.isNotEmpty() && found.carrier.fromBase64Encoding (literal)
                && innerBlockLength (found.carrier) > 0)
            {
                // The captured positions let rebuild splice new base64 between the same quotes,
                // leaving the rest of the Turtle text as it was.
                found.rebuild = [text, start, end] (const juce::MemoryBlock& bytes)
                {
                    const auto replaced =
                        text.substring (0, start + 1) + bytes.toBase64Encoding() + text.substring (end);
                    return juce::MemoryBlock (replaced.toRawUTF8(), replaced.getNumBytesAsUTF8());
                };
                return found;
            }
            start = text.indexOfChar (end + 1, '"');
        }
        return std::nullopt;
    }
} // namespace

juce::MemoryBlock innerStateOf (Format format, const juce::MemoryBlock& hostState)
{
    if (const auto found = locate (format, hostState))
        if (const auto length = innerBlockLength (found->carrier))
            return juce::MemoryBlock (found->carrier.getData(), length);
    return {};
}

std::unique_ptr<juce::XmlElement> innerDocumentOf (Format format, const juce::MemoryBlock& hostState)
{
    const auto inner = innerStateOf (format, hostState);
    return juce::AudioProcessor::getXmlFromBinary (inner.getData(), (int) inner.getSize());
}

juce::MemoryBlock withInnerDocument (Format format, const juce::MemoryBlock& hostState,
                                     const juce::XmlElement& document)
{
    const auto found = locate (format, hostState);
    const auto length = found ? innerBlockLength (found->carrier) : 0;
    if (length == 0)
        return {};

    juce::MemoryBlock bytes;
    juce::AudioProcessor::copyXmlToBinary (document, bytes);
    // The bytes after the old block are appended to the new one, so the wrapper's own data
    // survives the replacement.
    bytes.append (static_cast<const char*> (found->carrier.getData()) + length, found->carrier.getSize() - length);
    return found->rebuild (bytes);
}

bool pumpMessagesUntil (int ms, const std::function<bool()>& done) { return test::pumpMessagesUntil (ms, done); }

void pumpMessagesFor (int ms) { test::pumpMessages (ms); }

// Keeps the header's wait limit equal to the shared test loop's.
static_assert (hangMs == test::hangMs);

std::unique_ptr<juce::AudioPluginInstance> HostTest::load (double rate, int blockSize)
{
    juce::String error;
    auto plugin = loadPlugin (format(), error, rate, blockSize);
    // EXPECT_NE does not stop the test, so a failed load still returns null and the caller must
    // check it.
    EXPECT_NE (plugin, nullptr) << formatName (format()) << ": " << error;
    return plugin;
}

// Runs every HostTest case once for VST3 and once for LV2, naming each run by its format.
INSTANTIATE_TEST_SUITE_P (Formats, HostTest, ::testing::Values (Format::vst3, Format::lv2), FormatNames());

} // namespace farrow::host
