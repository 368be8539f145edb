// Morph and macro modulation: the depth table, the two morph modes and the macro
// names of FarrowdeckAudioProcessor.
#include "plugin/PluginProcessor.h"

#include "engine/DspMath.h"

#include <cmath>

using farrow::modIndex;
using farrow::numSources;
using farrow::numTargets;
using farrow::targetParam;
using farrow::dsp::clamp01;

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;

static_assert (std::atomic<float>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
               "the audio thread reads the depth table without locks");

/** A depth as stored: limited to -1..1, small or non-finite ones as none. */
float storedDepth (float depth) noexcept
{
    if (! std::isfinite (depth))
        return 0.0f;
    const float d = juce::jlimit (-1.0f, 1.0f, depth);
    return std::abs (d) < farrow::smallestDepth ? 0.0f : d;
}

/** One target under the relative morph at position t: where the morph starts
        (the knob with the macros), the morph row, the B end it reaches and what is heard. */
struct RelativeMorph
{
    float start, depth, endB, heard;
};

RelativeMorph relativeMorphAt (const FarrowdeckAudioProcessor& p, int target, float t)
{
    const float s = p.getMorphStartNorm (targetParam (target));
    const float d0 = p.depths[0][(size_t) target].load (relaxed);
    const float b = clamp01 (s + d0);
    return { s, d0, b, s + (b - s) * t };
}

juce::String defaultMacroName (int macro) { return "Macro " + juce::String (macro + 1); }
} // namespace

//==============================================================================
void FarrowdeckAudioProcessor::initModulation()
{
    relativeA.fill (0.0f);
    clearModulation();

    history = std::make_unique<farrow::ParamHistory> (params, gate);
    history->captureHook = [this] (std::vector<float>& snapshot) { captureModulation (snapshot); };
    history->restoreHook = [this] (const float* values, size_t count) { restoreModulation (values, count); };
    gate.applyDocument = [this] (const juce::XmlElement& document) { replaceBoard (document); };
    gate.writeDocument = [this] { return farrow::EditGate::Document (writeState (false)); };
}

void FarrowdeckAudioProcessor::clearModulation()
{
    const std::lock_guard<std::mutex> lock (stateLock);
    for (auto& row : depths)
        for (auto& d : row)
            d.store (0.0f);
    for (int t = 0; t < numTargets; ++t)
    {
        hasDepth[(size_t) t].store (false);
        morphA[(size_t) t].store (-1.0f);
        morphB[(size_t) t].store (-1.0f);
    }
    morphEndSet[0].store (false);
    morphEndSet[1].store (false);
    morphAbsolute.store (false);
    relativeAValid.store (false);
    lastMorph.store (clamp01 (rawValue (farrow::pMorph)));
}

void FarrowdeckAudioProcessor::recomputeHasDepth() noexcept
{
    for (int t = 0; t < numTargets; ++t)
    {
        bool any = false;
        for (int s = 0; s < numSources; ++s)
            any = any || depths[(size_t) s][(size_t) t].load (relaxed) != 0.0f; // -0 counts as none
        hasDepth[(size_t) t].store (any, relaxed);
    }
}

void FarrowdeckAudioProcessor::captureModulation (std::vector<float>& snapshot) const
{
    const std::lock_guard<std::mutex> lock (stateLock);
    for (const auto& row : depths)
        for (const auto& d : row)
            snapshot.push_back (d.load (relaxed));
    for (const auto& a : morphA)
        snapshot.push_back (a.load (relaxed));
    for (const auto& b : morphB)
        snapshot.push_back (b.load (relaxed));
    snapshot.push_back (morphEndSet[0].load() ? 1.0f : 0.0f);
    snapshot.push_back (morphEndSet[1].load() ? 1.0f : 0.0f);
    snapshot.push_back (morphAbsolute.load() ? 1.0f : 0.0f);
}

void FarrowdeckAudioProcessor::restoreModulation (const float* values, size_t count)
{
    // Reads as far as the snapshot goes; a shorter one restores what it holds.
    const std::lock_guard<std::mutex> lock (stateLock);
    size_t i = 0;
    for (auto& row : depths)
        for (auto& d : row)
            if (i < count)
                d.store (values[i++], relaxed);
    for (auto* end : { &morphA, &morphB })
        for (auto& e : *end)
            if (i < count)
                e.store (values[i++], relaxed);
    if (count - i >= 3)
    {
        morphEndSet[0].store (values[i] > 0.5f);
        morphEndSet[1].store (values[i + 1] > 0.5f);
        morphAbsolute.store (values[i + 2] > 0.5f);
    }

    recomputeHasDepth();
    relativeAValid.store (false);
    // The restored Morph value is where the absolute mode stands: no move follows.
    lastMorph.store (clamp01 (rawValue (farrow::pMorph)));
}

