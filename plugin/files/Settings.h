#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

namespace farrow::settings
{

/*  The one preferences file of the program: what belongs to the user rather than to
    a board (tooltips, the two user colours). Every user opens it afresh, reads or
    writes its key, saves at once when it changed and closes it again; no one keeps
    it open.

    The file is outside input, read when a processor is made, so it is read as a
    preset file is: only a small regular file, through the safe XML reader. A file
    that cannot be read that way (missing, a pipe, too large, not XML, nested too
    deep) is ignored: every key takes its default, and the next save replaces it.

    Opening it creates nothing; only a save creates the file and its folder, and a
    save replaces the whole file or leaves the old one as it was (FileWriter.h).
    Preferences.settings lives in Orvo Works/Farrowdeck under the user's
    Application Support folder, on Linux under $XDG_CONFIG_HOME when that is an
    absolute path, else under ~/.config. It is in the framework's XML properties
    format: <PROPERTIES> holding <VALUE name="key" val="text"/>.

    Read by the processor's constructor and by the editor on the message thread,
    never on the audio thread. Each Preferences object owns its copy of the keys;
    the only shared state here is the process-wide tooltips switch, an atomic.
*/
class Preferences
{
public:
    /** Reads file, if it is one we can read; when nothing lies at file, reads
        earlier instead (the place an earlier version kept it), so that the keys
        move to file at the next save. */
    explicit Preferences (const juce::File& file, const juce::File& earlier = {});

    /** Saves when anything changed. */
    ~Preferences();

    /** The text of key (names are case-sensitive), or fallback when it is missing. */
    juce::String getValue (const juce::String& key, const juce::String& fallback = {}) const;

    bool containsKey (const juce::String& key) const { return values.containsKey (key); }

    /** A switch as the framework stores one: a whole number other than 0 is on. */
    bool getBoolValue (const juce::String& key, bool fallback) const;

    /** Sets key to a value's text; the file is written at the next save. */
    void setValue (const juce::String& key, const juce::var& value);

    /** Writes the file (and its folder) when anything changed; false when that fails. */
    bool saveIfNeeded();

    const juce::File& getFile() const noexcept { return file; }

    /** Preference files hold a few keys; anything larger is not one of ours. */
    static constexpr juce::int64 maxFileBytes = 64 * 1024;

private:
    const juce::File file;
    juce::StringPairArray values { false };
    bool changed = false;

    JUCE_DECLARE_NON_COPYABLE (Preferences)
};

/** The program's preferences, read afresh. */
std::unique_ptr<Preferences> openPreferences();

/** Whether tooltips are shown, process-wide; on until the preferences say otherwise. */
extern std::atomic<bool> tooltips;

/** Reads the "tooltips" key (on when missing) into the switch. */
void loadTooltips();

/** Sets the switch and writes the "tooltips" key at once. */
void saveTooltips (bool on);

} // namespace farrow::settings
