#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class FarrowdeckAudioProcessor;

/*  The assign layer: a translucent layer over the whole board view on which the
    user gives one modulation source (the morph, or macro 1..8) a range on any
    control that can take one.

    The board view tells the layer which controls are targets (getTargets, asked
    afresh at every paint, hit test, mouse move and press while no drag is under way,
    so the marks follow pedal changes and the detail page) and which control is the
    source (getSource, outlined). The layer marks every target with its range: a
    dashed ring or dots where there is none, a bar from where the source starts to
    where it ends otherwise, and a readout pill on the pointed-at knob or line.

    Only the header band (y < 50) and the targets catch the mouse; every other click
    goes through to the board below, so its other controls stay usable while the
    layer is up. A drag on a target sets the source's depth on it (a knob by relative
    movement, 140 px for the whole range; a line or band end at the pointer) inside
    one history group from press to release: one undo step. A double-click takes the
    range away, also in one step: the step its first click wrote is taken back.

    The group of a drag is always closed: at the release, when the dragged control is
    deleted, when the source changes, when the layer is hidden or closed, and when it
    is destroyed. Targets hold their controls by weak reference, so a deleted control
    is simply skipped.

    Message thread only. Owns its two buttons and the open drag's group.
*/
namespace farrow::ui
{

class AssignOverlay : public juce::Component
{
public:
    /** One control that can take a range. */
    struct Target
    {
        int paramIndex = -1;
        juce::WeakReference<juce::Component> control; // null once the control is gone
        int part = 0; // 0 a knob, 1 a line slider, 2 the lower (HP) and 3 the upper (LP) end of a band slider
    };

    /** Where a target is, in the layer's coordinates; all zero for a dead target. */
    struct Place
    {
        juce::Rectangle<int> area;          // catches the mouse for this target
        juce::Point<float> centre;          // knobs: the dial's centre
        float radius = 0.0f;                // knobs: the dial's radius
        float startAngle = 0.0f;            // knobs: the dial's rotary angles, radians
        float endAngle = 0.0f;              //
        float lineX1 = 0.0f, lineX2 = 0.0f; // lines and bands: the line's two ends
        float lineY = 0.0f;                 // and its height
    };

    enum Part
    {
        knobPart = 0,
        linePart = 1,
        bandLowPart = 2,
        bandHighPart = 3
    };

    explicit AssignOverlay (FarrowdeckAudioProcessor&);
    ~AssignOverlay() override;

    /** Fills the (emptied) list with the controls that can take a range; board view. */
    std::function<void (std::vector<Target>&)> getTargets;
    /** The control of the source being assigned, or null; board view. */
    std::function<juce::Component*()> getSource;
    /** The "Done" button; board view (it closes the layer). */
    std::function<void()> onClose;
    /** Darken the board below the header; the board view's target collector sets it. */
    bool dimBoard = true;

    /** Shows the layer for a source (0 the morph, 1..8 the macros; clamped), ending an
        open drag first, colours "Done" in the source's colour, brings the layer to the
        front without focus and collects its targets. */
    void open (int source);
    /** Ends an open drag, hides the layer and forgets its targets. */
    void close();

    /** The source being assigned. Changing it ends an open drag, whose group belongs
        to the old source. */
    int assignedSource() const noexcept { return source; }
    void setSource (int newSource);

    /** Browsing: collects the targets afresh. Dragging: drops the dead ones and ends
        the drag when its own control is gone. */
    void syncTargets();
    const std::vector<Target>& getTargetList() const noexcept { return targets; }

    Place placeOf (const Target&) const;

    /** Turns a mouse position into the dragged target's depth and repaints. */
    void dragRangeTo (juce::Point<int>);
    /** Closes an open drag's history group. */
    void endDrag();

    /** The dragged target's parameter, or -1; the pointed-at one, or -1. */
    int getDragParam() const noexcept { return dragParam; }
    int getHoverParam() const noexcept { return hoverParam; }

    juce::TextButton& getDoneButton() noexcept { return doneButton; }
    juce::TextButton& getClearButton() noexcept { return clearButton; }

    /** The header band's height: presses there always reach the layer. */
    static constexpr int headerHeight = 50;
    /** A knob drag of this many pixels (right or up) moves the range's end across the whole range. */
    static constexpr float pixelsPerRange = 140.0f;

    /** The help line: what to do, and how many controls the source ranges. Drawn apart
        from the title, so a macro name may hold any character. */
    static juce::String helpText (int rangedControls);

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void visibilityChanged() override;
    /** The board view announces a theme change this way: "Done" follows it. */
    void lookAndFeelChanged() override;

    /** "Morph", or "Macro n" with two spaces and the macro's name when it has one. */
    juce::String title() const;

private:
    /** The first target (list order) whose area holds p, or null. */
    const Target* targetAt (juce::Point<int> p) const;
    /** Where the source starts on a parameter, normalised: without the morph for the
        morph, the parameter's own value for a macro. */
    float baseOf (int paramIndex) const;
    /** The source's depth on a parameter; 0 for one without a modulation target. */
    float depthOf (int paramIndex) const;

    /** "Done" in the source's colour, kept readable on the button. */
    void colourDoneButton();
    void paintTarget (juce::Graphics&, const Target&, juce::Colour);
    /** The readout of a range at (its top centre), in the source's colour on the background. */
    void paintPill (juce::Graphics&, const juce::String&, juce::Point<float>);

    FarrowdeckAudioProcessor& processor;
    int source = 0;
    std::vector<Target> targets;
    juce::TextButton doneButton { "Done" };
    juce::TextButton clearButton { "Clear all" };
    int dragParam = -1;
    int hoverParam = -1;
    Target dragTarget;
    juce::Point<int> dragStart;
    float startDepth = 0.0f;
    // The last first click: its target, the history's latest step before it and the
    // step it recorded (null when none), which a double-click on it takes back.
    int clickParam = -1;
    const void* stepBeforeClick = nullptr;
    const void* clickStep = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AssignOverlay)
};

} // namespace farrow::ui