void FarrowdeckAudioProcessor::writeParam (int index, float realValue)
{
    farrow::writeInGesture (*params[(size_t) index], realValue);
}

void FarrowdeckAudioProcessor::moveParam (int index, float delta)
{
    auto& p = *params[(size_t) index];
    writeParam (index, p.convertFrom0to1 (clamp01 (p.getValue() + delta)));
}

//==============================================================================
float FarrowdeckAudioProcessor::modulated (int index, float value, const float* sources) const noexcept
{
    const int m = modIndex (index);
    if (m < 0 || ! hasDepth[(size_t) m].load (relaxed))
        return value;

    const auto& range = ranges[(size_t) index];
    float n = range.convertTo0to1 (juce::jlimit (range.start, range.end, value));

    for (int s = 1; s < numSources; ++s)
        n += depths[(size_t) s][(size_t) m].load (relaxed) * sources[s];
    n = clamp01 (n);

    const float morphDepth = depths[0][(size_t) m].load (relaxed);
    if (morphDepth != 0.0f && ! morphAbsolute.load (relaxed))
    {
        const float b = clamp01 (n + morphDepth);
        n += clamp01 (sources[0]) * (b - n);
    }

    return range.convertFrom0to1 (clamp01 (n));
}

float FarrowdeckAudioProcessor::getModulatedNorm (int index) const
{
    if (index < 0 || index >= farrow::numParams)
        return 0.0f;

    float sources[numSources];
    for (int s = 0; s < numSources; ++s)
        sources[s] = rawValue (farrow::pMorph + s);

    const auto& range = ranges[(size_t) index];
    const float v = modulated (index, rawValue (index), sources);
    return range.convertTo0to1 (juce::jlimit (range.start, range.end, v));
}

float FarrowdeckAudioProcessor::getMorphStartNorm (int index) const
{
    const int m = modIndex (index);
    if (m < 0)
        return 0.0f;

    float n = params[(size_t) index]->getValue();
    for (int s = 1; s < numSources; ++s)
        n += depths[(size_t) s][(size_t) m].load (relaxed) * rawValue (farrow::pMorph + s);
    return clamp01 (n);
}

//==============================================================================
void FarrowdeckAudioProcessor::setDepth (int source, int index, float depth)
{
    const int m = modIndex (index);
    if (source < 0 || source >= numSources || m < 0)
        return;

    // One depth (and the morph ends it leaves unused), written under the state lock:
    // a host's read gets it before or after, never half, without writing the board
    // down at each move of an assign drag.
    const float d = storedDepth (depth);
    const Edit edit (*this, farrow::EditGate::WhileEditing::boardAsItStands);
    if (! edit)
        return;
    const std::lock_guard<std::mutex> lock (stateLock);

    depths[(size_t) source][(size_t) m].store (d, relaxed);
    if (source == 0 && d == 0.0f && ! morphAbsolute.load())
    {
        morphA[(size_t) m].store (-1.0f);
        morphB[(size_t) m].store (-1.0f);
    }
    recomputeHasDepth();
}

void FarrowdeckAudioProcessor::clearSource (int source)
{
    if (source < 0 || source >= numSources)
        return;

    const Edit edit (*this);
    if (! edit)
        return;
    const std::lock_guard<std::mutex> lock (stateLock);

    for (auto& d : depths[(size_t) source])
        d.store (0.0f, relaxed);
    recomputeHasDepth();

    if (source == 0)
    {
        relativeAValid.store (false);
        for (int t = 0; t < numTargets; ++t)
        {
            morphA[(size_t) t].store (-1.0f);
            morphB[(size_t) t].store (-1.0f);
        }
        morphEndSet[0].store (false);
        morphEndSet[1].store (false);
    }
}

