#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <memory>

namespace farrow::settings
{

/*  The one preferences file of the program: what belongs to the user rather than to
    a board (tooltips, the two user colours). Every user opens it afresh, reads or
    writes its key, saves at once when it changed and closes it again; no one keeps
    it open. A file that cannot be read or written is ignored: missing keys take
    their defaults.

    Opening it creates nothing; only a save creates the file and its folder.
    Preferences.settings lives in Orvo Works/Farrowdeck under the user's
    Application Support folder, on Linux under ~/.config.

    Read by the processor's constructor and by the editor on the message thread,
    never on the audio thread. The only state here is the process-wide tooltips
    switch, an atomic.
*/
std::unique_ptr<juce::PropertiesFile> openPreferences();

/** Whether tooltips are shown, process-wide; on until the preferences say otherwise. */
extern std::atomic<bool> tooltips;

/** Reads the "tooltips" key (on when missing) into the switch. */
void loadTooltips();

/** Sets the switch and writes the "tooltips" key at once. */
void saveTooltips (bool on);

} // namespace farrow::settings
