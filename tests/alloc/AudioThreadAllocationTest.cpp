// Counts heap allocations made on the audio thread while the processor runs its
// callbacks. This executable replaces the C allocator entry points and the global
// operator new and delete; only allocations made while the calling thread is
// inside a counted callback are counted, so the message thread, the timer thread
// and the test's own set-up allocate freely.

#include "tests/ProcessorRig.h"
#include "tests/TestSignals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <new>
#include <string>

// glibc's internal allocator entry points: the replacements below forward to these, so they never
// call back into the replaced malloc and recurse.
extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void __libc_free (void*);
}

namespace
{
// Set and cleared only by Counted; being per thread, allocations made at the same moment by other
// threads are not counted.
thread_local bool counting = false;
// Shared by all threads; relaxed order suffices because each reading of it compares totals taken
// on the same thread before and after a callback.
std::atomic<long> allocations { 0 };

inline void note() noexcept
{
    if (counting)
        allocations.fetch_add (1, std::memory_order_relaxed);
}

// For the throwing new forms: a zero-byte request becomes one byte so each new yields a distinct
// non-null pointer, and failure throws std::bad_alloc as throwing new must.
void* allocate (size_t size)
{
    note();
    if (void* p = __libc_malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

// The same for over-aligned new; memalign takes the alignment first.
void* allocateAligned (size_t size, std::align_val_t alignment)
{
    note();
    if (void* p = __libc_memalign ((size_t) alignment, size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
} // namespace

// Each replacement notes the call before forwarding, so a realloc that shrinks or returns the same
// block still counts as one allocation.
extern "C"
{
    void* malloc (size_t size)
    {
        note();
        return __libc_malloc (size);
    }
    void* calloc (size_t count, size_t size)
    {
        note();
        return __libc_calloc (count, size);
    }
    void* realloc (void* p, size_t size)
    {
        note();
        return __libc_realloc (p, size);
    }
    void* memalign (size_t alignment, size_t size)
    {
        note();
        return __libc_memalign (alignment, size);
    }
    void* aligned_alloc (size_t alignment, size_t size)
    {
        note();
        return __libc_memalign (alignment, size);
    }
    // Failure is reported by the ENOMEM return and leaves *out untouched.
    int posix_memalign (void** out, size_t alignment, size_t size)
    {
        note();
        void* p = __libc_memalign (alignment, size);
        if (p == nullptr)
            return ENOMEM;
        *out = p;
        return 0;
    }
    // Releases are not counted; only acquisitions are.
    void free (void* p) { __libc_free (p); }
}

void* operator new (size_t size) { return allocate (size); }
void* operator new[] (size_t size) { return allocate (size); }
// The nothrow forms count too, but return null on failure instead of throwing.
void* operator new (size_t size, const std::nothrow_t&) noexcept
{
    note();
    return __libc_malloc (size == 0 ? 1 : size);
}
void* operator new[] (size_t size, const std::nothrow_t&) noexcept
{
    note();
    return __libc_malloc (size == 0 ? 1 : size);
}
void* operator new (size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new[] (size_t size, std::align_val_t a) { return allocateAligned (size, a); }
// Every delete form, sized or aligned, ignores size and alignment and hands the pointer to
// __libc_free, as the new forms all take their memory from __libc_malloc or __libc_memalign.
void operator delete (void* p) noexcept { __libc_free (p); }
void operator delete[] (void* p) noexcept { __libc_free (p); }
void operator delete (void* p, size_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, size_t) noexcept { __libc_free (p); }
void operator delete (void* p, std::align_val_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { __libc_free (p); }
void operator delete (void* p, size_t, std::align_val_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, size_t, std::align_val_t) noexcept { __libc_free (p); }

using namespace farrow::test;
using farrow::slotParam;

namespace
{
// Counting lasts for this object's lifetime; the destructor clears the flag instead of restoring
// it, so scopes must not nest.
struct Counted
{
    Counted() { counting = true; }
    ~Counted() { counting = false; }
};

/** Runs the processor like a host's audio thread and notes, per scenario, how
        many allocations its callbacks made. */
struct AudioThread
{
    FarrowdeckAudioProcessor& processor;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    TempoPlayHead head;
    // 65536 samples of noise made at construction, outside any counted scope, and read in a loop.
    std::vector<float> signal = noise (1 << 16, 0.5f, 99);
    size_t position = 0;
    // Only scenarios that allocated get an entry, so an empty map means none did; std::map keeps
    // the report sorted by name.
    std::map<std::string, long> found;

    AudioThread (FarrowdeckAudioProcessor& p, int channels, int maxBlock) : processor (p), buffer (channels, maxBlock)
    {
        // Reserves MIDI storage before any counted callback runs.
        midi.ensureSize (256);
        head.bpm = 120.0;
        // The destructor detaches the head again, so the processor is never left pointing at a
        // destroyed play head.
        processor.setPlayHead (&head);
    }

    ~AudioThread() { processor.setPlayHead (nullptr); }

    void run (const std::string& scenario, int blocks, int blockSize = 512, bool bypassed = false)
    {
        for (int b = 0; b < blocks; ++b)
        {
            // The buffer was built at its largest block size and avoidReallocating is set, so
            // shrinking or regrowing within that size keeps its storage; this runs outside the
            // counted scope anyway.
            buffer.setSize (buffer.getNumChannels(), blockSize, false, false, true);
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (ch, i, signal[(position + (size_t) i + (size_t) ch * 17) % signal.size()]);
            position += (size_t) blockSize;

            // Only the callback lies inside the counted scope; the fill above and the map update
            // below happen with counting off.
            const long before = allocations.load();
            {
                const Counted counted;
                if (bypassed)
                    processor.processBlockBypassed (buffer, midi);
                else
                    processor.processBlock (buffer, midi);
            }
            // A block that made no allocation adds nothing to found.
            if (const long made = allocations.load() - before; made > 0)
                found[scenario] += made;
        }
    }

    // One line per scenario that allocated, such as "full board: 3".
    std::string report() const
    {
        std::string text;
        for (const auto& [scenario, count] : found)
            text += scenario + ": " + std::to_string (count) + "\n";
        return text;
    }
};

// JUCE's GUI set-up lasts the whole test, around the processor's lifetime.
struct AudioThreadAllocation : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
};
} // namespace

// The counter must see what it is meant to see, or the tests below prove nothing.
TEST_F (AudioThreadAllocation, CounterSeesEveryKindOfAllocation)
{
    // Stored through a volatile static so the compiler cannot drop the allocations as unused,
    // which it may do for a new and delete pair.
    static void* volatile sink;
    const long before = allocations.load();
    {
        const Counted counted;
        sink = new int (3);
        delete static_cast<int*> (sink);
        sink = std::malloc (16);
        sink = std::realloc (sink, 4096);
        std::free (sink);
        std::vector<float> v (100);
        sink = v.data();
        juce::AudioBuffer<float> b (2, 64);
        sink = b.getWritePointer (0);
    }
    // At least five: new, malloc, realloc, the vector and the AudioBuffer; the count is left open
    // because any of them may allocate more than once.
    EXPECT_GE (allocations.load() - before, 5);

    const long outside = allocations.load();
    // The same new outside the scope must leave the count unchanged.
    sink = new int (4);
    delete static_cast<int*> (sink);
    EXPECT_EQ (allocations.load(), outside);
}

// Every catalogue entry in turn, with its knobs and extras at both ends, switched
// off and on, in two slots and at two oversampling choices; then a full board,
// modulated, through every oversampling choice, bypass, the board stages and odd
// block sizes.
TEST_F (AudioThreadAllocation, NoneInTheAudioCallbacks)
{
    // Stereo at 48 kHz with a 4096-sample maximum; no run below uses larger blocks.
    auto p = makePrepared (48000.0, 2, 4096);
    AudioThread audio (*p, 2, 4096);
    const auto list = farrow::dsp::pedalList();
    audio.run ("resting board", 4);

    struct Pass
    {
        int slot;
        float oversampling;
    };
    // Two passes: slot 0 at oversampling choice 2, then slot 5 at choice 3.
    for (const auto pass : { Pass { 0, 2.0f }, Pass { 5, 3.0f } })
    {
        setReal (*p, farrow::pOversampling, pass.oversampling);
        audio.run ("oversampling switch", 4);

        for (const auto* info : list)
        {
            const auto name = std::string (info->name) + " in slot " + std::to_string (pass.slot + 1);
            setReal (*p, slotParam (pass.slot, farrow::offType), (float) info->id);
            audio.run (name + ": switched in", 4);

            for (float end : { 0.0f, 1.0f })
            {
                // Every control from offDrive to offX4 set to its normalised end, except level, hp
                // and lp, which get real values at each end just below.
                for (int k = farrow::offDrive; k <= farrow::offX4; ++k)
                    if (k != farrow::offLevel && k != farrow::offHp && k != farrow::offLp)
                        p->params[(size_t) slotParam (pass.slot, k)]->setValueNotifyingHost (end);
                setReal (*p, slotParam (pass.slot, farrow::offLevel), end > 0.5f ? 12.0f : -24.0f);
                setReal (*p, slotParam (pass.slot, farrow::offHp), end > 0.5f ? 2000.0f : 20.0f);
                setReal (*p, slotParam (pass.slot, farrow::offLp), end > 0.5f ? 20000.0f : 300.0f);
                audio.run (name + ": knobs at " + std::to_string ((int) end), 2);
            }

            setReal (*p, slotParam (pass.slot, farrow::offOn), 0.0f);
            audio.run (name + ": slot off", 2);
            setReal (*p, slotParam (pass.slot, farrow::offOn), 1.0f);
            audio.run (name + ": slot on", 2);

            // Switched and switched back within the fade.
            setReal (*p, slotParam (pass.slot, farrow::offType), (float) list.front()->id);
            // One 64-sample block, so the switch back arrives before the fade is done.
            audio.run (name + ": switch away", 1, 64);
            setReal (*p, slotParam (pass.slot, farrow::offType), (float) info->id);
            audio.run (name + ": switch back", 2);
        }
        // Type 0 is set in the slot before the next pass.
        setReal (*p, slotParam (pass.slot, farrow::offType), 0.0f);
    }

    // A full board: six different pedals, every board stage working.
    for (int slot = 0; slot < farrow::numSlots; ++slot)
        setReal (*p, slotParam (slot, farrow::offType), (float) list[(size_t) (slot * 13 + 4) % list.size()]->id);
    setReal (*p, farrow::pLowKeep, 120.0f);
    setReal (*p, farrow::pGate, -40.0f);
    setReal (*p, farrow::pMix, 0.7f);
    setReal (*p, farrow::pInput, 12.0f);
    setReal (*p, farrow::pOutput, 6.0f);
    audio.run ("full board", 6);

    // Every slot control and board target moved by a macro and the morph.
    for (int slot = 0; slot < farrow::numSlots; ++slot)
        for (int k = farrow::offDrive; k <= farrow::offX4; ++k)
            p->setDepth (1 + (slot + k) % 8, slotParam (slot, k), k % 2 == 0 ? 0.4f : -0.4f);
    for (int index = farrow::pInput; index <= farrow::pGate; ++index)
        p->setDepth (0, index, 0.3f);
    // Every morph parameter from pMorph on is set to 0.6.
    for (int source = 0; source < farrow::numSources; ++source)
        setReal (*p, farrow::pMorph + source, 0.6f);
    audio.run ("full board, modulated", 6);

    // Visits 0, 1 and 3 and ends back at 2, so switching both up and down is counted.
    for (float choice : { 0.0f, 1.0f, 3.0f, 2.0f })
    {
        setReal (*p, farrow::pOversampling, choice);
        audio.run ("full board, oversampling " + std::to_string ((int) choice), 6);
    }

    // A changed tempo, then none: std::nullopt leaves the play head with no bpm to report.
    audio.head.bpm = 77.0;
    audio.run ("tempo change", 2);
    audio.head.bpm = std::nullopt;
    audio.run ("no tempo", 2);

    setReal (*p, farrow::pBypass, 1.0f);
    audio.run ("Bypass on", 4);
    setReal (*p, farrow::pBypass, 0.0f);
    audio.run ("Bypass off", 4);
    // The last argument true sends blocks through processBlockBypassed, as a host bypass does.
    audio.run ("host bypass", 4, 512, true);
    audio.run ("host bypass ended", 4);

    // Single-sample blocks run 700 times; 33 is an odd size, and 4096 is the prepared maximum.
    for (int block : { 1, 33, 4096 })
        audio.run ("blocks of " + std::to_string (block), block == 1 ? 700 : 4, block);

    setReal (*p, farrow::pLimiter, 0.0f);
    setReal (*p, farrow::pDcBlock, 0.0f);
    audio.run ("limiter and DC blocker off", 4);
    // Blocks after releaseResources must not allocate either.
    p->releaseResources();
    audio.run ("after releaseResources", 4);

    EXPECT_TRUE (audio.found.empty()) << "allocations on the audio thread:\n" << audio.report();
}

// Every factory board preset restored while audio runs in short host blocks at 4x
// and at 8x: the pedals switched in start on lines that were never cleared.
TEST_F (AudioThreadAllocation, NoneWhileFactoryPresetsAreRestored)
{
    // A 32-sample maximum, so every run here uses 32-sample blocks.
    auto p = makePrepared (48000.0, 2, 32);
    AudioThread audio (*p, 2, 32);
    for (float oversampling : { 2.0f, 3.0f })
    {
        setReal (*p, farrow::pOversampling, oversampling);
        audio.run ("oversampling switch", 40, 32);
        for (int preset = 0; preset < (int) farrow::factory::chainPresets().size(); ++preset)
        {
            juce::String error;
            // Loaded on the test thread between blocks; each preset then gets 50 blocks of 32,
            // 1600 samples.
            ASSERT_TRUE (p->loadFactoryPreset (preset, error)) << error;
            // Past the fade out, the switch and into the fade in.
            audio.run ("factory preset " + std::to_string (preset) + " at choice "
                           + std::to_string ((int) oversampling),
                       50, 32);
        }
    }
    EXPECT_TRUE (audio.found.empty()) << "allocations on the audio thread:\n" << audio.report();
}

// A mono host, with its one-channel buffers.
TEST_F (AudioThreadAllocation, NoneInAMonoHost)
{
    // A 44.1 kHz mono set-up, with the processor expected to report one output channel.
    auto p = makePrepared (44100.0, 1, 1024);
    ASSERT_EQ (p->getTotalNumOutputChannels(), 1);
    AudioThread audio (*p, 1, 1024);
    const auto list = farrow::dsp::pedalList();
    // Every fifth catalogue entry, each placed in slot 2.
    for (size_t i = 0; i < list.size(); i += 5)
    {
        setReal (*p, slotParam (2, farrow::offType), (float) list[i]->id);
        audio.run (std::string (list[i]->name) + " in a mono host", 3, 1024);
    }
    EXPECT_TRUE (audio.found.empty()) << "allocations on the audio thread:\n" << audio.report();
}
