#include "engine/Oversampler.h"

#include "engine/Simd.h"

#include <algorithm>
#include <cstring>

namespace farrow::dsp
{

namespace
{
    using simd::Floats;
    constexpr int width = (int) Floats::size;

    /** The filters of stage s (0 the first, at the host rate) as the framework's
        oversampler designs them at its maximum quality: the first stage, which
        works closest to the host's band edge, gets the narrowest transitions. */
    juce::dsp::FIR::Coefficients<float> design (int s, bool up)
    {
        const float transition = (up ? 0.10f : 0.12f) * (s == 0 ? 0.5f : 1.0f);
        const float stopband = up ? -90.0f + 10.0f * (float) s : -75.0f + 10.0f * (float) s;
        return *juce::dsp::FilterDesign<float>::designFIRLowpassHalfBandEquirippleMethod (transition, stopband);
    }

} // namespace

Oversampler::HalfBand::HalfBand (const juce::dsp::FIR::Coefficients<float>& coefficients)
{
    // The framework's half-band runs over taps 0, 2, 4, ... below the centre, each
    // paired with its mirror, then the centre tap alone: reach is how far back
    // tap 0 lies from the newest sample.
    const auto* taps = coefficients.getRawCoefficients();
    const int order = (int) coefficients.getFilterOrder();
    const int middle = (order + 1) / 2;

    for (int k = 0; k < middle; k += 2)
        pairTaps.push_back (taps[k]);
    centre = taps[middle];
    reach = order / 2;
}

Oversampler::Oversampler (int numStages, bool integerLatency, int maxBlock) : factor (1 << std::clamp (numStages, 1, 3))
{
    numStages = std::clamp (numStages, 1, 3);

    if (integerLatency)
    {
        using Framework = juce::dsp::Oversampling<float>;
        framework =
            std::make_unique<Framework> (2, (size_t) numStages, Framework::filterHalfBandFIREquiripple, true, true);
        framework->initProcessing ((size_t) maxBlock);
        return;
    }

    stages.reserve ((size_t) numStages);
    for (int s = 0; s < numStages; ++s)
    {
        stages.emplace_back (HalfBand (design (s, true)), HalfBand (design (s, false)));
        auto& stage = stages.back();

        // Every buffer has a batch to spare at its end: the last, partial batch of
        // a block reads (and the up filter's history writes) past the block.
        const int in = maxBlock << s;
        for (int ch = 0; ch < 2; ++ch)
        {
            stage.output[ch].assign ((size_t) (2 * in + 2 * width), 0.0f);
            stage.upInput[ch].assign ((size_t) (stage.up.reach + in + width), 0.0f);
            stage.evens[ch].assign ((size_t) (stage.down.reach + in + width), 0.0f);
            stage.odds[ch].assign ((size_t) ((stage.down.reach + 1) / 2 + in + width), 0.0f);
        }
    }
}

Oversampler::~Oversampler() = default;

float Oversampler::getLatencyInSamples() const noexcept
{
    if (framework != nullptr)
        return framework->getLatencyInSamples();

    // As the framework adds it up: each stage's up and down delays, in the units of
    // the host rate, in float.
    float latency = 0.0f;
    int order = 1;
    for (const auto& stage : stages)
    {
        order *= 2;
        latency += (float) (stage.up.order() + stage.down.order()) * 0.5f / (float) order;
    }
    return latency;
}

void Oversampler::reset() noexcept
{
    if (framework != nullptr)
    {
        framework->reset();
        return;
    }

    for (auto& stage : stages)
        for (int ch = 0; ch < 2; ++ch)
            for (auto* buffer : { &stage.output[ch], &stage.upInput[ch], &stage.evens[ch], &stage.odds[ch] })
                std::fill (buffer->begin(), buffer->end(), 0.0f);
}

float* Oversampler::channel (int ch) noexcept
{
    return framework != nullptr ? frameworkChannels[ch] : stages.back().output[ch].data();
}

void Oversampler::processSamplesUp (const float* left, const float* right, int n) noexcept
{
    if (framework != nullptr)
    {
        const float* in[] = { left, right };
        auto block = framework->processSamplesUp (juce::dsp::AudioBlock<const float> (in, 2, (size_t) n));
        frameworkChannels[0] = block.getChannelPointer (0);
        frameworkChannels[1] = block.getChannelPointer (1);
        return;
    }

    for (int ch = 0; ch < 2; ++ch)
    {
        const float* in = ch == 0 ? left : right;
        int count = n;
        for (auto& stage : stages)
        {
            upStage (stage, ch, in, count);
            in = stage.output[ch].data();
            count *= 2;
        }
    }
}

void Oversampler::processSamplesDown (float* left, float* right, int n) noexcept
{
    if (framework != nullptr)
    {
        float* out[] = { left, right };
        juce::dsp::AudioBlock<float> block (out, 2, (size_t) n);
        framework->processSamplesDown (block);
        return;
    }

    for (int ch = 0; ch < 2; ++ch)
    {
        for (int s = (int) stages.size() - 1; s > 0; --s)
            downStage (stages[(size_t) s], ch, stages[(size_t) s].output[ch].data(),
                       stages[(size_t) s - 1].output[ch].data(), n << s);
        downStage (stages.front(), ch, stages.front().output[ch].data(), ch == 0 ? left : right, n);
    }
}

void Oversampler::upStage (Stage& stage, int ch, const float* in, int n) noexcept
{
    // Each input sample gives two outputs: the pairs' sum, then the sample at the
    // centre times the centre tap. The history holds the input doubled, as the
    // framework's does (a gain of 2 restores the level that the zeros between the
    // input samples take away).
    const auto& filter = stage.up;
    const int reach = filter.reach;
    const int pairs = (int) filter.pairTaps.size();
    const int centreBack = (reach - 1) / 2;
    float* history = stage.upInput[ch].data();
    float* out = stage.output[ch].data();

    for (int i = 0; i < n; ++i)
        history[reach + i] = 2.0f * in[i];

    const Floats centre (filter.centre);
    for (int i = 0; i < n; i += width)
    {
        const float* now = history + reach + i; // now[-d] lies d samples back
        Floats sum (0.0f);
        for (int m = 0; m < pairs; ++m)
            sum = sum
                  + (Floats::load_unaligned (now - (reach - m)) + Floats::load_unaligned (now - m))
                        * Floats (filter.pairTaps[(size_t) m]);
        const Floats middle = Floats::load_unaligned (now - centreBack) * centre;

        const int left = 2 * std::min (width, n - i);
        simd::storeFirst (xsimd::zip_lo (sum, middle), out + 2 * i, left);
        if (left > width)
            simd::storeFirst (xsimd::zip_hi (sum, middle), out + 2 * i + width, left - width);
    }

    std::memmove (history, history + n, (size_t) reach * sizeof (float));
}

void Oversampler::downStage (Stage& stage, int ch, const float* in, float* out, int n) noexcept
{
    // Each output takes the pairs' sum over the even inputs, then the odd input
    // from a little further back times the centre tap.
    const auto& filter = stage.down;
    const int reach = filter.reach;
    const int pairs = (int) filter.pairTaps.size();
    const int oddBack = (reach - 1) / 2 + 1;
    float* evens = stage.evens[ch].data();
    float* odds = stage.odds[ch].data();

    for (int i = 0; i < n; ++i)
    {
        evens[reach + i] = in[2 * i];
        odds[oddBack + i] = in[2 * i + 1];
    }

    const Floats centre (filter.centre);
    for (int i = 0; i < n; i += width)
    {
        const float* now = evens + reach + i;
        Floats sum (0.0f);
        for (int m = 0; m < pairs; ++m)
            sum = sum
                  + (Floats::load_unaligned (now - (reach - m)) + Floats::load_unaligned (now - m))
                        * Floats (filter.pairTaps[(size_t) m]);
        sum = sum + Floats::load_unaligned (odds + i) * centre;
        simd::storeFirst (sum, out + i, n - i);
    }

    std::memmove (evens, evens + n, (size_t) reach * sizeof (float));
    std::memmove (odds, odds + n, (size_t) oddBack * sizeof (float));
}

} // namespace farrow::dsp
