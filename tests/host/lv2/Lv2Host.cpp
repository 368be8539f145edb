/*
 * A small LV2 host for the tests, built on lilv. Bundle loads the built bundle into a lilv world,
 * finds the plug-in by its URI and reads the properties it declares as patch:writable, with their
 * labels, enumeration flag and scale points. Instance instantiates that plug-in, connects every
 * port to buffers it owns, and activates it. Values given to set are queued and sent as patch:Set
 * messages in the next run, which also collects the patch:Set messages the plug-in writes back.
 * save and restore go through the plug-in's state interface, with UridMap translating between
 * URIDs and URIs. documentOf and withDocument read and replace the base64 XML document kept in
 * string-typed state entries.
 */
#include "tests/host/lv2/Lv2Host.h"

#include "plugin/params/ParamTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The LV2 headers' own style, not ours.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wparentheses"
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#pragma GCC diagnostic pop
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>

#include <cmath>
#include <cstring>

namespace
{
// Each property URI is this URI, a colon and the parameter's ID; idOf and run strip that prefix
// off again.
const juce::String pluginUri = FARROW_LV2_URI;

/** An owned lilv node. */
struct Node
{
    explicit Node (LilvNode* n) : node (n) {}
    ~Node() { lilv_node_free (node); }
    LilvNode* node;
    JUCE_DECLARE_NON_COPYABLE (Node)
};

// For example, pluginUri + ":Slot3Lp" gives "Slot3Lp". A URI without the prefix gives an empty
// string.
juce::String idOf (const LilvNode* propertyUri)
{
    return juce::String::fromUTF8 (lilv_node_as_uri (propertyUri))
        .fromFirstOccurrenceOf (pluginUri + ":", false, false);
}

/** What the state callbacks of one save or restore reach. */
struct StateAccess
{
    // The save and restore callbacks are captureless lambdas, so they can be passed as C function
    // pointers. This handle is the only way they reach the state and the URID map.
    farrow::lv2host::Instance::State* state;
    farrow::lv2host::UridMap* urids;
};

// This is null when the plug-in has no state interface, and both save and restore check for that.
const LV2_State_Interface* stateInterfaceOf (LilvInstance* instance)
{
    return static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (instance, LV2_STATE__interface));
}
} // namespace

namespace farrow::lv2host
{

//==============================================================================
UridMap::UridMap()
{
    // The features hand these lambdas a pointer to this object as their handle. The object must
    // therefore stay at one address while any instance uses it.
    mapFeature.handle = this;
    mapFeature.map = [] (LV2_URID_Map_Handle h, const char* uri) { return static_cast<UridMap*> (h)->map (uri); };
    unmapFeature.handle = this;
    unmapFeature.unmap = [] (LV2_URID_Unmap_Handle h, LV2_URID urid)
    { return static_cast<UridMap*> (h)->unmap (urid); };
}

LV2_URID UridMap::map (const char* uri)
{
    // The argument is evaluated before the insert, so a new URI gets the old count plus one. URIDs
    // therefore start at 1 and never use 0. For example, mapping "a", then "b", then "a" again
    // gives 1, 2 and 1. The uris vector keeps URI number k at index k - 1, so unmap is an index
    // lookup.
    const auto [it, added] = ids.emplace (uri, (LV2_URID) ids.size() + 1);
    if (added)
        uris.push_back (uri);
    return it->second;
}

const char* UridMap::unmap (LV2_URID urid) const
{
    // URID 0 and any URID never handed out give nullptr.
    return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr;
}

//==============================================================================
Bundle::Bundle()
{
    world = lilv_world_new();
    // The bundle URI ends with a slash, as LV2 expects of a bundle directory.
    const Node bundleUri (lilv_new_file_uri (world, nullptr, FARROW_LV2_BUNDLE "/"));
    lilv_world_load_bundle (world, bundleUri.node);

    const Node uri (lilv_new_uri (world, FARROW_LV2_URI));
    plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri.node);
    // If the plug-in is not found, plugin stays null and no properties are read.
    if (plugin == nullptr)
        return;
    // This loads the data files linked from the plug-in's description, so the properties' labels
    // and scale points can be queried below.
    lilv_world_load_resource (world, uri.node);

