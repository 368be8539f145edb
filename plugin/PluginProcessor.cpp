#include "plugin/PluginProcessor.h"

#include "plugin/files/Settings.h"
#include "plugin/params/FiniteParameters.h"
#include "plugin/params/ValueText.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

using farrow::numParams;
using farrow::numSlots;
using farrow::ParamSpec;
using farrow::slotParam;
using farrow::dsp::Board;

namespace
{
juce::NormalisableRange<float> rangeFor (const ParamSpec& row)
{
    if (row.kind == ParamSpec::floatKind)
        return { row.min, row.max, 0.0f, farrow::skewFor (row) };
    return { row.min, row.max, 1.0f, 1.0f };
}

/** An int or choice parameter's typed text: a pedal name or number, a choice's name,
    or the current value for text the row refuses; limited to the range before it is
    rounded, so that no typed number is too large for an int. */
int wholeValueForText (const FarrowdeckAudioProcessor& processor, int index, const juce::String& text)
{
    const auto& row = farrow::paramRow (index);
    return farrow::wholeNumber (juce::jlimit (row.min, row.max, processor.valueForText (index, text)));
}

/** Stops the parameter tree's own timer; true, for the member that records it. */
bool stopTreeTimer (juce::AudioProcessorValueTreeState& tree)
{
    // The tree copies the parameters into its value tree from a timer of its own, on
    // the message thread. A host may destroy the processor on a thread of its own
    // (every LV2 host does), and JUCE calls a timer outside the lock that stopping it
    // takes, so the tree could be freed in the middle of that copy. Nothing needs the
    // copy made ahead: writeState has the tree make it (copyState). The timer is a
    // private base of the tree; a C-style cast is the one way to reach it.
    auto& timer = (juce::Timer&) tree;
    timer.stopTimer();
    return true;
}
} // namespace

//==============================================================================
/*  The processor's timer. JUCE calls a timer's body on the message thread after
    picking the timer under its own lock and letting go of that lock, so a timer
    stopped on another thread may still be called once. This one outlives the
    processor until the message thread has let go of it, and it calls the processor
    only under its own lock and only while attached: detaching waits for a body that
    is running, and for nothing else. */
class FarrowdeckAudioProcessor::Ticker final : public juce::Timer
{
public:
    explicit Ticker (FarrowdeckAudioProcessor& processor) : owner (&processor) {}

    /** From now on no body reaches the processor; returns once a running one has left. */
    void detach()
    {
        const std::lock_guard<std::mutex> lock (bodyLock);
        owner = nullptr;
    }

private:
    void timerCallback() override
    {
        const std::lock_guard<std::mutex> lock (bodyLock);
        if (owner != nullptr)
            owner->timerCallback();
    }

    std::mutex bodyLock;
    FarrowdeckAudioProcessor* owner;
};

void FarrowdeckAudioProcessor::stopTicking()
{
    if (ticker != nullptr)
        releaseTicker();
}

void FarrowdeckAudioProcessor::releaseTicker()
{
    ticker->stopTimer();
    ticker->detach();

    // The message thread is not inside a timer dispatch when it runs this code, when
    // a thread holds its lock (it is then parked between messages), or when there is
    // none. Anywhere else it may be about to call the ticker, so the ticker is
    // deleted there, whenever it next runs its loop; nothing here waits for it.
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || messageManager->isThisTheMessageThread()
        || messageManager->currentThreadHasLockedMessageManager())
    {
        ticker.reset();
        return;
    }

    // The message owns the stopped ticker, which goes when the message is let go of on
    // the message thread: after it has run, or when a loop that never ran it again is
    // shut down (its thread is in no timer dispatch then either). A loop that has quit
    // refuses the message at once, here, while its last message may still be running:
    // then the stopped ticker is left to the process.
    const std::shared_ptr<Ticker> stopped (ticker.release(),
                                           [] (Ticker* t)
                                           {
                                               auto* loop = juce::MessageManager::getInstanceWithoutCreating();
                                               if (loop != nullptr && loop->isThisTheMessageThread())
                                                   delete t;
                                           });
    juce::MessageManager::callAsync ([stopped] {});
}

