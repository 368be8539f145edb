#pragma once

#include "engine/Pedal.h"

#include <memory>

// Factories of the pedal kinds, one family per source file. The catalogue binds
// each entry to one of these with its flavour (the entry's position among the
// entries of the same kind). Called when the Board is built, never on the audio
// thread; each call returns a new instance that the caller owns.
namespace farrow::dsp::kinds
{

// Distortions
std::unique_ptr<Pedal> makeRodent();
std::unique_ptr<Pedal> makeWarm();
std::unique_ptr<Pedal> makeTape();
std::unique_ptr<Pedal> makeIron();

// Extremes
std::unique_ptr<Pedal> makeChainsaw();
std::unique_ptr<Pedal> makeFold();
std::unique_ptr<Pedal> makeGlitch();

std::unique_ptr<Pedal> makeAmp (int flavour);

// Equalisers and utilities
std::unique_ptr<Pedal> makeEq (int flavour);
std::unique_ptr<Pedal> makePush();
std::unique_ptr<Pedal> makeFilter();

std::unique_ptr<Pedal> makeDelay (int flavour);
std::unique_ptr<Pedal> makeMod (int flavour);
std::unique_ptr<Pedal> makePhaser (int flavour);
std::unique_ptr<Pedal> makeWah (int flavour);
std::unique_ptr<Pedal> makeResonator (int flavour);
std::unique_ptr<Pedal> makeCompressor (int flavour);
std::unique_ptr<Pedal> makeLimiter (int flavour);
std::unique_ptr<Pedal> makeReverb (int flavour);
std::unique_ptr<Pedal> makeStereo (int flavour);

} // namespace farrow::dsp::kinds
