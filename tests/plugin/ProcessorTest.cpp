#include "tests/ProcessorRig.h"
#include "tests/TestSignals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <mutex>
#include <set>
#include <thread>

using namespace farrow::test;
using farrow::slotParam;
using Settings = farrow::dsp::Board::Settings;

namespace
{
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

struct Processor : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
};

Settings settingsOf (const FarrowdeckAudioProcessor& p, bool bypassed = false)
{
    Settings s;
    p.fillSettings (s, bypassed);
    return s;
}

/** Counts latency reports that reach the host. */
struct LatencyWatch : juce::AudioProcessorListener
{
    std::atomic<int> changes { 0 };
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.latencyChanged)
            ++changes;
    }
};
} // namespace

//==============================================================================
TEST_F (Processor, HostFacingProperties)
{
    FarrowdeckAudioProcessor p;
    EXPECT_EQ (p.getName(), "Farrowdeck");
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), "Default");

    ASSERT_EQ (p.getBusCount (true), 1);
    ASSERT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getBus (true, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (p.getBus (false, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (p.getBus (true, 0)->isEnabledByDefault());
    // The editor it opens belongs to the editor's layer: tests/ui/board/EditorTest.cpp.
}

TEST_F (Processor, OnlyMatchingMonoOrStereoLayouts)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in, out;
        bool accepted;
    };
    const Case cases[] = {
        { Set::mono(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::stereo(), Set::mono(), false },
        { Set::mono(), Set::stereo(), false },
        { Set::disabled(), Set::stereo(), false },
        { Set::stereo(), Set::disabled(), false },
        { Set::create5point1(), Set::create5point1(), false },
        { Set::quadraphonic(), Set::quadraphonic(), false },
    };

    FarrowdeckAudioProcessor p;
    for (const auto& c : cases)
        EXPECT_EQ (p.checkBusesLayoutSupported (layoutOf (c.in, c.out)), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
}

// The host's bypass is Bypass in VST3 and the Standalone; under LV2 the wrapper
// would overwrite it from the host's "enabled" port, so none is declared there.
TEST_F (Processor, BypassParameterPerFormat)
{
    using P = juce::AudioProcessor;
    for (auto type : { P::wrapperType_VST3, P::wrapperType_Standalone, P::wrapperType_LV2 })
    {
        P::setTypeOfNextNewPlugin (type);
        FarrowdeckAudioProcessor p;
        P::setTypeOfNextNewPlugin (P::wrapperType_Undefined);
        ASSERT_EQ (p.wrapperType, type);

        if (type == P::wrapperType_LV2)
            EXPECT_EQ (p.getBypassParameter(), nullptr);
        else
            EXPECT_EQ (p.getBypassParameter(), p.params[farrow::pBypass]) << P::getWrapperTypeDescription (type);
    }
}

//==============================================================================
TEST_F (Processor, RecordFromParameters)
{
    struct Case
    {
        int index;
        float real;
        std::function<float (const Settings&)> field;
        float expected, tolerance;
    };
    const Case cases[] = {
        { slotParam (1, farrow::offType), 23.0f, [] (auto& s) { return (float) s.slots[1].pedal; }, 23.0f, 0.0f },
        { slotParam (1, farrow::offOn), 0.0f, [] (auto& s) { return s.slots[1].on ? 1.0f : 0.0f; }, 0.0f, 0.0f },
        { slotParam (1, farrow::offDrive), 0.25f, [] (auto& s) { return s.slots[1].drive; }, 0.25f, 1.0e-6f },
        { slotParam (1, farrow::offChar), 0.75f, [] (auto& s) { return s.slots[1].character; }, 0.75f, 1.0e-6f },
        { slotParam (1, farrow::offLevel), -6.0f, [] (auto& s) { return s.slots[1].level; }, -6.0f, 1.0e-5f },
        { slotParam (1, farrow::offHp), 200.0f, [] (auto& s) { return s.slots[1].hp; }, 200.0f, 0.01f },
        { slotParam (1, farrow::offMix), 0.4f, [] (auto& s) { return s.slots[1].mix; }, 0.4f, 1.0e-6f },
        { slotParam (1, farrow::offLp), 5000.0f, [] (auto& s) { return s.slots[1].lp; }, 5000.0f, 0.5f },
        { slotParam (1, farrow::offX3), 0.9f, [] (auto& s) { return s.slots[1].extras[2]; }, 0.9f, 1.0e-6f },
        { farrow::pInput, 3.0f, [] (auto& s) { return s.input; }, 3.0f, 1.0e-5f },
        { farrow::pOutput, -2.0f, [] (auto& s) { return s.output; }, -2.0f, 1.0e-5f },
        { farrow::pMix, 0.5f, [] (auto& s) { return s.mix; }, 0.5f, 1.0e-6f },
        { farrow::pLowKeep, 120.0f, [] (auto& s) { return s.lowKeep; }, 120.0f, 0.01f },
        { farrow::pGate, -50.0f, [] (auto& s) { return s.gate; }, -50.0f, 1.0e-4f },
        { farrow::pLimiter, 0.0f, [] (auto& s) { return s.limiter ? 1.0f : 0.0f; }, 0.0f, 0.0f },
        { farrow::pOversampling, 1.0f, [] (auto& s) { return (float) s.oversampling; }, 1.0f, 0.0f },
    };

    FarrowdeckAudioProcessor p;
    for (const auto& c : cases)
        setReal (p, c.index, c.real);
    p.bpm.store (97.0);

    const auto s = settingsOf (p);
    for (const auto& c : cases)
        EXPECT_NEAR (c.field (s), c.expected, c.tolerance) << farrow::paramRow (c.index).id;
    EXPECT_EQ (s.bpm, 97.0);
    EXPECT_TRUE (s.dcBlock);
    EXPECT_FLOAT_EQ (s.slots[1].extras[0], 0.5f);

    // The untouched slots carry the table's start values in real units.
    EXPECT_EQ (s.slots[0].pedal, 0);
    EXPECT_TRUE (s.slots[0].on);
    EXPECT_FLOAT_EQ (s.slots[0].hp, 20.0f);
    EXPECT_FLOAT_EQ (s.slots[0].lp, 20000.0f);
}

// Bypassed: every slot off and every board stage neutral, but the oversampling
// choice and tempo stay so that the latency does not change.
TEST_F (Processor, BypassedRecord)
{
    FarrowdeckAudioProcessor p;
    const std::pair<int, float> busy[] = { { slotParam (0, farrow::offType), 1.0f },
                                           { farrow::pInput, 6.0f },
                                           { farrow::pOutput, -6.0f },
                                           { farrow::pMix, 0.3f },
                                           { farrow::pLowKeep, 150.0f },
                                           { farrow::pGate, -40.0f },
                                           { farrow::pOversampling, 3.0f } };
    for (const auto& [index, real] : busy)
        setReal (p, index, real);
    p.bpm.store (140.0);

    const auto fromHost = settingsOf (p, true);
    setReal (p, farrow::pBypass, 1.0f);
    const auto fromParameter = settingsOf (p, p.rawValue (farrow::pBypass) > 0.5f);

    for (const auto& s : { fromHost, fromParameter })
    {
        for (const auto& slot : s.slots)
            EXPECT_FALSE (slot.on);
        EXPECT_EQ (s.input, 0.0f);
        EXPECT_EQ (s.output, 0.0f);
        EXPECT_EQ (s.mix, 1.0f);
        EXPECT_LE (s.lowKeep, 20.5f);
        EXPECT_LE (s.gate, -79.9f);
        EXPECT_FALSE (s.limiter);
        EXPECT_FALSE (s.dcBlock);
        EXPECT_EQ (s.oversampling, 3);
        EXPECT_EQ (s.bpm, 140.0);
    }
}

// A host can leave NaN or infinity in a raw value; the board must get the row's
// default instead, and a finite value outside the row's range is limited to it.
TEST_F (Processor, NonFiniteRawValuesTakeTheDefault)
{
    FarrowdeckAudioProcessor p;
    const auto clean = settingsOf (p);

    for (float bad : { notANumber, inf, -inf })
    {
        for (int i = 0; i < farrow::numParams; ++i)
        {
            const float before = p.raw[(size_t) i]->load();
            p.raw[(size_t) i]->store (bad);
            EXPECT_EQ (p.rawValue (i), farrow::paramRow (i).defaultValue) << farrow::paramRow (i).id << " = " << bad;
            p.raw[(size_t) i]->store (before);
        }

        for (auto* r : p.raw)
            r->store (bad);

        const auto s = settingsOf (p);
        for (int slot = 0; slot < farrow::numSlots; ++slot)
        {
            const auto& a = s.slots[slot];
            const auto& b = clean.slots[slot];
            EXPECT_EQ (a.pedal, b.pedal);
            EXPECT_EQ (a.on, b.on);
            EXPECT_EQ (a.drive, b.drive);
            EXPECT_EQ (a.character, b.character);
            EXPECT_EQ (a.level, b.level);
            EXPECT_EQ (a.hp, b.hp);
            EXPECT_EQ (a.mix, b.mix);
            EXPECT_EQ (a.lp, b.lp);
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ (a.extras[x], b.extras[x]);
        }
        EXPECT_EQ (s.input, clean.input);
        EXPECT_EQ (s.output, clean.output);
        EXPECT_EQ (s.mix, clean.mix);
        EXPECT_EQ (s.lowKeep, clean.lowKeep);
        EXPECT_EQ (s.gate, clean.gate);
        EXPECT_EQ (s.limiter, clean.limiter);
        EXPECT_EQ (s.dcBlock, clean.dcBlock);
        EXPECT_EQ (s.oversampling, clean.oversampling);

        for (int i = 0; i < farrow::numParams; ++i)
            p.raw[(size_t) i]->store (farrow::paramRow (i).defaultValue);
    }

    p.raw[(size_t) slotParam (2, farrow::offType)]->store (1.0e9f);
    p.raw[farrow::pOversampling]->store (-7.0f);
    p.raw[farrow::pInput]->store (400.0f);
    const auto s = settingsOf (p);
    EXPECT_EQ (s.slots[2].pedal, 127);
    EXPECT_EQ (s.oversampling, 0);
    EXPECT_EQ (s.input, 24.0f);
}

// A host's normalised value reaches setValue unchecked: the VST3 wrapper's clamp
// lets NaN through, the LV2 wrapper turns a NaN port value into a NaN proportion.
// No parameter may keep one (a float would, an int or choice would fall to its
// lowest entry, a bool would hold it as it is), or a saved state would hold an
// undefined conversion of it.
TEST_F (Processor, AHostsNaNBecomesTheParametersDefaultAndIsSavedAsIt)
{
    FarrowdeckAudioProcessor p;

    for (int i = 0; i < farrow::numParams; ++i)
    {
        auto* param = p.params[(size_t) i];
        const auto& row = farrow::paramRow (i);
        const auto why = std::string (row.id);

        // Away from the default first, so that keeping the old value would show.
        param->setValueNotifyingHost (param->getDefaultValue() < 0.5f ? 1.0f : 0.0f);
        ASSERT_NE (p.raw[(size_t) i]->load(), row.defaultValue) << why;

        param->setValueNotifyingHost (notANumber); // as the VST3 wrapper passes it on
        EXPECT_EQ (param->getValue(), param->getDefaultValue()) << why;
        EXPECT_EQ (p.raw[(size_t) i]->load(), row.defaultValue) << why;

        param->setValueNotifyingHost (param->getDefaultValue() < 0.5f ? 1.0f : 0.0f);
        param->setValueNotifyingHost (param->convertTo0to1 (notANumber)); // as the LV2 wrapper does
        EXPECT_EQ (p.raw[(size_t) i]->load(), row.defaultValue) << why;

        // An infinity is limited like any value past the ends.
        param->setValueNotifyingHost (inf);
        EXPECT_EQ (param->getValue(), 1.0f) << why;
        EXPECT_EQ (p.raw[(size_t) i]->load(), row.max) << why;
        param->setValueNotifyingHost (-inf);
        EXPECT_EQ (param->getValue(), 0.0f) << why;
        EXPECT_EQ (p.raw[(size_t) i]->load(), row.min) << why;

        param->setValueNotifyingHost (notANumber);
    }

    juce::MemoryBlock block;
    p.getStateInformation (block);
    const auto state = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (state, nullptr);
    const auto* parameters = state->getChildByName ("Parameters");
    ASSERT_NE (parameters, nullptr);
    for (int i = 0; i < farrow::numParams; ++i)
    {
        const auto& row = farrow::paramRow (i);
        const auto* entry = parameters->getChildByAttribute ("id", row.id);
        ASSERT_NE (entry, nullptr) << row.id;
        EXPECT_EQ (entry->getDoubleAttribute ("value"), (double) row.defaultValue)
            << row.id << " is saved as its default";
    }
}

TEST_F (Processor, AbsurdSampleRatesAreRefused)
{
    const double refused[] = { std::nan (""), HUGE_VAL, -HUGE_VAL, 0.0, -44100.0, 1.0, 7999.0, 1.0e12, 3.0e6 };
    const double accepted[] = { 8000.0, 22050.0, 44100.0, 48000.0, 96000.0, 192000.0, 768000.0 };

    for (double rate : refused)
    {
        FarrowdeckAudioProcessor p;
        p.prepareToPlay (rate, 512);
        EXPECT_EQ (p.board.getSampleRate(), 48000.0) << rate;
        EXPECT_EQ (farrow::dsp::Board::usableRate (rate), 48000.0) << rate;

        // A refused rate still prepares the processor: audio runs.
        juce::AudioBuffer<float> buffer (2, 64);
        buffer.clear();
        juce::MidiBuffer midi;
        p.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 64; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
    }
    for (double rate : accepted)
    {
        FarrowdeckAudioProcessor p;
        p.prepareToPlay (rate, 512);
        EXPECT_EQ (p.board.getSampleRate(), rate);
    }
}

//==============================================================================
TEST_F (Processor, SilenceBeforePrepareAndTheTimerLeavesLatencyAlone)
{
    FarrowdeckAudioProcessor p;
    LatencyWatch watch;
    p.addListener (&watch);

    juce::AudioBuffer<float> buffer (2, 100);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 100; ++i)
            buffer.setSample (ch, i, 0.5f);
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
    EXPECT_EQ (buffer.getMagnitude (0, 100), 0.0f);
    EXPECT_EQ (p.meters.peek (farrow::meter::input), 0.0f);

    setReal (p, farrow::pOversampling, 3.0f);
    ASSERT_TRUE (pumpTimerTicks (2));
    EXPECT_EQ (p.getLatencySamples(), 0);
    EXPECT_EQ (watch.changes.load(), 0);
    p.removeListener (&watch);
}

TEST_F (Processor, ChannelsBeyondTheSecondComeBackSilent)
{
    auto p = makePrepared();
    juce::AudioBuffer<float> buffer (4, 96);
    for (int ch = 0; ch < 4; ++ch)
        for (int i = 0; i < 96; ++i)
            buffer.setSample (ch, i, 0.25f);
    juce::MidiBuffer midi;
    p->processBlock (buffer, midi);
    EXPECT_EQ (buffer.getMagnitude (2, 0, 96), 0.0f);
    EXPECT_EQ (buffer.getMagnitude (3, 0, 96), 0.0f);
}

// An empty block runs no chunk: the holders keep their values; the limiter
// reading is the block's own (none).
TEST_F (Processor, EmptyBlock)
{
    auto p = makePrepared();
    for (size_t i = 0; i < farrow::meter::count; ++i)
        p->meters.raise (i, 0.1f * (float) (i + 1));
    p->limiterReduction.store (3.0f);

    juce::AudioBuffer<float> buffer (2, 0);
    juce::MidiBuffer midi;
    p->processBlock (buffer, midi);

    for (size_t i = 0; i < farrow::meter::count; ++i)
        EXPECT_EQ (p->meters.peek (i), 0.1f * (float) (i + 1)) << i;
    EXPECT_EQ (p->limiterReduction.load(), 0.0f);
}

// The holders rise to a block's maximum and never fall inside the callback (the
// editor takes them).
TEST_F (Processor, HoldersOnlyRise)
{
    auto p = makePrepared();
    const Channels signal { sine (440.0, 48000.0, 2048, 0.5f), sine (440.0, 48000.0, 2048, 0.5f) };
    runBlocks (*p, signal, 256);
    EXPECT_NEAR (p->meters.peek (farrow::meter::input), 0.5f, 0.01f) << "input peak";
    EXPECT_NEAR (p->meters.peek (farrow::meter::output), 0.5f, 0.01f) << "output peak";

    p->meters.raise (farrow::meter::input, 5.0f);
    p->meters.raise (farrow::meter::output, 5.0f);
    runBlocks (*p, signal, 256);
    EXPECT_EQ (p->meters.peek (farrow::meter::input), 5.0f);
    EXPECT_EQ (p->meters.peek (farrow::meter::output), 5.0f);
}

TEST_F (Processor, TempoFromThePlayHead)
{
    struct Case
    {
        std::optional<double> reported;
        double expected;
    };
    const Case cases[] = {
        { 0.5, 120.0 },
        { 1.0, 120.0 },
        { 1.01, 1.01 },
        { 133.0, 133.0 },
        { std::nullopt, 120.0 },
        { std::numeric_limits<double>::quiet_NaN(), 120.0 },
        { std::numeric_limits<double>::infinity(), 120.0 },
    };

    for (const auto& c : cases)
    {
        auto p = makePrepared();
        TempoPlayHead head;
        head.bpm = c.reported;
        p->setPlayHead (&head);
        juce::AudioBuffer<float> buffer (2, 32);
        buffer.clear();
        juce::MidiBuffer midi;
        p->processBlock (buffer, midi);
        EXPECT_EQ (p->bpm.load(), c.expected) << (c.reported ? *c.reported : -1.0);
        p->setPlayHead (nullptr);
    }

    // The last tempo stays when the play head stops reporting one.
    auto p = makePrepared();
    TempoPlayHead head;
    p->setPlayHead (&head);
    juce::AudioBuffer<float> buffer (2, 32);
    juce::MidiBuffer midi;
    head.bpm = 90.0;
    p->processBlock (buffer, midi);
    head.bpm = std::nullopt;
    p->processBlock (buffer, midi);
    EXPECT_EQ (p->bpm.load(), 90.0);
    p->setPlayHead (nullptr);
}

//==============================================================================
TEST_F (Processor, CallbacksAfterShutdownBeganAreSilent)
{
    auto p = makePrepared();
    p->shuttingDown.store (true);
    for (bool bypassed : { false, true })
    {
        juce::AudioBuffer<float> buffer (2, 64);
        for (int i = 0; i < 64; ++i)
            buffer.setSample (0, i, 1.0f);
        juce::MidiBuffer midi;
        if (bypassed)
            p->processBlockBypassed (buffer, midi);
        else
            p->processBlock (buffer, midi);
        EXPECT_EQ (buffer.getMagnitude (0, 64), 0.0f);
        EXPECT_EQ (p->activeBlocks.load(), 0);
    }
    p->shuttingDown.store (false);
}

// The destructor waits for an audio callback in progress. The callback is held in
// the play head until the destructor has begun, and for a while after: a destructor
// that did not wait would be long gone by then.
namespace
{
std::atomic<bool> destructorBegan { false };

struct WatchedProcessor : FarrowdeckAudioProcessor
{
    ~WatchedProcessor() override { destructorBegan = true; } // runs before the processor's own
};
} // namespace

TEST_F (Processor, DestroyWhileACallbackRuns)
{
    struct SlowPlayHead : juce::AudioPlayHead
    {
        std::atomic<bool> entered { false }, left { false };
        juce::Optional<PositionInfo> getPosition() const override
        {
            auto* self = const_cast<SlowPlayHead*> (this);
            self->entered = true;
            while (! destructorBegan)
                std::this_thread::yield();
            // Well inside the destructor's 500 ms limit, even on a loaded machine.
            std::this_thread::sleep_for (std::chrono::milliseconds (60));
            self->left = true;
            return {};
        }
    } head;

    destructorBegan = false;
    auto p = makePrepared<WatchedProcessor>();
    p->setPlayHead (&head);

    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 64);
            buffer.clear();
            juce::MidiBuffer midi;
            p->processBlock (buffer, midi);
        });

    while (! head.entered)
        std::this_thread::yield();
    EXPECT_EQ (p->activeBlocks.load(), 1);
    p.reset();
    EXPECT_TRUE (head.left) << "the processor was destroyed while its callback ran";
    audio.join();
}

