#pragma once

// Reading and running menus built by functions that return a juce::PopupMenu, without
// showing them. See tests/ui/Harness.h. Message thread; the menu stays the caller's.

#include <juce_gui_basics/juce_gui_basics.h>

#include <initializer_list>

namespace farrow::test
{

/*  A menu as an outline, one line per item, submenus indented by two spaces:

        # Slot 1                 a section header
        Empty [x]                a ticked item
        Move left [disabled]     a disabled item
        --                       a separator
        Distortions [x] >        a submenu (ticked), its items below it, indented

    Compare it whole with an expected text, or look for lines in it.
*/
inline juce::String describeMenu (const juce::PopupMenu& menu, const juce::String& indent = {})
{
    juce::StringArray lines;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
        {
            lines.add (indent + "--");
            continue;
        }

        auto line = indent + (item.isSectionHeader ? "# " : "") + item.text;
        if (item.isTicked)
            line << " [x]";
        if (! item.isEnabled && ! item.isSectionHeader)
            line << " [disabled]";
        if (item.subMenu != nullptr)
            line << " >";
        lines.add (line);

        if (item.subMenu != nullptr)
            lines.add (describeMenu (*item.subMenu, indent + "  "));
    }
    lines.removeEmptyStrings();
    return lines.joinIntoString ("\n");
}

/** The item reached by following texts through submenus ({ "Distortions", "Rodent" }),
    or null. Section headers and separators are never found. The pointer lives as long
    as the menu. */
inline const juce::PopupMenu::Item* findMenuItem (const juce::PopupMenu& menu, std::initializer_list<juce::String> path)
{
    const juce::PopupMenu* level = &menu;
    const juce::PopupMenu::Item* found = nullptr;
    for (const auto& text : path)
    {
        if (level == nullptr)
            return nullptr;

        found = nullptr;
        for (juce::PopupMenu::MenuItemIterator it (*level); it.next();)
        {
            const auto& item = it.getItem();
            if (! item.isSeparator && ! item.isSectionHeader && item.text == text)
            {
                found = &item;
                break;
            }
        }
        if (found == nullptr)
            return nullptr;
        level = found->subMenu.get();
    }
    return found;
}

/** Runs the action of the item at path as choosing it would; false (and nothing runs)
    when the item is missing, disabled, a submenu or has no action. */
inline bool runMenuItem (const juce::PopupMenu& menu, std::initializer_list<juce::String> path)
{
    const auto* item = findMenuItem (menu, path);
    if (item == nullptr || ! item->isEnabled || item->subMenu != nullptr || ! item->action)
        return false;
    item->action();
    return true;
}

} // namespace farrow::test
