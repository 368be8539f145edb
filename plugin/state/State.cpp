// The plug-in state document: writeState and readState, and the host's binary
// state block around them.
#include "plugin/PluginProcessor.h"

#include "engine/DspMath.h"
#include "plugin/files/UserFiles.h"
#include "plugin/params/Numbers.h"
#include "plugin/state/SafeXml.h"

#include <cmath>
#include <optional>

using farrow::numParams;
using farrow::numSources;
using farrow::numTargets;

namespace
{
const char* const rootTag = "Farrowdeck";
const char* const rangesTag = "Ranges";
/** The host state's name for the current preset file (presetFileReference). */
const char* const presetFileAttribute = "presetFile";
const char* const morphTags[2] = { "MorphA", "MorphB" };

/** The row of a parameter ID, compared exactly, or -1. */
int paramIndexOf (const juce::String& id)
{
    for (int i = 0; i < numParams; ++i)
        if (id == farrow::paramRow (i).id)
            return i;
    return -1;
}

/** Element names are matched ignoring case, attribute names exactly. */
const juce::XmlElement* firstChild (const juce::XmlElement& parent, const juce::String& tag)
{
    for (auto* child : parent.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (tag))
            return child;
    return nullptr;
}

/** An attribute read as a number, or nothing when it is missing or not finite
        ("nan", "inf", "1e999", "1e4294967301"): such a value counts as missing. */
std::optional<double> finiteAttribute (const juce::XmlElement& element, const juce::String& name)
{
    if (! element.hasAttribute (name))
        return std::nullopt;

    const double value = farrow::readNumber (element.getStringAttribute (name));
    return std::isfinite (value) ? std::optional<double> (value) : std::nullopt;
}

/** The source of a "by" text (Morph 0, Macro1..Macro8 1..8), or -1. */
int sourceOf (const juce::String& id)
{
    const int row = paramIndexOf (id);
    return row >= farrow::pMorph && row < farrow::pMorph + numSources ? row - farrow::pMorph : -1;
}

juce::String sourceId (int source) { return farrow::paramRow (farrow::pMorph + source).id; }
juce::String targetId (int target) { return farrow::paramRow (farrow::targetParam (target)).id; }
} // namespace

/** What the document holds beyond the parameters, read or written in one go. */
struct FarrowdeckAudioProcessor::StateExtras
{
    std::array<std::array<float, numTargets>, numSources> depths {};
    std::array<std::array<float, numTargets>, 2> ends {};
    std::array<bool, 2> endSet {};
    bool absolute = false;
    std::array<juce::String, farrow::numMacros> macroNames;

    // For the host only.
    float uiScale = 1.0f;
    juce::String presetName;
    juce::File presetFile;
    juce::String lostPresetFile;
    std::array<juce::String, farrow::numSlots> slotPresets;
};

void FarrowdeckAudioProcessor::copyExtras (StateExtras& out) const
{
    const std::lock_guard<std::mutex> lock (stateLock);

    for (int s = 0; s < numSources; ++s)
        for (int t = 0; t < numTargets; ++t)
            out.depths[(size_t) s][(size_t) t] = depths[(size_t) s][(size_t) t].load();
    for (int t = 0; t < numTargets; ++t)
    {
        out.ends[0][(size_t) t] = morphA[(size_t) t].load();
        out.ends[1][(size_t) t] = morphB[(size_t) t].load();
    }
    out.endSet = { morphEndSet[0].load(), morphEndSet[1].load() };
    out.absolute = morphAbsolute.load();
    out.macroNames = macroNames;

    out.uiScale = uiScale.load();
    out.presetName = presetName;
    out.presetFile = presetFile;
    out.lostPresetFile = lostPresetFile;
    out.slotPresets = slotPresets;
}

