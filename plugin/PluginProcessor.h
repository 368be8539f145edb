#pragma once

#include "engine/Board.h"
#include "plugin/modulation/Modulation.h"
#include "plugin/params/ParamHistory.h"
#include "plugin/params/ParamTable.h"
#include "plugin/presets/FactoryPresets.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

/*  The object the host talks to. It owns the parameter tree built from the
    parameter table, the Board that does all signal processing, the modulation
    state and the meter holders the editor polls.

    Threads: the audio thread reads the 90 raw parameter values once per block and
    writes the meter holders, bpm, limiterReduction and gateOpen (all atomics).
    The message thread runs the timer and every edit. prepareToPlay,
    releaseResources and the state calls come on whatever thread the host likes;
    what they publish for the others (rate, latencies) is atomic too.

    Bypass: in VST3 and the Standalone the Bypass parameter is the host's bypass.
    An LV2 host's bypass is its "enabled" port, which the LV2 wrapper would write
    into a bypass parameter in every block, overriding the user's own Bypass. So
    under LV2 the processor declares no bypass parameter: the host's switch comes
    through processBlockBypassed, Bypass stays an ordinary parameter, and either
    one bypasses the board.

    Values an LV2 host shows: the LV2 wrapper tells the host a parameter's value
    (a patch:Set in the next block's output) only when the parameter changes, and
    hosts show patch properties from those messages alone. So under LV2 the
    processor tells every value after instantiation and after each state restore
    (tellLv2HostEveryValue).

    The 50 ms tick (timerCallback) comes from a timer the processor owns, not one
    it is: a host may destroy the processor on a thread of its own, and JUCE may
    already have picked a timer to call when it is stopped there (see Ticker).
*/
namespace farrow::meter
{
/** Where each holder sits in FarrowdeckAudioProcessor::meters: the board's input and
    output peaks (linear), the slots' output peaks (linear), the slots' gain
    reductions (dB). */
constexpr size_t input = 0;
constexpr size_t output = 1;
constexpr size_t slotPeak (int slot) noexcept { return 2 + (size_t) slot; }
constexpr size_t slotReduction (int slot) noexcept { return 2 + (size_t) numSlots + (size_t) slot; }
constexpr size_t count = 2 + 2 * (size_t) numSlots;
static_assert (count == 14);
} // namespace farrow::meter

class FarrowdeckAudioProcessor : public juce::AudioProcessor
{
public:
    FarrowdeckAudioProcessor();
    ~FarrowdeckAudioProcessor() override;

    /** The 90 parameter objects in table order. Their text functions call back
        into this processor, so it is built by the constructor itself. */
    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    //==============================================================================
    const juce::String getName() const override { return "Farrowdeck"; }

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorParameter* getBypassParameter() const override;

    bool hasEditor() const override { return true; }
    /** The board editor, made by editorFactory. */
    juce::AudioProcessorEditor* createEditor() override;

    /** Makes the editor of a processor. This layer lies below the editor's and cannot
        name it, so the plug-in's entry point (ui/board/PluginEntry.cpp) installs the
        factory before it makes a processor. A processor made without the entry point
        (the tests of this layer, the benchmarks) has no editor to make: null. */
    using EditorFactory = juce::AudioProcessorEditor* (*) (FarrowdeckAudioProcessor&);
    static std::atomic<EditorFactory> editorFactory;

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    //==============================================================================
    // Morph and macro modulation (Modulation.cpp). Message thread, except modulated.
    // Every operation that changes state is one undo step.

    /** A raw value with the nine sources' modulation applied, in the parameter's
        real units. Audio thread; a parameter without depth returns at once. */
    float modulated (int index, float value, const float* sources) const noexcept;
    /** The value the audio path uses now, normalised. */
    float getModulatedNorm (int index) const;
    /** The normalised value with the macros' offsets but without the morph; 0 without a target. */
    float getMorphStartNorm (int index) const;

    void setDepth (int source, int index, float depth);
    void clearSource (int source);
    /** Exchanges two slots' depths and morph ends; the caller holds the group. */
    void swapSlotDepths (int slotA, int slotB);

