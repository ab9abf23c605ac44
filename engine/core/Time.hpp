#pragma once
#include <cstdint>

namespace eng {

/// Frame time of the main loop. The loop (or a test) advances it explicitly; nothing reads the
/// machine's clock here, so a test's frames are exactly as long as the test says.
class Time final {
public:
    static float deltaTime() { return delta_ * timeScale_; }
    static float unscaledDeltaTime() { return delta_; }
    /// Scaled time since start-up.
    static double time() { return time_; }
    static double unscaledTime() { return unscaledTime_; }
    static double realtimeSinceStartup() { return unscaledTime_; }
    static int64_t frameCount() { return frame_; }
    static float timeScale() { return timeScale_; }
    static void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }

    /// Starts a new frame that lasts `unscaledSeconds`.
    static void Advance(float unscaledSeconds) {
        if (unscaledSeconds < 0) unscaledSeconds = 0;
        delta_ = unscaledSeconds;
        unscaledTime_ += unscaledSeconds;
        time_ += double(unscaledSeconds) * timeScale_;
        ++frame_;
    }
    static void Reset() {
        delta_ = 0;
        time_ = unscaledTime_ = 0;
        frame_ = 0;
        timeScale_ = 1;
    }

private:
    static inline float delta_ = 0;
    static inline double time_ = 0;
    static inline double unscaledTime_ = 0;
    static inline int64_t frame_ = 0;
    static inline float timeScale_ = 1;
};

}  // namespace eng
