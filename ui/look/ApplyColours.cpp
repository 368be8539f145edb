/*
 * Walks a component tree depth first and changes each explicitly set colour, for the ids in
 * followedIds, that exactly equals an entry of the old palette into the entry at the same index in
 * the new palette.
 */
#include "ui/look/ApplyColours.h"

namespace farrow::ui
{

namespace
{
    const int followedIds[] = { juce::Label::textColourId,         juce::Label::backgroundColourId,
                                juce::Label::outlineColourId,      juce::TextButton::buttonColourId,
                                juce::TextButton::textColourOffId, juce::ComboBox::backgroundColourId,
                                juce::ComboBox::textColourId,      juce::ComboBox::outlineColourId };
} // namespace

void applyColours (juce::Component& root, const theme::Palette& from, const theme::Palette& to)
{
    for (const int id : followedIds)
    {
        // A colour the component only inherits is left alone.
        if (! root.isColourSpecified (id))
            continue;

        const auto argb = root.findColour (id).getARGB();
        for (size_t k = 0; k < from.size(); ++k)
        {
            // Matching is exact ARGB, so a palette colour given another alpha stays as it is; if
            // from holds the same colour twice, the first index wins.
            if (from[k].getARGB() == argb)
            {
                root.setColour (id, to[k]);
                break;
            }
        }
    }

    for (auto* child : root.getChildren())
        applyColours (*child, from, to);
}

} // namespace farrow::ui
