#include "plugin/state/SafeXml.h"

#include <cstring>

namespace farrow::xml
{
namespace
{
    using Pointer = juce::String::CharPointerType;

    bool isNameChar (juce::juce_wchar c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
               || c == ':' || c == '.';
    }

    bool isReferenceChar (juce::juce_wchar c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '#';
    }

    bool isSpace (juce::juce_wchar c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    /*  One pass over a document that follows the framework parser's reading of it
        closely enough to know how deep it will recurse. Where the two could read
        the text differently (unquoted or oddly placed attributes, markup inside a
        tag, long entity names, a DTD) the document is refused, so that for every
        accepted one the structure seen here is the structure the parser builds.
    */
    class Checker
    {
    public:
        explicit Checker (Pointer text) : p (text) {}

        bool accepts()
        {
            // Before the root: white space, comments, processing instructions
            // (the XML declaration among them).
            for (;;)
            {
                while (isSpace (*p))
                    ++p;

                if (*p != '<')
                    return false;
                if (startsWith ("<!--"))
                {
                    if (! skipPast (4, "-->"))
                        return false;
                }
                else if (startsWith ("<?"))
                {
                    if (! skipPast (2, "?>"))
                        return false;
                }
                else
                {
                    break;
                }
            }

            if (! isNameChar (p[1]))
                return false;

            return content();
        }

    private:
        Pointer p;
        int depth = 0;
        int names = 0, references = 0;

        bool startsWith (const char* prefix) const noexcept
        {
            auto q = p;
            for (; *prefix != 0; ++prefix, ++q)
                if (*q != (juce::juce_wchar) (unsigned char) *prefix)
                    return false;
            return true;
        }

        /** Steps over an opening of the given length, then past the terminator. */
        bool skipPast (int openingLength, const char* terminator)
        {
            p += openingLength;
            const int at = p.indexOf (juce::CharPointer_ASCII (terminator));
            if (at < 0)
                return false;
            p += at + (int) std::strlen (terminator);
            return true;
        }

        /** At '&': a reference of up to 16 letters, digits or '#', closed by ';'. */
        bool entity()
        {
            if (++references > maxReferences)
                return false;
            ++p;
            int length = 0;
            for (; isReferenceChar (*p); ++p)
                ++length;
            if (length == 0 || length > 16 || *p != ';')
                return false;
            ++p;
            return true;
        }

        /** At '<' and a name: the tag with its attributes. Sets selfClosing. */
        bool tag (bool& selfClosing)
        {
            if (++names > maxNames)
                return false;
            ++p;
            while (isNameChar (*p))
                ++p;

            for (;;)
            {
                while (isSpace (*p))
                    ++p;

                if (*p == '/' && p[1] == '>')
                {
                    p += 2;
                    selfClosing = true;
                    return true;
                }
                if (*p == '>')
                {
                    ++p;
                    selfClosing = false;
                    return true;
                }
                if (! isNameChar (*p) || ++names > maxNames)
                    return false;

                while (isNameChar (*p))
                    ++p;
                while (isSpace (*p))
                    ++p;
                if (*p != '=')
                    return false;
                ++p;
                while (isSpace (*p))
                    ++p;

                const auto quote = *p;
                if (quote != '"' && quote != '\'')
                    return false;
                ++p;
                while (*p != quote)
                {
                    if (*p == 0)
                        return false;
                    if (*p == '&')
                    {
                        if (! entity())
                            return false;
                    }
                    else
                    {
                        ++p;
                    }
                }
                ++p;
            }
        }

        /** From the root's '<' to the end of the root element. */
        bool content()
        {
            for (;;)
            {
                const auto c = *p;

                if (c == 0)
                    return false;

                if (c == '&')
                {
                    if (! entity())
                        return false;
                    continue;
                }

                if (c != '<')
                {
                    ++p;
                    continue;
                }

                if (startsWith ("<!--"))
                {
                    if (! skipPast (4, "-->"))
                        return false;
                }
                else if (startsWith ("<![CDATA["))
                {
                    if (! skipPast (9, "]]>"))
                        return false;
                }
                else if (p[1] == '/')
                {
                    if (! skipPast (2, ">"))
                        return false;
                    if (--depth == 0)
                        return true;
                }
                else if (isNameChar (p[1]))
                {
                    bool selfClosing = false;
                    if (! tag (selfClosing))
                        return false;
                    if (! selfClosing && ++depth > maxDepth)
                        return false;
                    if (depth == 0)
                        return true; // a root without content
                }
                else
                {
                    // A DTD or other declaration, a stray '<', or a processing
                    // instruction: inside an element the framework's parser steps
                    // over one while looking for markup, then reads text from before
                    // it, and with text after it the two never end.
                    return false;
                }
            }
        }
    };
} // namespace

bool isValidUtf8 (const char* bytes, size_t length) noexcept
{
    const auto* p = reinterpret_cast<const unsigned char*> (bytes);
    const auto* end = p + length;

    while (p < end)
    {
        const unsigned c = *p++;
        if (c == 0)
            return false;
        if (c < 0x80)
            continue;

        // The lead byte gives the count of continuation bytes and the range of the
        // first of them, which rules out overlong forms, surrogates and code points
        // past U+10FFFF.
        int more = 0;
        unsigned low = 0x80, high = 0xbf;
        if (c >= 0xc2 && c <= 0xdf)
        {
            more = 1;
        }
        else if (c >= 0xe0 && c <= 0xef)
        {
            more = 2;
            low = c == 0xe0 ? 0xa0 : 0x80;
            high = c == 0xed ? 0x9f : 0xbf;
        }
        else if (c >= 0xf0 && c <= 0xf4)
        {
            more = 3;
            low = c == 0xf0 ? 0x90 : 0x80;
            high = c == 0xf4 ? 0x8f : 0xbf;
        }
        else
        {
            return false;
        }

        if (end - p < more)
            return false;
        for (int i = 0; i < more; ++i, low = 0x80, high = 0xbf)
            if (p[i] < low || p[i] > high)
                return false;
        p += more;
    }
    return true;
}

juce::String textIfUtf8 (const char* bytes, size_t length)
{
    return length > 0 && isValidUtf8 (bytes, length) ? juce::String::fromUTF8 (bytes, (int) length) : juce::String();
}

std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
{
    if (! Checker (text.getCharPointer()).accepts())
        return {};

    // From memory: the parser has no file to resolve anything against.
    juce::XmlDocument document (text);
    return document.getDocumentElement();
}

std::unique_ptr<juce::XmlElement> parseBinary (const void* data, int sizeInBytes)
{
    constexpr juce::uint32 magic = 0x21324356; // "VC2!"

    if (data == nullptr || sizeInBytes <= 8)
        return {};

    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != magic)
        return {};

    const auto length = juce::ByteOrder::littleEndianInt (bytes + 4);
    if (length == 0 || length > (juce::uint32) (sizeInBytes - 8))
        return {}; // a truncated block is refused rather than read in part
    if (length > (juce::uint32) maxBytes)
        return {};

    // The framework's strings trust their bytes: a sequence cut short by the end
    // would make every reader step past the terminator.
    const auto text = textIfUtf8 (bytes + 8, (size_t) length);
    return text.isEmpty() ? nullptr : parse (text);
}

} // namespace farrow::xml
