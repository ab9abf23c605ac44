#pragma once
#include "engine/app/App.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

/// Boots a scene headless for tests and benchmarks: offscreen window, manual clock at 60 fps, a
/// temporary data folder, taps on nodes by path, captures and pixel probes, relaunches.
class Harness final {
public:
    struct Options {
        int width = 1080, height = 1920;
        std::string assetRoot;  // empty: the build's baked assets
        std::string dataDir;    // empty: a fresh temporary folder, removed afterwards
        std::string renderer;   // gpu, cpu or auto; empty: $ATELIER_RENDERER, else auto
    };
    Harness();
    explicit Harness(Options options);
    ~Harness();

    bool ok() const { return ok_; }
    App& app() { return *app_; }
    Scene& scene() { return app_->scene(); }
    Node& root() { return app_->scene().root(); }
    const std::string& dataDir() const { return dataDir_; }

    /// Steps `frames` frames of `dt` seconds (logic only; nothing is drawn).
    void Step(int frames = 1, float dt = 1.f / 60.f);
    /// Steps whole frames of 1/60 s until `seconds` have passed.
    void StepSeconds(float seconds);

    /// A real pointer press and release at the centre of the node at `path` (from the scene root),
    /// one frame apart. Returns false (and logs) when there is no such active node.
    bool Tap(const std::string& path);
    bool TapNode(const Node& node);
    /// Press and release at a window pixel (y down).
    void TapAt(Vec2 pixel);
    /// A drag from one window pixel to another over `frames` frames.
    void Drag(Vec2 from, Vec2 to, int frames = 10);
    /// Window pixel of a node's centre.
    Vec2 PixelOf(const Node& node) const;

    /// Renders the scene now and keeps the frame for probes.
    bool Capture();
    /// Renders and writes a PNG.
    bool CaptureTo(const std::string& pngPath);
    /// Colour (straight RGBA bytes) of the last captured frame at a window pixel (y down).
    SDL_Color PixelAt(int x, int y) const;
    /// Colour of the last captured frame at a canvas point (units, y up).
    SDL_Color PixelAtWorld(Vec2 world) const;

    /// Sets the wall clock: local date and time with the given offset from UTC.
    static void SetWallClock(int year, int month, int day, int hour, int minute, int second, int offsetSeconds = 0);

    /// Ends the scene and starts a fresh one on the same data folder, then runs `boot`.
    void Relaunch(const std::function<void(Scene&)>& boot);

private:
    Options options_;
    std::unique_ptr<App> app_;
    std::string dataDir_;
    bool ownsDataDir_ = false;
    bool ok_ = false;
    std::vector<uint8_t> frame_;
    int frameW_ = 0, frameH_ = 0;
};

/// Seconds since 1970 (UTC) of a civil date and time.
int64_t UnixFromCivil(int year, int month, int day, int hour, int minute, int second);

}  // namespace eng
