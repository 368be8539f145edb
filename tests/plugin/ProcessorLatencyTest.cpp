#include "tests/Deadline.h"
#include "tests/MessageLoop.h"
#include "tests/TestSignals.h"
#include "tests/plugin/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using namespace farrow::test;

namespace
{
constexpr int expectedLatency[4] = { 0, 49, 60, 65 };

/** Runs an action once, from inside the first latency report the processor makes
    to its host, on whatever thread reports. */
struct OnLatencyReport : juce::AudioProcessorListener
{
    FarrowdeckAudioProcessor& processor;
    std::function<void()> action;
    std::atomic<bool> fired { false };

    OnLatencyReport (FarrowdeckAudioProcessor& p, std::function<void()> a) : processor (p), action (std::move (a))
    {
        processor.addListener (this);
    }
    ~OnLatencyReport() override { processor.removeListener (this); }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.latencyChanged && ! fired.exchange (true))
            action();
    }
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
};

struct ProcessorLatency : ProcessorFixture
{
    void chooseOversampling (int choice) { setNorm (farrow::pOversampling, (float) choice / 3.0f); }

    /** Lets the 50 ms timer run until the reported latency is `wanted` (or the wait
        is a hang: a loaded test machine may delay a tick a long way). */
    int latencyAfterTicks (int wanted)
    {
        pumpMessagesUntil (hangMs, [&] { return p.getLatencySamples() == wanted; });
        return p.getLatencySamples();
    }
};
} // namespace

TEST_F (ProcessorLatency, ReportedAtPreparationForEveryChoiceAndRate)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
        for (int choice = 0; choice < 4; ++choice)
        {
            chooseOversampling (choice);
            p.prepareToPlay (rate, 512);
            EXPECT_EQ (p.getLatencySamples(), expectedLatency[choice]) << rate << " choice " << choice;
        }
}

TEST_F (ProcessorLatency, AChangeOfChoiceReachesTheHostFromTheTimer)
{
    p.prepareToPlay (48000.0, 512);
    EXPECT_EQ (p.getLatencySamples(), 60);

    for (int choice : { 3, 0, 1, 2 })
    {
        chooseOversampling (choice);
        EXPECT_EQ (latencyAfterTicks (expectedLatency[choice]), expectedLatency[choice]) << "choice " << choice;
    }
}

TEST_F (ProcessorLatency, OneTickReportsAChangeOfChoice)
{
    p.prepareToPlay (48000.0, 512);

    for (int choice : { 3, 0, 1, 2 })
    {
        chooseOversampling (choice);
        p.updateLatency(); // what each timer tick does
        EXPECT_EQ (p.getLatencySamples(), expectedLatency[choice]) << "choice " << choice;
    }
}

TEST_F (ProcessorLatency, ATickPutsRightAStaleLatencyWhoeverLeftIt)
{
    p.prepareToPlay (48000.0, 512);
    p.setLatencySamples (7); // as an older report landing after the prepare's would leave it
    p.updateLatency();
    EXPECT_EQ (p.getLatencySamples(), 60);
}

TEST_F (ProcessorLatency, APrepareFromInsideATicksReportHasTheLastWord)
{
    // A host that prepares again when it is told of a new latency, on the same thread.
    p.prepareToPlay (48000.0, 512);
    chooseOversampling (3);
    OnLatencyReport reprepare (p,
                               [this]
                               {
                                   chooseOversampling (1);
                                   p.prepareToPlay (48000.0, 512);
                               });
    finishesWithin (hangLimit, "a prepare inside a tick's report", [this] { p.updateLatency(); });
    EXPECT_TRUE (reprepare.fired.load());
    EXPECT_EQ (p.getLatencySamples(), 49);
    p.updateLatency();
    EXPECT_EQ (p.getLatencySamples(), 49);
}

