/*
 * Checks that each catalogue entry builds an instance of the pedal class that must make its sound,
 * and that a freshly made instance can process audio before any preparation. expectedKinds maps
 * every entry name to a dynamic_cast check. The first test requires the map and pedalList() to
 * have the same size and every listed name to be in the map, so a new catalogue entry fails here
 * until it gets a row. Several names share one class, such as the five amps on AmpPedal.
 */
#include "TestSignals.h"
#include "engine/Catalogue.h"
#include "engine/pedals/AmpPedal.h"
#include "engine/pedals/DelayPedal.h"
#include "engine/pedals/DistortionPedals.h"
#include "engine/pedals/DynamicsPedals.h"
#include "engine/pedals/EqPedals.h"
#include "engine/pedals/ExtremePedals.h"
#include "engine/pedals/ModPedal.h"
#include "engine/pedals/PhaserPedal.h"
#include "engine/pedals/ResonatorPedal.h"
#include "engine/pedals/ReverbPedal.h"
#include "engine/pedals/StereoPedal.h"
#include "engine/pedals/UtilityPedals.h"
#include "engine/pedals/WahPedal.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

using namespace farrow::dsp;

namespace
{
using KindCheck = std::function<bool (const Pedal&)>;

// dynamic_cast also accepts classes derived from Kind, so the check passes for subclasses too.
template <typename Kind>
KindCheck is()
{
    return [] (const Pedal& p) { return dynamic_cast<const Kind*> (&p) != nullptr; };
}

// Every entry, by name, with the kind that must make its sound.
const std::map<std::string, KindCheck>& expectedKinds()
{
    // Built on the first call and reused for every later lookup; a std::map keeps one row per
    // name, so a repeated name would shrink it and break the size check.
    static const std::map<std::string, KindCheck> kinds = {
        { "Rodent", is<RodentPedal>() },    { "Warm", is<WarmPedal>() },         { "Tape", is<TapePedal>() },
        { "Iron", is<IronPedal>() },        { "Chainsaw", is<ChainsawPedal>() }, { "Fold", is<FoldPedal>() },
        { "Glitch", is<GlitchPedal>() },    { "Tweed", is<AmpPedal>() },         { "Chime", is<AmpPedal>() },
        { "Stack", is<AmpPedal>() },        { "Lead", is<AmpPedal>() },          { "Modern", is<AmpPedal>() },
        { "Chorus", is<ModPedal>() },       { "Ensemble", is<ModPedal>() },      { "Dimension", is<ModPedal>() },
        { "Detune", is<ModPedal>() },       { "Flanger", is<ModPedal>() },       { "Jet", is<ModPedal>() },
        { "Zero", is<ModPedal>() },         { "Metal", is<ModPedal>() },         { "Phaser", is<PhaserPedal>() },
        { "Phase 8", is<PhaserPedal>() },   { "Vibe", is<PhaserPedal>() },       { "Reso", is<PhaserPedal>() },
        { "Wah", is<WahPedal>() },          { "Growl", is<WahPedal>() },         { "Acid Wah", is<WahPedal>() },
        { "Talk", is<WahPedal>() },         { "Vibrato", is<ModPedal>() },       { "Wow", is<ModPedal>() },
        { "Rotary", is<ModPedal>() },       { "Warble", is<ModPedal>() },        { "Resonator", is<ResonatorPedal>() },
        { "Hollow", is<ResonatorPedal>() }, { "Chord", is<ResonatorPedal>() },   { "Bell", is<ResonatorPedal>() },
        { "Comp", is<CompressorPedal>() },  { "Squash", is<CompressorPedal>() }, { "Glue", is<CompressorPedal>() },
        { "Opto", is<CompressorPedal>() },  { "Limiter", is<LimiterPedal>() },   { "Maximize", is<LimiterPedal>() },
        { "Clipper", is<LimiterPedal>() },  { "Vintage", is<LimiterPedal>() },   { "EQ", is<EqPedal>() },
        { "Bass EQ", is<EqPedal>() },       { "Mid EQ", is<EqPedal>() },         { "Air EQ", is<EqPedal>() },
        { "Room", is<ReverbPedal>() },      { "Hall", is<ReverbPedal>() },       { "Plate", is<ReverbPedal>() },
        { "Spring", is<ReverbPedal>() },    { "Delay", is<DelayPedal>() },       { "Tape Echo", is<DelayPedal>() },
        { "Ping Pong", is<DelayPedal>() },  { "Dub Echo", is<DelayPedal>() },    { "Sync Delay", is<DelayPedal>() },
        { "Sync Tape", is<DelayPedal>() },  { "Sync Ping", is<DelayPedal>() },   { "Sync Dub", is<DelayPedal>() },
        { "Width", is<StereoPedal>() },     { "Wide", is<StereoPedal>() },       { "Spreader", is<StereoPedal>() },
        { "Haas", is<StereoPedal>() },      { "Push", is<PushPedal>() },         { "Filter", is<FilterPedal>() },
    };
    return kinds;
}
} // namespace

TEST (CatalogueKinds, EveryEntryMakesItsRealKind)
{
    const auto list = pedalList();
    // Equal size plus every listed name being found ties the map to the catalogue; with the
    // catalogue's names unique, neither side has a row the other lacks.
    ASSERT_EQ (list.size(), expectedKinds().size());

    for (const auto* info : list)
    {
        const auto found = expectedKinds().find (info->name);
        ASSERT_NE (found, expectedKinds().end()) << info->name;
        // Each call of the entry's factory gives a fresh instance, and a null one ends the test
        // before the kind check.
        const auto pedal = info->make();
        ASSERT_NE (pedal, nullptr) << info->name;
        EXPECT_TRUE (found->second (*pedal)) << info->name << " is not made by its own kind";
    }
}

TEST (CatalogueKinds, AnUnpreparedInstanceRunsInsideItsOwnMembers)
{
    // The Board prepares every instance before it runs one, but a new instance must
    // already be safe to call: a delay-line kind without memory runs on its spare.
    for (const auto* info : pedalList())
    {
        // No prepare, setSampleRate or setMemory call comes before process, so each kind runs on
        // whatever its constructor set up; only the extras are set, all to mid-range.
        const auto pedal = info->make();
        auto left = farrow::test::noise (256, 0.8f, 1), right = farrow::test::noise (256, 0.8f, 2);
        const float extras[4] = { 0.5f, 0.5f, 0.5f, 0.5f };
        pedal->setExtras (extras);
        pedal->process (left.data(), right.data(), 256, 0.5f, 0.5f);
        // The only requirement is finite samples on both sides; the sound itself is not checked.
        EXPECT_TRUE (farrow::test::allFinite (left) && farrow::test::allFinite (right)) << info->name;
    }
}
