/*
 * Each chunk, updateSlots picks the instance each slot runs and sets its level and mix targets.
 * Its any-active result feeds decideBoard, which says whether the slot chain runs at all. When it
 * runs, runOversampled raises the chunk to the running rate and runSlots passes it through the six
 * slots in turn, each slot's output becoming the next one's input and its own dry side; compDelay
 * then delays it before it is lowered again. crossfadeBoard blends the result with dryCopy through
 * boardFade, while rest copies dryCopy straight out. Both paths leave a peak and reduction reading
 * in every slot.
 */
#include "engine/Board.h"

#include "engine/Simd.h"

#include <algorithm>
#include <cmath>

// The slot chain: which instance runs in each slot, the 15 ms fades of pedal
// changes, level, filters and mix of every slot, and the crossfade to the
// latency-aligned input that takes over while no slot holds an active pedal.

namespace farrow::dsp
{

// A pedal change never cuts a sound off: the old instance only has its target set to 0, and the
// wanted instance is reset and faded in only in a chunk that begins with the fade at 0. Returns
// whether any slot runs in this chunk.
bool Board::updateSlots (const Settings& settings) noexcept
{
    bool anyActive = false;

    for (int s = 0; s < numSlots; ++s)
    {
        auto& slot = slots[(size_t) s];
        const auto& wantedSettings = settings.slots[s];

        // A switched-off slot and an unknown pedal id both resolve to -1, which fades the current
        // instance out.
        int wanted = -1;
        if (wantedSettings.on)
        {
            const auto found = std::find (ids.begin(), ids.end(), wantedSettings.pedal);
            if (found != ids.end())
                wanted = (int) (found - ids.begin());
        }

        if (slot.current == wanted)
        {
            // Also brings back an instance whose fade-out was still under way,
            // from where its fade stands and without a reset.
            slot.fadeTarget = wanted >= 0 ? 1.0f : 0.0f;
        }
        else
        {
            slot.fadeTarget = 0.0f;
            // Example: a change from index 2 to index 5 while fade is 0.6 only sets the target to
            // 0; the switch takes place in a later chunk, once runSlots has walked the fade down
            // to 0.
            if (slot.fade <= 0.0f)
            {
                slot.current = wanted;
                slot.fresh = true;
                if (wanted >= 0)
                {
                    slot.pedals[(size_t) wanted]->reset();
                    slot.fadeTarget = 1.0f;
                }
            }
        }

        // For kinds that take over the third knob, the level value goes to the pedal and the
        // slot's own gain glides to unity; for other kinds the level is read as dB.
        if (slot.current >= 0 && usesThirdKnob[(size_t) slot.current])
        {
            slot.pedals[(size_t) slot.current]->setThirdKnob (wantedSettings.level);
            slot.level.setTargetValue (1.0f);
        }
        else
        {
            slot.level.setTargetValue (dbToGain (wantedSettings.level));
        }

        slot.mix.setTargetValue (clamp01 (wantedSettings.mix));

        // A slot stays active while it fades out, so its tail is heard; a slot whose fade and
        // target are both 0 is skipped.
        slot.active = slot.current >= 0 && (slot.fade > 0.0f || slot.fadeTarget > 0.0f);
        anyActive = anyActive || slot.active;
    }

    return anyActive;
}

// While boardFade is above 0 the chain keeps running even with nothing active, so the fade to the
// dry input can finish on processed samples.
bool Board::decideBoard (bool anyActive, bool dcBlock) noexcept
{
    const bool resting = boardFade <= 0.0f && boardTarget <= 0.0f;

    // Back from rest: the oversampler and the compensation ring hold stale samples.
    if (resting && anyActive && oversamplers[osIndex] != nullptr)
    {
        oversamplers[osIndex]->reset();
        compDelay.clear();
    }

    if (boardFade > 0.0f)
    {
        boardTarget = anyActive ? 1.0f : 0.0f;
        return true;
    }

    if (boardTarget <= 0.0f)
    {
        // The board's own states wait at rest in the shape they must start from.
        crossoverActive = false;
        dcFilter.clear();
        // The blocker starts at its set strength, so it does not fade in when the board wakes.
        dcFade = dcBlock ? 1.0f : 0.0f;
    }

    boardTarget = anyActive ? 1.0f : 0.0f;
    return anyActive;
}

void Board::rest (float* left, float* right, int n) noexcept
{
    std::copy_n (dryCopy[0].data(), n, left);
    std::copy_n (dryCopy[1].data(), n, right);

    // m counts running-rate samples, as runSlots would consume them: at osIndex 2 a 32-sample
    // chunk skips 128 steps of each level ramp.
    const int m = n << osIndex;
    for (auto& slot : slots)
    {
        slot.peak = inputPeak;
        slot.reductionDb = 0.0f;
        slot.level.skip (m);
    }
}

void Board::runOversampled (float* left, float* right, int n, const Settings& settings) noexcept
{
    auto* os = oversamplers[osIndex].get();
    // Without an oversampler for this choice, the slots run at the host rate with a factor of 1.
    if (os == nullptr)
    {
        runSlots (left, right, n, 1, settings);
        return;
    }

    os->processSamplesUp (left, right, n);
    const int m = n * os->getFactor();
    float* upLeft = os->channel (0);
    float* upRight = os->channel (1);

    // The factor follows the choice: osIndex 3 runs the slots at 8 times the host rate.
    runSlots (upLeft, upRight, m, 1 << osIndex, settings);

    // The compensation is counted in oversampled samples and brings the total latency to a whole
    // number of host samples.
    compDelay.process (upLeft, upRight, m);
    os->processSamplesDown (left, right, n);
}

void Board::runSlots (float* left, float* right, int m, int factor, const Settings& settings) noexcept
{
    const double runningRate = sampleRate * factor;
    // Dividing by the factor keeps the fade at the same length in time, because there are more
    // samples per second at the higher rate.
    const float fadeStep = k.boardFadeStep / (float) factor; // 15 ms whatever the factor
    // The filters' on and off fades run linearly over 20 ms at the running rate.
    const float filterFadeStep = (float) (1.0 / (0.02 * runningRate));
    const float glide = (float) smoothingFraction (0.02, runningRate, m);

    // passing holds the peak entering the next slot, so an inactive slot reports the peak that
    // passes through it.
    float passing = peakOf (left, right, m);

    for (int s = 0; s < numSlots; ++s)
    {
        auto& slot = slots[(size_t) s];
        const auto& set = settings.slots[s];

        if (! slot.active)
        {
            slot.level.skip (m);
            slot.mix.skip (m);
            slot.peak = passing;
            slot.reductionDb = 0.0f;
            continue;
        }

        // The slot's input is kept as the dry side of its own mix and fade.
        std::copy_n (left, m, slotDry[0].data());
        std::copy_n (right, m, slotDry[1].data());

        auto& pedal = *slot.pedals[(size_t) slot.current];
        const auto& info = *infos[(size_t) slot.current];

        float extras[4];
        for (int x = 0; x < 4; ++x)
        {
            const float e = set.extras[x];
            // A negative extra takes the catalogue default and any other value is capped at 1: -1
            // gives the default and 1.7 gives 1.
            extras[x] = e >= 0.0f ? std::min (e, 1.0f) : info.extras[x].defaultValue;
        }

        pedal.setExtras (extras);
        pedal.setTempo (settings.bpm);
        pedal.process (left, right, m, set.drive, set.character);
        slot.reductionDb = pedal.reductionDb();

        const float hp = std::clamp (set.hp, 20.0f, 20000.0f);
        const float lp = std::clamp (set.lp, 20.0f, 20000.0f);
        const bool wantHp = hp > 20.5f;
        const bool wantLp = lp < 19990.0f;

        if (slot.fresh)
        {
            // A new instance starts with its filters and mix where they belong.
            slot.fresh = false;
            slot.hpHz = hp;
            slot.lpHz = lp;
            slot.highPass.clear();
            slot.lowPass.clear();
            slot.hpOn = wantHp ? 1.0f : 0.0f;
            slot.lpOn = wantLp ? 1.0f : 0.0f;
            slot.mix.setCurrentAndTargetValue (slot.mix.getTargetValue());
        }
        else
        {
            // The frequencies glide once per chunk, not once per sample, using a single fraction
            // for the chunk.
            slot.hpHz += (hp - slot.hpHz) * glide;
            slot.lpHz += (lp - slot.lpHz) * glide;
        }

        // A filter switched on fades in from clean states, never from old ones.
        if (wantHp && slot.hpOn <= 0.0f)
            slot.highPass.clear();
        if (wantLp && slot.lpOn <= 0.0f)
            slot.lowPass.clear();

        // A filter that was switched off keeps running until its on fade reaches 0.
        const bool runHp = wantHp || slot.hpOn > 0.0f;
        const bool runLp = wantLp || slot.lpOn > 0.0f;
        if (runHp)
            slot.highPass.setFrequency (slot.hpHz, Svf::butterworth, runningRate);
        if (runLp)
            slot.lowPass.setFrequency (slot.lpHz, Svf::butterworth, runningRate);
        const float hpTarget = wantHp ? 1.0f : 0.0f;
        const float lpTarget = wantLp ? 1.0f : 0.0f;

        const float* dryLeft = slotDry[0].data();
        const float* dryRight = slotDry[1].data();
        float p = 0.0f;

        // This path is taken only when no filter runs and every ramp and the fade have settled;
        // every other case takes the per-sample loop.
        if (! runHp && ! runLp && ! slot.level.isSmoothing() && ! slot.mix.isSmoothing()
            && slot.fade == slot.fadeTarget)
        {
            // A steady slot: level, fade and mix hold still over the chunk, so each
            // sample gets the same few operations, a batch of samples at a time.
            slot.peak = passing = steadySlot (left, right, dryLeft, dryRight, m, slot.level.getTargetValue(),
                                              slot.mix.getTargetValue() * slot.fade);
            continue;
        }

        for (int i = 0; i < m; ++i)
        {
            const float g = slot.level.getNextValue();
            float l = left[i] * g;
            float r = right[i] * g;

            slot.fade = towards (slot.fade, slot.fadeTarget, fadeStep);

            if (runHp)
            {
                slot.hpOn = towards (slot.hpOn, hpTarget, filterFadeStep);
                l += slot.hpOn * (slot.highPass.highPass (l, 0) - l);
                r += slot.hpOn * (slot.highPass.highPass (r, 1) - r);
            }

            if (runLp)
            {
                slot.lpOn = towards (slot.lpOn, lpTarget, filterFadeStep);
                l += slot.lpOn * (slot.lowPass.lowPass (l, 0) - l);
                r += slot.lpOn * (slot.lowPass.lowPass (r, 1) - r);
            }

            const float w = slot.mix.getNextValue() * slot.fade;
            // At w = 1 the processed sample passes unchanged and the blend is skipped.
            if (w < 1.0f)
            {
                l = dryLeft[i] + w * (l - dryLeft[i]);
                r = dryRight[i] + w * (r - dryRight[i]);
            }

            left[i] = l;
            right[i] = r;
            p = std::max ({ p, std::abs (l), std::abs (r) });
        }

        slot.peak = p;
        passing = p;
    }
}

float Board::peakOf (const float* left, const float* right, int n) noexcept
{
    // A NaN never becomes the peak: it fails the comparison, as in std::max. Four
    // running maxima, so that each comparison waits on one batch in four.
    using simd::Floats;
    constexpr int width = (int) Floats::size;
    const auto larger = [] (Floats p, Floats x) { return xsimd::select (x > p, x, p); };
    Floats p[4] = { Floats (0.0f), Floats (0.0f), Floats (0.0f), Floats (0.0f) };
    int i = 0;
    // Each step reads two batches per channel. The loop below reads the tail through loadFirst,
    // taking at most n - i samples. With n = 0 both loops are skipped and the result is 0.
    for (; i + 2 * width <= n; i += 2 * width)
    {
        p[0] = larger (p[0], xsimd::abs (Floats::load_unaligned (left + i)));
        p[1] = larger (p[1], xsimd::abs (Floats::load_unaligned (right + i)));
        p[2] = larger (p[2], xsimd::abs (Floats::load_unaligned (left + i + width)));
        p[3] = larger (p[3], xsimd::abs (Floats::load_unaligned (right + i + width)));
    }
    for (; i < n; i += width)
    {
        p[0] = larger (p[0], xsimd::abs (simd::loadFirst (left + i, n - i)));
        p[1] = larger (p[1], xsimd::abs (simd::loadFirst (right + i, n - i)));
    }

    alignas (Floats::arch_type::alignment()) float lanes[4 * width];
    for (int k = 0; k < 4; ++k)
        p[k].store_aligned (lanes + k * width);
    float peak = 0.0f;
    for (float lane : lanes)
        peak = lane > peak ? lane : peak;
    return peak;
}

// Returns the peak of the slot's output, which becomes the passing peak for the next slot.
float Board::steadySlot (float* left, float* right, const float* dryLeft, const float* dryRight, int m, float gain,
                         float wet) noexcept
{
    using simd::Floats;
    const Floats g (gain), w (wet);

    const auto run = [&] (float* x, const float* dry)
    {
        simd::forEachBatch (x, m,
                            [&] (Floats y, int i)
                            {
                                y = y * g;
                                // At full wet the dry buffer is never read.
                                if (wet < 1.0f)
                                {
                                    const Floats d = simd::loadFirst (dry + i, m - i);
                                    y = d + w * (y - d);
                                }
                                return y;
                            });
    };
    run (left, dryLeft);
    run (right, dryRight);
    return peakOf (left, right, m);
}

void Board::crossfadeBoard (float* left, float* right, int n) noexcept
{
    const float* dryLeft = dryCopy[0].data();
    const float* dryRight = dryCopy[1].data();

    for (int i = 0; i < n; ++i)
    {
        boardFade = towards (boardFade, boardTarget, k.boardFadeStep);
        if (boardFade < 1.0f)
        {
            left[i] = dryLeft[i] + boardFade * (left[i] - dryLeft[i]);
            right[i] = dryRight[i] + boardFade * (right[i] - dryRight[i]);
        }
    }
}

} // namespace farrow::dsp
