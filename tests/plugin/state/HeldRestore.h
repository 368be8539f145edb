#pragma once

// A host's restore caught while it is being applied: on a host thread of its own, it
// has written every parameter up to the last (Macro8) and waits in that one's
// notification, the names and the rest of the board still to come, until the test
// lets it go. Meanwhile the gate counts it as being applied, so an edit or a preset
// hold that the message thread tries is refused. The test's thread is the message
// thread; the holder owns the host thread.

#include "tests/MessageLoop.h"
#include "tests/plugin/state/StateBlock.h"

#include <atomic>
#include <thread>

namespace farrow::test
{

/** Restores a block on a host thread and holds it in its write of Macro8 for the
    holder's lifetime, or until release. The block must move Macro8, or nothing holds
    the restore: isHeld then says so as soon as the restore is done. */
class HeldRestore : private juce::AudioProcessorListener
{
public:
    HeldRestore (FarrowdeckAudioProcessor& p, const juce::MemoryBlock& block) : processor (p)
    {
        processor.addListener (this);
        host = std::thread (
            [this, block]
            {
                restore (processor, block);
                done = true;
            });
        waitFor ([this] { return held.load() || done.load(); });
    }

    ~HeldRestore() override
    {
        release();
        processor.removeListener (this);
    }

    /** The restore waits in Macro8's notification. */
    bool isHeld() const { return held.load() && ! released.load(); }

    /** Lets the restore finish and waits for the host's call to return. */
    void release()
    {
        released = true;
        if (host.joinable())
            host.join();
    }

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        auto* mm = juce::MessageManager::getInstanceWithoutCreating();
        if (index != farrow::numParams - 1 || (mm != nullptr && mm->isThisTheMessageThread()) || held.exchange (true))
            return;
        waitFor ([this] { return released.load(); });
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    FarrowdeckAudioProcessor& processor;
    std::atomic<bool> held { false }, released { false }, done { false };
    std::thread host;
};

} // namespace farrow::test
