#pragma once

#include <juce_core/juce_core.h>

#include <optional>

#include <sys/types.h>

/*  The one way the program writes a whole file over the user's own: board
    presets, pedal presets and the preferences file.

    A save either puts every byte of the new content in place or leaves the old
    file exactly as it was. The bytes go to a temporary file created exclusively
    beside the target (".farrowdeck-save-" and 16 random hex digits: hidden, and
    without a preset extension, so that one left by a crash is never listed as a
    preset), written in full (short writes are continued, an error stops), given its
    final permission bits, flushed to disk and closed, each step checked, and only
    then renamed over the target. On any failure the temporary is removed and the
    error says which file and why: "Could not write " + the target's full path + ": "
    + the reason (the system's text for the error, such as "File too large"),
    without a final full stop.

    A running save holds an exclusive flock (not an fcntl lock, which two instances
    in one process would share) on its temporary from the moment it creates it until
    after the rename. One that finds the lock of its new temporary taken (a cleanup
    got there first), or once locked finds that the name no longer names the file it
    locked (a cleanup whose clock runs ahead removed it in the moment before the lock;
    the descriptor's device and inode are compared with the name's, not followed),
    closes it and takes another name. A save killed part way leaves its temporary
    behind, unlocked; the next save into that folder removes such leftovers of this
    program: regular files (not links or folders) named exactly ".farrowdeck-save-"
    and 16 lowercase hex digits, owned by this user, unchanged for over a minute and
    not locked (a cleanup opens each without following links or blocking, takes a
    lock without waiting, and unlinks it only while the name still names the file it
    locked). The cleanup's lock is a shared one on a descriptor open for reading,
    which a save's exclusive lock keeps out and which NFS grants (it grants an
    exclusive flock only to a descriptor open for writing); a leftover the user may
    not read (it had the bits of a preset so made) is opened for writing instead,
    without truncating it, and locked exclusively. One the user may neither read nor
    write cannot be locked, so it stays; what cannot be removed stays, and never
    fails the save.

    The temporary is created readable and writable by the user alone, and no wider,
    until the content is written: then it gets the permission bits of the file it
    replaces, never its set-user-ID, set-group-ID or sticky bit (they were granted to
    the old content, not to whatever is written now); a new file gets the mode its
    caller gives (a copy keeps its original's), or else the mode a plain create
    gives (0666 less the umask, read from /proc/self/status; where that cannot be
    read, the new file keeps the temporary's mode). A target that is a symbolic link
    is followed: the file it names is replaced and the link stays as the user made
    it; a link that names nothing, a folder or anything but a regular file is not
    written.

    Message thread; it touches only the file system and owns nothing. The folder
    must exist: the callers make it.
*/
namespace farrow::files
{

/** Writes size bytes to an open file, continuing after short writes and
    interruptions; false, with errno set, on an error. */
bool writeAll (int fd, const void* data, size_t size);

/** Replaces target with size bytes of data; false, with error set, when it cannot.
    When target does not exist yet, it ends with the permission bits of newFileMode
    (only 0777 counts) where one is given, not the umask's; it still starts private
    and takes them only once written. An existing target keeps its own bits. */
bool replaceFile (const juce::File& target, const void* data, size_t size, juce::String& error,
                  std::optional<mode_t> newFileMode = std::nullopt);

/** Replaces target with the document in the framework's default text format (the
    XML declaration, lines ending in CR LF, attributes wrapped beyond 60 columns),
    byte for byte what XmlElement::writeTo writes. */
bool writeDocument (const juce::XmlElement& document, const juce::File& target, juce::String& error);

} // namespace farrow::files
