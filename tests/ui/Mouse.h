#pragma once

// Synthetic mouse events for components that are not on the screen (no window, no
// display needed). See tests/ui/Harness.h for the whole harness. Message thread; a
// Mouse refers to the tree it drives and owns nothing of it.

#include <juce_gui_basics/juce_gui_basics.h>

namespace farrow::test
{

/** Mouse buttons and keys for Mouse and TestWindow, to combine with |: mods::right | mods::alt. */
namespace mods
{
    constexpr int none = 0;
    constexpr int right = juce::ModifierKeys::rightButtonModifier;
    constexpr int shift = juce::ModifierKeys::shiftModifier;
    constexpr int ctrl = juce::ModifierKeys::ctrlModifier;
    constexpr int alt = juce::ModifierKeys::altModifier;
    constexpr int command = juce::ModifierKeys::commandModifier;
} // namespace mods

/*  Drives a component tree the way JUCE's mouse handling would, without a window.

    Points are in root's coordinates. A press goes to the component that JUCE would
    pick (root.getComponentAt: the front-most visible child that takes clicks there)
    and the drags and the release of that press go to the same component, with the
    positions in its own coordinates, the button held in the modifiers, the press
    position, the click count and the moved-at-least-4-px flag set as JUCE sets them.
    A release with a click count of 2 is followed by mouseDoubleClick, as in JUCE.

    Limits (use TestWindow for these): mouse listeners added with addMouseListener
    are not called, the hover state and keyboard focus do not change, and juce::Button
    never clicks (it asks the real pointer whether it is over the button).
*/
class Mouse
{
public:
    explicit Mouse (juce::Component& rootToDrive) : root (rootToDrive) {}

    ~Mouse() { juce::ModifierKeys::currentModifiers = {}; }

    /** The left button (the right one when modifiers holds rightButtonModifier), with
        the keys of modifiers held; clicks 2 for the second press of a double-click.
        Returns the component hit, or null when nothing is there. */
    juce::Component* press (juce::Point<float> p, juce::ModifierKeys modifiers = {}, int clicks = 1)
    {
        held = withButton (modifiers);
        target = root.getComponentAt (p);
        downAt = lastAt = p;
        moved = false;
        numClicks = clicks;
        now += juce::RelativeTime::milliseconds (clicks > 1 ? 60 : 1000);
        downTime = now;
        if (auto* c = target.getComponent())
            c->mouseDown (eventAt (p));
        return target.getComponent();
    }

    void drag (juce::Point<float> p)
    {
        lastAt = p;
        moved = moved || p.getDistanceFrom (downAt) >= 4.0f;
        now += juce::RelativeTime::milliseconds (20);
        if (auto* c = target.getComponent())
            c->mouseDrag (eventAt (p));
    }

    /** Releases where the pointer last was. */
    void release()
    {
        now += juce::RelativeTime::milliseconds (20);
        if (auto* c = target.getComponent())
        {
            const auto e = eventAt (lastAt);
            c->mouseUp (e);
            if (numClicks >= 2)
                if (auto* still = target.getComponent())
                    still->mouseDoubleClick (e);
        }
        juce::ModifierKeys::currentModifiers = {};
        target = nullptr;
    }

    juce::Component* click (juce::Point<float> p, juce::ModifierKeys modifiers = {})
    {
        auto* hit = press (p, modifiers);
        release();
        return hit;
    }

    void doubleClick (juce::Point<float> p, juce::ModifierKeys modifiers = {})
    {
        press (p, modifiers, 1);
        release();
        press (p, modifiers, 2);
        release();
    }

    /** Press at from, drag in steps to to, release there. */
    void dragFromTo (juce::Point<float> from, juce::Point<float> to, juce::ModifierKeys modifiers = {}, int steps = 4)
    {
        press (from, modifiers);
        for (int i = 1; i <= steps; ++i)
            drag (from + (to - from) * ((float) i / (float) steps));
        release();
    }

    /** The component the current press went to (null once it is released or deleted). */
    juce::Component* pressed() const { return target.getComponent(); }

private:
    static juce::ModifierKeys withButton (juce::ModifierKeys m)
    {
        return m.isRightButtonDown() ? m : m.withFlags (juce::ModifierKeys::leftButtonModifier);
    }

    juce::MouseEvent eventAt (juce::Point<float> p) const
    {
        auto* c = target.getComponent();
        juce::ModifierKeys::currentModifiers = held;
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), c->getLocalPoint (&root, p), held,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, c, c, now, c->getLocalPoint (&root, downAt),
                                 downTime, numClicks, moved);
    }

    juce::Component& root;
    juce::Component::SafePointer<juce::Component> target;
    juce::ModifierKeys held;
    juce::Point<float> downAt, lastAt;
    bool moved = false;
    int numClicks = 1;
    juce::Time now = juce::Time::getCurrentTime();
    juce::Time downTime;
};

} // namespace farrow::test
