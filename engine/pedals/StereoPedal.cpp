/*
 * Changes the stereo image in one of four flavours, set only in the constructor. width scales the
 * side of a mid/side split; haas delays one channel by 0.5..40 ms; spreader and wide add a side
 * made from the mid through an allpass chain set against the chains on the direct channels.
 * process redesigns any filter whose extra changed, then runs the flavour's routine. snapAmount
 * and nextAmount share the smoothed amount. glide holds the side-filter frequency for width and
 * wide, but the delay time for haas.
 */
#include "engine/pedals/StereoPedal.h"

#include "engine/PedalKinds.h"

#include <algorithm>
#include <cmath>

namespace farrow::dsp
{

namespace
{
    /** Fourth-order crossover: two sections in series on each branch, the second
        with separate states for the two branches. */
    void split (Svf* sections, float x, float& lowBand, float& highBand) noexcept
    {
        // Process and layout give both sections the same Butterworth frequency, so each branch
        // gets that response twice.
        float band;
        const float low = sections[0].tick (x, 0, band);
        // The high band follows from x = low + k·band + high, so one tick yields both outputs.
        const float high = x - sections[0].k * band - low;
        lowBand = sections[1].lowPass (low, 0);
        highBand = sections[1].highPass (high, 1);
    }
} // namespace

void StereoPedal::AllpassChain::design (double start, double rate) noexcept
{
    stages = 0;
    // Turning points at start, 4×, 16× and so on, up to 0.42 of the rate. At 48 kHz a start of 2.5
    // Hz gives 2.5, 10, 40, 160, 640, 2560 and 10240 Hz, as far as maxStages allows.
    for (double f = start; stages < maxStages && f <= 0.42 * rate; f *= 4.0)
        c[stages++] = allpassCoefficient (f, rate);
}

void StereoPedal::AllpassChain::clear() noexcept
{
    std::fill (std::begin (x1), std::end (x1), 0.0f);
    std::fill (std::begin (y1), std::end (y1), 0.0f);
}

// A flavour outside 0..3 takes the nearest end.
StereoPedal::StereoPedal (int f) : flavour (std::clamp (f, 0, 3))
{
    layout(); // the spare until memory arrives, so that even an unprepared instance is safe
}

void StereoPedal::setExtras (const float* x)
{
    if (x == nullptr)
        return;

    switch (flavour)
    {
        case haas:
            // At or above the halfway point the right channel is delayed; below it, the left.
            rightSide = x[0] >= 0.5f;
            // 20..500 Hz. processHaas treats 20 Hz as off through its 20.5 test.
            bassMonoHz = 20.0f * std::pow (25.0f, clamp01 (x[1]));
            // 1000..20000 Hz; at 20000 the toned tests skip the low-pass.
            toneHz = 1000.0f * std::pow (20.0f, clamp01 (x[2]));
            break;
        case spreader:
            low = clamp01 (x[0]);
            mid = clamp01 (x[1]);
            high = clamp01 (x[2]);
            // The low/mid split spans 80..800 Hz; the mid/high split stays at the 2500 Hz set in
            // layout.
            lowSplitHz = 80.0f * std::pow (10.0f, clamp01 (x[3]));
            break;
        case wide:
            toneHz = 1000.0f * std::pow (20.0f, clamp01 (x[0]));
            break;
        default:
            break;
    }
}

// 44 ms holds the longest Haas delay, 0.0005 × 80 = 40 ms, plus 64 floats.
int StereoPedal::memoryNeeded (double sampleRate) const { return (int) (0.044 * sampleRate) + 64; }

void StereoPedal::layout()
{
    line = takeLine (0.044);
    if (position >= line.length)
        position = 0;

    // The side chain C runs at twice the frequencies of the direct chains, so
    // that its phase runs against theirs.
    chainA.design (2.5, rate);
    chainB.design (2.5, rate);
    chainC.design (5.0, rate);

    splitHigh[0].setFrequency (2500.0, Svf::butterworth, rate);
    splitHigh[1].setFrequency (2500.0, Svf::butterworth, rate);
    amountCoefficient = smoothingCoefficient (rate);
}

void StereoPedal::forget()
{
    restart (line);
    chainA.clear();
    chainB.clear();
    chainC.clear();
    for (auto& s : splitLow)
        s.clear();
    for (auto& s : splitHigh)
        s.clear();
    sideFilter.clear();
    toneFilter.clear();
    bassSplit.clear();
    amountSnap = glideSnap = true;
    // Zero differs from every frequency the extras give, so process redesigns each filter on the
    // next block.
    designedTone = designedSplit = designedBass = designedSide = 0.0f;
}

void StereoPedal::snapAmount (float target) noexcept
{
    // Only the first block after a reset jumps; afterwards nextAmount glides sample by sample.
    if (amountSnap)
    {
        amount = target;
        amountSnap = false;
    }
}

void StereoPedal::glideSideFilter (float targetHz, int n) noexcept
{
    if (glideSnap)
    {
        glide = targetHz;
        glideSnap = false;
    }
    else
    {
        // A 20 ms glide spread over n samples; the filter is redesigned only when the value moved.
        glide += (targetHz - glide) * (float) smoothingFraction (0.02, rate, n);
    }

    if (glide != designedSide)
    {
        sideFilter.setFrequency (glide, rate);
        designedSide = glide;
    }
}

void StereoPedal::process (float* left, float* right, int n, float knob1, float knob2)
{
    clearIfNeeded();

    if (toneHz != designedTone)
    {
        toneFilter.setFrequency (std::min (toneHz, 20000.0f), rate);
        designedTone = toneHz;
    }
    if (bassMonoHz != designedBass)
    {
        bassSplit.setFrequency (bassMonoHz, rate);
        designedBass = bassMonoHz;
    }
    if (lowSplitHz != designedSplit)
    {
        splitLow[0].setFrequency (lowSplitHz, Svf::butterworth, rate);
        splitLow[1].setFrequency (lowSplitHz, Svf::butterworth, rate);
        designedSplit = lowSplitHz;
    }

    const float k1 = clamp01 (knob1), k2 = clamp01 (knob2);
    switch (flavour)
    {
        case width:
            processWidth (left, right, n, k1, k2);
            break;
        case haas:
            processHaas (left, right, n, k1, k2);
            break;
        default:
            // Spreader and wide share processSpread, which tells them apart by flavour.
            processSpread (left, right, n, k1, k2);
            break;
    }
}

void StereoPedal::processWidth (float* left, float* right, int n, float k1, float k2) noexcept
{
    // 0..2: 0 makes the output mono, 1 leaves it as it is, 2 doubles the side.
    const float target = 2.0f * k1;
    snapAmount (target);
    // 20..500 Hz; a knob of 0.5 gives 20 × 5 = 100 Hz.
    glideSideFilter (20.0f * std::pow (25.0f, k2), n);
    // At the bottom the side high-pass is skipped; above it the side loses its lows, so the bass
    // stays mono.
    const bool bassMono = glide > 20.5f;

    for (int i = 0; i < n; ++i)
    {
        const float m = 0.5f * (left[i] + right[i]);
        float s = nextAmount (target) * 0.5f * (left[i] - right[i]);
        if (bassMono)
            s = sideFilter.highPass (s, 0);
        left[i] = m + s;
        right[i] = m - s;
    }
}

void StereoPedal::processSpread (float* left, float* right, int n, float k1, float k2) noexcept
{
    const float target = 1.5f * k1;
    snapAmount (target);

    float lowGain = 0.0f, midGain = 0.0f, highGain = 0.0f;
    if (flavour == wide)
    {
        glideSideFilter (20.0f * std::pow (50.0f, k2), n);
    }
    else
    {
        // The tilt runs −1..1. At knob 0 the low band is full, the mid half and the high zero; at
        // 0.5 all three follow their extras; at 1 the low is zero, the mid half and the high full.
        const float tilt = 2.0f * k2 - 1.0f;
        lowGain = (1.0f - std::max (tilt, 0.0f)) * low;
        midGain = (1.0f - 0.5f * std::abs (tilt)) * mid;
        highGain = (1.0f + std::min (tilt, 0.0f)) * high;
    }
    const bool toned = toneHz < 19990.0f;

    for (int i = 0; i < n; ++i)
    {
        // The side is the mid passed through chain C.
        float s = chainC.process (0.5f * (left[i] + right[i]));
        if (flavour == wide)
        {
            s = sideFilter.highPass (s, 0);
            if (toned)
                s = toneFilter.lowPass (s, 0);
        }
        else
        {
            float lowBand, rest, midBand, highBand;
            split (splitLow, s, lowBand, rest);
            split (splitHigh, rest, midBand, highBand);
            s = lowBand * lowGain + midBand * midGain + highBand * highGain;
        }
        s *= nextAmount (target);

        // Adding s to left and subtracting it from right cancels it in (L + R)/2.
        left[i] = chainA.process (left[i]) + s;
        right[i] = chainB.process (right[i]) - s;
    }
}

void StereoPedal::processHaas (float* left, float* right, int n, float k1, float k2) noexcept
{
    snapAmount (k2);
    // 0.5..40 ms; a knob of 0.5 gives about 4.47 ms.
    const float timeTarget = 0.0005f * std::pow (80.0f, k1);
    if (glideSnap)
    {
        glide = timeTarget;
        glideSnap = false;
    }
    // A per-sample glide fraction for a 60 ms time, so a time change sweeps instead of jumping.
    const float timeCoefficient = (float) smoothingFraction (0.06, rate);
    const bool bassMono = bassMonoHz > 20.5f;
    const bool toned = toneHz < 19990.0f;
    float* held = rightSide ? right : left;

    for (int i = 0; i < n; ++i)
    {
        const float a = nextAmount (k2);
        glide += (timeTarget - glide) * timeCoefficient;

        const float x = held[i];
        // Lows below bassMonoHz bypass the delay and stay in line with the other channel.
        const float lows = bassMono ? bassSplit.lowPass (x, 0) : 0.0f;
        const float h = x - lows;

        // Read before this sample is written. At 48 kHz the 0.5 ms minimum is 24 samples.
        float tap = hermiteRead (line, position, glide * rate);
        line.write (position, h);
        if (++position >= line.length)
            position = 0;

        if (toned)
            tap = toneFilter.lowPass (tap, 0);
        // lows + h is the dry input; the amount fades h toward the delayed, toned tap, from 0
        // (dry) to 1 (fully delayed).
        held[i] = lows + h + (tap - h) * a;
    }
}

namespace kinds
{
    std::unique_ptr<Pedal> makeStereo (int flavour) { return std::make_unique<StereoPedal> (flavour); }
} // namespace kinds

} // namespace farrow::dsp
