#pragma once

#include "plugin/PluginProcessor.h"

#include <juce_core/juce_core.h>

// Host state blocks for the state tests: the block a processor gives its host, a
// restore from one as a host makes it, and hand-made blocks in the framework's binary
// form. Called on the test's thread (the message thread, or a host's thread of its own).

namespace farrow::test
{

/** The block a host stores for a processor (getStateInformation). */
inline juce::MemoryBlock stateOf (FarrowdeckAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

/** A host's restore of a stored block (setStateInformation). */
inline void restore (FarrowdeckAudioProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), (int) block.getSize());
}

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
