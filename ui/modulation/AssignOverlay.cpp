/*
 * Draws the modulation-assign layer over the board and turns the mouse into depth changes for one
 * source. Targets come from the getTargets callback and are refetched on each sync while no drag
 * is open; during a drag only the controls that have gone are dropped. hitTest takes the header,
 * the whole layer while dragging, and otherwise only the target areas, so other presses reach the
 * board. Each press opens a history group that endDrag closes; a double-click sets the depth to
 * zero and withdraws the step its first click wrote. Painting reads base and depth from the
 * processor on every repaint.
 */
#include "ui/modulation/AssignOverlay.h"

#include "plugin/PluginProcessor.h"
#include "plugin/modulation/Modulation.h"
#include "ui/controls/Knob.h"
#include "ui/controls/LineSlider.h"
#include "ui/controls/ModulationMark.h"
#include "ui/controls/RangeSlider.h"
#include "ui/look/LookAndFeel.h"
#include "ui/look/Theme.h"

#include <cmath>

namespace farrow::ui
{

namespace
{
    // The top of a line or band control that catches the mouse.
    constexpr int lineStripHeight = 15;

    /** The line of a line or band control, in its own coordinates. */
    juce::Line<float> lineOf (const juce::Component& control)
    {
        // Any other control yields an empty line, so its strip's x ends coincide.
        if (const auto* line = dynamic_cast<const LineSlider*> (&control))
            return line->getLine();
        if (const auto* band = dynamic_cast<const RangeSlider*> (&control))
            return band->getLine();
        return {};
    }

    /** A disc of diameter 5 in c: where the range starts. */
    void startDot (juce::Graphics& g, juce::Point<float> at, juce::Colour c)
    {
        g.setColour (c);
        g.fillEllipse (juce::Rectangle<float> (5.0f, 5.0f).withCentre (at));
    }

