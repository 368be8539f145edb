// The board view's morph and macro controls: the end buttons, the morph and macro
// menus, renaming a macro, and the assign layer's opening, closing, targets and
// source.

#include "ui/board/BoardView.h"

#include "engine/Catalogue.h"
#include "plugin/PluginProcessor.h"
#include "plugin/modulation/Modulation.h"
#include "plugin/params/ParamHistory.h"
#include "ui/controls/ControlBasics.h"
#include "ui/controls/ModulationMark.h"
#include "ui/slots/SlotMenus.h"

using farrow::ui::AssignOverlay;

namespace
{
/** " (1 control)" or " (n controls)". */
juce::String countSuffix (int n) { return " (" + farrow::ui::controlCount (n) + ")"; }

/** A menu item's action on the board view, run only while the board view exists. */
std::function<void()> onBoard (FarrowdeckContent& boardView, std::function<void (FarrowdeckContent&)> action)
{
    // The board view is held through a SafePointer because menus are shown asynchronously: an
    // action that runs after the board view has been deleted does nothing.
    return [safe = juce::Component::SafePointer<FarrowdeckContent> (&boardView), action = std::move (action)]
    {
        if (auto* board = safe.getComponent())
            action (*board);
    };
}
} // namespace

//==============================================================================
void FarrowdeckContent::wireModulation()
{
    endButtonA.onClick = [this] { processor.setMorph (0.0f); };
    endButtonB.onClick = [this] { processor.setMorph (1.0f); };
    absoluteButton.onClick = [this]
    {
        processor.setMorphAbsolute (! processor.morphAbsolute.load());
        updateButtons();
    };
    endButtonA.onStore = [this] { storeMorphEnd (false); };
    endButtonB.onStore = [this] { storeMorphEnd (true); };
    // End 0 or 1 builds a menu for that end only; the strip passes -1 and gets both ends' items.
    endButtonA.onMenu = [this] { makeMorphMenu (0).showMenuAsync (farrow::ui::menuOptionsFor (endButtonA)); };
    endButtonB.onMenu = [this] { makeMorphMenu (1).showMenuAsync (farrow::ui::menuOptionsFor (endButtonB)); };
    morphStrip.onPopup = [this] { makeMorphMenu (-1).showMenuAsync (farrow::ui::menuOptionsFor (morphStrip)); };
    morphAssign.onClick = [this] { beginAssign (0); };

    for (int i = 0; i < macroKnobs.size(); ++i)
    {
        auto& knob = *macroKnobs[i];
        // Each handler captures the index rather than a knob pointer and looks the knob up in
        // macroKnobs when it runs.
        knob.onLabelClick = [this, i] { beginMacroName (i); };
        knob.onPopup = [this, i]
        {
            if (auto* k = macroKnobs[i])
                makeMacroMenu (i).showMenuAsync (farrow::ui::menuOptionsFor (*k));
        };
        // Right-clicking the slider opens the same menu as the knob.
        knob.getSlider().onPopup = knob.onPopup;
    }
    for (int i = 0; i < macroAssign.size(); ++i)
        macroAssign[i]->onClick = [this, i] { beginAssign (i + 1); };

    assignOverlay.onClose = [this] { closeAssign(); };
    assignOverlay.getSource = [this] { return assignSource(); };
    assignOverlay.getTargets = [this] (std::vector<AssignOverlay::Target>& list) { collectTargets (list); };
}

//==============================================================================
void FarrowdeckContent::storeMorphEnd (bool toB)
{
    // Only the end that was stored flashes.
    processor.setMorphEnd (toB);
    (toB ? endButtonB : endButtonA).flashStored();
    updateButtons();
    repaint();
}

