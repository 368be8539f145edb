#pragma once

#include "engine/Board.h"
#include "plugin/MeterHolders.h"
#include "plugin/modulation/Modulation.h"
#include "plugin/params/ParamHistory.h"
#include "plugin/params/ParamTable.h"
#include "plugin/presets/FactoryPresets.h"
#include "plugin/state/EditGate.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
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
    already have picked a timer to call when it is stopped there (see Ticker). For
    the same reason the parameter tree's own timer never runs (treeTimerStopped).

    Edits that write many values and a host's restore of the whole board never
    overlap: every such edit goes through one gate (Edit, EditGate), and a restore
    that arrives while one runs, on any thread, is applied when it is done. An edit
    that arrives while a restore is being applied changes nothing (a load then
    returns false without a message): the restore replaces the board anyway. What
    reads the current board or pedal preset and then writes it or its file (a save,
    "Save over", a rename, a delete, a step) holds restores out the same way
    (PresetHold), and a host reading the state gets one board whole, never part of a
    restore that began meanwhile, nor a load half done: while an edit runs it gets
    the board from before it (EditGate::read).
*/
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
    /** Exchanges everything two slots hold: parameters, pedal-preset names, depths
        and morph ends. */
    void swapSlots (int slotA, int slotB);
    /** Moves everything slot from holds to slot to, those between moving one place
        towards from: a rotation, as a slot drag and Move left and right make it (a
        move to a neighbour is a swap). Undo and redo carry the preset names too. */
    void moveSlot (int from, int to);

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
    /** Saves the slot's values as a user preset of its pedal; changes no parameter.
        A name already taken by anything but a preset of that pedal (isPedalPresetFile)
        is refused, and the error says so. The values are read, written and made the
        slot's preset with restores held out (PresetHold). */
    bool savePedalPreset (int slot, const juce::String& name, juce::String& error);
    /** Whether file reads now as a user preset of pedal, as a load of that pedal would
        read it (a link to one counts). Reads the file, so never on the audio thread. */
    static bool isPedalPresetFile (const juce::File& file, int pedal);

    /** Whole-sample latency of the oversampling choice now selected, as known from
        the last prepareToPlay (0 before it). Any thread. */
    int currentLatency() const noexcept;

    /** The host rate of the last prepareToPlay; 0 before it. Any thread. */
    double getPreparedRate() const noexcept { return sampleRate.load(); }

    /** Tells the host the latency of the current choice when it differs from what
        the host has. Message thread: every tick of the 50 ms timer calls it, so a
        change of choice reaches the host at the next tick. It never waits: while
        another thread reports a latency (a prepareToPlay), it leaves the report to
        that, which looks again when it is done. */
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
        it is not ours. Records no undo step of its own. Any thread; its callers keep
        it apart from edits (a host's restore through the gate, loadPreset as an edit). */
    bool readState (const juce::XmlElement& xml, bool forPreset);

    /** Music/Orvo Works/Farrowdeck/Presets, created at every call. */
    static juce::File getPresetFolder();
    /** Every board preset under the folder and its subfolders, in natural order of path. */
    static juce::Array<juce::File> findPresets();
    /** Writes the board to file when that is there and its name ends in ".farrowpreset"
        in any case (a file the user confirmed); otherwise to the file named by its name
        and ".farrowpreset" (an ending of that in another case taken as it), cut to a
        length the file system takes. Never replaces another file than the one asked
        for, nor anything that is not a board preset (isBoardPresetFile): the save is
        then refused and says why. The board is written and made the current preset
        with restores held out (PresetHold). */
    bool savePreset (const juce::File& file, juce::String& error);
    /** Whether file reads now as a board preset, as a load would read it: a regular
        file (a pipe is never waited on, a link to one counts) of a preset's size whose
        document is ours. Reads the file, so never on the audio thread. */
    static bool isBoardPresetFile (const juce::File& file);
    /** "Save over": savePreset into file, only while name and file are still the
        current preset, checked and written with restores held out. A host may have
        restored another board since the item was made: then nothing is written,
        false with error left empty. While a restore is being applied, nothing is
        written either, and error says why. */
    bool savePresetOver (const juce::String& name, const juce::File& file, juce::String& error);
    /** Loads a board preset as one undo step; on failure nothing has changed. */
    bool loadPreset (const juce::File& file, juce::String& error);
    /** How a host state names the current preset file: its path relative to the
        preset folder when it lies inside it, else its full path. */
    static juce::String presetFileReference (const juce::File& file);
    /** The file a host state's reference names when it is still there, called name
        (the state's preset name), and reads now as a board preset; outside the preset
        folder only when neither it nor its folder is a link and both are the user's own,
        the folder writable by no one else. No file otherwise, for a path that could be
        no file's (longer than the system takes, or with an empty, "." or ".." part)
        and for a relative path that leads out of the preset folder. A project is
        outside input: what it names becomes the file "Save over" writes. Creates
        nothing; reads the file. */
    static juce::File presetFileFromReference (const juce::String& reference, const juce::String& name);

    /** Holds a host's restores out while the current board or pedal preset is read
        and then written in steps (a save, "Save over", a rename, a delete), as an edit
        does: a restore that comes meanwhile is applied whole once the outermost hold
        or edit ends, after what the hold set, so that the preset current afterwards
        is the restored one. False when a restore is being applied at this moment on
        another thread: the current preset is about to be replaced, and the caller
        must neither act on what it read nor write. Message thread. */
    class PresetHold
    {
    public:
        explicit PresetHold (FarrowdeckAudioProcessor& p) : entry (p.gate) {}
        explicit operator bool() const noexcept { return (bool) entry; }

    private:
        farrow::EditGate::ScopedEdit entry;
        JUCE_DECLARE_NON_COPYABLE (PresetHold)
    };
    /** Why a save, a rename or a delete refused by a PresetHold did not happen, for its message. */
    static constexpr const char* restoringNow = "the host was restoring a board at that moment";

    /** The current board preset. A host may restore a state on a thread of its own,
        so these are the way to read and set presetName and presetFile; setting them
        forgets lostPresetFile. */
    juce::String getPresetName() const;
    juce::File getPresetFile() const;
    void setCurrentPreset (const juce::String& name, const juce::File& file);

    //==============================================================================
    juce::String presetName;
    juce::File presetFile;
    /** A restored project's reference to its preset file when that named no file that
        could be made current here (gone since, or refused): kept, and written to the
        next host state as it came, so that the board is never taken for the factory
        preset of its name. Empty once a preset is loaded or saved. */
    juce::String lostPresetFile;
    /** The editor's width / 1278; atomic because the host's state calls read and write it. */
    std::atomic<float> uiScale { 1.0f };
    bool rangesReady = false;

    /** The parameter tree's type, and so the tag of a state document's parameters. */
    static constexpr const char* parametersType = "Parameters";
    juce::AudioProcessorValueTreeState parameters;
    /** The tree's own timer, stopped as soon as the tree stands (PluginProcessor.cpp says why). */
    const bool treeTimerStopped;
    std::array<juce::RangedAudioParameter*, farrow::numParams> params {};
    std::array<std::atomic<float>*, farrow::numParams> raw {};
    std::unique_ptr<farrow::ParamHistory> history;

    std::atomic<bool> shuttingDown { false };
    std::atomic<int> activeBlocks { 0 };

    farrow::dsp::Board board;

    /** The meter holders, laid out as farrow::meter says; raised by the audio thread
        to each block's maximum, taken by the editor once per refresh tick. */
    farrow::meter::Holders meters;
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

    /** Stops the tick for good, on any thread; returns once a running tick has left.
        The destructor does it first. A class derived from this one (a test's) calls it
        first in its own destructor, which runs before this one: otherwise a tick could
        call its override while its part of the object is taken down. */
    void stopTicking();

private:
    /** Clears the modulation state, creates the history and hands it its snapshot hooks. */
    void initModulation();
    /** Every depth none, both morph ends unset, relative mode, the walk standing at Morph. */
    void clearModulation();
    void recomputeHasDepth() noexcept;
    /** For each slot, the slot whose contents it takes. */
    using SlotOrder = std::array<int, farrow::numSlots>;
    static SlotOrder slotsInPlace() noexcept
    {
        SlotOrder order {};
        for (int s = 0; s < farrow::numSlots; ++s)
            order[(size_t) s] = s;
        return order;
    }
    static SlotOrder slotsSwapped (int slotA, int slotB) noexcept
    {
        auto order = slotsInPlace();
        std::swap (order[(size_t) slotA], order[(size_t) slotB]);
        return order;
    }
    /** Puts every slot's parameters, preset name, depths and morph ends where order
        says, as one edit and one undo step. */
    void arrangeSlots (const SlotOrder& order);
    /** The preset names and the modulation of arrangeSlots, under the state lock,
        without undo; true when a name changed place. */
    bool arrangeSlotPresets (const SlotOrder& order);
    void arrangeSlotModulation (const SlotOrder& order);
    /** Sets a slot's pedal-preset name as part of the open edit, so that undo and redo
        of its step take the name back and forth with the parameters. */
    void setSlotPresetNameInStep (int slot, const juce::String& name);

    /** The names a board preset replaces beside the parameters: the current preset,
        the slots' pedal-preset names and the macro names. */
    struct BoardNames
    {
        juce::String preset;
        juce::File file;
        std::array<juce::String, farrow::numSlots> slots;
        std::array<juce::String, farrow::numMacros> macros;
        juce::String lostFile;

        bool operator== (const BoardNames&) const;
    };
    BoardNames getBoardNames() const;
    void setBoardNames (const BoardNames&);
    /** A board load as one edit: write replaces the parameters and the names, and
        the undo step brings back the names shown before it as well (redo those of the
        load). False when the gate refused the edit (a host's restore is being applied
        and replaces the board anyway) or write did. */
    bool loadBoard (const std::function<bool()>& write);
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
    static const juce::XmlElement* listedParameters (const juce::XmlElement& xml);

    // Edits that write many values (undo and redo too, through the history, and the
    // walk of the absolute morph) and the host's restores go through this gate, so
    // that a restore is applied whole, between edits, and its clear of the undo
    // history never lands inside an undo. A restore that finds the gate held is
    // applied by whoever holds it when it is done; an edit that finds a restore
    // being applied does not run.
    farrow::EditGate gate;

    /** One edit that writes many values: held in the gate, and one undo step (a
        group of the history). False when the gate refused it: the edit must then
        change nothing. A host reading meanwhile gets the board from before it, unless
        the edit says otherwise (one that changes a single value under the state lock,
        which no read can find half done). */
    class Edit
    {
    public:
        explicit Edit (FarrowdeckAudioProcessor& p,
                       farrow::EditGate::WhileEditing reads = farrow::EditGate::WhileEditing::boardBefore)
            : entry (p.gate, reads)
        {
            if (entry)
                group.emplace (*p.history);
        }
        explicit operator bool() const noexcept { return (bool) entry; }

    private:
        // In this order: the group closes, and records its step, before the gate
        // opens and applies a restore that came meanwhile.
        farrow::EditGate::ScopedEdit entry;
        std::optional<farrow::ParamHistory::ScopedGroup> group;
        JUCE_DECLARE_NON_COPYABLE (Edit)
    };

    /** A host's restore, as the gate applies it: the document, then the history cleared. */
    void replaceBoard (const juce::XmlElement& document);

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

    /** Tells the host the latency of the current choice from the latest table, outside
        any lock: a host may answer by preparing again, on a thread of its own, and
        wait for that. One thread reports at a time (JUCE keeps the value in a plain
        int). A report asked for while another thread reports is left to that thread,
        which looks again when its call returns, so the last report is always made
        after the latest prepare's table was published and reads it. A host preparing
        again from inside a report, on the same thread, reports at once. */
    void reportLatency();

    // Guards the table's publication and the two fields below; held only briefly,
    // never across a call out.
    std::mutex latencyLock;
    std::thread::id latencyReporter; // the thread telling the host now, or none
    bool latencyAskedAgain = false;  // a report was asked for while it told the host

    static_assert (std::atomic<double>::is_always_lock_free && std::atomic<float>::is_always_lock_free);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FarrowdeckAudioProcessor)
};
