#pragma once
#include "tools/soundgen/Synth.hpp"

// One note each: the returned buffer starts at the note's onset and holds its whole tail.
namespace synth {

Buffer EPiano(int rate, double freq, double seconds, double velocity);
Buffer Pluck(int rate, double freq, double velocity, uint64_t seed);
Buffer Marimba(int rate, double freq, double velocity);
Buffer Pad(int rate, double freq, double seconds, double velocity);
Buffer Bass(int rate, double freq, double seconds, double velocity);
Buffer Kick(int rate, double velocity);
Buffer Hat(int rate, double velocity, uint64_t seed);
Buffer Clap(int rate, double velocity, uint64_t seed);
/// A bell partial set (FM, bright); used by sparkles and chimes.
Buffer Bell(int rate, double freq, double decay, double velocity);

}  // namespace synth
