// Fuzz target: preset folders holding files and folders with any names the file
// system takes, as the presets menus and the "<" / ">" steps list them. Every
// listed file is one that was made, and every preset whose whole path is UTF-8 is
// listed; no other name may reach the framework's strings.
//
// The input is a list of entries separated by zero bytes; the first byte of an
// entry picks what it makes from the rest, its name ("/" becomes "_"):
//   0  <name>.farrowpreset in the board preset folder
//   1  a folder <name> there, holding Inside.farrowpreset
//   2  <name>.farrowpedal in the Rodent's pedal preset folder
//   3  a file <name> in the board preset folder, extension or not
#include "fuzz/FuzzRig.h"

#include "plugin/state/SafeXml.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

using namespace farrow::fuzz;
namespace fs = std::filesystem;

namespace
{
constexpr int rodent = 1;

bool isUtf8 (const std::string& bytes) { return farrow::xml::isValidUtf8 (bytes.data(), bytes.size()); }

/** Makes a small file at path; false when the file system refuses it. */
bool makeFile (const fs::path& path)
{
    std::error_code error;
    if (fs::exists (fs::symlink_status (path, error)))
        return false;
    std::ofstream (path) << "x";
    return fs::is_regular_file (fs::symlink_status (path, error));
}

bool endsWith (const std::string& s, const std::string& end)
{
    return s.size() >= end.size() && s.compare (s.size() - end.size(), end.size(), end) == 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    Rig::get(); // the temporary home
    const auto boardFolder = FarrowdeckAudioProcessor::getPresetFolder();
    const auto pedalFolder = FarrowdeckAudioProcessor::getPedalPresetFolder (rodent);
    const std::string boards = boardFolder.getFullPathName().toStdString();
    const std::string pedals = pedalFolder.getFullPathName().toStdString();
    std::error_code error;
    fs::create_directories (pedals, error);

    // Made: board presets by their path below the folder, pedal presets by name.
    std::set<std::string> boardPresets, pedalPresets;
    size_t start = 0;
    for (int entries = 0; start < size && entries < 32; ++entries)
    {
        size_t end = start;
        while (end < size && data[end] != 0)
            ++end;
        if (end > start + 1)
        {
            const int kind = data[start] % 4;
            std::string name (reinterpret_cast<const char*> (data + start + 1),
                              std::min<size_t> (end - start - 1, 200));
            for (auto& c : name)
                if (c == '/')
                    c = '_';

            if (name != "." && name != "..")
            {
                if (kind == 0 && makeFile (boards + "/" + name + ".farrowpreset"))
                {
                    boardPresets.insert (name + ".farrowpreset");
                }
                else if (kind == 1 && fs::create_directory (boards + "/" + name, error)
                         && makeFile (boards + "/" + name + "/Inside.farrowpreset"))
                {
                    boardPresets.insert (name + "/Inside.farrowpreset");
                }
                else if (kind == 2 && makeFile (pedals + "/" + name + ".farrowpedal"))
                {
                    pedalPresets.insert (name);
                }
                else if (kind == 3 && makeFile (boards + "/" + name) && endsWith (name, ".farrowpreset"))
                {
                    boardPresets.insert (name);
                }
            }
        }
        start = end + 1;
    }

    std::set<std::string> expected;
    for (const auto& path : boardPresets)
        if (isUtf8 (path))
            expected.insert (path);
    std::set<std::string> listed;
    for (const auto& file : FarrowdeckAudioProcessor::findPresets())
    {
        require (file.isAChildOf (boardFolder), "a board preset listed outside its folder");
        require (file.existsAsFile(), "a board preset listed that is not a file");
        listed.insert (file.getRelativePathFrom (boardFolder).toStdString());
    }
    require (listed == expected, "the board presets listed are not those made with UTF-8 names");

    expected.clear();
    for (const auto& name : pedalPresets)
        if (isUtf8 (name))
            expected.insert (name);
    listed.clear();
    for (const auto& ref : FarrowdeckAudioProcessor::findPedalPresets (rodent))
        if (ref.kind == FarrowdeckAudioProcessor::PedalPresetRef::Kind::userFile)
        {
            require (ref.file.getParentDirectory() == pedalFolder, "a pedal preset listed outside its folder");
            require (ref.file.existsAsFile(), "a pedal preset listed that is not a file");
            listed.insert (ref.name.toStdString());
        }
    require (listed == expected, "the pedal presets listed are not those made with UTF-8 names");

    // The framework's own deleteRecursively cannot take these names.
    fs::remove_all (boards, error);
    fs::remove_all (pedals, error);
    return 0;
}