void FarrowdeckAudioProcessor::arrangeSlotModulation (const SlotOrder& order)
{
    // Each slot's ten targets take those of the slot order names, read before any is written.
    auto arrange = [&order] (std::array<std::atomic<float>, numTargets>& row)
    {
        std::array<float, numTargets> old {};
        for (int t = 0; t < numTargets; ++t)
            old[(size_t) t] = row[(size_t) t].load (relaxed);
        for (int s = 0; s < farrow::numSlots; ++s)
            for (int k = 0; k < farrow::targetsPerSlot; ++k)
                row[(size_t) (farrow::targetsPerSlot * s + k)].store (
                    old[(size_t) (farrow::targetsPerSlot * order[(size_t) s] + k)], relaxed);
    };

    const std::lock_guard<std::mutex> lock (stateLock);
    for (auto& row : depths)
        arrange (row);
    arrange (morphA);
    arrange (morphB);

    recomputeHasDepth();
    relativeAValid.store (false);
}

void FarrowdeckAudioProcessor::clearSlotModulation (int slot)
{
    // Undo of the pedal change brings the old pedal's preset name back with it.
    setSlotPresetNameInStep (slot, {});

    const std::lock_guard<std::mutex> lock (stateLock);

    for (int k = 0; k < farrow::targetsPerSlot; ++k)
    {
        const auto t = (size_t) (farrow::targetsPerSlot * slot + k);
        for (auto& row : depths)
            row[t].store (0.0f, relaxed);
        morphA[t].store (-1.0f);
        morphB[t].store (-1.0f);
    }

    recomputeHasDepth();
    relativeAValid.store (false);
}

//==============================================================================
void FarrowdeckAudioProcessor::setMorph (float value)
{
    const Edit edit (*this);
    if (! edit)
        return;
    writeParam (farrow::pMorph, clamp01 (value));
    morphMoved();
}

void FarrowdeckAudioProcessor::morphMoved()
{
    // A walk is an edit of the gate, but no undo step: a restore never lands inside
    // one (it is applied when the walk is done, and sets lastMorph itself), and none
    // starts while a restore is being applied, or it would walk the new values
    // towards the old board's ends. It renames nothing, and comes on every tick: a
    // host reading meanwhile gets the board as the walk leaves it, as a block hears it.
    const farrow::EditGate::ScopedEdit walking (gate, farrow::EditGate::WhileEditing::boardAsItStands);
    if (! walking)
        return;

    const float m = clamp01 (rawValue (farrow::pMorph));
    const float prev = lastMorph.exchange (m);

    if (! morphAbsolute.load() || m == prev)
        return;

    // Each move covers the same share of the travel left towards the end, so the
    // targets arrive exactly when the morph does, from wherever they were.
    const bool towardsB = m > prev;
    const float travelLeft = towardsB ? 1.0f - prev : prev;
    const float f = travelLeft <= 1.0e-6f ? 1.0f : clamp01 (std::abs (m - prev) / travelLeft);

    if (! morphEndSet[towardsB ? 1 : 0].load())
        return;
    const auto& end = towardsB ? morphB : morphA;

    for (int t = 0; t < numTargets; ++t)
    {
        const float e = end[(size_t) t].load();
        if (e < 0.0f)
            continue;

        const int index = targetParam (t);
        const float s = getMorphStartNorm (index);
        const float delta = (s + (e - s) * f) - s;
        if (std::abs (delta) > 1.0e-7f)
        {
            // A plain set: Morph automation picked up by the timer is not an edit.
            auto& p = *params[(size_t) index];
            p.setValueNotifyingHost (p.convertTo0to1 (p.convertFrom0to1 (clamp01 (p.getValue() + delta))));
        }
    }
}

