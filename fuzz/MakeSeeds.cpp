// Writes the seed corpora of the fuzz targets, made by the program's own writers
// from real boards: fresh, a rich one with every kind of state, and a few factory
// presets. Run as the first test of the fuzz build, with the folder to fill:
//   farrow_fuzz_seeds <folder>   (makes <folder>/seeds/<target> and <folder>/corpus/<target>)
#include "fuzz/FuzzRig.h"

#include "plugin/files/Settings.h"
#include "plugin/presets/FactoryPresets.h"

#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

using namespace farrow::fuzz;
using farrow::slotParam;

namespace
{
const char* const targets[] = { "state",      "board_preset", "pedal_preset",  "preferences",
                                "typed_text", "recipe",       "preset_folders" };

/** Pedals, skewed filters, oversampling, depths of both signs, a macro name, a
    morph end, absolute mode, and names a writer must escape. */
void buildRichBoard (FarrowdeckAudioProcessor& p)
{
    auto setReal = [&p] (int index, float value)
    {
        auto* param = p.params[(size_t) index];
        param->setValueNotifyingHost (param->convertTo0to1 (value));
    };

    const auto pedals = farrow::dsp::pedalList();
    p.choosePedal (0, pedals[3]->id);
    p.choosePedal (2, pedals[20]->id);
    p.choosePedal (4, pedals[40]->id);
    setReal (slotParam (2, farrow::offOn), 0.0f);
    setReal (slotParam (0, farrow::offDrive), 0.8123f);
    setReal (slotParam (0, farrow::offHp), 150.0f);
    setReal (slotParam (4, farrow::offLevel), -7.25f);
    setReal (farrow::pLowKeep, 140.0f);
    setReal (farrow::pOversampling, 1.0f);
    setReal (farrow::pMorph, 0.3f);

    p.setDepth (1, slotParam (0, farrow::offDrive), 0.42f);
    p.setDepth (8, farrow::pGate, -0.9f);
    p.setDepth (0, farrow::pOutput, -0.6f);
    p.setMacroName (2, "Wob & <ble>");
    p.setMorphEnd (false);
    p.setMorphAbsolute (true);
    p.uiScale.store (1.5f);
    p.setCurrentPreset ("Bright \"quoted\" \xc3\xa9t\xc3\xa9", {});
}

void save (const juce::File& folder, const juce::String& name, const void* data, size_t size)
{
    folder.getChildFile (name).replaceWithData (data, size);
}

void save (const juce::File& folder, const juce::String& name, const juce::String& text)
{
    save (folder, name, text.toRawUTF8(), text.getNumBytesAsUTF8());
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: farrow_fuzz_seeds <folder>\n";
        return 2;
    }

