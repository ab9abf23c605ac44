/*
 * Renders single notes and drum hits into fresh mono buffers, one sample at a time, with t counted
 * in seconds from the onset. Each voice shapes a source (sines, a delay line, triangles or
 * filtered noise) with an envelope and scales it by velocity, which acts as a plain linear gain.
 * Phases, filters and noise generators are locals, so equal arguments give equal samples and calls
 * can come in any order. Results are not normalized, and a peak can exceed velocity.
 */
#include "tools/soundgen/Instruments.hpp"

#include <algorithm>

namespace synth {
namespace {

// Fades the last `release` seconds of a held note after `held` seconds.
double Release(double t, double held, double release) {
    if (t <= held) return 1;
    const double x = (t - held) / release;
    // Half a cosine from 1 to 0. With held 1.0 and release 0.25, t = 1.125 gives x = 0.5 and a
    // gain of 0.5. A buffer shorter than held + release would cut the fade off.
    return x >= 1 ? 0 : 0.5 + 0.5 * std::cos(kPi * x);
}

}  // namespace

Buffer EPiano(int rate, double freq, double seconds, double velocity) {
    const double tail = 1.2;
    Buffer b(rate, seconds + tail);
    for (int i = 0; i < b.Size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // Modulation depth falls from 1.65 towards 0.25, so the note starts bright and mellows to
        // almost a pure sine.
        const double index = 1.4 * std::exp(-t / 0.35) + 0.25;
        // The tine's bark is kept below ~6 kHz: high notes would otherwise tick like a hi-hat.
        const double tine = 0.35 * std::min(1.0, 6000.0 / (14 * freq)) * std::exp(-t / 0.025);
        // The 14th multiple passes 6 kHz above about 429 Hz, and its depth shrinks from there: at
        // 880 Hz the factor is 6000 / 12320, about 0.49.
        const double mod = index * std::sin(2 * kPi * freq * t) + tine * std::sin(2 * kPi * freq * 14 * t);
        const double carrier = std::sin(2 * kPi * freq * t + mod);
        const double env = AttackDecay(t, 0.004, 1.1) * Release(t, seconds, 0.25);
        b.samples[static_cast<size_t>(i)] = carrier * env * velocity;
    }
    return b;
}

Buffer Pluck(int rate, double freq, double velocity, uint64_t seed) {
    // Karplus-Strong: a noise burst circulating in a damped delay line reads as a plucked string.
    Noise noise(seed);
    // The delay length sets the pitch in whole samples: 440 Hz at 44100 is 100.2, stored as 100,
    // and the averaging below adds half a sample more. The minimum of 2 keeps the line from being
    // empty.
    const int period = std::max(2, static_cast<int>(std::lround(rate / freq)));
    std::vector<double> line(static_cast<size_t>(period));
    Biquad soften;
    soften.LowPass(rate, std::min(6000.0, freq * 8), 0.7);
    for (double& v : line) v = soften.Process(noise.Next());
    Buffer b(rate, 1.6);
    size_t pos = 0;
    double last = 0;
    for (int i = 0; i < b.Size(); ++i) {
        const double current = line[pos];
        // Averaging neighbours drains high partials faster than low ones, as on a real string;
        // 0.997 makes the lowest ones die away too.
        const double next = 0.5 * (current + last) * 0.997;
        last = current;
        line[pos] = next;
        pos = (pos + 1) % line.size();
        const double t = static_cast<double>(i) / rate;
        b.samples[static_cast<size_t>(i)] = current * velocity * Release(t, 1.3, 0.3);
    }
    return b;
}

Buffer Marimba(int rate, double freq, double velocity) {
    Buffer b(rate, 0.9);
    for (int i = 0; i < b.Size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double body = std::sin(2 * kPi * freq * t) * AttackDecay(t, 0.002, 0.32);
        const double overtone = 0.35 * std::sin(2 * kPi * freq * 4 * t) * AttackDecay(t, 0.001, 0.06);
        // The three partials decay in 320, 60 and 12 ms, so the highest is heard only as the
        // strike.
        const double knock = 0.12 * std::sin(2 * kPi * freq * 9.8 * t) * AttackDecay(t, 0.0005, 0.012);
        b.samples[static_cast<size_t>(i)] = (body + overtone + knock) * velocity * Release(t, 0.7, 0.2);
    }
    return b;
}

Buffer Pad(int rate, double freq, double seconds, double velocity) {
    const double release = 0.8;
    Buffer b(rate, seconds + release);
    // Slight detuning makes the voices beat: at 440 Hz they run at about 437.4, 440 and 442.9 Hz.
    // The different start phases keep them from starting in step.
    const double detune[3] = {-0.006, 0.0, 0.0065};
    double phase[3] = {0, 0.31, 0.67};
    Biquad lp;
    lp.LowPass(rate, 1500, 0.6);
    for (int i = 0; i < b.Size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        double v = 0;
        for (int k = 0; k < 3; ++k) {
            phase[k] += freq * (1 + detune[k]) / rate;
            // Phase is counted in cycles and wrapped to [0, 1); the triangle is 1 at phase 0 and
            // -1 at 0.5.
            phase[k] -= std::floor(phase[k]);
            v += 4 * std::fabs(phase[k] - 0.5) - 1;  // triangle
        }
        const double env = Swell(t, 0.35, release, seconds + release);
        b.samples[static_cast<size_t>(i)] = lp.Process(v / 3) * env * velocity;
    }
    return b;
}

Buffer Bass(int rate, double freq, double seconds, double velocity) {
    Buffer b(rate, seconds + 0.15);
    for (int i = 0; i < b.Size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double v = std::sin(2 * kPi * freq * t) + 0.3 * std::sin(4 * kPi * freq * t);
        const double env = AttackDecay(t, 0.006, 0.7) * Release(t, seconds, 0.12);
        // Saturation comes before the envelope, so its added harmonics keep their proportion while
        // the note fades.
        b.samples[static_cast<size_t>(i)] = std::tanh(1.5 * v) * env * velocity;
    }
    return b;
}

Buffer Kick(int rate, double velocity) {
    Buffer b(rate, 0.35);
    double phase = 0;
    for (int i = 0; i < b.Size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // Pitch drops from 158 Hz towards 48 Hz. The phase is summed step by step because
        // multiplying a changing frequency by t would bend the pitch wrongly.
        phase += (48 + 110 * std::exp(-t / 0.025)) / rate;
        b.samples[static_cast<size_t>(i)] = std::sin(2 * kPi * phase) * AttackDecay(t, 0.001, 0.12) * velocity;
    }
    return b;
}

Buffer Hat(int rate, double velocity, uint64_t seed) {
    Noise noise(seed);
    Buffer b(rate, 0.08);
    Biquad hp;
    hp.HighPass(rate, 7500, 0.7);
    for (int i = 0; i < b.Size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        b.samples[static_cast<size_t>(i)] = hp.Process(noise.Next()) * AttackDecay(t, 0.0005, 0.018) * velocity;
    }
    return b;
}

Buffer Clap(int rate, double velocity, uint64_t seed) {
    Noise noise(seed);
    Buffer b(rate, 0.3);
    Biquad bp;
    bp.BandPass(rate, 1400, 0.9);
    for (int i = 0; i < b.Size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // Three quick bursts then a short tail: hands never meet at exactly one instant.
        const double env = std::max({AttackDecay(t, 0.0005, 0.006), 0.8 * AttackDecay(t - 0.011, 0.0005, 0.006),
                                     0.9 * AttackDecay(t - 0.022, 0.0005, 0.07)});
        // Before its start time a burst's envelope is 0, so the second and third wait for 11 and
        // 22 ms. Taking the maximum keeps overlapping bursts from adding up.
        b.samples[static_cast<size_t>(i)] = bp.Process(noise.Next()) * env * velocity * 2.5;
    }
    return b;
}

Buffer Bell(int rate, double freq, double decay, double velocity) {
    // Five decay times bring the envelope below 1%. A decay of 0.3 gives 1.55 s; from 0.59 on, the
    // 3 s cap applies.
    Buffer b(rate, std::min(3.0, decay * 5 + 0.05));
    for (int i = 0; i < b.Size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // The ratio 3.5 puts the first sidebands at 2.5 and 4.5 times freq, between the harmonics,
        // which gives the metallic colour.
        const double mod = 2.2 * std::exp(-t / (decay * 0.6)) * std::sin(2 * kPi * freq * 3.5 * t);
        const double v = std::sin(2 * kPi * freq * t + mod);
        b.samples[static_cast<size_t>(i)] = v * AttackDecay(t, 0.001, decay) * velocity;
    }
    // End exactly at zero so a short decay never leaves a step.
    const int fade = std::min(b.Size(), rate / 100);
    // Runs backwards from the last sample, which is multiplied by 0. The fade lasts 10 ms, 441
    // samples at 44100, or the whole buffer if that is shorter.
    for (int i = 0; i < fade; ++i) b.samples[static_cast<size_t>(b.Size() - 1 - i)] *= static_cast<double>(i) / fade;
    return b;
}

}  // namespace synth
