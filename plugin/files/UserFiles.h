#pragma once

#include <juce_core/juce_core.h>

/*  The user's preset folders, and reading what lies in them safely. The preset
    operations call these on the message thread; they never run on the audio
    thread, since they touch the disk. Nothing here keeps a file open or owns any
    state.
*/
namespace farrow::files
{

/** Orvo Works/Farrowdeck in the user's Music folder, which holds the board and pedal
    presets; not created. */
juce::File musicFolder();

/*  The user's own folders and files are outside input: a preset "file" may be a
    pipe or a device that blocks or never ends, a huge file, or a folder linked
    into itself.
*/

/** Preset files are a few tens of kilobytes; anything larger is not one of ours. */
constexpr juce::int64 maxFileBytes = 1 << 20;

/** The text of file when it is a regular file (a link to one counts) of at most
    maxBytes; false, and text left empty, otherwise or when it cannot be read. */
bool readSmallFile (const juce::File& file, juce::String& text, juce::int64 maxBytes = maxFileBytes);

/** Every regular file under folder, searched with its subfolders, whose name ends in
    extension (".farrowpreset"), matched as the platform's file names are. Linked
    folders are followed, but no folder is searched twice, so a link cycle ends. */
juce::Array<juce::File> findFiles (const juce::File& folder, const juce::String& extension);

} // namespace farrow::files