TEST_F (ProcessorLatency, AHostThatPreparesAgainOnItsEngineThreadWhenToldAndWaitsIsAnswered)
{
    // Told of a new latency by a tick, the host prepares the plug-in again on its
    // engine thread, with a choice of its own, and waits for that before it returns.
    p.prepareToPlay (48000.0, 512);
    chooseOversampling (3);
    OnLatencyReport reprepare (p,
                               [this]
                               {
                                   std::thread engine (
                                       [this]
                                       {
                                           chooseOversampling (1);
                                           p.prepareToPlay (48000.0, 512);
                                       });
                                   engine.join();
                               });
    finishesWithin (hangLimit, "a tick whose report the host answers by preparing on another thread",
                    [this] { p.updateLatency(); });
    EXPECT_TRUE (reprepare.fired.load());
    EXPECT_EQ (p.getLatencySamples(), 49) << "the prepare's latency is the last one reported";
    p.updateLatency();
    EXPECT_EQ (p.getLatencySamples(), 49);
}

TEST_F (ProcessorLatency, ATickWhileAPrepareReportsLeavesTheReportToItAndDoesNotWait)
{
    p.prepareToPlay (48000.0, 512);
    chooseOversampling (3);

    // The host's thread prepares and, inside its report, waits for a tick.
    std::atomic<bool> reporting { false }, ticked { false };
    bool tickedMeanwhile = false;
    std::atomic<int> reportsOnTheMessageThread { 0 };
    OnLatencyReport hold (p,
                          [&]
                          {
                              reporting = true;
                              tickedMeanwhile = waitFor ([&] { return ticked.load(); });
                          });
    struct CountReports : juce::AudioProcessorListener
    {
        std::atomic<int>& count;
        explicit CountReports (std::atomic<int>& c) : count (c) {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            if (details.latencyChanged && juce::MessageManager::getInstance()->isThisTheMessageThread())
                ++count;
        }
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    } counter (reportsOnTheMessageThread);
    p.addListener (&counter);

    std::thread host ([this] { p.prepareToPlay (48000.0, 512); });
    EXPECT_TRUE (waitFor ([&] { return reporting.load(); })) << "the prepare made no report";
    p.updateLatency(); // the tick
    ticked = true;
    host.join();
    p.removeListener (&counter);

    EXPECT_TRUE (tickedMeanwhile) << "the tick waited for the prepare";
    EXPECT_EQ (reportsOnTheMessageThread.load(), 0) << "the tick reported too";
    EXPECT_EQ (p.getLatencySamples(), 65);
}

TEST_F (ProcessorLatency, NoReportBeforeARateIsKnown)
{
    chooseOversampling (3);
    p.updateLatency();
    EXPECT_EQ (p.getLatencySamples(), 0);
}

TEST_F (ProcessorLatency, DefaultsAndBypassPassTheInputDelayedByTheReportedLatency)
{
    p.prepareToPlay (48000.0, 512);
    const int delay = p.getLatencySamples();
    ASSERT_EQ (delay, 60);

    auto compare = [delay] (const std::vector<float>& in, const std::vector<float>& out, size_t from)
    {
        int mismatches = 0;
        for (size_t i = std::max (from, (size_t) delay); i < in.size(); ++i)
            if (out[i] != in[i - (size_t) delay])
                ++mismatches;
        return mismatches;
    };

    // An empty board with the default limiter and DC blocker, below the ceiling.
    const auto inLeft = noise (24000, 0.95f), inRight = noise (24000, 0.95f, 4242);
    auto left = inLeft, right = inRight;
    run (left, right, left, right); // in place
    EXPECT_EQ (compare (inLeft, left, 0), 0);
    EXPECT_EQ (compare (inRight, right, 0), 0);

    // A pedal, then Bypass: the board crosses back to the aligned input and the
    // latency stays.
    setNorm (farrow::slotParam (0, farrow::offType),
             p.params[0]->convertTo0to1 ((float) farrow::dsp::pedalList()[0]->id));
    setNorm (farrow::slotParam (0, farrow::offLevel), 0.0f);
    left = inLeft;
    right = inRight;
    run (left, right, left, right); // in place
    EXPECT_GT (compare (inLeft, left, 0), 1000) << "the pedal's level did not act";

    setNorm (farrow::pBypass, 1.0f);
    left = inLeft;
    right = inRight;
    run (left, right, left, right); // in place
    EXPECT_EQ (compare (inLeft, left, 4800), 0);
    EXPECT_EQ (compare (inRight, right, 4800), 0);
    ASSERT_TRUE (pumpTimerTicks (2));
    EXPECT_EQ (p.getLatencySamples(), 60) << "bypass changed the latency";
}
