/*
 * Each control's help text is a constexpr pointer to a string literal in farrow::dsp::help,
 * grouped by pedal family under the section comments. Several texts are split over adjacent
 * literals that the compiler joins into one. In every split text, the joining space sits at the
 * end of the earlier piece. The ranges quoted are plain text and nothing here computes them, so a
 * changed pedal range has to be rewritten here by hand.
 */
#pragma once

// The help texts of the pedals' controls, read only by the catalogue. Each one is
// the control's label, a colon and a space, then what the control does and over
// which range, without a final full stop (the panels append their own hints).
// Entries of one family point at the same text wherever a control does the same
// thing over the same range. Constant texts; owns nothing.
namespace farrow::dsp::help
{

// Distortions
constexpr const char* rodentDrive = "Drive: the gain into the clipper, from a rough edge to a square wave";
// Unlike most texts here, the range is given in knob per cent, 0 % to 100 %, rather than in a
// physical unit.
constexpr const char* rodentSlew =
    "Slew: how slowly the output may swing, from sharp edges at 0 % to slow ones at 100 %. "
    "Turned up, the sound gets darker and smoother";
// By dbToGain, 42 dB is 10^(42/20), about 126 times the input level; 6 dB is about 2 times.
constexpr const char* warmDrive = "Drive: the gain into a soft clipper, from 6 dB to 42 dB. Only the part above 250 Hz "
                                  "is clipped; the lows pass clean beside it";
// 900 Hz to 9 kHz is one decade, a factor of 10, about 3.3 octaves.
constexpr const char* warmTone = "Tone: a low-pass over the whole sound, from dark at 900 Hz to open at 9 kHz";
// 24 dB is about 15.8 times in level, yet the text promises the output level stays about the same
// across the range.
constexpr const char* tapeDrive =
    "Drive: how hard the tape is hit, from 0 dB to 24 dB. The level stays about the same, "
    "and loud passages dull the top";
// 18 kHz down to 2.5 kHz is a factor of 7.2, a little under three octaves.
constexpr const char* tapeWear = "Wear: how worn the tape is. Turned up, the top rolls off further, from 18 kHz down "
                                 "towards 2.5 kHz, and loud passages darken it more";
// 26 dB is about 20 times in level.
constexpr const char* ironDrive =
    "Drive: how hard the lows are saturated, from 0 dB to 26 dB. The level stays about the same";
// 60 Hz to 500 Hz is a factor of about 8.3, roughly three octaves.
constexpr const char* ironCore = "Core: where the lows end, from 60 Hz to 500 Hz. Below it the sound is saturated; "
                                 "above it passes clean";

// Extreme
constexpr const char* chainsawDrive = "Drive: the gain into two hard clippers, from 20 dB to 56 dB: heavy at the "
                                      "bottom, crushed at the top";
constexpr const char* chainsawTeeth = "Teeth: the snarl after the clippers, from flat to a full bite: more lows, a "
                                      "scooped 420 Hz and more edge around 1.1 kHz and 3 kHz";
// 30 dB is about 31.6 times in level.
constexpr const char* foldDrive = "Drive: the gain into the wavefolder, from 0 dB to 30 dB. The louder the wave goes "
                                  "in, the more often it folds back on itself";
constexpr const char* foldFolds = "Folds: how many times the wave is folded, from 1 to 6. More folds give brighter, "
                                  "more metallic overtones";
// 24 dB is about 15.8 times, so a signal at -24 dBFS just reaches full scale at the top of the
// knob.
constexpr const char* glitchDrive =
    "Drive: the gain before the sound is cut at full scale and scrambled, from 0 dB to 24 dB";
// At 48 kHz, 0.02 ms is just under one sample (0.96) and 3 ms is 144 samples.
constexpr const char* glitchGap = "Gap: how far back the copy lies that the sound is crossed with bit by bit, from "
                                  "0.02 ms to 3 ms. Short gaps fizz; long ones buzz and stutter";

// Amps: the preamp gain differs from amp to amp, the rest is common.
constexpr const char* tweedDrive = "Drive: the preamp gain, from 4 dB to 38 dB over two stages: from a warm edge to a "
                                   "loose, sagging break-up";
// Split evenly, 36 dB over two stages is 18 dB a stage; Tweed's 38 dB above would be 19 dB a
// stage.
constexpr const char* chimeDrive = "Drive: the preamp gain, from 4 dB to 36 dB over two stages: from sparkling clean "
                                   "to a bright break-up";
// 54 dB over three stages averages 18 dB a stage.
constexpr const char* stackDrive = "Drive: the preamp gain, from 14 dB to 54 dB over three stages: from crunch to a "
                                   "full rock tone";
// 68 dB over four stages averages 17 dB a stage, and the range starts 10 dB above Stack's.
constexpr const char* leadDrive = "Drive: the preamp gain, from 24 dB to 68 dB over four stages: from a singing crunch "
                                  "to a long, sustaining lead";
// 74 dB over four stages averages 18.5 dB a stage, and both ends sit 6 dB above Lead's.
constexpr const char* modernDrive = "Drive: the preamp gain, from 30 dB to 74 dB over four stages: tight high gain "
                                    "with scooped mids";
// The amp Tone text names no frequency, while Bass, Mid and Treble below each name one.
constexpr const char* ampTone = "Tone: the top, cut or boosted";
constexpr const char* ampBass = "Bass: cut or boost the lows after the speaker, around 110 Hz and below";
constexpr const char* ampMid = "Mid: cut or boost the mids after the speaker, around 650 Hz";
constexpr const char* ampTreble = "Treble: cut or boost the highs after the speaker, around 3.8 kHz and above";

// Chorus, flanger and vibrato pedals. The rates and depths are each pedal's own.
constexpr const char* chorusRate = "Rate: how fast the delay moves, from 0.1 Hz to 6 Hz. Faster than 1 Hz the depth "
                                   "is held back, so the pitch does not wobble too far";
// 5 ms either side of 12 ms means the delay moves between 7 ms and 17 ms.
constexpr const char* chorusDepth = "Depth: how far the delay moves, up to 5 ms either side of 12 ms";
// The hold-back starts at 0.8 Hz here, lower than the chorus's 1 Hz.
constexpr const char* ensembleRate = "Rate: how fast the three copies move, from 0.15 Hz to 3 Hz. Faster than 0.8 Hz "
                                     "the depth is held back";
// 3.5 ms either way makes a 7 ms swing in all.
constexpr const char* ensembleDepth = "Depth: how far the three copies move, up to 3.5 ms either way, with a faster "
                                      "shimmer on top";
// Here the hold-back starts at 0.6 Hz, against a top rate of 1.5 Hz.
constexpr const char* dimensionRate = "Rate: how fast the delay moves, from 0.2 Hz to 1.5 Hz. Faster than 0.6 Hz the "
                                      "depth is held back";
// 1.4 ms either way is a 2.8 ms swing, well under the chorus's 10 ms.
constexpr const char* dimensionDepth = "Depth: how far the delay moves, up to 1.4 ms either way: a gentle widening "
                                       "rather than a wobble";
// At 40 cents the ratio is 2^(40/1200), about 1.0234, so an A at 440 Hz gives copies near 450.3 Hz
// and 429.9 Hz.
constexpr const char* detuneDetune = "Detune: how far the two copies are tuned away from the sound, one up and one "
                                     "down, from 3 to 40 cents";
constexpr const char* detuneSpread = "Spread: where the two copies sit. At 0 % both sides get both; at 100 % the "
                                     "higher copy is on the left and the lower one on the right";
// 0.05 Hz is one sweep every 20 s; 5 Hz is five a second.
constexpr const char* flangerRate = "Rate: how fast the comb sweeps, from 0.05 Hz to 5 Hz";
// A comb with delay d has teeth 1/d apart: 0.4 ms spaces them 2.5 kHz apart, and 7 ms about 143 Hz
// apart.
constexpr const char* flangerDepth =
    "Depth: how far the comb sweeps, from standing still at 0.4 ms to a sweep up to 7 ms";
// 0.03 Hz is one sweep in about 33 s.
constexpr const char* jetRate = "Rate: how fast the comb sweeps, from 0.03 Hz to 2 Hz";
// By the same 1/d rule, 0.15 ms spaces the teeth about 6.7 kHz apart and 4 ms 250 Hz apart.
constexpr const char* jetDepth = "Depth: how far the comb sweeps, from standing still at 0.15 ms to a sweep up to 4 ms";
constexpr const char* zeroRate = "Rate: how fast the moving copy sweeps, from 0.05 Hz to 3 Hz";
// With the still copy at 3 ms and the moving one up to nearly 3 ms either side, the moving delay
// spans nearly 0 ms to nearly 6 ms, crossing 3 ms where the two line up.
constexpr const char* zeroDepth = "Depth: how far the moving copy swings either side of the still one, up to nearly "
                                  "3 ms, passing right through it (the whole pedal is 3 ms late)";
constexpr const char* metalRate = "Rate: how fast the comb sweeps, from 0.02 Hz to 8 Hz";
// 0.8 ms spaces the teeth 1.25 kHz apart; 12 ms spaces them about 83 Hz apart.
constexpr const char* metalDepth =
    "Depth: how far the comb sweeps, from standing still at 0.8 ms to a sweep up to 12 ms";
constexpr const char* vibratoRate = "Rate: how fast the pitch moves, from 0.5 Hz to 10 Hz. Faster than 3 Hz the "
                                    "depth is held back";
// 3 ms either way is a 6 ms swing in all.
constexpr const char* vibratoDepth = "Depth: how far the pitch moves: the delay swings up to 3 ms either way";
constexpr const char* wowRate = "Rate: how fast the pitch drifts, from 0.2 Hz to 4 Hz, like a worn turntable. Faster "
                                "than 1 Hz the depth is held back";
constexpr const char* wowDepth = "Depth: how far the pitch drifts: the delay swings up to 6 ms";
// With the drum at 85 % of the horn, 7 Hz on the horn puts the drum at 5.95 Hz, and 0.7 Hz puts it
// at 0.595 Hz.
constexpr const char* rotarySpeed = "Speed: how fast the horn turns, from 0.7 Hz to 7 Hz, with the drum at 85 % of "
                                    "it. Both take a second or two to speed up or slow down";
constexpr const char* rotaryDepth = "Depth: how much of the turning you hear, in pitch and in level, from none to full";
// The hold-back starts at 2 Hz, a sixth of the top rate.
constexpr const char* warbleRate = "Rate: how often the pitch heads somewhere new at random, from 0.5 Hz to 12 Hz. "
                                   "Faster than 2 Hz the depth is held back";
constexpr const char* warbleDepth = "Depth: how far the pitch wanders: the delay swings up to 5 ms";
constexpr const char* modFeedback = "Feedback: how much of the moving copy goes round again. More makes it ring; below "
                                    "zero it goes round upside down, which is hollower";
// On a pedal whose own delay is 12 ms, 50 % gives 6 ms and 200 % gives 24 ms.
constexpr const char* modDelay = "Delay: the copy's delay, from half (50 %) to twice (200 %) the pedal's own. Longer "
                                 "is deeper and lower";
constexpr const char* modStereo = "Stereo: how far apart the two sides move, from together at 0 % to twice the "
                                  "pedal's own spread at 200 %";

// Phasers
constexpr const char* phaserRate = "Rate: how fast the notches sweep, from 0.05 Hz to 6 Hz";
// 630 Hz is close to the geometric middle of the full sweep: the square root of 200 x 2000 is
// about 632 Hz.
constexpr const char* phaserDepth = "Depth: how far the notches sweep, from standing still around 630 Hz to the whole "
                                    "way from 200 Hz to 2 kHz";
constexpr const char* phase8Rate = "Rate: how fast the notches sweep, from 0.03 Hz to 4 Hz";
// 650 Hz is again near the geometric middle: the square root of 120 x 3500 is about 648 Hz.
constexpr const char* phase8Depth = "Depth: how far the eight stages sweep, from standing still around 650 Hz to the "
                                    "whole way from 120 Hz to 3.5 kHz";
constexpr const char* vibeRate = "Rate: how fast the lopsided sweep goes round, from 0.3 Hz to 8 Hz";
// 80 Hz to 900 Hz is a factor of 11.25, about 3.5 octaves.
constexpr const char* vibeDepth = "Depth: how far the lopsided sweep goes, from standing still to the whole way from "
                                  "80 Hz to 900 Hz";
constexpr const char* resoRate = "Rate: how fast the peaks sweep, from 0.05 Hz to 5 Hz";
// The square root of 150 x 3000 is about 671 Hz, which matches the 670 Hz resting point.
constexpr const char* resoDepth = "Depth: how far the peaks sweep, from standing still around 670 Hz to the whole way "
                                  "from 150 Hz to 3 kHz";
// At 95 % the signal keeps 0.95 of its level per pass, about -0.45 dB.
constexpr const char* phaserFeedback = "Feedback: how much of the output goes round again, from 0 to 95 %. More "
                                       "sharpens the notches into ringing peaks";
// 12 semitones is a factor of 2, so a 200 Hz to 2 kHz sweep shifted a full octave up runs from 400
// Hz to 4 kHz.
constexpr const char* phaserShift =
    "Shift: moves the whole sweep up or down, up to an octave (12 semitones) either way";
constexpr const char* phaserStereo = "Stereo: how far apart the two sides sweep, from together at 0 % to twice the "
                                     "pedal's own offset at 200 %";

// Wahs
constexpr const char* wahPedal = "Pedal: where the wah stands, from 420 Hz (heel down) to 2.3 kHz (toe down)";
// 220 Hz to 1.3 kHz is a factor of about 5.9, close to the classic wah's 420 Hz to 2.3 kHz (about
// 5.5).
constexpr const char* growlPedal = "Pedal: where the wah stands, from 220 Hz to 1.3 kHz: lower and throatier than "
                                   "the classic wah";
// 140 Hz to 6 kHz is a factor of about 43, over five octaves.
constexpr const char* acidPedal = "Pedal: where the resonant low-pass stands, from 140 Hz to 6 kHz";
// The inner quotes are escaped so the vowel names stay inside one literal.
constexpr const char* talkPedal = "Pedal: the vowel, from \"oo\" through \"ah\" to \"ee\"";
// The knob is signed about its centre: the middle, 0.5 on the 0..1 scale, has no effect, and
// distance from it sets how far the filter moves.
constexpr const char* wahEnv = "Env: how much the playing moves the filter. Above the middle, playing harder opens "
                               "it from the Pedal position; below, it closes it. The middle does nothing";
constexpr const char* wahQ = "Q: how sharp the resonance is, from 1 (soft) to 16 (a narrow, vocal peak)";
// If taken as in smoothingFractionMs, 1 ms at 48 kHz moves the follower about 2.1 % of the way per
// sample, and 50 ms about 0.04 %.
constexpr const char* wahAttack =
    "Attack: how fast the filter follows the playing as it gets louder, from 1 ms to 50 ms";
// 20 ms to 1 s is a factor of 50.
constexpr const char* wahRelease =
    "Release: how fast the filter falls back as the playing gets quieter, from 20 ms to 1 s";

// Resonators
constexpr const char* resonatorNote = "Note: the note it rings at, from C1 to C6. Type a note name (A3, C#2) or a "
                                      "frequency";
// C1 to C6 is five octaves, 61 semitone steps counting both ends.
constexpr const char* chordNote = "Note: the lowest note of the chord, from C1 to C6. With a Scale set, it moves to "
                                  "the nearest note of the scale";
// 0.05 s to 8 s is a factor of 160.
constexpr const char* resonatorDecay = "Decay: how long it rings, from 0.05 s to 8 s";
constexpr const char* chordChord = "Chord: the chord that rings: Octave, Fifth, Sus2, Sus4, Major, Minor, Maj7, Min7, "
                                   "Dom7, Dim or Aug. With a Scale set, it is built from the scale's own notes";
// 50 cents is a ratio of 2^(50/1200), about 1.0293, so an A at 440 Hz can move from about 427.5 Hz
// to about 452.9 Hz.
constexpr const char* resonatorFine = "Fine: tunes the note up or down, up to half a semitone (50 cents) either way";
constexpr const char* resonatorDamp = "Damp: how quickly the highs die away in the ringing, from 1.5 kHz (dark) to "
                                      "16 kHz (bright)";
constexpr const char* chordScale = "Scale: keeps every chord in a key. Off, or one of ten scales from Major to "
                                   "Melodic Minor, on the Root";
constexpr const char* chordRoot = "Root: the key note of the Scale, from C to B";

// Compressors
constexpr const char* compAmount = "Amount: how far the threshold comes down, from 0 dB to -36 dB. More holds the "
                                   "loud parts down further and turns the whole up to match";
// This range, 30 ms to 1 s, is shared with the opto Release below, which adds only the two-speed
// letting go.
constexpr const char* compRelease = "Release: how fast the level comes back after a loud part, from 30 ms to 1 s";
constexpr const char* optoRelease = "Release: how fast the level comes back after a loud part, from 30 ms to 1 s. A "
                                    "deep hold lets go quickly at first, then slowly, like an optical cell";
// At 20 : 1, a part 20 dB over the threshold comes out only 1 dB over; at 1.5 : 1 it comes out
// about 13.3 dB over.
constexpr const char* compRatio = "Ratio: how hard the sound over the threshold is turned down, from 1.5 : 1 (gentle) "
                                  "to 20 : 1 (nearly a limiter)";
// 0.1 ms to 100 ms spans a factor of 1000.
constexpr const char* compAttack = "Attack: how fast it grabs a loud part, from 0.1 ms to 100 ms. Slower lets the "
                                   "front of each note through";
// Read as centred on the threshold, an 18 dB knee starts bending 9 dB below it and finishes 9 dB
// above.
constexpr const char* compKnee = "Knee: how gradually it starts, from a hard corner at 0 dB to a soft bend 18 dB "
                                 "wide around the threshold";
// By dbToGain, 12 dB is a level factor of about 3.98, and -12 dB about 0.25.
constexpr const char* compMakeup = "Makeup: more or less level after the compressor, up to 12 dB either way, on top "
                                   "of what it makes up by itself";

// Limiters
constexpr const char* limiterGain = "Gain: how hard the sound is pushed into the ceiling, from 0 dB to 24 dB";
constexpr const char* limiterRelease = "Release: how fast the level comes back once it has been held down, from "
                                       "10 ms to 800 ms";
constexpr const char* maximizeRelease = "Release: how fast the level comes back once it has been held down: a third "
                                        "of the time shown, from 3 ms to 240 ms, to keep it loud";
// By dbToGain, -12 dB is about 0.25 of full scale; 0 dB is full scale.
constexpr const char* limiterCeiling = "Ceiling: the highest level that comes out, from -12 dB to 0 dB";
constexpr const char* clipperGain = "Gain: how hard the sound is driven into the clipper, from 0 dB to 24 dB";
constexpr const char* clipperSoft = "Soft: the shape of the cut, from a square corner at 0 % to a rounded one at 100 %";
// This is the same span as the Limiter's Ceiling: -12 dB, about 0.25 of full scale, up to 0 dB.
constexpr const char* clipperCeiling = "Ceiling: where the peaks are cut off, from -12 dB to 0 dB";

// Equalisers: each has its own band frequencies.
constexpr const char* eqLow =
    "Low: cut or boost below about 120 Hz, up to 12 dB either way. The middle of the knob is flat";
// The middle of the knob is 0.5 on the 0..1 scale; the two ends give -12 dB and +12 dB.
constexpr const char* eqMid = "Mid: cut or boost around 1 kHz, up to 12 dB either way. The middle of the knob is flat";
// Unlike Low and Mid, High gives no dB range, since it takes over the slot's third knob.
constexpr const char* eqHigh = "High: cut or boost above about 5 kHz, in dB. 0 dB is flat (this pedal uses the "
                               "slot's third knob as its High band, so it has no Level)";
constexpr const char* bassEqLow = "Low: cut or boost below about 55 Hz, up to 12 dB either way. The middle of the "
                                  "knob is flat";
constexpr const char* bassEqMid = "Mid: cut or boost around 220 Hz, up to 12 dB either way. The middle of the knob "
                                  "is flat";
constexpr const char* bassEqHigh = "High: cut or boost a band around 1.5 kHz, in dB. 0 dB is flat (this pedal uses "
                                   "the slot's third knob as its High band, so it has no Level)";
constexpr const char* midEqLow = "Low: cut or boost a band around 350 Hz, up to 12 dB either way. The middle of the "
                                 "knob is flat";
constexpr const char* midEqMid = "Mid: cut or boost around 1.1 kHz, up to 12 dB either way. The middle of the knob "
                                 "is flat";
constexpr const char* midEqHigh = "High: cut or boost a band around 3.2 kHz, in dB. 0 dB is flat (this pedal uses "
                                  "the slot's third knob as its High band, so it has no Level)";
constexpr const char* airEqLow = "Low: cut or boost below about 250 Hz, up to 12 dB either way. The middle of the "
                                 "knob is flat";
constexpr const char* airEqMid = "Mid: cut or boost around 3.5 kHz, up to 12 dB either way. The middle of the knob "
                                 "is flat";
constexpr const char* airEqHigh = "High: cut or boost above about 11 kHz, in dB. 0 dB is flat (this pedal uses the "
                                  "slot's third knob as its High band, so it has no Level)";
constexpr const char* eqLowFreq = "Low Freq: where the Low band is";
// 200 Hz to 6 kHz is a factor of 30, about 4.9 octaves.
constexpr const char* eqMidFreq = "Mid Freq: where the Mid band is, from 200 Hz to 6 kHz";
constexpr const char* eqMidQ = "Mid Q: how wide the Mid band is, from 0.3 (broad) to 6 (narrow)";
// 1.5 kHz to 16 kHz is about 3.4 octaves.
constexpr const char* eqHighFreq = "High Freq: where the High band is, from 1.5 kHz to 16 kHz";

// Reverbs: decay and tone ranges are each room's own.
constexpr const char* roomDecay = "Decay: how long the reverb lasts, from 0.2 s to 2 s";
constexpr const char* roomTone =
    "Tone: where the reverb's highs start to die away, from 2 kHz (dark) to 14 kHz (bright)";
// The Hall has the longest decay of the four reverbs: up to 14 s, against 2 s for Room, 7 s for
// Plate and 5 s for Spring.
constexpr const char* hallDecay = "Decay: how long the reverb lasts, from 1 s to 14 s";
constexpr const char* hallTone =
    "Tone: where the reverb's highs start to die away, from 1.5 kHz (dark) to 12 kHz (bright)";
constexpr const char* plateDecay = "Decay: how long the reverb lasts, from 0.4 s to 7 s";
constexpr const char* plateTone =
    "Tone: where the reverb's highs start to die away, from 3 kHz (dark) to 18 kHz (bright)";
constexpr const char* springDecay = "Decay: how long the springs ring, from 0.8 s to 5 s";
constexpr const char* springTone =
    "Tone: where the springs' highs start to die away, from 2.5 kHz (dark) to 6 kHz (bright)";
// At 48 kHz, 100 ms is 4800 samples.
constexpr const char* reverbPreDelay = "Pre-delay: a gap before the reverb starts, from 0 to 100 ms";
// 20 Hz to 1 kHz is a factor of 50, about 5.6 octaves.
constexpr const char* reverbLowCut = "Low Cut: takes the lows out of the reverb below it, from 20 Hz to 1 kHz";
constexpr const char* reverbWidth = "Width: how wide the reverb is, from mono at 0 % to full stereo at 100 %";
constexpr const char* reverbMod = "Mod: how much the reverb's inner delays move, from still at 0 % to twice the "
                                  "pedal's own at 200 %. It smooths out any metallic ring";

// Delays: the free ones and the synced ones share everything but Time.
constexpr const char* delayTime = "Time: the time between the echoes, from 30 ms to 1 s. Type it in ms, or as a note "
                                  "length (1/8D). Turning it bends the pitch of the echoes, like tape";
// A half note is two beats. At 50 BPM it lasts 2.4 s, which is over 2 s, so it is halved to 1.2 s;
// at 60 BPM it is exactly 2 s and is kept.
constexpr const char* syncTime = "Time: the time between the echoes as a note length in time with the project, from "
                                 "1/32 to 1/2 (T triplet, D dotted). Anything longer than 2 s is halved";
// At 93 % each echo is about 0.63 dB quieter than the last, so an echo takes about 95 repeats to
// fall 60 dB.
constexpr const char* delayFeedback = "Feedback: how much of each echo comes back as the next one, from 0 to 93 %";
// At 95 % each echo is about 0.45 dB quieter than the last, so it takes about 135 repeats to fall
// 60 dB.
constexpr const char* tapeEchoFeedback = "Feedback: how much of each echo comes back as the next one, from 0 to 95 %";
// At 90 % each pair is about 0.92 dB quieter than the pair before.
constexpr const char* pingPongFeedback = "Feedback: how much comes back for the next pair of echoes, left then "
                                         "right, from 0 to 90 %";
// At 115 % each echo is 1.15 times the last; after five echoes, 1.15^5 is about 2, so the level
// has doubled unless the drive holds it.
constexpr const char* dubFeedback = "Feedback: how much of each echo comes back as the next one, from 0 to 115 %. "
                                    "Past 100 % the echoes grow until the drive holds them";
constexpr const char* delayLowCut = "Low Cut: takes the lows out of the repeats, from 20 Hz (off) to 2 kHz. Each echo "
                                    "gets thinner";
constexpr const char* delayHighCut = "High Cut: takes the highs out of the repeats, from 500 Hz to 20 kHz (off). Each "
                                     "echo gets darker";
constexpr const char* delayDrive = "Drive: saturation in the repeats, from clean at 0 % to thick and held in at 100 %";
// At 48 kHz, 1 ms is 48 samples of wander.
constexpr const char* delayWow = "Wow: how much the delay time wanders, like worn tape, from 0 to 1 ms";

// Stereo
constexpr const char* widthWidth = "Width: the difference between the two sides, from mono at 0 % through unchanged "
                                   "at 100 % to twice as wide at 200 %";
// As in the delays' Low Cut, the bottom of the range, 20 Hz, counts as off.
constexpr const char* widthBassMono = "Bass Mono: the sound below it is made mono, from 20 Hz (off) to 500 Hz";
constexpr const char* wideWidth = "Width: how much width is made, from none at 0 % to 150 %. Mono input comes out "
                                  "wide and still sums back to itself";
constexpr const char* wideFocus = "Focus: the width starts above it, from 20 Hz to 1 kHz; the lows stay in the middle";
constexpr const char* wideTone = "Tone: takes the highs out of the width, from 1 kHz to 20 kHz (off)";
constexpr const char* spreaderWidth = "Width: how much width is made overall, from none at 0 % to 150 %; Low, Mid "
                                      "and High share it out";
constexpr const char* spreaderTilt = "Tilt: leans the width towards the lows or the highs, from -100 % (lows) to "
                                     "+100 % (highs)";
constexpr const char* spreaderLow = "Low: how much the lows below the Low Split are spread, from 0 to 100 %";
// With Low Split at 800 Hz the Mid band runs only from 800 Hz to 2.5 kHz, about 1.6 octaves; at 80
// Hz it covers about 5 octaves.
constexpr const char* spreaderMid = "Mid: how much the band from the Low Split to 2.5 kHz is spread, from 0 to 100 %";
constexpr const char* spreaderHigh = "High: how much the highs above 2.5 kHz are spread, from 0 to 100 %";
// The top of this range, 800 Hz, stays below the fixed 2.5 kHz Mid and High split, so the Mid band
// never vanishes.
constexpr const char* spreaderLowSplit =
    "Low Split: where the Low band ends and the Mid band begins, from 80 Hz to 800 Hz";
// At 48 kHz, 0.5 ms is 24 samples and 40 ms is 1920 samples.
constexpr const char* haasTime = "Time: how late the held-back side is, from 0.5 ms to 40 ms";
constexpr const char* haasAmount = "Amount: how much of the late side you hear, from none (the sound as it came in) "
                                   "to all of it";
// The knob acts as a two-way switch: 0.5 and above on the 0..1 scale picks the right side, and
// below picks the left.
constexpr const char* haasSide = "Side: which side is held back: the right from 50 % up, the left below";
constexpr const char* haasBassMono = "Bass Mono: the lows below it stay on time on both sides, from 20 Hz (off) to "
                                     "500 Hz, so the bass stays solid";
// As in Wide's Tone, the top of the range, 20 kHz, counts as off.
constexpr const char* haasTone = "Tone: takes the highs out of the late side, from 1 kHz to 20 kHz (off)";

// Utilities
constexpr const char* pushDrive = "Drive: the boost, clean: up to 12 dB overall and 18 dB more at the peak";
// 150 Hz to 5 kHz is a factor of about 33, about 5 octaves.
constexpr const char* pushFreq = "Freq: where the peak is, from 150 Hz to 5 kHz. Put it on a resonance to make the "
                                 "next pedal tear at exactly that";
constexpr const char* filterReso = "Reso: the resonance at the cutoff, from none to a sharp peak";
// 60 Hz to 18 kHz is a factor of 300, about 8.2 octaves.
constexpr const char* filterCutoff = "Cutoff: everything above it is taken away, from 60 Hz to 18 kHz. Tame the fizz "
                                     "between two pedals, or sweep it";

} // namespace farrow::dsp::help
