// A save by name over whatever already has that name in a preset folder: a board
// preset save and a pedal preset save replace only a preset of their own kind (a link
// to one counts, and stays a link); anything else is left exactly as it was, the save
// says why, and the current preset stays the one it was.
#include "plugin/files/UserFiles.h"
#include "tests/Deadline.h"
#include "tests/WhatLiesAt.h"
#include "tests/plugin/ProcessorFixture.h"
#include "tests/plugin/TempHome.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <sys/stat.h>

namespace
{
namespace fs = std::filesystem;
using farrow::test::whatLiesAt;
constexpr int rodent = 1;

class SaveOverWhatIsThere : public farrow::test::TempHome, public farrow::test::ProcessorFixture
{
protected:
    /** Removes what lies at file, a link itself and not what it leads to. */
    static void clear (const juce::File& file)
    {
        std::error_code ignored;
        fs::remove_all (file.getFullPathName().toStdString(), ignored);
    }
};

TEST_F (SaveOverWhatIsThere, OnlyAPresetOfTheSavesOwnKindIsReplaced)
{
    p.choosePedal (0, rodent);
    const auto elsewhere = home.getChildFile ("Documents");
    ASSERT_TRUE (elsewhere.createDirectory());

    // Presets of each kind, of a board and a slot other than the ones saved below.
    const std::string boardPreset = p.writeState (true)->toString().toStdString();
    const std::string pedalPreset = "<FarrowPedal version=\"1\" pedal=\"1\" Drive=\"0.125\"/>";
    setNorm (farrow::slotParam (0, farrow::offDrive), 0.875f);

    // Saved by the name Lead: the board as the file dialog hands its name back, the
    // slot as "Save as..." and "Save over" save it.
    const auto boardFile = FarrowdeckAudioProcessor::getPresetFolder().getChildFile ("Lead.farrowpreset");
    const auto pedalFile = FarrowdeckAudioProcessor::getPedalPresetFolder (rodent).getChildFile ("Lead.farrowpedal");
    struct Save
    {
        const char* what;
        juce::File file;
        std::string own, other; // a preset it may replace, and a preset of another kind
        juce::int64 limit;      // the largest file a load of its kind reads
        juce::String refusal;   // the reason after "Could not write <file>: "
        std::function<bool (juce::String&)> save;
        std::function<juce::String()> current; // the preset the board or the slot is called by
        std::function<bool (const juce::File&)> isOwnKind;
    };
    const Save saves[] = {
        { "a board preset", boardFile, boardPreset, pedalPreset, farrow::files::maxFileBytes,
          "it is not a Farrowdeck preset", [&] (juce::String& error) { return p.savePreset (boardFile, error); },
          [this] { return p.getPresetName() + " " + p.getPresetFile().getFullPathName(); },
          [] (const juce::File& f) { return FarrowdeckAudioProcessor::isBoardPresetFile (f); } },
        { "a pedal preset", pedalFile, pedalPreset, "<FarrowPedal version=\"1\" pedal=\"2\" Drive=\"0.125\"/>",
          16 * 1024, "it is not a preset of Rodent",
          [this] (juce::String& error) { return p.savePedalPreset (0, "Lead", error); },
          [this] { return p.getSlotPresetName (0); },
          [] (const juce::File& f) { return FarrowdeckAudioProcessor::isPedalPresetFile (f, rodent); } },
    };

    const auto notes = elsewhere.getChildFile ("notes.txt").getFullPathName().toStdString();
    const auto linked = elsewhere.getChildFile ("Linked preset").getFullPathName().toStdString();
    using Make = std::function<void (const std::string& at, const Save&)>;
    const auto write = [] (const std::string& path, const std::string& bytes) { std::ofstream (path) << bytes; };
    const auto link = [] (const std::string& to, const std::string& at) { fs::create_symlink (to, at); };

    struct Target
    {
        const char* what;
        Make make;
        bool replaced;
    };
    const Target targets[] = {
        { "a link to the user's notes",
          [&] (auto& at, auto&)
          {
              write (notes, "export EDITOR=vi\nalias ll='ls -l'\n");
              link (notes, at);
          },
          false },
        { "a file that is no preset", [&] (auto& at, auto&) { write (at, "not a preset"); }, false },
        { "a preset of another kind", [&] (auto& at, auto& s) { write (at, s.other); }, false },
        { "a preset of its kind, too large to be read",
          [&] (auto& at, auto& s) { write (at, s.own + std::string ((size_t) s.limit, ' ')); }, false },
        { "a link that names nothing", [&] (auto& at, auto&) { link (notes, at); }, false },
        { "a folder", [&] (auto& at, auto&) { fs::create_directory (at); }, false },
        { "a pipe", [&] (auto& at, auto&) { ASSERT_EQ (::mkfifo (at.c_str(), 0600), 0); }, false },
        { "a link to a device", [&] (auto& at, auto&) { link ("/dev/null", at); }, false },
        { "nothing", [] (auto&, auto&) {}, true },
        { "a preset of its kind", [&] (auto& at, auto& s) { write (at, s.own); }, true },
        { "a link to a preset of its kind",
          [&] (auto& at, auto& s)
          {
              write (linked, s.own);
              link (linked, at);
          },
          true },
    };

    for (const auto& s : saves)
    {
        ASSERT_TRUE (s.file.getParentDirectory().createDirectory());
        const auto at = s.file.getFullPathName().toStdString();
        for (const auto& t : targets)
        {
            SCOPED_TRACE (std::string (s.what) + " over " + t.what);
            clear (s.file);
            fs::remove (notes);
            fs::remove (linked);
            p.setCurrentPreset ("Current", {});
            p.setSlotPresetName (0, "Current");
            const auto currentBefore = s.current();

            t.make (at, s);
            const auto before = whatLiesAt (at);
            juce::String error;
            bool saved = false;
            farrow::test::finishesWithin (farrow::test::hangLimit, t.what, [&] { saved = s.save (error); });

            if (t.replaced)
            {
                EXPECT_TRUE (saved) << error;
                EXPECT_TRUE (s.isOwnKind (s.file));
                EXPECT_NE (whatLiesAt (at), before) << "the new board or slot is written, through a link";
                EXPECT_NE (s.current(), currentBefore);
                if (before.rfind ("a link", 0) == 0)
                {
                    EXPECT_TRUE (fs::is_symlink (at) && fs::read_symlink (at) == linked) << "the link stays";
                }
            }
            else
            {
                EXPECT_FALSE (saved);
                EXPECT_EQ (error, "Could not write " + s.file.getFullPathName() + ": " + s.refusal);
                EXPECT_EQ (whatLiesAt (at), before) << "left as it was";
                EXPECT_EQ (s.current(), currentBefore);
            }
        }
        clear (s.file);
    }
}

} // namespace