//==============================================================================
juce::AudioProcessorValueTreeState::ParameterLayout FarrowdeckAudioProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (int i = 0; i < numParams; ++i)
    {
        const auto& row = farrow::paramRow (i);
        const juce::ParameterID id { row.id, 1 };

        switch (row.kind)
        {
            case ParamSpec::floatKind:
            {
                auto attributes = juce::AudioParameterFloatAttributes()
                                      .withAutomatable (i != farrow::pOversampling)
                                      .withStringFromValueFunction ([this, i] (float v, int) { return textFor (i, v); })
                                      .withValueFromStringFunction ([this, i] (const juce::String& t)
                                                                    { return valueForText (i, t); });
                layout.add (std::make_unique<farrow::FiniteRangedParameter<juce::AudioParameterFloat>> (
                    row.defaultValue, id, row.name, rangeFor (row), row.defaultValue, attributes));
                break;
            }
            case ParamSpec::boolKind:
            {
                // The framework's texts, except that a word that is no switch word
                // keeps the switch as it is instead of turning it off.
                auto attributes = juce::AudioParameterBoolAttributes().withValueFromStringFunction (
                    [this, i] (const juce::String& t)
                    {
                        const float current = rangesReady ? rawValue (i) : farrow::paramRow (i).defaultValue;
                        return farrow::switchFromText (t, current > 0.5f);
                    });
                layout.add (
                    std::make_unique<farrow::FiniteBoolParameter> (id, row.name, row.defaultValue > 0.5f, attributes));
                break;
            }
            case ParamSpec::choiceKind:
                layout.add (std::make_unique<farrow::FiniteRangedParameter<juce::AudioParameterChoice>> (
                    row.defaultValue, id, row.name, juce::StringArray::fromTokens (row.choices, "|", ""),
                    (int) row.defaultValue,
                    juce::AudioParameterChoiceAttributes()
                        .withAutomatable (i != farrow::pOversampling)
                        .withValueFromStringFunction ([this, i] (const juce::String& t)
                                                      { return wholeValueForText (*this, i, t); })));
                break;
            default:
            {
                auto attributes =
                    juce::AudioParameterIntAttributes()
                        .withStringFromValueFunction ([i] (int v, int) { return farrow::valueTextFor (i, (float) v); })
                        .withValueFromStringFunction ([this, i] (const juce::String& t)
                                                      { return wholeValueForText (*this, i, t); });
                layout.add (std::make_unique<farrow::FiniteRangedParameter<juce::AudioParameterInt>> (
                    row.defaultValue, id, row.name, (int) row.min, (int) row.max, (int) row.defaultValue, attributes));
                break;
            }
        }
    }

    return layout;
}

//==============================================================================
FarrowdeckAudioProcessor::FarrowdeckAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, parametersType, createParameterLayout()),
      treeTimerStopped (stopTreeTimer (parameters))
{
    // Reading creates nothing: the LV2 build runs this constructor at build time.
    farrow::settings::loadTooltips();

    for (int i = 0; i < numParams; ++i)
    {
        const auto& row = farrow::paramRow (i);
        params[(size_t) i] = parameters.getParameter (row.id);
        raw[(size_t) i] = parameters.getRawParameterValue (row.id);
        ranges[(size_t) i] = rangeFor (row);
        jassert (params[(size_t) i] != nullptr && raw[(size_t) i] != nullptr);
    }

    rangesReady = true;
    chunkLeft.assign ((size_t) Board::maxChunk, 0.0f);
    chunkRight.assign ((size_t) Board::maxChunk, 0.0f);

    initModulation();
    ticker = std::make_unique<Ticker> (*this);
    ticker->startTimer (50);
}

FarrowdeckAudioProcessor::~FarrowdeckAudioProcessor()
{
    shuttingDown.exchange (true);
    stopTicking();

    const auto start = std::chrono::steady_clock::now();
    while (activeBlocks.load() > 0 && std::chrono::steady_clock::now() - start < std::chrono::milliseconds (500))
        std::this_thread::sleep_for (std::chrono::milliseconds (1));

    // The history listens to the parameters, which the tree owns: it goes first.
    history.reset();
}

