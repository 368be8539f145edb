#pragma once

// Finding components of a type in a tree. See tests/ui/Harness.h. Message thread;
// the results point into the tree, which keeps owning the components.

#include "ui/board/MessageDialog.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace farrow::test
{

/** Every component of type T below root (root itself excluded), depth first in child order. */
template <typename T>
std::vector<T*> findAll (juce::Component& root)
{
    std::vector<T*> found;
    for (auto* child : root.getChildren())
    {
        if (auto* t = dynamic_cast<T*> (child))
            found.push_back (t);
        for (auto* below : findAll<T> (*child))
            found.push_back (below);
    }
    return found;
}

/** The first component of type T below root for which accept holds (any, without it), or null. */
template <typename T>
T* findFirst (juce::Component& root, std::function<bool (T&)> accept = {})
{
    for (auto* t : findAll<T> (root))
        if (! accept || accept (*t))
            return t;
    return nullptr;
}

/** The titles of the message dialogs open below root. */
inline juce::StringArray messageDialogTitles (juce::Component& root)
{
    juce::StringArray titles;
    for (auto* label : findAll<juce::Label> (root))
        if (label->findParentComponentOfClass<CustomMessageDialog>() != nullptr)
            titles.add (label->getText());
    return titles;
}

} // namespace farrow::test
