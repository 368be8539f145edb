// Fuzz target: text typed into a value box or a host's parameter field, read by
// every parameter of a board whose slots hold six pedals picked by the first byte,
// and by every knob scale of the catalogue. Every reading is a number, what it
// sets stays inside its range, and text a control refuses changes nothing: the
// host reads the value the control has, and the value box sets nothing.
#include "fuzz/FuzzRig.h"

#include "plugin/params/Numbers.h"
#include "plugin/params/ValueText.h"

#include <vector>

using namespace farrow::fuzz;
using farrow::dsp::KnobScale;

namespace
{
/** Every knob scale of the catalogue once: Drive, Character and the named extras. */
const std::vector<const KnobScale*>& catalogueScales()
{
    static const std::vector<const KnobScale*> scales = []
    {
        std::vector<const KnobScale*> list;
        for (const auto* info : farrow::dsp::pedalList())
        {
            list.push_back (&info->driveScale);
            list.push_back (&info->charScale);
            for (const auto& extra : info->extras)
                if (extra.name != nullptr)
                    list.push_back (&extra.scale);
        }
        return list;
    }();
    return scales;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;

    auto& rig = Rig::get();
    auto& p = rig.processor();
    rig.startFresh();
    for (int s = 0; s < farrow::numSlots; ++s)
        p.choosePedal (s, Rig::pedalOfGroup (data[0], s));

    const auto text = textOf (data + 1, size - 1);

    // Text in which no number starts is text the number reader reads as none.
    const double number = farrow::readNumber (text);
    require (farrow::startsWithNumber (text) || number == 0.0 || ! std::isfinite (number),
             "the reader found a number where none starts the text");

    for (int i = 0; i < farrow::numParams; ++i)
    {
        const float value = p.valueForText (i, text);
        require (std::isfinite (value), "typed text read as no number");
        p.textFor (i, value);

        auto& parameter = *p.params[(size_t) i];
        const float before = parameter.getValue();
        const bool refused = ! p.typedValue (i, text).has_value();

        const float hosts = parameter.getValueForText (text);
        require (std::isfinite (hosts) && hosts >= 0.0f && hosts <= 1.0f, "a host's text read outside 0..1");
        require (! refused || hosts == before, "a host's refused text read as another value");

        p.setFromText (i, text);
        require (! refused || parameter.getValue() == before, "refused text changed a value");
    }
    Rig::checkBoard (p);

    // Only times read the tempo: they also get the slowest and fastest a host may report.
    for (const auto* scale : catalogueScales())
    {
        for (const double bpm : { 120.0, 1.0e-300, 1.0e300 })
        {
            float out = -1.0f;
            if (farrow::dsp::parse (*scale, text, bpm, out))
                require (std::isfinite (out) && out >= 0.0f && out <= 1.0f, "a scale read outside 0..1");
            else
                require (out == -1.0f, "a scale that refused text wrote its result");

            if (scale->kind != KnobScale::logSeconds)
                break;
        }
    }
    return 0;
}
