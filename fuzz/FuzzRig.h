#pragma once

/*  What every fuzz target shares: the process's one processor with the framework
    set up around it, a home folder of its own (so that preset folders and the
    preferences file are fresh and never the user's), and the checks a board must
    pass after any input.

    libFuzzer calls a target's LLVMFuzzerTestOneInput on one thread, which is also
    the message thread here. A check that fails aborts the run, which libFuzzer
    reports with the input that caused it, like a crash or a sanitizer report.
    The rig owns the processor, a second one for reading back what the first
    writes, and the temporary home, which it deletes at exit.
*/

#include "engine/Catalogue.h"
#include "plugin/PluginProcessor.h"

#include <juce_events/juce_events.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

/** libFuzzer's entry point, defined by each target. */
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size);

namespace farrow::fuzz
{

/** A finding: prints what failed and aborts, so that libFuzzer keeps the input. */
inline void require (bool ok, const char* what)
{
    if (! ok)
    {
        std::fprintf (stderr, "finding: %s\n", what);
        std::fflush (stderr);
        std::abort();
    }
}

/** The text of bytes as the program's readers of files make it: UTF-8 when the
    bytes are, UTF-16 after its byte order mark, else a single-byte code page. The
    bytes are copied first, as a file's are read into a buffer of their own, which
    the framework's reading of UTF-16 needs aligned. */
inline juce::String textOf (const std::uint8_t* data, size_t size)
{
    const juce::MemoryBlock copy (data, juce::jmin (size, (size_t) 1 << 20));
    return juce::String::createStringFromData (copy.getData(), (int) copy.getSize());
}

class Rig
{
public:
    static Rig& get()
    {
        static Rig rig;
        return rig;
    }

    FarrowdeckAudioProcessor& processor() { return *main; }

    /** A second processor, for reading back what the first one writes. */
    FarrowdeckAudioProcessor& twin() { return *second; }

    /** Puts both processors back to a board saved with getStateInformation (a fresh
        one by default) with nothing to undo, so that every input starts from the
        same place and the histories do not grow. */
    void startFrom (const juce::MemoryBlock& board)
    {
        for (auto* p : { main.get(), second.get() })
        {
            p->setStateInformation (board.getData(), (int) board.getSize());
            p->history->undoManager.clearUndoHistory();
        }
    }
    void startFresh() { startFrom (fresh); }

    /** The six pedals of the pedal preset target, one per slot: among them every
        kind of knob scale. */
    static std::array<int, numSlots> presetPedals()
    {
        std::array<int, numSlots> ids {};
        const char* const names[numSlots] = { "Rodent", "Delay", "Chord", "Comp", "Resonator", "EQ" };
        for (int s = 0; s < numSlots; ++s)
            for (const auto* info : dsp::pedalList())
                if (juce::String (info->name) == names[s])
                    ids[(size_t) s] = info->id;
        return ids;
    }

    /** The pedal of slot s when an input picks group g of the catalogue. */
    static int pedalOfGroup (int group, int slot)
    {
        const auto pedals = dsp::pedalList();
        return pedals[(size_t) (group * numSlots + slot) % pedals.size()]->id;
    }

    /** Writes bytes to a file of the temporary home (its folders are made), an
        empty file for no bytes. */
    static juce::File writeFile (const juce::File& file, const std::uint8_t* data, size_t size)
    {
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        juce::FileOutputStream out (file);
        require (out.openedOk() && out.write (data, size), "the input cannot be written to a file");
        return file;
    }

    /** Every value the audio path or a host reads is a number inside its range, and
        the state beside the parameters holds only what its writers allow. */
    static void checkBoard (const FarrowdeckAudioProcessor& p)
    {
        for (int i = 0; i < numParams; ++i)
        {
            const auto& row = paramRow (i);
            const float raw = p.raw[(size_t) i]->load();
            require (std::isfinite (raw) && raw >= row.min && raw <= row.max, "a raw value outside its row");
            const float norm = p.params[(size_t) i]->getValue();
            require (std::isfinite (norm) && norm >= 0.0f && norm <= 1.0f, "a normalised value outside 0..1");
        }

        for (const auto& row : p.depths)
            for (const auto& depth : row)
                require (std::isfinite (depth.load()) && std::abs (depth.load()) <= 1.0f, "a depth outside -1..1");

        for (int t = 0; t < numTargets; ++t)
            for (const float end : { p.morphA[(size_t) t].load(), p.morphB[(size_t) t].load() })
                require (end == -1.0f || (end >= 0.0f && end <= 1.0f), "a morph end neither unset nor in 0..1");

        require (p.uiScale.load() >= 0.5f && p.uiScale.load() <= 2.0f, "a UI scale outside 0.5..2");
        for (int m = 0; m < numMacros; ++m)
            require (p.getMacroName (m).length() <= 14, "a macro name longer than 14");
    }

    /** Whether two boards hold the same values: parameters to within the rounding
        of a round trip through text, everything else exactly. */
    static bool sameBoard (const FarrowdeckAudioProcessor& a, const FarrowdeckAudioProcessor& b)
    {
        for (int i = 0; i < numParams; ++i)
            if (std::abs (a.params[(size_t) i]->getValue() - b.params[(size_t) i]->getValue()) > 1.0e-5f)
                return false;

        for (int s = 0; s < numSources; ++s)
            for (int t = 0; t < numTargets; ++t)
                if (a.depths[(size_t) s][(size_t) t].load() != b.depths[(size_t) s][(size_t) t].load())
                    return false;

        for (int t = 0; t < numTargets; ++t)
            if (a.morphA[(size_t) t].load() != b.morphA[(size_t) t].load()
                || a.morphB[(size_t) t].load() != b.morphB[(size_t) t].load())
                return false;

        for (int m = 0; m < numMacros; ++m)
            if (a.getMacroName (m) != b.getMacroName (m))
                return false;

        return a.morphEndSet[0].load() == b.morphEndSet[0].load() && a.morphEndSet[1].load() == b.morphEndSet[1].load()
               && a.morphAbsolute.load() == b.morphAbsolute.load();
    }

    juce::File home;

private:
    Rig()
    {
        // Before anything asks for a user folder.
        const char* tmp = std::getenv ("TMPDIR");
        home = juce::File (tmp != nullptr && *tmp != 0 ? tmp : "/tmp")
                   .getChildFile ("farrow-fuzz-home-"
                                  + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
        home.createDirectory();
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

        gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        main = std::make_unique<FarrowdeckAudioProcessor>();
        second = std::make_unique<FarrowdeckAudioProcessor>();
        main->getStateInformation (fresh);
    }

    ~Rig()
    {
        second.reset();
        main.reset();
        gui.reset();
        home.deleteRecursively();
    }

    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
    std::unique_ptr<FarrowdeckAudioProcessor> main, second;
    juce::MemoryBlock fresh;
};

} // namespace farrow::fuzz
