#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace farrow::xml
{

/*  Reading XML that comes from outside: host state blocks and preset files.

    The framework's parser recurses once per level of nesting, so a small crafted
    document can exhaust the stack, and it expands entities declared in a DTD,
    fetching external ones relative to a file it reads. Documents therefore reach
    it only from memory, and only after a single pass has checked that they nest
    no deeper than maxDepth, declare no DTD, and use only the plain forms our own
    writer produces (quoted attributes, short entity references, comments, CDATA,
    processing instructions before the root only). Anything else is refused as not
    XML.

    The parser also slows down with the square of two counts: it keeps every
    element and attribute name in the framework's process-wide pool of names,
    inserting each new one into a sorted list, and it builds an attribute's value
    one entity reference at a time, copying the value each time. Both counts are
    limited far above what our documents hold.

    Pure functions: the host's state calls use them on whatever thread they come
    on, the preset loaders on the message thread; the caller owns the document.
*/

/** Our documents nest three levels deep (root, block, entry); this leaves room to spare. */
constexpr int maxDepth = 8;

/** Elements and attributes in all; the largest state holds under 3000. */
constexpr int maxNames = 8192;

/** Entity references in all; escaped names and non-ASCII text in a state come to under 2000. */
constexpr int maxReferences = 8192;

/** The largest state text read; ours are a few tens of kilobytes. */
constexpr int maxBytes = 1 << 20;

/** Whether length bytes are UTF-8 as the standard has it (no overlong form, no
    surrogate, nothing past U+10FFFF, no sequence cut short) and hold no zero. */
bool isValidUtf8 (const char* bytes, size_t length) noexcept;

/** length bytes from outside (a file, a name, the environment) as text when they
    are valid UTF-8 as above, else empty: the framework's strings trust their bytes
    and write past their buffer on some that are not. */
juce::String textIfUtf8 (const char* bytes, size_t length);

/** The document element of text, or nullptr when the text is not a document we accept. */
std::unique_ptr<juce::XmlElement> parse (const juce::String& text);

/** The document inside the framework's binary state block (magic "VC2!", the text's
    length, the UTF-8 text, a zero), or nullptr when the block is not in that form,
    its length runs past its end or beyond maxBytes, its text is not valid UTF-8,
    or parse refuses it. */
std::unique_ptr<juce::XmlElement> parseBinary (const void* data, int sizeInBytes);

} // namespace farrow::xml
