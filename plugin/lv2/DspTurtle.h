#pragma once

/*  Mends the plug-in description (dsp.ttl) that JUCE's LV2 wrapper writes at build
    time, so that LV2 hosts see our parameters as the other formats do. It runs in a
    build step right after the wrapper's own (plugin/lv2/MendTurtle.cpp), a program
    of one thread, and owns nothing; it reads only the parameter table and the pedal
    catalogue.

    What the wrapper gets wrong, and what this writes instead:
    - A discrete parameter's scale points carry its normalised value (0, 0.333333,
      0.666667, 1 for the four Oversampling choices) while LV2 values are plain
      (0..3): a host menu built from them sets the wrong mode. The choice rows get
      points at their plain indices, labelled with the table's choice names.
    - A whole-number parameter has no scale points at all: "Slot N Pedal" reaches
      a host as a bare number 0..127. The pedal rows get one point per id in use,
      "Empty" for 0 and each catalogue pedal by the name its text gives.
    - The maker's mail is written as an empty IRI, which hosts read as the file's
      own address. The plug-in has no maker mail, so any mail that is not a mailto:
      address goes.

    Before it writes anything it checks that the file declares every table row, and
    no other parameter, with the table's default, minimum and maximum; a file that
    does not is refused, so that a wrapper writing otherwise fails the build instead
    of shipping a description that disagrees with the plug-in.
*/

#include <juce_core/juce_core.h>

namespace farrow::lv2
{

/** The mended text of a dsp.ttl as JUCE's wrapper wrote it, or, when the text does
    not describe the table's parameters, false with the reason in `error`. Mending a
    mended text gives the same text. */
bool mendDspTurtle (const juce::String& written, juce::String& mended, juce::String& error);

} // namespace farrow::lv2
