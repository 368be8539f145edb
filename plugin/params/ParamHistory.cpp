#include "plugin/params/ParamHistory.h"

#include <cmath>
#include <utility>

namespace farrow
{
namespace
{
    /** One undoable step: the state before and after an edit. */
    class SnapshotAction : public juce::UndoableAction
    {
    public:
        SnapshotAction (ParamHistory& h, std::vector<float> b, std::vector<float> a)
            : history (h), before (std::move (b)), after (std::move (a))
        {
        }

        bool perform() override
        {
            // The edit has already happened when the step is recorded; only a redo restores.
            if (firstPerform)
                firstPerform = false;
            else
                history.restore (after);
            return true;
        }

        bool undo() override
        {
            history.restore (before);
            return true;
        }

        int getSizeInUnits() override { return 1; }

    private:
        ParamHistory& history;
        std::vector<float> before, after;
        bool firstPerform = true;
    };

    /** A change outside the snapshot, carried by the step of the edit that made it. */
    class AttachedAction : public juce::UndoableAction
    {
    public:
        AttachedAction (std::function<void()> u, std::function<void()> r)
            : undoChange (std::move (u)), redoChange (std::move (r))
        {
        }

        bool perform() override
        {
            // Made by the edit already; only a redo repeats it.
            if (firstPerform)
                firstPerform = false;
            else if (redoChange)
                redoChange();
            return true;
        }

        bool undo() override
        {
            if (undoChange)
                undoChange();
            return true;
        }

        // The step is counted once, by its snapshot.
        int getSizeInUnits() override { return 0; }

    private:
        std::function<void()> undoChange, redoChange;
        bool firstPerform = true;
    };
} // namespace

ParamHistory::ParamHistory (const Parameters& parametersInTableOrder, EditGate& editGate)
    : params (parametersInTableOrder), gate (editGate)
{
    for (auto* p : params)
        if (p != nullptr)
            p->addListener (this);
}

ParamHistory::~ParamHistory()
{
    for (auto* p : params)
        if (p != nullptr)
            p->removeListener (this);
}

bool ParamHistory::onMessageThread()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm != nullptr && mm->isThisTheMessageThread();
}

bool ParamHistory::ignoresCalls() const { return restoring || ! onMessageThread(); }

void ParamHistory::openEdit()
{
    clearIfPending();
    replacementsAtBegin = replacements.load();
    before = capture();
    attached.clear();
}

void ParamHistory::attachToStep (std::function<void()> undoChange, std::function<void()> redoChange)
{
    if (ignoresCalls() || isIdle())
        return;
    attached.push_back ({ std::move (undoChange), std::move (redoChange) });
}

void ParamHistory::parameterGestureChanged (int, bool gestureIsStarting)
{
    if (ignoresCalls())
        return;

    if (gestureIsStarting)
    {
        if (gestureDepth++ == 0 && groupDepth == 0)
            openEdit();
    }
    else if (gestureDepth > 0)
    {
        if (--gestureDepth == 0 && groupDepth == 0)
            commit();
    }
}

void ParamHistory::beginGroup()
{
    if (ignoresCalls())
        return;
    if (groupDepth++ == 0 && gestureDepth == 0)
        openEdit();
}

void ParamHistory::endGroup()
{
    if (ignoresCalls() || groupDepth == 0)
        return;
    if (--groupDepth == 0 && gestureDepth == 0)
        commit();
}

std::vector<float> ParamHistory::capture() const
{
    std::vector<float> snapshot;
    snapshot.reserve (808);
    for (auto* p : params)
        snapshot.push_back (p != nullptr ? p->convertFrom0to1 (p->getValue()) : 0.0f);
    if (captureHook)
        captureHook (snapshot);
    return snapshot;
}

void ParamHistory::commit()
{
    // An edit that a replaced board came through is not a step: undoing it would
    // bring back part of the board that was replaced.
    const auto changes = std::exchange (attached, {});
    clearIfPending();
    if (replacing.load() > 0 || replacements.load() != replacementsAtBegin)
        return;

    auto after = capture();

    // Plain float equality: a NaN anywhere counts as a change, so such an edit is kept.
    const bool same = after.size() == before.size() && std::equal (after.begin(), after.end(), before.begin());
    if (same && changes.empty())
        return;

    // One transaction: undo takes the attached changes back first, then the snapshot.
    undoManager.beginNewTransaction();
    if (! same)
        undoManager.perform (new SnapshotAction (*this, before, std::move (after)));
    for (const auto& change : changes)
        undoManager.perform (new AttachedAction (change.undo, change.redo));
}

void ParamHistory::restore (const std::vector<float>& snapshot)
{
    const juce::ScopedValueSetter<bool> deaf (restoring, true);

    for (size_t i = 0; i < params.size() && i < snapshot.size(); ++i)
    {
        auto* p = params[i];
        if (p == nullptr)
            continue;
        const float x = p->convertTo0to1 (snapshot[i]);
        if (std::abs (x - p->getValue()) > 1.0e-7f)
        {
            p->beginChangeGesture();
            p->setValueNotifyingHost (x);
            p->endChangeGesture();
        }
    }

    if (restoreHook && snapshot.size() > params.size())
        restoreHook (snapshot.data() + params.size(), snapshot.size() - params.size());
}

bool ParamHistory::undo() { return runStep (&juce::UndoManager::undo); }

bool ParamHistory::redo() { return runStep (&juce::UndoManager::redo); }

bool ParamHistory::runStep (bool (juce::UndoManager::*step)())
{
    // The gate first: a replacement that ended before it is cleared here, before the
    // step; one that arrives while the step is restored waits for the gate, so it
    // lands whole and its clear comes after the undo manager is done.
    const EditGate::ScopedEdit edit (gate);
    clearIfPending();
    return edit && isIdle() && (undoManager.*step)();
}

const void* ParamHistory::latestStep() const
{
    if (clearPending.load())
        return nullptr;
    // A step is one transaction; its first action stands for it.
    juce::Array<const juce::UndoableAction*> actions;
    undoManager.getActionsInCurrentTransaction (actions);
    return actions.isEmpty() ? nullptr : actions.getFirst();
}

bool ParamHistory::withdrawStep (const void* step)
{
    if (step == nullptr || ignoresCalls() || step != latestStep())
        return false;
    return runStep (&juce::UndoManager::undoCurrentTransactionOnly);
}

bool ParamHistory::canUndo() const { return replacing.load() == 0 && ! clearPending.load() && undoManager.canUndo(); }

bool ParamHistory::canRedo() const { return replacing.load() == 0 && ! clearPending.load() && undoManager.canRedo(); }

void ParamHistory::beginReplace() noexcept { replacing.fetch_add (1); }

void ParamHistory::endReplace()
{
    // In this order: an edit opened from here on either began before the count
    // moved (and records nothing) or finds the clear due when it closes, so its step
    // comes after the clear; undo and redo stay refused until the clear is due.
    replacements.fetch_add (1);
    clearPending.store (true);
    replacing.fetch_sub (1);
    clearIfPending();
}

void ParamHistory::clearIfPending()
{
    // Clearing inside the undo manager's undo or redo would delete the step it is
    // running; the clear stays due until it has returned.
    if (onMessageThread() && ! undoManager.isPerformingUndoRedo() && clearPending.exchange (false))
        undoManager.clearUndoHistory();
}

void writeInGesture (juce::RangedAudioParameter& parameter, float realValue)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (realValue));
    parameter.endChangeGesture();
}

} // namespace farrow
