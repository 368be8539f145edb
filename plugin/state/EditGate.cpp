#include "plugin/state/EditGate.h"

namespace farrow
{

bool EditGate::beginEdit (WhileEditing reads)
{
    for (;;)
    {
        uint64_t replacements = 0;
        {
            const std::lock_guard<std::mutex> guard (lock);
            if (replacing)
                return false;
            if (edits > 0 || reads == WhileEditing::boardAsItStands || ! writeDocument)
            {
                ++edits;
                return true;
            }
            replacements = started;
        }

        // Written before anything changes, outside the lock (a host may read meanwhile).
        // Edits come from the message thread alone, so no other edit begins in between.
        auto before = writeDocument();

        // A replacement that began meanwhile may have changed part of what was written,
        // or be under way now: written again, or the edit refused. The edit counts from
        // the same look, so that no replacement starts between the two.
        const std::lock_guard<std::mutex> guard (lock);
        if (replacing)
            return false;
        if (started != replacements)
            continue;
        ++edits;
        ++editsKeeping;
        boardBeforeEdit = std::move (before);
        return true;
    }
}

void EditGate::endEdit()
{
    Document before; // let go of outside the lock
    {
        const std::lock_guard<std::mutex> guard (lock);
        jassert (edits > 0);
        if (--edits > 0)
            return;
        before = std::exchange (boardBeforeEdit, nullptr);
        if (parked == nullptr)
            return;
        replacing = true; // handed over from the edit, so that nothing comes in between
    }
    applyParked();
}

void EditGate::replace (std::unique_ptr<juce::XmlElement> document)
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        parked = std::move (document);
        if (edits > 0 || replacing)
            return;
        replacing = true;
    }
    applyParked();
}

void EditGate::applyParked()
{
    try
    {
        for (;;)
        {
            Document next;
            {
                const std::lock_guard<std::mutex> guard (lock);
                applying = nullptr;
                if (parked == nullptr)
                {
                    replacing = false;
                    return;
                }
                next = applying = std::exchange (parked, nullptr);
                ++started;
            }

            if (applyDocument)
                applyDocument (*next);
        }
    }
    catch (...)
    {
        // Memory running out on a huge document, say. The gate is let go of all the
        // same, or every later edit would be refused and the host handed this
        // document as the board for ever. What was parked meanwhile goes too: the
        // board is what the failed application left of it.
        {
            const std::lock_guard<std::mutex> guard (lock);
            applying = nullptr;
            parked = nullptr;
            replacing = false;
        }
        throw;
    }
}

EditGate::Document EditGate::incoming() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return parked != nullptr ? parked : applying;
}

EditGate::Document EditGate::read() const
{
    for (;;)
    {
        uint64_t replacements = 0, keeping = 0;
        {
            const std::lock_guard<std::mutex> guard (lock);
            if (auto document = parked != nullptr ? parked : applying)
                return document;
            if (boardBeforeEdit != nullptr)
                return boardBeforeEdit;
            replacements = started;
            keeping = editsKeeping;
        }

        auto document = writeDocument();

        // A replacement or an edit that began meanwhile may have changed part of what
        // was written: the board is then read again, or what they hand out taken.
        const std::lock_guard<std::mutex> guard (lock);
        if (started == replacements && editsKeeping == keeping)
            return document;
    }
}

} // namespace farrow
