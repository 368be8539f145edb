#pragma once

// What the control tests share: the change gestures a host sees, undo steps counted,
// parameter values set as a host would, and pictures zoomed so that thin strokes
// cover a sample whole. See tests/ui/Harness.h for the harness under them. Message
// thread; a log listens to the processor it is given while it lives.

#include "tests/ui/Harness.h"

#include "plugin/PluginProcessor.h"

#include <string>
#include <vector>

namespace farrow::test
{

/** Every change gesture the host is told of, in order: "+82" a begin, "-82" an end. */
class GestureLog : private juce::AudioProcessorListener
{
public:
    explicit GestureLog (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~GestureLog() override { processor.removeListener (this); }

    std::vector<std::string> events;

    /** Begins less ends: 0 when every gesture opened was closed. */
    int open() const
    {
        int n = 0;
        for (const auto& e : events)
            n += e[0] == '+' ? 1 : -1;
        return n;
    }

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        events.push_back ("+" + std::to_string (index));
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        events.push_back ("-" + std::to_string (index));
    }

    juce::AudioProcessor& processor;
};

/** The undo steps recorded so far (each step is one unit of the undo manager). */
inline int undoSteps (FarrowdeckAudioProcessor& processor)
{
    return processor.history->undoManager.getNumberOfUnitsTakenUpByStoredCommands();
}

inline float normalised (FarrowdeckAudioProcessor& processor, int index)
{
    return processor.params[(size_t) index]->getValue();
}

inline float realValue (FarrowdeckAudioProcessor& processor, int index)
{
    return processor.params[(size_t) index]->convertFrom0to1 (normalised (processor, index));
}

/** Sets a parameter as host automation does: no gesture, so no undo step. */
inline void setNormalised (FarrowdeckAudioProcessor& processor, int index, float value)
{
    processor.params[(size_t) index]->setValueNotifyingHost (value);
}

inline void setReal (FarrowdeckAudioProcessor& processor, int index, float value)
{
    auto* p = processor.params[(size_t) index];
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}

/** A left-button press at p (in c's coordinates) handed to c itself, as when nothing
    covers that point of c. */
inline void pressOn (juce::Component& c, juce::Point<float> p, juce::ModifierKeys modifiers = {})
{
    const auto mods = modifiers.withFlags (juce::ModifierKeys::leftButtonModifier);
    const auto now = juce::Time::getCurrentTime();
    c.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods,
                                   juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                   juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                   juce::MouseInputSource::defaultTiltY, &c, &c, now, p, now, 1, false));
}

/** A picture of a component at zoom pixels per design unit, read at design points:
    a stroke 1.6 units wide covers a sample whole, so colours compare exactly. */
struct Zoomed
{
    explicit Zoomed (juce::Component& c, float zoomFactor = 4.0f)
        : zoom (zoomFactor), image (c.createComponentSnapshot (c.getLocalBounds(), true, zoomFactor))
    {
    }

    ::testing::AssertionResult has (juce::Point<float> at, juce::Colour colour, int tolerance = 6) const
    {
        return hasColourAt (image, (at * zoom).toInt(), colour, tolerance);
    }

    juce::Colour at (juce::Point<float> p) const { return image.getPixelAt ((int) (p.x * zoom), (int) (p.y * zoom)); }

    float zoom;
    juce::Image image;
};

/** The point at angle (radians clockwise from 12 o'clock) on a circle. */
inline juce::Point<float> onCircle (juce::Point<float> centre, float radius, float angle)
{
    return centre + juce::Point<float> (radius * std::sin (angle), -radius * std::cos (angle));
}

} // namespace farrow::test
