#pragma once
#include <string>
#include <vector>

/// One clip per member of the game's `Audio` enumeration, in declared order; `music` marks the loops.
struct AudioClip {
    const char* name;
    bool music;
};
extern const std::vector<AudioClip> kAudioClips;

/// A decoded 16-bit PCM WAV file.
struct WavClip {
    int rate = 0;
    int channels = 0;
    std::vector<float> samples;  ///< first channel, in [-1, 1]
    double Seconds() const { return rate > 0 ? static_cast<double>(samples.size()) / rate : 0; }
};

/// Reads a WAV file by its header; on failure returns false with the reason in `error`.
bool ReadWav(const std::string& path, WavClip& clip, std::string& error);

/// The size of the jump where a loop wraps from its last sample to its first, against the loudest
/// jump between neighbours within the clip (99.9th percentile): a click shows as a seam far above it.
struct LoopSeam {
    double seamJump = 0;
    double typicalJump = 0;
};
LoopSeam MeasureLoopSeam(const WavClip& clip);

/// Faults of the clip folder, one line each naming the clip: missing, unreadable, silent, a music
/// loop shorter than 30 s or with a click at its seam, an effect of 1.5 s or more.
std::vector<std::string> CheckSoundFolder(const std::string& folder, const std::vector<AudioClip>& clips);
