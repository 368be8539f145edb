#pragma once

#include <vector>

namespace farrow::dsp
{

/*  The pedal contract.

    Every pedal kind derives from Pedal, and the Board drives all of them through
    this interface, always in this order:

    1. Construction, by the catalogue factory, while the processor is built. Every
       instance lives as long as the processor; a slot owns one instance of every
       catalogue entry.
    2. At every host preparation: setMemory (the slot's delay pool), then
       prepare (8 x host rate, 256). prepare is the only call that may allocate,
       and it never runs while audio is processed.
    3. At every rate change (preparation, oversampling switch): setSampleRate with
       the running rate, then reset.
    4. When the Board switches a slot to an instance, and in Board::reset: reset.
    5. Per chunk, while the instance is the slot's current pedal: setThirdKnob for
       kinds that take over the slot Level; then, while it fades in, sounds or
       fades out: setExtras, setTempo, process, reductionDb.

    process works in place on two distinct buffers of 1..256 samples; drive and
    character are the slot's two main knobs, normalised. Nothing but prepare may
    allocate, lock or wait. A kind that needs delay memory asks for it through
    memoryNeeded and is handed a block of the slot's pool through setMemory (see
    LinePedal); every other kind owns all of its state as plain members.
*/
class Pedal
{
public:
    virtual ~Pedal() = default;

    virtual void prepare (double sampleRate, int maxBlock) = 0;
    virtual void setSampleRate (double sampleRate) = 0;
    virtual void reset() = 0;
    virtual void process (float* left, float* right, int numSamples, float drive, float character) = 0;

    /** The slot Level in dB (-24..12), for kinds whose catalogue entry names a third knob. */
    virtual void setThirdKnob (float) {}
    /** Four values X1..X4 in 0..1 (a negative parameter already replaced by the default). */
    virtual void setExtras (const float*) {}
    virtual void setTempo (double) {}
    /** Current gain reduction in dB, a positive number. */
    virtual float reductionDb() const { return 0.0f; }
    /** Floats of delay memory the kind needs at this sample rate. */
    virtual int memoryNeeded (double) const { return 0; }
    /** Hands over a block of the slot's pool; the block belongs to the Board. */
    virtual void setMemory (float*, int) {}
};

/** A line carved out of the delay memory: its first sample, its length, and how
    much of it holds samples written since the kind's last reset. Everything further
    back reads as silence, exactly as if the line had been zeroed at the reset: a
    switch to the kind costs nothing, where zeroing a delay's lines at 8x on a
    192 kHz host would take milliseconds of one audio block. */
struct Line
{
    float* data = nullptr;
    int length = 0;
    int written = 0; // samples written since the reset, at most length

    /** Writes x at the ring's write position and counts it. */
    void write (int position, float x) noexcept
    {
        data[position] = x;
        if (written < length)
            ++written;
    }
};

/*  Base of the kinds that run delay lines.

    All instances of one slot share that slot's pool and lay their lines out from
    its start, so their lines overlap. That is sound because a slot runs one pedal
    at a time and every switch to an instance resets it, and a reset marks every
    line of the instance unwritten (each kind's forget calls restart on its lines):
    from then on a line reads only what the instance itself wrote into it, and
    silence beyond that, whatever another instance left in the memory.
*/
class LinePedal : public Pedal
{
public:
    void prepare (double sampleRate, int maxBlock) override;
    void setSampleRate (double sampleRate) override;
    void reset() override;
    void setMemory (float* pool, int size) override;

    /** Carves the kind's lines out of the memory for the current rate. */
    virtual void layout() = 0;
    /** Clears positions, filter states and smoothing, and restarts every line (so
        that it reads silence until written again); the memory itself is not touched. */
    virtual void forget() = 0;

    /** Floats of the memory the current lines take, from its start. */
    int memoryInUse() const noexcept { return used; }

protected:
    /** First step of every process: after a reset, clears the spare. */
    void clearIfNeeded() noexcept;

