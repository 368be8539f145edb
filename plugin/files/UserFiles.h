#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

#include <sys/types.h>

/*  The user's preset folders, and reading what lies in them safely. The preset
    operations call these on the message thread, and a host's restore calls some on
    its own thread, to check the file a project names; they never run on the audio
    thread, since they touch the disk. Nothing here keeps a file open or owns any
    state.
*/
namespace farrow::files
{

/** Orvo Works/Farrowdeck in the user's Music folder (see UserFolders.h), which
    holds the board and pedal presets; not created. */
juce::File musicFolder();

/** The entry called name directly in folder (name holds no "/"). Not getChildFile,
    which takes a name starting with "~" for a home folder (so "~Tilde.farrowpreset"
    would land in the working folder) and "../" for a way up. */
juce::File childOf (const juce::File& folder, const juce::String& name);

/** Whether file is a regular file, a link to one counting, as the preset lists
    count it; a pipe, a device or a folder is not. */
bool isRegularFile (const juce::File& file);

/** Whether anything at all has file's name: a file, a folder, a pipe, a device or a
    link, one that names nothing too. A link is not followed. A save treats only a
    name of which this is false as a new file. */
bool isNameTaken (const juce::File& file);

/** Whether text could be a path on this system: not empty, shorter than the
    longest path it takes and no part between two "/" longer than the longest file
    name, counted in bytes. One pass over the text, so that outside input of any
    length is refused before a path is made of it. */
bool couldBePath (const juce::String& text);

/** Whether file is the user's own in a folder of their own: a regular file owned
    by this user, in a folder owned by this user that no one else may write, neither
    of them a link, and no link on the way to them made by anyone but this user or
    the system. A folder that its group may write counts when that group is the
    user's private group (isPrivateGroup), as every folder the user makes is where
    each user has a group of their own and the umask is 002; one that others may
    write never does. What a save may replace when a project, not the user, named
    it. Also called on a host's thread during a restore: it asks the user and group
    databases only through their thread-safe calls, and only for such a folder. */
bool isOwnFile (const juce::File& file);

/** An account as the user database lists it. Names are raw bytes, as the system
    keeps them: they need not be UTF-8. */
struct Account
{
    uid_t uid = 0;
    gid_t primaryGroup = 0;
    std::string name;
};

/** A group as the group database lists it. */
struct Group
{
    gid_t gid = 0;
    std::string name;
    std::vector<std::string> members; // the account names listed as its members
};

/** Whether group is user's private group, so that what it may write no one else
    may: named as the user, the user's primary group, and no one else in it: no
    name but the user's in its member list, and no uid but the user's among
    primaryOf, the uids of the accounts whose primary group it is (another account
    with the user's uid is the same user to the file system). */
bool isPrivateGroup (const Account& user, const Group& group, const std::vector<uid_t>& primaryOf);

/** Whether a and b name one file, as the file system sees it: the same path
    exactly, or two paths of one file on disk (a file system that ignores case, a
    link). Paths that differ only in case are two files where the file system tells
    them apart, as Linux file systems do. */
bool sameFile (const juce::File& a, const juce::File& b);

/*  The user's own folders and files are outside input: a preset "file" may be a
    pipe or a device that blocks or never ends, a huge file, or a folder linked
    into itself.
*/

/** Preset files are a few tens of kilobytes; anything larger is not one of ours. */
constexpr juce::int64 maxFileBytes = 1 << 20;

/** The text of file when it is a regular file (a link to one counts) of at most
    maxBytes; false, and text left empty, otherwise or when it cannot be read. */
bool readSmallFile (const juce::File& file, juce::String& text, juce::int64 maxBytes = maxFileBytes);

/** How far a search of a preset folder may go. A linked folder is searched as if
    it lay there (each real folder once, so a link cycle ends), which lets a user
    link in a collection kept elsewhere; the bounds keep a link to something huge
    (the whole of /usr) from stalling every menu and every step. */
struct Search
{
    /** Folders deeper than this below the searched one are not read. */
    int maxDepth = 16;

    /** Directory entries read in all; the search stops at this many. Folders are
        read breadth first, so the files nearest the top are the ones found. */
    int maxEntries = 20000;
};

/** Every regular file (a link to one counts) under folder whose name ends in
    extension (".farrowpreset"), matched as the platform's file names are. Names
    that are not valid UTF-8 are skipped, and so is everything inside a folder
    with such a name: the framework's strings cannot hold them safely, and the
    files stay untouched on disk. The order is not defined. */
juce::Array<juce::File> findFiles (const juce::File& folder, const juce::String& extension, const Search& search = {});

/** What one folder holds, as a file dialog shows it. */
struct FolderListing
{
    juce::Array<juce::File> folders; // its subfolders (a link to one counts)
    juce::Array<juce::File> files;   // its regular files that match (a link to one counts)
    bool readable = true;            // false when the folder could not be opened
};

/** The subfolders and the files whose name ends in extension directly in folder,
    read as findFiles reads a folder: names that are not valid UTF-8 are skipped,
    links are followed, and at most maxEntries entries are read. The order is not
    defined. */
FolderListing listFolder (const juce::File& folder, const juce::String& extension,
                          int maxEntries = Search {}.maxEntries);

/** files in natural order of their paths, ignoring case ("Preset 2" before
    "Preset 10"), as the preset menus and the file dialog list them. */
void sortNaturally (juce::Array<juce::File>& files);

} // namespace farrow::files
