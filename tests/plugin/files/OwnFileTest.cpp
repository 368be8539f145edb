// The user's own file in a folder of their own, which a project may name as its
// board preset: the group that may write the folder, the owners of the file, the
// folder and the links on the way, and the parts of the path a project gives.
#include "tests/AsNormalUser.h"
#include "tests/ScopedUmask.h"
#include "tests/plugin/ProcessorFixture.h"
#include "tests/plugin/TempHome.h"

#include "plugin/PluginProcessor.h"
#include "plugin/files/UserFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
namespace files = farrow::files;
using farrow::slotParam;

TEST (PrivateGroup, IsTheUsersWhenNamedAsTheyAreTheirPrimaryGroupAndNoOneElseIsInIt)
{
    const files::Account alice { 1000, 1000, "alice" }, root { 0, 0, "root" };
    struct Case
    {
        const char* why;
        files::Account user;
        files::Group group;
        std::vector<uid_t> primaryOf; // the uids of the accounts whose primary group it is
        bool isPrivate;
    };
    const Case cases[] = {
        { "the user's own group, as where every user has one", alice, { 1000, "alice", {} }, { 1000 }, true },
        { "root's group", root, { 0, "root", {} }, { 0 }, true },
        { "the user listed as its member too", alice, { 1000, "alice", { "alice" } }, { 1000 }, true },
        { "the user's account kept in a directory service, not in the passwd file",
          alice,
          { 1000, "alice", {} },
          {},
          true },
        { "a second account with the user's uid, the same user to the file system",
          alice,
          { 1000, "alice", {} },
          { 1000, 1000 },
          true },

        { "another member listed", alice, { 1000, "alice", { "alice", "bob" } }, { 1000 }, false },
        { "only another member listed", alice, { 1000, "alice", { "bob" } }, { 1000 }, false },
        { "another account's primary group too", alice, { 1000, "alice", {} }, { 1000, 1001 }, false },
        { "another account's primary group, the user's account elsewhere",
          alice,
          { 1000, "alice", {} },
          { 1001 },
          false },
        { "named as the user, but not their primary group", alice, { 1001, "alice", {} }, {}, false },
        { "the user's primary group, shared and named so", alice, { 1000, "users", {} }, { 1000 }, false },
        { "a name that differs in case", alice, { 1000, "Alice", {} }, { 1000 }, false },
        { "a name the user's begins with", alice, { 1000, "alic", {} }, { 1000 }, false },
        { "root's primary group named otherwise", root, { 0, "wheel", {} }, { 0 }, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (files::isPrivateGroup (c.user, c.group, c.primaryOf), c.isPrivate) << c.why;
}

//==============================================================================
/** The running user's primary group when the system makes it their private group,
    read here with the plain calls, apart from the code under test. */
std::optional<gid_t> privateGroupOfThisUser()
{
    const auto* account = ::getpwuid (::geteuid());
    if (account == nullptr)
        return std::nullopt;
    const std::string name = account->pw_name;
    const auto gid = account->pw_gid;
    const auto* group = ::getgrgid (gid);
    if (group == nullptr || name != group->gr_name)
        return std::nullopt;
    for (auto member = group->gr_mem; *member != nullptr; ++member)
        if (name != *member)
            return std::nullopt;

    bool alone = true;
    ::setpwent();
    while (const auto* other = ::getpwent())
        alone = alone && (other->pw_gid != gid || other->pw_uid == ::geteuid());
    ::endpwent();
    return alone ? std::optional<gid_t> (gid) : std::nullopt;
}

/** A group the running user can give a folder to that is not their private group:
    any for root ("users" where there is one), else one of the user's other groups. */
std::optional<gid_t> sharedGroupOfThisUser()
{
    const auto* account = ::getpwuid (::geteuid());
    const gid_t primary = account != nullptr ? account->pw_gid : ::getegid();
    if (::geteuid() == 0)
    {
        const auto* users = ::getgrnam ("users");
        return users != nullptr && users->gr_gid != primary ? users->gr_gid : 65533;
    }
    std::vector<gid_t> groups ((size_t) std::max (::getgroups (0, nullptr), 0));
    groups.resize ((size_t) std::max (::getgroups ((int) groups.size(), groups.data()), 0));
    for (const auto gid : groups)
        if (gid != primary)
            return gid;
    return std::nullopt;
}

/** A processor in a home of its own, and projects restored into it whose board was
    called Lead, as the user keeps it in their own folders. */
class RestoredOwnBoard : public farrow::test::TempHome, public farrow::test::ProcessorFixture
{
protected:
    juce::File clean() const { return FarrowdeckAudioProcessor::getPresetFolder().getChildFile ("Clean.farrowpreset"); }

    void SetUp() override
    {
        juce::String error;
        ASSERT_TRUE (p.savePreset (clean(), error)) << error;
    }

    /** Saves a board of its own into folder/Lead.farrowpreset. */
    juce::File saveLead (const juce::File& folder)
    {
        const auto lead = folder.getChildFile ("Lead.farrowpreset");
        setNorm (slotParam (0, farrow::offDrive), 0.1f + 0.05f * (float) ++saved);
        juce::String error;
        EXPECT_TRUE (p.savePreset (lead, error)) << error;
        return lead;
    }

    /** The file current after the host restores a project saved while lead was loaded,
        with reference as its record of that file; Clean loaded in between. */
    juce::File restoredWith (const juce::File& lead, const juce::String& reference)
    {
        juce::String error;
        EXPECT_TRUE (p.loadPreset (lead, error)) << error;
        setNorm (slotParam (1, farrow::offLevel), 0.5f + 0.01f * (float) ++saved); // the project's board is no file's
        auto document = p.writeState (false);
        document->setAttribute ("presetFile", reference);
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*document, block);

        EXPECT_TRUE (p.loadPreset (clean(), error)) << error;
        p.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (p.getPresetName(), "Lead") << reference;
        return p.getPresetFile();
    }

    int saved = 0;
};

TEST_F (RestoredOwnBoard, InAFolderOnlyItsGroupMayAlsoWriteIsCurrentWhenTheGroupIsTheUsersAlone)
{
    const auto privateGroup = privateGroupOfThisUser();
    const auto sharedGroup = sharedGroupOfThisUser();
    if (! privateGroup.has_value() && ! sharedGroup.has_value())
        GTEST_SKIP() << "the running user has no private group here and belongs to no other group";

    // Where each user has a group of their own, a umask of 002 is usual: every folder
    // the user makes is 0775.
    const farrow::test::ScopedUmask umask (002);
    const auto made = home.getChildFile ("Made");
    ASSERT_TRUE (made.createDirectory());
    struct stat info
    {
    };
    ASSERT_EQ (::stat (made.getFullPathName().toRawUTF8(), &info), 0);
    ASSERT_EQ (info.st_mode & 07777, 0775u);

    struct Case
    {
        const char* why;
        bool privateOne; // the folder's group: the user's private group, else a shared one
        mode_t mode;
        bool current;
    };
    const Case cases[] = {
        { "the user's private group may write it", true, 0775, true },
        { "the user's private group may only read it", true, 0755, true },
        { "others may write it too", true, 0777, false },
        { "others may write it, the group not", true, 0757, false },
        { "a shared group may write it", false, 0775, false },
        { "a shared group may only read it", false, 0755, true },
    };
    int index = 0;
    for (const auto& c : cases)
    {
        const auto group = c.privateOne ? privateGroup : sharedGroup;
        if (! group.has_value())
        {
            std::cout << "[ SKIPPED  ] " << c.why << ": "
                      << (c.privateOne ? "the running user's primary group is not theirs alone here"
                                       : "the running user belongs to no group but their own")
                      << std::endl;
            continue;
        }
        const auto folder = home.getChildFile ("Boards " + juce::String (++index));
        ASSERT_TRUE (folder.createDirectory());
        const auto path = folder.getFullPathName().toStdString();
        ASSERT_EQ (::chown (path.c_str(), (uid_t) -1, *group), 0) << c.why;
        ASSERT_EQ (::chmod (path.c_str(), c.mode), 0) << c.why;
        const auto lead = saveLead (folder);

        EXPECT_EQ (restoredWith (lead, lead.getFullPathName()), c.current ? lead : juce::File()) << c.why;

        // "Save over", as the menu offers it, writes the board the user keeps there.
        const auto before = lead.loadFileAsString();
        juce::String error;
        const auto file = p.getPresetFile();
        EXPECT_EQ (file.existsAsFile() && p.savePresetOver ("Lead", file, error), c.current) << c.why << error;
        EXPECT_EQ (lead.loadFileAsString() != before, c.current) << c.why;
    }
}

TEST_F (RestoredOwnBoard, AWholePathWithAnEmptyADotOrADotDotPartIsRefusedThoughItLeadsToTheUsersOwnBoard)
{
    // The framework's files tidy each of these into the path of the user's board; but
    // this program never writes a reference so, and on disk a part before ".." that is
    // a link leads elsewhere than the tidied path says.
    ASSERT_TRUE (home.getChildFile ("Other").createDirectory());
    const auto folder = home.getChildFile ("Boards");
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0755), 0);
    const auto lead = saveLead (folder);
    const auto h = home.getFullPathName();

    struct Case
    {
        juce::String reference;
        bool current;
    };
    const Case cases[] = {
        { h + "/Boards/Lead.farrowpreset", true },
        { h + "/Boards/./Lead.farrowpreset", false },
        { h + "/./Boards/Lead.farrowpreset", false },
        { h + "/Other/../Boards/Lead.farrowpreset", false },
        { h + "/Boards/../Boards/Lead.farrowpreset", false },
        { h + "//Boards/Lead.farrowpreset", false },
        { h + "/Boards//Lead.farrowpreset", false },
        { "/" + h + "/Boards/Lead.farrowpreset", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (restoredWith (lead, c.reference), c.current ? lead : juce::File()) << c.reference;
}

//==============================================================================
/** Files, folders and links, each made by its owner, in a fresh folder under /tmp
    that the checking user owns, and removed with all it holds. */
class Layout
{
public:
    /** The user isOwnFile runs as: a normal user in a child when the tests run as root. */
    const uid_t user = ::geteuid() == 0 ? farrow::test::normalUser : ::geteuid();
    /** Someone else, who has no account: the file system goes by the number. */
    static constexpr uid_t someoneElse = 65533;
    /** The system, whose links (/home to /usr/home) every user relies on. */
    static constexpr uid_t system = 0;

    Layout()
    {
        char made[] = "/tmp/farrow-own-XXXXXX";
        if (::mkdtemp (made) == nullptr)
            return;
        top = made;
        EXPECT_EQ (::chmod (top.c_str(), 0755), 0);
        give ("", user);
    }

    ~Layout()
    {
        std::error_code ignored;
        if (! top.empty())
            std::filesystem::remove_all (top, ignored);
    }

    std::string path (const std::string& relative) const { return relative.empty() ? top : top + "/" + relative; }

    void folder (const std::string& relative, uid_t owner)
    {
        EXPECT_EQ (::mkdir (path (relative).c_str(), 0755), 0) << relative;
        EXPECT_EQ (::chmod (path (relative).c_str(), 0755), 0) << relative;
        give (relative, owner);
    }

    void file (const std::string& relative, uid_t owner)
    {
        EXPECT_TRUE (juce::File (path (relative)).replaceWithText ("<FarrowBoard/>")) << relative;
        give (relative, owner);
    }

    void link (const std::string& relative, const std::string& to, uid_t owner)
    {
        EXPECT_EQ (::symlink (path (to).c_str(), path (relative).c_str()), 0) << relative;
        give (relative, owner);
    }

    /** Whether isOwnFile takes relative as the checking user's own, asked as that user. */
    int isOwnFileAsUser (const std::string& relative) const
    {
        const juce::File file (path (relative));
        return farrow::test::asNormalUser ([&] { return files::isOwnFile (file) ? 1 : 0; });
    }

private:
    /** Only root gives anything away; anyone else makes everything their own. */
    void give (const std::string& relative, uid_t owner) const
    {
        if (::geteuid() == 0)
        {
            EXPECT_EQ (::lchown (path (relative).c_str(), owner, owner), 0) << relative;
        }
        else
        {
            EXPECT_EQ (owner, user) << relative << ": only root can make something another user's";
        }
    }

    std::string top;
};

struct OwnFileCase
{
    const char* why;
    const char* path;
    bool own;
};

/** Runs each case's check as the layout's user; not in a fixture, so that the child is
    forked from a process without threads. */
void expectOwnFiles (const Layout& layout, const std::vector<OwnFileCase>& cases)
{
    for (const auto& c : cases)
    {
        const auto exit = layout.isOwnFileAsUser (c.path);
        ASSERT_TRUE (exit == 0 || exit == 1) << c.why << ": " << farrow::test::describeChildExit (exit);
        EXPECT_EQ (exit == 1, c.own) << c.why << ": " << c.path;
    }
}

TEST (OwnFile, AFileOfTheUsersInTheirOwnFolderReachedByNoLinkOrByTheirOwnLinksAbove)
{
    // What any user can make; with root running the tests, the checks run as a normal
    // user, whose files root made and gave them.
    Layout layout;
    const auto me = layout.user;
    layout.folder ("Mine", me);
    layout.file ("Mine/Lead.farrowpreset", me);
    layout.link ("MyLink", "Mine", me);
    layout.folder ("Real", me);
    layout.folder ("Real/Boards", me);
    layout.file ("Real/Boards/Lead.farrowpreset", me);
    layout.link ("MyWayUp", "Real", me);
    layout.link ("Mine/Linked.farrowpreset", "Mine/Lead.farrowpreset", me);

    expectOwnFiles (layout,
                    {
                        { "the user's file in their folder", "Mine/Lead.farrowpreset", true },
                        { "the user's file deeper down", "Real/Boards/Lead.farrowpreset", true },
                        { "through the user's own link above the folder", "MyWayUp/Boards/Lead.farrowpreset", true },
                        { "the folder itself the user's link to their folder", "MyLink/Lead.farrowpreset", false },
                        { "the file the user's link to their file", "Mine/Linked.farrowpreset", false },
                        { "no file there", "Mine/Gone.farrowpreset", false },
                        { "a folder, not a file", "Real/Boards", false },
                    });
}

TEST (OwnFile, NotAnotherUsersFileOrFolderNorOneReachedThroughAnotherUsersLink)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can make a file, a folder or a link another user's: as a normal user, the file's "
                        "and the folder's owner and the links of others are not tried";

    // Run as root, the checks run as a normal user: root's files are another user's
    // to them, and root's links the system's.
    Layout layout;
    const auto me = layout.user;
    const auto other = Layout::someoneElse;
    layout.folder ("Mine", me);
    layout.file ("Mine/Lead.farrowpreset", me);
    layout.file ("Mine/Theirs.farrowpreset", other);
    layout.file ("Mine/Roots.farrowpreset", Layout::system);
    layout.folder ("Theirs", other);
    layout.file ("Theirs/Lead.farrowpreset", me);
    layout.folder ("Roots", Layout::system);
    layout.file ("Roots/Lead.farrowpreset", me);
    layout.link ("TheirLink", "Mine", other);
    layout.link ("RootsLink", "Mine", Layout::system);
    layout.folder ("Real", me);
    layout.folder ("Real/Boards", me);
    layout.file ("Real/Boards/Lead.farrowpreset", me);
    layout.link ("TheirWayUp", "Real", other);
    layout.link ("SystemWayUp", "Real", Layout::system);
    layout.link ("FarUp", "", other); // to the top: two folders above the board's

    expectOwnFiles (layout,
                    {
                        { "the user's file in their folder", "Mine/Lead.farrowpreset", true },
                        { "another user's file in the user's folder", "Mine/Theirs.farrowpreset", false },
                        { "root's file in the user's folder", "Mine/Roots.farrowpreset", false },
                        { "the user's file in another user's folder", "Theirs/Lead.farrowpreset", false },
                        { "the user's file in root's folder", "Roots/Lead.farrowpreset", false },
                        { "the folder another user's link to the user's folder", "TheirLink/Lead.farrowpreset", false },
                        { "the folder root's link to the user's folder", "RootsLink/Lead.farrowpreset", false },
                        { "another user's link above the folder", "TheirWayUp/Boards/Lead.farrowpreset", false },
                        { "another user's link two folders above", "FarUp/Real/Boards/Lead.farrowpreset", false },
                        { "the system's link above the folder", "SystemWayUp/Boards/Lead.farrowpreset", true },
                    });
}

} // namespace