// A host may destroy the processor from a thread other than the message thread
// while the message thread is inside a timer body: the destructor must not return
// before that body has finished.
namespace
{
std::atomic<bool> bodyEntered { false }, bodyLeft { false };

struct SlowTimerProcessor : FarrowdeckAudioProcessor
{
    void timerCallback() override
    {
        bodyEntered = true;
        std::this_thread::sleep_for (std::chrono::milliseconds (150));
        bodyLeft = true;
    }
};
} // namespace

TEST_F (Processor, DestroyOffTheMessageThreadWaitsForTheTimerBody)
{
    bodyEntered = bodyLeft = false;
    auto* p = new SlowTimerProcessor();
    std::atomic<bool> destroyed { false };
    bool leftBeforeDestroyed = false;

    std::thread host (
        [&]
        {
            while (! bodyEntered)
                std::this_thread::yield();
            delete p;
            leftBeforeDestroyed = bodyLeft.load();
            destroyed = true;
        });

    EXPECT_TRUE (pumpMessagesUntil (hangMs, [&] { return destroyed.load(); }));
    host.join();
    EXPECT_TRUE (leftBeforeDestroyed);
}

// Hosts unload plug-ins on a worker while their message thread waits for that
// worker: the destructor must not wait for the message thread then, and no timer
// body may reach a processor that is being or has been destroyed, however the
// destruction falls among the ticks.
namespace
{
std::mutex liveLock;
std::set<const void*> live;
std::atomic<int> ticks { 0 }, lateTicks { 0 };

/** A timer of the message thread's beside the processor's, as often. */
struct ProbeTimer : juce::Timer
{
    std::atomic<int> fired { 0 };
    void timerCallback() override { ++fired; }
};

/** Set while the message thread runs its loop during destructions: a destructor then
    stays, once the ticks are stopped, until the probe has fired twice, so that a tick
    that still came would reach the override below and be counted. */
std::atomic<ProbeTimer*> probeAfterStop { nullptr };

/** Counts the ticks that reach it once its ticks are stopped, which its destructor
    does first, before it takes itself off the list of live ones: its destructor runs
    before the processor's, and a tick must not call this override while its part of
    the object goes. */
struct TickCountingProcessor : FarrowdeckAudioProcessor
{
    TickCountingProcessor()
    {
        const std::lock_guard<std::mutex> lock (liveLock);
        live.insert (this);
    }
    ~TickCountingProcessor() override
    {
        stopTicking();
        {
            const std::lock_guard<std::mutex> lock (liveLock);
            live.erase (this);
        }
        if (auto* probe = probeAfterStop.load())
        {
            const int seen = probe->fired.load();
            waitFor ([&] { return probe->fired.load() >= seen + 2; });
        }
    }
    void timerCallback() override
    {
        {
            const std::lock_guard<std::mutex> lock (liveLock);
            if (live.count (this) == 0)
                ++lateTicks;
        }
        ++ticks;
        FarrowdeckAudioProcessor::timerCallback();
    }
};
} // namespace

