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
                if (! isNameChar (*p))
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
                else if (startsWith ("<?"))
                {
                    if (! skipPast (2, "?>"))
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
                    return false; // a DTD or other declaration, or a stray '<'
                }
            }
        }
    };
} // namespace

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

    return parse (juce::String::fromUTF8 (bytes + 8, (int) length));
}

} // namespace farrow::xml
