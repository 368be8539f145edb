/*
 * Runs the reverb as a feedback delay network, one short run at a time. voiceFor supplies each
 * flavour's constants. layout takes every line from the slot's pool and records whether all of
 * them got real memory; forget zeroes their contents and filter states. process maps the knobs to
 * a decay time and a damping frequency, and sets each line's feedback from its length. It then
 * cuts the block into runs no longer than the shortest tap, so processRun can read every tap of a
 * run first, compute the run with the lines in SIMD lanes, and write everything back at the end.
 */
#include "engine/pedals/ReverbPedal.h"

#include "engine/PedalKinds.h"
#include "engine/Simd.h"

#include <algorithm>
#include <cmath>

namespace farrow::dsp
{

const ReverbPedal::Voice& ReverbPedal::voiceFor (int flavour) noexcept
{
    // Fields follow the order of Voice: line count, line lengths in ms, decay range in seconds,
    // allpass count and lengths, allpass gain, default pre-delay, modulation depth in ms and rate
    // in Hz, damping range in Hz, default low cut, spring flag and output gain. Only the first
    // `lines` and `allpasses` lengths are read.
    static const Voice voices[] = {
        // Room
        { 8,
          { 11.3f, 14.9f, 18.1f, 21.7f, 25.3f, 29.9f, 33.1f, 37.7f },
          0.2f,
          2.0f,
          2,
          { 4.3f, 6.1f },
          0.6f,
          0.0f,
          0.0f,
          0.0f,
          2000.0f,
          14000.0f,
          80.0f,
          false,
          1.0f },
        // Hall
        { 8,
          { 41.3f, 47.9f, 53.3f, 61.1f, 67.7f, 74.3f, 83.9f, 96.7f },
          1.0f,
          14.0f,
          3,
          { 7.9f, 11.3f, 5.1f },
          0.65f,
          18.0f,
          0.35f,
          0.6f,
          1500.0f,
          12000.0f,
          60.0f,
          false,
          1.1f },
        // Plate
        { 8,
          { 7.3f, 9.7f, 12.1f, 14.9f, 17.3f, 20.9f, 24.1f, 28.7f },
          0.4f,
          7.0f,
          4,
          { 1.9f, 3.1f, 4.7f, 6.7f },
          0.7f,
          0.0f,
          0.12f,
          1.1f,
          3000.0f,
          18000.0f,
          120.0f,
          false,
          1.0f },
        // Spring
        { 3,
          { 33.7f, 41.9f, 53.3f },
          0.8f,
          5.0f,
          1,
          { 2.3f },
          0.5f,
          0.0f,
          0.0f,
          0.0f,
          2500.0f,
          6000.0f,
          150.0f,
          true,
          2.0f },
    };
    // A flavour outside 0..3 takes the nearest end, so -1 plays Room and 9 plays Spring.
    return voices[std::clamp (flavour, 0, 3)];
}

ReverbPedal::ReverbPedal (int flavour)
    : voice (voiceFor (flavour)), preDelayMs (voice.preDelayMs), lowCutHz (voice.lowCutHz)
{
    layout(); // the spare until memory arrives, so that even an unprepared instance is safe
}

void ReverbPedal::setExtras (const float* x)
{
    if (x == nullptr)
        return;

    // Extras arrive as 0..1 fractions; pre-delay spans 0..100 ms.
    preDelayMs = 100.0f * clamp01 (x[0]);
    // 20 Hz times 50 to the fraction gives 20..1000 Hz; a fraction of 0.5 gives about 141 Hz.
    lowCutHz = 20.0f * std::pow (50.0f, clamp01 (x[1]));
    width = clamp01 (x[2]);
    // Modulation depth from 0 to 2, the 200 % that networkSeconds leaves room for.
    modScale = 2.0f * clamp01 (x[3]);
}

namespace
{
    /** The seconds of each line: the tap plus room for the modulation swing at its
        widest (Mod at 200 %) and a millisecond to spare. */
    double networkSeconds (const ReverbPedal::Voice& v, int i) noexcept
    {
        return v.lineMs[i] * 0.001 + v.modMs * 0.004 + 0.001;
    }

