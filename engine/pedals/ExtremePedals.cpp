/*
 * Implements three heavy-effect pedals that process stereo blocks in place. Chainsaw lifts the
 * signal by a large glided gain through a high-pass into a tanh stage, then a low-pass, a hard
 * clip, four peak filters scaled by Teeth and a final low-pass. Fold runs the signal through one
 * to six nested sines. Glitch XORs the rounded magnitude of each sample with the one stored a
 * short gap earlier. setSampleRate sets the smoothers and filter frequencies, reset restarts their
 * state, and only Glitch needs prepare before it produces sound.
 */
#include "engine/pedals/ExtremePedals.h"

#include "engine/PedalKinds.h"
#include "engine/Simd.h"

#include <algorithm>

namespace farrow::dsp
{

//==============================================================================
void ChainsawPedal::setSampleRate (double sampleRate)
{
    rate = sampleRate;
    gain.setRate (rate);
    inputHighPass.setFrequency (90.0, rate);
    clipLowPass.setFrequency (9000.0, rate);
    outputLowPass.setFrequency (9500.0, rate);
    // Teeth lies in 0..1, so -1 never matches and the next process call designs the peaks at the
    // new rate.
    designedTeeth = -1.0f;
}

void ChainsawPedal::reset()
{
    gain.snap = true;
    teethSnap = true;
    designedTeeth = -1.0f; // the first call designs the peaks at the exact knob value
    inputHighPass.clear();
    clipLowPass.clear();
    outputLowPass.clear();
    for (auto& p : peaks)
        p.clear();
}

void ChainsawPedal::designTeeth (float teeth) noexcept
{
    struct Peak
    {
        double hz, q, dbAtFull;
    };
    static constexpr Peak voicing[4] = {
        { 95.0, 0.9, 13.0 }, { 420.0, 1.0, -7.0 }, { 1150.0, 1.3, 17.0 }, { 3100.0, 1.0, 9.0 }
    };

    designedTeeth = teeth;
    for (int i = 0; i < 4; ++i)
        peaks[i].design (Biquad::peak, voicing[i].hz, voicing[i].q, voicing[i].dbAtFull * teeth, rate);

    // The peaks add level; the output comes down as they rise.
    outputGain = 0.42f / (1.0f + 2.2f * teeth);
}

void ChainsawPedal::process (float* left, float* right, int numSamples, float drive, float character)
{
    // 20 to 56 dB; with the 0.25 applied per sample, a drive of 0 gives a factor of 2.5 into the
    // tanh.
    gain.setTarget (dbToGain (20.0f + 36.0f * clamp01 (drive)));

    teethValue = glide (teethValue, clamp01 (character), blockSmoothingCoefficient (numSamples, rate), teethSnap);
    teethSnap = false;

    if (std::abs (teethValue - designedTeeth) > 1.0e-4f)
        designTeeth (teethValue);

    // A run at a time: the high-pass into the first clipper, its tanh a batch of
    // samples at a time, then the rest.
    constexpr int maxRun = 64;
    for (int done = 0; done < numSamples;)
    {
        const int n = std::min (numSamples - done, maxRun);
        float* const run[2] = { left + done, right + done };
        done += n;

        float gains[maxRun];
        // The gain steps once per sample for both channels, so its values are stored first and
        // read by each channel's loop.
        for (int i = 0; i < n; ++i)
            gains[i] = gain.next() * 0.25f;

        // These copies run both channels of this run, each channel through its own index, and are
        // stored back afterwards, so the next run continues from their state.
        OnePole highPass = inputHighPass, lowPass = clipLowPass, output = outputLowPass;
        Biquad teeth[4] = { peaks[0], peaks[1], peaks[2], peaks[3] };
        for (int ch = 0; ch < 2; ++ch)
        {
            float* x = run[ch];
            for (int i = 0; i < n; ++i)
                x[i] = highPass.highPass (x[i], ch) * gains[i];
            simd::forEachBatch (x, n, [] (simd::Floats u) { return simd::tanh (u); });

            for (int i = 0; i < n; ++i)
            {
                const float u = lowPass.lowPass (x[i], ch);
                // The tanh output is low-passed, then multiplied by 4 and hard clipped to -1..1,
                // which is the second clipper.
                float v = std::clamp (4.0f * u, -1.0f, 1.0f);
                for (auto& p : teeth)
                    v = p.process (v, ch);
                x[i] = output.lowPass (v, ch) * outputGain;
            }
        }
        inputHighPass = highPass;
        clipLowPass = lowPass;
        outputLowPass = output;
        for (int k = 0; k < 4; ++k)
            peaks[k] = teeth[k];
    }
}

//==============================================================================
void FoldPedal::setSampleRate (double sampleRate)
{
    rate = sampleRate;
    gain.setRate (rate);
    folds.setRate (rate);
    dcBlock.setFrequency (15.0, rate);
}

void FoldPedal::reset()
{
    gain.snap = folds.snap = true;
    dcBlock.clear();
}

void FoldPedal::process (float* left, float* right, int numSamples, float drive, float character)
{
    gain.setTarget (dbToGain (30.0f * clamp01 (drive)));
    folds.setTarget (1.0f + 5.0f * clamp01 (character));

    constexpr auto piF = (float) pi;
    float* const channels[2] = { left, right };

    for (int i = 0; i < numSamples; ++i)
    {
        // Drive gives 0 to 30 dB, times pi/2, so at a drive of 0 a full-scale input reaches
        // sin(pi/2), the first fold's peak.
        const float g = gain.next() * (0.5f * piF);
        const float count = folds.next();

        // Whole folds, then a part of the next one faded in, so that the knob moves
        // smoothly from one number of folds to the next.
        const int whole = (int) count;
        const int stages = std::clamp (whole, 1, 6);
        const float fraction = std::clamp (count - (float) stages, 0.0f, 1.0f);
        const bool fadeIn = whole < 6 && fraction > 0.0f;

        for (int ch = 0; ch < 2; ++ch)
        {
            float s = std::sin (channels[ch][i] * g);
            for (int k = 1; k < stages; ++k)
                s = std::sin (piF * s);
            if (fadeIn)
                s += (std::sin (piF * s) - s) * fraction;
            // The 15 Hz high-pass removes the offset that the folds leave, and the 0.5 halves the
            // level.
            channels[ch][i] = dcBlock.highPass (s, ch) * 0.5f;
        }
    }
}

//==============================================================================
void GlitchPedal::prepare (double sampleRate, int)
{
    // 3 ms at the preparing rate (the Board prepares at eight times the host rate,
    // so every running rate fits), with room for the read limits.
    const int threeMs = (int) (sampleRate * 0.003);
    // At 384000 Hz, threeMs is 1152, so size becomes 2048 (the first power of two above 1163) and
    // mask becomes 2047.
    const int span = threeMs >= 5 ? threeMs : 4;
    int size = 1;
    // A power-of-two size lets the indices wrap with a mask, including the negative difference
    // formed in process.
    while (size <= span + 11)
        size *= 2;

    for (auto& ring : rings)
        ring.assign ((size_t) size, 0.0f);
    mask = size - 1;
    writeIndex = 0;
}

void GlitchPedal::setSampleRate (double sampleRate)
{
    rate = sampleRate;
    gain.setRate (rate);
}

void GlitchPedal::reset()
{
    for (auto& ring : rings)
        std::fill (ring.begin(), ring.end(), 0.0f);
    writeIndex = 0;
    gain.snap = true;
}

void GlitchPedal::process (float* left, float* right, int numSamples, float drive, float character)
{
    // Not prepared: there is no ring to read, so nothing comes out.
    if (rings[0].empty() || rings[1].empty())
    {
        std::fill (left, left + numSamples, 0.0f);
        std::fill (right, right + numSamples, 0.0f);
        return;
    }

    gain.setTarget (dbToGain (24.0f * clamp01 (drive)));

    // Gap runs exponentially from 0.02 ms at a character of 0 to 3 ms at 1; at 48000 Hz that is
    // about 1 to 144 samples.
    const double gapSamples = std::max (1.0, rate * 0.001 * 0.02 * std::pow (150.0, (double) clamp01 (character)));
    // The clamp keeps at least one sample of gap and keeps the read behind the write inside the
    // ring.
    const int gap = std::clamp ((int) std::round (gapSamples), 1, mask - 2);

    float* const channels[2] = { left, right };

    for (int i = 0; i < numSamples; ++i)
    {
        const float g = gain.next();
        const int readIndex = (writeIndex - gap) & mask;

        for (int ch = 0; ch < 2; ++ch)
        {
            auto& ring = rings[ch];
            const float x = std::clamp (channels[ch][i] * g, -1.0f, 1.0f);
            // std::clamp returns a NaN input unchanged, so a NaN still reaches this test.
            if (std::isnan (x))
            {
                // Passed on, for the Board to catch; never turned into bits.
                channels[ch][i] = x;
                // A zero is stored so that a later read does not carry the NaN into the XOR.
                ring[(size_t) writeIndex] = 0.0f;
                continue;
            }
            const float p = ring[(size_t) readIndex];
            const int bits =
                (int) std::nearbyint (std::abs (x) * 2047.0f) ^ (int) std::nearbyint (std::abs (p) * 2047.0f);
            const float magnitude = (float) bits / 2047.0f * 0.5f;
            // The output is positive when the sample and its past share a sign, and negative
            // otherwise.
            channels[ch][i] = (x >= 0.0f) == (p >= 0.0f) ? magnitude : -magnitude;
            ring[(size_t) writeIndex] = x;
        }

        writeIndex = (writeIndex + 1) & mask;
    }
}

//==============================================================================
namespace kinds
{
    std::unique_ptr<Pedal> makeChainsaw() { return std::make_unique<ChainsawPedal>(); }
    std::unique_ptr<Pedal> makeFold() { return std::make_unique<FoldPedal>(); }
    std::unique_ptr<Pedal> makeGlitch() { return std::make_unique<GlitchPedal>(); }
} // namespace kinds

} // namespace farrow::dsp
