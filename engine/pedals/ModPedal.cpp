/*
 * Implements one modulation pedal whose flavour picks a row of a constant voice table; that row's
 * type chooses one of five algorithms. These are a modulated delay with one to three voices and
 * feedback, a pair of pitch shifters, a through-zero flanger, a random or sine-driven delay drift,
 * and a rotary speaker split into horn and drum. process glides the rate and depth, then
 * dispatches. Each algorithm copies its phases and depth into locals and works through the block
 * in runs of up to 64 samples: waves are computed in batches before the sample-by-sample line
 * reads and writes, and the state is stored back at the end. layout takes four lines sized to
 * match memoryNeeded, and forget clears them and restarts every phase and the random sequence.
 */
#include "engine/pedals/ModPedal.h"

#include "engine/DspMath.h"
#include "engine/PedalKinds.h"
#include "engine/Simd.h"

#include <algorithm>
#include <cmath>

namespace farrow::dsp
{

namespace
{
    using V = ModPedal;

    // type, voices, log sweep, base ms, depth ms, rate min..max Hz, depth rate Hz,
    // feedback, dry, wet, spread (turns), cross, shimmer, triangle
    constexpr ModPedal::Voice voices[ModPedal::numFlavours] = {
        { V::modulatedDelay, 1, false, 12.0f, 5.0f, 0.1f, 6.0f, 1.0f, 0.0f, 0.71f, 0.71f, 0.25f, 0.0f, 0.0f,
          false }, // Chorus
        { V::modulatedDelay, 3, false, 9.0f, 3.5f, 0.15f, 3.0f, 0.8f, 0.0f, 0.6f, 0.75f, 0.167f, 0.0f, 0.25f,
          false }, // Ensemble
        { V::modulatedDelay, 1, false, 8.0f, 1.4f, 0.2f, 1.5f, 0.6f, 0.0f, 0.8f, 0.55f, 0.5f, -0.3f, 0.0f,
          true }, // Dimension
        { V::pitchShifter, 1, false, 30.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.71f, 0.71f, 0.0f, 0.0f, 0.0f,
          false }, // Detune
        { V::modulatedDelay, 1, true, 0.4f, 7.0f, 0.05f, 5.0f, 0.0f, 0.55f, 0.71f, 0.6f, 0.1f, 0.0f, 0.0f,
          false }, // Flanger
        { V::modulatedDelay, 1, true, 0.15f, 4.0f, 0.03f, 2.0f, 0.0f, 0.88f, 0.5f, 0.35f, 0.0f, 0.0f, 0.0f,
          false },                                                                                               // Jet
        { V::throughZero, 1, false, 3.0f, 0.0f, 0.05f, 3.0f, 0.0f, 0.0f, 0.6f, 0.6f, 0.05f, 0.0f, 0.0f, false }, // Zero
        { V::modulatedDelay, 1, true, 0.8f, 12.0f, 0.02f, 8.0f, 0.0f, -0.9f, 0.5f, 0.35f, 0.25f, 0.0f, 0.0f,
          true }, // Metal
        { V::modulatedDelay, 1, false, 4.0f, 3.0f, 0.5f, 10.0f, 3.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f,
          false },                                                                                        // Vibrato
        { V::drift, 1, false, 12.0f, 6.0f, 0.2f, 4.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, false }, // Wow
        { V::rotarySpeaker, 1, false, 0.9f, 0.55f, 0.7f, 7.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.25f, 0.0f, 0.0f,
          false }, // Rotary
        { V::randomDrift, 1, false, 8.0f, 5.0f, 0.5f, 12.0f, 2.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f,
          false }, // Warble
    };

    // Any non-zero value works here, since the xorshift in processDrift keeps a zero state at
    // zero.
    constexpr std::uint32_t randomSeed = 305419896u; // 0x12345678
    constexpr float twoPiF = (float) (2.0 * pi);

    /** The most samples an algorithm works out together (a run): their phases and
        sines first, then its lines sample by sample. */
    constexpr int maxRun = 64;

