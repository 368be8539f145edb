// Fuzz target: the preferences file, as every processor's constructor reads it.
// The keys the program reads, saved again and read back, come back the same.
#include "fuzz/FuzzRig.h"

#include "plugin/files/Settings.h"

using namespace farrow::fuzz;
namespace settings = farrow::settings;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    auto& rig = Rig::get();
    const auto preferences = settings::openPreferences();
    Rig::writeFile (preferences->getFile(), data, size);

    settings::loadTooltips(); // what the processor's constructor does
    const settings::Preferences read (preferences->getFile());

    const auto copy = rig.home.getChildFile ("Copy.settings");
    copy.deleteFile();
    const char* const keys[] = { "tooltips", "backgroundColour", "panelColour" };
    {
        settings::Preferences out (copy);
        for (const auto* key : keys)
            if (read.containsKey (key))
                out.setValue (key, read.getValue (key));
        require (out.saveIfNeeded(), "preferences cannot be saved");
    }

    const settings::Preferences back (copy);
    for (const auto* key : keys)
        require (back.getValue (key) == read.getValue (key), "a preference saved and read back differs");
    require (back.getBoolValue ("tooltips", true) == settings::tooltips.load(),
             "the tooltips switch read back differs");
    return 0;
}
