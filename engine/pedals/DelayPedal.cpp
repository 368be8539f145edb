#include "engine/pedals/DelayPedal.h"

#include "engine/DspMath.h"
#include "engine/PedalKinds.h"
#include "engine/Simd.h"
#include "engine/TempoDivisions.h"

#include <algorithm>
#include <cmath>

namespace farrow::dsp
{

namespace
{
    // sync, ping-pong, feedback max, high cut, low cut, drive, wow (ms)
    constexpr DelayPedal::Voice voices[DelayPedal::numFlavours] = {
        { false, false, 0.93f, 0.0f, 0.0f, 0.0f, 0.0f },       // Delay
        { false, false, 0.95f, 4500.0f, 120.0f, 1.0f, 0.35f }, // Tape Echo
        { false, true, 0.9f, 0.0f, 0.0f, 0.0f, 0.0f },         // Ping Pong
        { false, false, 1.15f, 2200.0f, 250.0f, 1.6f, 0.0f },  // Dub Echo
        { true, false, 0.93f, 0.0f, 0.0f, 0.0f, 0.0f },        // Sync Delay
        { true, false, 0.95f, 4500.0f, 120.0f, 1.0f, 0.35f },  // Sync Tape
        { true, true, 0.9f, 0.0f, 0.0f, 0.0f, 0.0f },          // Sync Ping
        { true, false, 1.15f, 2200.0f, 250.0f, 1.6f, 0.0f },   // Sync Dub
    };

