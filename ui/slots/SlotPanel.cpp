/*
 * Shows one board slot: the pedal's name and arrows, three knobs, band, MIX, reduction meter,
 * preset row and footswitch. refresh pulls the slot's pedal, on state, controls and preset name
 * from the processor, and rebuilds labels, colours and visibility only when the pedal id changes.
 * Drags on the name button or on bare parts of the panel are measured here and handed to the board
 * through the onDragStart, onDrag and onDragEnd callbacks. Preset saves, renames, deletes and
 * steps run under the processor's PresetHold. Each first checks with isStillCurrent or ownPreset
 * that the preset the user chose is still the slot's, then reports failures through onMessage.
 */
#include "ui/slots/SlotPanel.h"

#include "plugin/params/ParamTable.h"
#include "plugin/params/ValueText.h"
#include "plugin/presets/PresetNames.h"
#include "ui/controls/ControlBasics.h"
#include "ui/look/Theme.h"
#include "ui/platform/Desktop.h"
#include "ui/slots/PresetFiles.h"
#include "ui/slots/SlotMenus.h"
#include "ui/slots/SlotTexts.h"

namespace farrow::ui
{
namespace
{
    constexpr int dragDistance = 6; // px from the press before a slot drag starts

    int param (int slot, int offset) { return farrow::slotParam (slot, offset); }

