#include "ReverbPedal.h"

#include "../PedalKinds.h"

#include <algorithm>
#include <cmath>

namespace farrow::dsp
{

const ReverbPedal::Voice& ReverbPedal::voiceFor (int flavour) noexcept
{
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

    preDelayMs = 100.0f * clamp01 (x[0]);
    lowCutHz = 20.0f * std::pow (50.0f, clamp01 (x[1]));
    width = clamp01 (x[2]);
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
    delay = std::clamp (wanted, lowest, std::max (line.length, lowest));
    if (position >= line.length)
        position = 0;
}

void ReverbPedal::layout()
{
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
            take (allpasses[channel][k], seconds + 0.0005, (int) std::lround (seconds * rate), 1);
        }
        take (preLines[channel], 0.102, 2, 2);
    }

    lowCut.setFrequency (lowCutHz, rate);
    designedLowCut = lowCutHz;

    const double springHz[3] = { 3200.0, 2600.0, 2100.0 };
    for (int i = 0; i < 3; ++i)
        springCoefficient[i] = allpassCoefficient (std::min (springHz[i], 0.49 * rate), rate);

    preDelayCoefficient = (float) smoothingFraction (0.04, rate);
}

void ReverbPedal::forget()
{
    for (auto& line : lines)
    {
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
    preDelay = -1.0f;
    designedLowCut = 0.0f;
    modPhase = 0.0;
}

void ReverbPedal::process (float* left, float* right, int n, float decayKnob, float toneKnob)
{
    clearIfNeeded();
    if (! complete)
    {
        std::fill (left, left + n, 0.0f);
        std::fill (right, right + n, 0.0f);
        return;
    }

    const float decayTarget = voice.decayMin * std::pow (voice.decayMax / voice.decayMin, clamp01 (decayKnob));
    const float toneTarget = voice.toneMin * std::pow (voice.toneMax / voice.toneMin, clamp01 (toneKnob));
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
        const double h = std::pow (10.0, -3.0 * voice.lineMs[i] * 0.001 / decay);
        lines[i].feedback = (float) h;
        energy += 1.0 - h * h;
    }
    const float outputGain = (float) std::sqrt (energy / count) * voice.gain;
    const float damping = OnePole::coefficient (tone, rate);

    if (lowCutHz != designedLowCut)
    {
        lowCut.setFrequency (lowCutHz, rate);
        designedLowCut = lowCutHz;
    }
    if (preDelay < 0.0f)
        preDelay = preDelayMs;

    const float spread = 2.0f / (float) count;
    const float a = voice.allpassGain;
    const bool modulated = voice.modMs > 0.0f && modScale > 0.0f;
    const double swing = voice.modMs * modScale * 0.001 * rate;
    const double phaseStep = voice.modHz / rate;
    const int opposite = count / 2;

    for (int j = 0; j < n; ++j)
    {
        // Pre-delay and diffusion. The pre-delay lines are written even while
        // they are out of the path, so that turning the pre-delay up plays
        // what came in just now, never what was left there long ago.
        preDelay += (preDelayMs - preDelay) * preDelayCoefficient;
        const bool usePreDelay = preDelay > 0.02f || preDelayMs > 0.02f;
        const double preSamples = std::max (preDelay * 0.001 * rate, 2.0);

        float in[2] = { left[j], right[j] };
        for (int ch = 0; ch < 2; ++ch)
        {
            auto& pre = preLines[ch];
            float x = usePreDelay ? hermiteRead (pre.line, pre.position, preSamples) : in[ch];
            pre.write (in[ch]);

            for (int k = 0; k < voice.allpasses; ++k)
            {
                auto& ap = allpasses[ch][k];
                const float d = ap.read();
                const float v = x - a * d;
                ap.write (v);
                x = a * v + d;
            }
            in[ch] = x;
        }

        // The network.
        modPhase += phaseStep;
        if (modPhase >= 1.0)
            modPhase -= 1.0;
        const double wave = modulated ? std::sin (2.0 * pi * modPhase) : 0.0;

        float o[maxLines];
        float sum = 0.0f;
        for (int i = 0; i < count; ++i)
        {
            auto& line = lines[i];
            float tap;
            if (modulated && (i == 0 || i == opposite))
            {
                const double sway = 1.0 + (i == 0 ? wave : -wave); // the opposite line half a cycle apart
                tap = hermiteRead (line.line, line.position, line.delay + sway * swing);
            }
            else
            {
                tap = line.read();
            }

            if (voice.spring)
            {
                // The chirp of a spring: high frequencies arrive late.
                const float c = springCoefficient[i];
                for (int s = 0; s < springStages; ++s)
                {
                    const float y = c * tap + springIn[i][s] - c * springOut[i][s];
                    springIn[i][s] = tap;
                    springOut[i][s] = y;
                    tap = y;
                }
            }

            const float v = (tap - line.damping) * damping;
            const float low = line.damping + v;
            line.damping = low + v;
            o[i] = low * line.feedback;
            sum += o[i];
        }

        const float both = 0.5f * (in[0] + in[1]);
        for (int i = 0; i < count; ++i)
        {
            const float u = voice.spring ? both : in[i & 1];
            lines[i + 1 < count ? i + 1 : 0].write (o[i] - spread * sum + u);
        }

        float tl, tr;
        if (voice.spring)
        {
            tl = o[0] + 0.5f * o[1] - 0.3f * o[2];
            tr = o[2] + 0.5f * o[1] - 0.3f * o[0];
        }
        else
        {
            tl = o[0] - o[2] + o[4] - o[6];
            tr = o[1] - o[3] + o[5] - o[7];
        }

        const float yl = lowCut.highPass (tl, 0) * outputGain;
        const float yr = lowCut.highPass (tr, 1) * outputGain;
        const float mid = 0.5f * (yl + yr);
        const float side = 0.5f * (yl - yr) * width;
        left[j] = mid + side;
        right[j] = mid - side;
    }
}

namespace kinds
{
    std::unique_ptr<Pedal> makeReverb (int flavour) { return std::make_unique<ReverbPedal> (flavour); }
} // namespace kinds

} // namespace farrow::dsp