    /** A hollow disc of diameter 9 with a 2 px ring in c: where the range ends. */
    void endRing (juce::Graphics& g, juce::Point<float> at, juce::Colour c)
    {
        // Filled with the background first, so the ring hides the range bar beneath it.
        const auto disc = juce::Rectangle<float> (9.0f, 9.0f).withCentre (at);
        g.setColour (theme::background);
        g.fillEllipse (disc);
        g.setColour (c);
        g.drawEllipse (disc.reduced (1.0f), 2.0f);
    }
} // namespace

AssignOverlay::AssignOverlay (FarrowdeckAudioProcessor& p) : processor (p)
{
    doneButton.setTooltip ("Back to the board (Esc)");
    doneButton.onClick = [this]
    {
        if (onClose)
            onClose();
    };
    clearButton.setTooltip ("Takes away every range of the one being assigned");
    clearButton.onClick = [this]
    {
        // Uses the source at the moment of the click, which setSource may have changed since the
        // layer opened.
        processor.clearSource (source);
        repaint();
    };
    addAndMakeVisible (doneButton);
    addAndMakeVisible (clearButton);
    // Hidden until open is called.
    setVisible (false);
}

// A drag still open at destruction gets its history group closed here.
AssignOverlay::~AssignOverlay() { endDrag(); }

//==============================================================================
void AssignOverlay::open (int newSource)
{
    // setSource returns early when the source is unchanged, so a drag is ended here as well.
    endDrag();
    setSource (newSource);
    colourDoneButton();
    setVisible (true);
    toFront (false);
    // Must follow setVisible (true): syncTargets fetches the list only while the layer is visible.
    syncTargets();
    repaint();
}

void AssignOverlay::close()
{
    endDrag();
    setVisible (false);
    targets.clear();
    hoverParam = -1;
}

void AssignOverlay::setSource (int newSource)
{
    // A source of -1 becomes 0 (the morph); too large a one becomes the last source.
    newSource = juce::jlimit (0, farrow::numSources - 1, newSource);
    if (newSource == source)
        return;
    endDrag();
    source = newSource;
    repaint();
}

void AssignOverlay::colourDoneButton()
{
    // The Done button sits on panelRaised, so the source colour is made readable against that
    // shade.
    doneButton.setColour (juce::TextButton::textColourOffId, theme::sourceTextOn (source, theme::panelRaised));
}

void AssignOverlay::lookAndFeelChanged() { colourDoneButton(); }

void AssignOverlay::visibilityChanged()
{
    // A layer hidden by any path leaves no drag open.
    if (! isVisible())
        endDrag();
}

//==============================================================================
void AssignOverlay::syncTargets()
{
    // With no drag open the list is rebuilt; during a drag it is kept so that dragTarget and the
    // indices stay stable, and only entries whose control has gone are removed.
    if (dragParam < 0)
    {
        targets.clear();
        if (getTargets && isVisible())
            getTargets (targets);
        return;
    }

    targets.erase (
        std::remove_if (targets.begin(), targets.end(), [] (const Target& t) { return t.control == nullptr; }),
        targets.end());
    // The control being dragged has gone: the drag ends and its group closes.
    if (dragTarget.control == nullptr)
        endDrag();
}

AssignOverlay::Place AssignOverlay::placeOf (const Target& target) const
{
    Place place;
    auto* control = target.control.get();
    if (control == nullptr)
        return place;

    if (target.part == knobPart)
    {
        const auto* knob = dynamic_cast<const Knob*> (control);
        if (knob == nullptr)
            return place;
        const auto& dial = knob->getSlider();
        const auto rotary = dial.getRotaryParameters();
        // The circle is the same one the knob draws its track on, so arcs drawn around it line up
        // with the face.
        const auto circle = DialCircle::of (getLocalArea (control, dial.getBounds().toFloat()));
        place.area = getLocalArea (control, dial.getBounds());
        place.centre = circle.centre;
        place.radius = circle.radius;
        place.startAngle = rotary.startAngleRadians;
        place.endAngle = rotary.endAngleRadians;
        return place;
    }

    const int w = control->getWidth();
    const auto line = lineOf (*control);
    // Only the x ends and the end's y are kept; the line is taken as horizontal.
    place.lineX1 = getLocalPoint (control, line.getStart()).x;
    const auto end = getLocalPoint (control, line.getEnd());
    place.lineX2 = end.x;
    place.lineY = end.y;

    juce::Rectangle<int> strip (0, 0, w, lineStripHeight);
    const auto* band = dynamic_cast<const RangeSlider*> (control);
    if (band != nullptr && (target.part == bandLowPart || target.part == bandHighPart))
    {
        // Each half of the strip picks the nearer handle: the split is midway between them as drawn.
        const int split = band->handleX ((band->getDrawnLow() + band->getDrawnHigh()) / 2.0f);
        strip = target.part == bandLowPart ? juce::Rectangle<int> (0, 0, split, lineStripHeight)
                                           : juce::Rectangle<int> (split, 0, w - split, lineStripHeight);
    }
    place.area = getLocalArea (control, strip);
    return place;
}

const AssignOverlay::Target* AssignOverlay::targetAt (juce::Point<int> p) const
{
    // Overlapping areas go to the first target in list order.
    for (const auto& t : targets)
        if (t.control != nullptr && placeOf (t).area.contains (p))
            return &t;
    return nullptr;
}

float AssignOverlay::baseOf (int paramIndex) const
{
    // The morph's ranges start at its start value; a macro's start at the parameter's current
    // normalised value.
    if (source == 0)
        return processor.getMorphStartNorm (paramIndex);
    return processor.params[(size_t) paramIndex]->getValue();
}

float AssignOverlay::depthOf (int paramIndex) const
{
    const int m = farrow::modIndex (paramIndex);
    // A parameter without a modulation slot reads as depth 0.
    return m >= 0 ? processor.depths[(size_t) source][(size_t) m].load() : 0.0f;
}

//==============================================================================
void AssignOverlay::dragRangeTo (juce::Point<int> p)
{
    if (dragParam < 0)
        return;
    if (dragTarget.control == nullptr)
    {
        endDrag();
        repaint();
        return;
    }

    auto& param = *processor.params[(size_t) dragParam];
    const float base = baseOf (dragParam);
    float end = 0.0f;
    if (dragTarget.part == knobPart)
    {
        const auto moved = p - dragStart;
        // The knob drag is relative: moving 30 px right and 10 px up adds 40 / pixelsPerRange to
        // the end present when the press began.
        end = startDepth + base + (float) (moved.x - moved.y) / pixelsPerRange;
    }
    else
    {
        const auto place = placeOf (dragTarget);
        // A line drag is absolute: the pointer's x along the line, clamped to 0..1. The jmax keeps
        // a zero-length line from dividing by zero.
        const float t =
            juce::jlimit (0.0f, 1.0f, ((float) p.x - place.lineX1) / juce::jmax (place.lineX2 - place.lineX1, 1.0f));
        // A band's position maps to a frequency first and then to the parameter's normalised
        // scale.
        end = dragTarget.part == linePart ? t : param.convertTo0to1 (RangeSlider::frequencyAt (t));
    }

    // The end is clamped before the base is subtracted, so base plus depth stays in 0..1: base 0.7
    // with an end of 1.3 stores a depth of 0.3.
    processor.setDepth (source, dragParam, juce::jlimit (0.0f, 1.0f, end) - base);
    repaint();
}

void AssignOverlay::endDrag()
{
    // Guarding on dragParam makes repeated calls harmless, so each beginGroup from mouseDown is
    // matched by only one endGroup.
    if (dragParam < 0)
        return;
    dragParam = -1;
    dragTarget = {};
    processor.history->endGroup();
}

//==============================================================================
bool AssignOverlay::hitTest (int x, int y)
{
    // While dragging, the whole layer takes the mouse, so a drag that leaves the targets keeps
    // going.
    if (y < headerHeight || dragParam >= 0)
        return true;
    syncTargets();
    return targetAt ({ x, y }) != nullptr;
}

void AssignOverlay::mouseMove (const juce::MouseEvent& e)
{
    syncTargets();
    const auto* hit = targetAt (e.getPosition());
    const int now = hit != nullptr ? hit->paramIndex : -1;
    // Repaints only when the hovered parameter changes.
    if (now != hoverParam)
    {
        hoverParam = now;
        repaint();
    }
}

void AssignOverlay::mouseExit (const juce::MouseEvent&)
{
    if (hoverParam != -1)
    {
        hoverParam = -1;
        repaint();
    }
}

void AssignOverlay::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    syncTargets();
    const auto* hit = targetAt (p);
    if (hit == nullptr)
        return;

