/*
 * Runs the compressor and limiter kinds on a stereo pair in place. CompressorPedal works out,
 * sample by sample, a gain reduction in dB from a linked stereo level and moves it towards its
 * target with separate attack and release rates; it can add a grit tanh over the whole call at the
 * end. LimiterPedal applies a gliding drive, then splits each call into runs of 64 and branches on
 * its flavour; every flavour except Clipper follows a gain envelope of ceiling over peak. Each
 * process copies its states into locals and stores them back at the end, and both setSampleRate
 * methods call reset.
 */
#include "engine/pedals/DynamicsPedals.h"

#include "engine/PedalKinds.h"
#include "engine/Simd.h"

#include <algorithm>
#include <cmath>

namespace farrow::dsp
{

const CompressorPedal::Voice& CompressorPedal::voiceFor (int flavour) noexcept
{
    // Rows follow the Flavour enum, and fields follow Voice: ratio, knee, attack, side-chain
    // high-pass Hz, RMS window ms, opto, grit. For example, Glue is 2:1 with a 10 dB knee, 30 ms
    // attack, a 100 Hz side-chain high-pass and a 10 ms RMS window.
    static const Voice voices[] = {
        { 4.0f, 6.0f, 5.0f, 0.0f, 0.0f, false, false },      // Comp
        { 20.0f, 2.0f, 0.3f, 0.0f, 0.0f, false, true },      // Squash
        { 2.0f, 10.0f, 30.0f, 100.0f, 10.0f, false, false }, // Glue
        { 3.0f, 12.0f, 10.0f, 0.0f, 20.0f, true, false },    // Opto
    };
    // A flavour out of range takes the nearest row: -1 gives Comp and 7 gives Opto. The row is
    // static, so the reference kept in voice stays valid.
    return voices[std::clamp (flavour, 0, 3)];
}

CompressorPedal::CompressorPedal (int flavour)
    : voice (voiceFor (flavour)), ratio (voice.ratio), attackMs (voice.attackMs), kneeDb (voice.kneeDb)
{
}

void CompressorPedal::setSampleRate (double sampleRate)
{
    rate = sampleRate;
    thresholdCoefficient = smoothingCoefficient (rate);
    // Voices with no side-chain high-pass still get a cutoff of at least 10 Hz; process only runs
    // the filter when the voice's cutoff is above 0.
    sidechain.setFrequency (std::max ((double) voice.sidechainHighPassHz, 10.0), rate);
    // The reset sets snap, so the next process starts the threshold at its target instead of
    // gliding to it.
    reset();
}

void CompressorPedal::reset()
{
    sidechain.clear();
    meanSquare = 0.0f;
    reduction = 0.0f;
    reported = 0.0f;
    snap = true;
}

void CompressorPedal::setExtras (const float* x)
{
    if (x == nullptr)
        return;

    // Ratio runs from 1.5 to 20 and attack from 0.1 ms to 100 ms. The knee runs up to 18 dB,
    // floored at 0.01 so the knee formula never divides by zero, and makeup runs from -12 to +12
    // dB.
    ratio = 1.5f + 18.5f * clamp01 (x[0]);
    attackMs = 0.1f * std::pow (1000.0f, clamp01 (x[1]));
    kneeDb = std::max (18.0f * clamp01 (x[2]), 0.01f);
    makeupDb = (2.0f * clamp01 (x[3]) - 1.0f) * 12.0f;
}

void CompressorPedal::process (float* left, float* right, int n, float amount, float releaseKnob)
{
    const float thresholdTarget = -36.0f * clamp01 (amount);
    if (snap)
    {
        threshold = thresholdTarget;
        snap = false;
    }

    // This gives 30 ms at knob 0 and 30 * (1000/30) = 1000 ms at knob 1.
    const double releaseMs = 30.0 * std::pow (1000.0 / 30.0, (double) clamp01 (releaseKnob));
    const float attack = smoothingFractionMs (attackMs, rate);
    const float release = smoothingFractionMs (releaseMs, rate);
    const bool rms = voice.rmsMs > 0.0f;
    const float window = rms ? smoothingFractionMs (voice.rmsMs, rate) : 0.0f;
    const bool highPass = voice.sidechainHighPassHz > 0.0f;
    // The share of the overshoot removed: at a ratio of 4 the slope is 0.75, so a signal 8 dB over
    // gets 6 dB of reduction.
    const float slope = 1.0f - 1.0f / ratio;
    const float halfKnee = 0.5f * kneeDb;

    float g = reduction;
    float deepest = 0.0f;
    // The states in locals over the loop, where they stay in registers.
    float thresholdNow = threshold, square = meanSquare;
    OnePole filter = sidechain;

    for (int i = 0; i < n; ++i)
    {
        thresholdNow += (thresholdTarget - thresholdNow) * thresholdCoefficient;

        float sl = left[i], sr = right[i];
        if (highPass)
        {
            sl = filter.highPass (sl, 0);
            sr = filter.highPass (sr, 1);
        }

        // Linked detection on the louder channel, so both channels get the same gain.
        float level = std::max (std::abs (sl), std::abs (sr));
        if (rms)
        {
            square += (level * level - square) * window;
            if (square < 1.0e-20f)
                square = 0.0f;
            level = std::sqrt (square);
        }

        // The 1e-9 keeps the log finite on silence, where the level reads as -180 dB.
        const float over = 20.0f * std::log10 (level + 1.0e-9f) - thresholdNow;
        float target = 0.0f;
        // Inside the knee the reduction is quadratic and meets the straight line at over =
        // halfKnee. For example, with a 6 dB knee, a ratio of 4 and over = 0: 3 * 3 / 12 * 0.75 =
        // 0.5625 dB.
        if (over >= halfKnee)
            target = over * slope;
        else if (over > -halfKnee)
            target = (over + halfKnee) * (over + halfKnee) / (2.0f * kneeDb) * slope;

        if (target > g)
        {
            g += (target - g) * attack;
        }
        else
        {
            float q = release;
            if (voice.opto)
                q *= std::clamp (0.4f + 0.35f * g, 0.4f, 2.5f);
            g += (target - g) * std::min (q, 1.0f);
        }
        if (g < 1.0e-6f)
            g = 0.0f;
        // Reported through reductionDb as the deepest reduction reached during this call.
        deepest = std::max (deepest, g);

        // The automatic make-up is 55% of the slope times the threshold depth. For example, at -20
        // dB and a ratio of 4 it gives 20 * 0.75 * 0.55 = 8.25 dB, before makeupDb and the
        // reduction g are applied.
        const float gain = dbToGain (-thresholdNow * slope * 0.55f + makeupDb - g);
        left[i] *= gain;
        right[i] *= gain;
    }

    if (voice.grit)
    {
        // Nothing above reads the output, so the grit's tanh runs over the whole
        // call, a batch of samples at a time.
        const auto grit = [] (simd::Floats y) { return simd::tanh (simd::Floats (0.8f) * y) * simd::Floats (1.25f); };
        simd::forEachBatch (left, n, grit);
        simd::forEachBatch (right, n, grit);
    }

    threshold = thresholdNow;
    meanSquare = square;
    sidechain = filter;
    reduction = g;
    reported = deepest;
}

//==============================================================================
LimiterPedal::LimiterPedal (int f) : flavour (std::clamp (f, 0, 3)) {}

void LimiterPedal::setSampleRate (double sampleRate)
{
    rate = sampleRate;
    // The reset recomputes the glide coefficient for the new rate.
    reset();
}

void LimiterPedal::reset()
{
    smoothing = smoothingCoefficient (rate);
    // The next process starts drive and Soft at their targets.
    driveSnap = softSnap = true;
    envelope = 1.0f;
    reported = 0.0f;
}

void LimiterPedal::setExtras (const float* x)
{
    if (x != nullptr)
        ceiling = std::pow (10.0f, -12.0f * (1.0f - clamp01 (x[0])) / 20.0f);
}

void LimiterPedal::process (float* left, float* right, int n, float gainKnob, float second)
{
    // The drive runs from 0 to 24 dB, which is about 1 to 15.85 in linear gain.
    const float driveTarget = std::pow (10.0f, 24.0f * clamp01 (gainKnob) / 20.0f);
    const float softTarget = clamp01 (second);
    if (driveSnap)
    {
        drive = driveTarget;
        driveSnap = false;
    }
    if (softSnap)
    {
        soft = softTarget;
        softSnap = false;
    }

    // The release is 10 ms at Soft 0 and 800 ms at 1; Maximize takes 0.3 of that, 3 ms to 240 ms.
    const double releaseMs = 10.0 * std::pow (80.0, (double) softTarget) * (flavour == maximize ? 0.3 : 1.0);
    const float release = smoothingFractionMs (releaseMs, rate);
    const float vintageAttack = (float) smoothingFraction (0.0015, rate);
    const float c = ceiling;
    // Maximize's rounding is bounded at 1.4 times the ceiling, so the envelope and the clamp still
    // do the limiting.
    const float shaperScale = 1.4f * c;
    float e = envelope;
    float lowest = 1.0f;

    // A run at a time: the glides and the drive, then each tanh a batch of samples
    // at a time, with the envelope between them where there is one.
    using simd::Floats;
    constexpr int maxRun = 64;
    const Floats ceilingLanes (c), shaperLanes (shaperScale), one (1.0f);
    float driveNow = drive, softNow = soft; // in locals, where they stay in registers
    const int kind = flavour;
    for (int done = 0; done < n;)
    {
        const int count = std::min (n - done, maxRun);
        float* const l = left + done;
        float* const r = right + done;
        done += count;

        // The envelope: down at once (a moment late for the Vintage), up with the release.
        const auto follow = [&] (float target)
        {
            if (target < e)
            {
                e = kind == vintage ? e + (target - e) * vintageAttack : target;
            }
            else
            {
                e += (target - e) * release;
                if (1.0f - e < 1.0e-6f)
                    e = 1.0f;
            }
        };

        if (kind == limiter)
        {
            // No tanh: the whole chain in one pass.
            for (int i = 0; i < count; ++i)
            {
                driveNow += (driveTarget - driveNow) * smoothing;
                softNow += (softTarget - softNow) * smoothing;
                const float xl = l[i] * driveNow, xr = r[i] * driveNow;
                const float peak = std::max (std::abs (xl), std::abs (xr));
                // The target gain brings the peak down to the ceiling: for example, c = 0.89 and a
                // peak of 1.78 give 0.5.
                follow (peak > c ? c / peak : 1.0f);
                l[i] = std::clamp (xl * e, -c, c);
                r[i] = std::clamp (xr * e, -c, c);
                // lowest holds the smallest gain in the call, which becomes the reported
                // reduction.
                lowest = std::min (lowest, e);
            }
            continue;
        }

        float softs[maxRun], peaks[maxRun];
        for (int i = 0; i < count; ++i)
        {
            driveNow += (driveTarget - driveNow) * smoothing;
            softNow += (softTarget - softNow) * smoothing;
            softs[i] = softNow;
            l[i] *= driveNow;
            r[i] *= driveNow;
            peaks[i] = std::max (std::abs (l[i]), std::abs (r[i]));
        }

        if (kind == clipper)
        {
            // A square cut at Soft 0, a rounded one at 1, no gain riding.
            const auto clip = [&] (Floats x, int i)
            {
                const Floats q = x / ceilingLanes;
                const Floats h = xsimd::select (q < -one, -one, xsimd::select (one < q, one, q));
                // h is the hard clip of x / c. Soft blends it towards tanh: 0 gives a square cut
                // and 1 gives c * tanh(x / c).
                return (h + (simd::tanh (q) - h) * simd::loadFirst (softs + i, count - i)) * ceilingLanes;
            };
            simd::forEachBatch (l, count, clip);
            simd::forEachBatch (r, count, clip);
            // Clipper rides no gain, so its reported reduction is c / peak for peaks above the
            // ceiling.
            for (int i = 0; i < count; ++i)
                if (peaks[i] > c)
                    lowest = std::min (lowest, c / peaks[i]);
            continue;
        }

        float shaped[maxRun];
        if (kind == maximize)
        {
            // The peaks rounded first.
            const auto round = [&] (Floats x) { return simd::tanh (x / shaperLanes) * shaperLanes; };
            simd::forEachBatch (l, count, round);
            simd::forEachBatch (r, count, round);
            for (int i = 0; i < count; ++i)
                shaped[i] = std::max (std::abs (l[i]), std::abs (r[i]));
        }
        else
        {
            std::copy (peaks, peaks + count, shaped);
        }

        float envelopes[maxRun];
        for (int i = 0; i < count; ++i)
        {
            // The share of the peak that Maximize's rounding already took off, so the reported
            // reduction includes it.
            const float preShaping = kind == maximize && peaks[i] > c ? shaped[i] / peaks[i] : 1.0f;
            follow (shaped[i] > c ? c / shaped[i] : 1.0f);

            envelopes[i] = e;
            // Vintage is not clamped here; its envelope is kept for the tanh below.
            if (kind != vintage)
            {
                // Nothing gets past.
                l[i] = std::clamp (l[i] * e, -c, c);
                r[i] = std::clamp (r[i] * e, -c, c);
            }
            lowest = std::min (lowest, preShaping * e);
        }

        if (kind == vintage)
        {
            // What slips through is rounded.
            const auto round = [&] (Floats x, int i)
            { return simd::tanh (x * simd::loadFirst (envelopes + i, count - i) / ceilingLanes) * ceilingLanes; };
            simd::forEachBatch (l, count, round);
            simd::forEachBatch (r, count, round);
        }
    }

    drive = driveNow;
    soft = softNow;
    envelope = e;
    // For example, lowest = 0.5 reports 6.02 dB; the 1e-4 floor caps the reading at 80 dB.
    reported = std::max (0.0f, -20.0f * std::log10 (std::max (lowest, 1.0e-4f)));
}

//==============================================================================
namespace kinds
{
    // The flavour is clamped to 0..3 in each constructor.
    std::unique_ptr<Pedal> makeCompressor (int flavour) { return std::make_unique<CompressorPedal> (flavour); }
    std::unique_ptr<Pedal> makeLimiter (int flavour) { return std::make_unique<LimiterPedal> (flavour); }
} // namespace kinds

} // namespace farrow::dsp
