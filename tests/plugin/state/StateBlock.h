#pragma once

#include <juce_core/juce_core.h>

namespace farrow::test
{

/** A block in the framework's binary state form, with any magic and length field:
    the magic, the length, the given bytes and a terminating zero. */
inline juce::MemoryBlock stateBlock (juce::uint32 magic, juce::uint32 length, const void* bytes, size_t numBytes)
{
    juce::MemoryOutputStream out;
    out.writeInt ((int) magic);
    out.writeInt ((int) length);
    out.write (bytes, numBytes);
    out.writeByte (0);
    return out.getMemoryBlock();
}

/** The same block holding a text's UTF-8 bytes. */
inline juce::MemoryBlock stateBlock (juce::uint32 magic, juce::uint32 length, const juce::String& text)
{
    return stateBlock (magic, length, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

} // namespace farrow::test