    /** The right channel's allpasses are 7 % longer than the left's, which
        decorrelates the two inputs of the network. */
    double allpassSeconds (const ReverbPedal::Voice& v, int channel, int k) noexcept
    {
        return v.allpassMs[k] * (channel == 0 ? 0.001 : 0.00107);
    }
} // namespace

int ReverbPedal::memoryNeeded (double sampleRate) const
{
    // Two lines of 0.102 s each, the length layout takes for preLines.
    double seconds = 0.204; // the two pre-delay lines
    for (int i = 0; i < voice.lines; ++i)
        seconds += networkSeconds (voice, i);
    for (int k = 0; k < voice.allpasses; ++k)
        seconds += 2.0 * (allpassSeconds (voice, 1, k) + 0.0005);
    return (int) (sampleRate * seconds) + 576;
}

void ReverbPedal::Tap::place (Line newLine, int wanted, int lowest) noexcept
{
    line = newLine;
    // The upper bound is never below lowest, so the clamp range stays ordered. A wanted 1982 on
    // the 8-float spare gives 8.
    delay = std::clamp (wanted, lowest, std::max (line.length, lowest));
    // The old position may lie past the end of a shorter new line, so it restarts at 0.
    if (position >= line.length)
        position = 0;
}

void ReverbPedal::layout()
{
    // complete falls to false as soon as one tap lands on the spare, and process stays silent
    // until a later layout gets all the memory.
    complete = true;
    auto take = [this] (Tap& tap, double seconds, int wanted, int lowest)
    {
        tap.place (takeLine (seconds), wanted, lowest);
        complete = complete && tap.line.data != spare;
    };

    for (int i = 0; i < voice.lines; ++i)
        take (lines[i], networkSeconds (voice, i), (int) std::lround (voice.lineMs[i] * 0.001 * rate), 2);

    for (int channel = 0; channel < 2; ++channel)
    {
        for (int k = 0; k < voice.allpasses; ++k)
        {
            const double seconds = allpassSeconds (voice, channel, k);
            // The line gets half a millisecond more than the tap, and the tap itself is at least 1
            // sample.
            take (allpasses[channel][k], seconds + 0.0005, (int) std::lround (seconds * rate), 1);
        }
        // 0.102 s holds the 100 ms maximum pre-delay with two milliseconds to spare.
        take (preLines[channel], 0.102, 2, 2);
    }

    lowCut.setFrequency (lowCutHz, rate);
    designedLowCut = lowCutHz;

    // The spring's three chirp allpasses. Each frequency is held under 0.49 of the rate, so at low
    // rates the design stays below Nyquist.
    const double springHz[3] = { 3200.0, 2600.0, 2100.0 };
    for (int i = 0; i < 3; ++i)
        springCoefficient[i] = allpassCoefficient (std::min (springHz[i], 0.49 * rate), rate);

    // The per-sample fraction by which the pre-delay glides toward its target, for a 40 ms
    // smoothing time.
    preDelayCoefficient = (float) smoothingFraction (0.04, rate);
}

void ReverbPedal::forget()
{
    for (auto& line : lines)
    {
        // Clears each line's one-pole state along with its contents.
        line.damping = 0.0f;
        restart (line.line);
    }
    for (auto& channel : allpasses)
        for (auto& tap : channel)
            restart (tap.line);
    for (auto& pre : preLines)
        restart (pre.line);
    lowCut.clear();
    std::fill (&springIn[0][0], &springIn[0][0] + 3 * springStages, 0.0f);
    std::fill (&springOut[0][0], &springOut[0][0] + 3 * springStages, 0.0f);
    snap = true;
    // A negative value makes the next process take the pre-delay target at once, with no glide.
    preDelay = -1.0f;
    // Zero never equals a low cut of at least 20 Hz, so the next process redesigns the filter.
    designedLowCut = 0.0f;
    modPhase = 0.0;
}

void ReverbPedal::process (float* left, float* right, int n, float decayKnob, float toneKnob)
{
    clearIfNeeded();
    // A network whose lines share the spare would run away, so the reverb outputs zeros instead.
    if (! complete)
    {
        std::fill (left, left + n, 0.0f);
        std::fill (right, right + n, 0.0f);
        return;
    }

    // Both knobs map exponentially. Hall's 1..14 s at a knob of 0.5 gives 14^0.5 ≈ 3.74 s; tone
    // maps the same way between toneMin and toneMax.
    const float decayTarget = voice.decayMin * std::pow (voice.decayMax / voice.decayMin, clamp01 (decayKnob));
    const float toneTarget = voice.toneMin * std::pow (voice.toneMax / voice.toneMin, clamp01 (toneKnob));
    // The first block after a reset jumps to the targets. Later blocks glide with a 20 ms time
    // spread over n samples.
    if (snap)
    {
        decay = decayTarget;
        tone = toneTarget;
        snap = false;
    }
    else
    {
        const float c = (float) smoothingFraction (0.02, rate, n);
        decay += (decayTarget - decay) * c;
        tone += (toneTarget - tone) * c;
    }

    const int count = voice.lines;
    double energy = 0.0;
    for (int i = 0; i < count; ++i)
    {
        // The gain per pass that makes a signal circling this line fall 60 dB in decay seconds.
        // Worked: a 41.3 ms line with a 2 s decay gives 10^-0.062 ≈ 0.867.
        const double h = std::pow (10.0, -3.0 * voice.lineMs[i] * 0.001 / decay);
        lines[i].feedback = (float) h;
        energy += 1.0 - h * h;
    }
    // Output gain falls as the decay grows. With every h at 0.867, the mean of 1 − h² is about
    // 0.248 and its root about 0.50, which is then scaled by voice.gain.
    const float outputGain = (float) std::sqrt (energy / count) * voice.gain;
    const float damping = OnePole::coefficient (tone, rate);

    if (lowCutHz != designedLowCut)
    {
        lowCut.setFrequency (lowCutHz, rate);
        designedLowCut = lowCutHz;
    }
    // Negative only after construction or forget, so the first run starts at the target.
    if (preDelay < 0.0f)
        preDelay = preDelayMs;

    // Runs short enough that nothing in the network or the diffusion reads what
    // the run itself writes: the whole run's taps can be read first, then worked
    // out sample by sample with the lines side by side in SIMD lanes, then written.
    int longestRun = maxRun;
    for (int i = 0; i < count; ++i)
        longestRun = std::min (longestRun, lines[i].delay - 1); // a modulated read reaches 1 nearer
    for (const auto& channel : allpasses)
        for (int k = 0; k < voice.allpasses; ++k)
            longestRun = std::min (longestRun, channel[k].delay);
    // The floor of 1 keeps the loop advancing. At 22.05 kHz Plate's 1.9 ms left allpass is 42
    // samples, so runs are 42 long.
    longestRun = std::max (longestRun, 1);

    for (int done = 0; done < n;)
    {
        // The last run takes whatever remains of the block.
        const int run = std::min (n - done, longestRun);
        processRun (left + done, right + done, run, outputGain, damping);
        done += run;
    }
}

void ReverbPedal::Tap::readAhead (float* out, int count) const noexcept
{
    // Sample k reads delay back from position + k, after k more writes: silence
    // while the line has not yet been written that far back since its reset.
    const int silent = std::clamp (delay - line.written, 0, count);
    // Worked: delay 100 with 70 samples written and a count of 64 gives 30 zeros, then 34 samples
    // from position − 70 on.
    std::fill (out, out + silent, 0.0f);

    int from = position - delay + silent;
    // Wrapped once into 0..length − 1.
    from = from < 0 ? from + line.length : (from >= line.length ? from - line.length : from);
    for (int k = silent; k < count;)
    {
        // Copies up to the end of the ring, then continues from index 0.
        const int stretch = std::min (count - k, line.length - from);
        std::copy (line.data + from, line.data + from + stretch, out + k);
        k += stretch;
        from = 0;
    }
}

void ReverbPedal::Tap::writeRun (const float* in, int stride, int count) noexcept
{
    for (int k = 0; k < count; ++k)
    {
        // The stride lets one call take a column of an interleaved array, as processRun does with
        // writes[j][i] and stride maxLines.
        line.data[position] = in[k * stride];
        if (++position >= line.length)
            position = 0;
    }
    // written saturates at the length, which is all readAhead needs to tell silence from data.
    line.written = std::min (line.written + count, line.length);
}

void ReverbPedal::processRun (float* left, float* right, int n, float outputGain, float damping) noexcept
{
    using simd::Floats;
    constexpr int laneCount = (int) Floats::size;
    // The number of lane groups that hold every network line: 2 with 4 lanes, 1 with 8.
    constexpr int groups = (maxLines + laneCount - 1) / laneCount;
    static_assert (laneCount >= 3, "the spring's three lines share one batch");

    const int count = voice.lines;
    const float a = voice.allpassGain;

    // Pre-delay, sample by sample. The pre-delay lines are written even while they
    // are out of the path, so that turning the pre-delay up plays what came in just
    // now, never what was left there long ago.
    // (States that change per sample are kept in locals over the loops, where the
    // compiler keeps them in registers.)
    float diffused[2][maxRun];
    {
        // Working copies, stored back after the loop.
        Tap preLeft = preLines[0], preRight = preLines[1];
        float glided = preDelay;
        for (int j = 0; j < n; ++j)
        {
            glided += (preDelayMs - glided) * preDelayCoefficient;
            // The delayed path stays in use while either the glide or its target is above 0.02 ms.
            // Turning the pre-delay to zero therefore glides down before switching to the dry
            // input.
            const bool usePreDelay = glided > 0.02f || preDelayMs > 0.02f;
            // Never under 2 samples, the same floor the network taps keep, because this sample is
            // written only after the read.
            const double preSamples = std::max (glided * 0.001 * rate, 2.0);

            if (usePreDelay)
                hermiteRead (preLeft.line, preLeft.position, preRight.line, preRight.position, preSamples,
                             diffused[0][j], diffused[1][j]);
            else
            {
                diffused[0][j] = left[j];
                diffused[1][j] = right[j];
            }
            preLeft.write (left[j]);
            preRight.write (right[j]);
        }
        preLines[0] = preLeft;
        preLines[1] = preRight;
        preDelay = glided;
    }

    // Diffusion: each allpass over the whole run, a batch of samples at a time.
    const Floats gain (a);
    for (int ch = 0; ch < 2; ++ch)
        for (int k = 0; k < voice.allpasses; ++k)
        {
            auto& ap = allpasses[ch][k];
            float delayed[maxRun], into[maxRun];
            ap.readAhead (delayed, n);
            // The Schroeder allpass: v = x − g·d goes into the line, and g·v + d replaces the
            // sample in diffused, so each allpass feeds the next in place. Reading the whole run
            // first holds because the run is no longer than this allpass's delay.
            simd::forEachBatch (diffused[ch], n,
                                [&] (Floats x, int j)
                                {
                                    const Floats d = simd::loadFirst (delayed + j, n - j);
                                    const Floats v = x - gain * d;
                                    simd::storeFirst (v, into + j, n - j);
                                    return gain * v + d;
                                });
            ap.writeRun (into, 1, n);
        }

    // The network's taps for the whole run, sample by sample, the lines side by side.
    alignas (Floats::arch_type::alignment()) float taps[maxRun][maxLines] = {};
    // Room and Spring have a modMs of 0, so only Hall and Plate sway, and only while the Mod extra
    // is above zero.
    const bool modulated = voice.modMs > 0.0f && modScale > 0.0f;
    const int opposite = count / 2;
    float waves[maxRun];
    const double phaseStep = voice.modHz / rate;
    double turns = modPhase;
    // The phase is kept in turns, wrapped to 0..1 and carried in modPhase across runs, and stored
    // as radians for simd::sin.
    for (int j = 0; j < n; ++j)
    {
        turns += phaseStep;
        if (turns >= 1.0)
            turns -= 1.0;
        waves[j] = (float) (2.0 * pi * turns);
    }
    modPhase = turns;
    // Turned into sines only when they are used.
    if (modulated)
        simd::forEachBatch (waves, n, [] (Floats angle) { return simd::sin (angle); });

    for (int i = 0; i < count; ++i)
    {
        auto& line = lines[i];
        if (modulated && (i == 0 || i == opposite))
        {
            // The opposite line sways half a cycle apart.
            const double swing = voice.modMs * modScale * 0.001 * rate;
            Line view = line.line;
            int position = line.position;
            for (int j = 0; j < n; ++j)
            {
                const double sway = 1.0 + (double) (i == 0 ? waves[j] : -waves[j]);
                taps[j][i] = hermiteRead (view, position, line.delay + sway * swing);
                // Steps a copy of the write count and position per sample, as the writes after the
                // run will do, leaving the line itself untouched.
                view.written = std::min (view.written + 1, view.length);
                if (++position >= view.length)
                    position = 0;
            }
        }
        else
        {
            float run[maxRun];
            // Unmodulated lines read their run in one go, then transpose it so that each sample's
            // lines sit side by side.
            line.readAhead (run, n);
            for (int j = 0; j < n; ++j)
                taps[j][i] = run[j];
        }
    }

    // Per sample: (the spring's chirp,) damping, the decay gain, the rotated
    // Householder matrix, and the output taps.
    alignas (Floats::arch_type::alignment()) float lanes[maxLines] = {};
    Floats state[groups], feedback[groups];
    // Lanes past count keep the zeros of the initializer, so unused lanes carry zero state and
    // zero feedback.
    for (int i = 0; i < count; ++i)
        lanes[i] = lines[i].damping;
    for (int g = 0; g < groups; ++g)
        state[g] = Floats::load_aligned (lanes + g * laneCount);
    for (int i = 0; i < count; ++i)
        lanes[i] = lines[i].feedback;
    for (int g = 0; g < groups; ++g)
        feedback[g] = Floats::load_aligned (lanes + g * laneCount);

    Floats springCoefficients (0.0f), springInputs[springStages], springOutputs[springStages];
    if (voice.spring)
    {
        std::fill (lanes, lanes + maxLines, 0.0f);
        // The three spring lines fill lanes 0..2 of group 0.
        std::copy (springCoefficient, springCoefficient + 3, lanes);
        springCoefficients = Floats::load_aligned (lanes);
        for (int s = 0; s < springStages; ++s)
        {
            for (int i = 0; i < 3; ++i)
                lanes[i] = springIn[i][s];
            springInputs[s] = Floats::load_aligned (lanes);
            for (int i = 0; i < 3; ++i)
                lanes[i] = springOut[i][s];
            springOutputs[s] = Floats::load_aligned (lanes);
        }
    }

    const Floats damp (damping);
    const float spread = 2.0f / (float) count;
    OnePole cut = lowCut; // in a local, where it stays in registers
    alignas (Floats::arch_type::alignment()) float writes[maxRun][maxLines];

    for (int j = 0; j < n; ++j)
    {
        alignas (Floats::arch_type::alignment()) float o[maxLines];
        for (int g = 0; g < groups; ++g)
        {
            Floats tap = Floats::load_aligned (taps[j] + g * laneCount);
            if (voice.spring && g == 0)
            {
                // The chirp of a spring: high frequencies arrive late.
                for (int s = 0; s < springStages; ++s)
                {
                    // A first-order allpass, y = c·x + x₁ − c·y₁, applied springStages times in a
                    // row to each spring line.
                    const Floats y = springCoefficients * tap + springInputs[s] - springCoefficients * springOutputs[s];
                    springInputs[s] = tap;
                    springOutputs[s] = y;
                    tap = y;
                }
            }

            // A trapezoidal one-pole low-pass: v is the step toward the input, low is the output,
            // and the state moves on by a second v. The line's feedback then scales low.
            const Floats v = (tap - state[g]) * damp;
            const Floats low = state[g] + v;
            state[g] = low + v;
            (low * feedback[g]).store_aligned (o + g * laneCount);
        }

        float sum = 0.0f;
        for (int i = 0; i < count; ++i)
            sum += o[i];

        const float l = diffused[0][j], r = diffused[1][j];
        // Spring sends the mono average into every lane; the other flavours spread left and right
        // across the lanes through simd::stereo.
        const Floats u = voice.spring ? Floats (0.5f * (l + r)) : simd::stereo (l, r);
        // The Householder reflection I − (2/N)·11ᵀ plus the input. With every o at 1 and N = 8,
        // the sum is 8, the spread is 0.25 and each write is 1 − 2 = −1 before u.
        const Floats spreadSum (spread * sum);
        for (int g = 0; g < groups; ++g)
            (Floats::load_aligned (o + g * laneCount) - spreadSum + u).store_aligned (writes[j] + g * laneCount);

        float tl, tr;
        if (voice.spring)
        {
            tl = o[0] + 0.5f * o[1] - 0.3f * o[2];
            tr = o[2] + 0.5f * o[1] - 0.3f * o[0];
        }
        else
        {
            // Left takes the even lines and right the odd ones, with alternating signs. This reads
            // o[0..7], the eight lines Room, Hall and Plate have.
            tl = o[0] - o[2] + o[4] - o[6];
            tr = o[1] - o[3] + o[5] - o[7];
        }

        const float yl = cut.highPass (tl, 0) * outputGain;
        const float yr = cut.highPass (tr, 1) * outputGain;
        const float mid = 0.5f * (yl + yr);
        // Width 1 leaves the output as it is; width 0 leaves only the mid.
        const float side = 0.5f * (yl - yr) * width;
        left[j] = mid + side;
        right[j] = mid - side;
    }

    // The local filter state goes back to the member.
    lowCut = cut;

    // Each line i's output goes round into line i + 1.
    for (int i = 0; i < count; ++i)
        lines[i + 1 < count ? i + 1 : 0].writeRun (&writes[0][i], maxLines, n);

    // The damping states return to the lines through the aligned lanes buffer.
    for (int g = 0; g < groups; ++g)
        state[g].store_aligned (lanes + g * laneCount);
    for (int i = 0; i < count; ++i)
        lines[i].damping = lanes[i];

    if (voice.spring)
        for (int s = 0; s < springStages; ++s)
        {
            // The spring stage states return through lanes as well.
            springInputs[s].store_aligned (lanes);
            for (int i = 0; i < 3; ++i)
                springIn[i][s] = lanes[i];
            springOutputs[s].store_aligned (lanes);
            for (int i = 0; i < 3; ++i)
                springOut[i][s] = lanes[i];
        }
}

namespace kinds
{
    // Flavours outside 0..3 end up as Room or Spring through voiceFor.
    std::unique_ptr<Pedal> makeReverb (int flavour) { return std::make_unique<ReverbPedal> (flavour); }
} // namespace kinds

} // namespace farrow::dsp
