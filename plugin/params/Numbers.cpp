#include "plugin/params/Numbers.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace farrow
{
namespace
{
    /** Significant digits kept; those beyond a double's precision only move the exponent. */
    constexpr int maxDigits = 20;

    /** Exponent digits are counted up to this, far past any double and far from overflow. */
    constexpr long long exponentCap = 1000000000LL;

    constexpr double infinity = std::numeric_limits<double>::infinity();

    bool isDigit (juce::juce_wchar c) noexcept { return c >= '0' && c <= '9'; }

    /** Whether the text at p starts with word (lower case), in any case. */
    bool startsWithWord (juce::String::CharPointerType p, const char* word) noexcept
    {
        for (; *word != 0; ++word, ++p)
            if (juce::CharacterFunctions::toLowerCase (*p) != (juce::juce_wchar) *word)
                return false;
        return true;
    }
} // namespace

double readNumber (const juce::String& text) noexcept
{
    auto p = text.getCharPointer().findEndOfWhitespace();

    bool negative = false;
    if (*p == '-' || *p == '+')
    {
        negative = *p == '-';
        ++p;
    }

    if (startsWithWord (p, "nan"))
        return std::numeric_limits<double>::quiet_NaN();
    if (startsWithWord (p, "inf"))
        return negative ? -infinity : infinity;

    // The mantissa as its significant digits d1..dk and a power of ten e: d1..dk x 10^e.
    char digits[maxDigits];
    int kept = 0;
    long long exponent = 0;
    bool anyDigit = false, point = false;

    for (;; ++p)
    {
        const auto c = *p;
        if (isDigit (c))
        {
            anyDigit = true;
            if (kept == 0 && c == '0')
            {
                if (point)
                    --exponent; // a leading zero after the point
            }
            else if (kept < maxDigits)
            {
                digits[kept++] = (char) c;
                if (point)
                    --exponent;
            }
            else if (! point)
            {
                ++exponent; // a digit too many before the point still counts as a place
            }
        }
        else if (c == '.' && ! point)
        {
            point = true;
        }
        else
        {
            break;
        }
    }

    if (! anyDigit)
        return 0.0;

    // An exponent counts only with at least one digit; "5e" is 5.
    if (*p == 'e' || *p == 'E')
    {
        auto q = p + 1;
        bool negativeExponent = false;
        if (*q == '-' || *q == '+')
        {
            negativeExponent = *q == '-';
            ++q;
        }

        long long e = 0;
        for (; isDigit (*q); ++q)
            e = std::min (exponentCap, e * 10 + (*q - '0'));
        exponent += negativeExponent ? -e : e;
    }

    const double zero = negative ? -0.0 : 0.0;
    if (kept == 0)
        return zero;

    // The value lies between 10^(magnitude - 1) and 10^magnitude.
    const long long magnitude = kept + exponent;
    if (magnitude > std::numeric_limits<double>::max_exponent10 + 1)
        return negative ? -infinity : infinity;
    if (magnitude < std::numeric_limits<double>::min_exponent10 - 20)
        return zero;

    // Whole digits and an exponent of a few digits: no decimal point, so the C
    // library reads them alike in every locale, rounding as the standard says.
    char buffer[maxDigits + 16];
    std::snprintf (buffer, sizeof (buffer), "%.*se%lld", kept, digits, exponent);
    const double value = std::strtod (buffer, nullptr);
    if (value < std::numeric_limits<double>::min())
        return zero; // no denormal, as the framework gives none
    return negative ? -value : value;
}

bool startsWithNumber (const juce::String& text) noexcept
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    if (*p == '-' || *p == '+')
        ++p;
    if (*p == '.')
        ++p;
    return isDigit (*p);
}

int readWholeNumber (const juce::String& text) noexcept
{
    constexpr long long largest = std::numeric_limits<int>::max();

    auto p = text.getCharPointer().findEndOfWhitespace();
    const bool negative = *p == '-';
    if (negative)
        ++p;

    long long value = 0;
    for (; isDigit (*p); ++p)
        value = std::min (largest + 1, value * 10 + (*p - '0'));

    return (int) std::clamp (negative ? -value : value, -largest - 1, largest);
}

} // namespace farrow
