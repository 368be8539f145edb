#include "plugin/state/SafeXml.h"
#include "tests/Deadline.h"
#include "tests/plugin/state/StateBlock.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

using farrow::test::stateBlock;

namespace
{
namespace xml = farrow::xml;

juce::String nested (int depth)
{
    return juce::String::repeatedString ("<a>", depth) + juce::String::repeatedString ("</a>", depth);
}

TEST (SafeXml, AcceptsWhatTheFrameworkWritesInBothFormats)
{
    juce::XmlElement root ("Farrowdeck");
    root.setAttribute ("preset", "A \"quoted\" <name> & 'more'\ttab\r\nlines ñ €");
    auto* parameters = root.createNewChildElement ("Parameters");
    for (int i = 0; i < 5; ++i)
    {
        auto* entry = parameters->createNewChildElement ("PARAM");
        entry->setAttribute ("id", "Slot1X" + juce::String (i));
        entry->setAttribute ("value", 0.1 * i);
    }
    root.createNewChildElement ("Ranges")->createNewChildElement ("MorphA")->setAttribute ("Slot1Drive", 0.25);
    root.createNewChildElement ("Note")->addTextElement ("text & <stuff>");

    for (const auto& format : { juce::XmlElement::TextFormat(), juce::XmlElement::TextFormat().singleLine() })
    {
        const auto text = root.toString (format);
        const auto parsed = xml::parse (text);
        ASSERT_NE (parsed, nullptr) << text;
        EXPECT_TRUE (parsed->isEquivalentTo (&root, false)) << text;
    }
}

TEST (SafeXml, NestingUpToTheLimitIsAcceptedAndOneLevelMoreIsRefused)
{
    EXPECT_NE (xml::parse (nested (xml::maxDepth)), nullptr);
    EXPECT_EQ (xml::parse (nested (xml::maxDepth + 1)), nullptr);

    // Self-closed and closed elements do not add up; siblings are not depth.
    EXPECT_NE (xml::parse ("<a>" + juce::String::repeatedString ("<b/><c></c>", 4000) + "</a>"), nullptr);

    // A bomb that would overflow the parser's stack is refused before it parses.
    EXPECT_EQ (xml::parse (nested (1000000)), nullptr);
    EXPECT_EQ (xml::parse (juce::String::repeatedString ("<a>", 1000000)), nullptr);
}

TEST (SafeXml, TextThatCouldHideNestingIsRefused)
{
    // Each of these either fools a simple tag counter into seeing less nesting than
    // the parser builds, or is read differently by different parsers.
    const juce::String deep = juce::String::repeatedString ("<b>", 100);
    const juce::String cases[] = {
        "<a x=\"&z\"></a></a></a>;\">" + deep,                   // an entity reference running past its quote
        "<a>&z<c x=\";" + deep + "\"/></a>",                     // one running over a tag in text
        "<a <!-- \" --> >" + deep + "\"></a>",                   // a comment inside a tag
        "<a x=y>" + deep + "</a>",                               // an unquoted value
        "<a \"x>" + deep,                                        // a quote without a name
        "<!DOCTYPE a [<!ENTITY e \"" + deep + "\">]><a>&e;</a>", // entities from a DTD
        "<?xml version=\"1.0\"?><!DOCTYPE a SYSTEM \"/etc/passwd\"><a>&e;</a>",
        "<a>&aVeryLongEntityName;</a>",
        "< a></a>",
        "<a>< b></b></a>",
    };

    for (const auto& text : cases)
        EXPECT_EQ (xml::parse (text), nullptr) << text;
}

TEST (SafeXml, NonXmlIsRefused)
{
    for (const char* text :
         { "", "   ", "hello", "<", "<a", "<a>", "<a x=\"1></a>", "<a><!-- open", "<a><![CDATA[ open</a>", "</a>" })
        EXPECT_EQ (xml::parse (text), nullptr) << text;

    // Comments, processing instructions before the root and CDATA are read as the parser reads them.
    const auto ok = xml::parse (
        "<?xml version=\"1.0\"?>\n<!-- <x> --><?pi <y> ?><a><!-- c --><![CDATA[<z>]]>&#60;&#x3E;&amp;</a>trailing");
    ASSERT_NE (ok, nullptr);
    EXPECT_EQ (ok->getAllSubText(), "<z><>&");
}

TEST (SafeXml, NamesAndReferencesAreCountedUpToTheirLimits)
{
    // Every new name goes into the framework's sorted pool of names, and every
    // reference copies the value built so far: a megabyte of either takes the
    // parser seconds. The limits lie far above what our documents hold.
    const auto element = [] (int names)
    {
        juce::MemoryOutputStream text;
        text << "<a";
        for (int i = 1; i < names; ++i)
            text << " n" << i << "=''";
        return text.toString() + "/>";
    };
    const auto children = [] (int names)
    {
        juce::MemoryOutputStream text;
        text << "<a>";
        for (int i = 1; i < names; ++i)
            text << "<c" << i << "/>";
        return text.toString() + "</a>";
    };
    const auto references = [] (int count) { return "<a x='" + juce::String::repeatedString ("&amp;", count) + "'/>"; };

    struct Case
    {
        const char* what;
        juce::String text;
        bool accepted;
    };
    const Case cases[] = {
        { "attributes up to the limit", element (xml::maxNames), true },
        { "one attribute more", element (xml::maxNames + 1), false },
        { "elements up to the limit", children (xml::maxNames), true },
        { "one element more", children (xml::maxNames + 1), false },
        { "references up to the limit", references (xml::maxReferences), true },
        { "one reference more", references (xml::maxReferences + 1), false },
        { "a megabyte of new names", element (75000), false },
        { "a megabyte of references", references (200000), false },
    };

    for (const auto& c : cases)
    {
        bool accepted = false;
        farrow::test::finishesWithin (farrow::test::hangLimit, c.what,
                                      [&] { accepted = xml::parse (c.text) != nullptr; });
        EXPECT_EQ (accepted, c.accepted) << c.what;
    }
}

TEST (SafeXml, ProcessingInstructionsInsideTheRootAreRefused)
{
    // Inside an element the framework's parser steps over an instruction while it
    // looks for markup, then reads text from before it: with text after it, the
    // two go round for ever. Our documents never hold one there.
    const char* const cases[] = {
        "<a><?a?>b</a>",        "<a> <?a?> b</a>",  "<a>x<?a?>y</a>", "<a><!-- c --><?a?>b</a>",
        "<a><b><?a?>b</b></a>", "<a><?a?><b/></a>", "<a><?a?></a>",   "<a><?xml version=\"1.0\"?>b</a>",
    };

    for (const auto* text : cases)
    {
        std::unique_ptr<juce::XmlElement> parsed;
        farrow::test::finishesWithin (farrow::test::hangLimit, text, [&] { parsed = xml::parse (text); });
        EXPECT_EQ (parsed, nullptr) << text;
    }
}

TEST (SafeXml, OnlyValidUtf8IsText)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        bool valid;
    };
    const Case cases[] = {
        { "nothing", "", true },
        { "ASCII", "<a x=\"1\"/>", true },
        { "two bytes", "\xc3\xa9", true },
        { "three bytes", "\xe2\x82\xac", true },
        { "four bytes", "\xf0\x9d\x84\x9e", true },
        { "the last code point", "\xf4\x8f\xbf\xbf", true },
        { "just below the surrogates", "\xed\x9f\xbf", true },
        { "just above them", "\xee\x80\x80", true },
        { "cut short by the end", "<a>\xf7", false },
        { "three cut to two", "\xe2\x82", false },
        { "a lead without its continuation",
          "\xc3"
          "A",
          false },
        { "a continuation without a lead", "\x80", false },
        { "overlong in two bytes", "\xc0\xaf", false },
        { "overlong in three", "\xe0\x80\xaf", false },
        { "overlong in four", "\xf0\x80\x80\xaf", false },
        { "a surrogate", "\xed\xa0\x80", false },
        { "past U+10FFFF", "\xf4\x90\x80\x80", false },
        { "a lead byte no code point has", "\xf8\x88\x80\x80\x80", false },
        { "a zero", std::string ("a\0b", 3), false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (xml::isValidUtf8 (c.bytes.data(), c.bytes.size()), c.valid) << c.what;
}

TEST (SafeXml, BinaryBlocks)
{
    const juce::uint32 magic = 0x21324356;
    const juce::String doc = "<Farrowdeck version=\"1\"/>";
    const auto length = (juce::uint32) doc.getNumBytesAsUTF8();

    // The framework's own writer and our reader agree.
    juce::MemoryBlock written;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("Farrowdeck"), written);
    ASSERT_NE (xml::parseBinary (written.getData(), (int) written.getSize()), nullptr);

    const auto good = stateBlock (magic, length, doc);
    ASSERT_NE (xml::parseBinary (good.getData(), (int) good.getSize()), nullptr);

    struct Case
    {
        const char* what;
        juce::MemoryBlock data;
    };
    const Case refused[] = {
        { "wrong magic", stateBlock (0x21324357, length, doc) },
        { "length 0", stateBlock (magic, 0, doc) },
        { "length past the end", stateBlock (magic, length + 2, doc) },
        { "length far past the end", stateBlock (magic, 0xffffffffu, doc) },
        { "text not XML", stateBlock (magic, 5, "hello") },
        { "nesting bomb", stateBlock (magic, (juce::uint32) nested (100000).length(), nested (100000)) },
        { "UTF-8 cut short", stateBlock (magic, 4, "<a>\xf7", 4) },
    };
    for (const auto& c : refused)
        EXPECT_EQ (xml::parseBinary (c.data.getData(), (int) c.data.getSize()), nullptr) << c.what;

    // A document of the largest size read, and one byte more.
    for (const size_t size : { (size_t) xml::maxBytes, (size_t) xml::maxBytes + 1 })
    {
        const auto padded = "<a/>" + std::string (size - 4, ' ');
        const auto block = stateBlock (magic, (juce::uint32) size, padded.data(), size);
        EXPECT_EQ (xml::parseBinary (block.getData(), (int) block.getSize()) != nullptr, size == (size_t) xml::maxBytes)
            << size << " bytes";
    }

    for (int size = 0; size <= 8; ++size)
        EXPECT_EQ (xml::parseBinary (good.getData(), size), nullptr) << size << " bytes";
    EXPECT_EQ (xml::parseBinary (nullptr, 100), nullptr);
}

} // namespace
