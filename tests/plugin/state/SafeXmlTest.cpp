#include "plugin/state/SafeXml.h"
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
    EXPECT_NE (xml::parse ("<a>" + juce::String::repeatedString ("<b/><c></c>", 10000) + "</a>"), nullptr);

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

    // Comments, processing instructions and CDATA are read as the parser reads them.
    const auto ok =
        xml::parse ("<?xml version=\"1.0\"?>\n<!-- <x> --><a><?pi <y> ?><![CDATA[<z>]]>&#60;&#x3E;&amp;</a>trailing");
    ASSERT_NE (ok, nullptr);
    EXPECT_EQ (ok->getAllSubText(), "<z><>&");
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
    };
    for (const auto& c : refused)
        EXPECT_EQ (xml::parseBinary (c.data.getData(), (int) c.data.getSize()), nullptr) << c.what;

    for (int size = 0; size <= 8; ++size)
        EXPECT_EQ (xml::parseBinary (good.getData(), size), nullptr) << size << " bytes";
    EXPECT_EQ (xml::parseBinary (nullptr, 100), nullptr);
}

} // namespace
