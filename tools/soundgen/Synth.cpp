/*
 * Does the sample arithmetic for the clips: summing and levelling buffers, noise, second-order
 * filters, envelopes and note names. Mix sends each sample through Add, so the loop flag decides
 * in one place whether a tail wraps or is cut. Noise and Biquad carry state from one sample to the
 * next, so a separate signal needs its own instance and samples must be fed in order. A Biquad
 * passes its input unchanged until a filter type is set.
 */
#include "tools/soundgen/Synth.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace synth {

Buffer::Buffer(int sampleRate, double seconds, bool looping)
    : rate(sampleRate), loop(looping), samples(static_cast<size_t>(std::lround(seconds * sampleRate)), 0.0) {}

void Buffer::Add(long index, double value) {
    const long n = static_cast<long>(samples.size());
    if (n == 0) return;
    if (loop) {
        // The remainder keeps the sign of index, hence the correction: with n = 100, 250 becomes
        // 50 and -30 becomes 70.
        index %= n;
        if (index < 0) index += n;
    } else if (index < 0 || index >= n) {
        return;
    }
    samples[static_cast<size_t>(index)] += value;
}

void Buffer::Mix(const Buffer& other, double offsetSeconds, double gain) {
    const long start = std::lround(offsetSeconds * rate);
    for (int i = 0; i < other.Size(); ++i) Add(start + i, other.samples[static_cast<size_t>(i)] * gain);
}

double Buffer::Peak() const {
    double peak = 0;
    for (double s : samples) peak = std::max(peak, std::fabs(s));
    return peak;
}

void Buffer::Normalize(double peak) {
    const double current = Peak();
    if (current <= 0) return;
    const double k = peak / current;
    for (double& s : samples) s *= k;
}

void Buffer::SoftClip(double drive) {
    // Dividing by tanh(drive) maps full scale to full scale: with drive 2, 1 stays 1 and 0.5 rises
    // to about 0.79. Larger sums level off at 1 / tanh(drive), about 1.04 here. Drive must not be
    // 0.
    const double norm = std::tanh(drive);
    for (double& s : samples) s = std::tanh(s * drive) / norm;
}

double Noise::Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    // The top 53 bits divided by 2^52 lie in [0, 2), so the result reaches -1 but stays below 1.
    return static_cast<double>(state_ >> 11) / static_cast<double>(1ull << 52) - 1.0;
}

void Biquad::Set(double b0, double b1, double b2, double a0, double a1, double a2) {
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = a1 / a0;
    a2_ = a2 / a0;
}

void Biquad::BandPass(double rate, double centre, double q) {
    // Keeps w between 0 and pi, where sin(w) is positive; at 44100 the ceiling is 19845 Hz. A
    // positive q then gives a positive alpha and a stable filter.
    centre = std::clamp(centre, 20.0, rate * 0.45);
    const double w = 2 * kPi * centre / rate;
    const double alpha = std::sin(w) / (2 * q);
    Set(alpha, 0, -alpha, 1 + alpha, -2 * std::cos(w), 1 - alpha);
}

void Biquad::LowPass(double rate, double cutoff, double q) {
    cutoff = std::clamp(cutoff, 20.0, rate * 0.45);
    const double w = 2 * kPi * cutoff / rate;
    const double alpha = std::sin(w) / (2 * q);
    const double c = std::cos(w);
    Set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::HighPass(double rate, double cutoff, double q) {
    cutoff = std::clamp(cutoff, 20.0, rate * 0.45);
    const double w = 2 * kPi * cutoff / rate;
    const double alpha = std::sin(w) / (2 * q);
    const double c = std::cos(w);
    Set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

double Biquad::Process(double x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    // The older value must be saved before the newer one overwrites it. Changing coefficients
    // leaves this history alone, so a sweep continues from the running signal.
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
}

double AttackDecay(double t, double attack, double decay) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

double Swell(double t, double attack, double release, double length) {
    if (t < 0 || t > length) return 0;
    if (t < attack) return 0.5 - 0.5 * std::cos(kPi * t / attack);
    // The curve is continuous only if attack + release fit into length; otherwise the level jumps
    // where the rise hands over to the fall.
    if (t > length - release) return 0.5 + 0.5 * std::cos(kPi * (t - (length - release)) / release);
    return 1;
}

double NoteFrequency(const std::string& name) {
    static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.empty()) return 0;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') return 0;
    int semitone = kSemitone[letter - 'A'];
    size_t pos = 1;
    if (pos < name.size() && name[pos] == '#') { ++semitone; ++pos; }
    else if (pos < name.size() && name[pos] == 'b') { --semitone; ++pos; }
    const int octave = std::atoi(name.c_str() + pos);
    // "A4" gives 5 * 12 + 9 = 69 and so 440 Hz; "Bb5" gives 82, about 932.3 Hz. Octaves change at
    // C, so "Cb4" is the same note as "B3". Without digits the octave reads as 0.
    const int midi = (octave + 1) * 12 + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

}  // namespace synth