    /** Marks a line unwritten since now, for forget. The spare is cleared at the
        next process instead, and the lines that share it read it whole. */
    void restart (Line& line) const noexcept { line.written = line.data == spare ? line.length : 0; }

    /** A line of ceil(seconds x rate) + 8 floats (8 when that is below 1), or the
        8-float spare when it does not fit in the memory. Call only from layout(). */
    Line takeLine (double seconds) noexcept;

    double rate = 48000.0;
    float* memory = nullptr;
    int memorySize = 0;
    int used = 0;
    bool external = false;
    bool needsClear = true;
    std::vector<float> ownMemory;
    float spare[8] = {};
};

namespace detail
{
    /** Where a Hermite read of delaySamples lands: the whole part D (limited to
        2 .. length - 3, a NaN read as 2), the fraction, and the four indices from
        D - 1 to D + 2 back. */
    struct HermiteTaps
    {
        int whole, i0, i1, i2, i3;
        float fraction;

        HermiteTaps (int length, int writePos, double delaySamples) noexcept
        {
            // Written so that a NaN delay reads 2 back: it must never reach the
            // conversion to int, whose result would index anywhere.
            const double d =
                delaySamples > 2.0 ? (delaySamples < length - 3 ? delaySamples : (double) (length - 3)) : 2.0;
            whole = (int) d;
            fraction = (float) (d - whole);

            // The sample D back and its neighbours, each wrapped once: D lies in 2 .. length - 3.
            i1 = writePos - whole;
            if (i1 < 0)
                i1 += length;
            i0 = i1 + 1 < length ? i1 + 1 : 0;
            i2 = i1 > 0 ? i1 - 1 : length - 1;
            i3 = i2 > 0 ? i2 - 1 : length - 1;
        }

        float read (const Line& line) const noexcept
        {
            float y0 = line.data[i0];
            float y1 = line.data[i1];
            float y2 = line.data[i2];
            float y3 = line.data[i3];
            if (whole + 2 > line.written)
            {
                // Young since a reset: what lies beyond the written part is silence.
                y0 = whole - 1 <= line.written ? y0 : 0.0f;
                y1 = whole <= line.written ? y1 : 0.0f;
                y2 = whole + 1 <= line.written ? y2 : 0.0f;
                y3 = 0.0f;
            }

            const float f = fraction;
            const float c1 = 0.5f * (y2 - y0);
            const float c2 = y0 - 2.5f * y1 + 2.0f * y2 - 0.5f * y3;
            const float c3 = 0.5f * (y3 - y0) + 1.5f * (y1 - y2);
            return ((c3 * f + c2) * f + c1) * f + y1;
        }
    };
} // namespace detail

/** 4-point cubic Hermite (Catmull-Rom) read of a ring line.

    writePos is the index the next sample will be written to (0 .. length - 1), so the
    newest sample is 1 back. The delay (in samples) is limited to 2 .. length - 3
    before use (a NaN delay reads 2 back); the result interpolates from the sample D
    back towards D + 1 back by the fraction. A sample not written since the kind's
    reset reads as 0. Inline: it is the inner loop of every delay-line kind. */
inline float hermiteRead (const Line& line, int writePos, double delaySamples) noexcept
{
    if (line.data == nullptr || line.length < 5)
        return 0.0f;
    return detail::HermiteTaps (line.length, writePos, delaySamples).read (line);
}

/** The same read from two lines, such as a kind's left and right line. When they run
    in step (one length, one write position, as much written), the taps are found once. */
inline void hermiteRead (const Line& a, int writeA, const Line& b, int writeB, double delaySamples, float& fromA,
                         float& fromB) noexcept
{
    if (a.length != b.length || writeA != writeB || a.written != b.written || a.data == nullptr || b.data == nullptr
        || a.length < 5)
    {
        fromA = hermiteRead (a, writeA, delaySamples);
        fromB = hermiteRead (b, writeB, delaySamples);
        return;
    }
    const detail::HermiteTaps taps (a.length, writeA, delaySamples);
    fromA = taps.read (a);
    fromB = taps.read (b);
}

} // namespace farrow::dsp