juce::PopupMenu FarrowdeckContent::makeMorphMenu (int end)
{
    const bool absolute = processor.morphAbsolute.load();
    // In absolute mode n is 1 if either end has been stored and 0 otherwise; in relative mode it
    // is the count of ranged targets for source 0. Example: absolute with only end B stored gives
    // n = 1, which enables Remove all but shows no count.
    const int n = absolute ? (processor.morphEndSet[0].load() || processor.morphEndSet[1].load() ? 1 : 0)
                           : farrow::ui::rangedTargets (processor, 0);

    juce::PopupMenu menu;
    menu.addSectionHeader (end < 0 ? "Morph" : end == 0 ? "Morph: end A" : "Morph: end B");
    if (end != 1)
        menu.addItem ("Set A: the board as it sounds now", onBoard (*this, [] (auto& b) { b.storeMorphEnd (false); }));
    if (end != 0)
    {
        juce::String setB = "Set B: the board as it sounds now";
        // The note is added only when nothing is assigned and relativeAValid is false.
        if (n == 0 && ! processor.relativeAValid.load())
            setB << " (A: as the knobs stand)";
        menu.addItem (setB, onBoard (*this, [] (auto& b) { b.storeMorphEnd (true); }));
    }
    menu.addSeparator();
    if (end != 1)
        menu.addItem ("Go to A", onBoard (*this, [] (auto& b) { b.processor.setMorph (0.0f); }));
    if (end != 0)
        menu.addItem ("Go to B", onBoard (*this, [] (auto& b) { b.processor.setMorph (1.0f); }));
    // Disabled in absolute mode, where beginAssign would also refuse source 0.
    menu.addItem ("Assign...", ! absolute, false,
                  onBoard (*this,
                           [] (auto& b)
                           {
                               // Skipped when the morph is already the open source, because
                               // beginAssign on the same source would close the layer instead.
                               if (b.assignedSource() != 0)
                                   b.beginAssign (0);
                           }));
    menu.addItem ("Absolute", true, absolute,
                  onBoard (*this,
                           [] (auto& b)
                           {
                               b.processor.setMorphAbsolute (! b.processor.morphAbsolute.load());
                               b.updateButtons();
                           }));
    menu.addSeparator();
    // The count suffix appears only in relative mode; with n = 3 the item reads "Remove all for
    // the morph" followed by countSuffix(3).
    menu.addItem ("Remove all for the morph" + (! absolute && n >= 1 ? countSuffix (n) : juce::String()), n > 0, false,
                  onBoard (*this,
                           [] (auto& b)
                           {
                               b.processor.clearSource (0);
                               b.updateButtons();
                               b.repaint();
                           }));
    return menu;
}

juce::PopupMenu FarrowdeckContent::makeMacroMenu (int macro)
{
    const int n = farrow::ui::rangedTargets (processor, macro + 1);
    const juce::String fallback = "Macro " + juce::String (macro + 1);
    const auto name = processor.getMacroName (macro);

    juce::PopupMenu menu;
    // When the stored name equals the fallback it is shown alone; otherwise it reads, for example,
    // "Macro 2: " followed by the name.
    menu.addSectionHeader (name == fallback ? name : fallback + ": " + name);
    menu.addItem ("Assign...", onBoard (*this,
                                        [macro] (auto& b)
                                        {
                                            // Same guard as the morph's Assign: reopening the
                                            // macro already being assigned would close the layer.
                                            if (b.assignedSource() != macro + 1)
                                                b.beginAssign (macro + 1);
                                        }));
    menu.addItem ("Rename...", onBoard (*this, [macro] (auto& b) { b.beginMacroName (macro); }));
    menu.addItem ("Back to 0 %", onBoard (*this,
                                          [macro] (auto& b)
                                          {
                                              // Macro parameters are consecutive from pMacro1,
                                              // indexed by the 0-based macro; writeInGesture sets
                                              // the value to 0.
                                              auto& param = *b.processor.params[(size_t) (farrow::pMacro1 + macro)];
                                              farrow::writeInGesture (param, 0.0f);
                                          }));
    menu.addSeparator();
    menu.addItem ("Remove all for this macro" + (n >= 1 ? countSuffix (n) : juce::String()), n > 0, false,
                  onBoard (*this,
                           [macro] (auto& b)
                           {
                               b.processor.clearSource (macro + 1);
                               b.updateButtons();
                           }));
    return menu;
}

void FarrowdeckContent::beginMacroName (int macro)
{
    // Rejects out-of-range indices before macroKnobs is indexed below.
    if (macro < 0 || macro >= macroKnobs.size())
        return;

    const auto knob = macroKnobs[macro]->getBounds();
    const juce::Component::SafePointer<FarrowdeckContent> safe (this);
    // The entry box is 16 pixels wider than the knob on each side, starts 1 pixel above it and is
    // 16 high. Example: a knob at x = 100 that is 60 wide gives a box at x = 84 that is 92 wide.
    farrow::ui::ValueEntry::open (macroNameEntry, *this,
                                  { knob.getX() - 16, knob.getY() - 1, knob.getWidth() + 32, 16 },
                                  processor.getMacroName (macro),
                                  [safe, macro] (const juce::String& text)
                                  {
                                      // The name is committed later, so the board view may be gone
                                      // by then; the SafePointer is checked first.
                                      if (auto* board = safe.getComponent())
                                      {
                                          board->processor.setMacroName (macro, text);
                                          board->updateButtons();
                                      }
                                  });
    // No more can be typed or pasted than the name keeps.
    macroNameEntry->setInputRestrictions (farrow::macroNameLength);
}

