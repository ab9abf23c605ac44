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
};

}  // namespace eng
