// Fuzz target: a pedal preset file, as loadPedalPreset reads a user's file, offered
// to six slots holding six different pedals. A load either succeeds or says why and
// changes nothing; what it loads is saved and loaded back as the same slot.
#include "fuzz/FuzzRig.h"

using namespace farrow::fuzz;
using Ref = FarrowdeckAudioProcessor::PedalPresetRef;

namespace
{
/** The state of a board with the six pedals, made once. */
const juce::MemoryBlock& pedalBoard()
{
    static const juce::MemoryBlock board = []
    {
        auto& p = Rig::get().processor();
        const auto pedals = Rig::presetPedals();
        for (int s = 0; s < farrow::numSlots; ++s)
            p.choosePedal (s, pedals[(size_t) s]);
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }();
    return board;
}

std::array<float, farrow::paramsPerSlot> slotValues (const FarrowdeckAudioProcessor& p, int slot)
{
    std::array<float, farrow::paramsPerSlot> values {};
    for (int k = 0; k < farrow::paramsPerSlot; ++k)
        values[(size_t) k] = p.params[(size_t) farrow::slotParam (slot, k)]->getValue();
    return values;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    auto& rig = Rig::get();
    auto& p = rig.processor();
    auto& twin = rig.twin();
    rig.startFrom (pedalBoard());

    const auto pedals = Rig::presetPedals();
    const auto file = Rig::writeFile (rig.home.getChildFile ("Input.farrowpedal"), data, size);

    for (int s = 0; s < farrow::numSlots; ++s)
    {
        const auto before = slotValues (p, s);
        juce::String error;
        const bool loaded = p.loadPedalPreset (s, { "Input", Ref::Kind::userFile, file, nullptr }, error);
        Rig::checkBoard (p);

        if (! loaded)
        {
            require (error.startsWith ("Input.farrowpedal is not a preset of "), "a refusal with another message");
            require (slotValues (p, s) == before, "a refused preset changed the slot");
            continue;
        }

        require (p.savePedalPreset (s, "Saved", error), "a loaded slot cannot be saved");
        const auto saved =
            FarrowdeckAudioProcessor::getPedalPresetFolder (pedals[(size_t) s]).getChildFile ("Saved.farrowpedal");
        require (twin.loadPedalPreset (s, { "Saved", Ref::Kind::userFile, saved, nullptr }, error),
                 "our own pedal preset is refused");

        const auto ours = slotValues (p, s), back = slotValues (twin, s);
        for (int k = 0; k < farrow::paramsPerSlot; ++k)
            require (std::abs (ours[(size_t) k] - back[(size_t) k]) <= 1.0e-5f,
                     "a pedal preset saved and loaded back is another slot");
    }
    return 0;
}