//==============================================================================
int FarrowdeckContent::assignedSource() const
{
    // -1 while the layer is hidden, so it never matches any source, morph (0) or macro (1 and up).
    return assignOverlay.isVisible() ? assignOverlay.assignedSource() : -1;
}

void FarrowdeckContent::beginAssign (int source)
{
    // Assigning is refused during a slot drag, and for the morph while it is absolute.
    if (dragSlot >= 0 || (source == 0 && processor.morphAbsolute.load()))
        return;

    // Asking again for the open source closes the layer, so each Assign control acts as a toggle.
    if (assignedSource() == source)
    {
        closeAssign();
        return;
    }

    assignOverlay.open (source);
    // Keeps an open colour panel above the overlay without giving it the focus.
    if (colourPanel.isVisible())
        colourPanel.toFront (false);
    updateButtons();
    // The editor takes the keyboard so that its Escape handling can close the layer.
    if (auto* e = editor(); e != nullptr && e->isShowing())
        e->grabKeyboardFocus();
}

void FarrowdeckContent::closeAssign()
{
    assignOverlay.close();
    updateButtons();
}

juce::Component* FarrowdeckContent::assignSource()
{
    // The open details page lies over the strip and the macros: no outline over it.
    if (detailPanel.isVisible())
        return nullptr;
    const int source = assignedSource();
    // Source 0 is outlined on the morph strip and source 1 to n on macro knob n; anything else
    // gets no outline.
    if (source == 0)
        return &morphStrip;
    if (source >= 1 && source <= macroKnobs.size())
        return macroKnobs[source - 1];
    return nullptr;
}

void FarrowdeckContent::collectTargets (std::vector<AssignOverlay::Target>& list)
{
    // The board is dimmed only when the targets are on the board itself and not on the details
    // page.
    assignOverlay.dimBoard = ! detailPanel.isVisible();

    if (detailPanel.isVisible())
    {
        // The page's controls only: Drive, Character, Level, then the extras, the band and MIX.
        const int base = farrow::slotParam (detailPanel.getSlot(), 0);
        // The page may show only some of these knobs, so each offset is looked up in knobParams
        // and skipped if it is absent; the order of this list sets the order of the targets.
        for (const int offset : { farrow::offDrive, farrow::offChar, farrow::offLevel, farrow::offX1, farrow::offX2,
                                  farrow::offX3, farrow::offX4 })
        {
            const auto& params = detailPanel.knobParams;
            const auto found = std::find (params.begin(), params.end(), offset);
            if (found != params.end())
                if (auto* knob = detailPanel.knobs[(int) (found - params.begin())])
                    list.push_back ({ base + offset, knob, AssignOverlay::knobPart });
        }
        if (auto* band = detailPanel.band.get())
        {
            // The band gives two targets on one component, its low and high edges, for the HP and
            // LP parameters.
            list.push_back ({ base + farrow::offHp, band, AssignOverlay::bandLowPart });
            list.push_back ({ base + farrow::offLp, band, AssignOverlay::bandHighPart });
        }
        if (auto* line = detailPanel.mix.get())
            list.push_back ({ base + farrow::offMix, line, AssignOverlay::linePart });
        return;
    }

    for (auto* panel : slots)
    {
        const int s = panel->getSlot();
        // A slot whose pedal id is not in the catalogue contributes no targets.
        if (farrow::dsp::findPedal (farrow::ui::slotPedalId (processor, s)) == nullptr)
            continue;
        const auto at = [s] (int offset) { return farrow::slotParam (s, offset); };
        list.push_back ({ at (farrow::offDrive), &panel->driveKnob, AssignOverlay::knobPart });
        list.push_back ({ at (farrow::offChar), &panel->charKnob, AssignOverlay::knobPart });
        list.push_back ({ at (farrow::offLevel), &panel->levelKnob, AssignOverlay::knobPart });
        list.push_back ({ at (farrow::offHp), &panel->band, AssignOverlay::bandLowPart });
        list.push_back ({ at (farrow::offLp), &panel->band, AssignOverlay::bandHighPart });
        list.push_back ({ at (farrow::offMix), &panel->mix, AssignOverlay::linePart });
    }
    // The global knobs are always added after every slot's targets.
    list.push_back ({ farrow::pInput, &inputKnob, AssignOverlay::knobPart });
    list.push_back ({ farrow::pLowKeep, &lowKeepKnob, AssignOverlay::knobPart });
    list.push_back ({ farrow::pGate, &gateKnob, AssignOverlay::knobPart });
    list.push_back ({ farrow::pMix, &mixKnob, AssignOverlay::knobPart });
    list.push_back ({ farrow::pOutput, &outputKnob, AssignOverlay::knobPart });
}