    const Node writable (lilv_new_uri (world, LV2_PATCH__writable));
    const Node label (lilv_new_uri (world, LILV_NS_RDFS "label"));
    const Node value (lilv_new_uri (world, LILV_NS_RDF "value"));
    const Node scalePoint (lilv_new_uri (world, LV2_CORE__scalePoint));
    const Node portProperty (lilv_new_uri (world, LV2_CORE__portProperty));
    const Node enumeration (lilv_new_uri (world, LV2_CORE__enumeration));

    // The patch:writable values are the properties a host may set by message. Each one becomes a
    // Property.
    LilvNodes* properties = lilv_plugin_get_value (plugin, writable.node);
    LILV_FOREACH (nodes, i, properties)
    {
        const LilvNode* property = lilv_nodes_get (properties, i);
        Property p;
        p.id = idOf (property);

        const Node name (lilv_world_get (world, property, label.node, nullptr));
        // A property without an rdfs:label gets an empty label.
        p.label = name.node != nullptr ? juce::String::fromUTF8 (lilv_node_as_string (name.node)) : juce::String();
        // This is true only when the property carries lv2:portProperty lv2:enumeration.
        p.enumeration = lilv_world_ask (world, property, portProperty.node, enumeration.node);

        LilvNodes* points = lilv_world_find_nodes (world, property, scalePoint.node, nullptr);
        LILV_FOREACH (nodes, j, points)
        {
            const LilvNode* point = lilv_nodes_get (points, j);
            const Node pointLabel (lilv_world_get (world, point, label.node, nullptr));
            const Node pointValue (lilv_world_get (world, point, value.node, nullptr));
            // A scale point that lacks either its label or its value is skipped.
            if (pointLabel.node != nullptr && pointValue.node != nullptr)
                p.points.push_back ({ juce::String::fromUTF8 (lilv_node_as_string (pointLabel.node)),
                                      lilv_node_as_float (pointValue.node) });
        }
        lilv_nodes_free (points);

        declared.push_back (std::move (p));
    }
    lilv_nodes_free (properties);
}

Bundle::~Bundle() { lilv_world_free (world); }

std::vector<Property> Bundle::properties() const { return declared; }

// This is a linear search that returns the first property with the given ID, or nullptr.
const Property* Bundle::property (const juce::String& id) const
{
    for (const auto& p : declared)
        if (p.id == id)
            return &p;
    return nullptr;
}

//==============================================================================
struct Instance::Features
{
    // Each option points at an int32 field of this struct, and the list ends with an all-zero
    // entry. Instance holds the Features through a unique_ptr, so these addresses stay fixed for
    // the plug-in's lifetime. The members are initialised in declaration order, so intType is
    // ready before the options use it.
    explicit Features (UridMap& urids)
        : intType (urids.map (LV2_ATOM__Int)),
          options { { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), intType,
                      &blockLength },
                    { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__minBlockLength), sizeof (int32_t), intType,
                      &minBlockLength },
                    { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__sequenceSize), sizeof (int32_t), intType,
                      &sequenceSize },
                    { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } },
          map { LV2_URID__map, &urids.mapFeature },
          unmap { LV2_URID__unmap, &urids.unmapFeature },
          optionsFeature { LV2_OPTIONS__options, options },
          bounded { LV2_BUF_SIZE__boundedBlockLength, nullptr },
          list { &map, &unmap, &optionsFeature, &bounded, nullptr }
    {
    }

    // This is the capacity of each atom buffer, reported to the plug-in as sequenceSize.
    static constexpr int atomBytes = 1 << 16;

    int32_t blockLength = maxBlock, minBlockLength = 1, sequenceSize = atomBytes;
    LV2_URID intType;
    LV2_Options_Option options[4];
    // The bounded-block-length feature carries no data. It tells the plug-in that block lengths
    // stay within the minimum and maximum given in the options.
    LV2_Feature map, unmap, optionsFeature, bounded;
    const LV2_Feature* list[5];
};

