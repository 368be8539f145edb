// Slot editing of FarrowdeckAudioProcessor: pedal choice, stepping and slot swaps.
// Everything acts through parameter writes (the audio thread crossfades to the
// pedal instance that already exists) and the modulation tables.
#include "plugin/PluginProcessor.h"

#include <cmath>

using farrow::isSlot;
using farrow::slotParam;

void FarrowdeckAudioProcessor::setPedal (int slot, int id)
{
    if (! isSlot (slot))
        return;

    const farrow::ParamHistory::ScopedGroup group (*history);

    // A new pedal starts free of the old one's modulation and preset; the same
    // pedal again only has its extras set back.
    if (id != (int) std::lround (rawValue (slotParam (slot, farrow::offType))))
        clearSlotModulation (slot);

    writeParam (slotParam (slot, farrow::offType), (float) id);

    if (const auto* info = farrow::dsp::findPedal (id))
        for (int x = 0; x < 4; ++x)
        {
            const auto& extra = info->extras[x];
            writeParam (slotParam (slot, farrow::offX1 + x), extra.name != nullptr ? extra.defaultValue : 0.5f);
        }
}

void FarrowdeckAudioProcessor::choosePedal (int slot, int id)
{
    if (! isSlot (slot))
        return;

    const farrow::ParamHistory::ScopedGroup group (*history);
    setPedal (slot, id);
    if (const auto* info = farrow::dsp::findPedal (id))
        writeParam (slotParam (slot, farrow::offMix), info->mixDefault);
}

void FarrowdeckAudioProcessor::stepPedal (int slot, int step)
{
    const auto list = farrow::dsp::pedalList();
    if (! isSlot (slot) || list.empty())
        return;

    const auto count = (long long) list.size();
    const int current = (int) std::lround (rawValue (slotParam (slot, farrow::offType)));

    long long position = -1;
    for (size_t e = 0; e < list.size(); ++e)
        if (list[e]->id == current)
        {
            position = (long long) e;
            break;
        }

    if (position >= 0)
        position = (count + (position + step) % count) % count;
    else
        position = step >= 1 ? 0 : count - 1;

    choosePedal (slot, list[(size_t) position]->id);
}

void FarrowdeckAudioProcessor::swapSlots (int slotA, int slotB)
{
    if (! isSlot (slotA) || ! isSlot (slotB) || slotA == slotB)
        return;

    const farrow::ParamHistory::ScopedGroup group (*history);

    // The pedal ids travel as plain values, so neither slot's modulation is cleared.
    for (int k = 0; k < farrow::paramsPerSlot; ++k)
    {
        auto& a = *params[(size_t) slotParam (slotA, k)];
        auto& b = *params[(size_t) slotParam (slotB, k)];
        const float valueA = a.convertFrom0to1 (a.getValue());
        const float valueB = b.convertFrom0to1 (b.getValue());
        writeParam (slotParam (slotA, k), valueB);
        writeParam (slotParam (slotB, k), valueA);
    }

    // The names go with their pedals, on undo and redo too (a swap is its own inverse).
    const auto swapNames = [this, slotA, slotB]
    {
        const std::lock_guard<std::mutex> lock (stateLock);
        std::swap (slotPresets[(size_t) slotA], slotPresets[(size_t) slotB]);
    };
    swapNames();
    history->attachToStep (swapNames, swapNames);

    swapSlotDepths (slotA, slotB);
}

void FarrowdeckAudioProcessor::rotateSlotPresets (int from, int to)
{
    if (! isSlot (from) || ! isSlot (to) || from == to)
        return;

    const farrow::ParamHistory::ScopedGroup group (*history);
    rotateSlotPresetNames (from, to);
    history->attachToStep ([this, from, to] { rotateSlotPresetNames (to, from); },
                           [this, from, to] { rotateSlotPresetNames (from, to); });
}

void FarrowdeckAudioProcessor::rotateSlotPresetNames (int from, int to)
{
    const std::lock_guard<std::mutex> lock (stateLock);
    const int d = to > from ? 1 : -1;
    auto moving = std::move (slotPresets[(size_t) from]);
    for (int b = from; b != to; b += d)
        slotPresets[(size_t) b] = std::move (slotPresets[(size_t) (b + d)]);
    slotPresets[(size_t) to] = std::move (moving);
}