    // Copied before endDrag and syncTargets, which may refill the vector and leave hit pointing at
    // freed storage.
    const Target pressed = *hit;
    endDrag();
    syncTargets();

    // Looked up again by parameter in the fresh list; the first entry for that parameter is used.
    const auto fresh = std::find_if (targets.begin(), targets.end(),
                                     [&] (const Target& t) { return t.paramIndex == pressed.paramIndex; });
    if (fresh == targets.end())
        return;

    // A first click remembers the step before it, so that a double-click can take
    // back what this click writes.
    const bool laterClick = e.getNumberOfClicks() > 1;
    if (! laterClick)
    {
        clickParam = fresh->paramIndex;
        stepBeforeClick = processor.history->latestStep();
        clickStep = nullptr;
    }

    dragTarget = *fresh;
    dragParam = fresh->paramIndex;
    dragStart = p;
    // Knob drags add to this depth; see dragRangeTo.
    startDepth = depthOf (dragParam);
    processor.history->beginGroup();

    // A click on a line or a band end sets the range's end where it lands; the second
    // press of a double-click does not (the double-click takes the range away).
    if (dragTarget.part != knobPart && ! laterClick)
        dragRangeTo (p);
}

void AssignOverlay::mouseDrag (const juce::MouseEvent& e)
{
    // The pointer trembling during a double-click's second press writes nothing.
    if (e.getNumberOfClicks() > 1 && ! e.mouseWasDraggedSinceMouseDown())
        return;
    dragRangeTo (e.getPosition());
}

void AssignOverlay::mouseUp (const juce::MouseEvent& e)
{
    const int released = dragParam;
    endDrag();
    // After a single click on the parameter whose click was recorded, the step it wrote is kept
    // only if the history's latest step has changed since the press.
    if (e.getNumberOfClicks() == 1 && released >= 0 && released == clickParam)
    {
        const auto* latest = processor.history->latestStep();
        clickStep = latest != stepBeforeClick ? latest : nullptr;
    }
}

