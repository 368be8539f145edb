#pragma once

/*  A bare LV2 host on lilv, for the tests of what LV2 hosts see of the built bundle.
    JUCE's own LV2 hosting (tests/host) starts every parameter from the bundle's
    defaults and hides the messages; this host, like Ardour, knows a parameter only
    from what the bundle declares and what the plug-in sends.

    - Bundle: the built Farrowdeck.lv2 as lilv reads it, with every parameter (patch
      property) the plug-in declares: its label, scale points and enumeration flag.
    - Instance: one plug-in instance at 48 kHz with stereo audio, the "enabled" port
      on, the atom ports for patch:Set messages both ways and the state interface.
      run() hands the plug-in the queued patch:Set messages and returns the ones the
      plug-in sent back in that block.

    Test thread only. The instance owns its buffers; the bundle owns the lilv world.
*/

#include <juce_core/juce_core.h>

#include <lilv/lilv.h>
#include <lv2/urid/urid.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace farrow::lv2host
{

struct ScalePoint
{
    juce::String label;
    float value;
};

/** A parameter as the bundle declares it. */
struct Property
{
    juce::String id; // our parameter ID: the URI after the plug-in's URI and ":"
    juce::String label;
    bool enumeration = false;
    std::vector<ScalePoint> points;
};

/** A patch:Set the plug-in sent: which parameter (by our ID) and its value. */
struct PatchSet
{
    juce::String id;
    float value;
};

/** URIs to URIDs and back, as the host's urid:map and urid:unmap features. */
class UridMap
{
public:
    UridMap();
    LV2_URID map (const char* uri);
    const char* unmap (LV2_URID urid) const;

    LV2_URID_Map mapFeature;
    LV2_URID_Unmap unmapFeature;

private:
    std::map<std::string, LV2_URID> ids;
    std::vector<std::string> uris;
};

class Bundle
{
public:
    Bundle();
    ~Bundle();

    bool isLoaded() const { return plugin != nullptr; }

    /** Every parameter the plug-in declares writable, in the bundle's order. */
    std::vector<Property> properties() const;
    const Property* property (const juce::String& id) const;

    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;

private:
    std::vector<Property> declared;
    JUCE_DECLARE_NON_COPYABLE (Bundle)
};

class Instance
{
public:
    static constexpr double rate = 48000.0;
    static constexpr int maxBlock = 512;

    explicit Instance (Bundle& bundle);
    ~Instance();

    bool isLoaded() const { return instance != nullptr; }

    /** Queues a patch:Set of a parameter (by our ID) for the next run. */
    void set (const juce::String& id, float value);

    /** One block of up to maxBlock samples; returns what the plug-in sent. */
    std::vector<PatchSet> run (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int n);
    std::vector<PatchSet> runSilence (int n = 64);

    /** The plug-in's latency port after the last run. */
    float latency() const;

    /** A stored state: each property's key and type URIs and its bytes. */
    struct StoredValue
    {
        std::string type;
        std::vector<char> bytes;
        uint32_t flags;
    };
    using State = std::map<std::string, StoredValue>;

    State save();
    bool restore (const State& state);

    /** The plug-in's own document inside a state, or null. */
    static std::unique_ptr<juce::XmlElement> documentOf (const State& state);
    /** The state with its document replaced: how a test restores values no host moved. */
    static State withDocument (State state, const juce::XmlElement& document);

private:
    struct Features;
    UridMap urids;
    std::unique_ptr<Features> features;
    LilvInstance* instance = nullptr;

    std::vector<std::vector<float>> audioIn, audioOut;
    std::vector<float> controls;
    std::vector<uint64_t> atomIn, atomOut; // 8-byte aligned atom sequences
    std::vector<std::pair<juce::String, float>> queued;
    std::vector<uint32_t> audioInPorts, audioOutPorts;
    int latencyPort = -1;

    JUCE_DECLARE_NON_COPYABLE (Instance)
};

/** The table index of one of our parameter IDs, or -1. */
int paramIndexOf (const juce::String& id);

/** A parameter's value in a plug-in document (its Parameters element), or NaN. */
float valueIn (const juce::XmlElement& document, const juce::String& id);

} // namespace farrow::lv2host