    void setMorph (float value);
    /** Carries the targets along in absolute mode when Morph has moved; no gesture. */
    void morphMoved();
    void setMorphEnd (bool toB);
    void setMorphAbsolute (bool on);

    /** Not an undo step. The default name "Macro n" is stored as empty. */
    void setMacroName (int macro, const juce::String& name);
    juce::String getMacroName (int macro) const;

    //==============================================================================
    // Slot editing (SlotEditing.cpp). Message thread; each is one undo step.

    /** Puts a pedal kind into a slot (0..5) with its extras' defaults. */
    void setPedal (int slot, int id);
    /** setPedal with the pedal's starting mix. */
    void choosePedal (int slot, int id);
    /** The previous (-1) or next (+1) pedal of the catalogue, wrapping around. */
    void stepPedal (int slot, int step);
    void swapSlots (int slotA, int slotB);
    /** Moves slot from's pedal-preset name to slot to, the names between shifting one
        place towards from, as a slot drag moves the pedals. One undo step, or part of
        the step of an enclosing group: undo carries the names back and redo forth
        again, so they stay with their pedals. */
    void rotateSlotPresets (int from, int to);

    /** The text of a real value: the slot pedal's own scale for Drive, Character and
        the extras, else the row's display format. Not for the audio thread. */
    juce::String textFor (int index, float value) const;
    /** Reads typed text into a real value (not limited to the range); nothing when
        the control refuses the text: a word that is none of its own, blank text, a
        number that is not finite (ValueText.h). Not for the audio thread. */
    std::optional<float> typedValue (int index, const juce::String& text) const;
    /** typedValue, or the current value for refused text, so that it changes nothing. */
    float valueForText (int index, const juce::String& text) const;
    /** Reads typed text, limits it to the range and sets the parameter in one
        change gesture. Refused text does nothing. Message thread. */
    void setFromText (int index, const juce::String& text);

    //==============================================================================
    // Factory board presets (FactoryLoading.cpp). Message thread.

    /** Loads board preset number index of the factory library as one undo step.
        The whole recipe is read first, so a failure changes nothing. */
    bool loadFactoryPreset (int index, juce::String& error);
    /** Loads any board recipe the way the factory presets load. */
    bool loadChainPreset (const farrow::factory::ChainPreset& preset, juce::String& error);
    /** The number of the current factory preset; -1 when a user preset or none is current. */
    int getCurrentFactoryPreset() const;
    /** Writes a slot's ten continuous parameters, and with the pedal also its Type
        and On, in one undo group. The slot is 0..5. */
    void writeSlot (int slot, const farrow::factory::SlotValues& values, bool withPedal);

    //==============================================================================
    // Pedal presets (PedalPresets.cpp). Message thread.

    /** One entry of a pedal's preset list. */
    struct PedalPresetRef
    {
        enum class Kind
        {
            pedalDefault = 0, // the pedal's own defaults
            factory = 1,      // a factory preset
            userFile = 2      // a user's preset file
        };

        juce::String name;
        Kind kind = Kind::pedalDefault;
        juce::File file;                                      // the user file (userFile)
        const farrow::factory::PedalPreset* preset = nullptr; // the factory preset (factory)
    };

    /** The folder of a pedal's user presets; asking does not create it. */
    static juce::File getPedalPresetFolder (int pedal);
    /** "Default", the pedal's factory presets, then its user files in natural
        order; empty for an empty slot or an unknown pedal. */
    static juce::Array<PedalPresetRef> findPedalPresets (int pedal);
    /** The name of the pedal preset last loaded into or saved from a slot (0..5,
        limited); empty when none. A host may restore a state on a thread of its
        own, so this is the way to read slotPresets. */
    juce::String getSlotPresetName (int slot) const;
    /** Sets a slot's (0..5, limited) pedal-preset name under the state lock, as the
        editor does after renaming or deleting the file. Not an undo step. */
    void setSlotPresetName (int slot, const juce::String& name);
    /** The user file of the slot's current preset name, or no file. */
    juce::File getSlotPresetFile (int slot) const;
    /** Loads a preset's values into the slot (the pedal and On stay) as one undo
        step. False with a message on failure, and then nothing has changed. */
    bool loadPedalPreset (int slot, const PedalPresetRef& ref, juce::String& error);
    /** Saves the slot's values as a user preset of its pedal; changes no parameter. */
    bool savePedalPreset (int slot, const juce::String& name, juce::String& error);

