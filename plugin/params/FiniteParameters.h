#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <utility>

/*  The framework's four parameter types, made to hold numbers only.

    A host's normalised value reaches a parameter's setValue unchecked: the VST3
    wrapper limits it with a clamp that lets NaN through, and the LV2 wrapper turns
    a NaN port value into a NaN proportion. The float type then stores NaN, the int
    and choice types round it to their lowest entry, and the bool type stores it as
    it is; a NaN stored so reaches the parameter tree, and a saved state would
    hold an undefined conversion of it. These types store the parameter's default
    instead. They are built by the processor's parameter layout and called on any
    thread the host or the framework calls parameters on; they own nothing else.
*/
namespace farrow
{

/** range, except that a value or proportion that is not a number stands for fallback,
    a real value. The int and choice ranges would round one to their lowest entry. */
inline juce::NormalisableRange<float> withFallback (const juce::NormalisableRange<float>& range, float fallback)
{
    juce::NormalisableRange<float> guarded {
        range.start, range.end,
        [range, fallback] (float, float, float p) { return std::isnan (p) ? fallback : range.convertFrom0to1 (p); },
        [range, fallback] (float, float, float v) { return range.convertTo0to1 (std::isnan (v) ? fallback : v); },
        [range, fallback] (float, float, float v) { return range.snapToLegalValue (std::isnan (v) ? fallback : v); }
    };

    // Read by attachments and hosts as the range's shape.
    guarded.interval = range.interval;
    guarded.skew = range.skew;
    guarded.symmetricSkew = range.symmetricSkew;
    return guarded;
}

/** A float, int or choice parameter whose range takes a NaN proportion to fallback, its
    default (a real value: for a choice, its index). Every value it stores goes through its range. */
template <typename Base>
class FiniteRangedParameter : public Base
{
public:
    template <typename... Args>
    explicit FiniteRangedParameter (float fallback, Args&&... args)
        : Base (std::forward<Args> (args)...), guarded (withFallback (Base::getNormalisableRange(), fallback))
    {
    }

    const juce::NormalisableRange<float>& getNormalisableRange() const override { return guarded; }

private:
    const juce::NormalisableRange<float> guarded;
};

/** A bool parameter that puts its default in place of a NaN it was given, and
    the end it stands for in place of an infinity. */
class FiniteBoolParameter : public juce::AudioParameterBool
{
public:
    using juce::AudioParameterBool::AudioParameterBool;

protected:
    void valueChanged (bool) override
    {
        // The framework stores a bool's normalised value as it comes; its own
        // setValue is reached through the base interface.
        auto& parameter = static_cast<juce::AudioProcessorParameter&> (*this);
        const float stored = parameter.getValue();
        if (! std::isfinite (stored))
            parameter.setValue (std::isnan (stored) ? parameter.getDefaultValue() : (stored > 0.0f ? 1.0f : 0.0f));
    }
};

} // namespace farrow