//==============================================================================
bool FarrowdeckAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;
    return layouts.getMainInputChannelSet() == out;
}

juce::AudioProcessorParameter* FarrowdeckAudioProcessor::getBypassParameter() const
{
    // Under LV2 the host's "enabled" port comes through processBlockBypassed (see
    // the class comment).
    if (wrapperType == wrapperType_LV2)
        return nullptr;
    return params[farrow::pBypass];
}

std::atomic<FarrowdeckAudioProcessor::EditorFactory> FarrowdeckAudioProcessor::editorFactory { nullptr };

juce::AudioProcessorEditor* FarrowdeckAudioProcessor::createEditor()
{
    const auto factory = editorFactory.load();
    return factory != nullptr ? factory (*this) : nullptr;
}

//==============================================================================
void FarrowdeckAudioProcessor::prepareToPlay (double newRate, int)
{
    const double rate = Board::usableRate (newRate);
    board.prepare (rate, (int) std::lround (rawValue (farrow::pOversampling)));

    {
        // Published whole: a report that reads the table reads this one or a later one.
        const std::lock_guard<std::mutex> publishing (latencyLock);
        for (int k = 0; k < 4; ++k)
            latencies[(size_t) k].store (board.latencyFor (k));
        sampleRate.store (rate);
    }
    reportLatency();

    // The LV2 wrapper prepares once, at the end of instantiation, when it listens.
    tellLv2HostEveryValue();
}

void FarrowdeckAudioProcessor::tellLv2HostEveryValue()
{
    if (wrapperType != wrapperType_LV2)
        return;

    // The same value again: the tree and the history ignore it, the wrapper's
    // listener marks it to be sent.
    for (auto* parameter : params)
        parameter->sendValueChangedMessageToListeners (parameter->getValue());
}

void FarrowdeckAudioProcessor::releaseResources() { board.reset(); }

void FarrowdeckAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;
    activeBlocks.fetch_add (1);

    if (shuttingDown.load())
    {
        buffer.clear();
    }
    else
    {
        if (auto* head = getPlayHead())
            if (const auto position = head->getPosition())
                if (const auto tempo = position->getBpm())
                    if (std::isfinite (*tempo) && *tempo > 1.0)
                        bpm.store (*tempo);

        render (buffer, rawValue (farrow::pBypass) > 0.5f);
    }

    activeBlocks.fetch_sub (1);
}

void FarrowdeckAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;
    activeBlocks.fetch_add (1);

    if (shuttingDown.load())
        buffer.clear();
    else
        render (buffer, true);

    activeBlocks.fetch_sub (1);
}

float FarrowdeckAudioProcessor::rawValue (int index) const noexcept
{
    const auto& row = farrow::paramRow (index);
    const float v = raw[(size_t) index]->load (std::memory_order_relaxed);
    return std::isfinite (v) ? juce::jlimit (row.min, row.max, v) : row.defaultValue;
}

void FarrowdeckAudioProcessor::fillSettings (Board::Settings& s, bool bypassed) const noexcept
{
    s.oversampling = (int) std::lround (rawValue (farrow::pOversampling));
    s.bpm = bpm.load();

    if (bypassed)
    {
        for (auto& slot : s.slots)
            slot.on = false;
        return;
    }

    float sources[farrow::numSources];
    for (int k = 0; k < farrow::numSources; ++k)
        sources[k] = rawValue (farrow::pMorph + k);

    auto value = [&] (int index) { return modulated (index, rawValue (index), sources); };

    for (int slot = 0; slot < numSlots; ++slot)
    {
        auto& out = s.slots[slot];
        out.pedal = (int) std::lround (value (slotParam (slot, farrow::offType)));
        out.on = value (slotParam (slot, farrow::offOn)) > 0.5f;
        out.drive = value (slotParam (slot, farrow::offDrive));
        out.character = value (slotParam (slot, farrow::offChar));
        out.level = value (slotParam (slot, farrow::offLevel));
        out.hp = value (slotParam (slot, farrow::offHp));
        out.mix = value (slotParam (slot, farrow::offMix));
        out.lp = value (slotParam (slot, farrow::offLp));
        for (int x = 0; x < 4; ++x)
            out.extras[x] = value (slotParam (slot, farrow::offX1 + x));
    }

    s.input = value (farrow::pInput);
    s.output = value (farrow::pOutput);
    s.mix = value (farrow::pMix);
    s.lowKeep = value (farrow::pLowKeep);
    s.gate = value (farrow::pGate);
    s.limiter = rawValue (farrow::pLimiter) > 0.5f;
    s.dcBlock = rawValue (farrow::pDcBlock) > 0.5f;
}

