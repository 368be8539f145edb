// Loading the factory board presets into FarrowdeckAudioProcessor, and the slot
// writer the pedal presets share.
#include "plugin/PluginProcessor.h"

#include <cmath>

using farrow::slotParam;

bool FarrowdeckAudioProcessor::loadFactoryPreset (int index, juce::String& error)
{
    const auto& presets = farrow::factory::chainPresets();
    if (index < 0 || index >= (int) presets.size())
    {
        error = "There is no such preset";
        return false;
    }
    return loadChainPreset (presets[(size_t) index], error);
}

bool FarrowdeckAudioProcessor::loadChainPreset (const farrow::factory::ChainPreset& preset, juce::String& error)
{
    // Every recipe error is found here, before anything is written.
    farrow::factory::ChainValues values;
    if (! farrow::factory::readChain (preset, values, error))
        return false;

    return loadBoard (
        [&]
        {
            for (int s = 0; s < farrow::numSlots; ++s)
                writeSlot (s, values.slots[(size_t) s], true);

            const auto& b = values.board;
            writeParam (farrow::pInput, b.input);
            writeParam (farrow::pOutput, b.output);
            writeParam (farrow::pMix, b.mix);
            writeParam (farrow::pLowKeep, b.lowKeep);
            writeParam (farrow::pGate, b.gate);
            writeParam (farrow::pLimiter, 1.0f);
            writeParam (farrow::pDcBlock, 1.0f);

            clearModulation();
            for (int m = 0; m <= farrow::numMacros; ++m)
                writeParam (farrow::pMorph + m, 0.0f);

            setBoardNames ({ preset.name, juce::File(), {}, {} });
            return true;
        });
}

int FarrowdeckAudioProcessor::getCurrentFactoryPreset() const
{
    const std::lock_guard<std::mutex> lock (stateLock);
    // A board the user's file holds, even one gone since a project was saved with it,
    // is never the factory preset of its name.
    if (presetFile != juce::File() || lostPresetFile.isNotEmpty() || presetName.isEmpty())
        return -1;

    const auto& presets = farrow::factory::chainPresets();
    for (size_t i = 0; i < presets.size(); ++i)
        if (presetName == presets[i].name)
            return (int) i;
    return -1;
}

void FarrowdeckAudioProcessor::writeSlot (int slot, const farrow::factory::SlotValues& values, bool withPedal)
{
    if (! farrow::isSlot (slot))
        return;

    const Edit edit (*this);
    if (! edit)
        return;

    if (withPedal)
    {
        setPedal (slot, values.pedal);
        writeParam (slotParam (slot, farrow::offOn), values.on ? 1.0f : 0.0f);
    }

    for (int k = 0; k < farrow::factory::SlotValues::numControls; ++k)
        if (std::isfinite (values.control (k))) // a value that is not a number keeps the knob where it is
            writeParam (slotParam (slot, farrow::offDrive + k), values.control (k));
}
