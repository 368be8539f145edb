#pragma once

#include <juce_core/juce_core.h>

/*  Where the user's folders are: the home folder, the configuration and data
    folders of the freedesktop.org base directories, and the Music folder.

    They are found from the environment and the user's configuration, which are
    outside input. The framework's own lookups (File::getSpecialLocation, a path
    that starts with "~", SystemStats::getEnvironmentVariable) make a juce::String
    straight from the raw bytes of $HOME and the like, and this version of the
    framework writes past its string's buffer when those bytes are not UTF-8. So
    nothing here hands raw bytes to the framework: a value that is not valid UTF-8,
    or a folder that is not an absolute path, counts as unset.

    Plain functions of the environment and the file system, on the message thread
    or wherever a host builds a processor. They own nothing and cache nothing, so
    a test that changes the environment sees the change at once.
*/
namespace farrow::files
{

/** The value of an environment variable when it is set and valid UTF-8; empty otherwise. */
juce::String environment (const char* name);

/** The folder a path names when it is absolute ("/..."); no file otherwise. A
    path starting with "~" is not absolute here: the framework would resolve it
    through $HOME unchecked. */
juce::File absoluteFolder (const juce::String& path);

/** $HOME when it is an absolute path, else the home folder of the user's account;
    no file when neither is usable. */
juce::File homeFolder();

/** The folder an XDG base-directory variable names (XDG_CONFIG_HOME,
    XDG_DATA_HOME) when it is an absolute path, else fallback inside the home
    folder (".config", ".local/share"), as freedesktop.org desktops read them. */
juce::File xdgFolder (const char* variable, const char* fallback);

/** The user's Music folder: the XDG_MUSIC_DIR line of ~/.config/user-dirs.dirs
    when it names an existing folder, else ~/Music. The file is looked for in
    ~/.config whatever $XDG_CONFIG_HOME says, where the framework has always looked,
    so that the presets stay where earlier versions put them. */
juce::File userMusicFolder();

} // namespace farrow::files