    // Setting identical text would still repaint the button, so the comparison spares a repaint on
    // each refresh.
    void setTextIfDifferent (juce::Button& b, const juce::String& text)
    {
        if (b.getButtonText() != text)
            b.setButtonText (text); // repaints
    }
} // namespace

//==============================================================================
SlotPanel::NameButton::NameButton (SlotPanel& o) : owner (o) {}

SlotPanel::NameButton::~NameButton() = default;

// Once the panel takes the drag, the TextButton never sees it. Below the drag distance, the button
// handles the movement as usual.
void SlotPanel::NameButton::mouseDrag (const juce::MouseEvent& e)
{
    if (! owner.handleDrag (e))
        juce::TextButton::mouseDrag (e);
}

// finishDrag reports whether a drag was under way. Only a release that ends no drag reaches
// TextButton::mouseUp and can fire onClick.
void SlotPanel::NameButton::mouseUp (const juce::MouseEvent& e)
{
    if (! owner.finishDrag())
    {
        juce::TextButton::mouseUp (e); // a press and release without a drag: a click
        return;
    }
    setState (juce::Button::buttonNormal); // back to normal, repainted and notified, without a click
}

//==============================================================================
SlotPanel::SlotPanel (FarrowdeckAudioProcessor& p, int s, PedalLookup l)
    : processor (p),
      slot (s),
      lookup (std::move (l)),
      nameButton (*this),
      driveKnob (p, param (s, farrow::offDrive), "Drive"),
      charKnob (p, param (s, farrow::offChar), "Character"),
      levelKnob (p, param (s, farrow::offLevel), "Level"),
      band (p, param (s, farrow::offHp), param (s, farrow::offLp)),
      mix (p, param (s, farrow::offMix), "MIX"),
      reduction ([&p, s]
                 { return p.meters.taken (farrow::meter::slotReduction (juce::jlimit (0, farrow::numSlots - 1, s))); },
                 false),
      footswitchAttachment (p.parameters, farrow::paramRow (param (s, farrow::offOn)).id, footswitch),
      pedalColour (theme::textFaint)
{
    // hasPedal starts false; rebuildForPedal sets both the LED colour and hasPedal from the pedal
    // it shows.
    footswitch.led = theme::ledOn;
    footswitch.hasPedal = false;
    // The button toggles its own state, and the attachment made with the On parameter's id carries
    // that state to the parameter.
    footswitch.setClickingTogglesState (true);
    footswitch.setSize (76, 96);

    // The accessible title is the Type parameter's name from the parameter table.
    nameButton.setTitle (farrow::paramRow (param (slot, farrow::offType)).name);
    nameButton.setTooltip ("The pedal in this slot. Click to choose one. Drag it (or any bare part of the pedal) along "
                           "the board to move the pedal: the others make room");
    nameButton.onClick = [this] { showPedalMenu(); };

    footswitch.setTooltip ("Footswitch: this slot on or off (a short, click-free crossfade). Off, the signal goes "
                           "round it");

    for (auto* c : std::initializer_list<juce::Component*> {
             &nameButton, &driveKnob, &charKnob, &levelKnob, &band, &mix, &reduction, &detailsButton, &prevPedalButton,
             &nextPedalButton, &prevPresetButton, &nextPresetButton, &presetsButton, &footswitch })
        addAndMakeVisible (c);

    prevPedalButton.setTooltip ("The pedal before this one in the list");
    prevPedalButton.setTitle ("Previous pedal");
    // refresh runs straight after the step, so the name, knobs and preset row follow the new pedal
    // without waiting for the next outside refresh.
    prevPedalButton.onClick = [this]
    {
        processor.stepPedal (slot, -1);
        refresh();
    };
    nextPedalButton.setTooltip ("The next pedal in the list");
    nextPedalButton.setTitle ("Next pedal");
    nextPedalButton.onClick = [this]
    {
        processor.stepPedal (slot, 1);
        refresh();
    };
    prevPresetButton.setTooltip ("This pedal's previous preset");
    prevPresetButton.setTitle ("Previous pedal preset");
    prevPresetButton.onClick = [this] { stepPedalPreset (-1); };
    nextPresetButton.setTooltip ("This pedal's next preset");
    nextPresetButton.setTitle ("Next pedal preset");
    nextPresetButton.onClick = [this] { stepPedalPreset (1); };
    presetsButton.setTooltip ("This pedal's presets: its knobs, band, MIX and details-page controls. Click to choose "
                              "one, or to save, rename or delete your own");
    presetsButton.setTitle ("Pedal preset");
    presetsButton.onClick = [this] { showPresetMenu(); };
    band.setTooltip (bandHelp);
    mix.setTooltip (mixHelp);
    reduction.setTooltip ("How much this pedal is holding the level down right now, up to 24 dB (the bar grows from "
                          "the right)");
    detailsButton.setTooltip ("Details: this pedal's page, with its extra controls");
    detailsButton.setTitle ("Details");
    // Without an onDetails handler, the details button does nothing.
    detailsButton.onClick = [this]
    {
        if (onDetails)
            onDetails (slot);
    };

    setSize (196, 354);
    // The first refresh fills the name, colours and preset button from the processor.
    refresh();
}

SlotPanel::~SlotPanel() = default;

//==============================================================================
void SlotPanel::refresh()
{
    // The rebuild runs only when the pedal id changes, so labels, tooltips and visibility are not
    // reset on every refresh.
    const int id = slotPedalId (processor, slot);
    if (id != shownPedal)
        rebuildForPedal (id);

    // An On value above 0.5 counts as on. The panel repaints only on a change, since paint tints
    // by this flag.
    const bool nowOn = processor.rawValue (param (slot, farrow::offOn)) > 0.5f;
    if (nowOn != on)
    {
        on = nowOn;
        repaint();
    }

    driveKnob.refresh();
    charKnob.refresh();
    levelKnob.refresh();
    band.refresh();
    mix.refresh();
    // rebuildForPedal hides the meter for pedals without one, and a hidden meter is not read.
    if (reduction.isVisible())
        reduction.refresh();

    const auto name = processor.getSlotPresetName (slot);
    // The empty-text test makes the first refresh label the button even when the name already
    // equals shownPreset. An empty name shows "Presets".
    if (name != shownPreset || presetsButton.getButtonText().isEmpty())
    {
        shownPreset = name;
        setTextIfDifferent (presetsButton, name.isNotEmpty() ? name : juce::String ("Presets"));
    }
}

void SlotPanel::rebuildForPedal (int id)
{
    shownPedal = id;
    // info is null when the id names no catalogued pedal, as for an empty slot. Every branch below
    // then falls back to neutral labels and colours and hides the pedal-only controls.
    const auto* info = pedalInfo (id);
    pedalColour = info != nullptr ? juce::Colour (info->colour) : theme::textFaint;

    // Without catalogue info, the name comes from pedalName (id).
    setTextIfDifferent (nameButton, info != nullptr ? juce::String (info->name) : farrow::dsp::pedalName (id));

    driveKnob.setLabel (info != nullptr ? pedalText (info->driveName) : "Drive");
    charKnob.setLabel (info != nullptr ? pedalText (info->charName) : "Character");
    levelKnob.setLabel (thirdKnobCaption (info));

    driveKnob.getSlider().setTooltip (
        knobTooltip (info != nullptr ? pedalText (info->driveHelp)
                                     : "Drive: how hard the pedal in this slot is pushed (no pedal here yet)"));
    charKnob.getSlider().setTooltip (knobTooltip (info != nullptr ? pedalText (info->charHelp)
                                                                  : "Character: each pedal's own second control (no "
                                                                    "pedal here yet)"));
    levelKnob.getSlider().setTooltip (knobTooltip (thirdKnobHelp (info)));

    // Without a pedal the knobs stay visible but disabled, while band, MIX and the preset and
    // details buttons are hidden.
    for (auto* knob : { &driveKnob, &charKnob, &levelKnob })
    {
        knob->setEnabled (info != nullptr);
        knob->setKnobColour (pedalColour);
    }

    band.setVisible (info != nullptr);
    mix.setVisible (info != nullptr);
    band.setLineColour (pedalColour);
    mix.setLineColour (pedalColour);
    reduction.setVisible (info != nullptr && info->meter);

    for (auto* b : { &detailsButton, &prevPresetButton, &nextPresetButton, &presetsButton })
        b->setVisible (info != nullptr);

    nameEntry.reset(); // a preset name typed for the old pedal is dropped, not saved

    const auto led = pedalColour.brighter (0.2f);
    // The footswitch repaints only when its LED colour or its pedal state actually changes.
    if (footswitch.led != led || footswitch.hasPedal != (info != nullptr))
    {
        footswitch.led = led;
        footswitch.hasPedal = info != nullptr;
        footswitch.repaint();
    }
    repaint();
}

//==============================================================================
bool SlotPanel::handleDrag (const juce::MouseEvent& e)
{
    // A press that isPopupClick accepts never starts or feeds a drag; false leaves it to the
    // caller's usual handling.
    if (isPopupClick (e))
        return false;

    auto* parent = getParentComponent();
    // x is taken in the parent's coordinates so the board can compare it across panels; a panel
    // with no parent uses its own.
    const int x = parent != nullptr ? e.getEventRelativeTo (parent).getPosition().x : e.getPosition().x;

    if (! dragging)
    {
        // The distance is rounded: a move of 5.4 px rounds to 5 and is still a press, while 5.6 px
        // rounds to 6 and starts the drag.
        if (juce::roundToInt (e.position.getDistanceFrom (e.mouseDownPosition)) < dragDistance)
            return false;
        dragging = true;
        if (onDragStart)
            onDragStart (*this, x);
        // onDragStart may leave dragging false again. The event then goes back to the caller as an
        // ordinary one, and onDrag is not called.
        if (! dragging)
            return false;
    }
    if (onDrag)
        onDrag (*this, x);
    // True tells NameButton that the event belongs to the drag and must not reach its TextButton.
    return dragging;
}

bool SlotPanel::finishDrag()
{
    // False tells the caller no drag was under way, so its release counts as a click.
    if (! dragging)
        return false;
    dragging = false;
    // dragging is cleared before onDragEnd runs, so anything the handler triggers already sees no
    // drag.
    if (onDragEnd)
        onDragEnd (*this);
    return true;
}

void SlotPanel::setLifted (bool shouldBeLifted)
{
    if (lifted == shouldBeLifted)
        return;
    lifted = shouldBeLifted;
    // A lifted panel is drawn slightly see-through, and paint adds a bright outline.
    setAlpha (lifted ? 0.88f : 1.0f);
    repaint();
}

// Nothing happens on a press: mouseDrag decides whether a drag starts, by measuring from the press
// position.
void SlotPanel::mouseDown (const juce::MouseEvent&) {}

// Bare parts of the panel drag just as the name button does. With no base behaviour to fall back
// to, the results are not needed here.
void SlotPanel::mouseDrag (const juce::MouseEvent& e) { handleDrag (e); }

void SlotPanel::mouseUp (const juce::MouseEvent&) { finishDrag(); }

//==============================================================================
juce::PopupMenu SlotPanel::makePedalMenu() { return farrow::ui::makePedalMenu (processor, slot, shownPedal, *this); }

juce::PopupMenu SlotPanel::makePresetMenu()
{
    // Each action runs on the panel, and only while it exists.
    const juce::Component::SafePointer<SlotPanel> safe (this);
    // onPanel wraps an action so that it receives the live panel first and the item's arguments
    // after. Once the panel is gone, the call does nothing.
    const auto onPanel = [safe] (auto action)
    {
        return [safe, action] (const auto&... args)
        {
            if (auto* panel = safe.getComponent())
                action (*panel, args...);
        };
    };

    PresetMenuActions actions;
    actions.load = onPanel ([] (SlotPanel& panel, const PedalPresetRef& ref) { panel.loadPreset (ref); });
    actions.saveOver = onPanel ([] (SlotPanel& panel, const OwnPreset& made) { panel.saveOver (made); });
    // "Save as..." only opens the name entry; the save happens when a name is committed.
    actions.saveAs = onPanel ([] (SlotPanel& panel) { panel.beginPresetName (false); });
    actions.rename = onPanel ([] (SlotPanel& panel, const OwnPreset& made) { panel.renamePreset (made); });
    actions.remove = onPanel ([] (SlotPanel& panel, const OwnPreset& made) { panel.deletePreset (made); });
    actions.showFolder = onPanel ([] (SlotPanel& panel) { panel.showPresetFolder(); });
    return farrow::ui::makePresetMenu (processor, slot, actions);
}

void SlotPanel::showPedalMenu() { makePedalMenu().showMenuAsync (menuOptionsFor (nameButton)); }

void SlotPanel::showPresetMenu()
{
    auto menu = makePresetMenu();
    // An empty menu, meaning the pedal has no presets, is never shown.
    if (menu.getNumItems() > 0)
        menu.showMenuAsync (menuOptionsFor (presetsButton));
}

void SlotPanel::report (const juce::String& title, const juce::String& error)
{
    // Nothing is shown when error is empty or no onMessage is set, so a failure that leaves error
    // empty stays silent.
    if (error.isNotEmpty() && onMessage)
        onMessage (title, error);
}

bool SlotPanel::loadPreset (const PedalPresetRef& ref)
{
    juce::String error;
    const bool loaded = processor.loadPedalPreset (slot, ref, error);
    if (! loaded)
        report ("Preset not loaded", error);
    // refresh runs after a failed load too, so the panel shows whatever the processor now holds.
    refresh();
    return loaded;
}

void SlotPanel::stepPedalPreset (int step)
{
    // From the preset current when the step looks, to the one after it: a restore
    // that comes meanwhile is applied once the step has loaded, and one being
    // applied now replaces the slot anyway.
    const FarrowdeckAudioProcessor::PresetHold hold (processor);
    // While a restore is being applied, the step only refreshes the panel.
    if (! hold)
    {
        refresh();
        return;
    }

    const int pedal = slotPedalId (processor, slot);
    const auto list = FarrowdeckAudioProcessor::findPedalPresets (pedal);
    // now records the pedal, preset name and ownership exactly as the step finds them.
    const StepStart now { pedal, processor.getSlotPresetName (slot), isOwnPreset (processor, slot) };

    // After a step onto a preset that did not load, the next step goes on from there.
    const auto from = failedStep.has_value() && failedStep->left == now ? failedStep->reached : now;
    // Cleared before the load, so only the latest failed step is remembered.
    failedStep.reset();

    const int index = presetStepIndex (list, from.name, from.own, step);
    // The index is negative only for an empty preset list.
    if (index < 0)
    {
        refresh();
        return;
    }

    const auto& ref = list.getReference (index);
    if (! loadPreset (ref))
        failedStep = FailedStep { now, { pedal, ref.name, ref.kind == PedalPresetRef::Kind::userFile } };
}

void SlotPanel::saveOver (const OwnPreset& madeFor)
{
    juce::String error;
    {
        // Checked and written with restores held out: a restore in between would
        // have this preset's file take another board's values.
        const FarrowdeckAudioProcessor::PresetHold hold (processor);
        // There are three outcomes. During a restore, the error names the file. If the menu's
        // preset is no longer the slot's, the method returns with nothing written or reported.
        // Otherwise the processor writes the file under the menu's name.
        if (! hold)
            error = "Could not write " + madeFor.file.getFullPathName() + ": " + FarrowdeckAudioProcessor::restoringNow;
        else if (! isStillCurrent (processor, slot, madeFor))
            return;
        else
            processor.savePedalPreset (slot, madeFor.name, error);
    }
    // The report and refresh come after the hold is released.
    report ("Preset not saved", error);
    refresh();
}

void SlotPanel::renamePreset (const OwnPreset& madeFor)
{
    // The entry opens only for the preset the menu was made for, and commitPresetName checks it
    // again before renaming.
    if (isStillCurrent (processor, slot, madeFor))
        beginPresetName (true);
}

void SlotPanel::deletePreset (const OwnPreset& madeFor)
{
    juce::String error;
    {
        const FarrowdeckAudioProcessor::PresetHold hold (processor);
        // As in saveOver: an error during a restore, a silent return if the menu's preset is no
        // longer current, otherwise the file operation.
        if (! hold)
            error = "Could not delete " + madeFor.file.getFileName() + ": " + FarrowdeckAudioProcessor::restoringNow;
        else if (! isStillCurrent (processor, slot, madeFor))
            return;
        else
            deleteSlotPreset (processor, slot, desktop(), error);
    }
    report ("Preset not deleted", error);
    refresh();
}

void SlotPanel::showPresetFolder()
{
    // The folder is created first, so a pedal with no saved files still has a folder to show.
    const auto folder = FarrowdeckAudioProcessor::getPedalPresetFolder (slotPedalId (processor, slot));
    folder.createDirectory();
    // The callback reports that the folder could not be shown, and does nothing once the panel is
    // gone.
    desktop().revealFolder (folder,
                            [safe = juce::Component::SafePointer<SlotPanel> (this), folder]
                            {
                                if (safe != nullptr)
                                    safe->report (folderNotShownTitle, folderNotShownMessage (folder));
                            });
}

void SlotPanel::beginPresetName (bool rename)
{
    // No entry opens for an empty slot or a pedal the catalogue does not know.
    if (pedalInfo (slotPedalId (processor, slot)) == nullptr)
        return;

    const auto current = ownPreset (processor, slot);
    const bool own = current.file.getFullPathName().isNotEmpty();
    // A save-as from a default or factory preset starts from "My preset". A save-as from an own
    // file, or any rename, starts from the current name.
    const auto text = own || rename ? current.name : juce::String ("My preset");
    // The entry covers the preset button plus 1 px above and below: for a 20-px button at y 40, it
    // sits at y 39 and is 22 high.
    const auto area =
        presetsButton.getBounds().withY (presetsButton.getY() - 1).withHeight (presetsButton.getHeight() + 2);

    // A rename renames the preset the entry opened on, or nothing: a host may restore
    // another board while the name is typed.
    const auto renaming = rename ? std::optional<OwnPreset> (current) : std::nullopt;
    juce::Component::SafePointer<SlotPanel> safe (this);
    ValueEntry::open (nameEntry, *this, area, text,
                      [safe, renaming] (const juce::String& typed)
                      {
                          if (auto* panel = safe.getComponent())
                              panel->commitPresetName (typed, renaming);
                      });
}

void SlotPanel::commitPresetName (const juce::String& typed, const std::optional<OwnPreset>& renaming)
{
    const bool rename = renaming.has_value();
    // A blank or all-space name ends the entry without doing or reporting anything.
    if (typed.trim().isEmpty())
        return;

    juce::String error;
    bool ok = false;
    {
        // The preset the entry was opened on is checked and renamed with restores
        // held out, or the rename would name another board's slot. A save's check of
        // the name, against a slot a restore has half replaced, would be no better.
        const FarrowdeckAudioProcessor::PresetHold hold (processor);
        // On the refused path ok stays false, so the message below is shown with this text.
        if (! hold)
            error = refusedPresetName (typed, renaming);
        else if (rename && ! (ownPreset (processor, slot) == *renaming))
            return;
        else
            ok = rename ? renameSlotPreset (processor, slot, typed, error)
                        : saveSlotPresetAs (processor, slot, typed, error);
    }
    // The title names the action that failed, rename or save.
    if (! ok && onMessage)
        onMessage (rename ? "Preset not renamed" : "Preset not saved", error);
    refresh();
}

juce::String SlotPanel::refusedPresetName (const juce::String& typed, const std::optional<OwnPreset>& renaming) const
{
    const juce::String why = FarrowdeckAudioProcessor::restoringNow;
    if (renaming.has_value())
        return "Could not rename "
               + (renaming->file.getFullPathName().isNotEmpty() ? renaming->file.getFileName() : renaming->name) + ": "
               + why;

    // The file of the pedal shown, which the name was typed for: the slot's own pedal
    // may already be the restored board's.
    const auto legal = farrow::presetFileName (typed, farrow::pedalPresetExtension);
    // With no catalogued pedal or no usable file name, there is no path to name, so a general
    // message is given.
    if (pedalInfo (shownPedal) == nullptr || legal.isEmpty())
        return "Could not save the preset: " + why;
    return "Could not write "
           + FarrowdeckAudioProcessor::getPedalPresetFolder (shownPedal)
                 .getChildFile (legal + farrow::pedalPresetExtension)
                 .getFullPathName()
           + ": " + why;
}

//==============================================================================
void SlotPanel::paint (juce::Graphics& g)
{
    const auto r = getLocalBounds().reduced (1).toFloat();
    const auto* info = pedalInfo (shownPedal);

    if (info != nullptr)
    {
        // The fill is tinted by the pedal's colour, 16% when on and 5% when off. The outline alpha
        // is 0xb2 when on and 0x59 when off.
        g.setColour (theme::panel.interpolatedWith (pedalColour, on ? 0.16f : 0.05f));
        g.fillRoundedRectangle (r, 10.0f);
        g.setColour (pedalColour.withAlpha ((juce::uint8) (on ? 0xb2 : 0x59)));
        g.drawRoundedRectangle (r, 10.0f, 1.5f);
    }
    else
    {
        g.setColour (theme::panel);
        g.fillRoundedRectangle (r, 10.0f);

        juce::Path outline, dashed;
        outline.addRoundedRectangle (r, 10.0f);
        // A 6-px dash and a 5-px gap, repeated along the rounded outline.
        const float dashes[] = { 6.0f, 5.0f };
        juce::PathStrokeType stroke (1.2f);
        stroke.createDashedStroke (dashed, outline, dashes, 2);
        g.setColour (theme::grid.brighter (0.15f));
        g.fillPath (dashed);

        g.setColour (theme::textFaint);
        g.setFont (juce::Font (12.0f));
        // Centred text, fitted on at most two lines within a 40-px band from y 158, with 14 px
        // kept clear on each side.
        g.drawFittedText ("Empty slot: the signal goes straight through", 14, 158, getWidth() - 28, 40,
                          juce::Justification::centred, 2);
    }

    g.setColour (info != nullptr ? pedalColour : theme::textFaint);
    g.setFont (juce::Font (13.0f, juce::Font::bold));
    // The 1-based slot number sits in the top-left corner, left of the previous-pedal arrow at x
    // 30.
    g.drawText (juce::String (slot + 1), 10, 12, 20, 24, juce::Justification::centred);

    if (lifted)
    {
        // The lifted outline is drawn over the pedal's own outline.
        g.setColour (theme::textBright.withAlpha ((juce::uint8) 0x80));
        g.drawRoundedRectangle (r, 10.0f, 1.5f);
    }
}

void SlotPanel::resized()
{
    const int w = getWidth(), h = getHeight();

    prevPedalButton.setBounds (30, 12, 17, 24);
    detailsButton.setBounds (w - 34, 12, 22, 24);
    nextPedalButton.setBounds (detailsButton.getX() - 19, 12, 17, 24);
    // The name fills the space between the pedal arrows with 2-px gaps. At width 196, the left
    // arrow ends at 47 and the right one starts at 143, so the name is 92 wide.
    nameButton.setBounds (prevPedalButton.getRight() + 2, 12, nextPedalButton.getX() - prevPedalButton.getRight() - 4,
                          24);

    prevPresetButton.setBounds (30, 40, 17, 20);
    nextPresetButton.setBounds (w - 29, 40, 17, 20);
    // Laid out like the name row: at width 196, the preset button runs from 49 to 165 and is 116
    // wide.
    presetsButton.setBounds (prevPresetButton.getRight() + 2, 40,
                             nextPresetButton.getX() - prevPresetButton.getRight() - 4, 20);
    // The 4-px reduction bar sits 4 px below the preset button and 2 px in from each of its sides.
    reduction.setBounds (presetsButton.getX() + 2, presetsButton.getBottom() + 4, presetsButton.getWidth() - 4, 4);

    // The three 60-px knobs get four equal gaps: at width 196, d is 4, so the knobs start at 4, 68
    // and 132 and the last one ends at 192.
    const int d = (w - 180) / 4;
    driveKnob.setBounds (d, 78, 60, 84);
    charKnob.setBounds (2 * d + 60, 78, 60, 84);
    levelKnob.setBounds (3 * d + 120, 78, 60, 84);

    band.setBounds (12, 172, w - 24, 30);
    mix.setBounds (12, 206, w - 24, 28);
    // The footswitch is centred, with its bottom 16 px above the panel's bottom: at 354 high, it
    // sits at y 242.
    footswitch.setBounds ((w - 76) / 2, h - 112, 76, 96);
}

} // namespace farrow::ui
