/*
 * Turns the factory recipes, which are text, into typed slot and board values, and builds the
 * preset lists from the constant tables. chainPresets and pedalPresets each build their list once,
 * on first call. readChain splits a chain at ">" into stages, finds each stage's pedal by exact
 * name and starts the slot from that pedal's defaults with freshFor. It then applies the stage's
 * tokens, and reads the board string last. Reading stops at the first token refused, with an error
 * naming the preset and that token; values filled so far stay as they are.
 */
#include "plugin/presets/FactoryPresets.h"

#include "engine/Catalogue.h"
#include "plugin/params/Numbers.h"
#include "plugin/params/ValueText.h"
#include "plugin/presets/FactoryPresetTables.h"

#include <cmath>

namespace farrow::factory
{

// An initialiser list longer than numUses or numEffects does not compile; a shorter one leaves
// null pointers at the end.
const char* const uses[numUses] = { "Acid",   "Bass",        "Kicks", "Drums", "Leads & Synths", "Pads & Atmosphere",
                                    "Guitar", "Vocals & FX", "Mix" };

const char* const effects[numEffects] = { "Distortion", "Wah & Filter", "Delay",  "Modulation", "Resonator",
                                          "Amp",        "Dynamics",     "Stereo", "Reverb",     "Glitch & Lo-fi" };

namespace
{
    /** The scale through which recipes read hp and lp: "300", "1.2k" and "A4" all work. */
    dsp::KnobScale hertzScale()
    {
        dsp::KnobScale s;
        // Paired with the formula in readHertz: position p gives 20·1000^p Hz, so 0 is 20 Hz and 1
        // is 20000 Hz.
        s.kind = dsp::KnobScale::logHz;
        s.low = 20.0f;
        s.high = 20000.0f;
        s.unit = "";
        s.decimals = 1;
        return s;
    }

    /** The catalogue entry with exactly this name (case counts), the text trimmed. */
    const dsp::PedalInfo* pedalNamed (const juce::String& text)
    {
        // Case is not folded, so "fuzz" finds no pedal called "Fuzz"; only the surrounding spaces
        // are dropped.
        const auto name = text.trim();
        for (const auto* info : dsp::pedalList())
            if (name == info->name)
                return info;
        return nullptr;
    }

    juce::String inQuotes (const juce::String& text) { return "\"" + text + "\""; }

    juce::StringArray tokensOf (const juce::String& recipe)
    {
        // Spaces, tabs and commas all split, with no quoting, so "d=0.7, c=3" gives two tokens;
        // removeEmptyStrings (true) also drops tokens of whitespace only.
        auto tokens = juce::StringArray::fromTokens (recipe, " \t,", "");
        tokens.removeEmptyStrings (true);
        return tokens;
    }

    /** A key as the recipes write it: lower case, without spaces, "-" and "_". */
    juce::String normalisedKey (const juce::String& key) { return key.toLowerCase().removeCharacters (" -_"); }

    // A token without "=" is a key with an empty value, which numberIn and the scales then refuse.
    // normalisedKey makes "Low Keep", "low-keep" and "LOW_KEEP" all read as "lowkeep".
    juce::String keyOf (const juce::String& token)
    {
        return normalisedKey (token.upToFirstOccurrenceOf ("=", false, false));
    }
    juce::String valueOf (const juce::String& token) { return token.fromFirstOccurrenceOf ("=", false, false); }

    /** The number made of a value's digits, signs and points; false when it holds no digit. */
    bool numberIn (const juce::String& value, double& number)
    {
        // Every other character is dropped before reading, so "-6dB" reads as -6 and "50%" as 50,
        // but "1.2k" reads as 1.2.
        const auto kept = value.retainCharacters ("-+.0123456789");
        if (! kept.containsAnyOf ("0123456789"))
            return false;
        number = readNumber (kept);
        return true;
    }