    /** Calls f (left, right, n) for the consecutive runs of a call, n samples each. */
    template <typename Function>
    void forEachRun (float* left, float* right, int numSamples, Function&& f) noexcept
    {
        // The last run holds whatever is left: 150 samples go as 64, 64 and 22.
        for (int done = 0; done < numSamples; done += maxRun)
            f (left + done, right + done, std::min (numSamples - done, maxRun));
    }

    // Keeps the fractional part, also for negative phases: -0.25 becomes 0.75.
    inline double wrap (double phase) noexcept { return phase - std::floor (phase); }

    /** Sine and cosine of a phase in turns. Waves that run at fixed offsets from one
        phase are that phase's rotor turned on by each offset's rotor: one sine and
        cosine per sample instead of one per wave. */
    struct Rotor
    {
        float sin, cos;

        static Rotor at (double turns) noexcept
        {
            // The angle is placed in sine and replaced there by its sine, with the cosine written
            // to cosine.
            float sine = twoPiF * (float) turns, cosine;
            simd::sinesAndCosines (&sine, &cosine, 1);
            return { sine, cosine };
        }

        Rotor plus (const Rotor& offset) const noexcept
        {
            // Angle addition: the result is the rotor at the sum of both angles, so hornNow.plus
            // (spread) is the horn one spread further on.
            return { sin * offset.cos + cos * offset.sin, cos * offset.cos - sin * offset.sin };
        }
    };
} // namespace

const ModPedal::Voice& ModPedal::voiceFor (int flavour) noexcept
{
    return voices[std::clamp (flavour, 0, numFlavours - 1)];
}

ModPedal::ModPedal (int flavour) : voice (voiceFor (flavour)), feedbackNow (voice.feedback) {}

// 0.144 s is the sum of the four lines that layout takes, 64 + 8 + 64 + 8 ms, with 128 samples to
// spare; at 48000 Hz that is 7040 samples.
int ModPedal::memoryNeeded (double sampleRate) const { return (int) (0.144 * sampleRate) + 128; }

void ModPedal::layout()
{
    constexpr double seconds[4] = { 0.064, 0.008, 0.064, 0.008 }; // main, short, main, short
    for (int k = 0; k < 4; ++k)
    {
        lines[k].line = takeLine (seconds[k]);
        // A position left over from a longer line could point past the new line's end, so it
        // starts over.
        if (lines[k].pos >= lines[k].line.length)
            lines[k].pos = 0;
    }

    crossover.setFrequency (800.0, rate);
    // depthCoef is the per-sample step every algorithm uses to glide its depth toward depthTarget.
    depthCoef = smoothingCoefficient (rate);
}

void ModPedal::forget()
{
    for (auto& tap : lines)
        restart (tap.line);
    depthSnap = true;
    rateSnap = true;
    mainPhase = shimmerPhase = flutterPhase = drumPhase = 0.0;
    upPhase = downPhase = 0.0;
    // Zeroing the last wet keeps the first feedback write after a reset from carrying sound from
    // before it.
    previousWet[0] = previousWet[1] = 0.0f;
    // Once the extras have arrived, feedback jumps to their target instead of gliding there from
    // the voice's value.
    if (extrasReceived)
        feedbackNow = feedbackTarget;

    // The random voices repeat the same wander after every reset.
    randomState = randomSeed;
    // A holdLeft of 0 makes processDrift draw a new random value on its first sample.
    held = 0.0f;
    holdLeft = 0;
    randomSmoother.clear();
    crossover.clear();
}

void ModPedal::setExtras (const float* x) noexcept
{
    // Knob 0 gives -0.95, 0.5 gives 0 and 1 gives 0.95; until the first call, modulated delays use
    // the voice's own feedback.
    feedbackTarget = (2.0f * clamp01 (x[0]) - 1.0f) * 0.95f;
    // delayScale runs 0.5 to 2 and scales only the modulated delay's base time; stereoScale runs 0
    // to 2 and scales its channel offsets.
    delayScale = 0.5f + 1.5f * clamp01 (x[1]);
    stereoScale = 2.0f * clamp01 (x[2]);
    extrasReceived = true;
}

void ModPedal::updateRate (float rateKnob, int numSamples) noexcept
{
    // The rate is exponential between the voice's limits: Chorus (0.1 to 6 Hz) at a knob of 0.5
    // runs at about 0.77 Hz. A voice with no maximum, such as Detune, runs at 1 Hz.
    const double target =
        voice.rateMax > 0.0f
            ? voice.rateMin * std::pow ((double) voice.rateMax / voice.rateMin, (double) clamp01 (rateKnob))
            : 1.0;

    if (rateSnap)
    {
        rateNow = target;
        // The drum always aims at 0.85 of the horn's rate.
        drumRateNow = 0.85 * target;
        rateSnap = false;
    }
    else if (voice.type == rotarySpeaker)
    {
        // The rotors speed up and slow down over seconds, the drum slower than the horn.
        rateNow += (target - rateNow) * smoothingFraction (1.2, rate, numSamples);
        drumRateNow += (0.85 * target - drumRateNow) * smoothingFraction (2.5, rate, numSamples);
    }
    else
    {
        // Other types follow the knob quickly: 0.05 here against the rotary's 1.2 and 2.5.
        rateNow += (target - rateNow) * smoothingFraction (0.05, rate, numSamples);
    }
}

void ModPedal::process (float* left, float* right, int numSamples, float rateKnob, float depthKnob) noexcept
{
    clearIfNeeded();
    updateRate (rateKnob, numSamples);

    // depthTarget is read by each algorithm's per-sample glide; the snap after a reset starts
    // depth at the knob instead.
    depthTarget = clamp01 (depthKnob);
    if (depthSnap)
    {
        depthNow = depthTarget;
        depthSnap = false;
    }

    // Fast rates get proportionally less depth.
    const double limit = voice.depthRate / rateNow;
    // Chorus has a depthRate of 1 Hz, so at 4 Hz its depth is limited to 0.25, and at or below 1
    // Hz it keeps all of it. A voice with depthRate 0 is never limited. Only the modulated delay
    // and drift algorithms take this limit.
    const float depthLimit = voice.depthRate > 0.0f && limit < 1.0 ? (float) limit : 1.0f;

    switch (voice.type)
    {
        case pitchShifter:
            // Detune reads the rate knob as its detune amount and the depth knob (through
            // depthNow) as its stereo spread.
            processDetune (left, right, numSamples, rateKnob);
            break;
        case throughZero:
            processThroughZero (left, right, numSamples);
            break;
        case drift:
        case randomDrift:
            processDrift (left, right, numSamples, depthLimit);
            break;
        case rotarySpeaker:
            processRotary (left, right, numSamples);
            break;
        default:
            processModulatedDelay (left, right, numSamples, depthLimit);
            break;
    }
}

void ModPedal::processModulatedDelay (float* left, float* right, int numSamples, float depthLimit) noexcept
{
    if (extrasReceived)
        feedbackNow += (feedbackTarget - feedbackNow) * (float) smoothingFraction (0.02, rate, numSamples);

    const int count = voice.voices;
    // The sum of several voices is scaled by 1/sqrt(count): three voices give about 0.577.
    const float norm = 1.0f / std::sqrt ((float) count);
    const double ms = 0.001 * rate;
    const double step = rateNow / rate;
    // Only the base is scaled by delayScale; the sweep depth is not.
    const float base = voice.baseMs * delayScale;
    // This is used only by log sweeps, where the delay runs from base up to base times
    // depthMs/baseMs: Flanger goes from 0.4 to 7 ms at a delayScale of 1.
    const float logRatio = std::log (voice.depthMs / voice.baseMs);
    const float shimmer = voice.shimmer, depthMs = voice.depthMs;
    const float fb = feedbackNow, dry = voice.dry, wet = voice.wet, cross = voice.cross;
    const bool triangle = voice.triangle, logSweep = voice.logSweep;

    // Where each channel's and voice's wave starts, in turns.
    double offset[2][3] {};
    Rotor offsetRotor[2][3] {}, shimmerRotor[2][3] {};
    for (int c = 0; c < 2; ++c)
        for (int v = 0; v < count; ++v)
        {
            // One channel's voices sit evenly around the cycle (a third of a turn apart for
            // three). The right channel is moved on by stereoScale times spread turns, so Chorus
            // at a stereoScale of 1 is a quarter turn ahead.
            offset[c][v] = wrap (c * (double) stereoScale * voice.spread + (double) v / count);
            offsetRotor[c][v] = Rotor::at (offset[c][v]);
            // These offsets are fixed, so each voice's shimmer runs out of step with the others.
            shimmerRotor[c][v] = Rotor::at (0.21 * c + 0.37 * v);
        }

    // The lines and the feedback's source in locals over the loops, where the
    // compiler keeps them in registers.
    Tap channelLine[2] = { lines[leftMain], lines[rightMain] };
    float lastWet[2] = { previousWet[0], previousWet[1] };
    float depth = depthNow;
    double phase = mainPhase, shimmerAt = shimmerPhase;

    // A run at a time: first everything that does not depend on the lines (the
    // glides and phases sample by sample, the waves and delays a batch of samples at
    // a time), then the reads and writes of the lines sample by sample.
    using simd::Floats;
    forEachRun (left, right, numSamples,
                [&] (float* const l, float* const r, const int n)
                {
                    double phases[maxRun];
                    float depths[maxRun], mainSin[maxRun], mainCos[maxRun], shimmerSin[maxRun], shimmerCos[maxRun];
                    for (int j = 0; j < n; ++j)
                    {
                        depth += (depthTarget - depth) * depthCoef;
                        phase = wrap (phase + step);
                        // The shimmer wave runs 5.83 times as fast as the main wave.
                        shimmerAt = wrap (shimmerAt + 5.83 * step);
                        depths[j] = depth * depthLimit;
                        phases[j] = phase;
                        mainSin[j] = twoPiF * (float) phase;
                        shimmerSin[j] = twoPiF * (float) shimmerAt;
                    }

                    // Triangle voices need only the phase, so the sines are skipped.
                    if (! triangle)
                        simd::sinesAndCosines (mainSin, mainCos, n);
                    if (shimmer > 0.0f)
                        simd::sinesAndCosines (shimmerSin, shimmerCos, n);

                    // Each channel's and voice's delay in ms.
                    float delays[2][3][maxRun];
                    for (int c = 0; c < 2; ++c)
                        for (int v = 0; v < count; ++v)
                        {
                            float* delay = delays[c][v];
                            // The triangle is 1 at a phase of 0, 0 at a quarter turn and -1 at
                            // half a turn, with the voice's offset added first.
                            if (triangle)
                                for (int j = 0; j < n; ++j)
                                    delay[j] = std::abs ((float) wrap (offset[c][v] + phases[j]) - 0.5f) * 4.0f - 1.0f;
                            else
                            {
                                // The main rotor turned on by the voice's offset: its sine.
                                const Floats os (offsetRotor[c][v].sin), oc (offsetRotor[c][v].cos);
                                // This uses sin(a + b) = sin a cos b + cos a sin b, in batches of
                                // Floats::size, with the last batch given only the samples left.
                                for (int j = 0; j < n; j += (int) Floats::size)
                                    simd::storeFirst (simd::loadFirst (mainSin + j, n - j) * oc
                                                          + simd::loadFirst (mainCos + j, n - j) * os,
                                                      delay + j, n - j);
                            }

                            if (shimmer > 0.0f)
                            {
                                const Floats ss (shimmerRotor[c][v].sin), sc (shimmerRotor[c][v].cos), mix (shimmer),
                                    keep (1.0f - shimmer);
                                simd::forEachBatch (delay, n,
                                                    [&] (Floats wave, int j)
                                                    {
                                                        const Floats shimmerWave =
                                                            simd::loadFirst (shimmerSin + j, n - j) * sc
                                                            + simd::loadFirst (shimmerCos + j, n - j) * ss;
                                                        // The wave becomes a blend, weighted by shimmer, of
                                                        // the main and shimmer waves: Ensemble's 0.25 keeps
                                                        // three quarters of the main wave.
                                                        return wave * keep + shimmerWave * mix;
                                                    });
                            }

                            if (logSweep)
                            {
                                // A wave of -1 gives base and +1 at full depth gives base times
                                // depthMs/baseMs, so equal steps of the wave are equal ratios of
                                // delay.
                                for (int j = 0; j < n; ++j)
                                    delay[j] = base * std::exp (logRatio * depths[j] * (delay[j] + 1.0f) * 0.5f);
                            }
                            else
                            {
                                // A linear sweep swings depthMs around base, with each voice 1.9
                                // ms further back: Ensemble at a delayScale of 1 centres on 9,
                                // 10.9 and 12.8 ms and swings 3.5 ms.
                                const Floats start (base + 1.9f * (float) v), swing (depthMs);
                                simd::forEachBatch (
                                    delay, n,
                                    [&] (Floats wave, int j)
                                    { return start + swing * simd::loadFirst (depths + j, n - j) * wave; });
                            }
                        }

                    for (int j = 0; j < n; ++j)
                    {
                        float wetOut[2];
                        for (int c = 0; c < 2; ++c)
                        {
                            float sum = 0.0f;
                            for (int v = 0; v < count; ++v)
                                sum += channelLine[c].read (delays[c][v][j] * ms);
                            wetOut[c] = sum * norm;
                        }

                        const float inL = l[j], inR = r[j];
                        // What goes round again stays below 5, whatever the feedback.
                        channelLine[0].write (inL + fb * softLimit (lastWet[0], 4.0f));
                        channelLine[1].write (inR + fb * softLimit (lastWet[1], 4.0f));
                        // lastWet is updated only after the writes, so feedback always uses the
                        // wet of the sample before.
                        lastWet[0] = wetOut[0];
                        lastWet[1] = wetOut[1];

                        // cross adds the other channel's wet: Dimension's -0.3 mixes it in
                        // inverted.
                        l[j] = inL * dry + (wetOut[0] + cross * wetOut[1]) * wet;
                        r[j] = inR * dry + (wetOut[1] + cross * wetOut[0]) * wet;
                    }
                });

    // The local copies are stored back so the next call resumes the lines, feedback, depth and
    // phases where this one stopped.
    lines[leftMain] = channelLine[0];
    lines[rightMain] = channelLine[1];
    previousWet[0] = lastWet[0];
    previousWet[1] = lastWet[1];
    depthNow = depth;
    mainPhase = phase;
    shimmerPhase = shimmerAt;
}

void ModPedal::processDetune (float* left, float* right, int numSamples, float detuneKnob) noexcept
{
    // Two pitch shifters, one a few cents up and one as far down; each reads two taps
    // half a cycle apart whose sin^2 weights sum to 1, so a tap jumps back only while
    // it is silent.
    const double cents = 3.0 + 37.0 * clamp01 (detuneKnob);
    // At the top of the knob, 40 cents, upRatio is about 1.0234 and downRatio about 0.9772.
    const double upRatio = std::pow (2.0, cents / 1200.0);
    const double downRatio = std::pow (2.0, -cents / 1200.0);
    // The 30 ms window is 1440 samples at 48000 Hz.
    const double window = voice.baseMs * 0.001 * rate;
    // A tap's delay falls by window times upStep, which is upRatio - 1, each sample, so it moves
    // through the line at upRatio samples per sample. The down tap's delay grows by 1 - downRatio
    // each sample.
    const double upStep = (upRatio - 1.0) / window;
    const double downStep = (1.0 - downRatio) / window;
    const float dry = voice.dry, wet = voice.wet;

    float spread = depthNow;
    double up = upPhase, down = downPhase;

    forEachRun (left, right, numSamples,
                [&] (float* const l, float* const r, const int n)
                {
                    // The run's phases, then each one's sin^2 weight.
                    double ups[maxRun], downs[maxRun];
                    float upWeights[maxRun], downWeights[maxRun];
                    for (int j = 0; j < n; ++j)
                    {
                        up = wrap (up + upStep);
                        down = wrap (down + downStep);
                        ups[j] = up;
                        downs[j] = down;
                        // These angles become sin^2 weights below, which are 0 where the phase
                        // wraps and that tap's delay jumps.
                        upWeights[j] = (float) (pi * up);
                        downWeights[j] = (float) (pi * down);
                    }
                    const auto squaredSine = [] (simd::Floats angle)
                    {
                        const simd::Floats s = simd::sin (angle);
                        return s * s;
                    };
                    simd::forEachBatch (upWeights, n, squaredSine);
                    simd::forEachBatch (downWeights, n, squaredSine);

                    for (int j = 0; j < n; ++j)
                    {
                        spread += (depthTarget - spread) * depthCoef;
                        // The second tap is half a cycle on, and sin^2 of its angle is 1 minus the
                        // first's, so weighting it by 1 - weight gives the same blend.
                        const double upOther = wrap (ups[j] + 0.5), downOther = wrap (downs[j] + 0.5);
                        const float upWeight = upWeights[j], downWeight = downWeights[j];

                        // The up shifter's delay falls (the pitch rises); the down shifter's rises.
                        const double upDelayA = (1.0 - ups[j]) * window + 2.0,
                                     upDelayB = (1.0 - upOther) * window + 2.0;
                        // The delays span 2 to window + 2 samples, so no read comes closer than
                        // two samples.
                        const double downDelayA = downs[j] * window + 2.0, downDelayB = downOther * window + 2.0;

                        float upCopy[2], downCopy[2];
                        for (int c = 0; c < 2; ++c)
                        {
                            const Tap& line = lines[c == 0 ? leftMain : rightMain];
                            upCopy[c] = line.read (upDelayA) * upWeight + line.read (upDelayB) * (1.0f - upWeight);
                            downCopy[c] =
                                line.read (downDelayA) * downWeight + line.read (downDelayB) * (1.0f - downWeight);
                        }

                        const float inL = l[j], inR = r[j];
                        lines[leftMain].write (inL);
                        lines[rightMain].write (inR);

                        // Spread 0: both sides get both copies; 1: the left the copy above, the right the one below.
                        const float o = 0.5f + 0.5f * spread;
                        l[j] = inL * dry + (upCopy[0] * o + downCopy[0] * (1.0f - o)) * wet;
                        r[j] = inR * dry + (downCopy[1] * o + upCopy[1] * (1.0f - o)) * wet;
                    }
                });

    // The spread glide doubles as depthNow, so Detune's spread carries over between calls like the
    // other algorithms' depth.
    depthNow = spread;
    upPhase = up;
    downPhase = down;
}

void ModPedal::processThroughZero (float* left, float* right, int numSamples) noexcept
{
    // The moving copy passes through a fixed one 3 ms back, which is the dry reference.
    const double fixed = voice.baseMs * 0.001 * rate;
    const double step = rateNow / rate;
    const float dry = voice.dry, wet = voice.wet;
    // Zero's spread of 0.05 turn puts the right side's wave 18 degrees ahead.
    const Rotor spread = Rotor::at (voice.spread);

    float depth = depthNow;
    double phase = mainPhase;

    forEachRun (left, right, numSamples,
                [&] (float* const l, float* const r, const int n)
                {
                    float depths[maxRun], sine[maxRun], cosine[maxRun];
                    for (int j = 0; j < n; ++j)
                    {
                        depth += (depthTarget - depth) * depthCoef;
                        phase = wrap (phase + step);
                        depths[j] = depth;
                        sine[j] = twoPiF * (float) phase;
                    }
                    simd::sinesAndCosines (sine, cosine, n);

                    for (int j = 0; j < n; ++j)
                    {
                        // The factor of 0.98 keeps the moving delay between 0.02 and 1.98 times
                        // the fixed one at full depth, so it never reaches zero; it crosses the
                        // fixed tap whenever the sine passes 0.
                        const double swing = 0.98 * depths[j];
                        const Rotor wave { sine[j], cosine[j] };
                        const double movingL = (1.0 + swing * wave.sin) * fixed;
                        const double movingR = (1.0 + swing * wave.plus (spread).sin) * fixed;

                        // Both parts are read from the line, so the dry reference also lags the
                        // input by the fixed delay.
                        const float outL = lines[leftMain].read (fixed) * dry + lines[leftMain].read (movingL) * wet;
                        const float outR = lines[rightMain].read (fixed) * dry + lines[rightMain].read (movingR) * wet;

                        passThroughMainLines (l[j], r[j], outL, outR);
                    }
                });

    depthNow = depth;
    mainPhase = phase;
}

void ModPedal::processDrift (float* left, float* right, int numSamples, float depthLimit) noexcept
{
    // Held random values, smoothed by a one-pole: a slow wander for Wow (with a sine
    // and a flutter under it), a quicker one alone for Warble.
    const bool isWow = voice.type == drift;
    // The smoother's corner follows the rate, with a floor of 1 Hz: Wow at 0.5 Hz still smooths at
    // 1 Hz.
    const double smoothHz = (isWow ? 2.0 : 3.0) * rateNow;
    randomSmoother.setFrequency (std::max (smoothHz, 1.0), rate);
    // This is the number of samples each value is held: Wow at 1 Hz and 48000 Hz holds 24000
    // samples, two values per cycle, while Warble holds one value per cycle.
    const int holdLength = std::max (1, (int) (rate / (rateNow * (isWow ? 2.0 : 1.0))));

    const double ms = 0.001 * rate;
    const double step = rateNow / rate;
    const double flutterStep = 7.3 / rate;
    const float dry = voice.dry, wet = voice.wet;

    float depth = depthNow;
    double phase = mainPhase, flutter = flutterPhase;

    forEachRun (left, right, numSamples,
                [&] (float* const l, float* const r, const int n)
                {
                    // The glide, and Wow's two waves (Warble has none).
                    float depths[maxRun], wave[maxRun], flutterWave[maxRun];
                    for (int j = 0; j < n; ++j)
                    {
                        depth += (depthTarget - depth) * depthCoef;
                        depths[j] = depth;
                    }
                    if (isWow)
                    {
                        for (int j = 0; j < n; ++j)
                        {
                            phase = wrap (phase + step);
                            flutter = wrap (flutter + flutterStep);
                            wave[j] = twoPiF * (float) phase;
                            flutterWave[j] = twoPiF * (float) flutter;
                        }
                        simd::sines (wave, n);
                        simd::sines (flutterWave, n);
                    }

                    for (int j = 0; j < n; ++j)
                    {
                        if (holdLeft > 1)
                        {
                            --holdLeft;
                        }
                        else
                        {
                            // A 13, 17, 5 xorshift of the 32-bit state.
                            randomState ^= randomState << 13;
                            randomState ^= randomState >> 17;
                            randomState ^= randomState << 5;
                            // The top 24 bits over 2^24 give 0 up to just under 1, which is mapped
                            // to -1 up to just under 1.
                            held = (float) ((double) (randomState >> 8) * (1.0 / 16777216.0) * 2.0 - 1.0);
                            holdLeft = holdLength;
                        }

                        // One smoother, on its channel 0, feeds both sides, so left and right get
                        // the same delay.
                        const float wander = randomSmoother.lowPass (held, 0);
                        // Wow mixes 0.65 of the sine, 0.35 of the wander and 0.06 of a fixed 7.3
                        // Hz flutter, so m stays within plus or minus 1.06.
                        const float m = isWow ? 0.65f * wave[j] + 0.35f * wander + 0.06f * flutterWave[j] : wander;
                        // Wow at full depth with no limit sweeps 12 ms plus or minus about 6.4 ms;
                        // delayScale is not applied here.
                        const double delay = (voice.depthMs * depths[j] * depthLimit * m + voice.baseMs) * ms;

                        const float outL = l[j] * dry + lines[leftMain].read (delay) * wet;
                        const float outR = r[j] * dry + lines[rightMain].read (delay) * wet;
                        passThroughMainLines (l[j], r[j], outL, outR);
                    }
                });

    depthNow = depth;
    mainPhase = phase;
    flutterPhase = flutter;
}

void ModPedal::processRotary (float* left, float* right, int numSamples) noexcept
{
    // Above 800 Hz the horn, below it the drum turning the other way; each moves its
    // pitch (the delay) and its level (facing the listener or away) as it turns.
    const double ms = 0.001 * rate;
    // The drum's phase steps at its own, more slowly glided rate.
    const double hornStep = rateNow / rate, drumStep = drumRateNow / rate;
    const Rotor spread = Rotor::at (voice.spread);

    float depth = depthNow;
    double horn = mainPhase, drum = drumPhase;

    forEachRun (left, right, numSamples,
                [&] (float* const l, float* const r, const int n)
                {
                    float* const channel[2] = { l, r };

                    float depths[maxRun], hornSin[maxRun], hornCos[maxRun], drumSin[maxRun], drumCos[maxRun];
                    for (int j = 0; j < n; ++j)
                    {
                        depth += (depthTarget - depth) * depthCoef;
                        horn = wrap (horn + hornStep);
                        drum = wrap (drum + drumStep);
                        depths[j] = depth;
                        hornSin[j] = twoPiF * (float) horn;
                        drumSin[j] = twoPiF * (float) drum;
                    }
                    simd::sinesAndCosines (hornSin, hornCos, n);
                    simd::sinesAndCosines (drumSin, drumCos, n);

                    for (int j = 0; j < n; ++j)
                    {
                        // The right side sees both rotors a quarter turn on; the drum turns the other way.
                        const Rotor hornNow { hornSin[j], hornCos[j] }, drumNow { drumSin[j], drumCos[j] };
                        // The voice's spread of a quarter turn places the right side's rotors.
                        const Rotor hornAt[2] = { hornNow, hornNow.plus (spread) };
                        const Rotor drumAt[2] = { drumNow, drumNow.plus (spread) };
                        const float d = depths[j];

                        for (int s = 0; s < 2; ++s)
                        {
                            Tap& hornLine = lines[s == 0 ? leftMain : rightMain];
                            Tap& drumLine = lines[s == 0 ? leftShort : rightShort];

                            const float sinA = hornAt[s].sin, cosA = hornAt[s].cos;
                            // Negating the sine turns the drum the other way.
                            const float sinB = -drumAt[s].sin, cosB = drumAt[s].cos;
                            // The horn delay is 0.9 ms swinging up to 0.55 ms each way on the main
                            // line; the drum delay is 1.2 ms swinging up to 0.35 ms on the short
                            // line.
                            const float hornTap = hornLine.read ((voice.baseMs + voice.depthMs * d * sinA) * ms);
                            const float drumTap = drumLine.read ((1.2f + 0.35f * d * sinB) * ms);

                            const float in = channel[s][j];
                            // The 800 Hz low-pass sends the lows to the drum's line and the rest
                            // to the horn's, with one crossover state per side.
                            const float lows = crossover.lowPass (in, s);
                            hornLine.write (in - lows);
                            drumLine.write (lows);

                            // Each rotor's level rises and falls with its cosine, a quarter turn
                            // from its delay's sine; at full depth the horn swings from 0.55 to
                            // 1.45 and the drum from 0.7 to 1.3. No dry signal is added.
                            channel[s][j] = hornTap * (1.0f + 0.45f * d * cosA) + drumTap * (1.0f + 0.3f * d * cosB);
                        }
                    }
                });

    depthNow = depth;
    mainPhase = horn;
    drumPhase = drum;
}

namespace kinds
{
    // Any int is clamped to a valid flavour by voiceFor.
    std::unique_ptr<Pedal> makeMod (int flavour) { return std::make_unique<ModPedal> (flavour); }
} // namespace kinds

} // namespace farrow::dsp