TEST_F (Processor, DestroyOnAWorkerTheMessageThreadWaitsForIsPrompt)
{
    ticks = lateTicks = 0;
    auto* p = new TickCountingProcessor();
    ASSERT_TRUE (pumpMessagesUntil (hangMs, [] { return ticks.load() >= 2; }));

    // A destructor that waits for the message thread blocks here until a timeout of its
    // own, or for ever; the destruction itself takes milliseconds. The bound is far
    // above what a loaded machine needs for that (it was half a second, which a loaded
    // machine could reach by descheduling the worker).
    const auto start = std::chrono::steady_clock::now();
    std::thread host ([p] { delete p; });
    host.join(); // the message thread is blocked until the worker is done
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_LT (elapsed, std::chrono::seconds (5)) << "the destructor waited for a message thread that waits for it";

    ASSERT_TRUE (pumpTimerTicks (2)); // whatever was queued for the stopped timer
    EXPECT_EQ (lateTicks.load(), 0);
}

TEST_F (Processor, NoTickReachesAProcessorDestroyedOnAWorker)
{
    ticks = lateTicks = 0;
    ProbeTimer probe;
    probe.startTimer (50);
    probeAfterStop = &probe;
    for (int round = 0; round < 12; ++round)
    {
        auto* p = new TickCountingProcessor();
        const int before = ticks.load();
        ASSERT_TRUE (pumpMessagesUntil (hangMs, [before] { return ticks.load() > before; }));

        // The destruction lands somewhere among the ticks, which keep coming.
        std::atomic<bool> destroyed { false };
        std::thread host (
            [&]
            {
                std::this_thread::sleep_for (std::chrono::milliseconds (7 * round % 50));
                delete p;
                destroyed = true;
            });
        EXPECT_TRUE (pumpMessagesUntil (hangMs, [&] { return destroyed.load(); }));
        host.join();
    }
    probeAfterStop = nullptr;
    ASSERT_TRUE (pumpTimerTicks (2));
    EXPECT_EQ (lateTicks.load(), 0);
}

