/*
 * Checks a folder of WAV clips for faults a listener would notice. CheckSoundFolder goes through
 * the clip list, has ReadWav decode the first channel of each file into floats, and then judges
 * peak and length and, for music, the loop point with the help of MeasureLoopSeam. A missing or
 * unreadable clip gives one line and is skipped, while a decoded clip may collect several.
 */
#include "tests/game/texts/SoundChecker.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>

// The name is also the file name without ".wav". BG and BG_Dress are the entries marked as music;
// the rest are held to the length limits for effects.
const std::vector<AudioClip> kAudioClips = {
    {"BG", true},        {"Click", false},   {"BG_Dress", true},  {"UnlockItem", false}, {"GetPhoto", false},
    {"EyeMakup", false}, {"Rouge", false},   {"Eyes", false},     {"Brush", false},      {"Revoke", false},
    {"Select", false},   {"Switch", false},  {"del", false},      {"Dress", false},      {"Hair", false},
    {"Jewelry", false},  {"Light", false},   {"Socks", false},    {"TopIn", false},      {"TopOut", false},
    {"Eyelash", false},  {"ShowPhoto", false}, {"FlyPhoto", false},
};

namespace {

// Lowest byte first: 44 AC 00 00 in hex reads as 0xAC44, which is 44100. The top byte is widened
// to unsigned before the shift, because 0x80 or more shifted by 24 does not fit a signed int.
uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

// Walks the chunks up to the first "data" chunk, which must come after "fmt ". On failure the clip
// may already hold a rate and channel count, so callers should ignore it.
bool ReadWav(const std::string& path, WavClip& clip, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot be opened";
        return false;
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::string(bytes.begin(), bytes.begin() + 4) != "RIFF" ||
        std::string(bytes.begin() + 8, bytes.begin() + 12) != "WAVE") {
        error = "is not a RIFF WAVE file";
        return false;
    }
    int bits = 0;
    int format = 0;
    bool haveFormat = false;
    size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const std::string id(bytes.begin() + static_cast<long>(pos), bytes.begin() + static_cast<long>(pos) + 4);
        const uint32_t size = U32(&bytes[pos + 4]);
        const size_t body = pos + 8;
        // Checked before the body is touched, so the reads below stay inside the buffer.
        if (body + size > bytes.size()) {
            error = fmt::format("has a truncated '{}' chunk", id);
            return false;
        }
        // The bit depth occupies bytes 14 and 15, hence the minimum of 16. A longer chunk is
        // accepted and its extra bytes are ignored.
        if (id == "fmt " && size >= 16) {
            format = U16(&bytes[body]);
            clip.channels = U16(&bytes[body + 2]);
            clip.rate = static_cast<int>(U32(&bytes[body + 4]));
            bits = U16(&bytes[body + 14]);
            haveFormat = true;
        } else if (id == "data") {
            // Format 1 is plain PCM; a file with another format code is refused even if its
            // samples have 16 bits.
            if (!haveFormat || format != 1 || bits != 16 || clip.channels < 1 || clip.rate <= 0) {
                error = "is not 16-bit PCM";
                return false;
            }
            // A frame is one 16-bit sample per channel, so 4000 bytes of stereo make 1000 frames.
            const size_t frames = size / (2u * static_cast<size_t>(clip.channels));
            clip.samples.resize(frames);
            for (size_t f = 0; f < frames; ++f)
                clip.samples[f] = static_cast<int16_t>(U16(&bytes[body + f * 2 * static_cast<size_t>(clip.channels)])) / 32768.0f;
            return true;
        }
        // RIFF pads a chunk of odd size with one byte, so a size of 5 moves on by 6. Without this
        // the next id would be read one byte early.
        pos = body + size + (size & 1);
    }
    error = "has no data chunk";
    return false;
}

LoopSeam MeasureLoopSeam(const WavClip& clip) {
    LoopSeam seam;
    const auto& s = clip.samples;
    if (s.size() < 2) return seam;
    std::vector<float> jumps(s.size() - 1);
    for (size_t i = 0; i + 1 < s.size(); ++i) jumps[i] = std::fabs(s[i + 1] - s[i]);
    // With 2000 jumps k is 1998, which leaves one jump above it, so a single spike does not set
    // the measure. k stays below the number of jumps.
    const size_t k = jumps.size() * 999 / 1000;
    // Puts the k-th smallest jump in its place without a full sort. The order of the jumps is
    // lost, but nothing later needs it.
    std::nth_element(jumps.begin(), jumps.begin() + static_cast<long>(k), jumps.end());
    seam.typicalJump = jumps[k];
    seam.seamJump = std::fabs(s.front() - s.back());
    return seam;
}

std::vector<std::string> CheckSoundFolder(const std::string& folder, const std::vector<AudioClip>& clips) {
    std::vector<std::string> faults;
    for (const auto& c : clips) {
        const std::string path = folder + "/" + c.name + ".wav";
        if (!std::filesystem::exists(path)) {
            faults.push_back(fmt::format("clip {}: missing ({})", c.name, path));
            continue;
        }
        WavClip clip;
        std::string error;
        if (!ReadWav(path, clip, error)) {
            faults.push_back(fmt::format("clip {}: {}", c.name, error));
            continue;
        }
        float peak = 0;
        // A clip without samples keeps a peak of 0 and is reported as silent.
        for (float v : clip.samples) peak = std::max(peak, std::fabs(v));
        if (peak < 0.05f) faults.push_back(fmt::format("clip {}: silent (peak {:.3f})", c.name, peak));
        const double seconds = clip.Seconds();
        if (c.music) {
            if (seconds < 30) faults.push_back(fmt::format("clip {}: a music loop of {:.2f} s, needs at least 30 s", c.name, seconds));
            const LoopSeam seam = MeasureLoopSeam(clip);
            // The floor of 0.002 spares very smooth clips: with a typical jump of 0.0005, a seam
            // of 0.0015 passes and one of 0.003 is reported.
            if (seam.seamJump > std::max(seam.typicalJump, 0.002))
                faults.push_back(fmt::format("clip {}: clicks where it loops (jump {:.4f}, loudest neighbours {:.4f})",
                                             c.name, seam.seamJump, seam.typicalJump));
            // A loop that fades out and in again is heard as a gap every time it wraps.
            const size_t edge = static_cast<size_t>(clip.rate / 10);
            // edge is a tenth of a second, 4410 samples at 44100 Hz. The clip must be longer than
            // two of them, so that the start and end windows do not overlap.
            if (clip.samples.size() > 2 * edge) {
                auto rms = [&](size_t from, size_t count) {
                    double sum = 0;
                    for (size_t i = from; i < from + count; ++i) sum += double(clip.samples[i]) * clip.samples[i];
                    return std::sqrt(sum / double(count));
                };
                const double whole = rms(0, clip.samples.size());
                const double head = rms(0, edge);
                const double tail = rms(clip.samples.size() - edge, edge);
                // Each end is compared with the clip's own level, so soft music is not reported
                // for being soft: a whole of 0.2 sets the limit at 0.02.
                if (head < 0.1 * whole || tail < 0.1 * whole)
                    faults.push_back(fmt::format("clip {}: goes quiet where it loops (start {:.3f}, end {:.3f}, whole {:.3f})",
                                                 c.name, head, tail, whole));
            }
        } else if (seconds >= 1.5 || seconds < 0.02) {
            // Accepted effects run from 0.02 s up to, but not including, 1.5 s.
            faults.push_back(fmt::format("clip {}: an effect of {:.2f} s, must be under 1.5 s", c.name, seconds));
        }
    }
    return faults;
}
