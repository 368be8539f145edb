#include "plugin/state/EditGate.h"

namespace farrow
{

bool EditGate::beginEdit()
{
    const std::lock_guard<std::mutex> guard (lock);
    if (replacing)
        return false;
    ++edits;
    return true;
}

void EditGate::endEdit()
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        jassert (edits > 0);
        if (--edits > 0 || parked == nullptr)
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

EditGate::Document EditGate::read (const std::function<Document()>& write) const
{
    for (;;)
    {
        uint64_t before = 0;
        {
            const std::lock_guard<std::mutex> guard (lock);
            if (auto document = parked != nullptr ? parked : applying)
                return document;
            before = started;
        }

        auto document = write();

        // A replacement that began meanwhile may have changed part of what write
        // read: the board is then read again, or the replacement handed out.
        const std::lock_guard<std::mutex> guard (lock);
        if (started == before)
            return document;
    }
}

} // namespace farrow
