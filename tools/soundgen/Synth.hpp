#pragma once
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

// Small synthesis kit behind the game's sound clips. Everything is deterministic (seeded noise), so a
// rebuild writes byte-identical files and the baked assets do not churn.
namespace synth {

constexpr double kPi = 3.14159265358979323846;

/// A mono clip. When `loop` is set, every write wraps around the end, so tails of the last notes
/// (decays, echoes) land at the start and the clip repeats without a seam.
struct Buffer {
    int rate = 44100;
    bool loop = false;
    std::vector<double> samples;

    Buffer(int sampleRate, double seconds, bool looping = false);
    int Size() const { return static_cast<int>(samples.size()); }
    double Seconds() const { return static_cast<double>(samples.size()) / rate; }
    /// Adds `value` at `index`; out-of-range indices wrap for loops and are dropped otherwise.
    void Add(long index, double value);
    /// Mixes `other` (same rate) starting at `offsetSeconds`, scaled by `gain`.
    void Mix(const Buffer& other, double offsetSeconds, double gain = 1.0);
    double Peak() const;
    /// Scales so the peak is `peak` (a silent buffer stays silent).
    void Normalize(double peak);
    /// Gentle saturation, so summed voices never clip hard.
    void SoftClip(double drive);
};

/// xorshift noise in [-1, 1]; seeded per clip so every build writes the same clip.
class Noise final {
public:
    explicit Noise(uint64_t seed) : state_(seed * 2654435761ull + 0x9E3779B97F4A7C15ull) {}
    double Next();
    /// Uniform in [lo, hi).
    double Range(double lo, double hi) { return lo + (hi - lo) * (Next() * 0.5 + 0.5); }

private:
    uint64_t state_;
};

/// RBJ biquad; the coefficients can change every sample for sweeps.
class Biquad final {
public:
    void BandPass(double rate, double centre, double q);
    void LowPass(double rate, double cutoff, double q);
    void HighPass(double rate, double cutoff, double q);
    double Process(double x);

private:
    void Set(double b0, double b1, double b2, double a0, double a1, double a2);
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

/// Attack / exponential decay envelope: 0 before start, linear rise over `attack`, then e^(-t/decay).
double AttackDecay(double t, double attack, double decay);
/// Smooth bump rising over `attack`, flat, then a raised-cosine fall over `release` before `length`.
double Swell(double t, double attack, double release, double length);

double NoteFrequency(const std::string& name);  // "A4" = 440, "Bb5", "F#3"

}  // namespace synth
