#pragma once

namespace eng {

/// The mixer behind every clip and source. Opened on first use (SDL audio and SDL_mixer, also on
/// the dummy driver, which mixes into silence). Without a device everything stays silent but
/// keeps its timing: sources still play for their clip's length.
class AudioSystem final {
public:
    /// Opens the mixer once; false (one log line) when there is no audio device.
    static bool Open();
    static bool isOpen();
    /// Stops every sound, frees the clip cache and closes the mixer (the next use opens it again).
    static void Close();

    /// A mixer channel for an effect source, allocating more when all are busy; -1 when closed.
    static int AcquireChannel(const void* owner);
    /// Gives the channel back if `owner` still holds it (halting its sound).
    static void ReleaseChannel(int channel, const void* owner);
    /// Whether `owner` still holds `channel`.
    static bool Holds(int channel, const void* owner);

    /// The clock sources measure play time by: unscaled game time, so tests stay exact.
    static double Now();

    /// A gain (0..1) under every source's own volume, music and effects alike: the headroom the
    /// game leaves so that its loudest sounds playing at once stay below full scale. Playing
    /// sources take a change up at their next update.
    static void SetMasterGain(float gain);
    static float masterGain();
    /// A source's volume (0..1) under the master gain, as the mixer's 0..MIX_MAX_VOLUME.
    static int MixVolume(float volume);
};

}  // namespace eng
