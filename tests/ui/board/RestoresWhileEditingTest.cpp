// A session under load: the editor open and refreshing, audio running on its own
// thread, a host restoring saved projects on another, and the message thread editing,
// moving slots, undoing and loading board presets all the while. Whatever the
// interleaving, nothing crashes or hangs, and a restore at rest afterwards comes back
// whole.
// Its real reader is a ThreadSanitizer or AddressSanitizer build (README).
#include "tests/TestSignals.h"
#include "tests/plugin/BoardPicture.h"
#include "tests/plugin/state/StateBlock.h"
#include "tests/ui/Harness.h"

#include "engine/Catalogue.h"
#include "ui/board/PluginEditor.h"

#include <atomic>
#include <thread>

namespace
{
using namespace farrow::test;

using SessionUnderLoad = EditorFixture;

TEST_F (SessionUnderLoad, RestoresOnAHostThreadWhileAudioRunsAndTheBoardIsEditedComeBackWhole)
{
    juce::MemoryBlock projects[2];
    std::unique_ptr<BoardPicture> last;
    for (int k = 0; k < 2; ++k)
    {
        FarrowdeckAudioProcessor saved;
        juce::String error;
        ASSERT_TRUE (saved.loadFactoryPreset (5 + k, error)) << error;
        if (k == 1)
            buildRichBoard (saved);
        projects[k] = stateOf (saved);
        last = std::make_unique<BoardPicture> (saved);
    }

    FarrowdeckAudioProcessorEditor editor (processor);
    processor.prepareToPlay (48000.0, 128);

    std::atomic<bool> stop { false }, restored { false };
    std::thread audio (
        [&]
        {
            const auto input = noise (128, 0.5f);
            juce::AudioBuffer<float> buffer (2, 128);
            juce::MidiBuffer midi;
            while (! stop)
            {
                buffer.copyFrom (0, 0, input.data(), 128);
                buffer.copyFrom (1, 0, input.data(), 128);
                processor.processBlock (buffer, midi);
            }
        });
    std::thread host (
        [&]
        {
            for (int i = 0; i < 120; ++i)
            {
                restore (processor, projects[i % 2]);
                juce::MemoryBlock saved;
                processor.getStateInformation (saved);
            }
            restored = true;
        });

    const auto pedals = farrow::dsp::pedalList();
    for (int i = 0; ! restored; ++i)
    {
        editor.content.timerCallback();
        switch (i % 6)
        {
            case 0:
                processor.choosePedal (i % 6, pedals[(size_t) (i % (int) pedals.size())]->id);
                break;
            case 1:
                processor.moveSlot (i % 6, (i + 3) % 6);
                break;
            case 2:
                processor.history->undo();
                break;
            case 3:
            {
                juce::String error;
                processor.loadFactoryPreset (i % 20, error);
                break;
            }
            case 4:
                processor.setMorph ((float) (i % 10) / 10.0f);
                break;
            default:
                processor.history->redo();
                break;
        }
        dispatchWaitingMessages();
    }
    host.join();

    // One more restore with the message thread at rest: the rich project, whole, with
    // no step left from before it.
    std::thread lastHost ([&] { restore (processor, projects[1]); });
    lastHost.join();
    stop = true;
    audio.join();
    editor.content.timerCallback();
    expectSameBoard (*last, BoardPicture (processor), "after the last restore");
    EXPECT_FALSE (processor.history->canUndo());
}

} // namespace
