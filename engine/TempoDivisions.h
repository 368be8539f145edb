#pragma once

/*  The twelve tempo divisions, from "1/32" to "1/2", each a name and a length in
    quarter-note beats.

    Constant data that any thread may read, the audio thread included: the sync
    delays turn a Time knob into one of them, the value texts show and read them,
    the factory recipes type them. Owns nothing beyond the table.
*/
namespace farrow::dsp
{

/** A tempo division: its name and its length in quarter-note beats. */
struct Division
{
    const char* name;
    float beats;
};

constexpr int numDivisions = 12;

inline constexpr Division divisions[numDivisions] = {
    { "1/32", 0.125f },  { "1/16T", 1.0f / 6.0f }, { "1/16", 0.25f },       { "1/8T", 1.0f / 3.0f },
    { "1/16D", 0.375f }, { "1/8", 0.5f },          { "1/4T", 2.0f / 3.0f }, { "1/8D", 0.75f },
    { "1/4", 1.0f },     { "1/2T", 4.0f / 3.0f },  { "1/4D", 1.5f },        { "1/2", 2.0f },
};

} // namespace farrow::dsp
