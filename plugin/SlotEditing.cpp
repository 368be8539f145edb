// Slot editing of FarrowdeckAudioProcessor: pedal choice, stepping, and moving and
// swapping slots. Everything acts through parameter writes (the audio thread
// crossfades to the pedal instance that already exists) and the modulation tables,
// each operation as one edit of the gate and one undo step.
#include "plugin/PluginProcessor.h"

#include <cmath>

using farrow::isSlot;
using farrow::slotParam;

void FarrowdeckAudioProcessor::setPedal (int slot, int id)
{
    if (! isSlot (slot))
        return;

    const Edit edit (*this);
    if (! edit)
        return;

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

    const Edit edit (*this);
    if (! edit)
        return;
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

    arrangeSlots (slotsSwapped (slotA, slotB));
}

void FarrowdeckAudioProcessor::moveSlot (int from, int to)
{
    if (! isSlot (from) || ! isSlot (to) || from == to)
        return;

    // The pedal lands at to; each slot from the one after from up to to takes the
    // contents of its neighbour on the far side from from.
    auto order = slotsInPlace();
    const int d = to > from ? 1 : -1;
    for (int b = from; b != to; b += d)
        order[(size_t) b] = b + d;
    order[(size_t) to] = from;
    arrangeSlots (order);
}

void FarrowdeckAudioProcessor::arrangeSlots (const SlotOrder& order)
{
    const Edit edit (*this);
    if (! edit)
        return;

    // Every value is read before any is written. The pedal ids travel as plain
    // values, so no slot's modulation is cleared.
    std::array<std::array<float, farrow::paramsPerSlot>, farrow::numSlots> values {};
    for (int s = 0; s < farrow::numSlots; ++s)
        for (int k = 0; k < farrow::paramsPerSlot; ++k)
        {
            const auto& p = *params[(size_t) slotParam (s, k)];
            values[(size_t) s][(size_t) k] = p.convertFrom0to1 (p.getValue());
        }

    for (int k = 0; k < farrow::paramsPerSlot; ++k)
        for (int s = 0; s < farrow::numSlots; ++s)
            if (order[(size_t) s] != s)
                writeParam (slotParam (s, k), values[(size_t) order[(size_t) s]][(size_t) k]);

    // The names go with their pedals, on undo and redo too.
    SlotOrder back {};
    for (int s = 0; s < farrow::numSlots; ++s)
        back[(size_t) order[(size_t) s]] = s;
    if (arrangeSlotPresets (order))
        history->attachToStep ([this, back] { arrangeSlotPresets (back); },
                               [this, order] { arrangeSlotPresets (order); });

    arrangeSlotModulation (order);
}

bool FarrowdeckAudioProcessor::arrangeSlotPresets (const SlotOrder& order)
{
    const std::lock_guard<std::mutex> lock (stateLock);
    const auto old = slotPresets;
    for (int s = 0; s < farrow::numSlots; ++s)
        slotPresets[(size_t) s] = old[(size_t) order[(size_t) s]];
    return slotPresets != old;
}
