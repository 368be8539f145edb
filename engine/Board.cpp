#include "engine/Board.h"

#include <algorithm>
#include <cmath>

namespace farrow::dsp
{

namespace
{
    /** Oversampling by 2^stages with the framework's half-band equiripple FIR at
        its best quality, sized for our chunks. */
    std::unique_ptr<Oversampler> makeOversampler (int stages, bool integerLatency)
    {
        return std::make_unique<Oversampler> (stages, integerLatency, Board::maxChunk);
    }

    float finiteOr (float x, float fallback) noexcept { return std::isfinite (x) ? x : fallback; }
} // namespace

//==============================================================================
void Board::Ring::setCapacity (int capacity)
{
    left.assign ((size_t) std::max (capacity, 0), 0.0f);
    right.assign ((size_t) std::max (capacity, 0), 0.0f);
    length = 0;
    position = 0;
}

void Board::Ring::setLength (int newLength) noexcept
{
    length = std::clamp (newLength, 0, (int) left.size());
    clear();
}

void Board::Ring::clear() noexcept
{
    std::fill (left.begin(), left.end(), 0.0f);
    std::fill (right.begin(), right.end(), 0.0f);
    position = 0;
}

void Board::Ring::process (float* l, float* r, int numSamples) noexcept
{
    if (length <= 0)
        return;

    // Each sample is exchanged with the ring's entry at the position, which then
    // moves on: done a stretch at a time, up to the ring's end.
    for (int done = 0; done < numSamples;)
    {
        const int run = std::min (numSamples - done, length - position);
        std::swap_ranges (l + done, l + done + run, left.data() + position);
        std::swap_ranges (r + done, r + done + run, right.data() + position);
        done += run;
        position += run;
        if (position >= length)
            position = 0;
    }
}

//==============================================================================
Board::Board() : Board (pedalList()) {}

Board::Board (std::vector<const PedalInfo*> catalogue)
{
    for (const auto* info : catalogue)
    {
        ids.push_back (info->id);
        infos.push_back (info);
        usesThirdKnob.push_back (info->thirdName != nullptr);
        for (auto& slot : slots)
            slot.pedals.push_back (info->make());
    }
}

Board::~Board() = default;

double Board::usableRate (double hostRate) noexcept
{
    return std::isfinite (hostRate) && hostRate >= 8000.0 && hostRate <= 768000.0 ? hostRate : 48000.0;
}

int Board::latencyFor (int choice) const noexcept
{
    return latency[std::clamp (choice, 0, 3)].load (std::memory_order_acquire);
}

int Board::compensationFor (int choice) const noexcept { return compensation[std::clamp (choice, 0, 3)]; }

//==============================================================================
void Board::prepare (double hostRate, int oversampling)
{
    prepared = false;
    sampleRate = usableRate (hostRate);
    maxBlock = maxChunk;
    osIndex = std::clamp (oversampling, 0, 3);

    // The latency table is read by the processor's timer on another thread, so it
    // is computed in full here and only then published, entry by entry.
    int newLatency[4] = {};
    int newCompensation[4] = {};

    for (int stages = 1; stages <= 3; ++stages)
    {
        const int factor = 1 << stages;
        auto os = makeOversampler (stages, false);
        const double fractional = (double) os->getLatencyInSamples();
        int whole = (int) std::ceil (fractional - 0.000001);
        const double missing = (whole - fractional) * factor;
        int extra = roundToEven (missing);

        // A latency that whole oversampled samples cannot complete is made whole
        // by the framework's own fractional delay instead.
        if (std::abs (missing - extra) > 0.001)
        {
            os = makeOversampler (stages, true);
            whole = (int) std::lround (os->getLatencyInSamples());
            extra = 0;
        }

        newLatency[stages] = whole;
        newCompensation[stages] = extra;
        oversamplers[stages] = std::move (os);
    }

    for (int choice = 0; choice < 4; ++choice)
    {
        compensation[choice] = newCompensation[choice];
        latency[choice].store (newLatency[choice], std::memory_order_release);
    }

    // Buffers and rings
    const int longest = std::max ({ 1, newLatency[1], newLatency[2], newLatency[3] });
    for (int ch = 0; ch < 2; ++ch)
    {
        slotDry[ch].assign ((size_t) (maxChunk * maxFactor), 0.0f);
        rawCopy[ch].assign ((size_t) maxChunk, 0.0f);
        dryCopy[ch].assign ((size_t) maxChunk, 0.0f);
        lows[ch].assign ((size_t) maxChunk, 0.0f);
    }
    rawDelay.setCapacity (longest);
    dryDelay.setCapacity (longest);
    lowsDelay.setCapacity (longest);
    compDelay.setCapacity (maxFactor);

    // Delay memory: one pool per slot, sized for the hungriest kind at the highest
    // running rate, shared by all of the slot's instances.
    const double topRate = maxFactor * sampleRate;
    for (auto& slot : slots)
    {
        int size = 0;
        for (const auto& pedal : slot.pedals)
            size = std::max (size, pedal->memoryNeeded (topRate));

        slot.pool.assign ((size_t) size, 0.0f);
        for (auto& pedal : slot.pedals)
        {
            pedal->setMemory (size > 0 ? slot.pool.data() : nullptr, size);
            pedal->prepare (topRate, maxChunk * maxFactor);
        }
    }

    // Per-sample constants of the host rate
    const double sr = sampleRate;
    k.boardFadeStep = (float) (1.0 / (0.015 * sr));
    k.osFadeStep = (float) (1.0 / (0.005 * sr));
    k.dcFadeStep = (float) (1.0 / (0.02 * sr));
    k.gateDecay = (float) std::exp (-1.0 / (0.01 * sr));
    k.gateAttack = std::exp (-1.0 / (0.001 * sr));
    k.gateRelease = std::exp (-1.0 / (0.06 * sr));
    k.gateHoldSamples = (int) (0.03 * sr);
    k.limiterRelease = std::exp (-1.0 / (0.08 * sr));

    dcFilter.G = OnePole::coefficientFloat (5.0f, (float) sr);

    const int rampSteps = (int) std::floor (0.02 * sr);
    inputGain.reset (rampSteps);
    outputGain.reset (rampSteps);
    mixRamp.reset (rampSteps);

    prepared = true;
    setRates();
    reset();
}

void Board::setRates()
{
    const int factor = 1 << osIndex;
    const double runningRate = sampleRate * factor;
    const int whole = latency[osIndex].load (std::memory_order_relaxed);

    rawDelay.setLength (whole);
    dryDelay.setLength (whole);
    lowsDelay.setLength (whole);
    compDelay.setLength (compensation[osIndex]);

    const int rampSteps = (int) std::floor (0.02 * runningRate);
    for (auto& slot : slots)
    {
        slot.level.reset (rampSteps);
        slot.mix.reset (rampSteps);
        for (auto& pedal : slot.pedals)
        {
            pedal->setSampleRate (runningRate);
            pedal->reset();
        }
    }
}

void Board::reset()
{
    for (auto& os : oversamplers)
        if (os != nullptr)
            os->reset();

    for (auto& slot : slots)
    {
        slot.current = -1;
        slot.fade = slot.fadeTarget = 0.0f;
        slot.active = false;
        slot.level.setCurrentAndTargetValue (slot.level.getTargetValue());
        slot.mix.setCurrentAndTargetValue (slot.mix.getTargetValue());
        slot.highPass.clear();
        slot.lowPass.clear();
        slot.hpOn = slot.lpOn = 0.0f;
        slot.fresh = true;
        slot.peak = 0.0f;
        slot.reductionDb = 0.0f;
        for (auto& pedal : slot.pedals)
            pedal->reset();
    }

    boardFade = boardTarget = 0.0f;
    rawDelay.clear();
    dryDelay.clear();
    compDelay.clear();
    lowsDelay.clear();
    for (auto& section : crossover)
        section.clear();
    crossoverActive = false;

    gateEnv = 0.0f;
    gateGain = 1.0;
    gateHold = 0;
    gateOpen = true;
    dcFilter.clear();
    dcFade = 0.0f;
    limiterGain = 1.0;
    limiterDb = 0.0f;

    inputGain.setCurrentAndTargetValue (inputGain.getTargetValue());
    outputGain.setCurrentAndTargetValue (outputGain.getTargetValue());
    mixRamp.setCurrentAndTargetValue (mixRamp.getTargetValue());
    osFade = 1.0f;
    osPending = false;
    muteCountdown = 0;
    inputPeak = outputPeak = 0.0f;
}

//==============================================================================
Board::Settings Board::sanitised (const Settings& in) noexcept
{
    // A host can send NaN or infinity; each such value takes its default here, so
    // that nothing downstream turns a gain, a frequency or a tempo non-finite.
    const Settings defaults;
    const SlotSettings slotDefaults;
    Settings s = in;

    for (auto& slot : s.slots)
    {
        slot.drive = finiteOr (slot.drive, slotDefaults.drive);
        slot.character = finiteOr (slot.character, slotDefaults.character);
        slot.level = finiteOr (slot.level, slotDefaults.level);
        slot.hp = finiteOr (slot.hp, slotDefaults.hp);
        slot.mix = finiteOr (slot.mix, slotDefaults.mix);
        slot.lp = finiteOr (slot.lp, slotDefaults.lp);
        // Extras need nothing: a NaN is not >= 0 and so takes the catalogue default.
    }

    s.input = finiteOr (s.input, defaults.input);
    s.output = finiteOr (s.output, defaults.output);
    s.mix = finiteOr (s.mix, defaults.mix);
    s.lowKeep = finiteOr (s.lowKeep, defaults.lowKeep);
    s.gate = finiteOr (s.gate, defaults.gate);
    if (! (std::isfinite (s.bpm) && s.bpm > 0.0))
        s.bpm = defaults.bpm;
    return s;
}

void Board::switchOversampling (int choice) noexcept
{
    osIndex = choice;
    if (oversamplers[osIndex] != nullptr)
        oversamplers[osIndex]->reset();

    setRates();

    for (auto& slot : slots)
    {
        slot.current = -1;
        slot.fade = slot.fadeTarget = 0.0f;
    }

    boardFade = boardTarget = 0.0f;
    muteCountdown = latency[osIndex].load (std::memory_order_relaxed);
    osPending = false;
}

void Board::process (float* left, float* right, int numSamples, const Settings& incoming) noexcept
{
    const int n = std::min (numSamples, maxBlock);
    if (n < 1)
        return;

    if (! prepared)
    {
        std::fill_n (left, n, 0.0f);
        std::fill_n (right, n, 0.0f);
        return;
    }

    const Settings settings = sanitised (incoming);

    // A new factor first fades the output out; the switch itself comes at the
    // start of the first chunk after that fade has reached silence.
    const int requested = std::clamp (settings.oversampling, 0, 3);
    if (requested != osIndex && ! osPending)
        osPending = true;
    if (osPending && osFade <= 0.0f)
        switchOversampling (requested);

    // The input as it arrived, aligned to the latency: the gate listens to it and
    // the board mix blends against it.
    std::copy_n (left, n, rawCopy[0].data());
    std::copy_n (right, n, rawCopy[1].data());
    rawDelay.process (rawCopy[0].data(), rawCopy[1].data(), n);

    applyInputGain (left, right, n, settings.input);

    const bool anyActive = updateSlots (settings);

    std::copy_n (left, n, dryCopy[0].data());
    std::copy_n (right, n, dryCopy[1].data());
    dryDelay.process (dryCopy[0].data(), dryCopy[1].data(), n);

    if (decideBoard (anyActive, settings.dcBlock))
    {
        splitLows (left, right, n, settings.lowKeep);
        runOversampled (left, right, n, settings);
        blockDc (left, right, n, settings.dcBlock);
        if (settings.lowKeep > 20.5f)
            addLows (left, right, n);
        crossfadeBoard (left, right, n);
    }
    else
    {
        rest (left, right, n);
    }

    runGate (left, right, n, settings.gate);
    finishOutput (left, right, n, settings);
}

} // namespace farrow::dsp
