#pragma once

#include "ui/look/Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace farrow::ui
{

/*  Carries colours set explicitly on framework components from one theme to the next.

    Paint routines read the theme when they draw, so they follow a change by
    themselves; a colour given to a label, button or combo box with setColour does
    not. After a theme change the board view walks its component tree with the
    palette it last applied (from) and the current one (to): a colour set explicitly
    for one of a few ids (label text, background and outline; button colour and
    off-text; combo box background, text and outline) that equals entry k of from,
    as an exact ARGB value, becomes entry k of to. Anything else stays: ids not set
    on a component, colours with another alpha, colours outside the palette.

    Visits root, then each child in child order, depth first. Message thread.
*/
void applyColours (juce::Component& root, const theme::Palette& from, const theme::Palette& to);

} // namespace farrow::ui
