/*
 * Checks a Turtle description of the parameters against the parameter table and mends it. The
 * number of parameter blocks must equal numParams, and each row's block must appear exactly once
 * with a default, minimum and maximum that match the table. Rows with choices or pedals get
 * integer, enumeration and scale-point statements spliced in after their maximum. Rows are mended
 * in table order on one working copy, so each later search sees the earlier splices. Any mismatch
 * stops with a message in error and leaves mended untouched; on success, mbox lines without a
 * mailto: address are dropped.
 */
#include "plugin/lv2/DspTurtle.h"

#include "engine/Catalogue.h"
#include "plugin/params/ParamTable.h"
#include "plugin/params/ValueText.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace
{
using farrow::ParamSpec;
using Point = std::pair<int, juce::String>;

// Each occurrence marks one parameter block; headerOf puts the row's id in front so a block is
// found by its id.
const char* const parameterMark = "\n\ta lv2:Parameter ;\n";
// A block ends at the first of these after its header, and every splice keeps this end and what
// follows it.
const char* const statementEnd = " .\n";

juce::String headerOf (const ParamSpec& row) { return "plug:" + juce::String (row.id) + parameterMark; }

/** The real default, minimum and maximum the wrapper writes for a row. */
struct Range
{
    double defaultValue, min, max;
};

Range rangeOf (const ParamSpec& row)
{
    switch (row.kind)
    {
        case ParamSpec::boolKind:
            // A switch's default counts as on above 0.5, so 0.7 is expected as 1.0.
            return { row.defaultValue > 0.5f ? 1.0 : 0.0, 0.0, 1.0 };
        case ParamSpec::choiceKind:
        case ParamSpec::intKind:
            // Casting to int truncates toward zero, so a default of 2.9 is expected as 2.
            return { (double) (int) row.defaultValue, (double) (int) row.min, (double) (int) row.max };
        default:
            return { row.defaultValue, row.min, row.max };
    }
}

/** Whether a number the wrapper printed (six significant digits) is this value. */
bool printedAs (double printed, double value)
{
    // The tolerance is relative above magnitude 1 and absolute below it: 20000 allows 0.2, while
    // 0.5 allows 0.00001.
    return std::abs (printed - value) <= 1e-5 * std::max (1.0, std::abs (value));
}

/** The number after `key` in a block and the position just past it. */
std::optional<std::pair<double, int>> numberAfter (const juce::String& block, const juce::String& key)
{
    const int at = block.indexOf (key);
    if (at < 0)
        return {};

    const int start = at + key.length();
    // Only number characters are taken, so "0.5 ;" gives "0.5", and the returned position,
    // relative to block, is the space after it.
    const auto token = block.substring (start).initialSectionContainingOnly ("0123456789.-+eE");
    if (token.isEmpty())
        return {};
    return std::make_pair (token.getDoubleValue(), start + token.length());
}

/** The scale points a row should have: its choices, or the pedals in use; none for
    the rows the wrapper describes rightly. */
std::vector<Point> pointsOf (const ParamSpec& row)
{
    std::vector<Point> points;

    if (row.kind == ParamSpec::choiceKind)
    {
        // Choices are numbered from 0 in their listed order, so "Off|On" gives (0, "Off") and (1,
        // "On").
        const auto names = juce::StringArray::fromTokens (row.choices, "|", "");
        for (int i = 0; i < names.size(); ++i)
            points.emplace_back (i, names[i]);
    }
    else if (row.format == 3)
    {
        // Value 0 is listed ahead of the pedals, and the sort by id puts the scale points in
        // numeric order.
        points.emplace_back (0, farrow::dsp::pedalName (0));
        for (const auto* pedal : farrow::dsp::pedalList())
            points.emplace_back (pedal->id, farrow::dsp::pedalName (pedal->id));
        std::sort (points.begin(), points.end(), [] (const Point& a, const Point& b) { return a.first < b.first; });
    }

    return points;
}

juce::String quoted (const juce::String& text)
{
    // Backslashes are escaped first; doing it after the quotes would double the backslash just
    // added before each quote.
    return "\"" + text.replace ("\\", "\\\\").replace ("\"", "\\\"") + "\"";
}

/** What follows "lv2:maximum N" in a block with scale points, up to the final " .". */
juce::String scalePointText (const std::vector<Point>& points)
{
    // The leading "\t;" ends the lv2:maximum statement this text follows, and the block's own "
    // .\n" closes the last point.
    juce::String text = "\t;\n\tlv2:portProperty lv2:integer , lv2:enumeration ;\n\tlv2:scalePoint ";

    for (size_t i = 0; i < points.size(); ++i)
        text << (i != 0 ? ", " : "") << "[\n\t\trdfs:label " << quoted (points[i].second) << " ;\n\t\trdf:value "
             << points[i].first << " ;\n\t]";

    return text;
}

/** Checks one row's block against the table and mends it in `text`. */
bool mendRow (const ParamSpec& row, juce::String& text, juce::String& error)
{
    const auto header = headerOf (row);
    const int start = text.indexOf (header);
    // Searching again from start + 1 finds any second block with the same header.
    if (start < 0 || text.indexOf (start + 1, header) >= 0)
    {
        error = juce::String (row.id) + (start < 0 ? " is not declared" : " is declared twice");
        return false;
    }

    const int end = text.indexOf (start, statementEnd);
    if (end < 0)
    {
        error = juce::String (row.id) + " has no end";
        return false;
    }

    const auto block = text.substring (start, end);
    const auto expected = rangeOf (row);
    const auto defaultValue = numberAfter (block, "\tlv2:default ");
    const auto minimum = numberAfter (block, "\tlv2:minimum ");
    const auto maximum = numberAfter (block, "\tlv2:maximum ");

    if (! defaultValue || ! minimum || ! maximum || ! printedAs (defaultValue->first, expected.defaultValue)
        || ! printedAs (minimum->first, expected.min) || ! printedAs (maximum->first, expected.max))
    {
        error = juce::String (row.id) + " does not have the table's default, minimum and maximum";
        return false;
    }

    const auto points = pointsOf (row);
    if (! points.empty())
        text = text.substring (0, start + maximum->second) + scalePointText (points) + text.substring (end);

    return true;
}

/** Removes every foaf:mbox line whose address is not a mailto: one. */
juce::String withoutFalseMail (juce::String text)
{
    const juce::String key = "foaf:mbox <";

    for (int at = text.indexOf (key); at >= 0; at = text.indexOf (at + 1, key))
    {
        if (text.substring (at + key.length()).startsWith ("mailto:"))
            continue;

        // With no newline before at, lastIndexOfChar gives -1, so the line starts at 0.
        const int lineStart = text.substring (0, at).lastIndexOfChar ('\n') + 1;
        const int lineEnd = text.indexOfChar (at, '\n');
        text = text.substring (0, lineStart) + (lineEnd < 0 ? juce::String() : text.substring (lineEnd + 1));
        // The loop's next search starts at lineStart, where the line after the removed one now
        // begins.
        at = lineStart - 1;
    }

    return text;
}

int countOf (const juce::String& text, const juce::String& part)
{
    int count = 0;
    // Each search resumes past the whole match, so overlapping occurrences are counted once.
    for (int at = text.indexOf (part); at >= 0; at = text.indexOf (at + part.length(), part))
        ++count;
    return count;
}
} // namespace

namespace farrow::lv2
{

bool mendDspTurtle (const juce::String& written, juce::String& mended, juce::String& error)
{
    const int declared = countOf (written, parameterMark);
    if (declared != numParams)
    {
        error = "declares " + juce::String (declared) + " parameters, not " + juce::String (numParams);
        return false;
    }

    auto text = written;
    for (int i = 0; i < numParams; ++i)
        if (! mendRow (paramRow (i), text, error))
            return false;

    mended = withoutFalseMail (text);
    return true;
}

} // namespace farrow::lv2
