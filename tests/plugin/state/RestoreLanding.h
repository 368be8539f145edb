#pragma once

// A host's restore landing at a chosen moment of an edit: on the first parameter
// change the edit makes, either on the edit's own thread from inside that change's
// notification, or on a host thread of its own while the edit's thread waits inside
// the notification for the host's call to return. The message thread is the test's;
// the listener owns the host thread and what the host saw.

#include "tests/MessageLoop.h"
#include "tests/plugin/state/StateBlock.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace farrow::test
{

enum class Landing
{
    inANotification, // on the edit's thread, from inside its first parameter notification
    onAHostThread    // on a host thread, while the edit waits in that notification
};

/** Restores a block at the first parameter change of a processor. A processor
    listener, so that it hears a change after the parameter's own listeners have.
    JUCE holds the parameter's listener lock meanwhile: a restore on the host thread
    that wrote that parameter there and then would wait for the edit, and the edit
    waits here for the restore. */
class RestoreLanding : private juce::AudioProcessorListener
{
public:
    RestoreLanding (FarrowdeckAudioProcessor& p, const juce::MemoryBlock& block, Landing where)
        : processor (p), restored (block), landing (where)
    {
        processor.addListener (this);
    }

    ~RestoreLanding() override
    {
        processor.removeListener (this);
        if (host.joinable())
            host.join();
    }

    /** The change came, and with it the restore. */
    bool fired() const { return hasFired.load(); }
    /** On a host thread: its restore returned while the edit still waited for it. */
    bool hostReturnedMeanwhile() const { return returnedMeanwhile; }
    /** On a host thread: the state the host saved straight after its restore. */
    juce::MemoryBlock hostSaved;

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override
    {
        if (hasFired.exchange (true))
            return;

        if (landing == Landing::inANotification)
        {
            restore (processor, restored);
            return;
        }

        host = std::thread (
            [this]
            {
                restore (processor, restored);
                hostSaved = stateOf (processor);
                returned = true;
            });

        // The host's call must return on its own; only a hang waits this long.
        // If not, the test fails, and the host finishes once this lets go.
        returnedMeanwhile = waitFor ([this] { return returned.load(); });
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    FarrowdeckAudioProcessor& processor;
    const juce::MemoryBlock restored;
    const Landing landing;
    std::atomic<bool> hasFired { false };
    std::atomic<bool> returned { false };
    bool returnedMeanwhile = false;
    std::thread host;
};

} // namespace farrow::test