// Every LV2 host destroys the plug-in on a thread of its own while JUCE's message
// thread runs the timers. The parameter tree has a timer of its own, which copies
// changed values into its value tree; the tree must never go while that copy runs.
// Each round the worker destroys the processor the moment such a copy begins (a
// listener of the tree holds it there a while), or, where none comes, after a wait
// longer than the tree's first tick. The ThreadSanitizer build (FARROW_TSAN) reports
// the race; elsewhere the freed tree may crash the copy.
TEST_F (Processor, NoTimerOfTheTreeRunsWhileAWorkerDestroysTheProcessor)
{
    struct CopyWatch : juce::ValueTree::Listener
    {
        std::atomic<bool> copying { false };
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override
        {
            if (! copying.exchange (true))
                std::this_thread::sleep_for (std::chrono::milliseconds (30));
        }
    };

    for (int round = 0; round < 5; ++round)
    {
        CopyWatch watch;
        auto* p = new FarrowdeckAudioProcessor();
        p->parameters.state.addListener (&watch);
        for (int i = 0; i < farrow::numParams; ++i)
            p->params[(size_t) i]->setValueNotifyingHost (0.25f + 0.05f * (float) round);

        std::atomic<bool> destroyed { false };
        std::thread host (
            [&]
            {
                const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds (300);
                while (! watch.copying.load() && std::chrono::steady_clock::now() < limit)
                    std::this_thread::yield();
                delete p;
                destroyed = true;
            });
        EXPECT_TRUE (pumpMessagesUntil (hangMs, [&] { return destroyed.load(); }));
        host.join();
        EXPECT_FALSE (watch.copying.load()) << "the tree's timer ran";
    }
}

