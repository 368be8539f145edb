#pragma once

// A host's call landing at a chosen moment of an edit: on the first parameter change
// the edit makes (the first write that moves a value; an edit may first write a
// parameter with the value it already has, when nothing has changed yet), either on
// the edit's own thread from inside that change's notification, or on a host thread
// of its own while the edit's thread waits inside the notification for the host's
// call to return. The call is a restore (RestoreLanding) or any other
// (HostCallLanding: a read of the state). The message thread is the test's; the
// listener owns the host thread and what the host saw.

#include "tests/MessageLoop.h"
#include "tests/plugin/state/StateBlock.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

namespace farrow::test
{

enum class Landing
{
    inANotification, // on the edit's thread, from inside its first parameter notification
    onAHostThread    // on a host thread, while the edit waits in that notification
};

/** Makes a host's call at the first parameter change of a processor: the first
    notification of a value other than the one the parameter had. A processor
    listener, so that it hears a change after the parameter's own listeners have.
    JUCE holds the parameter's listener lock meanwhile: a restore on the host thread
    that wrote that parameter there and then would wait for the edit, and the edit
    waits here for the restore. */
class HostCallLanding : private juce::AudioProcessorListener
{
public:
    HostCallLanding (FarrowdeckAudioProcessor& p, std::function<void()> call, Landing where)
        : processor (p), hostCall (std::move (call)), landing (where)
    {
        for (auto* parameter : processor.getParameters())
            values.push_back (parameter->getValue());
        processor.addListener (this);
    }

    ~HostCallLanding() override
    {
        processor.removeListener (this);
        if (host.joinable())
            host.join();
    }

    /** The change came, and with it the call. */
    bool fired() const { return hasFired.load(); }
    /** On a host thread: its call returned while the edit still waited for it. */
    bool hostReturnedMeanwhile() const { return returnedMeanwhile; }

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        // Until the call is made, only the edit's own thread writes parameters.
        if (hasFired.load() || index < 0 || (size_t) index >= values.size())
            return;
        if (std::exchange (values[(size_t) index], value) == value)
            return;
        if (hasFired.exchange (true))
            return;

        if (landing == Landing::inANotification)
        {
            hostCall();
            return;
        }

        host = std::thread (
            [this]
            {
                hostCall();
                returned = true;
            });

        // The host's call must return on its own; only a hang waits this long.
        // If not, the test fails, and the host finishes once this lets go.
        returnedMeanwhile = waitFor ([this] { return returned.load(); });
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    FarrowdeckAudioProcessor& processor;
    const std::function<void()> hostCall;
    const Landing landing;
    std::vector<float> values; // each parameter's value as last heard, until the call
    std::atomic<bool> hasFired { false };
    std::atomic<bool> returned { false };
    bool returnedMeanwhile = false;
    std::thread host;
};

/** Restores a block at the first parameter change of a processor; on a host thread,
    the host then saves the state at once. */
class RestoreLanding
{
public:
    RestoreLanding (FarrowdeckAudioProcessor& p, const juce::MemoryBlock& block, Landing where)
        : restored (block),
          landing (
              p,
              [this, &p, where]
              {
                  restore (p, restored);
                  if (where == Landing::onAHostThread)
                      hostSaved = stateOf (p);
              },
              where)
    {
    }

    bool fired() const { return landing.fired(); }
    bool hostReturnedMeanwhile() const { return landing.hostReturnedMeanwhile(); }
    /** On a host thread: the state the host saved straight after its restore. */
    juce::MemoryBlock hostSaved;

private:
    const juce::MemoryBlock restored;
    HostCallLanding landing; // last: its host thread ends before the rest goes
};

} // namespace farrow::test