void FarrowdeckAudioProcessor::setMorphEnd (bool toB)
{
    const Edit edit (*this);
    if (! edit)
        return;
    const auto endIndex = (size_t) (toB ? 1 : 0);

    if (morphAbsolute.load())
    {
        auto& end = toB ? morphB : morphA;
        const std::lock_guard<std::mutex> lock (stateLock);
        for (int t = 0; t < numTargets; ++t)
            end[(size_t) t].store (getMorphStartNorm (targetParam (t)));
        morphEndSet[endIndex].store (true);
    }
    else
    {
        const float morph = clamp01 (rawValue (farrow::pMorph));
        const bool keptA = relativeAValid.load();

        for (int t = 0; t < numTargets; ++t)
        {
            const auto i = (size_t) t;
            const int index = targetParam (t);
            const auto [s, d0, b, heard] = relativeMorphAt (*this, t, morph);

            float newA, newB;
            if (toB)
            {
                newB = heard;
                newA = keptA ? relativeA[i] : s;
            }
            else
            {
                newA = heard;
                newB = d0 == 0.0f ? heard : b;
            }

            // The knob goes to A; the morph row spans A to B.
            if (std::abs (newA - s) > 1.0e-6f)
                moveParam (index, newA - s);
            setDepth (0, index, newB - newA);

            const std::lock_guard<std::mutex> lock (stateLock);
            relativeA[i] = newA;
            morphA[i].store (newA);
            morphB[i].store (newB);
        }

        const std::lock_guard<std::mutex> lock (stateLock);
        morphEndSet[0].store (true);
        if (toB)
            morphEndSet[1].store (true);
        relativeAValid.store (! toB);
    }

    writeParam (farrow::pMorph, toB ? 1.0f : 0.0f);
    lastMorph.store (clamp01 (rawValue (farrow::pMorph)));
}

void FarrowdeckAudioProcessor::setMorphAbsolute (bool on)
{
    if (morphAbsolute.load() == on)
        return;

    const Edit edit (*this);
    if (! edit)
        return;
    const float morph = clamp01 (rawValue (farrow::pMorph));

    if (on)
    {
        // The knobs take over what was heard; the ends become what the morph row spanned.
        bool anyMorphDepth = false;
        for (int t = 0; t < numTargets; ++t)
        {
            const auto i = (size_t) t;
            const int index = targetParam (t);
            const auto [s, d0, b, heard] = relativeMorphAt (*this, t, morph);

            {
                const std::lock_guard<std::mutex> lock (stateLock);
                if (d0 != 0.0f)
                {
                    anyMorphDepth = true;
                    morphA[i].store (s);
                    morphB[i].store (b);
                }
                else
                {
                    if (! (morphEndSet[0].load() && morphA[i].load() >= 0.0f))
                        morphA[i].store (heard);
                    if (! (morphEndSet[1].load() && morphB[i].load() >= 0.0f))
                        morphB[i].store (heard);
                }
            }

            if (std::abs (heard - s) > 1.0e-6f)
                moveParam (index, heard - s);
        }

        const std::lock_guard<std::mutex> lock (stateLock);
        if (anyMorphDepth)
        {
            morphEndSet[0].store (true);
            morphEndSet[1].store (true);
        }
        morphAbsolute.store (true);
    }
    else
    {
        // The morph row becomes the distance between the ends, and the knobs step
        // back by the share the morph now adds, so the sound stays.
        {
            const std::lock_guard<std::mutex> lock (stateLock);
            morphAbsolute.store (false);
        }
        const bool bothSet = morphEndSet[0].load() && morphEndSet[1].load();

        for (int t = 0; t < numTargets; ++t)
        {
            const auto i = (size_t) t;
            const float a = morphA[i].load(), b = morphB[i].load();
            const float d = bothSet && a >= 0.0f && b >= 0.0f ? b - a : 0.0f;

            {
                const std::lock_guard<std::mutex> lock (stateLock);
                depths[0][i].store (std::abs (d) < farrow::smallestDepth ? 0.0f : d, relaxed);
            }
            if (std::abs (d * morph) > 1.0e-6f)
                moveParam (targetParam (t), -d * morph);
        }

        const std::lock_guard<std::mutex> lock (stateLock);
        recomputeHasDepth();
    }

    lastMorph.store (morph);
    relativeAValid.store (false);
}

//==============================================================================
void FarrowdeckAudioProcessor::setMacroName (int macro, const juce::String& name)
{
    if (macro < 0 || macro >= farrow::numMacros)
        return;

    // Cut after trimming and trim again, so that a name cut in the middle of a gap
    // keeps no trailing space: the name stored is the name a restore reads back.
    auto stored = name.trim().substring (0, farrow::macroNameLength).trimEnd();
    if (stored == defaultMacroName (macro))
        stored = {};

    const std::lock_guard<std::mutex> lock (stateLock);
    macroNames[(size_t) macro] = stored;
}

juce::String FarrowdeckAudioProcessor::getMacroName (int macro) const
{
    if (macro < 0 || macro >= farrow::numMacros)
        return {};

    const std::lock_guard<std::mutex> lock (stateLock);
    const auto& stored = macroNames[(size_t) macro];
    return stored.isNotEmpty() ? stored : defaultMacroName (macro);
}