    /** Whole-sample latency of the oversampling choice now selected, as known from
        the last prepareToPlay (0 before it). Any thread. */
    int currentLatency() const noexcept;

    /** The host rate of the last prepareToPlay; 0 before it. Any thread. */
    double getPreparedRate() const noexcept { return sampleRate.load(); }

    /** Tells the host the latency of the current choice when it differs from what
        it was last told. Message thread: every tick of the 50 ms timer calls it, so
        a change of choice reaches the host at the next tick. */
    void updateLatency();

    /** Fills the per-block record from the raw parameter values. Audio thread. */
    void fillSettings (farrow::dsp::Board::Settings& settings, bool bypassed) const noexcept;

    /** The raw value of a parameter, limited to its range; its default when the
        host left a value that is not a number. */
    float rawValue (int index) const noexcept;

    //==============================================================================
    // Plug-in state (State.cpp) and board presets (BoardPresets.cpp).

    /** The whole board as one document: parameters, macro names, depths, morph ends
        and mode and, unless forPreset, what only the host keeps (UI scale, preset
        name, the slots' pedal-preset names). Never fails. Any thread. */
    std::unique_ptr<juce::XmlElement> writeState (bool forPreset);
    /** Applies a document written by writeState. False, with nothing changed, when
        it is not ours. Records no undo step of its own. Any thread. */
    bool readState (const juce::XmlElement& xml, bool forPreset);

    /** Music/Orvo Works/Farrowdeck/Presets, created at every call. */
    static juce::File getPresetFolder();
    /** Every board preset under the folder and its subfolders, in natural order of path. */
    static juce::Array<juce::File> findPresets();
    /** Writes the board to file, with the extension ".farrowpreset" put in place of its own. */
    bool savePreset (const juce::File& file, juce::String& error);
    /** Loads a board preset as one undo step; on failure nothing has changed. */
    bool loadPreset (const juce::File& file, juce::String& error);

    /** The current board preset. A host may restore a state on a thread of its own,
        so these are the way to read and set presetName and presetFile. */
    juce::String getPresetName() const;
    juce::File getPresetFile() const;
    void setCurrentPreset (const juce::String& name, const juce::File& file);

    //==============================================================================
    juce::String presetName;
    juce::File presetFile;
    /** The editor's width / 1278; atomic because the host's state calls read and write it. */
    std::atomic<float> uiScale { 1.0f };
    bool rangesReady = false;

    juce::AudioProcessorValueTreeState parameters;
    std::array<juce::RangedAudioParameter*, farrow::numParams> params {};
    std::array<std::atomic<float>*, farrow::numParams> raw {};
    std::unique_ptr<farrow::ParamHistory> history;

    std::atomic<bool> shuttingDown { false };
    std::atomic<int> activeBlocks { 0 };

    farrow::dsp::Board board;

    /** The meter holders, laid out as farrow::meter says; raised by the audio thread
        to each block's maximum, read and reset by the editor. */
    std::array<std::atomic<float>, farrow::meter::count> meters {};
    std::atomic<double> bpm { 120.0 };
    /** The pedal preset in each slot; written under the state lock, read with
        getSlotPresetName wherever a host may restore a state meanwhile. */
    std::array<juce::String, farrow::numSlots> slotPresets;

    std::array<juce::NormalisableRange<float>, farrow::numParams> ranges;

    std::atomic<float> limiterReduction { 0.0f };
    std::atomic<bool> gateOpen { true };

