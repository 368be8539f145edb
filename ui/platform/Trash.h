#pragma once

#include <juce_core/juce_core.h>

/*  The user's home trash as the freedesktop.org trash specification lays it out, so
    that a file the editor throws away can be restored from the desktop's trash:

        <trash>/files/<name>              the file itself
        <trash>/info/<name>.trashinfo     [Trash Info]
                                          Path=<original absolute path, URL-escaped>
                                          DeletionDate=<local time, YYYY-MM-DDThh:mm:ss>

    files/ and info/ are made when missing (private to the user). The name is the
    file's own, or "<stem> 2<ext>", "<stem> 3<ext>" ... when the trash already holds
    one: the .trashinfo is created exclusively first, which reserves the name even
    against another program trashing at the same moment. A name too long for
    "<name>.trashinfo" to be a file name (255 bytes) has its stem cut at a whole
    character, keeping the number and the extension (one of over 32 bytes is cut
    with the stem); Path= is always the whole original path.

    Message thread (it is only the file system; nothing here is shared).
*/

namespace farrow::ui::trash
{

/** $XDG_DATA_HOME/Trash when XDG_DATA_HOME is an absolute path (and UTF-8), else
    ~/.local/share/Trash. Not created. */
juce::File homeTrash();

/** Moves file (a regular file or a link) into trashFolder with its .trashinfo dated
    now. False, with the file left where it was and nothing left in the trash,
    when it cannot. On another file system than the trash, a regular file is copied
    there in full with its own permission bits, never the umask's (see
    files::replaceFile), and a link is made there again with the same target, and
    only then is the original removed; anything else there (a pipe, a device, a
    socket) is never opened and not moved. */
bool moveToTrash (const juce::File& file, const juce::File& trashFolder, juce::Time now);

/** The text of a .trashinfo for a file that was at originalPath. */
juce::String trashInfo (const juce::String& originalPath, juce::Time deleted);

} // namespace farrow::ui::trash
