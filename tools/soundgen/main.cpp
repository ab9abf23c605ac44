// Writes every sound clip of the game as 16-bit mono WAV: soundgen OUTPUT_DIR [CLIP...]
// Each file is written under a temporary name and renamed, so an interrupted run never leaves a
// truncated clip that a later incremental build would take for finished.
#include "tools/soundgen/Clips.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

// Writes the low byte first, as WAV requires, whatever the byte order of the host.
void PutU32(std::ofstream& out, uint32_t v) {
    const char b[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                       static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 24) & 0xFF)};
    out.write(b, 4);
}

void PutU16(std::ofstream& out, uint16_t v) {
    const char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
    out.write(b, 2);
}

bool WriteWav(const std::filesystem::path& path, const synth::Buffer& clip) {
    const auto temp = std::filesystem::path(path).concat(".part");
    {
        // The inner block closes the stream before the rename, so buffered samples are flushed
        // while the file still has its temporary name.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        const uint32_t dataBytes = static_cast<uint32_t>(clip.samples.size() * 2);
        out.write("RIFF", 4);
        // The RIFF size leaves out its own first 8 bytes: the header is 44 bytes, hence 36 plus
        // the samples. One second at 44100 has 88200 data bytes.
        PutU32(out, 36 + dataBytes);
        out.write("WAVEfmt ", 8);
        PutU32(out, 16);
        PutU16(out, 1);  // PCM
        PutU16(out, 1);  // mono
        PutU32(out, static_cast<uint32_t>(clip.rate));
        // Bytes per second, followed by bytes per sample frame and bits per sample; all three
        // follow from 16-bit mono and must change together.
        PutU32(out, static_cast<uint32_t>(clip.rate * 2));
        PutU16(out, 2);
        PutU16(out, 16);
        out.write("data", 4);
        PutU32(out, dataBytes);
        for (double s : clip.samples) {
            // Clamping comes before the conversion, so an overshoot of 1.5 is stored as 32767
            // instead of wrapping to a negative value.
            const long v = std::lround(std::clamp(s, -1.0, 1.0) * 32767.0);
            PutU16(out, static_cast<uint16_t>(static_cast<int16_t>(v)));
        }
        if (!out.good()) return false;
    }
    std::error_code ec;
    // Renaming replaces an existing clip. Both paths share a directory, so the move stays within
    // one file system. The error_code form reports failure through the result instead of throwing.
    std::filesystem::rename(temp, path, ec);
    return !ec;
}

}  // namespace

// Exits with 2 when the output directory argument is missing and with 1 when a later step fails.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: soundgen OUTPUT_DIR [CLIP...]\n");
        return 2;
    }
    const std::filesystem::path outDir = argv[1];
    std::set<std::string> only(argv + 2, argv + argc);
    std::error_code ec;
    // A directory that already exists is no error, so repeated runs can use the same one.
    std::filesystem::create_directories(outDir, ec);
    if (ec) {
        std::fprintf(stderr, "soundgen: cannot create %s: %s\n", outDir.string().c_str(), ec.message().c_str());
        return 1;
    }
    int written = 0;
    for (const auto& recipe : synth::AllClips()) {
        if (!only.empty() && !only.count(recipe.name)) continue;
        only.erase(recipe.name);
        const synth::Buffer clip = recipe.render();
        const auto path = outDir / (recipe.name + ".wav");
        // The first clip that cannot be written ends the run; clips finished before it stay in
        // place.
        if (!WriteWav(path, clip)) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", path.string().c_str());
            return 1;
        }
        std::printf("soundgen: %-10s %6.2f s  %s\n", recipe.name.c_str(), clip.Seconds(), recipe.music ? "loop" : "");
        ++written;
    }
    for (const auto& unknown : only) {
        std::fprintf(stderr, "soundgen: no recipe for clip %s\n", unknown.c_str());
        return 1;
    }
    std::printf("soundgen: %d clips in %s\n", written, outDir.string().c_str());
    return 0;
}