    constexpr double lineSeconds = 2.01;
    constexpr float twoPiF = (float) (2.0 * pi);
} // namespace

const DelayPedal::Voice& DelayPedal::voiceFor (int flavour) noexcept
{
    return voices[std::clamp (flavour, 0, numFlavours - 1)];
}

DelayPedal::DelayPedal (int flavour)
    : voice (voiceFor (flavour)),
      lowCut (voice.lowCutHz > 0.0f ? voice.lowCutHz : 20.0f),
      highCut (voice.highCutHz > 0.0f ? voice.highCutHz : 20000.0f),
      drive (voice.drive),
      wow (voice.wowMs)
{
}

int DelayPedal::memoryNeeded (double sampleRate) const { return (int) (4.02 * sampleRate) + 64; }

void DelayPedal::layout()
{
    for (int c = 0; c < 2; ++c)
    {
        lines[c] = takeLine (lineSeconds);
        if (writePos[c] >= lines[c].length)
            writePos[c] = 0;
    }

    feedbackCoef = smoothingCoefficient (rate);
}

void DelayPedal::forget()
{
    restart (lines[0]);
    restart (lines[1]);
    highCutFilter.clear();
    lowCutFilter.clear();
    feedbackSnap = true;
    timeSnap = true;
    designedLow = designedHigh = 0.0f;
    wanderPhase = 0.0;
}

void DelayPedal::setExtras (const float* x) noexcept
{
    lowCut = 20.0f * std::pow (100.0f, clamp01 (x[0]));
    highCut = 500.0f * std::pow (40.0f, clamp01 (x[1]));
    drive = 2.0f * clamp01 (x[2]);
    wow = clamp01 (x[3]);
}

void DelayPedal::setTempo (double bpm) noexcept
{
    // A host that reports no usable tempo leaves the last one in place.
    if (std::isfinite (bpm))
        tempo = bpm;
}

double DelayPedal::secondsFor (float time) const noexcept
{
    if (! voice.sync)
        return 0.03 * std::pow (1.0 / 0.03, (double) clamp01 (time));

    const auto& division = divisions[listIndex (clamp01 (time) * (numDivisions - 1.0), numDivisions)];
    double seconds = division.beats * 60.0 / std::clamp (tempo, 20.0, 999.0);

    // Slow tempos halve the long divisions until they fit the line. The margin keeps
    // a division that is 2 s exactly (1/4T at 20 bpm) whole although its length in
    // beats, stored as a float, lands a hair above it.
    while (seconds > 2.0 + 1.0e-6)
        seconds *= 0.5;

    return seconds;
}

int DelayPedal::readableRun (const double* delays, int count, int lineLength) noexcept
{
    // Limited as the read limits it before anything becomes an int: a NaN or an
    // infinity would make the conversion undefined (and a NaN would slip through
    // std::min unseen).
    const double longest = lineLength - 3;
    const auto limited = [longest] (double delay) { return delay > 2.0 ? (delay < longest ? delay : longest) : 2.0; };

    // The run ends where a sample's read would reach into the run itself.
    int n = 1;
    double nearest = limited (delays[0]);
    while (n < count)
    {
        nearest = std::min (nearest, limited (delays[n]));
        if (n + 2 > (int) nearest)
            break;
        ++n;
    }
    return n;
}

void DelayPedal::process (float* left, float* right, int numSamples, float time, float feedback) noexcept
{
    clearIfNeeded();

    const double targetTime = secondsFor (time);
    if (timeSnap)
    {
        timeNow = targetTime;
        timeSnap = false;
    }

    const float targetFeedback = clamp01 (feedback) * voice.feedbackMax;
    if (feedbackSnap)
    {
        feedbackNow = targetFeedback;
        feedbackSnap = false;
    }

    if (lowCut != designedLow || highCut != designedHigh)
    {
        designedLow = lowCut;
        designedHigh = highCut;
        lowCutFilter.setFrequency (std::max (lowCut, 10.0f), rate);
        highCutFilter.setFrequency (std::min (highCut, 20000.0f), rate);
    }

    const bool highCutOn = highCut < 19990.0f;
    const bool lowCutOn = lowCut > 20.5f;
    const float driveNow = drive;
    const float invDrive = drive > 0.02f ? 1.0f / drive : 1.0f;
    const bool wander = wow > 0.0f;
    const double wowSamples = wow * 0.001 * rate;
    const double wanderStep = 0.8 / rate;
    const bool pingPongRouting = voice.pingPong;

    // A 200 ms glide, so that turning Time bends the pitch of the echoes in the line.
    const double glide = smoothingFraction (0.2, rate);

    // A run at a time, never longer than the shortest delay in it, so that its taps
    // can all be read before any of its writes: the delays (the time's glide and
    // the wander), then the taps, the filters, the saturation a batch of samples at
    // a time, and the writes.
    using simd::Floats;
    constexpr int maxRun = 64;
    Line lineL = lines[0], lineR = lines[1];
    int posL = writePos[0], posR = writePos[1];
    double t = timeNow, phase = wanderPhase;
    float fb = feedbackNow;
    const Floats driveLanes (driveNow), invDriveLanes (invDrive), knee (2.0f);

    for (int done = 0; done < numSamples;)
    {
        const int room = std::min (numSamples - done, maxRun);
        double delays[maxRun], times[maxRun], phases[maxRun];
        for (int j = 0; j < room; ++j)
        {
            t += (targetTime - t) * glide;
            times[j] = t;
            delays[j] = t * rate;
        }

        if (wander)
        {
            float slow[maxRun], fast[maxRun];
            for (int j = 0; j < room; ++j)
            {
                phase += wanderStep;
                if (phase >= 1.0)
                    phase -= 1.0;
                phases[j] = phase;
                const double quick = 4.0 * phase;
                slow[j] = twoPiF * (float) phase;
                fast[j] = twoPiF * (float) (quick - std::floor (quick));
            }
            simd::sines (slow, room);
            simd::sines (fast, room);
            for (int j = 0; j < room; ++j)
                delays[j] += wowSamples * (slow[j] + 0.3f * fast[j]);
        }

        const int n = readableRun (delays, room, lineL.length);
        t = times[n - 1];
        if (wander)
            phase = phases[n - 1];

        float* const l = left + done;
        float* const r = right + done;
        done += n;

        float tapL[maxRun], tapR[maxRun];
        {
            Line viewL = lineL, viewR = lineR;
            int atL = posL, atR = posR;
            for (int j = 0; j < n; ++j)
            {
                hermiteRead (viewL, atL, viewR, atR, delays[j], tapL[j], tapR[j]);
                viewL.written = std::min (viewL.written + 1, viewL.length);
                viewR.written = std::min (viewR.written + 1, viewR.length);
                atL = atL + 1 < viewL.length ? atL + 1 : 0;
                atR = atR + 1 < viewR.length ? atR + 1 : 0;
            }
        }

        float sL[maxRun], sR[maxRun];
        OnePole highCutNow = highCutFilter, lowCutNow = lowCutFilter; // locals stay in registers
        for (int j = 0; j < n; ++j)
        {
            float a = tapL[j], b = tapR[j];
            if (highCutOn)
            {
                a = highCutNow.lowPass (a, 0);
                b = highCutNow.lowPass (b, 1);
            }
            if (lowCutOn)
            {
                a -= lowCutNow.lowPass (a, 0);
                b -= lowCutNow.lowPass (b, 1);
            }
            sL[j] = a;
            sR[j] = b;
        }
        highCutFilter = highCutNow;
        lowCutFilter = lowCutNow;

        // Saturation of the feedback path. With drive it is bounded by 1 / drive;
        // without, it leaves the signal alone up to 2 and bends it below 3 beyond,
        // so that even a loop gain above 1 grows only up to a ceiling.
        const auto saturate = [&] (Floats x)
        {
            if (driveNow > 0.02f)
                return simd::tanh (driveLanes * x) * invDriveLanes;

            const Floats size = xsimd::abs (x);
            if (! xsimd::any (size > knee))
                return x;
            return xsimd::select (size <= knee, x, (knee + simd::tanh (size - knee)) | xsimd::bitofsign (x));
        };
        simd::forEachBatch (sL, n, saturate);
        simd::forEachBatch (sR, n, saturate);

        for (int j = 0; j < n; ++j)
        {
            fb += (targetFeedback - fb) * feedbackCoef;

            if (pingPongRouting)
            {
                // Left takes the input and what came back from the right; right takes
                // the left's echo as it is: left, right, left, one feedback per round.
                lineL.write (posL, (l[j] + r[j]) * 0.5f + fb * sR[j]);
                lineR.write (posR, sL[j]);
            }
            else
            {
                lineL.write (posL, l[j] + fb * sL[j]);
                lineR.write (posR, r[j] + fb * sR[j]);
            }

            if (++posL >= lineL.length)
                posL = 0;
            if (++posR >= lineR.length)
                posR = 0;

            l[j] = tapL[j];
            r[j] = tapR[j];
        }
    }

    lines[0] = lineL;
    lines[1] = lineR;
    writePos[0] = posL;
    writePos[1] = posR;
    timeNow = t;
    wanderPhase = phase;
    feedbackNow = fb;
}

namespace kinds
{
    std::unique_ptr<Pedal> makeDelay (int flavour) { return std::make_unique<DelayPedal> (flavour); }
} // namespace kinds

} // namespace farrow::dsp
