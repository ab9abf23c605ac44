/*
 * Synthesises the program's sounds as sample buffers, from oscillators, filtered noise and small
 * instrument models. The two music clips describe a song as text per bar and let RenderSong turn
 * it into a looping buffer. The effects layer Glide, SweptNoise and Bell sounds into a short
 * buffer at chosen offsets and mostly pass through Finish, which fades the ends and sets the peak.
 * Noise seeds are constants written into the recipes. AllClips ties a clip name and a loop flag to
 * the function that renders it.
 */
#include "tools/soundgen/Clips.hpp"

#include "tools/soundgen/Instruments.hpp"

#include <sstream>

namespace synth {
namespace {

// Music runs at a lower rate because the loops are long: 40 s here is 1,280,000 samples. It can
// carry frequencies up to 16 kHz.
constexpr int kMusicRate = 32000;
// Effects need the higher rate, since some of them hold partials close to 18 kHz and half of 44100
// is 22050.
constexpr int kEffectRate = 44100;

// ---------------------------------------------------------------------------------------------
// Music. A song is a 16-bar loop; everything is written into a looping buffer, so the tails of the
// last bar ring on into the first and the clip repeats without a click.

struct Song {
    // Quarter-note beats per minute; a bar is taken as four of them throughout.
    double bpm;
    std::vector<std::vector<std::string>> chords;  // pad voicing per bar
    std::vector<std::string> bass;                  // bass root per bar
    std::vector<std::string> melody;                // per bar: "E5:1 G5:0.5 r:0.5 ..." (beats)
};

struct Note {
    std::string name;
    double beats;
};

// Splits "E5:1 G5:0.5" into {E5, 1} and {G5, 0.5}. A token without a colon is handed to std::stod
// whole, which throws for a note name, so a typing slip in a melody stops the render. An empty bar
// gives no notes, which means silence.
std::vector<Note> ParseBar(const std::string& bar) {
    std::vector<Note> notes;
    std::istringstream in(bar);
    std::string token;
    while (in >> token) {
        const size_t colon = token.find(':');
        notes.push_back({token.substr(0, colon), std::stod(token.substr(colon + 1))});
    }
    return notes;
}

// Echo taps written around the loop: a circular delay has no start-up and no seam.
void AddEcho(Buffer& bus, double delaySeconds, const std::vector<double>& gains) {
    // Taps read from this copy. Reading the live samples would echo the echoes already written and
    // make the result depend on the order of the loop.
    const std::vector<double> dry = bus.samples;
    // At 96 bpm a delay of 0.75 beat is 0.46875 s, or 15000 samples, so the taps fall 15000, 30000
    // and 45000 samples late.
    const long d = std::lround(delaySeconds * bus.rate);
    for (size_t k = 0; k < gains.size(); ++k) {
        const long shift = d * static_cast<long>(k + 1);
        // i + shift runs past the end for late samples, so this depends on the bus being a looping
        // buffer.
        for (int i = 0; i < bus.Size(); ++i) bus.Add(i + shift, dry[static_cast<size_t>(i)] * gains[k]);
    }
}

// Writes the song bar by bar: pad, bass and accompaniment, melody, then drums. The melody goes to
// its own buffer so that the echo can be put on it alone before the two are joined. `upbeat` picks
// the arrangement, not the tempo, which comes from song.bpm.
Buffer RenderSong(const Song& song, bool upbeat) {
    const double beat = 60.0 / song.bpm;
    // The melody decides the number of bars. chords and bass are indexed without a check, so they
    // need at least as many entries.
    const int bars = static_cast<int>(song.melody.size());
    // 16 bars at 96 bpm last 16 * 4 * 0.625 = 40 s; at 116 bpm about 33.1 s.
    const double length = bars * 4 * beat;
    Buffer mix(kMusicRate, length, true);
    Buffer lead(kMusicRate, length, true);
    // Raised after each plucked, clapped or hat sound, so repeated hits do not share one noise
    // pattern. The calm song uses 12 seeds a bar and the upbeat one 10, so the two ranges stay
    // apart.
    uint64_t seed = upbeat ? 900 : 100;

    for (int bar = 0; bar < bars; ++bar) {
        const double t0 = bar * 4 * beat;
        const auto& chord = song.chords[static_cast<size_t>(bar)];
        // Slightly shorter than the bar, which leaves a small gap before the next chord starts.
        for (const auto& n : chord) mix.Mix(Pad(kMusicRate, NoteFrequency(n), 4 * beat * 0.97, upbeat ? 0.05 : 0.075), t0);

        const double root = NoteFrequency(song.bass[static_cast<size_t>(bar)]);
        if (upbeat) {
            // Bouncy: root, fifth on the and of two, root, octave pick-up.
            mix.Mix(Bass(kMusicRate, root, beat * 0.7, 0.30), t0);
            // 1.5 times the root frequency is a fifth above it, and 2 times, used below, is an
            // octave.
            mix.Mix(Bass(kMusicRate, root * 1.5, beat * 0.4, 0.22), t0 + 1.5 * beat);
            mix.Mix(Bass(kMusicRate, root, beat * 0.7, 0.28), t0 + 2 * beat);
            mix.Mix(Bass(kMusicRate, root * 2, beat * 0.4, 0.20), t0 + 3.5 * beat);
            // Short chord stabs between the beats, at 0.5, 1.5, 2.5 and 3.5, an octave above the
            // pad.
            for (int off = 0; off < 4; ++off)
                for (const auto& n : chord)
                    mix.Mix(EPiano(kMusicRate, NoteFrequency(n) * 2, beat * 0.18, 0.045), t0 + (off + 0.5) * beat);
        } else {
            mix.Mix(Bass(kMusicRate, root, beat * 1.8, 0.30), t0);
            mix.Mix(Bass(kMusicRate, root, beat * 1.8, 0.26), t0 + 2 * beat);
            // Harp arpeggio in eighths over the chord, one octave up.
            static const int kPattern[8] = {0, 1, 2, 3, 2, 1, 2, 3};
            for (int e = 0; e < 8; ++e) {
                const int k = kPattern[e];
                // Step 3 stands for a fourth chord tone that the lists do not hold: it wraps to
                // the first note and goes up one octave more. C4 E4 G4 therefore plays C5 E5 G5 C6
                // G5 E5 G5 C6. Chords need at least three notes.
                const double f = NoteFrequency(chord[static_cast<size_t>(k % 3)]) * (k == 3 ? 4 : 2);
                mix.Mix(Pluck(kMusicRate, f, e % 2 ? 0.10 : 0.14, seed++), t0 + e * 0.5 * beat);
            }
        }

        // Time restarts from the bar line, so a bar that does not add up to four beats cannot push
        // later bars off the grid; it leaves a gap or overlaps. "E5:1 G5:1 C6:1.5 B5:0.5" starts
        // its notes at beats 0, 1, 2 and 3.5.
        double t = t0;
        for (const Note& note : ParseBar(song.melody[static_cast<size_t>(bar)])) {
            if (note.name != "r") {
                const double f = NoteFrequency(note.name);
                // The upbeat lead doubles each note: marimba together with electric piano whose
                // length follows the note.
                if (upbeat) {
                    lead.Mix(Marimba(kMusicRate, f, 0.30), t);
                    lead.Mix(EPiano(kMusicRate, f, note.beats * beat * 0.8, 0.10), t);
                } else {
                    lead.Mix(EPiano(kMusicRate, f, note.beats * beat * 0.9, 0.22), t);
                }
            }
            // Outside the test for "r", because a rest takes up time too.
            t += note.beats * beat;
        }

        // b counts from 0: kicks land on the first and third beat, claps on the second and fourth,
        // hats halfway between beats. The upbeat song adds hats on the beats themselves.
        for (int b = 0; b < 4; ++b) {
            const double tb = t0 + b * beat;
            if (b % 2 == 0) mix.Mix(Kick(kMusicRate, upbeat ? 0.45 : 0.32), tb);
            if (upbeat && b % 2 == 1) mix.Mix(Clap(kMusicRate, 0.16, seed++), tb);
            mix.Mix(Hat(kMusicRate, upbeat ? 0.10 : 0.07, seed++), tb + 0.5 * beat);
            if (upbeat) mix.Mix(Hat(kMusicRate, 0.05, seed++), tb);
        }
    }
    // Has to come before the lead joins the mix, otherwise drums and bass would echo as well. The
    // delay of three quarters of a beat puts the first repeat off the beat.
    AddEcho(lead, 0.75 * beat, {0.30, 0.12, 0.05});
    mix.Mix(lead, 0);
    // Clipping depends on the level going in, so it runs first; normalising afterwards settles the
    // final peak whatever the clipping did.
    mix.SoftClip(1.1);
    mix.Normalize(0.6);
    return mix;
}

// The calm loop, 40 s long. Its last bar is a G chord, which leads back to the C chord of the
// first. The three lists run in parallel, one entry per bar, and the beats of each melody bar add
// up to four; keep both when editing.
Buffer MusicHome() {
    Song song;
    song.bpm = 96;
    song.chords = {{"C4", "E4", "G4"}, {"A3", "C4", "E4"}, {"F3", "A3", "C4"}, {"G3", "B3", "D4"},
                   {"C4", "E4", "G4"}, {"A3", "C4", "E4"}, {"D4", "F4", "A4"}, {"G3", "B3", "D4"},
                   {"F3", "A3", "C4"}, {"G3", "B3", "D4"}, {"E4", "G4", "B4"}, {"A3", "C4", "E4"},
                   {"F3", "A3", "C4"}, {"G3", "B3", "D4"}, {"C4", "E4", "G4"}, {"G3", "B3", "D4"}};
    song.bass = {"C2", "A1", "F2", "G2", "C2", "A1", "D2", "G2", "F2", "G2", "E2", "A1", "F2", "G2", "C2", "G2"};
    song.melody = {
        "E5:1 G5:1 C6:1.5 B5:0.5", "A5:2 E5:1 C5:1",          "F5:1 A5:1 C6:1 A5:1",     "G5:3 r:1",
        "E5:0.5 F5:0.5 G5:1 E5:1 C5:1", "A4:1 C5:1 E5:1.5 D5:0.5", "D5:1 F5:1 A5:1 F5:1", "G5:2 D5:1 B4:1",
        "C5:1 F5:1 A5:1.5 G5:0.5", "G5:1 D5:1 B4:1 D5:1",     "E5:1.5 G5:0.5 B5:1 G5:1", "A5:3 r:1",
        "A5:1 G5:1 F5:1 A5:1",     "G5:1 F5:1 E5:1 D5:1",     "C5:2 E5:1 G5:1",          "B4:1 D5:1 G5:2"};
    return RenderSong(song, false);
}

// The upbeat loop in F, with the closing C chord leading back to the start. The same
// one-entry-per-bar rule holds for its lists.
Buffer MusicDress() {
    Song song;
    song.bpm = 116;
    song.chords = {{"F3", "A3", "C4"}, {"D4", "F4", "A4"}, {"Bb3", "D4", "F4"}, {"C4", "E4", "G4"},
                   {"F3", "A3", "C4"}, {"A3", "C4", "E4"}, {"Bb3", "D4", "F4"}, {"C4", "E4", "G4"},
                   {"D4", "F4", "A4"}, {"Bb3", "D4", "F4"}, {"F3", "A3", "C4"}, {"C4", "E4", "G4"},
                   {"Bb3", "D4", "F4"}, {"C4", "E4", "G4"}, {"F3", "A3", "C4"}, {"C4", "E4", "G4"}};
    song.bass = {"F2", "D2", "Bb1", "C2", "F2", "A1", "Bb1", "C2", "D2", "Bb1", "F2", "C2", "Bb1", "C2", "F2", "C2"};
    song.melody = {
        "C5:0.5 F5:0.5 A5:0.5 F5:0.5 C6:1 A5:1", "D5:0.5 F5:0.5 A5:1 G5:0.5 F5:0.5 E5:1",
        "D5:0.5 F5:0.5 Bb5:1 A5:0.5 G5:0.5 F5:1", "E5:1 G5:1 C6:1 r:1",
        "A5:0.5 G5:0.5 F5:0.5 G5:0.5 A5:1 C6:1", "C6:0.5 B5:0.5 A5:1 E5:1 A5:1",
        "Bb5:1 A5:0.5 G5:0.5 F5:1 D5:1",          "E5:0.5 F5:0.5 G5:2 r:1",
        "F5:0.5 E5:0.5 D5:1 A5:1 F5:1",           "G5:0.5 F5:0.5 D5:1 Bb5:1 G5:1",
        "A5:1 C6:0.5 A5:0.5 F5:1 A5:1",           "G5:2 E5:1 C5:1",
        "D5:0.5 F5:0.5 Bb5:0.5 D6:0.5 C6:1 Bb5:1", "A5:0.5 Bb5:0.5 C6:1 G5:1 E5:1",
        "F5:1 A5:1 C6:1 A5:1",                    "G5:1 E5:1 C5:0.5 D5:0.5 E5:1"};
    return RenderSong(song, true);
}

// ---------------------------------------------------------------------------------------------
// Effects. Each is a one-shot under 1.5 s, drawn to sound like the action it accompanies.

Buffer Finish(Buffer b, double peak = 0.7) {
    // A 3 ms fade at both ends: a one-shot must never start or stop on a step.
    const int fade = std::min(b.Size() / 2, kEffectRate * 3 / 1000);
    // At 44100 Hz the fade is 132 samples, or half the clip if that is less, so the two ramps
    // cannot overlap. The gain is 0 at the very first and last sample.
    for (int i = 0; i < fade; ++i) {
        const double k = static_cast<double>(i) / fade;
        b.samples[static_cast<size_t>(i)] *= k;
        b.samples[static_cast<size_t>(b.Size() - 1 - i)] *= k;
    }
    // Done after the fade, which may have lowered the loudest sample.
    b.Normalize(peak);
    return b;
}

// Noise through a band-pass whose centre follows `centre(t)`, shaped by `env(t)`.
template <typename Centre, typename Env>
Buffer SweptNoise(double seconds, uint64_t seed, double q, Centre centre, Env env) {
    Buffer b(kEffectRate, seconds);
    Noise noise(seed);
    Biquad bp;
    for (int i = 0; i < b.Size(); ++i) {
        const double t = static_cast<double>(i) / kEffectRate;
        // Retuning every 16 samples, about 0.36 ms, saves work while the sweep still moves finely.
        // Sample 0 qualifies, so the filter is set before it is first used. A higher q narrows the
        // band and makes the noise sound more pitched.
        if (i % 16 == 0) bp.BandPass(kEffectRate, centre(t), q);
        b.samples[static_cast<size_t>(i)] = bp.Process(noise.Next()) * env(t);
    }
    return b;
}

// A sine whose frequency follows `freq(t)`, shaped by `env(t)`.
template <typename Freq, typename Env>
Buffer Glide(double seconds, Freq freq, Env env) {
    Buffer b(kEffectRate, seconds);
    double phase = 0;
    for (int i = 0; i < b.Size(); ++i) {
        const double t = static_cast<double>(i) / kEffectRate;
        // Phase is summed in cycles, one step per sample. Computing sin(2 * pi * freq(t) * t)
        // instead would bend the pitch wrongly: for 1100 - 3000 * t it would fall twice as fast.
        phase += freq(t) / kEffectRate;
        b.samples[static_cast<size_t>(i)] = std::sin(2 * kPi * phase) * env(t);
    }
    return b;
}

// Three layers starting together: a very short 2400 Hz tick, a lower body falling from 1100 to
// about 890 Hz, and 10 ms of bright noise for the contact.
Buffer Click() {
    Buffer b(kEffectRate, 0.07);
    b.Mix(Glide(0.07, [](double) { return 2400.0; }, [](double t) { return AttackDecay(t, 0.0005, 0.006); }), 0);
    b.Mix(Glide(0.07, [](double t) { return 1100 - 3000 * t; }, [](double t) { return 0.6 * AttackDecay(t, 0.001, 0.014); }), 0);
    b.Mix(SweptNoise(0.01, 11, 0.8, [](double) { return 5000.0; }, [](double t) { return 1.5 * AttackDecay(t, 0.0002, 0.0015); }), 0);
    return Finish(b, 0.6);
}

Buffer Select() {
    Buffer b(kEffectRate, 0.14);
    // The pitch drops from 1100 towards 500 Hz; after 20 ms it is near 721. The next layer does
    // the same higher up and more quietly.
    b.Mix(Glide(0.14, [](double t) { return 500 + 600 * std::exp(-t / 0.02); },
                [](double t) { return AttackDecay(t, 0.002, 0.035); }), 0);
    b.Mix(Glide(0.14, [](double t) { return 1500 + 1000 * std::exp(-t / 0.02); },
                [](double t) { return 0.25 * AttackDecay(t, 0.001, 0.02); }), 0);
    return Finish(b, 0.6);
}

Buffer Revoke() {
    // Undo: a quick two-step fall.
    Buffer b(kEffectRate, 0.3);
    b.Mix(Glide(0.12, [](double) { return 880.0; }, [](double t) { return AttackDecay(t, 0.003, 0.04); }), 0);
    // Starts at 0.09 s while the first tone is still fading, so the two steps join. It slides from
    // 660 to 588 Hz and ends at 0.27 s, inside the buffer.
    b.Mix(Glide(0.18, [](double t) { return 660 - 400 * t; }, [](double t) { return AttackDecay(t, 0.003, 0.06); }), 0.09);
    return Finish(b);
}

Buffer SwitchCard() {
    Buffer b(kEffectRate, 0.45);
    // The band climbs from 700 to 2950 Hz, and the two bells enter near its end, the second a
    // fifth above the first.
    b.Mix(SweptNoise(0.25, 21, 1.2, [](double t) { return 700 + 9000 * t; },
                     [](double t) { return Swell(t, 0.12, 0.1, 0.25); }), 0);
    b.Mix(Bell(kEffectRate, NoteFrequency("E6"), 0.12, 0.35), 0.18);
    b.Mix(Bell(kEffectRate, NoteFrequency("B6"), 0.14, 0.3), 0.25);
    return Finish(b);
}

Buffer Delete() {
    // A soft "poof": a falling whoop under a puff of low noise.
    Buffer b(kEffectRate, 0.42);
    // Falls from 510 Hz to about 119; the added 90 keeps the pitch from sinking to nothing.
    b.Mix(Glide(0.4, [](double t) { return 420 * std::exp(-t / 0.15) + 90; },
                [](double t) { return AttackDecay(t, 0.004, 0.1); }), 0);
    b.Mix(SweptNoise(0.35, 31, 0.7, [](double t) { return 1800 * std::exp(-t / 0.1) + 300; },
                     [](double t) { return 0.8 * AttackDecay(t, 0.003, 0.07); }), 0);
    return Finish(b);
}

Buffer UnlockItem() {
    // Sparkle: a rising bell arpeggio and a dusting of high glints.
    Buffer b(kEffectRate, 1.3);
    const char* arpeggio[] = {"C6", "E6", "G6", "C7", "E7"};
    // Bells enter 70 ms apart, the last at 0.28 s.
    for (int k = 0; k < 5; ++k) b.Mix(Bell(kEffectRate, NoteFrequency(arpeggio[k]), 0.18, 0.45 - 0.04 * k), 0.07 * k);
    Noise rng(41);
    for (int k = 0; k < 26; ++k) {
        // One glint per slot of about 35 ms plus up to 30 ms of jitter, which looks random without
        // leaving holes. The last starts no later than about 0.945 s, so it fits the buffer. The
        // draws come from one generator in order, so adding or moving one changes the glints after
        // it.
        const double at = 0.05 + 0.9 * (k / 26.0) + rng.Range(0, 0.03);
        const double f = rng.Range(4000, 9000);
        b.Mix(Glide(0.06, [f](double) { return f; },
                    [](double t) { return AttackDecay(t, 0.002, 0.012); }), at, 0.18 * (1 - k / 30.0));
    }
    return Finish(b);
}

Buffer Shutter() {
    // Two mechanical clacks ("ka-chak") with a faint spring between them.
    Buffer b(kEffectRate, 0.42);
    // Each clack stacks a mid noise, a high noise and a low thud. The second is a little weaker,
    // and at * 100 moves its seeds by 10 so that it is not a copy of the first.
    for (double at : {0.0, 0.1}) {
        const double level = at == 0 ? 1.0 : 0.85;
        b.Mix(SweptNoise(0.05, 51 + static_cast<uint64_t>(at * 100), 2.5, [](double) { return 2600.0; },
                         [level](double t) { return 2.2 * level * AttackDecay(t, 0.0003, 0.008); }), at);
        b.Mix(SweptNoise(0.05, 61 + static_cast<uint64_t>(at * 100), 3.0, [](double) { return 5200.0; },
                         [level](double t) { return 1.2 * level * AttackDecay(t, 0.0003, 0.004); }), at);
        b.Mix(Glide(0.06, [](double t) { return 160 - 600 * t; },
                    [level](double t) { return 0.5 * level * AttackDecay(t, 0.001, 0.015); }), at);
    }
    // Runs from 0.015 to 0.095 s, between the start of the first clack and the second at 0.1 s.
    b.Mix(SweptNoise(0.08, 71, 4.0, [](double t) { return 3500 - 15000 * t; },
                     [](double t) { return 0.15 * Swell(t, 0.02, 0.04, 0.08); }), 0.015);
    return Finish(b);
}

Buffer ShowPhoto() {
    // The instant camera's motor pushing the print out: a buzzy whirr that rises a little.
    Buffer b(kEffectRate, 1.0);
    double phase = 0;
    Biquad lp;
    lp.LowPass(kEffectRate, 1800, 0.8);
    Noise noise(81);
    for (int i = 0; i < b.Size(); ++i) {
        const double t = static_cast<double>(i) / kEffectRate;
        // The motor pitch climbs from 95 to 120 Hz over the second, with a wobble of 3 Hz seven
        // times a second. Summing the phase keeps the wave continuous while the pitch moves.
        phase += (95 + 25 * t + 3 * std::sin(2 * kPi * 7 * t)) / kEffectRate;
        // The fraction of the phase, stretched to -1..1, is a sawtooth: phase 0.25 gives -0.5.
        const double saw = 2 * (phase - std::floor(phase)) - 1;
        const double v = lp.Process(saw + 0.3 * noise.Next());
        // The last factor swings between 0.6 and 1.0 at 23 Hz, which makes the buzz. The closing
        // click is placed at 0.9 s, the same value the envelope is given.
        b.samples[static_cast<size_t>(i)] = v * Swell(t, 0.04, 0.12, 0.9) * (0.8 + 0.2 * std::sin(2 * kPi * 23 * t));
    }
    b.Mix(SweptNoise(0.04, 82, 2.0, [](double) { return 3000.0; },
                     [](double t) { return 1.2 * AttackDecay(t, 0.0003, 0.006); }), 0.9);
    return Finish(b, 0.55);
}

// Centre and envelope are each in two pieces that meet at 0.3 s, at 2600 Hz and level 1, so
// nothing jumps at the join. The band ends near 800 Hz. Change one piece and the other has to meet
// it again.
Buffer FlyPhoto() {
    // Whoosh: band-passed air that swells and sweeps up, then fades down as the photo passes.
    Buffer b = SweptNoise(0.75, 91, 1.6,
                          [](double t) { return t < 0.3 ? 400 + 2200 * (t / 0.3) : 2600 - 1800 * ((t - 0.3) / 0.45); },
                          [](double t) { return t < 0.3 ? std::pow(t / 0.3, 1.5) : std::exp(-(t - 0.3) / 0.12); });
    return Finish(b);
}

Buffer Brush() {
    // A powder brush stroke: bright, grainy noise with bristle flutter.
    Noise grain(102);
    // The envelope is passed by value but holds references, so the generator and the current gain
    // live here, for the whole call.
    double g = 1;
    Buffer b = SweptNoise(0.5, 101, 0.9, [](double t) { return 4200 + 1500 * std::sin(kPi * t / 0.5); },
                          [&grain, &g](double t) {
                              // 441 samples are 10 ms: about that often a new gain between 0.6 and
                              // 1.0 is drawn and then held. The first sample draws one too, so the
                              // starting 1 is a mere placeholder.
                              if (static_cast<int>(t * kEffectRate) % 441 == 0) g = grain.Range(0.6, 1.0);
                              return Swell(t, 0.06, 0.2, 0.5) * g;
                          });
    return Finish(b, 0.6);
}

Buffer EyeMakup() {
    // Eye-shadow applicator: two soft dabs and a tiny glint.
    Buffer b(kEffectRate, 0.48);
    // The dabs start at 0 and 0.17 s with gains 0.9 and 0.7; the second ends at 0.31 s, before the
    // glint at 0.36.
    for (int k = 0; k < 2; ++k)
        b.Mix(SweptNoise(0.14, 111 + static_cast<uint64_t>(k), 1.1, [](double t) { return 1800 + 2000 * t; },
                         [](double t) { return Swell(t, 0.02, 0.09, 0.14); }), 0.17 * k, 0.9 - 0.2 * k);
    b.Mix(Bell(kEffectRate, NoteFrequency("A7"), 0.05, 0.12), 0.36);
    return Finish(b, 0.6);
}

Buffer Rouge() {
    // Lipstick swipe: a smooth, waxy glide with a faint squeak riding on it.
    Buffer b(kEffectRate, 0.42);
    // The high q gives the noise a near-pitched, smooth tone as it climbs from 1200 to 2200 Hz.
    b.Mix(SweptNoise(0.4, 121, 4.0, [](double t) { return 1200 + 2500 * t; },
                     [](double t) { return Swell(t, 0.06, 0.15, 0.4); }), 0);
    b.Mix(Glide(0.4, [](double t) { return 720 + 500 * t; },
                [](double t) { return 0.12 * Swell(t, 0.08, 0.15, 0.4); }), 0);
    return Finish(b, 0.6);
}

Buffer Eyes() {
    // A blink: two soft, bent plinks.
    Buffer b(kEffectRate, 0.34);
    // Each plink starts 900 Hz high and settles within a few hundredths of a second. The second is
    // higher, and enters at 0.09 s before the first has run out.
    b.Mix(Glide(0.12, [](double t) { return 1700 + 900 * std::exp(-t / 0.01); },
                [](double t) { return AttackDecay(t, 0.002, 0.03); }), 0);
    b.Mix(Glide(0.15, [](double t) { return 2300 + 900 * std::exp(-t / 0.01); },
                [](double t) { return 0.8 * AttackDecay(t, 0.002, 0.04); }), 0.09);
    return Finish(b, 0.55);
}

Buffer Eyelash() {
    // Flutter: a row of tiny ticks over a breath of air.
    Buffer b(kEffectRate, 0.36);
    // Ticks come every 45 ms up to 0.225 s, with gains falling from 1.0 to 0.4. Separate seeds
    // keep them from sounding like one sample repeated.
    for (int k = 0; k < 6; ++k)
        b.Mix(SweptNoise(0.02, 131 + static_cast<uint64_t>(k), 2.0, [](double) { return 6000.0; },
                         [](double t) { return AttackDecay(t, 0.0003, 0.002); }), 0.045 * k, 1.0 - 0.12 * k);
    b.Mix(SweptNoise(0.33, 140, 0.8, [](double) { return 3500.0; },
                     [](double t) { return 0.12 * Swell(t, 0.05, 0.15, 0.33); }), 0);
    return Finish(b, 0.55);
}

Buffer DressRustle() {
    // Fabric: many short, uneven rustles under a low-passed body.
    Buffer b(kEffectRate, 0.6);
    Noise rng(151);
    // A rustle starts by 0.42 s and lasts 0.06 s at most, so all 18 fit in the buffer. Their
    // envelopes scale with their own length, and the final gain also depends on the start time,
    // which shapes the whole gesture.
    for (int k = 0; k < 18; ++k) {
        const double at = rng.Range(0, 0.42);
        const double len = rng.Range(0.02, 0.06);
        const double centre = rng.Range(1500, 4000);
        b.Mix(SweptNoise(len, 152 + static_cast<uint64_t>(k), 0.8, [centre](double) { return centre; },
                         [len](double t) { return Swell(t, len * 0.3, len * 0.6, len); }),
              at, rng.Range(0.4, 1.0) * Swell(at, 0.1, 0.25, 0.5));
    }
    return Finish(b, 0.6);
}

// One falling sweep, from 6500 down to 4250 Hz, with no second layer.
Buffer HairSwish() {
    Buffer b = SweptNoise(0.45, 161, 1.4, [](double t) { return 6500 - 5000 * t; },
                          [](double t) { return Swell(t, 0.1, 0.25, 0.45); });
    return Finish(b, 0.55);
}

Buffer Jewelry() {
    // Jingle: small metal pieces touching; inharmonic partials that ring briefly.
    Buffer b(kEffectRate, 0.75);
    Noise rng(171);
    for (int k = 0; k < 9; ++k) {
        // The first piece sounds at once, without a draw, so the clip never opens with a random
        // silence.
        const double at = k == 0 ? 0 : rng.Range(0, 0.32);
        const double f = rng.Range(1900, 3300);
        const double ratios[4] = {1.0, 2.76, 5.40, 8.93};
        for (int p = 0; p < 4; ++p) {
            const double fp = f * ratios[p];
            // Drops partials too near half the sample rate. With f = 2500 the fourth would be
            // 22325 Hz, above the 22050 limit, and would fold back as a false lower tone. The
            // third reaches 17820 Hz at most and stays.
            if (fp > 18000) continue;
            b.Mix(Glide(0.35, [fp](double) { return fp; },
                        [p](double t) { return AttackDecay(t, 0.0005, 0.12 / (1 + p)); }), at, 0.5 / (1 + p));
        }
    }
    return Finish(b);
}

Buffer LightShimmer() {
    // Magic glow: a rising, trembling chorus with a few glints.
    Buffer b(kEffectRate, 0.95);
    // Three nearly equal voices, starting at 594, 600 and 607 Hz, beat against each other and give
    // the chorus. They rise about threefold, while the 12 Hz tremble moves the level between 0.4
    // and 1.
    for (double detune : {-0.01, 0.0, 0.012})
        b.Mix(Glide(0.9, [detune](double t) { return (600 + 1300 * t) * (1 + detune); },
                    [](double t) { return Swell(t, 0.2, 0.35, 0.9) * (0.7 + 0.3 * std::sin(2 * kPi * 12 * t)); }), 0, 0.35);
    Noise rng(181);
    for (int k = 0; k < 10; ++k) b.Mix(Bell(kEffectRate, rng.Range(3000, 7000), 0.04, 0.1), 0.15 + 0.07 * k);
    return Finish(b);
}

Buffer Socks() {
    // A stretchy pull: "zwip" rising over a soft low thump.
    Buffer b(kEffectRate, 0.32);
    // The band opens from 500 to 2040 Hz for the stretch; the thump enters 20 ms later underneath.
    b.Mix(SweptNoise(0.22, 191, 2.2, [](double t) { return 500 + 7000 * t; },
                     [](double t) { return Swell(t, 0.03, 0.12, 0.22); }), 0);
    b.Mix(Glide(0.2, [](double t) { return 180 + 600 * t; }, [](double t) { return 0.5 * AttackDecay(t, 0.004, 0.05); }), 0.02);
    return Finish(b, 0.6);
}

Buffer TopIn() {
    // Tucking in: a downward swish that ends in a soft pat.
    Buffer b(kEffectRate, 0.32);
    // The centre falls from 3000 to 800 Hz. It would reach zero at 0.3 s, so a longer sweep needs
    // a gentler slope.
    b.Mix(SweptNoise(0.22, 201, 1.5, [](double t) { return 3000 - 10000 * t; },
                     [](double t) { return Swell(t, 0.05, 0.1, 0.22); }), 0);
    b.Mix(Glide(0.1, [](double t) { return 140 - 300 * t; }, [](double t) { return 0.6 * AttackDecay(t, 0.002, 0.025); }), 0.2);
    return Finish(b, 0.6);
}

Buffer TopOut() {
    // Pulling out: an upward swish that ends in a light pop.
    Buffer b(kEffectRate, 0.32);
    // The reverse motion of TopIn, rising from 700 to 2900 Hz; the pop comes in at 0.21 s, just
    // before the swish ends.
    b.Mix(SweptNoise(0.22, 211, 1.5, [](double t) { return 700 + 10000 * t; },
                     [](double t) { return Swell(t, 0.08, 0.08, 0.22); }), 0);
    b.Mix(Glide(0.08, [](double t) { return 900 - 2000 * t; }, [](double t) { return 0.45 * AttackDecay(t, 0.001, 0.018); }), 0.21);
    return Finish(b, 0.6);
}

}  // namespace

// The table is built on the first call and the same one is returned afterwards. It holds
// functions, so listing the clips renders nothing. Names need not match the functions: "GetPhoto"
// plays Shutter and "del" plays Delete. The flag is true for the two songs, whose buffers are made
// to wrap.
const std::vector<ClipRecipe>& AllClips() {
    static const std::vector<ClipRecipe> clips = {
        {"BG", true, MusicHome},         {"Click", false, Click},         {"BG_Dress", true, MusicDress},
        {"UnlockItem", false, UnlockItem}, {"GetPhoto", false, Shutter},  {"EyeMakup", false, EyeMakup},
        {"Rouge", false, Rouge},         {"Eyes", false, Eyes},           {"Brush", false, Brush},
        {"Revoke", false, Revoke},       {"Select", false, Select},       {"Switch", false, SwitchCard},
        {"del", false, Delete},          {"Dress", false, DressRustle},   {"Hair", false, HairSwish},
        {"Jewelry", false, Jewelry},     {"Light", false, LightShimmer},  {"Socks", false, Socks},
        {"TopIn", false, TopIn},         {"TopOut", false, TopOut},       {"Eyelash", false, Eyelash},
        {"ShowPhoto", false, ShowPhoto}, {"FlyPhoto", false, FlyPhoto},
    };
    return clips;
}

}  // namespace synth
