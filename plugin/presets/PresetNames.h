#pragma once

#include "plugin/files/UserFiles.h"

#include <juce_core/juce_core.h>

// How a typed preset name becomes a file name, the same for board and pedal presets.
// Pure functions of their text, used on the message thread; they own nothing.
namespace farrow
{

constexpr const char* boardPresetExtension = ".farrowpreset";
constexpr const char* pedalPresetExtension = ".farrowpedal";

/** The longest file name, in bytes, that Linux file systems take. */
constexpr int maxFileNameBytes = 255;

/** name, cut after its last whole character that lets name followed by extension fit
    in maxFileNameBytes bytes of UTF-8 (a file system counts bytes, and an accented
    letter is two of them), without white space at the cut. A save's temporary file
    has a short name of its own, so it needs no room here. */
inline juce::String fitFileName (const juce::String& name, const juce::String& extension)
{
    const auto room = maxFileNameBytes - (int) extension.getNumBytesAsUTF8();
    if ((int) name.getNumBytesAsUTF8() <= room)
        return name;

    int bytes = 0, characters = 0;
    for (auto c = name.getCharPointer(); ! c.isEmpty(); ++characters)
    {
        bytes += (int) juce::CharPointer_UTF8::getBytesRequiredFor (c.getAndAdvance());
        if (bytes > room)
            break;
    }
    return name.substring (0, characters).trimEnd();
}

/** The file name, without its extension, under which a typed preset name is
    saved, looked up, renamed and deleted: the trimmed name made a legal file
    name, without leading "~" (which the framework would read as the home folder,
    taking the file out of its preset folder), cut to fit with extension. Empty
    when no name is left, which callers refuse with "A preset needs a name". */
inline juce::String presetFileName (const juce::String& typed, const juce::String& extension)
{
    auto name = juce::File::createLegalFileName (typed.trim());
    while (name.startsWithChar ('~'))
        name = name.substring (1).trimStart();
    return fitFileName (name.trimEnd(), extension);
}

/** The file a save of a board preset asked for as asked is written to. The file
    dialog confirms the name as typed and asks before replacing that file only, so
    the extension is added, never put in place of a part of the name ("Live v1.2" is
    not "Live v1"); a name already ending in it, in any case, is the preset's name
    with its extension, kept when that file is there (the one confirmed) and written
    in lower case when new, so that the presets menu lists it. The name is shortened
    to what a file system takes; none when no name is left. */
inline juce::File presetSaveTarget (const juce::File& asked, const juce::String& extension)
{
    auto name = asked.getFileName();
    if (name.endsWithIgnoreCase (extension))
    {
        if (asked.exists())
            return asked;
        name = name.dropLastCharacters (extension.length());
    }
    name = fitFileName (name, extension);
    return name.isEmpty() ? juce::File() : files::childOf (asked.getParentDirectory(), name + extension);
}

} // namespace farrow
