#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/*  The editor's calls into the user's desktop: putting a file into the trash,
    deleting it, showing a folder in the file browser, opening a web page, and
    whether the system has a file dialog of its own.

    Everything here runs on the message thread. The editor reaches the desktop only
    through desktop(), which is the system's (SystemDesktop) unless a test has put a
    double in its place with ScopedDesktop, so that no test opens a window of the
    real desktop or touches the real trash.

    The system's forms on Linux follow the freedesktop.org specifications: the trash
    is the home trash ($XDG_DATA_HOME/Trash, by default ~/.local/share/Trash, with
    files/ and info/ and a .trashinfo for each file, so the desktop can restore it),
    and folders and pages are opened by running xdg-open with the path or address as
    its one argument, never through a shell, as a process of its own (ui/platform/
    Launch.h).
*/

namespace farrow::ui
{

class Desktop
{
public:
    virtual ~Desktop() = default;

    /** Moves a file into the user's trash, from where the desktop can restore it.
        False when it could not (the file is then where it was). */
    virtual bool moveToTrash (const juce::File& file) = 0;

    /** Deletes a file for good; false when it could not. */
    virtual bool deleteFile (const juce::File& file) = 0;

    /** Shows a folder in the system's file browser. When that cannot be done, failed
        is called once on the message thread: at once when nothing could be started,
        or later when the helper started gave up (a desktop without a file browser). */
    virtual void revealFolder (const juce::File& folder, std::function<void()> failed) = 0;

    /** Opens a web page in the default browser; false when nothing could be started. */
    virtual bool openUrl (const juce::URL& url) = 0;

    /** Whether the system has a file dialog of its own for juce::FileChooser to
        open (on Linux: zenity or kdialog is installed). Without one, the framework
        would fall back on its own file browser, which the board presets do not use
        (ui/board/PresetChooser.h says why). */
    virtual bool hasFileDialog() = 0;
};

/** The system's desktop (on Linux the freedesktop.org forms above). */
class SystemDesktop final : public Desktop
{
public:
    bool moveToTrash (const juce::File& file) override;
    bool deleteFile (const juce::File& file) override;
    void revealFolder (const juce::File& folder, std::function<void()> failed) override;
    bool openUrl (const juce::URL& url) override;
    bool hasFileDialog() override;
};

/** How the editor tells the user that revealFolder failed: a title of its own beside
    the preset titles, and where the folder is, so it can be found by hand. */
constexpr const char* folderNotShownTitle = "Folder not shown";
juce::String folderNotShownMessage (const juce::File& folder);

/** The desktop the editor uses: the system's, or the one a ScopedDesktop put in place. */
Desktop& desktop();

/** Puts another desktop (a test double) in the system's place while it lives. */
class ScopedDesktop
{
public:
    explicit ScopedDesktop (Desktop& replacement);
    ~ScopedDesktop();

private:
    Desktop* previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedDesktop)
};

} // namespace farrow::ui