void FarrowdeckAudioProcessor::applyExtras (const StateExtras& in, bool forPreset)
{
    {
        const std::lock_guard<std::mutex> lock (stateLock);

        for (int s = 0; s < numSources; ++s)
            for (int t = 0; t < numTargets; ++t)
                depths[(size_t) s][(size_t) t].store (in.depths[(size_t) s][(size_t) t]);
        for (int t = 0; t < numTargets; ++t)
        {
            morphA[(size_t) t].store (in.ends[0][(size_t) t]);
            morphB[(size_t) t].store (in.ends[1][(size_t) t]);
        }
        morphEndSet[0].store (in.endSet[0]);
        morphEndSet[1].store (in.endSet[1]);
        morphAbsolute.store (in.absolute);
        recomputeHasDepth();

        // The restored Morph value is where the absolute mode stands, and the
        // relative A end of the old board means nothing for this one.
        relativeAValid.store (false);
        lastMorph.store (farrow::dsp::clamp01 (rawValue (farrow::pMorph)));

        slotPresets = in.slotPresets;
        if (! forPreset)
        {
            uiScale.store (in.uiScale);
            presetName = in.presetName;
            presetFile = in.presetFile;
            lostPresetFile = in.lostPresetFile;
        }
    }

    for (int n = 0; n < farrow::numMacros; ++n)
        setMacroName (n, in.macroNames[(size_t) n]);
}

//==============================================================================
std::unique_ptr<juce::XmlElement> FarrowdeckAudioProcessor::writeState (bool forPreset)
{
    StateExtras extras;
    copyExtras (extras);

    auto root = std::make_unique<juce::XmlElement> (rootTag);
    root->setAttribute ("version", "1");

    if (! forPreset)
    {
        root->setAttribute ("uiScale", (double) extras.uiScale);
        root->setAttribute ("preset", extras.presetName);
        if (extras.presetFile != juce::File())
            root->setAttribute (presetFileAttribute, presetFileReference (extras.presetFile));
        else if (extras.lostPresetFile.isNotEmpty())
            root->setAttribute (presetFileAttribute, extras.lostPresetFile);
        for (int k = 0; k < farrow::numSlots; ++k)
            if (extras.slotPresets[(size_t) k].isNotEmpty())
                root->setAttribute ("slotPreset" + juce::String (k + 1), extras.slotPresets[(size_t) k]);
    }

    if (auto tree = parameters.copyState().createXml())
        root->addChildElement (tree.release());

    auto* block = root->createNewChildElement (rangesTag);

    for (int n = 0; n < farrow::numMacros; ++n)
        if (extras.macroNames[(size_t) n].isNotEmpty())
            block->setAttribute ("name" + juce::String (n + 1), extras.macroNames[(size_t) n]);

    for (int s = 0; s < numSources; ++s)
    {
        for (int t = 0; t < numTargets; ++t)
        {
            const float depth = extras.depths[(size_t) s][(size_t) t];
            if (depth == 0.0f)
                continue;

            auto* range = block->createNewChildElement ("Range");
            range->setAttribute ("by", sourceId (s));
            range->setAttribute ("on", targetId (t));
            range->setAttribute ("depth", (double) depth);
        }
    }

    if (extras.absolute)
        block->setAttribute ("absolute", "1");

    for (int e = 0; e < 2; ++e)
    {
        if (! extras.endSet[(size_t) e])
            continue;

        auto* end = block->createNewChildElement (morphTags[e]);
        for (int t = 0; t < numTargets; ++t)
            if (const float v = extras.ends[(size_t) e][(size_t) t]; v >= 0.0f)
                end->setAttribute (targetId (t), (double) v);
    }

    return root;
}

const juce::XmlElement* FarrowdeckAudioProcessor::listedParameters (const juce::XmlElement& xml)
{
    // The tree's type is a constant: the tree itself is the message thread's and the
    // state calls', and this runs on any thread.
    if (! xml.getTagName().equalsIgnoreCase (rootTag))
        return nullptr;
    return firstChild (xml, parametersType);
}