    /** hp and lp: "off" is the given end, anything else a frequency, note or number. */
    bool readHertz (const juce::String& value, float offValue, float& hertz)
    {
        // "off" stands for the open end of the filter: 20 Hz for hp and 20000 Hz for lp, as
        // applyToken passes them.
        if (value.trim().equalsIgnoreCase ("off"))
        {
            hertz = offValue;
            return true;
        }

        float position = 0.0f;
        // On a refused value the function returns before hertz is written, so the slot keeps its
        // fresh value.
        if (! dsp::parse (hertzScale(), value, 120.0, position))
            return false;
        hertz = (float) (20.0 * std::pow (1000.0, (double) position));
        return true;
    }

    /** Applies one token; false when the pedal has no such setting or the value does not read. */
    bool applyToken (const dsp::PedalInfo& pedal, const juce::String& token, SlotValues& values)
    {
        // A bare "off" switches the slot off; it is checked first because "off" as a key would
        // match no setting.
        if (token.equalsIgnoreCase ("off"))
        {
            values.on = false;
            return true;
        }

        const auto key = keyOf (token);
        const auto value = valueOf (token);
        // Note lengths in recipes become times at this fixed tempo.
        constexpr double bpm = 120.0;
        double number = 0.0;

        if (key == "d")
            return dsp::parse (pedal.driveScale, value, bpm, values.drive);
        if (key == "c")
            return dsp::parse (pedal.charScale, value, bpm, values.character);
        if (key == "l")
        {
            if (! numberIn (value, number))
                return false;
            // Out-of-range levels are limited rather than refused: "l=30" gives 12.
            values.level = (float) juce::jlimit (-24.0, 12.0, number);
            return true;
        }
        if (key == "mix")
        {
            if (! numberIn (value, number))
                return false;
            // Mix is written in percent: "mix=35" gives 0.35, "mix=150" gives 1.
            values.mix = (float) juce::jlimit (0.0, 1.0, number / 100.0);
            return true;
        }
        if (key == "hp")
            return readHertz (value, 20.0f, values.hp);
        if (key == "lp")
            return readHertz (value, 20000.0f, values.lp);

        // An extra is found by its own name or by x1..x4; a slot whose name is null is skipped for
        // both. Because the fixed keys are tried first, an extra named "mix" or "d" is reachable
        // only by its x number.
        for (int x = 0; x < 4; ++x)
        {
            const auto& extra = pedal.extras[x];
            if (extra.name == nullptr)
                continue;
            if (key == normalisedKey (extra.name) || key == "x" + juce::String (x + 1))
                return dsp::parse (extra.scale, value, bpm, values.extras[(size_t) x]);
        }
        return false;
    }

    /** A chain's stages: trimmed, blank ones dropped. */
    juce::StringArray stagesOf (const juce::String& chain)
    {
        juce::StringArray stages;
        // Stages are trimmed here, so "Fuzz > > Delay" gives two stages.
        for (const auto& stage : juce::StringArray::fromTokens (chain, ">", ""))
            if (stage.trim().isNotEmpty())
                stages.add (stage.trim());
        return stages;
    }

