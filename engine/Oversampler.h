#pragma once

#include <juce_dsp/juce_dsp.h>

#include <memory>
#include <vector>

namespace farrow::dsp
{

/*  The Board's oversampling by 2, 4 or 8: one to three stages of two, each with
    the half-band equiripple FIR filters that juce::dsp::Oversampling designs at
    its maximum quality, and the same latency.

    It computes what the framework's stages compute, sample for sample and bit for
    bit: the same coefficients, each output the same sum taken in the same order.
    Only the work is laid out for speed: the filter history is a plain buffer
    (the framework shifts its whole history at every sample), and consecutive
    output samples of a channel share the lanes of one SIMD batch.

    With the integer-latency option the framework adds a fractional delay that
    makes the latency whole; that form is kept for a Board that would need it, and
    runs the framework's own oversampler.

    Built and sized on the preparing thread (allocates); reset, processSamplesUp
    and processSamplesDown run on the audio thread and only move samples. Owns its
    filters, histories and the oversampled buffers.
*/
class Oversampler
{
public:
    /** stages 1..3 for the factors 2, 4, 8; sized for blocks of up to maxBlock host samples. */
    Oversampler (int stages, bool integerLatency, int maxBlock);
    ~Oversampler();

    /** Latency in host samples (fractional unless the integer-latency option is on). */
    float getLatencyInSamples() const noexcept;
    int getFactor() const noexcept { return factor; }

    /** Clears every filter history. */
    void reset() noexcept;

    /** Upsamples n host samples of both channels (n up to maxBlock). The n x factor
        oversampled samples are then in channel (0) and channel (1), for the caller
        to process in place before processSamplesDown. */
    void processSamplesUp (const float* left, const float* right, int n) noexcept;
    float* channel (int ch) noexcept;

    /** Downsamples the oversampled block back into n host samples of both channels. */
    void processSamplesDown (float* left, float* right, int n) noexcept;

private:
    /** One half-band FIR as the framework runs it: the taps pair up around the
        centre (2 pairs - 1 apart at the ends), and the centre tap alone. */
    struct HalfBand
    {
        std::vector<float> pairTaps; // the even taps from the start up to the centre, in the order they are summed
        float centre = 0.5f;
        int reach = 0; // how many past input samples the pairs reach back

        explicit HalfBand (const juce::dsp::FIR::Coefficients<float>& coefficients);
        int order() const noexcept { return 2 * reach; }
    };

    struct Stage
    {
        HalfBand up, down;
        std::vector<float> output[2];  // this stage's oversampled samples, per channel
        std::vector<float> upInput[2]; // past and present input of the up filter (doubled)
        std::vector<float> evens[2];   // past and present even samples into the down filter
        std::vector<float> odds[2];    // and the odd ones, which take the centre tap
        Stage (HalfBand u, HalfBand d) : up (std::move (u)), down (std::move (d)) {}
    };

    void upStage (Stage& stage, int ch, const float* in, int n) noexcept;
    void downStage (Stage& stage, int ch, const float* in, float* out, int n) noexcept;

    int factor = 1;
    std::vector<Stage> stages;
    std::unique_ptr<juce::dsp::Oversampling<float>> framework; // the integer-latency form
    float* frameworkChannels[2] = {};
};

} // namespace farrow::dsp
