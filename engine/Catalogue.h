#pragma once

#include "engine/Pedal.h"
#include "engine/TempoDivisions.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

/*  The pedal catalogue: the one list of every pedal the program knows, with its
    id, name, kind, category and colour, the names, help texts and display scales
    of its controls and the defaults of its extras.

    Built once, on first use (in practice by the processor's constructor), and
    read-only afterwards, so any thread may read the entries; pedalList allocates
    the list it returns, so the audio thread reads the entries through the Board's
    own pointers. The catalogue owns its entries for the life of the program; make
    hands out new pedal instances that the caller owns.
*/
namespace farrow::dsp
{

/** How a control's normalised value p (0..1) is shown and typed.
    kind: 0 plain (per cent), 1 linear with unit and decimals, 2 logarithmic
    frequency, 3 logarithmic time (seconds), 4 note number, 5 tempo division,
    6 choice list. */
struct KnobScale
{
    enum Kind
    {
        plain = 0,
        linear = 1,
        logHz = 2,
        logSeconds = 3,
        note = 4,
        division = 5,
        choice = 6
    };

    int kind = plain;
    float low = 0.0f;
    float high = 1.0f;
    const char* unit = "";
    int decimals = 1;
    const char* const* names = nullptr;
    int count = 0;
};

/** One extra control X1..X4; a null name means the pedal has no such extra. */
struct ExtraInfo
{
    const char* name = nullptr;
    const char* help = "";
    KnobScale scale {};
    float defaultValue = 0.5f;
};

/** One catalogue entry. */
struct PedalInfo
{
    int id = 0;
    const char* name = "";
    const char* charName = "";
    const char* driveHelp = "";
    const char* charHelp = "";
    std::uint32_t colour = 0xff000000;
    std::function<std::unique_ptr<Pedal>()> make;
    const char* driveName = "Drive";
    const char* thirdName = nullptr;
    const char* thirdHelp = nullptr;
    const char* category = "Distortions";
    float mixDefault = 1.0f;
    KnobScale driveScale {};
    KnobScale charScale {};
    ExtraInfo extras[4] {};
    bool meter = false;
    const char* note = "";
};

/** The twelve note names, "C" for 0 to "B" for 11; also the Chord pedal's Root choices. */
extern const char* const noteName[12];

/** All 66 entries in catalogue (menu) order. Allocates the vector it returns, so
    call it from the message thread or a constructor, never from the audio thread. */
std::vector<const PedalInfo*> pedalList();

/** The first entry with this id, or null (0 and unknown ids have none). Not for the audio thread. */
const PedalInfo* findPedal (int id);

} // namespace farrow::dsp
