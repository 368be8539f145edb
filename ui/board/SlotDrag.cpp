// Moving a pedal along the board by dragging its slot panel: the dragged panel follows
// the mouse, the others slide aside to show where it would land, and the drop is the
// processor's moveSlot, which rotates the slots between the two places as one undo step.

#include "ui/board/BoardView.h"

#include "plugin/PluginProcessor.h"

namespace
{
// Slot panel s sits at (16 + 210 s, 62, 196, 354).
constexpr int slotLeft = 16, slotPitch = 210, slotTop = 62, slotWidth = 196, slotHeight = 354;
constexpr int slideMs = 140; // how long a panel takes to slide to its new place
} // namespace

juce::Rectangle<int> FarrowdeckContent::slotHome (int s)
{
    return { slotLeft + slotPitch * s, slotTop, slotWidth, slotHeight };
}

int FarrowdeckContent::dropTargetFor (int left, int numPanels)
{
    // The slot whose home left edge is nearest; exactly halfway counts for the right-hand one.
    const int fromFirst = juce::jmax (0, left - slotLeft);
    return juce::jmin (numPanels - 1, (fromFirst + slotPitch / 2) / slotPitch);
}

void FarrowdeckContent::startSlotDrag (farrow::ui::SlotPanel& panel, int x)
{
    const int s = panel.getSlot();
    if (s < 0 || dragSlot >= 0 || s >= slots.size())
        return;

    dragSlot = dropSlot = s;
    grabOffset = x - slotHome (s).getX();
    panel.setLifted (true);
    panel.toFront (false);
    colourPanel.toFront (false);
    repaint();
}

void FarrowdeckContent::moveSlotDrag (farrow::ui::SlotPanel&, int x)
{
    if (dragSlot < 0)
        return;

    const int n = slots.size();
    const int left = juce::jlimit (slotLeft, slotHome (n - 1).getX(), x - grabOffset);
    slots[dragSlot]->setBounds (slotHome (0).withX (left));

    const int target = dropTargetFor (left, n);
    if (target != dropSlot)
    {
        dropSlot = target;
        arrangeForDrag (true);
        repaint();
    }
}

void FarrowdeckContent::arrangeForDrag (bool animate)
{
    auto& animator = juce::Desktop::getInstance().getAnimator();
    for (int i = 0; i < slots.size(); ++i)
    {
        if (i == dragSlot)
            continue;

        // The panels between the origin and the target make room, one place towards the origin.
        int position = i;
        if (dragSlot >= 0)
        {
            if (dropSlot < dragSlot && dropSlot <= i && i < dragSlot)
                position = i + 1;
            else if (dragSlot < dropSlot && dragSlot < i && i <= dropSlot)
                position = i - 1;
        }

        auto* panel = slots[i];
        if (animate)
        {
            animator.animateComponent (panel, slotHome (position), 1.0f, slideMs, false, 1.0, 1.0);
        }
        else
        {
            animator.cancelAnimation (panel, false);
            panel->setBounds (slotHome (position));
        }
    }
}

void FarrowdeckContent::endSlotDrag (bool cancelled)
{
    if (dragSlot < 0)
        return;

    const int from = dragSlot, to = dropSlot;
    auto* panel = slots[from];
    panel->setLifted (false);
    dragSlot = dropSlot = -1;
    arrangeForDrag (false);
    panel->setBounds (slotHome (from));

    if (! cancelled)
        processor.moveSlot (from, to); // nothing for a drop back home or off the slots

    for (auto* p : slots)
        p->refresh();
    updateButtons();
    repaint();
}