bool FarrowdeckAudioProcessor::readState (const juce::XmlElement& xml, bool forPreset)
{
    const auto* listed = listedParameters (xml);
    if (listed == nullptr)
        return false;

    // Everything is read before anything changes.

    // The parameter tree, whole: what the document lists, a default for an entry
    // without a readable value, the current value for a parameter it leaves out.
    std::array<float, numParams> values {};
    for (int i = 0; i < numParams; ++i)
        values[(size_t) i] = params[(size_t) i]->convertFrom0to1 (params[(size_t) i]->getValue());

    for (auto* entry : listed->getChildIterator())
    {
        const int i = paramIndexOf (entry->getStringAttribute ("id"));
        if (i < 0)
            continue;
        const auto& row = farrow::paramRow (i);
        const auto value = finiteAttribute (*entry, "value");
        values[(size_t) i] = value ? (float) juce::jlimit ((double) row.min, (double) row.max, *value)
                                   : params[(size_t) i]->convertFrom0to1 (params[(size_t) i]->getDefaultValue());
    }

    // The rest starts empty: nothing of the old modulation survives, even without "Ranges".
    StateExtras extras;
    extras.ends[0].fill (-1.0f);
    extras.ends[1].fill (-1.0f);

    if (const auto* block = firstChild (xml, rangesTag))
    {
        for (int n = 0; n < farrow::numMacros; ++n)
            extras.macroNames[(size_t) n] = block->getStringAttribute ("name" + juce::String (n + 1));

        for (auto* range : block->getChildIterator())
        {
            if (! range->getTagName().equalsIgnoreCase ("Range"))
                continue;

            const int source = sourceOf (range->getStringAttribute ("by"));
            const int target = farrow::modIndex (paramIndexOf (range->getStringAttribute ("on")));
            if (source < 0 || target < 0)
                continue;

            const double depth = finiteAttribute (*range, "depth").value_or (0.0);
            extras.depths[(size_t) source][(size_t) target] = (float) juce::jlimit (-1.0, 1.0, depth);
        }

        for (int e = 0; e < 2; ++e)
        {
            const auto* end = firstChild (*block, morphTags[e]);
            if (end == nullptr)
                continue;

            extras.endSet[(size_t) e] = true;
            for (int t = 0; t < numTargets; ++t)
                if (const auto v = finiteAttribute (*end, targetId (t)))
                    extras.ends[(size_t) e][(size_t) t] = (float) juce::jlimit (0.0, 1.0, *v);
        }

        extras.absolute = block->getBoolAttribute ("absolute", false);
    }

    if (! forPreset)
    {
        for (int k = 0; k < farrow::numSlots; ++k)
            extras.slotPresets[(size_t) k] = xml.getStringAttribute ("slotPreset" + juce::String (k + 1));
        extras.uiScale = (float) juce::jlimit (0.5, 2.0, finiteAttribute (xml, "uiScale").value_or (1.0));
        extras.presetName = xml.getStringAttribute ("preset");

        // The file that was current when the project was saved, and no other: a
        // factory board, or a project of an earlier version, has none, even where a
        // file of the preset's name lies in the folder, since "Save over" would write
        // this board into another one. A reference to a file that cannot be made
        // current is kept as it came (when it could be a path at all): the board was
        // the user's own file, never the factory preset of its name.
        const auto reference = xml.getStringAttribute (presetFileAttribute);
        extras.presetFile = presetFileFromReference (reference, extras.presetName);
        if (extras.presetFile == juce::File() && farrow::files::couldBePath (reference))
            extras.lostPresetFile = reference;
    }

    // Each parameter that changes is set as the tree's own replacement would set it
    // (a plain set that notifies, no gesture), but without the tree's lock: a restore
    // may come from inside a parameter notification, under that parameter's lock,
    // and the tree's replacement takes the two in the other order. The tree takes
    // the values in at its next flush.
    for (int i = 0; i < numParams; ++i)
    {
        auto& parameter = *params[(size_t) i];
        if (values[(size_t) i] != raw[(size_t) i]->load())
            parameter.setValueNotifyingHost (parameter.convertTo0to1 (values[(size_t) i]));
    }
    applyExtras (extras, forPreset);
    return true;
}

//==============================================================================
void FarrowdeckAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // A restore that waits for an edit, or is being applied, is the board the host
    // gave: it gets that back, not the board half replaced. While an edit runs (a
    // load, an undo) it gets the board from before it, not one preset's names with
    // another's values. Nor does a restore or an edit that begins while the board is
    // written leave half of itself in what the host gets.
    const auto document = gate.read();
    copyXmlToBinary (*document, destData);
}

void FarrowdeckAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Applied here, or, when an edit or another restore holds the gate, by that when
    // it is done (replaceBoard).
    if (auto xml = farrow::xml::parseBinary (data, sizeInBytes); xml != nullptr && listedParameters (*xml) != nullptr)
        gate.replace (std::move (xml));
    else
        tellLv2HostEveryValue(); // as after any restore
}

void FarrowdeckAudioProcessor::replaceBoard (const juce::XmlElement& document)
{
    // A restored project starts with nothing to undo. A host may restore on a thread
    // of its own: the history then refuses undo, redo and new steps until its clear
    // has run on the message thread.
    {
        const farrow::ParamHistory::ScopedReplace replacing (*history);
        readState (document, false);
    }

    // Parameters the state left as they were are not sent by themselves.
    tellLv2HostEveryValue();
}
