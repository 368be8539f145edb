// Fuzz target: the host's state block, as setStateInformation gets it. After any
// input the board is sane, and the state it writes is read back as the same board.
#include "fuzz/FuzzRig.h"

#include "plugin/state/SafeXml.h"

#include <climits>

using namespace farrow::fuzz;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    auto& rig = Rig::get();
    auto& p = rig.processor();
    rig.startFresh();

    p.setStateInformation (data, (int) std::min (size, (size_t) INT_MAX));
    Rig::checkBoard (p);

    juce::MemoryBlock saved;
    p.getStateInformation (saved);
    const auto document = farrow::xml::parseBinary (saved.getData(), (int) saved.getSize());
    require (document != nullptr, "our own state is refused by our reader");

    auto& twin = rig.twin();
    require (twin.readState (*document, false), "our own state is refused by readState");
    require (Rig::sameBoard (p, twin), "a state read back is another board");
    require (twin.getPresetName() == p.getPresetName(), "a preset name read back differs");
    require (twin.getPresetFile() == p.getPresetFile(), "a preset file read back differs");
    for (int s = 0; s < farrow::numSlots; ++s)
        require (twin.getSlotPresetName (s) == p.getSlotPresetName (s), "a slot preset name read back differs");
    require (twin.uiScale.load() == p.uiScale.load(), "a UI scale read back differs");
    return 0;
}
