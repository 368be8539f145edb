#include "plugin/params/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
double frameworksReading (const juce::String& text)
{
    auto p = text.getCharPointer();
    return juce::CharacterFunctions::readDoubleValue (p);
}

bool sameNumber (double a, double b) { return (std::isnan (a) && std::isnan (b)) || a == b; }

TEST (Numbers, EveryFormTheFrameworkReadsWellReadsTheSame)
{
    // Where the framework's reader is well defined, stored files and typed habits rely on it.
    const char* const texts[] = {
        "0",
        "1",
        "-1",
        "+2.5",
        "  3.25 dB",
        "\t\n 7",
        "1e3",
        "1E-3",
        "2.5e+2",
        ".5",
        "-.5",
        "5.",
        "0.000123",
        "12abc",
        "1,5",
        "0x10",
        "e5",
        "5e",
        "5e+",
        "5ex",
        "",
        "-",
        "+",
        ".",
        "nan",
        "-NaN",
        "inf",
        "-Inf",
        "Infinity",
        "abc",
        "n",
        "in",
        "1e308",
        "1e309",
        "-1e400",
        "1e-320",
        "1e-400",
        "0.1",
        "1/4",
        "20000",
        "-80 dB",
        "1.2k",
        "632 Hz",
        "123456789012345678",
        "1.7976931348623157e308",
        "4.9e-324",
        "2.2250738585072014e-308",
        "0.30000000000000004",
        "12345678.87654321",
    };

    for (const auto* text : texts)
        EXPECT_PRED2 (sameNumber, farrow::readNumber (text), frameworksReading (text)) << "'" << text << "'";
}

TEST (Numbers, LongExponentsAndLongRunsOfDigitsGiveTheValueTheyMean)
{
    const auto zeros = [] (int n) { return juce::String::repeatedString ("0", n); };
    const double inf = std::numeric_limits<double>::infinity();

    struct Case
    {
        juce::String text;
        double value;
    };
    // The framework's reader overflows an int on each of the first six (read as
    // 1e5, 1e-5 and so on, or undefined); on the long runs of digits it writes an
    // exponent of more than three digits into a buffer made for three.
    const Case cases[] = {
        { "1e4294967301", inf },
        { "-1e4294967301", -inf },
        { "1e-4294967301", 0.0 },
        { "1e2147483648", inf },
        { "1e99999999999999999999999", inf },
        { "5e-99999999999999999999999 Hz", 0.0 },
        { "1" + zeros (1200), inf },
        { "-1" + zeros (1200) + ".5", -inf },
        { "0." + zeros (1200) + "1", 0.0 },
        { "1" + zeros (300) + "e-300", 1.0 },
        { "0." + zeros (400) + "1e402", 10.0 },
        { "1" + zeros (1200) + "e-1200", 1.0 },
        { juce::String::repeatedString ("9", 400) + "e-400", 1.0 },
        { "123456789012345678901234567890", 1.2345678901234568e29 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (farrow::readNumber (c.text), c.value) << c.text.substring (0, 40);
}

TEST (Numbers, ANumberStartsTheTextOrTheTextHoldsNone)
{
    struct Case
    {
        juce::String text;
        bool number;
    };
    const Case cases[] = {
        { "0", true },
        { "-6", true },
        { "+3 dB", true },
        { " \t40", true },
        { ".5", true },
        { "-.5 dB", true },
        { "3k", true },
        { "1e999", true },
        { "12abc", true },
        { "abc", false },
        { "", false },
        { "   ", false },
        { "-", false },
        { "+", false },
        { ".", false },
        { "-.", false },
        { "- 6", false },
        { "nan", false },
        { "-inf", false },
        { "Off", false },
        { "k3", false },
        { "dB 3", false },
        { "e5", false },
        { "A4", false },
        { "..5", false },
        { "+-1", false },
        { juce::String::fromUTF8 ("\xe2\x88\x92"
                                  "6"),
          false }, // a typographic minus
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (farrow::startsWithNumber (c.text), c.number) << "'" << c.text << "'";

        // What holds no number is what the reader reads as no number: 0, or a word for one.
        const double read = farrow::readNumber (c.text);
        if (! c.number)
        {
            EXPECT_TRUE (read == 0.0 || ! std::isfinite (read)) << "'" << c.text << "' read " << read;
        }
    }
}

TEST (Numbers, WholeNumbersAreReadAsTheFrameworkReadsAnIntButHeldToItsRange)
{
    constexpr int largest = std::numeric_limits<int>::max(), smallest = std::numeric_limits<int>::min();

    struct Case
    {
        const char* text;
        int value;
    };
    const Case cases[] = {
        { "42", 42 },
        { " -7", -7 },
        { "+5", 0 }, // the framework takes no "+"
        { "12.9", 12 },
        { "abc", 0 },
        { "", 0 },
        { "2147483647", largest },
        { "2147483648", largest },
        { "-2147483648", smallest }, // the framework negated the smallest int
        { "-99999999999999999999", smallest },
        { "4294967351", largest }, // the framework wrapped this to 55
    };

    for (const auto& c : cases)
        EXPECT_EQ (farrow::readWholeNumber (c.text), c.value) << "'" << c.text << "'";
}

} // namespace
