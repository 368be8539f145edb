// Writes pictures of the editor at scale 1 for people to look at and for review:
//
//     farrow_screenshots <folder>
//
// board-fresh.png     a new board, as the editor first opens
// board-busy.png      the busiest factory board preset with audio running through
//                     it, so the meters stand where they would while it plays
// detail-page.png     the details page of a pedal with four extra controls
// colour-panel.png    the colour panel open over the board
//
// It runs under a fresh HOME (the user's colours and presets are not read) and needs
// a display, as the editor's fonts and images do: scripts/screenshot.sh runs it on
// the virtual display. Exits non-zero when a picture could not be written.

#include "engine/Catalogue.h"
#include "plugin/PluginProcessor.h"
#include "plugin/presets/FactoryPresets.h"
#include "tests/plugin/TempHome.h"
#include "ui/board/PluginEditor.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace
{
bool save (juce::Component& editor, const juce::File& folder, const juce::String& name)
{
    const auto picture = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    auto file = folder.getChildFile (name + ".png");
    file.deleteFile();
    bool written = false;
    {
        juce::FileOutputStream out (file);
        written = out.openedOk() && juce::PNGImageFormat().writeImageToStream (picture, out);
    }
    std::cout << (written ? "wrote " : "could not write ") << file.getFullPathName() << "\n";
    return written;
}

/** The factory board preset with the most pedals in its chain. */
int busiestFactoryPreset()
{
    const auto& presets = farrow::factory::chainPresets();
    int best = 0, most = -1;
    for (int i = 0; i < (int) presets.size(); ++i)
    {
        const int pedals = juce::String (presets[(size_t) i].chain).retainCharacters (">").length() + 1;
        if (pedals > most)
        {
            best = i;
            most = pedals;
        }
    }
    return best;
}

/** The first pedal of the catalogue that names all four extra controls. */
int pedalWithFourExtras()
{
    for (const auto* info : farrow::dsp::pedalList())
        if (std::all_of (std::begin (info->extras), std::end (info->extras),
                         [] (const farrow::dsp::ExtraInfo& extra) { return extra.name != nullptr; }))
            return info->id;
    return 0;
}

/** Plays a second of a plucked, decaying chord through the processor, ticking the
    board view as its timer would, so the meters and reduction bars hold their levels. */
void play (FarrowdeckAudioProcessor& processor, FarrowdeckContent& board)
{
    constexpr double rate = 48000.0;
    constexpr int block = 512;
    processor.prepareToPlay (rate, block);

    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    juce::Random random (19);
    const double notes[] = { 82.4, 123.5, 164.8, 207.7 };
    int sample = 0;
    for (int b = 0; b < (int) (rate / block); ++b)
    {
        for (int i = 0; i < block; ++i, ++sample)
        {
            const double t = sample / rate;
            const double envelope = std::exp (-3.0 * std::fmod (t, 0.5));
            double v = 0.0;
            for (const double f : notes)
                v += std::sin (2.0 * juce::MathConstants<double>::pi * f * t);
            v = 0.18 * envelope * v + 0.002 * (random.nextFloat() - 0.5);
            buffer.setSample (0, i, (float) v);
            buffer.setSample (1, i, (float) v);
        }
        processor.processBlock (buffer, midi);
        if (b % 3 == 2)
            board.timerCallback();
    }
}
} // namespace

int main (int argc, char* argv[])
{
    const juce::File folder =
        juce::File::getCurrentWorkingDirectory().getChildFile (argc > 1 ? argv[1] : "screenshots");
    folder.createDirectory();

    farrow::test::TempHome home; // before JUCE reads any user folder
    juce::ScopedJuceInitialiser_GUI gui;
    bool ok = true;

    {
        FarrowdeckAudioProcessor processor;
        FarrowdeckAudioProcessorEditor editor (processor);
        editor.content.timerCallback();
        ok = save (editor, folder, "board-fresh") && ok;

        processor.choosePedal (2, pedalWithFourExtras());
        editor.content.timerCallback();
        editor.content.showDetails (2);
        ok = save (editor, folder, "detail-page") && ok;
        editor.content.detailPanel.hide();
        processor.choosePedal (2, 0);
        editor.content.timerCallback();

        editor.content.colourPanel.setVisible (true);
        editor.content.colourPanel.toFront (false);
        ok = save (editor, folder, "colour-panel") && ok;
    }

    {
        FarrowdeckAudioProcessor processor;
        FarrowdeckAudioProcessorEditor editor (processor);
        juce::String error;
        if (! processor.loadFactoryPreset (busiestFactoryPreset(), error))
        {
            std::cout << "could not load the factory preset: " << error << "\n";
            return 1;
        }
        play (processor, editor.content);
        ok = save (editor, folder, "board-busy") && ok;
    }

    return ok ? 0 : 1;
}
