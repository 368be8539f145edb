#pragma once

#include "plugin/params/ParamTable.h"
#include "plugin/state/EditGate.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <vector>

namespace farrow
{

/*  The undo history. No edit describes itself: the history watches the change
    gestures of all 90 parameters and the groups that compound edits open, takes a
    snapshot of the whole editable state when the outermost gesture or group opens,
    another when the outermost one closes, and records one step holding both when
    anything differs. Undo restores the first snapshot, redo the second.

    A snapshot is the 90 parameters' real values followed by whatever captureHook
    appends (the processor's modulation state: 585 depths, end A, end B and the
    three morph flags, 808 floats in all).

    Message thread only: gestures and groups that arrive on any other thread, or
    while a snapshot is being restored, change nothing, not even the counters.
    The one exception is a host replacing the whole board (a restored project) on a
    thread of its own: beginReplace and endReplace may come from any thread, and
    from then on the history behaves as if it had been cleared at that moment,
    though the undo manager itself is cleared on the message thread, and never
    while it is undoing or redoing a step.

    Undo and redo are edits of the processor's gate (EditGate): a replacement never
    lands inside one, whatever thread it comes on; one that arrives meanwhile is
    applied, and the steps cleared, when the undo or redo is done.

    It owns its undo manager and the steps recorded in it; the parameters it
    listens to belong to the processor's tree, and the gate to the processor, both
    of which outlive it.
*/
class ParamHistory : private juce::AudioProcessorParameter::Listener
{
public:
    using Parameters = std::array<juce::RangedAudioParameter*, numParams>;

    ParamHistory (const Parameters& parametersInTableOrder, EditGate& editGate);
    ~ParamHistory() override;

    void beginGroup();
    void endGroup();

    /** Opens a group for its lifetime. */
    struct ScopedGroup
    {
        explicit ScopedGroup (ParamHistory& h) : history (h) { history.beginGroup(); }
        ~ScopedGroup() { history.endGroup(); }
        ParamHistory& history;
        JUCE_DECLARE_NON_COPYABLE (ScopedGroup)
    };

    std::vector<float> capture() const;
    /** Records a step when the state now differs from the one at the outermost begin. */
    void commit();
    /** Applies a snapshot; the gestures this makes are not recorded. */
    void restore (const std::vector<float>& snapshot);

    /** For a change the snapshot does not hold (the slots' pedal-preset names, which
        a slot move carries with the pedals): an edit that makes such a change inside
        an open gesture or group hands over how to undo and redo it, and the step that
        the outermost close records carries both, so undo and redo of that step take
        the change back and forth with the parameters. When the close finds the
        snapshot unchanged, the attached changes make a step of their own. Dropped
        outside an open edit and wherever the history ignores calls. */
    void attachToStep (std::function<void()> undoChange, std::function<void()> redoChange);

    /** True while no gesture and no group is open: the only time undo and redo may run. */
    bool isIdle() const noexcept { return gestureDepth <= 0 && groupDepth <= 0; }
    /** Undo and redo of the undo manager, refused while an edit is open, while a
        replacement is under way and while a replaced board's clear has not run. The
        editor uses these and canUndo and canRedo rather than the undo manager's own. */
    bool undo();
    bool redo();
    bool canUndo() const;
    bool canRedo() const;

    /** The step that undo would take back now, as a token to compare; null when there
        is none, or when an undo or redo has run since the last step was recorded. */
    const void* latestStep() const;
    /** Takes back the latest step as though it had never been recorded: the state
        before it returns, the step leaves the history, and whatever redo offered before
        it was recorded is offered again. Only while step (a token from latestStep) is
        still the latest and no edit is open; otherwise false, and nothing changes. For
        an edit that turns out to be the start of another (the first click of a
        double-click), so that the two make one step. */
    bool withdrawStep (const void* step);

    /** Any thread: the whole board is about to be replaced (a host restoring a
        project). Until endReplace nothing is undone, redone or recorded. */
    void beginReplace() noexcept;
    /** Any thread: the board has been replaced, so every step goes. On the message
        thread the undo manager is cleared at once; from another thread the clear
        waits for the message thread's next use of the history or its next tick
        (clearIfPending), and nothing is undone, redone or recorded before it. An
        edit that spans the replacement records nothing: its first snapshot belongs
        to the board that was replaced. */
    void endReplace();
    /** A replacement for its lifetime; it ends on every way out, so that a board
        replaced only in part (an application that threw) still leaves the history
        cleared rather than refusing every step for ever. */
    struct ScopedReplace
    {
        explicit ScopedReplace (ParamHistory& h) : history (h) { history.beginReplace(); }
        ~ScopedReplace() { history.endReplace(); }
        ParamHistory& history;
        JUCE_DECLARE_NON_COPYABLE (ScopedReplace)
    };
    /** Message thread: runs a clear that a replacement left, unless a step is being
        undone or redone (undo and redo run it when they are done). */
    void clearIfPending();

    int getGestureDepth() const noexcept { return gestureDepth; }
    int getGroupDepth() const noexcept { return groupDepth; }

    std::function<void (std::vector<float>&)> captureHook;
    std::function<void (const float* values, size_t count)> restoreHook;

    /** Each step is one unit; 30000 units, never fewer than 200 steps kept. */
    juce::UndoManager undoManager { 30000, 200 };

private:
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;
    bool ignoresCalls() const;
    /** A step of the undo manager (undo, redo, a withdrawal), as an edit of the gate. */
    bool runStep (bool (juce::UndoManager::*step)());

    void openEdit();
    static bool onMessageThread();

    struct AttachedChange
    {
        std::function<void()> undo, redo;
    };

    Parameters params;
    EditGate& gate;
    std::vector<float> before;
    /** Changes outside the snapshot that the open edit attached, in order. */
    std::vector<AttachedChange> attached;
    int gestureDepth = 0;
    int groupDepth = 0;
    bool restoring = false;

    std::atomic<int> replacing { 0 };
    std::atomic<unsigned> replacements { 0 };
    std::atomic<bool> clearPending { false };
    /** replacements when the open edit began. */
    unsigned replacementsAtBegin = 0;

    JUCE_DECLARE_NON_COPYABLE (ParamHistory)
};

/** An edit's write of a real value: begin gesture, set, notify, end gesture, so that
    the host records it as automation and the history as one step. */
void writeInGesture (juce::RangedAudioParameter& parameter, float realValue);

} // namespace farrow
