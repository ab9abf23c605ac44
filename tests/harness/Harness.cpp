#include "tests/harness/Harness.hpp"

#include "engine/core/Screen.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/WallClock.hpp"
#include "engine/render/Resources.hpp"

#include <cstdlib>
#include <filesystem>
#include <random>

#ifndef ATELIER_ASSET_DIR
#define ATELIER_ASSET_DIR "build/assets"
#endif

namespace eng {

// Counts years from March, so that a leap day falls at the end of its year and month lengths
// follow one formula. 1 January 1970 becomes year 1969, era 4, year of era 369, day 306 of that
// year; 4 * 146097 + 135080 - 719468 gives day 0.
int64_t UnixFromCivil(int y, int m, int d, int hh, int mm, int ss) {
    y -= m <= 2;
    // Division truncates towards zero, so negative years are shifted first to round down: year -1
    // lands in era -1, not 0.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = unsigned((153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1);
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    int64_t days = era * 146097 + int64_t(doe) - 719468;
    return days * 86400 + hh * 3600 + mm * 60 + ss;
}

Harness::Harness() : Harness(Options{}) {}

Harness::Harness(Options options) : options_(std::move(options)) {
    Time::Reset();
    if (options_.dataDir.empty()) {
        std::random_device rd;
        auto dir = std::filesystem::temp_directory_path() / fmt::format("atelier-test-{:x}", rd());
        std::filesystem::create_directories(dir);
        dataDir_ = dir.string();
        // Only a folder made here is deleted by the destructor; one passed in by the caller stays.
        ownsDataDir_ = true;
    } else {
        dataDir_ = options_.dataDir;
        std::filesystem::create_directories(dataDir_);
    }
    AppOptions o;
    o.headless = true;
    o.width = options_.width;
    o.height = options_.height;
    o.dataDir = dataDir_;
    o.assetRoot = options_.assetRoot.empty() ? std::string(ATELIER_ASSET_DIR) : options_.assetRoot;
    o.vsync = false;
    o.renderer = options_.renderer;
    if (o.renderer.empty()) {
        const char* env = std::getenv("ATELIER_RENDERER");
        o.renderer = env && *env ? env : "auto";
    }
    app_ = std::make_unique<App>(o);
    // A failed start does not throw. It is kept for ok(), which a test should check before it
    // steps.
    ok_ = app_->Init();
}

Harness::~Harness() {
    // The app goes first, while its data folder still exists and before the clocks are reset.
    app_.reset();
    WallClock::UseSystem();
    Time::Reset();
    if (ownsDataDir_) {
        // With an error code, a folder that cannot be removed does not throw out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
}

void Harness::Step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) app_->Step(dt, false);
}

void Harness::StepSeconds(float seconds) {
    // The small allowance stops a float product just above a whole number from costing an extra
    // frame: 6.00001 gives 6, while 30.6 gives 31. Zero seconds still steps one frame.
    int frames = int(std::ceil(seconds * 60.f - 1e-4f));
    Step(std::max(1, frames));
}

Vec2 Harness::PixelOf(const Node& node) const {
    Rect r = node.LocalRect();
    return Screen::WorldToPixelPoint(node.LocalToWorld().Apply(r.Center()));
}

// The tap goes to a pixel, not to the node itself, so true means that it was sent, not that this
// node received it.
bool Harness::TapNode(const Node& node) {
    ENG_FAIL_IF(!node.activeInHierarchy(), false, "Harness", "cannot tap inactive node {}", node.Path());
    TapAt(PixelOf(node));
    return true;
}

bool Harness::Tap(const std::string& path) {
    Node* n = root().Find(path);
    ENG_FAIL_IF(!n, false, "Harness", "no node at path {}", path);
    return TapNode(*n);
}

void Harness::TapAt(Vec2 pixel) {
    app_->QueuePointer(App::QueuedKind::Down, 0, pixel);
    Step(1);
    app_->QueuePointer(App::QueuedKind::Up, 0, pixel);
    Step(1);
}

void Harness::Drag(Vec2 from, Vec2 to, int frames) {
    app_->QueuePointer(App::QueuedKind::Down, 0, from);
    Step(1);
    frames = std::max(1, frames);
    for (int i = 1; i <= frames; ++i) {
        // The first move is already one share of the way and the last lands exactly on `to`: 0 to
        // 100 in 4 frames visits 25, 50, 75 and 100. With the press and release frames, the drag
        // takes frames + 2 steps.
        app_->QueuePointer(App::QueuedKind::Move, 0, Lerp(from, to, float(i) / float(frames)));
        Step(1);
    }
    app_->QueuePointer(App::QueuedKind::Up, 0, to);
    Step(1);
}

bool Harness::Capture() {
    app_->Render();
    return app_->ReadFrame(frame_, frameW_, frameH_);
}

bool Harness::CaptureTo(const std::string& path) {
    bool ok = app_->SaveScreenshot(path);
    // Refreshes the stored frame too, so probes work after this call. The result reports only
    // whether the file was saved.
    app_->ReadFrame(frame_, frameW_, frameH_);
    return ok;
}

SDL_Color Harness::PixelAt(int x, int y) const {
    // Before the first capture the stored size is 0 by 0, so every position counts as outside.
    if (x < 0 || y < 0 || x >= frameW_ || y >= frameH_ || frame_.empty()) return {0, 0, 0, 0};
    const uint8_t* p = &frame_[(size_t(y) * size_t(frameW_) + size_t(x)) * 4];
    // The frame is premultiplied; over the opaque clear colour alpha is 255 anyway.
    if (p[3] == 0) return {0, 0, 0, 0};
    // Undoes the premultiplication with rounding: 64 at alpha 128 gives (16320 + 64) / 128 = 128.
    // The cap covers a channel larger than its alpha.
    auto un = [&](uint8_t c) { return Uint8(std::min(255, (int(c) * 255 + p[3] / 2) / p[3])); };
    return {un(p[0]), un(p[1]), un(p[2]), p[3]};
}

SDL_Color Harness::PixelAtWorld(Vec2 world) const {
    Vec2 px = Screen::WorldToPixelPoint(world);
    return PixelAt(int(px.x), int(px.y));
}

void Harness::SetWallClock(int year, int month, int day, int hour, int minute, int second, int offsetSeconds) {
    int64_t local = UnixFromCivil(year, month, day, hour, minute, second);
    // Local time minus the offset is UTC: 12:00 at 3600 is stored as 11:00 UTC, in milliseconds.
    WallClock::SetFixed((local - offsetSeconds) * 1000, offsetSeconds);
}

// The App object and a fixed wall clock carry over; the scene and the frame time start again.
void Harness::Relaunch(const std::function<void(Scene&)>& boot) {
    app_->ResetScene();
    Time::Reset();
    if (boot) boot(app_->scene());
}

}  // namespace eng