// The tree's values are copied when the state is written, not by a timer.
TEST_F (Processor, TheStateHasTheTreesValuesWithoutItsTimer)
{
    auto p = std::make_unique<FarrowdeckAudioProcessor>();
    setReal (*p, farrow::pOutput, -7.5f);
    const auto state = p->writeState (false);
    const auto* parameters = state->getChildByName (FarrowdeckAudioProcessor::parametersType);
    ASSERT_NE (parameters, nullptr);
    const auto* output = parameters->getChildByAttribute ("id", "Output");
    ASSERT_NE (output, nullptr);
    EXPECT_DOUBLE_EQ (output->getDoubleAttribute ("value"), -7.5);
}

//==============================================================================
// The board gets chunks of Board::maxChunk samples whatever the host's block size or
// layout. Blocks that are multiples of it cut the same chunks and must match exactly; others cut
// different chunk boundaries and must match closely once the fades are over.
TEST_F (Processor, HostBlockSizeAndMonoDoNotChangeTheOutput)
{
    const int length = 48000;
    const auto left = noise (length, 0.3f, 7);
    const auto right = noise (length, 0.3f, 8);

    auto busyBoard = [] (FarrowdeckAudioProcessor& p)
    {
        const auto list = farrow::dsp::pedalList();
        for (int slot = 0; slot < farrow::numSlots; ++slot)
            setReal (p, slotParam (slot, farrow::offType), (float) list[(size_t) (slot * 11) % list.size()]->id);
        setReal (p, slotParam (2, farrow::offHp), 150.0f);
        setReal (p, slotParam (4, farrow::offMix), 0.6f);
        setReal (p, farrow::pLowKeep, 90.0f);
        setReal (p, farrow::pGate, -70.0f);
        setReal (p, farrow::pMix, 0.8f);
    };

    auto reference = makePrepared();
    busyBoard (*reference);
    const auto expected = runBlocks (*reference, { left, right }, farrow::dsp::Board::maxChunk);
    ASSERT_TRUE (allFinite (expected[0]) && allFinite (expected[1]));

    for (int block : { 1, 33, 512, 4096 })
    {
        auto p = makePrepared (48000.0, 2, block);
        busyBoard (*p);
        const auto out = runBlocks (*p, { left, right }, block);
        if (block % farrow::dsp::Board::maxChunk == 0)
        {
            EXPECT_EQ (out, expected) << "block " << block;
            continue;
        }
        for (int ch = 0; ch < 2; ++ch)
        {
            std::vector<float> difference ((size_t) length);
            for (int i = 0; i < length; ++i)
                difference[(size_t) i] = out[(size_t) ch][(size_t) i] - expected[(size_t) ch][(size_t) i];
            const double relative =
                toDb (rms (difference, 4800) / std::max (rms (expected[(size_t) ch], 4800), 1.0e-9));
            EXPECT_LT (relative, -60.0) << "block " << block << " channel " << ch;
        }
    }

    // Mono: the board gets the one channel on both sides; the left result is kept.
    auto mono = makePrepared (48000.0, 1);
    ASSERT_EQ (mono->getTotalNumInputChannels(), 1);
    ASSERT_EQ (mono->getTotalNumOutputChannels(), 1);
    busyBoard (*mono);
    auto stereo = makePrepared();
    busyBoard (*stereo);
    const auto monoOut = runBlocks (*mono, { left }, 512);
    const auto stereoOut = runBlocks (*stereo, { left, left }, 512);
    EXPECT_EQ (monoOut[0], stereoOut[0]);
}