Instance::Instance (Bundle& bundle) : features (std::make_unique<Features> (urids))
{
    if (! bundle.isLoaded())
        return;

    // If the bundle is not loaded or instantiation fails, instance stays null and no ports are
    // connected.
    instance = lilv_plugin_instantiate (bundle.plugin, rate, features->list);
    if (instance == nullptr)
        return;

    const Node audio (lilv_new_uri (bundle.world, LV2_CORE__AudioPort));
    const Node control (lilv_new_uri (bundle.world, LV2_CORE__ControlPort));
    const Node atom (lilv_new_uri (bundle.world, LV2_ATOM__AtomPort));
    const Node input (lilv_new_uri (bundle.world, LV2_CORE__InputPort));
    const Node latencyDesignation (lilv_new_uri (bundle.world, LV2_CORE__latency));

    const auto ports = lilv_plugin_get_num_ports (bundle.plugin);
    // There is one float for each port index, so controls[i] is port i. The vector is never
    // resized afterwards, because the plug-in keeps pointers into it.
    controls.assign (ports, 0.0f);
    // The atom buffers are made of uint64_t so that they have the 8-byte alignment atoms need:
    // 65536 bytes are 8192 words.
    atomIn.assign (Features::atomBytes / sizeof (uint64_t), 0);
    atomOut.assign (Features::atomBytes / sizeof (uint64_t), 0);

    // Our ports are known to need at most two channels each way.
    audioIn.assign (2, std::vector<float> (maxBlock, 0.0f));
    audioOut.assign (2, std::vector<float> (maxBlock, 0.0f));

    for (uint32_t i = 0; i < ports; ++i)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index (bundle.plugin, i);
        const bool isInput = lilv_port_is_a (bundle.plugin, port, input.node);

        if (lilv_port_is_a (bundle.plugin, port, audio.node))
        {
            auto& list = isInput ? audioInPorts : audioOutPorts;
            auto& buffers = isInput ? audioIn : audioOut;
            // The first audio port in each direction is connected to channel 0 and the second to
            // channel 1.
            lilv_instance_connect_port (instance, i, buffers[list.size() % 2].data());
            list.push_back (i);
        }
        else if (lilv_port_is_a (bundle.plugin, port, control.node))
        {
            LilvNode* defaultValue = nullptr;
            // A control port without a default starts at 0.
            lilv_port_get_range (bundle.plugin, port, &defaultValue, nullptr, nullptr);
            if (defaultValue != nullptr)
                controls[i] = lilv_node_as_float (defaultValue);
            lilv_node_free (defaultValue);

            lilv_instance_connect_port (instance, i, &controls[i]);
        }
        else if (lilv_port_is_a (bundle.plugin, port, atom.node))
        {
            lilv_instance_connect_port (instance, i, isInput ? atomIn.data() : atomOut.data());
        }
    }

    const Node output (lilv_new_uri (bundle.world, LV2_CORE__OutputPort));
    // The plug-in writes its latency to the output port designated lv2:latency. latency() reads
    // that port, or gives -1 when there is none.
    if (const auto* port = lilv_plugin_get_port_by_designation (bundle.plugin, output.node, latencyDesignation.node))
        latencyPort = (int) lilv_port_get_index (bundle.plugin, port);

    // The plug-in is activated only after every port has been connected.
    lilv_instance_activate (instance);
}

Instance::~Instance()
{
    if (instance != nullptr)
    {
        lilv_instance_deactivate (instance);
        lilv_instance_free (instance);
    }
}

float Instance::latency() const { return latencyPort >= 0 ? controls[(size_t) latencyPort] : -1.0f; }

// Nothing reaches the plug-in until the next run, which sends the queued values in the order they
// were set.
void Instance::set (const juce::String& id, float value) { queued.emplace_back (id, value); }