    bool readBoard (const ChainPreset& preset, BoardValues& board, juce::String& error)
    {
        for (const auto& token : tokensOf (preset.board))
        {
            const auto key = keyOf (token);
            double v = 0.0;
            // A value must hold a digit before its key is looked at: "foo=3" gets the "not a
            // setting" error, while "in=loud" gets the bare token as its error.
            if (! numberIn (valueOf (token), v))
            {
                error = juce::String (preset.name) + ": " + inQuotes (token);
                return false;
            }

            if (key == "in")
                board.input = (float) juce::jlimit (-24.0, 24.0, v);
            else if (key == "out")
                board.output = (float) juce::jlimit (-24.0, 12.0, v);
            else if (key == "mix")
                board.mix = (float) juce::jlimit (0.0, 1.0, v / 100.0);
            else if (key == "lowkeep")
                board.lowKeep = (float) juce::jlimit (20.0, 300.0, v);
            else if (key == "gate")
                board.gate = (float) juce::jlimit (-80.0, 0.0, v);
            else
            {
                error = juce::String (preset.name) + ": " + inQuotes (token) + " is not a setting of the board";
                return false;
            }
        }
        return true;
    }
} // namespace

//==============================================================================
SlotValues SlotValues::freshFor (const dsp::PedalInfo& pedal)
{
    SlotValues v;
    v.pedal = pedal.id;
    v.mix = pedal.mixDefault;
    // Only pedal, mix and the extras are taken from the pedal; an extra the pedal lacks gets 0.5.
    for (int x = 0; x < 4; ++x)
        v.extras[(size_t) x] = pedal.extras[x].name != nullptr ? pedal.extras[x].defaultValue : 0.5f;
    return v;
}

float& SlotValues::control (int k)
{
    // The order here is the order in which writeSlot writes offDrive + k, so it must follow the
    // slot parameters' order.
    float* const byOrder[] = { &drive, &character, &level,     &hp,        &mix,
                               &lp,    &extras[0], &extras[1], &extras[2], &extras[3] };
    // k outside 0..numControls - 1 is limited to that range, so -1 gives drive.
    return *byOrder[juce::jlimit (0, numControls - 1, k)];
}

const std::vector<ChainPreset>& chainPresets()
{
    // A function-local static, so the copy is made once, on first call, and the language makes its
    // initialisation thread-safe.
    static const std::vector<ChainPreset> list (std::begin (chainTable), std::end (chainTable));
    return list;
}

const std::vector<PedalPreset>& pedalPresets()
{
    static const std::vector<PedalPreset> list = []
    {
        std::vector<PedalPreset> presets;
        presets.reserve ((size_t) numPedalRows);
        for (const auto& row : pedalTable)
            if (const auto* info = pedalNamed (row.pedal))
                presets.push_back ({ info->id, row.name, row.settings });
        return presets;
    }();
    return list;
}

bool readSettings (const dsp::PedalInfo& pedal, const juce::String& settings, SlotValues& values, juce::String& error)
{
    for (const auto& token : tokensOf (settings))
        if (! applyToken (pedal, token, values))
        {
            error = juce::String (pedal.name) + ": " + inQuotes (token) + " is not a setting of this pedal";
            return false;
        }
    return true;
}

bool readChain (const ChainPreset& preset, ChainValues& values, juce::String& error)
{
    // Reset first, so slots beyond the last stage keep ChainValues' defaults and nothing from an
    // earlier call remains.
    values = {};
    const auto stages = stagesOf (preset.chain);
    // Checked before any pedal is looked up, so a chain that is too long is refused whatever its
    // names.
    if (stages.size() > numSlots)
    {
        error = juce::String (preset.name) + ": more pedals than slots";
        return false;
    }

    for (int i = 0; i < stages.size(); ++i)
    {
        const auto& stage = stages[i];
        // For "Fuzz (d=0.7)" the name is "Fuzz ", which pedalNamed trims.
        const auto name = stage.upToFirstOccurrenceOf ("(", false, false);
        const auto* pedal = pedalNamed (name);
        if (pedal == nullptr)
        {
            error = juce::String (preset.name) + ": there is no pedal called " + inQuotes (name.trim());
            return false;
        }

        // The settings run from the first "(" to the last ")", or to the end without one.
        juce::String settings;
        // "Fuzz (d=0.7, off)" gives "d=0.7, off", and "Fuzz (d=0.7" gives "d=0.7"; any text after
        // the last ")" is ignored.
        if (stage.containsChar ('('))
        {
            settings = stage.fromFirstOccurrenceOf ("(", false, false);
            if (settings.containsChar (')'))
                settings = settings.upToLastOccurrenceOf (")", false, false);
        }

        auto& slot = values.slots[(size_t) i];
        slot = SlotValues::freshFor (*pedal);
        juce::String message;
        if (! readSettings (*pedal, settings, slot, message))
        {
            error = juce::String (preset.name) + ": " + message;
            return false;
        }
    }

    // The board is read only after every stage has read.
    return readBoard (preset, values.board, error);
}

} // namespace farrow::factory
