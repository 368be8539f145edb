// Build step run after JUCE's LV2 wrapper has written the bundle's dsp.ttl: mends
// it in place (see DspTurtle.h). Usage: farrow_lv2_turtle <path to dsp.ttl>. Fails
// the build, with the reason on the error stream, when the file does not describe
// the plug-in's parameters.
#include "plugin/lv2/DspTurtle.h"

#include <iostream>

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: farrow_lv2_turtle <path to dsp.ttl>\n";
        return 2;
    }

    const juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    if (! file.existsAsFile())
    {
        std::cerr << file.getFullPathName() << ": no such file\n";
        return 1;
    }

    juce::String mended, error;
    if (! farrow::lv2::mendDspTurtle (file.loadFileAsString(), mended, error))
    {
        std::cerr << file.getFullPathName() << ": " << error << "\n";
        return 1;
    }

    if (! file.replaceWithText (mended, false, false, "\n"))
    {
        std::cerr << file.getFullPathName() << ": cannot be written\n";
        return 1;
    }

    return 0;
}