//==============================================================================
namespace
{
/** Stands in for a pedal kind and notes what the board hands it. */
struct SpyPedal : farrow::dsp::Pedal
{
    std::vector<int> counts;
    std::vector<float> drives;
    bool sidesDiffered = false;

    void prepare (double, int) override {}
    void setSampleRate (double) override {}
    void reset() override {}
    void process (float* left, float* right, int numSamples, float drive, float) override
    {
        counts.push_back (numSamples);
        drives.push_back (drive);
        for (int i = 0; i < numSamples; ++i)
            sidesDiffered = sidesDiffered || left[i] != right[i];
    }
};

/** A prepared processor whose slot 1 runs a spy at the host rate (no oversampling). */
struct SpiedProcessor
{
    std::unique_ptr<FarrowdeckAudioProcessor> p;
    SpyPedal* spy = nullptr;

    explicit SpiedProcessor (int channels)
    {
        p = std::make_unique<FarrowdeckAudioProcessor>();
        auto spyOwned = std::make_unique<SpyPedal>();
        spy = spyOwned.get();
        p->board.slots[0].pedals[0] = std::move (spyOwned);
        setReal (*p, farrow::pOversampling, 0.0f);
        setReal (*p, slotParam (0, farrow::offType), (float) farrow::dsp::pedalList()[0]->id);
        setReal (*p, slotParam (0, farrow::offDrive), 0.3f);
        useChannels (*p, channels);
        p->prepareToPlay (48000.0, 512);
    }
};
} // namespace

