#pragma once

#include <juce_core/juce_core.h>

// How a typed preset name becomes a file name, the same for board and pedal presets.
// A pure function of its text, used on the message thread; owns nothing.
namespace farrow
{

/** The file name, without its extension, under which a typed preset name is
    saved, looked up, renamed and deleted: the trimmed name made a legal file
    name, without leading "~" (which the framework would read as the home folder,
    taking the file out of its preset folder). Empty when no name is left, which
    callers refuse with "A preset needs a name". */
inline juce::String presetFileName (const juce::String& typed)
{
    auto name = juce::File::createLegalFileName (typed.trim());
    while (name.startsWithChar ('~'))
        name = name.substring (1).trimStart();
    return name.trimEnd();
}

} // namespace farrow
