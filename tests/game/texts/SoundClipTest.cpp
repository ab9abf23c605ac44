/*
 * Checks the game's sound clips in three ways. The folder checker must find no fault in the
 * shipped clips, SDL_mixer must decode each listed clip to the length its header gives, and the
 * checker itself must name clips that are broken. The first two tests read the asset folder; the
 * last writes its own small WAV files into a temporary folder, runs the checker there and searches
 * the joined fault lines for the expected beginnings.
 */
#include "tests/game/texts/SoundChecker.hpp"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>

namespace {

const std::string kAudioDir = std::string(ATELIER_ASSET_DIR) + "/Audio";

std::string Lines(const std::vector<std::string>& faults) {
    std::string out;
    for (const auto& f : faults) out += f + "\n";
    return out;
}

// Writes a mono 16-bit WAV of `seconds` holding `wave(t)`.
template <typename Wave>
void WriteWav(const std::filesystem::path& path, int rate, double seconds, Wave wave) {
    // A fraction of a frame is cut off. The sizes below follow from this count: at two bytes a
    // frame, 800 frames give 1600 data bytes and a RIFF size of 1636, the extra 36 being "WAVE",
    // the format chunk and the data header.
    const uint32_t frames = static_cast<uint32_t>(seconds * rate);
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + frames * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate * 2));
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(frames * 2);
    // A wave within -1 to 1 stays inside the 16-bit range after scaling; a tone of amplitude 0.5
    // peaks at 15000.
    for (uint32_t i = 0; i < frames; ++i) u16(static_cast<uint16_t>(static_cast<int16_t>(wave(double(i) / rate) * 30000)));
}

class TempDir {
public:
    // The process id keeps test runs that go on at the same time out of each other's folders.
    TempDir() : path_(std::filesystem::temp_directory_path() / ("atelier_sounds_" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path_);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace

TEST(SoundClips, EveryAudioMemberHasAClipOfTheRightLength) {
    const auto faults = CheckSoundFolder(kAudioDir, kAudioClips);
    EXPECT_TRUE(faults.empty()) << Lines(faults);
    for (const auto& c : kAudioClips) {
        WavClip clip;
        std::string error;
        if (ReadWav(kAudioDir + "/" + c.name + ".wav", clip, error))
            RecordProperty(c.name, std::to_string(clip.Seconds()));
    }
}

// The game plays clips through SDL_mixer; each must decode there to the length its header states.
TEST(SoundClips, SdlMixerDecodesEveryClipToItsFullLength) {
    if (!SDL_getenv("SDL_AUDIODRIVER")) SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);  // no device needed to decode
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    int rate = 0, channels = 0;
    Uint16 format = 0;
    // The device may open with other settings than those asked for, and chunks are converted to
    // what it uses, so the length is worked out from the queried values. With 44100 Hz, 16 bits
    // and two channels a frame is 4 bytes, and 176400 bytes make one second.
    ASSERT_NE(Mix_QuerySpec(&rate, &format, &channels), 0);
    const int bytesPerFrame = channels * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8);
    for (const auto& c : kAudioClips) {
        SCOPED_TRACE(c.name);
        const std::string path = kAudioDir + "/" + c.name + ".wav";
        WavClip clip;
        std::string error;
        ASSERT_TRUE(ReadWav(path, clip, error)) << error;
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        ASSERT_NE(chunk, nullptr) << Mix_GetError();
        const double decoded = static_cast<double>(chunk->alen) / bytesPerFrame / rate;
        EXPECT_NEAR(decoded, clip.Seconds(), 0.01);
        Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    SDL_Quit();
}

TEST(SoundChecker, NamesEveryMissingOrBrokenClip) {
    TempDir dir;
    const double kPi = 3.14159265358979;
    auto tone = [kPi](double t) { return 0.5 * std::sin(2 * kPi * 440 * t); };
    WriteWav(dir.Path() / "Click.wav", 8000, 0.1, tone);
    WriteWav(dir.Path() / "Brush.wav", 8000, 1.6, tone);
    WriteWav(dir.Path() / "Hair.wav", 8000, 0.3, [](double) { return 0.0; });
    WriteWav(dir.Path() / "BG_Dress.wav", 8000, 12.0, tone);
    // A tone cut a quarter cycle past a whole number of periods: it wraps from near the crest to zero.
    WriteWav(dir.Path() / "BG.wav", 8000, 13640.25 / 440, tone);
    // This file opens like a WAV but holds no data chunk, while Light is listed below without a
    // file, so two different faults are expected.
    std::ofstream(dir.Path() / "Eyes.wav") << "RIFF....WAVEjunk";
    const std::vector<AudioClip> clips = {{"Click", false}, {"Brush", false}, {"Hair", false}, {"BG_Dress", true},
                                          {"BG", true},     {"Eyes", false},  {"Light", false}};
    const auto faults = CheckSoundFolder(dir.Path().string(), clips);
    const std::string report = Lines(faults);
    for (const char* expected : {"clip Brush: an effect of 1.60 s", "clip Hair: silent", "clip BG_Dress: a music loop of 12.00 s",
                                 "clip BG: clicks where it loops", "clip Eyes: has no data chunk", "clip Light: missing"})
        EXPECT_NE(report.find(expected), std::string::npos) << expected << "\n" << report;
    // Click is the well-formed clip of the set, so a report that names it would be a false alarm.
    EXPECT_EQ(report.find("clip Click"), std::string::npos) << report;
}