// A 100-sample host block runs chunks of 32, 32, 32 and 4 with one settings record.
TEST_F (Processor, BlocksAreCutIntoChunksOfThirtyTwo)
{
    SpiedProcessor spied (2);
    runBlocks (*spied.p, { noise (100, 0.3f, 1), noise (100, 0.3f, 2) }, 100);
    spied.spy->counts.clear();
    spied.spy->drives.clear();

    runBlocks (*spied.p, { noise (100, 0.3f, 3), noise (100, 0.3f, 4) }, 100);
    EXPECT_EQ (spied.spy->counts, (std::vector<int> { 32, 32, 32, 4 }));
    EXPECT_EQ (spied.spy->drives, (std::vector<float> (4, 0.3f)));
    EXPECT_TRUE (spied.spy->sidesDiffered);
}

// A mono host: the board gets the one channel on both sides.
TEST_F (Processor, MonoFeedsBothSidesOfTheBoard)
{
    SpiedProcessor spied (1);
    ASSERT_EQ (spied.p->getTotalNumInputChannels(), 1);
    runBlocks (*spied.p, { noise (512, 0.3f, 5) }, 512);
    EXPECT_EQ (spied.spy->counts.size(), 16u);
    EXPECT_FALSE (spied.spy->sidesDiffered);
}