std::vector<PatchSet> Instance::run (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int n)
{
    const auto patchSet = urids.map (LV2_PATCH__Set);
    const auto patchProperty = urids.map (LV2_PATCH__property);
    const auto patchValue = urids.map (LV2_PATCH__value);

    // The host's messages for this block.
    LV2_Atom_Forge forge;
    // Each queued value becomes a patch:Set object at frame 0, whose property is the URID of
    // pluginUri:id and whose value is a float. The queue is cleared afterwards, so each value is
    // sent once.
    lv2_atom_forge_init (&forge, &urids.mapFeature);
    lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (atomIn.data()), atomIn.size() * sizeof (uint64_t));
    LV2_Atom_Forge_Frame sequence;
    lv2_atom_forge_sequence_head (&forge, &sequence, 0);
    for (const auto& [id, value] : queued)
    {
        lv2_atom_forge_frame_time (&forge, 0);
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_object (&forge, &object, 0, patchSet);
        lv2_atom_forge_key (&forge, patchProperty);
        lv2_atom_forge_urid (&forge, urids.map ((pluginUri + ":" + id).toRawUTF8()));
        lv2_atom_forge_key (&forge, patchValue);
        lv2_atom_forge_float (&forge, value);
        lv2_atom_forge_pop (&forge, &object);
    }
    lv2_atom_forge_pop (&forge, &sequence);
    queued.clear();

    // The space the plug-in may write its messages into.
    auto* out = reinterpret_cast<LV2_Atom*> (atomOut.data());
    // The plug-in overwrote this header with its own sequence in the last block. It is reset each
    // time to an empty Chunk whose size is the space left after the header, which tells the
    // plug-in how much it may write.
    out->type = urids.map (LV2_ATOM__Chunk);
    out->size = (uint32_t) (atomOut.size() * sizeof (uint64_t) - sizeof (LV2_Atom));

    // The audio buffers hold maxBlock samples, so n must not exceed that.
    std::copy_n (inLeft, n, audioIn[0].data());
    std::copy_n (inRight, n, audioIn[1].data());
    lilv_instance_run (instance, (uint32_t) n);
    std::copy_n (audioOut[0].data(), n, outLeft);
    std::copy_n (audioOut[1].data(), n, outRight);

    std::vector<PatchSet> sent;
    const auto* received = reinterpret_cast<const LV2_Atom_Sequence*> (atomOut.data());
    // If the plug-in wrote no sequence, the header is still the Chunk, and no messages are
    // returned.
    if (received->atom.type != urids.map (LV2_ATOM__Sequence))
        return sent;

    for (auto* event = lv2_atom_sequence_begin (&received->body);
         ! lv2_atom_sequence_is_end (&received->body, received->atom.size, event);
         event = lv2_atom_sequence_next (event))
    {
        if (! lv2_atom_forge_is_object_type (&forge, event->body.type))
            continue;
        const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);
        if (object->body.otype != patchSet)
            continue;

        const LV2_Atom* property = nullptr;
        const LV2_Atom* value = nullptr;
        lv2_atom_object_get (object, patchProperty, &property, patchValue, &value, 0);
        // Only patch:Set objects whose property is a URID and whose value is a float are
        // collected; anything else is skipped.
        if (property == nullptr || value == nullptr || property->type != forge.URID || value->type != forge.Float)
            continue;

        const auto* uri = urids.unmap (reinterpret_cast<const LV2_Atom_URID*> (property)->body);
        sent.push_back ({ juce::String::fromUTF8 (uri).fromFirstOccurrenceOf (pluginUri + ":", false, false),
                          reinterpret_cast<const LV2_Atom_Float*> (value)->body });
    }
    return sent;
}

std::vector<PatchSet> Instance::runSilence (int n)
{
    // The output audio is thrown away. The block is run only so that the plug-in can send its
    // messages, which are returned.
    const std::vector<float> silence ((size_t) n, 0.0f);
    std::vector<float> left ((size_t) n), right ((size_t) n);
    return run (silence.data(), silence.data(), left.data(), right.data(), n);
}

