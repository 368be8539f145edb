#pragma once

// How GoogleTest shows files in a failure message: by their full paths, quoted as it
// quotes strings, where it would otherwise dump the objects' bytes. Found by
// argument-dependent lookup, so it must be seen before a comparison of files.

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <ostream>

namespace juce
{

inline void PrintTo (const File& file, std::ostream* os)
{
    *os << ::testing::PrintToString (file.getFullPathName().toStdString());
}

inline void PrintTo (const Array<File>& files, std::ostream* os)
{
    *os << "{";
    for (int i = 0; i < files.size(); ++i)
    {
        *os << (i == 0 ? " " : ", ");
        PrintTo (files.getReference (i), os);
    }
    *os << (files.isEmpty() ? "}" : " }");
}

} // namespace juce