void FarrowdeckAudioProcessor::render (juce::AudioBuffer<float>& buffer, bool bypassed) noexcept
{
    const int channels = juce::jmin (buffer.getNumChannels(), 2);
    const int numSamples = buffer.getNumSamples();

    if (channels == 0 || ! (sampleRate.load() > 0.0))
    {
        buffer.clear();
        return;
    }

    Board::Settings settings;
    fillSettings (settings, bypassed);

    float inPeak = 0.0f, outPeak = 0.0f, limiterMax = 0.0f;
    float slotPeak[numSlots] = {}, slotReduction[numSlots] = {};

    for (int start = 0; start < numSamples; start += Board::maxChunk)
    {
        const int count = juce::jmin (Board::maxChunk, numSamples - start);
        std::copy_n (buffer.getReadPointer (0, start), count, chunkLeft.data());
        std::copy_n (buffer.getReadPointer (channels > 1 ? 1 : 0, start), count, chunkRight.data());

        board.process (chunkLeft.data(), chunkRight.data(), count, settings);

        std::copy_n (chunkLeft.data(), count, buffer.getWritePointer (0, start));
        if (channels > 1)
            std::copy_n (chunkRight.data(), count, buffer.getWritePointer (1, start));

        inPeak = juce::jmax (inPeak, board.inputPeak);
        outPeak = juce::jmax (outPeak, board.outputPeak);
        limiterMax = juce::jmax (limiterMax, board.limiterDb);
        for (int s = 0; s < numSlots; ++s)
        {
            slotPeak[s] = juce::jmax (slotPeak[s], board.slots[(size_t) s].peak);
            slotReduction[s] = juce::jmax (slotReduction[s], board.slots[(size_t) s].reductionDb);
        }
    }

    for (int ch = channels; ch < buffer.getNumChannels(); ++ch)
        buffer.clear (ch, 0, numSamples);

    if (numSamples > 0)
    {
        meters.raise (farrow::meter::input, inPeak);
        meters.raise (farrow::meter::output, outPeak);
        for (int s = 0; s < numSlots; ++s)
        {
            meters.raise (farrow::meter::slotPeak (s), slotPeak[s]);
            meters.raise (farrow::meter::slotReduction (s), slotReduction[s]);
        }
    }

    limiterReduction.store (limiterMax);
    gateOpen.store (board.gateOpen);
}

//==============================================================================
int FarrowdeckAudioProcessor::currentLatency() const noexcept
{
    return latencies[(size_t) std::lround (rawValue (farrow::pOversampling))].load();
}

void FarrowdeckAudioProcessor::timerCallback()
{
    if (shuttingDown.load())
        return;

    history->clearIfPending();

    morphMoved();

    updateLatency();
}

void FarrowdeckAudioProcessor::updateLatency()
{
    if (sampleRate.load() > 0.0)
        reportLatency();
}

void FarrowdeckAudioProcessor::reportLatency()
{
    std::unique_lock<std::mutex> lock (latencyLock);
    const auto thisThread = std::this_thread::get_id();

    if (latencyReporter != std::thread::id())
    {
        latencyAskedAgain = true;
        if (latencyReporter != thisThread)
            return; // the thread telling the host looks again when its call returns

        // A host preparing again from inside our own report: this thread alone
        // writes the value, and the host reads it as soon as the prepare returns.
        const int latency = currentLatency();
        lock.unlock();
        setLatencySamples (latency);
        return;
    }

    latencyReporter = thisThread;
    do
    {
        latencyAskedAgain = false;
        const int latency = currentLatency();
        lock.unlock();
        setLatencySamples (latency); // against what the host was last told, whoever told it
        lock.lock();
    } while (latencyAskedAgain);
    latencyReporter = {};
}
