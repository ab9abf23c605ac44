#pragma once
#include "engine/app/InputScript.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/WorkerPool.hpp"
#include "engine/app/FrameDamage.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/ui/EventSystem.hpp"

#include <SDL.h>

#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {

struct AppOptions {
    bool headless = false;      // offscreen video driver, manual clock at 60 fps
    int frames = 0;             // headless: frames to run (0 = until quit)
    std::string screenshot;     // headless: PNG of the last frame
    int width = 0, height = 0;  // window size in pixels (0: default)
    std::string dataDir;        // the app's data folder (empty: the platform's)
    std::string inputFile;      // headless: input lines to replay
    std::string assetRoot;      // baked assets
    bool render = true;         // false: logic only (no window contents are drawn)
    bool vsync = true;
    /// Which path draws the character: "gpu" (every layer through the GL driver), "cpu" (composited
    /// on the CPU, uploaded as one texture) or "auto" (cpu when the GL driver renders in software).
    std::string renderer = "auto";
    /// On the CPU path, how many threads a software GL driver may start (0: its own choice); it
    /// only presents then, and each of its threads costs start-up time.
    int driverThreads = 0;
    /// Templates of the screens the game opens first: their pictures are decoded on a thread of
    /// their own while the window and the GL driver start (Resources::Prefetch).
    std::vector<std::string> firstTemplates;
};

/// Application-level notifications a phone sends: focus and pause (minimise / restore).
struct AppEvents {
    static inline std::vector<std::function<void(bool)>> onFocus;  // true: gained focus
    static inline std::vector<std::function<void(bool)>> onPause;  // true: paused (minimised)
    static void Reset() {
        onFocus.clear();
        onPause.clear();
    }
};

/// The window, renderer, scene and main loop. The loop is a per-frame function the platform calls
/// (nothing blocks or sleeps inside it), so a browser or phone host can drive it too.
class App final {
public:
    explicit App(AppOptions options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    static App* Current() { return current_; }
    /// Opens SDL, the window and renderer, the resources and fonts, and an empty scene. Returns
    /// false (with a log line) when the window or renderer cannot be made.
    bool Init();
    /// Parses the game's command line. Returns false with `error` set on a bad option.
    static bool ParseArgs(int argc, char** argv, AppOptions& out, std::string& error);

    using Boot = std::function<void(Scene&)>;
    /// Boots the scene with `boot` and runs until quit (or, headless, for the given frames).
    /// Returns the process exit code.
    int Run(const Boot& boot);

    /// One frame of `dt` seconds: input, logic, and drawing when `render` is set.
    void Step(float dt, bool render);
    /// One frame of the real loop (windowed): input and logic, then drawing and showing the
    /// frame unless the window is hidden or minimised or nothing on screen changed since the last
    /// frame shown. False when the app should quit.
    bool Frame();
    /// Frames of the real loop drawn and shown, and those left undrawn.
    int framesDrawn() const { return framesDrawn_; }
    int framesSkipped() const { return framesSkipped_; }
    /// Makes the next frame of the real loop drawn whatever it shows (after the window was
    /// uncovered or its contents were lost).
    void RequestRedraw() { redrawNeeded_ = true; }
    /// Seconds between frames of the real loop: the display's refresh period (1/60 s when the
    /// display does not say).
    double framePeriod() const { return 1.0 / refreshRate_; }

    /// Draws the scene into the window's back buffer.
    void Render();
    /// Reads the last rendered frame (RGBA bytes, window size).
    bool ReadFrame(std::vector<uint8_t>& rgba, int& width, int& height);
    /// Renders now and writes the frame as PNG. Returns false (and logs) on failure.
    bool SaveScreenshot(const std::string& path);

    /// Replays `lines` (as ParseInputScript gives them) from the next Step on, which is their
    /// frame 0; --input does this for its file at start-up.
    void SetInputScript(std::vector<InputLine> lines);

    /// Replaces the scene with a fresh one (a relaunch); `boot` builds it.
    void ResetScene();

    /// Input to deliver at the start of the next Step, after the frame's input state is reset, so
    /// that per-frame polling (Input::GetMouseButtonDown) sees it as a real event would be seen.
    enum class QueuedKind { Down, Move, Up, Key };
    void QueuePointer(QueuedKind kind, int id, Vec2 pixel) { queued_.push_back({kind, id, pixel}); }
    /// A key press (an SDL keycode) delivered the same way.
    void QueueKey(int sdlKeycode) { queued_.push_back({QueuedKind::Key, sdlKeycode, {}}); }

    // Injected input, in window pixels (also used by the input script and tests).
    void InjectPointerDown(int id, Vec2 pixel);
    void InjectPointerMove(int id, Vec2 pixel);
    void InjectPointerUp(int id, Vec2 pixel);
    void InjectKey(int sdlKeycode);
    void InjectText(const std::string& text);

    Scene& scene() { return *scene_; }
    EventSystem& events() { return *events_; }
    Renderer* renderer() { return renderer_.get(); }
    SDL_Window* window() { return window_; }
    const AppOptions& options() const { return options_; }
    bool quitRequested() const { return quit_; }
    void RequestQuit() { quit_ = true; }
    Color clearColor = Color::Black();

private:
    void HandleEvent(const SDL_Event& e);
    /// Draws and shows this frame of the real loop where it changed (see Frame); false when
    /// nothing was drawn.
    bool DrawWindowFrame();
    /// Draws the frame into the current target: all of it, or only within `area` (pixels).
    void RenderArea(const SDL_Rect* area);
    /// Sleeps until the next frame of the real loop is due, so frames come at the display's rate
    /// even where presenting does not wait for it.
    void WaitForNextFrame();
    void ReadRefreshRate();
    void UpdateScreenMetrics();
    void OpenDataFolder();
    /// Waits for the data folder and save store that Init opens while the window starts.
    void JoinDataFolder();
    void NoteFirstFrame();

    static inline App* current_ = nullptr;
    AppOptions options_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<WorkerPool> pool_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<EventSystem> events_;
    std::future<void> dataFolderOpened_;
    Boot boot_;
    bool sdlStarted_ = false;
    bool quit_ = false;
    bool firstFrameNoted_ = false;
    uint64_t lastTicks_ = 0;
    int framesDrawn_ = 0, framesSkipped_ = 0;
    bool redrawNeeded_ = true;   // the next frame is drawn whatever it shows
    bool provisional_ = false;   // the last frame drawn stands in for one still to come
    FrameDamage damage_;
    SDL_Color drawnClear_{0, 0, 0, 255};  // what the window's frame was cleared to
    std::shared_ptr<Texture> windowFrame_;  // what the window shows, kept between frames
    int refreshRate_ = 60;
    int64_t frameDue_ = 0;       // performance counter at which the current frame was due
    InputReplay script_;
    int scriptStart_ = 0;  // the frame the script's frame 0 is
    int frameIndex_ = 0;
    struct Queued {
        QueuedKind kind;
        int id;  // the finger, or the keycode of a Key
        Vec2 pixel;
    };
    std::vector<Queued> queued_;
};

}  // namespace eng
