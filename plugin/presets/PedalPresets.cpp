// Pedal presets of FarrowdeckAudioProcessor: a slot's settings for one pedal kind,
// from the pedal's defaults, the factory library or the user's own files.
#include "plugin/PluginProcessor.h"

#include "engine/Catalogue.h"
#include "plugin/files/FileWriter.h"
#include "plugin/files/UserFiles.h"
#include "plugin/params/Numbers.h"
#include "plugin/params/ValueText.h"
#include "plugin/presets/PresetNames.h"
#include "plugin/state/SafeXml.h"

#include <algorithm>
#include <cmath>

using farrow::slotParam;

namespace
{
constexpr const char* extension = farrow::pedalPresetExtension;

/** The attributes of a pedal preset file in their order, the slot parameter each holds and its limits. */
struct Field
{
    const char* attribute;
    int offset;
    float low, high;
};

constexpr Field fields[] = {
    { "Drive", farrow::offDrive, 0.0f, 1.0f },    { "Char", farrow::offChar, 0.0f, 1.0f },
    { "Level", farrow::offLevel, -24.0f, 12.0f }, { "Hp", farrow::offHp, 20.0f, 20000.0f },
    { "Lp", farrow::offLp, 20.0f, 20000.0f },     { "Mix", farrow::offMix, 0.0f, 1.0f },
    { "X1", farrow::offX1, 0.0f, 1.0f },          { "X2", farrow::offX2, 0.0f, 1.0f },
    { "X3", farrow::offX3, 0.0f, 1.0f },          { "X4", farrow::offX4, 0.0f, 1.0f },
};

/** A pedal preset file is outside input: only a regular file of a sane size is
        read, and it is parsed from memory and checked first, so that nothing else is
        ever fetched and no crafted nesting reaches the parser. */
std::unique_ptr<juce::XmlElement> readPresetFile (const juce::File& file)
{
    constexpr juce::int64 largest = 16 * 1024; // a preset is a few hundred bytes
    juce::String text;
    if (! farrow::files::readSmallFile (file, text, largest))
        return nullptr;
    return farrow::xml::parse (text);
}

/** The document of a user file when it is a preset of pedal; null otherwise. */
std::unique_ptr<juce::XmlElement> readPresetOf (const juce::File& file, int pedal)
{
    auto xml = readPresetFile (file);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase ("FarrowPedal")
        || farrow::readWholeNumber (xml->getStringAttribute ("pedal")) != pedal)
        return nullptr;
    return xml;
}

/** Reads a user file's values over the defaults; false when it is not a preset of this pedal. */
bool readUserFile (const juce::File& file, int pedal, farrow::factory::SlotValues& values)
{
    const auto xml = readPresetOf (file, pedal);
    if (xml == nullptr)
        return false;

    for (const auto& f : fields)
        if (xml->hasAttribute (f.attribute))
        {
            // A number that is not finite keeps the default.
            const double v = farrow::readNumber (xml->getStringAttribute (f.attribute));
            if (std::isfinite (v))
                values.control (f.offset - farrow::offDrive) =
                    (float) juce::jlimit ((double) f.low, (double) f.high, v);
        }
    return true;
}
} // namespace

//==============================================================================
const farrow::dsp::PedalInfo* FarrowdeckAudioProcessor::slotPedal (int slot) const
{
    if (! farrow::isSlot (slot))
        return nullptr;
    return farrow::dsp::findPedal (farrow::wholeNumber (rawValue (slotParam (slot, farrow::offType))));
}

juce::File FarrowdeckAudioProcessor::getPedalPresetFolder (int pedal)
{
    return farrow::files::musicFolder()
        .getChildFile ("Pedal Presets")
        .getChildFile (juce::File::createLegalFileName (farrow::dsp::pedalName (pedal)));
}

juce::Array<FarrowdeckAudioProcessor::PedalPresetRef> FarrowdeckAudioProcessor::findPedalPresets (int pedal)
{
    juce::Array<PedalPresetRef> list;
    if (farrow::dsp::findPedal (pedal) == nullptr)
        return list;

    list.add ({ "Default", PedalPresetRef::Kind::pedalDefault, {}, nullptr });

    for (const auto& preset : farrow::factory::pedalPresets())
        if (preset.pedal == pedal)
            list.add ({ preset.name, PedalPresetRef::Kind::factory, {}, &preset });

    auto files = farrow::files::listFolder (getPedalPresetFolder (pedal), extension).files;
    farrow::files::sortNaturally (files);
    for (const auto& file : files)
        list.add ({ file.getFileNameWithoutExtension(), PedalPresetRef::Kind::userFile, file, nullptr });

    return list;
}

bool FarrowdeckAudioProcessor::isPedalPresetFile (const juce::File& file, int pedal)
{
    return readPresetOf (file, pedal) != nullptr;
}

