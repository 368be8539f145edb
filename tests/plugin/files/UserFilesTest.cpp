// The preset listings: names that are not UTF-8, linked folders, and the bounds of
// a search. HOME is a fresh folder in every test.
#include "tests/plugin/TempHome.h"

#include "plugin/PluginProcessor.h"
#include "plugin/files/UserFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
using farrow::test::TempHome;
using Ref = FarrowdeckAudioProcessor::PedalPresetRef;
constexpr int rodent = 1;

/** Makes a small pedal preset at a path of raw bytes below folder. */
void makeRaw (const juce::File& folder, const std::string& relative)
{
    farrow::test::makeRawFile (folder, relative, "<FarrowPedal pedal=\"1\"/>");
}

juce::StringArray sorted (juce::StringArray names)
{
    names.sort (false);
    return names;
}

/** Preset names as a folder may hold them: the stem of a raw name, and the
    relative path it is listed under (nullptr: skipped). */
struct Name
{
    const char* raw;
    const char* listed;
};

const Name names[] = {
    { "Voil\xe0", nullptr }, // Latin-1 letters: a lead byte without its continuation
    { "\xc0 and \xf0", nullptr },
    { "\x80 alone", nullptr },
    { "nul\xc0\x80hidden", nullptr }, // an overlong zero, which the framework's own check lets through
    { "\xed\xa0\x80 surrogate", nullptr },
    { "\xf4\x90\x80\x80 beyond U+10FFFF", nullptr },
    { "Voil\xc3\xa0", "Voil\xc3\xa0" }, // the same name in UTF-8
    { "~Tilde", "~Tilde" },             // a name, not the home folder
    { "Plain", "Plain" },
    { "end\xff/Inside", nullptr }, // a folder whose name is not UTF-8 hides all it holds
    { "\xc3\xa9t\xc3\xa9/Summer", "\xc3\xa9t\xc3\xa9/Summer" },
};

TEST (PresetListing, BoardPresetsWithNamesThatAreNotUtf8AreSkippedAndTheRestListed)
{
    TempHome home;
    const auto root = FarrowdeckAudioProcessor::getPresetFolder();
    juce::StringArray expected;
    for (const auto& n : names)
    {
        makeRaw (root, std::string (n.raw) + ".farrowpreset");
        if (n.listed != nullptr)
            expected.add (juce::String::fromUTF8 (n.listed) + ".farrowpreset");
    }

    juce::StringArray listed;
    for (const auto& file : FarrowdeckAudioProcessor::findPresets())
    {
        EXPECT_TRUE (file.existsAsFile()) << file.getFullPathName();
        listed.add (file.getRelativePathFrom (root));
    }
    EXPECT_EQ (sorted (listed), sorted (expected));
}

TEST (PresetListing, PedalPresetsWithNamesThatAreNotUtf8AreSkippedAndTheRestListed)
{
    TempHome home;
    const auto folder = FarrowdeckAudioProcessor::getPedalPresetFolder (rodent);
    juce::StringArray expected;
    for (const auto& n : names)
    {
        makeRaw (folder, std::string (n.raw) + ".farrowpedal"); // those in subfolders are never listed
        if (n.listed != nullptr && std::string (n.listed).find ('/') == std::string::npos)
            expected.add (juce::String::fromUTF8 (n.listed));
    }

    juce::StringArray listed;
    for (const auto& ref : FarrowdeckAudioProcessor::findPedalPresets (rodent))
        if (ref.kind == Ref::Kind::userFile)
        {
            EXPECT_EQ (ref.file.getFullPathName(), folder.getFullPathName() + "/" + ref.name + ".farrowpedal");
            listed.add (ref.name);
        }
    EXPECT_EQ (sorted (listed), sorted (expected));
}

TEST (PresetListing, OneFolderListsItsSubfoldersAndMatchingFilesWithoutNamesThatAreNotUtf8)
{
    TempHome home;
    const auto root = FarrowdeckAudioProcessor::getPresetFolder();
    juce::StringArray expectedFiles;
    juce::StringArray expectedFolders { "linked" };
    for (const auto& n : names)
    {
        makeRaw (root, std::string (n.raw) + ".farrowpreset");
        const auto listed = n.listed != nullptr ? juce::String::fromUTF8 (n.listed) : juce::String();
        if (listed.containsChar ('/'))
            expectedFolders.add (listed.upToFirstOccurrenceOf ("/", false, false));
        else if (listed.isNotEmpty())
            expectedFiles.add (listed + ".farrowpreset");
    }
    makeRaw (root, "Notes.txt"); // not a preset
    const auto elsewhere = home.home.getChildFile ("Elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory());
    ASSERT_TRUE (elsewhere.createSymbolicLink (root.getChildFile ("linked"), true));
    ASSERT_TRUE (elsewhere.getChildFile ("Gone.farrowpreset")
                     .createSymbolicLink (root.getChildFile ("Gone.farrowpreset"), true)); // names nothing

    const auto listing = farrow::files::listFolder (root, ".farrowpreset");
    EXPECT_TRUE (listing.readable);
    juce::StringArray folders, files;
    for (const auto& f : listing.folders)
        folders.add (f.getFileName());
    for (const auto& f : listing.files)
    {
        EXPECT_TRUE (f.existsAsFile()) << f.getFullPathName();
        files.add (f.getFileName());
    }
    EXPECT_EQ (sorted (folders), sorted (expectedFolders)) << "end\\xff is left out, and all it holds";
    EXPECT_EQ (sorted (files), sorted (expectedFiles));

    const auto missing = farrow::files::listFolder (root.getChildFile ("nowhere"), ".farrowpreset");
    EXPECT_FALSE (missing.readable);
    EXPECT_TRUE (missing.folders.isEmpty() && missing.files.isEmpty());
}

TEST (PresetListing, ALinkedFolderIsSearchedWithinTheBounds)
{
    TempHome home;
    const auto root = FarrowdeckAudioProcessor::getPresetFolder();
    ASSERT_TRUE (root.getChildFile ("Top.farrowpreset").create());
    ASSERT_TRUE (root.getChildFile ("a/b/c/d/Deep.farrowpreset").create());

    // A large folder elsewhere, linked in.
    const auto big = home.home.getChildFile ("Big");
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE (big.getChildFile (juce::String (i) + ".farrowpreset").create());
    ASSERT_TRUE (big.createSymbolicLink (root.getChildFile ("big"), true));

    const auto found = [&root] (const farrow::files::Search& search)
    {
        juce::StringArray paths;
        for (const auto& f : farrow::files::findFiles (root, ".farrowpreset", search))
            paths.add (f.getRelativePathFrom (root));
        return paths;
    };

    const auto all = found ({});
    EXPECT_EQ (all.size(), 302) << "the link is followed";
    EXPECT_TRUE (all.contains ("big/7.farrowpreset"));

    farrow::files::Search few;
    few.maxEntries = 50;
    const auto cut = found (few);
    EXPECT_LE (cut.size(), 50) << "the search stops after that many entries";
    EXPECT_TRUE (cut.contains ("Top.farrowpreset")) << "folders are read from the top down";

    farrow::files::Search shallow;
    shallow.maxDepth = 3;
    EXPECT_FALSE (found (shallow).contains ("a/b/c/d/Deep.farrowpreset")) << "d lies four folders down";
    shallow.maxDepth = 4;
    EXPECT_TRUE (found (shallow).contains ("a/b/c/d/Deep.farrowpreset"));
}

} // namespace
