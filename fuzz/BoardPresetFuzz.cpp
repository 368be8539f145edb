// Fuzz target: a board preset file, as loadPreset reads it from the preset folder.
// A load either succeeds or says why and changes nothing; what it loads is saved
// and loaded back as the same board.
#include "fuzz/FuzzRig.h"

using namespace farrow::fuzz;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    auto& rig = Rig::get();
    auto& p = rig.processor();
    rig.startFresh();

    const auto folder = FarrowdeckAudioProcessor::getPresetFolder();
    const auto file = Rig::writeFile (folder.getChildFile ("Input.farrowpreset"), data, size);

    juce::String error;
    const bool loaded = p.loadPreset (file, error);
    Rig::checkBoard (p);

    if (! loaded)
    {
        require (error == "Input.farrowpreset is not a Farrowdeck preset", "a refusal with another message");
        require (Rig::sameBoard (p, rig.twin()), "a refused preset changed the board");
        return 0;
    }

    const auto copy = folder.getChildFile ("Saved.farrowpreset");
    require (p.savePreset (copy, error), "a loaded board cannot be saved");
    require (rig.twin().loadPreset (copy, error), "our own preset is refused");
    require (Rig::sameBoard (p, rig.twin()), "a preset saved and loaded back is another board");
    return 0;
}