void AssignOverlay::mouseDoubleClick (const juce::MouseEvent& e)
{
    syncTargets();
    const auto* hit = targetAt (e.getPosition());
    if (hit == nullptr)
        return;

    const int paramIndex = hit->paramIndex;
    endDrag();

    // The first click of the double-click may have written a range (a click on a line
    // or a band does): that step goes, so undo returns to the range as it was before.
    if (paramIndex == clickParam && clickStep != nullptr)
        processor.history->withdrawStep (clickStep);
    clickStep = nullptr;

    processor.setDepth (source, paramIndex, 0.0f);
    repaint();
}

//==============================================================================
juce::String AssignOverlay::title() const
{
    if (source == 0)
        return "Morph";

    const juce::String fallback = "Macro " + juce::String (source);
    const auto name = processor.getMacroName (source - 1);
    // Macros are indexed from 0 in the processor. Source 3 named "Drive" gives "Macro 3  Drive"; a
    // name equal to "Macro 3" appears once.
    return name == fallback ? fallback : fallback + "  " + name;
}

juce::String AssignOverlay::helpText (int rangedControls)
{
    return "Drag on a control to set how far it moves; point at it to read the range.  Double-click it to take the "
           "range away.  "
           + controlCount (rangedControls);
}

void AssignOverlay::resized()
{
    const int w = getWidth();
    // Done ends 16 px from the right edge; Clear ends at w - 98, leaving 8 px between the two.
    doneButton.setBounds (w - 90, 12, 74, 26);
    clearButton.setBounds (w - 174, 12, 76, 26);
}

void AssignOverlay::paint (juce::Graphics& g)
{
    syncTargets();

    const auto c = theme::sourceColour (source);
    const int w = getWidth(), h = getHeight();

    if (dimBoard)
    {
        g.setColour (theme::background.withAlpha ((juce::uint8) 0x8c));
        g.fillRect (0, headerHeight, w, h - headerHeight);
    }

    // The header is tinted 6% towards the source colour, and its text is then made readable on
    // that mix.
    const auto band = theme::header.interpolatedWith (c, 0.06f);
    g.setColour (band);
    g.fillRect (0, 0, w, headerHeight);
    g.setColour (c);
    g.fillRect (0, headerHeight - 1, w, 1);

    // The title and the help line are two strings: a macro's name is the user's text
    // and may hold any character.
    const auto heading = "Assigning " + title();
    const juce::Font bold (15.0f, juce::Font::bold);
    // The help line starts 22 px after the heading and stops 12 px before Clear; unlike the
    // heading, it is cut with an ellipsis when too long.
    const int tw = (int) std::ceil (bold.getStringWidthFloat (heading));
    g.setFont (bold);
    g.setColour (theme::sourceTextOn (source, band));
    g.drawText (heading, juce::Rectangle<int> (18, 0, tw + 4, headerHeight), juce::Justification::centredLeft, false);

    g.setFont (juce::Font (12.5f));
    g.setColour (theme::headerText.bright.withAlpha ((juce::uint8) 0xd9));
    g.drawText (helpText (rangedTargets (processor, source)),
                juce::Rectangle<int> (tw + 40, 0, clearButton.getX() - tw - 52, headerHeight),
                juce::Justification::centredLeft, true);

    if (getSource)
        if (auto* control = getSource())
            if (auto* parent = control->getParentComponent())
            {
                g.setColour (c);
                // The source's own control is outlined 3 px outside its bounds.
                g.drawRoundedRectangle (getLocalArea (parent, control->getBounds()).toFloat().expanded (3.0f), 6.0f,
                                        1.5f);
            }

    for (const auto& t : targets)
        if (t.control != nullptr)
            paintTarget (g, t, c);
}