    // Modulation state. The audio thread reads depths, hasDepth and morphAbsolute
    // while the message thread edits them; every value here is written and read
    // whole, so a block sees each one before or after an edit, never torn.
    /** [source][target], source-major. In relative mode row 0 is each target's distance from end A to end B. */
    std::array<std::array<std::atomic<float>, farrow::numTargets>, farrow::numSources> depths {};
    /** Per target: some source has a non-zero depth on it. */
    std::array<std::atomic<bool>, farrow::numTargets> hasDepth {};
    /** The morph ends, normalised; negative = unset. */
    std::array<std::atomic<float>, farrow::numTargets> morphA {}, morphB {};
    std::array<std::atomic<bool>, 2> morphEndSet {};
    std::atomic<bool> morphAbsolute { false };
    /** Where the last relative storing of A left the knobs; message thread. */
    std::array<float, farrow::numTargets> relativeA {};
    std::atomic<bool> relativeAValid { false };
    /** The Morph value the absolute mode last acted on. */
    std::atomic<float> lastMorph { 0.0f };

protected:
    /** The 50 ms tick on the message thread: the history's pending clear, the
        absolute morph, the latency. Called by the ticker, never during or after
        destruction. */
    virtual void timerCallback();

private:
    /** Clears the modulation state, creates the history and hands it its snapshot hooks. */
    void initModulation();
    /** Every depth none, both morph ends unset, relative mode, the walk standing at Morph. */
    void clearModulation();
    void recomputeHasDepth() noexcept;
    /** The rotation of rotateSlotPresets, under the state lock, without undo. */
    void rotateSlotPresetNames (int from, int to);
    /** Clears a slot's depths, morph ends and preset name, as a new pedal does. */
    void clearSlotModulation (int slot);
    void captureModulation (std::vector<float>& snapshot) const;
    void restoreModulation (const float* values, size_t count);
    /** The catalogue entry of the pedal in a slot (0..5), or null. */
    const farrow::dsp::PedalInfo* slotPedal (int slot) const;
    /** Writes a real value in one gesture. */
    void writeParam (int index, float realValue);
    /** Moves a parameter by d in normalised units, clamped, in one gesture. */
    void moveParam (int index, float delta);

    // The host's state calls read and replace, on a thread of their own, what the
    // message thread edits besides the parameters: depths, morph ends and flags,
    // macro and slot preset names, the current preset. Every change of those and
    // every whole read of them holds this lock, so that a restore replaces them all
    // between two steps of an edit, a saved state holds each step whole, and the
    // names, which are not atomic, are never read while written. Taken last and
    // briefly: never across a parameter write or the opening or closing of an undo
    // group, so a compound edit may be saved half done, as a block may hear it.
    mutable std::mutex stateLock;
    std::array<juce::String, farrow::numMacros> macroNames;

    struct StateExtras;
    void copyExtras (StateExtras&) const;
    void applyExtras (const StateExtras&, bool forPreset);
    /** Under LV2, marks every parameter as changed for the wrapper, which sends each
        one's value to the host in the next block; elsewhere nothing. */
    void tellLv2HostEveryValue();
    /** The Parameters element of a state document, or null when the document is not ours. */
    const juce::XmlElement* listedParameters (const juce::XmlElement& xml) const;

    // A state being read and a walk of the absolute morph never overlap, so that the
    // state comes back whole: readState holds walkLock while it writes (a host's
    // thread waits there for a walk to stop), and morphMoved walks only when it gets
    // the lock at once, and stops at the next target once a read has begun. The
    // message thread never waits for it. Recursive, so that a state read on the
    // message thread from inside a walk (a listener of a parameter it moves) stops
    // the walk instead of locking itself out.
    std::recursive_mutex walkLock;
    /** readState calls between their announcement and the end of their morph state. */
    std::atomic<int> statesBeingRead { 0 };
    /** readState calls begun, ever: a walk stops when it moves. */
    std::atomic<unsigned> stateReads { 0 };

    class Ticker;
    std::unique_ptr<Ticker> ticker;
    /** Lets go of the stopped ticker where no timer can be half picked. */
    void releaseTicker();

    void render (juce::AudioBuffer<float>& buffer, bool bypassed) noexcept;

    std::atomic<double> sampleRate { 0.0 };
    std::vector<float> chunkLeft, chunkRight;

    // The board's latency per oversampling choice, copied after each prepare so that
    // the timer never reads the board while a host thread prepares it.
    std::array<std::atomic<int>, 4> latencies {};
    std::atomic<int> reportedLatency { 0 };

    static_assert (std::atomic<double>::is_always_lock_free && std::atomic<float>::is_always_lock_free);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FarrowdeckAudioProcessor)
};
