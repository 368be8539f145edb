/*
 * Builds the 90-row parameter table once, on first use, and hands out its rows by index. The six
 * slots' 72 rows are stamped from one twelve-row template, and each gets an ID and a name written
 * into storage inside the same static object, so the pointers in the rows stay valid for the
 * program's life. The board's 18 rows are copied from a fixed list after them. skewFor turns a
 * row's centre into the skew that places that value at the middle of the control's travel.
 */
#include "plugin/params/ParamTable.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace farrow
{
namespace
{
    // Slot rows are generated from one template; their texts must outlive the
    // table, so they are built once into fixed storage.
    struct SlotTexts
    {
        // Room for IDs such as Slot6Level (10 characters) and names such as Slot 6 Character (16);
        // snprintf truncates rather than overruns if a suffix ever grows past the space.
        char id[paramsPerSlot][16];
        char name[paramsPerSlot][24];
    };

    struct Table
    {
        std::array<SlotTexts, numSlots> texts {};
        std::array<ParamSpec, numParams> rows {};

        Table()
        {
            static const char* const idSuffix[paramsPerSlot] = { "Type", "On", "Drive", "Char", "Level", "Hp",
                                                                 "Mix",  "Lp", "X1",    "X2",   "X3",    "X4" };
            static const char* const nameSuffix[paramsPerSlot] = { "Pedal",   "On",      "Drive",   "Character",
                                                                   "Level",   "HP",      "Mix",     "LP",
                                                                   "Extra 1", "Extra 2", "Extra 3", "Extra 4" };
            //                                       kind min   max     default centre format
            static const ParamSpec slotTemplate[paramsPerSlot] = {
                { nullptr, nullptr, ParamSpec::intKind, 0.0f, 127.0f, 0.0f, 0.0f, 3, "" },
                { nullptr, nullptr, ParamSpec::boolKind, 0.0f, 1.0f, 1.0f, 0.0f, 0, "" },
                { nullptr, nullptr, ParamSpec::floatKind, 0.0f, 1.0f, 0.5f, 0.0f, 1, "" },
                { nullptr, nullptr, ParamSpec::floatKind, 0.0f, 1.0f, 0.5f, 0.0f, 1, "" },
                { nullptr, nullptr, ParamSpec::floatKind, -24.0f, 12.0f, 0.0f, 0.0f, 2, "" },
                { nullptr, nullptr, ParamSpec::floatKind, 20.0f, 20000.0f, 20.0f, 632.0f, 4, "" },
                { nullptr, nullptr, ParamSpec::floatKind, 0.0f, 1.0f, 1.0f, 0.0f, 1, "" },
                { nullptr, nullptr, ParamSpec::floatKind, 20.0f, 20000.0f, 20000.0f, 632.0f, 6, "" },
                { nullptr, nullptr, ParamSpec::floatKind, 0.0f, 1.0f, 0.5f, 0.0f, 7, "" },
                { nullptr, nullptr, ParamSpec::floatKind, 0.0f, 1.0f, 0.5f, 0.0f, 7, "" },
                { nullptr, nullptr, ParamSpec::floatKind, 0.0f, 1.0f, 0.5f, 0.0f, 7, "" },
                { nullptr, nullptr, ParamSpec::floatKind, 0.0f, 1.0f, 0.5f, 0.0f, 7, "" },
            };

            for (int s = 0; s < numSlots; ++s)
            {
                for (int k = 0; k < paramsPerSlot; ++k)
                {
                    auto& t = texts[(size_t) s];
                    std::snprintf (t.id[k], sizeof (t.id[k]), "Slot%d%s", s + 1, idSuffix[k]);
                    std::snprintf (t.name[k], sizeof (t.name[k]), "Slot %d %s", s + 1, nameSuffix[k]);
                    // Copied from the template, then pointed at this slot's texts: slot 0, offset
                    // 4 becomes index 4 with ID Slot1Level; slot 2, offset 4 becomes index 28 with
                    // Slot3Level.
                    auto row = slotTemplate[k];
                    row.id = t.id[k];
                    row.name = t.name[k];
                    rows[(size_t) slotParam (s, k)] = row;
                }
            }

            // Eighteen rows, in the order of BoardParam from pInput (72) to the last macro (89);
            // an entry out of order here gives its index another parameter's range and ID.
            static const ParamSpec boardRows[numParams - pInput] = {
                { "Input", "Input", ParamSpec::floatKind, -24.0f, 24.0f, 0.0f, 0.0f, 2, "" },
                { "Output", "Output", ParamSpec::floatKind, -24.0f, 12.0f, 0.0f, 0.0f, 2, "" },
                { "Mix", "Mix", ParamSpec::floatKind, 0.0f, 1.0f, 1.0f, 0.0f, 1, "" },
                { "LowKeep", "Low Keep", ParamSpec::floatKind, 20.0f, 300.0f, 20.0f, 100.0f, 4, "" },
                { "Gate", "Gate", ParamSpec::floatKind, -80.0f, 0.0f, -80.0f, 0.0f, 5, "" },
                { "Limiter", "Limiter", ParamSpec::boolKind, 0.0f, 1.0f, 1.0f, 0.0f, 0, "" },
                { "Oversampling", "Oversampling", ParamSpec::choiceKind, 0.0f, 3.0f, 2.0f, 0.0f, 0, "Off|2x|4x|8x" },
                { "DcBlock", "DC Blocker", ParamSpec::boolKind, 0.0f, 1.0f, 1.0f, 0.0f, 0, "" },
                { "Bypass", "Bypass", ParamSpec::boolKind, 0.0f, 1.0f, 0.0f, 0.0f, 0, "" },
                { "Morph", "Morph", ParamSpec::floatKind, 0.0f, 1.0f, 0.0f, 0.0f, 1, "" },
                { "Macro1", "Macro 1", ParamSpec::floatKind, 0.0f, 1.0f, 0.0f, 0.0f, 1, "" },
                { "Macro2", "Macro 2", ParamSpec::floatKind, 0.0f, 1.0f, 0.0f, 0.0f, 1, "" },
                { "Macro3", "Macro 3", ParamSpec::floatKind, 0.0f, 1.0f, 0.0f, 0.0f, 1, "" },
                { "Macro4", "Macro 4", ParamSpec::floatKind, 0.0f, 1.0f, 0.0f, 0.0f, 1, "" },
                { "Macro5", "Macro 5", ParamSpec::floatKind, 0.0f, 1.0f, 0.0f, 0.0f, 1, "" },
                { "Macro6", "Macro 6", ParamSpec::floatKind, 0.0f, 1.0f, 0.0f, 0.0f, 1, "" },
                { "Macro7", "Macro 7", ParamSpec::floatKind, 0.0f, 1.0f, 0.0f, 0.0f, 1, "" },
                { "Macro8", "Macro 8", ParamSpec::floatKind, 0.0f, 1.0f, 0.0f, 0.0f, 1, "" },
            };

            // Board row i takes entry i - 72, so Input lands at 72 and Macro8 at 89.
            for (int i = pInput; i < numParams; ++i)
                rows[(size_t) i] = boardRows[i - pInput];
        }
    };

    const Table& table()
    {
        // A function-local static: built on the first call, and the language guarantees that
        // concurrent first calls construct it only once.
        static const Table t;
        return t;
    }
} // namespace

const ParamSpec& paramRow (int index) noexcept
{
    // Out-of-range indices are held to the ends rather than refused: -5 reads row 0, 95 reads row
    // 89.
    const int i = index < 0 ? 0 : (index >= numParams ? numParams - 1 : index);
    return table().rows[(size_t) i];
}

float skewFor (const ParamSpec& row) noexcept
{
    // Only a float row whose centre lies above zero and strictly inside its range gets a skew, so
    // a centre of 0 means linear and a row below zero such as Gate stays linear. Hp (20 to 20000,
    // centre 632) gives log 0.5 / log (612 / 19980) ≈ 0.199; LowKeep (20 to 300, centre 100) gives
    // about 0.553.
    if (row.kind != ParamSpec::floatKind || ! (row.centre > 0.0f && row.centre > row.min && row.centre < row.max))
        return 1.0f;

    // Single precision, as the parameter objects compute it.
    return std::log (0.5f) / std::log ((row.centre - row.min) / (row.max - row.min));
}

} // namespace farrow
