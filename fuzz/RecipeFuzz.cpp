// Fuzz target: the factory recipe reader. The input's first line is a board
// preset's chain recipe, the rest its board recipe; the whole text is also read as
// every pedal's settings list. What a recipe reads lies inside the limits its
// values are given, and a chain that reads loads into the processor.
#include "fuzz/FuzzRig.h"

#include "plugin/presets/FactoryPresets.h"

using namespace farrow::fuzz;
namespace factory = farrow::factory;

namespace
{
bool within (float v, float low, float high) { return std::isfinite (v) && v >= low && v <= high; }

void checkSlot (const factory::SlotValues& v)
{
    require (within (v.drive, 0, 1) && within (v.character, 0, 1) && within (v.mix, 0, 1), "a knob outside 0..1");
    require (within (v.level, -24, 12), "a level outside -24..12 dB");
    require (within (v.hp, 20, 20000) && within (v.lp, 20, 20000), "a filter outside 20..20000 Hz");
    for (const float x : v.extras)
        require (within (x, 0, 1), "an extra control outside 0..1");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    auto& rig = Rig::get();
    const auto text = textOf (data, size);

    for (const auto* pedal : farrow::dsp::pedalList())
    {
        auto values = factory::SlotValues::freshFor (*pedal);
        juce::String error;
        if (factory::readSettings (*pedal, text, values, error))
            checkSlot (values);
        else
            require (error.isNotEmpty(), "a refused settings list without a message");
    }

    const auto chain = text.upToFirstOccurrenceOf ("\n", false, false);
    const auto board = text.fromFirstOccurrenceOf ("\n", false, false);
    const factory::ChainPreset preset { "Input", "Mix", "Delay", chain.toRawUTF8(), board.toRawUTF8() };

    factory::ChainValues values;
    juce::String error;
    if (! factory::readChain (preset, values, error))
    {
        require (error.startsWith ("Input: "), "a refused chain without its preset's name");
        return 0;
    }

    for (const auto& slot : values.slots)
        checkSlot (slot);
    const auto& b = values.board;
    require (within (b.input, -24, 24) && within (b.output, -24, 12) && within (b.mix, 0, 1)
                 && within (b.lowKeep, 20, 300) && within (b.gate, -80, 0),
             "a board value outside its limits");

    auto& p = rig.processor();
    rig.startFresh();
    require (p.loadChainPreset (preset, error), "a chain that reads does not load");
    Rig::checkBoard (p);
    return 0;
}
