/*
 * Defines the five amplifier voices and runs one of them over a stereo block. setSampleRate
 * designs every filter from the voice and must run before process. process sets the smoothed stage
 * gain, glides and redesigns the Tone shelf, and cuts the block into runs of at most maxRun for
 * runCircuit. runCircuit passes each run through coupling, the stages, the tone stack with the
 * sagging power stage, and the speaker. The Bass, Mid and Treble equaliser then runs over the
 * whole block. Every filter keeps its state in its member record, so it carries on across runs and
 * blocks.
 */
#include "engine/pedals/AmpPedal.h"

#include "engine/PedalKinds.h"
#include "engine/Simd.h"

namespace farrow::dsp
{

// clang-format off
const AmpPedal::Voice AmpPedal::tweed  { 60.0f,  700.0f, 3.0f, 0.7f, 2,  4.0f, 38.0f, 0.28f,  30.0f, 6000.0f, 500.0f,  0.0f, 100.0f, 0.0f, 1.7f, 0.6f,  90.0f, 2500.0f, 3.0f, 4500.0f, 0.5f };
const AmpPedal::Voice AmpPedal::chime  { 100.0f, 2200.0f, 5.0f, 0.8f, 2,  4.0f, 36.0f, 0.15f,  60.0f, 9000.0f, 500.0f,  0.0f, 100.0f, 0.0f, 1.3f, 0.3f, 100.0f, 3200.0f, 5.0f, 6000.0f, 0.5f };
const AmpPedal::Voice AmpPedal::stack  { 110.0f,  900.0f, 6.0f, 0.7f, 3, 14.0f, 54.0f, 0.2f,   70.0f, 7000.0f, 500.0f,  0.0f, 110.0f, 2.0f, 1.5f, 0.25f, 100.0f, 2800.0f, 4.0f, 5000.0f, 0.45f };
const AmpPedal::Voice AmpPedal::lead   { 150.0f,  750.0f, 9.0f, 0.9f, 4, 24.0f, 68.0f, 0.1f,   90.0f, 6500.0f, 500.0f,  0.0f, 110.0f, 2.0f, 1.2f, 0.15f,  95.0f, 2400.0f, 3.0f, 5200.0f, 0.42f };
const AmpPedal::Voice AmpPedal::modern { 180.0f, 1400.0f, 4.0f, 0.8f, 4, 30.0f, 74.0f, 0.05f, 100.0f, 7500.0f, 650.0f, -9.0f, 110.0f, 6.0f, 1.1f, 0.1f,  80.0f, 3500.0f, 5.0f, 5500.0f, 0.4f };
// clang-format on

const AmpPedal::Voice& AmpPedal::voiceFor (int flavour) noexcept
{
    // The order matches the flavour numbers; the clamp maps any other flavour to an end, so -1
    // gives tweed and 7 gives modern.
    static const Voice* const voices[] = { &tweed, &chime, &stack, &lead, &modern };
    return *voices[std::clamp (flavour, 0, 4)];
}

// The resting offset comes from the same tanh as the stages', so that it cancels
// exactly and silence stays silence.
AmpPedal::AmpPedal (const Voice& voiceToUse) : voice (voiceToUse), tanhBias (simd::tanh (voiceToUse.bias)) {}

namespace
{
    float stageGainDb (const AmpPedal::Voice& v, float drive) noexcept
    {
        // The total preamp gain in dB is shared equally by the stages: tweed at Drive 0.5 gives (4
        // + 34 × 0.5) / 2 = 10.5 dB per stage.
        return (v.gainMinDb + (v.gainMaxDb - v.gainMinDb) * drive) / (float) v.stages;
    }
} // namespace

void AmpPedal::setSampleRate (double sampleRate)
{
    rate = sampleRate;
    const auto rateF = (float) rate;

    stageGain.setRate (rate);

    input.G = OnePole::coefficientFloat (voice.inputHpHz, rateF);
    // All four stage filters are designed whatever the voice's stage count, so runCircuit can take
    // any count from 1 to 4.
    for (int s = 0; s < 4; ++s)
    {
        stageIn[s].G = OnePole::coefficientFloat (voice.couplingHz, rateF);
        stageOut[s].G = OnePole::coefficientFloat (voice.stageLpHz, rateF);
    }

    sections[emphasis].design (Biquad::peak, voice.emphasisHz, voice.emphasisQ, voice.emphasisDb, rate);
    sections[midPeak].design (Biquad::peak, voice.midPeakHz, 0.8, voice.midPeakDb, rate);
    sections[bassPeak].design (Biquad::peak, voice.bassPeakHz, 1.0, voice.bassPeakDb, rate);
    sections[cabHighPass].designHighPass (voice.cabLowHz, 0.9, rate);
    sections[cabPeak].design (Biquad::peak, voice.cabPeakHz, 1.2, voice.cabPeakDb, rate);
    sections[cabLowPass].designLowPass (voice.cabHighHz, 0.9, rate);
    // A second low-pass sits at 1.15 times the speaker's high cut, with the lower Q 0.6.
    sections[cabLowPass2].designLowPass (1.15 * voice.cabHighHz, 0.6, rate);

    attack = (float) smoothingFraction (0.01, rate);
    release = (float) smoothingFraction (0.12, rate);

    // 100 dB lies outside the Tone shelf's ±9 dB, so the next process redesigns the shelf at the
    // new rate.
    toneDesignedDb = 100.0f;
}

void AmpPedal::reset()
{
    input.clear();
    for (int s = 0; s < 4; ++s)
    {
        stageIn[s].clear();
        stageOut[s].clear();
    }
    for (auto& b : sections)
        b.clear();
    bass.clear();
    mid.clear();
    treble.clear();
    envelope[0] = envelope[1] = 0.0f;

    // The snaps make the next block start at its targets instead of gliding from old values. The
    // 100 dB marks force all four shelves and peaks to be redesigned.
    stageGain.snap = true;
    toneSnap = true;
    toneDesignedDb = bassDesignedDb = midDesignedDb = trebleDesignedDb = 100.0f;
}

void AmpPedal::setExtras (const float* extras)
{
    // Each extra from 0 to 1 maps linearly to -12 to +12 dB: 0.5 gives flat, 0.75 gives +6 dB.
    bassDb = (2.0f * clamp01 (extras[0]) - 1.0f) * 12.0f;
    midDb = (2.0f * clamp01 (extras[1]) - 1.0f) * 12.0f;
    trebleDb = (2.0f * clamp01 (extras[2]) - 1.0f) * 12.0f;
}

void AmpPedal::designEqualiser() noexcept
{
    // A band is redesigned only when its gain has changed, so steady knobs cost nothing per block.
    if (bassDb != bassDesignedDb)
    {
        // The frequency is held below 0.49 times the rate: at 6 kHz the treble shelf's 3800 Hz
        // becomes 2940 Hz.
        bass.design (Biquad::lowShelf, std::min (110.0, 0.49 * rate), 0.7071, bassDb, rate);
        bassDesignedDb = bassDb;
    }
    if (midDb != midDesignedDb)
    {
        mid.design (Biquad::peak, std::min (650.0, 0.49 * rate), 0.7071, midDb, rate);
        midDesignedDb = midDb;
    }
    if (trebleDb != trebleDesignedDb)
    {
        treble.design (Biquad::highShelf, std::min (3800.0, 0.49 * rate), 0.7071, trebleDb, rate);
        trebleDesignedDb = trebleDb;
    }
}

void AmpPedal::process (float* left, float* right, int numSamples, float drive, float character)
{
    stageGain.setTarget (dbToGain (stageGainDb (voice, clamp01 (drive))));

    // Character maps to -9 to +9 dB of the Tone shelf. It glides once per block, except on the
    // first block after a reset, where it jumps.
    const float toneTarget = (2.0f * clamp01 (character) - 1.0f) * 9.0f;
    toneDb = glide (toneDb, toneTarget, blockSmoothingCoefficient (numSamples, rate), toneSnap);
    toneSnap = false;

    // Changes below 0.001 dB are ignored, so a shelf that has nearly arrived is not redesigned
    // every block.
    if (std::abs (toneDb - toneDesignedDb) > 0.001f)
    {
        sections[toneShelf].design (Biquad::highShelf, std::min (1800.0, 0.49 * rate), 0.7071, toneDb, rate);
        toneDesignedDb = toneDb;
    }

    for (int done = 0; done < numSamples;)
    {
        // runCircuit holds one gain per sample in an array of maxRun, so no run may be longer.
        const int run = std::min (numSamples - done, maxRun);
        runCircuit (left + done, right + done, run);
        done += run;
    }

    designEqualiser();

    // When all three bands are within 0.01 dB of flat, the equaliser is skipped and its states
    // stay as they were.
    if (std::abs (bassDb) > 0.01f || std::abs (midDb) > 0.01f || std::abs (trebleDb) > 0.01f)
    {
        simd::BiquadLanes b (bass), m (mid), t (treble);
        for (int i = 0; i < numSamples; ++i)
            simd::split (t.process (m.process (b.process (simd::stereo (left[i], right[i])))), left[i], right[i]);
        b.storeTo (bass);
        m.storeTo (mid);
        t.storeTo (treble);
    }
}

void AmpPedal::runCircuit (float* left, float* right, int n) noexcept
{
    // The circuit runs in passes over the run: the filters between two clippers
    // sample by sample, both channels in the lanes of one batch, then the clipper
    // over the whole run (see Simd.h). In place: between passes the buffers hold
    // what enters the next clipper.
    using simd::Floats;
    // The clamp keeps the stage index inside the four stage filters.
    const int stages = std::clamp (voice.stages, 1, 4);

    // The smoothed gain advances once per sample and is reused by every stage, so all stages see
    // the same gain at sample i.
    float gains[maxRun];
    for (int i = 0; i < n; ++i)
        gains[i] = stageGain.next();

    // Each stage's input gets bias added. The stage clip takes tanh(bias) away again, so zero in
    // gives tanh(bias) − tanh(bias) = 0 out.
    const Floats bias (voice.bias), restingOutput (tanhBias);
    // clip(true) is a preamp stage with its offset removed. clip(false) is the power stage, which
    // has no bias, so tanh(0) is already 0.
    const auto clip = [&] (bool stage)
    {
        // Each stage takes its resting offset away again, so silence stays silence.
        const auto shape = [&] (Floats x) { return stage ? simd::tanh (x) - restingOutput : simd::tanh (x); };
        simd::forEachBatch (left, n, shape);
        simd::forEachBatch (right, n, shape);
    };

    // Input coupling, pre-emphasis and the first stage's coupling.
    {
        simd::OnePoleLanes in (input), coupling (stageIn[0]);
        simd::BiquadLanes emphasisPeak (sections[emphasis]);
        for (int i = 0; i < n; ++i)
        {
            Floats x = in.highPass (simd::stereo (left[i], right[i]));
            x = emphasisPeak.process (x);
            simd::split (coupling.highPass (x) * Floats (gains[i]) + bias, left[i], right[i]);
        }
        in.storeTo (input);
        coupling.storeTo (stageIn[0]);
        emphasisPeak.storeTo (sections[emphasis]);
    }

    // Each stage: coupling high-pass, the biased tanh, a low-pass.
    for (int s = 0; s + 1 < stages; ++s)
    {
        // The clip comes first in each pass, so a voice with n stages clips n times in all,
        // counting the clip after the loop.
        clip (true);
        simd::OnePoleLanes low (stageOut[s]), coupling (stageIn[s + 1]);
        for (int i = 0; i < n; ++i)
        {
            const Floats x = low.lowPass (simd::stereo (left[i], right[i]));
            simd::split (coupling.highPass (x) * Floats (gains[i]) + bias, left[i], right[i]);
        }
        low.storeTo (stageOut[s]);
        coupling.storeTo (stageIn[s + 1]);
    }
    clip (true);

    // The last stage's low-pass, the tone stack, and the power stage's input: the
    // louder it has been, the less gain it gets (sag).
    {
        // The last stage used is stages − 1, so the unused stage filters of a smaller voice keep
        // their cleared state.
        simd::OnePoleLanes low (stageOut[stages - 1]);
        simd::BiquadLanes mids (sections[midPeak]), lows (sections[bassPeak]), tone (sections[toneShelf]);
        Floats e = simd::stereo (envelope[0], envelope[1]);
        const Floats powerDrive (voice.powerDrive), sag (voice.sag), one (1.0f), up (attack), down (release);
        for (int i = 0; i < n; ++i)
        {
            Floats x = low.lowPass (simd::stereo (left[i], right[i]));
            x = mids.process (x);
            x = lows.process (x);
            x = tone.process (x);

            const Floats level = xsimd::abs (x);
            // The envelope follows the level with the attack fraction when it rises and the
            // release fraction when it falls.
            e += (level - e) * xsimd::select (level > e, up, down);
            // The power-stage gain is divided by 1 + sag × envelope: tweed with an envelope of 0.5
            // gives 1.7 / 1.3 ≈ 1.31.
            simd::split (x * powerDrive / (e * sag + one), left[i], right[i]);
        }
        low.storeTo (stageOut[stages - 1]);
        mids.storeTo (sections[midPeak]);
        lows.storeTo (sections[bassPeak]);
        tone.storeTo (sections[toneShelf]);
        simd::split (e, envelope[0], envelope[1]);
    }
    // The power stage's tanh bounds the signal to ±1 before the speaker filters.
    clip (false);

    // The speaker.
    {
        simd::BiquadLanes cabLow (sections[cabHighPass]), resonance (sections[cabPeak]), cabHigh (sections[cabLowPass]),
            cabHigh2 (sections[cabLowPass2]);
        // outputScale is the voice's last constant, applied after the speaker filters.
        const Floats scale (voice.outputScale);
        for (int i = 0; i < n; ++i)
        {
            Floats x = cabLow.process (simd::stereo (left[i], right[i]));
            x = resonance.process (x);
            x = cabHigh.process (x);
            x = cabHigh2.process (x);
            simd::split (x * scale, left[i], right[i]);
        }
        cabLow.storeTo (sections[cabHighPass]);
        resonance.storeTo (sections[cabPeak]);
        cabHigh.storeTo (sections[cabLowPass]);
        cabHigh2.storeTo (sections[cabLowPass2]);
    }
}

//==============================================================================
namespace kinds
{
    // The flavour goes through voiceFor, so any int gives a valid voice.
    std::unique_ptr<Pedal> makeAmp (int flavour) { return std::make_unique<AmpPedal> (AmpPedal::voiceFor (flavour)); }
} // namespace kinds

} // namespace farrow::dsp
