#pragma once

#include "engine/Board.h"

/*  The parameter table: the 90 parameters in index order (the six slots' twelve,
    then the board's) with their IDs, names, ranges, defaults and display formats,
    and the index helpers every layer above uses.

    Constant data that any thread may read, the audio thread included; it owns
    nothing. The parameter objects themselves belong to the processor's tree.
*/
namespace farrow
{

/** One row of the parameter table. The row's position is the parameter index used
    everywhere: parameter objects, raw values, ranges, modulation targets, undo
    snapshots and controls. IDs are stored in hosts' projects and presets, so they
    never change. */
struct ParamSpec
{
    enum Kind
    {
        floatKind = 0,
        boolKind = 1,
        choiceKind = 2,
        intKind = 3
    };

    const char* id;
    const char* name;
    int kind;
    float min;
    float max;
    float defaultValue;
    float centre; // real value at normalised 0.5; 0 = linear
    int format;   // display format of the value text
    const char* choices;
};

constexpr int numParams = 90;
/** The board's slots, as the engine has them. */
constexpr int numSlots = dsp::Board::numSlots;
constexpr int paramsPerSlot = 12;

/** Offsets of a slot's parameters: index = 12 x slot + offset. */
enum SlotOffset
{
    offType = 0,
    offOn,
    offDrive,
    offChar,
    offLevel,
    offHp,
    offMix,
    offLp,
    offX1,
    offX2,
    offX3,
    offX4
};

/** Indices of the board parameters. */
enum BoardParam
{
    pInput = 72,
    pOutput,
    pMix,
    pLowKeep,
    pGate,
    pLimiter,
    pOversampling,
    pDcBlock,
    pBypass,
    pMorph,
    pMacro1
};
static_assert (pInput == numSlots * paramsPerSlot, "the board's parameters follow the slots'");

constexpr int slotParam (int slot, int offset) noexcept { return paramsPerSlot * slot + offset; }

constexpr bool isSlot (int slot) noexcept { return slot >= 0 && slot < numSlots; }

/** The row of a parameter index, the index clamped to 0..89. */
const ParamSpec& paramRow (int index) noexcept;

/** Skew that puts a row's centre at normalised 0.5, or 1 for a linear row. */
float skewFor (const ParamSpec& row) noexcept;

} // namespace farrow