//==============================================================================
Instance::State Instance::save()
{
    // The state maps each key's URI to the stored value's type URI, its bytes and its flags. A key
    // stored twice keeps the last value. If the plug-in has no state interface, the state comes
    // back empty.
    State state;
    const auto* iface = stateInterfaceOf (instance);
    if (iface == nullptr)
        return state;

    StateAccess access { &state, &urids };
    iface->save (
        lilv_instance_get_handle (instance),
        [] (LV2_State_Handle h, uint32_t key, const void* value, size_t size, uint32_t type, uint32_t flags)
        {
            auto& a = *static_cast<StateAccess*> (h);
            const auto* bytes = static_cast<const char*> (value);
            (*a.state)[a.urids->unmap (key)] = { a.urids->unmap (type), std::vector<char> (bytes, bytes + size),
                                                 flags };
            return LV2_STATE_SUCCESS;
        },
        &access, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features->list);
    return state;
}

bool Instance::restore (const State& state)
{
    const auto* iface = stateInterfaceOf (instance);
    if (iface == nullptr)
        return false;

    // The retrieve callback only reads the state. The pointers it returns point into the state's
    // bytes and are used during this call only.
    StateAccess access { const_cast<State*> (&state), &urids };
    const auto status = iface->restore (
        lilv_instance_get_handle (instance),
        [] (LV2_State_Handle h, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags) -> const void*
        {
            auto& a = *static_cast<StateAccess*> (h);
            const auto* uri = a.urids->unmap (key);
            // A key that is not in the state gives nullptr, which the plug-in sees as a missing
            // value.
            const auto it = uri != nullptr ? a.state->find (uri) : a.state->end();
            if (it == a.state->end())
                return nullptr;
            *size = it->second.bytes.size();
            *type = a.urids->map (it->second.type.c_str());
            *flags = it->second.flags;
            return it->second.bytes.data();
        },
        &access, 0, features->list);
    // This is false when the plug-in has no state interface or its restore reports any status
    // other than success.
    return status == LV2_STATE_SUCCESS;
}

std::unique_ptr<juce::XmlElement> Instance::documentOf (const State& state)
{
    for (const auto& [key, stored] : state)
    {
        // The document is taken from the first atom:String entry, in the map's iteration order.
        // Its bytes are NUL-terminated base64 text of JUCE's binary XML form. The result is null
        // if there is no such entry.
        if (stored.type != LV2_ATOM__String)
            continue;
        juce::MemoryBlock block;
        block.fromBase64Encoding (
            juce::String::fromUTF8 (stored.bytes.data(), (int) std::strlen (stored.bytes.data())));
        return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    }
    return nullptr;
}

Instance::State Instance::withDocument (State state, const juce::XmlElement& document)
{
    juce::MemoryBlock block;
    // This is the reverse of documentOf: the XML is turned into JUCE's binary form and then into
    // base64. The text, with its NUL terminator (hence the + 1), replaces every atom:String entry.
    // Other entries are left alone, and a state without a string entry comes back unchanged.
    juce::AudioProcessor::copyXmlToBinary (document, block);
    const auto text = block.toBase64Encoding();

    for (auto& [key, stored] : state)
        if (stored.type == LV2_ATOM__String)
            stored.bytes.assign (text.toRawUTF8(), text.toRawUTF8() + text.getNumBytesAsUTF8() + 1);
    return state;
}

int paramIndexOf (const juce::String& id)
{
    // This is a linear search of the parameter table, giving -1 for an unknown ID.
    for (int i = 0; i < numParams; ++i)
        if (id == paramRow (i).id)
            return i;
    return -1;
}

float valueIn (const juce::XmlElement& document, const juce::String& id)
{
    // The search looks in every group tagged Parameters, in any case, and takes the first child
    // whose id matches. NaN is returned when there is no match, so a missing entry can be told
    // apart from a value of 0.
    for (auto* group : document.getChildIterator())
        if (group->getTagName().equalsIgnoreCase ("Parameters"))
            for (auto* parameter : group->getChildIterator())
                if (parameter->getStringAttribute ("id") == id)
                    return (float) parameter->getDoubleAttribute ("value");
    return std::nanf ("");
}

} // namespace farrow::lv2host