juce::String FarrowdeckAudioProcessor::getSlotPresetName (int slot) const
{
    const std::lock_guard<std::mutex> lock (stateLock);
    return slotPresets[(size_t) juce::jlimit (0, farrow::numSlots - 1, slot)];
}

void FarrowdeckAudioProcessor::setSlotPresetName (int slot, const juce::String& name)
{
    const std::lock_guard<std::mutex> lock (stateLock);
    slotPresets[(size_t) juce::jlimit (0, farrow::numSlots - 1, slot)] = name;
}

void FarrowdeckAudioProcessor::setSlotPresetNameInStep (int slot, const juce::String& name)
{
    // Left standing after an undo, the name would call the slot by a preset it no
    // longer holds, and "Save over" would write the slot into that preset's file.
    const auto before = getSlotPresetName (slot);
    if (before == name)
        return;
    setSlotPresetName (slot, name);
    history->attachToStep ([this, slot, before] { setSlotPresetName (slot, before); },
                           [this, slot, name] { setSlotPresetName (slot, name); });
}

juce::File FarrowdeckAudioProcessor::getSlotPresetFile (int slot) const
{
    slot = juce::jlimit (0, farrow::numSlots - 1, slot);
    const auto fileName = farrow::presetFileName (getSlotPresetName (slot), extension);
    if (fileName.isEmpty())
        return {};

    const int pedal = farrow::wholeNumber (rawValue (slotParam (slot, farrow::offType)));
    const auto file = getPedalPresetFolder (pedal).getChildFile (fileName + extension);
    return file.existsAsFile() ? file : juce::File();
}

bool FarrowdeckAudioProcessor::loadPedalPreset (int slot, const PedalPresetRef& ref, juce::String& error)
{
    const auto* pedal = slotPedal (slot);
    if (pedal == nullptr)
    {
        error = "There is no pedal in that slot";
        return false;
    }

    auto values = farrow::factory::SlotValues::freshFor (*pedal);
    const auto notOurs = " is not a preset of " + juce::String (pedal->name);

    if (ref.kind == PedalPresetRef::Kind::userFile)
    {
        if (! readUserFile (ref.file, pedal->id, values))
        {
            error = ref.file.getFileName() + notOurs;
            return false;
        }
    }
    else if (ref.kind == PedalPresetRef::Kind::factory)
    {
        if (ref.preset == nullptr || ref.preset->pedal != pedal->id)
        {
            error = ref.name + notOurs;
            return false;
        }
        if (! farrow::factory::readSettings (*pedal, ref.preset->settings, values, error))
            return false;
    }

    const Edit edit (*this);
    if (! edit)
        return false; // a host's restore is being applied: it replaces the board anyway
    writeSlot (slot, values, false);
    setSlotPresetNameInStep (slot, ref.name);
    return true;
}

bool FarrowdeckAudioProcessor::savePedalPreset (int slot, const juce::String& name, juce::String& error)
{
    const auto* pedal = slotPedal (slot);
    if (pedal == nullptr)
    {
        error = "There is no pedal in that slot";
        return false;
    }

    const auto fileName = farrow::presetFileName (name, extension);
    if (fileName.isEmpty())
    {
        error = "A preset needs a name";
        return false;
    }

    const auto folder = getPedalPresetFolder (pedal->id);
    const auto file = folder.getChildFile (fileName + extension);

    // The values saved, and the name made the slot's preset, are one board's: a
    // restore that came in between would otherwise lend the file some of its values,
    // or its slot this preset's name. One that has just put another pedal in the slot
    // replaced the board the user meant to save.
    const PresetHold hold (*this);
    if (! hold || slotPedal (slot) != pedal)
    {
        error = "Could not write " + file.getFullPathName() + ": " + restoringNow;
        return false;
    }

    // Only a preset of this pedal is ever replaced, looked at just before the write:
    // the writer follows a link, and one in the folder may lead to any of the user's
    // files, which a preset written there would spoil.
    if (farrow::files::isNameTaken (file) && ! isPedalPresetFile (file, pedal->id))
    {
        error = "Could not write " + file.getFullPathName() + ": it is not a preset of " + juce::String (pedal->name);
        return false;
    }

    juce::XmlElement xml ("FarrowPedal");
    xml.setAttribute ("version", "1");
    xml.setAttribute ("pedal", pedal->id);
    xml.setAttribute ("pedalName", pedal->name);
    for (const auto& f : fields)
        xml.setAttribute (f.attribute, (double) rawValue (slotParam (slot, f.offset)));

    folder.createDirectory();
    if (! farrow::files::writeDocument (xml, file, error))
        return false;

    const std::lock_guard<std::mutex> lock (stateLock);
    slotPresets[(size_t) slot] = fileName;
    return true;
}