    const juce::File root (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    std::map<juce::String, juce::File> seeds;
    for (const auto* target : targets)
    {
        seeds[target] = root.getChildFile ("seeds").getChildFile (target);
        seeds[target].deleteRecursively();
        seeds[target].createDirectory();
        root.getChildFile ("corpus").getChildFile (target).createDirectory();
    }
    root.getChildFile ("findings").createDirectory();

    auto& rig = Rig::get();
    auto& p = rig.processor();

    // Boards: fresh, rich, and some factory presets, as host states and board presets.
    struct Board
    {
        juce::String name;
        std::function<void()> build;
    };
    std::vector<Board> boards { { "fresh", [] {} },
                                { "rich", [&p] { buildRichBoard (p); } },
                                { "saved", [&p]
                                  {
                                      // A user preset current: the state names its file.
                                      buildRichBoard (p);
                                      juce::String error;
                                      p.savePreset (FarrowdeckAudioProcessor::getPresetFolder().getChildFile (
                                                        "Saved.farrowpreset"),
                                                    error);
                                  } } };
    for (const int index : { 0, 17, 40, 76 })
        boards.push_back ({ "factory" + juce::String (index), [&p, index]
                            {
                                juce::String error;
                                p.loadFactoryPreset (index, error);
                            } });

    for (const auto& board : boards)
    {
        rig.startFresh();
        board.build();
        juce::MemoryBlock state;
        p.getStateInformation (state);
        save (seeds["state"], board.name, state.getData(), state.getSize());
        save (seeds["board_preset"], board.name, p.writeState (true)->toString());
    }

    // Pedal presets: every factory preset of the six pedals of that target, saved.
    const auto pedals = Rig::presetPedals();
    for (int s = 0; s < farrow::numSlots; ++s)
    {
        rig.startFresh();
        p.choosePedal (s, pedals[(size_t) s]);
        for (const auto& ref : FarrowdeckAudioProcessor::findPedalPresets (pedals[(size_t) s]))
        {
            juce::String error;
            p.loadPedalPreset (s, ref, error);
            p.savePedalPreset (s, "Seed", error);
            const auto file =
                FarrowdeckAudioProcessor::getPedalPresetFolder (pedals[(size_t) s]).getChildFile ("Seed.farrowpedal");
            save (seeds["pedal_preset"], juce::String (pedals[(size_t) s]) + " " + ref.name, file.loadFileAsString());
        }
    }

    // Preferences as the program writes them.
    {
        farrow::settings::saveTooltips (false);
        auto preferences = farrow::settings::openPreferences();
        save (seeds["preferences"], "tooltips", preferences->getFile().loadFileAsString());
        preferences->setValue ("backgroundColour", "ff13161b");
        preferences->setValue ("panelColour", "ff2a2f38");
        preferences->saveIfNeeded();
        save (seeds["preferences"], "colours", preferences->getFile().loadFileAsString());
    }

    // Typed text: what every control shows of a few values, after the byte that
    // picks the target's pedals, and what users type that no control shows.
    std::vector<std::string> texts;
    const auto add = [&texts] (int group, const juce::String& text)
    {
        auto bytes = std::string (1, (char) group) + text.toStdString();
        if (std::find (texts.begin(), texts.end(), bytes) == texts.end())
            texts.push_back (std::move (bytes));
    };
    for (int group = 0; group * farrow::numSlots < (int) farrow::dsp::pedalList().size(); ++group)
    {
        rig.startFresh();
        for (int s = 0; s < farrow::numSlots; ++s)
            p.choosePedal (s, Rig::pedalOfGroup (group, s));
        for (int i = 0; i < farrow::numParams; ++i)
            for (const float norm : { 0.0f, 0.3f, 1.0f })
                add (group, p.textFor (i, p.params[(size_t) i]->convertFrom0to1 (norm)));
    }
    for (const char* typed : { "1/4D", "1/8T", "A4", "C#3", "Eb3", "250 ms", "1.5 s", "off", "1.2k", "440 hz", "maj 7",
                               "4:1", "-6 dB", "+3", "50 %", "nan", "1e999" })
        add (0, typed);
    for (size_t i = 0; i < texts.size(); ++i)
        save (seeds["typed_text"], juce::String ((int) i), texts[i].data(), texts[i].size());

    // Recipes: every factory board preset as chain and board lines, and every pedal preset's settings.
    int n = 0;
    for (const auto& preset : farrow::factory::chainPresets())
        save (seeds["recipe"], "chain" + juce::String (n++), juce::String (preset.chain) + "\n" + preset.board);
    n = 0;
    for (const auto& preset : farrow::factory::pedalPresets())
        save (seeds["recipe"], "pedal" + juce::String (n++), preset.settings);

    // Preset folders: names as archives from other systems leave them (Latin-1
    // letters, a lone continuation byte, an overlong zero), beside UTF-8 ones; each
    // entry is a kind byte and a name, entries end in a zero byte.
    {
        const std::string entries[] = {
            std::string ("\0Voil\xe0", 6) + '\0' + std::string ("\2Voil\xe0", 6),
            std::string ("\1end\xff", 5),
            std::string ("\0Voil\xc3\xa0", 7) + '\0' + "\2Plain" + '\0' + "\1Bass",
            std::string ("\0nul\xc0\x80z", 7) + '\0' + std::string ("\3\x80.farrowpreset", 15),
            std::string ("\3notes.txt\0\0~Tilde\0\2~Tilde", 26),
        };
        n = 0;
        for (const auto& e : entries)
            save (seeds["preset_folders"], "names" + juce::String (n++), e.data(), e.size());
    }

    std::cout << "seeds written under " << root.getFullPathName() << "\n";
    return 0;
}