void AssignOverlay::paintTarget (juce::Graphics& g, const Target& t, juce::Colour c)
{
    auto& param = *processor.params[(size_t) t.paramIndex];
    const auto place = placeOf (t);
    const float base = baseOf (t.paramIndex);
    const float d = depthOf (t.paramIndex);
    const float lo = juce::jlimit (0.0f, 1.0f, base);
    const float hi = juce::jlimit (0.0f, 1.0f, base + d);
    // During a drag only the dragged parameter is highlighted; otherwise the hovered one is.
    const bool hot = t.paramIndex == (dragParam >= 0 ? dragParam : hoverParam);
    const auto readout = [&]
    {
        return processor.textFor (t.paramIndex, param.convertFrom0to1 (lo)) + "  >  "
               + processor.textFor (t.paramIndex, param.convertFrom0to1 (hi));
    };

    if (t.part == knobPart)
    {
        // The range arc runs 6 px outside the track circle, clear of the knob face.
        const float r = place.radius + 6.0f;
        const auto angle = [&] (float v) { return place.startAngle + v * (place.endAngle - place.startAngle); };
        juce::Path arc;
        if (d == 0.0f)
        {
            // A parameter with no range shows a dashed ring over the full rotary sweep.
            arc.addCentredArc (place.centre.x, place.centre.y, r, r, 0.0f, place.startAngle, place.endAngle, true);
            juce::Path dashed;
            const float dashes[] = { 1.5f, 4.0f };
            juce::PathStrokeType (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
                .createDashedStroke (dashed, arc, dashes, 2);
            g.setColour (theme::textDim.withAlpha ((juce::uint8) 0xcc));
            g.fillPath (dashed);
            return;
        }

        const float a = angle (lo), b = angle (hi);
        // Angles are ordered, so a negative depth draws the same span; the dot still marks the
        // base and the ring the end.
        arc.addCentredArc (place.centre.x, place.centre.y, r, r, 0.0f, juce::jmin (a, b), juce::jmax (a, b), true);
        g.setColour (c.withAlpha ((juce::uint8) 0x4c));
        g.strokePath (arc, juce::PathStrokeType (7.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour (c);
        g.strokePath (arc, juce::PathStrokeType (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        const DialCircle dial { place.centre, place.radius };
        startDot (g, dial.at (r, a), c);
        endRing (g, dial.at (r, b), c);
        if (hot)
            paintPill (g, readout(), { place.centre.x, place.centre.y + place.radius + 13.0f });
        return;
    }

    // The range bar runs 8 px above the control's line.
    const float y0 = place.lineY - 8.0f;
    const float span = place.lineX2 - place.lineX1;
    const auto pos = [&] (float v)
    {
        const float along = t.part == linePart ? v : RangeSlider::positionOf (param.convertFrom0to1 (v));
        return place.lineX1 + along * span;
    };

    if (d == 0.0f)
    {
        g.setColour (theme::textDim.withAlpha ((juce::uint8) 0xcc));
        // Four dots around the base mark a line or band with no range.
        for (const float dx : { -6.0f, -2.0f, 2.0f, 6.0f })
            g.fillEllipse (juce::Rectangle<float> (1.6f, 1.6f).withCentre ({ pos (lo) + dx, y0 }));
        return;
    }

    const float a = pos (lo), b = pos (hi);
    const float left = juce::jmin (a, b), length = std::abs (b - a);
    g.setColour (c.withAlpha ((juce::uint8) 0x4c));
    g.fillRoundedRectangle (left - 2.0f, y0 - 3.5f, length + 4.0f, 7.0f, 3.5f);
    g.setColour (c);
    g.fillRoundedRectangle (left, y0 - 1.5f, length, 3.0f, 1.5f);
    startDot (g, { a, y0 }, c);
    endRing (g, { b, y0 }, c);
    // A band end shows no readout; only line targets do.
    if (hot && t.part == linePart)
        paintPill (g, readout(), { (place.lineX1 + place.lineX2) / 2.0f, place.lineY + 7.0f });
}

void AssignOverlay::paintPill (juce::Graphics& g, const juce::String& text, juce::Point<float> at)
{
    const int cx = juce::roundToInt (at.x), cy = juce::roundToInt (at.y);
    const juce::Font font (10.5f);
    const int l = (int) std::ceil (font.getStringWidthFloat (text));
    // The box stays 4 px inside both edges: at width 200 with text 60 px wide, left is limited to
    // 4..126. The jmax keeps the upper bound from dropping below 4 on a narrow layer.
    const int left = juce::jlimit (4, juce::jmax (4, getWidth() - l - 14), cx - (l + 10) / 2);
    const juce::Rectangle<int> box (left, cy, l + 10, 14);

    g.setColour (theme::background.withAlpha ((juce::uint8) 0xeb));
    g.fillRoundedRectangle (box.toFloat(), 4.0f);
    g.setColour (theme::sourceTextOn (source, theme::background));
    g.setFont (font);
    g.drawText (text, box, juce::Justification::centred, false);
}

} // namespace farrow::ui
