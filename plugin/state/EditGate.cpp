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
        }

        if (applyDocument)
            applyDocument (*next);
    }
}

EditGate::Document EditGate::incoming() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return parked != nullptr ? parked : applying;
}

} // namespace farrow
