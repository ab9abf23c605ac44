#include "engine/app/App.hpp"

#include "engine/app/Input.hpp"
#include "engine/core/Screen.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/WallClock.hpp"
#include "engine/io/Files.hpp"
#include "engine/io/Prefs.hpp"
#include "engine/render/Resources.hpp"
#include "engine/io/WebRequest.hpp"
#include "engine/render/DecodeQueue.hpp"
#include "engine/render/Font.hpp"
#include "engine/ui/SceneRenderer.hpp"
#include "engine/app/Screenshot.hpp"
#include "engine/render/Texture.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/core/ThreadStart.hpp"

#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <SDL_ttf.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <future>
#include <system_error>
#include <thread>

namespace eng {

namespace {

/// The headless door's script plays into the app as a player's input would.
class AppInput final : public InputSink {
public:
    explicit AppInput(App& app) : app_(app) {}
    void PointerDown(int id, Vec2 pixel) override { app_.InjectPointerDown(id, pixel); }
    void PointerMove(int id, Vec2 pixel) override { app_.InjectPointerMove(id, pixel); }
    void PointerUp(int id, Vec2 pixel) override { app_.InjectPointerUp(id, pixel); }
    void Key(int keycode) override { app_.InjectKey(keycode); }
    void Text(const std::string& text) override { app_.InjectText(text); }
    void Clock(double seconds) override { WallClock::AdvanceSeconds(seconds); }
    void Shot(const std::string& path) override { app_.SaveScreenshot(path); }
    void Settle() override {
        // The door's clock is manual and its frames come as fast as they can: a photo encoded or a
        // picture decoded on a worker would otherwise land in whichever frame the machine reaches.
        // A download's callback may start a decode, and a decode's another download.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (DecodeQueue::Pending() > 0 || WebClient::InFlight() > 0) {
            if (std::chrono::steady_clock::now() > giveUp) {
                Log::Error("App", "settle: still loading after 10 s; the script goes on");
                return;
            }
            DecodeQueue::Finish();
            if (WebClient::InFlight() > 0) {
                WebClient::Wait(10);
                WebClient::Poll();
            }
        }
    }

private:
    App& app_;
};

}  // namespace

App::App(AppOptions options) : options_(std::move(options)) { current_ = this; }

App::~App() {
    JoinDataFolder();
    // No thread of ours may outlive the app: the workers are joined before anything else goes.
    if (pool_) pool_->Stop();
    if (WorkerPool::Current() == pool_.get()) WorkerPool::SetCurrent(nullptr);
    pool_.reset();
    events_.reset();
    scene_.reset();
    Tween::Reset();  // untargeted tweens and delayed calls must not outlive the scene they served
    // Worker threads end here, while SDL and the renderer their jobs use are still up.
    DecodeQueue::Shutdown();
    WebClient::Reset();
    Prefs::Close();
    Prefs::Reset();
    if (!options_.dataDir.empty()) Files::Reset();
    Resources::Reset();
    FontChain::Default().Reset();
    windowFrame_.reset();
    renderer_.reset();
    if (SDL_Renderer* r = window_ ? SDL_GetRenderer(window_) : nullptr) SDL_DestroyRenderer(r);
    if (window_) SDL_DestroyWindow(window_);
    if (TTF_WasInit()) TTF_Quit();
    if (sdlStarted_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    Input::Reset();
    Texture::deferUploads = false;
    Log::Flush();
    if (current_ == this) current_ = nullptr;
}

bool App::ParseArgs(int argc, char** argv, AppOptions& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                error = fmt::format("{} needs {}", a, what);
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames") {
            const char* v = next("a number");
            if (!v) return false;
            o.frames = std::atoi(v);
            if (o.frames <= 0) return error = "--frames needs a positive number", false;
        } else if (a == "--screenshot") {
            const char* v = next("a file name");
            if (!v) return false;
            o.screenshot = v;
        } else if (a == "--size") {
            const char* v = next("WxH");
            if (!v) return false;
            if (std::sscanf(v, "%dx%d", &o.width, &o.height) != 2 || o.width <= 0 || o.height <= 0)
                return error = fmt::format("--size needs WxH, not {}", v), false;
        } else if (a == "--data") {
            const char* v = next("a folder");
            if (!v) return false;
            o.dataDir = v;
        } else if (a == "--renderer") {
            const char* v = next("gpu, cpu or auto");
            if (!v) return false;
            o.renderer = v;
            if (o.renderer != "gpu" && o.renderer != "cpu" && o.renderer != "auto")
                return error = fmt::format("--renderer needs gpu, cpu or auto, not {}", v), false;
        } else if (a == "--input") {
            const char* v = next("a file");
            if (!v) return false;
            o.inputFile = v;
        } else {
            error = fmt::format("unknown option {}", a);
            return false;
        }
    }
    return true;
}

bool App::Init() {
    // The first screens' pictures are decoded on another core while this one loads the GL driver.
    if (!options_.assetRoot.empty()) Resources::SetRoot(options_.assetRoot);
    if (!options_.firstTemplates.empty()) Resources::Prefetch(options_.firstTemplates);
    if (options_.headless && !std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error("App", fmt::format("SDL_Init failed: {}", SDL_GetError()));
        return false;
    }
    sdlStarted_ = true;
    int w = options_.width, h = options_.height;
    if (w <= 0 || h <= 0) {
        if (options_.headless) {
            w = 1080;
            h = 1920;
        } else {
            // Portrait, as large as fits the desktop comfortably.
            SDL_Rect usable{0, 0, 1280, 1024};
            SDL_GetDisplayUsableBounds(0, &usable);
            h = std::min(1920, usable.h * 9 / 10);
            w = h * 9 / 16;
        }
    }
    // Ask for the context the opengles2 renderer wants before the window exists; otherwise SDL
    // recreates the window for it and loads the whole GL driver a second time.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    // A software GL only presents on the CPU path: a few threads of its own are enough, and each
    // one it starts costs start-up time. A hardware driver ignores the variable.
    if (options_.renderer != "gpu" && options_.driverThreads > 0 && !std::getenv("LP_NUM_THREADS"))
        setenv("LP_NUM_THREADS", std::to_string(options_.driverThreads).c_str(), 1);
    // The save store is opened meanwhile on a thread of its own: checking that it can be written
    // waits on the disk, and the GL driver takes longer to load than that. Nothing touches the
    // store or the data folder until the join below. (Started after the last setenv: the driver
    // and SQLite read the environment.)
#ifdef __EMSCRIPTEN__
    OpenDataFolder();  // no threads in the browser build (a thread started there never runs)
#else
    PrimeSdlBeforeThreads();
    try {
        dataFolderOpened_ = std::async(std::launch::async, [this] { OpenDataFolder(); });
    } catch (const std::system_error&) {
        OpenDataFolder();
    }
#endif
    Uint32 flags = SDL_WINDOW_OPENGL | (options_.headless ? 0 : SDL_WINDOW_RESIZABLE);
    window_ = SDL_CreateWindow("Atelier", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) {
        Log::Error("App", fmt::format("cannot open a window: {}", SDL_GetError()));
        return false;
    }
    Uint32 rflags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
    if (options_.vsync && !options_.headless) rflags |= SDL_RENDERER_PRESENTVSYNC;
    SDL_Renderer* r = SDL_CreateRenderer(window_, -1, rflags);
    if (!r) {
        Log::Error("App", fmt::format("cannot create the opengles2 renderer: {}", SDL_GetError()));
        return false;
    }
    renderer_ = std::make_unique<Renderer>(r);
    {
        std::string driver = renderer_->DriverName();
#ifdef __EMSCRIPTEN__
        // A browser does not say what draws its WebGL (the name is always the browser's own), and
        // there the CPU compositor drew a changing dress-up frame in about a third of WebGL's
        // time: it is the browser's choice unless the page asks for the GPU.
        bool cpu = options_.renderer != "gpu";
        (void)driver;
#else
        bool cpu = options_.renderer == "cpu" || (options_.renderer == "auto" && Renderer::IsSoftwareDriver(driver));
#endif
        renderer_->SetCpuCompositing(cpu);
        Texture::deferUploads = cpu;
        if (cpu) {
#ifdef __GLIBC__
            // Pictures and scaled pieces are large and come and go with the outfit, many made on
            // worker threads: each in its own mapping goes back to the system when freed instead
            // of staying in a thread's heap.
            mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
            pool_ = std::make_unique<WorkerPool>(WorkerPool::DefaultWorkers());
            WorkerPool::SetCurrent(pool_.get());
        }
        Log::Info("App", fmt::format("renderer: {} path, GL driver \"{}\", {} compositing workers", cpu ? "cpu" : "gpu", driver,
                                     pool_ ? pool_->workers() : 0));
    }
    JoinDataFolder();
    if (!Resources::LoadFonts()) Log::Error("App", "no font could be opened; text will not be drawn");
    UpdateScreenMetrics();
    scene_ = std::make_unique<Scene>();
    scene_->SetCanvasSize(Screen::canvasSize());
    events_ = std::make_unique<EventSystem>(*scene_);
    if (!options_.inputFile.empty()) SetInputScript(ReadInputScript(options_.inputFile));
    if (!options_.headless) SDL_StartTextInput();
    ReadRefreshRate();
    lastTicks_ = SDL_GetTicks64();
    frameDue_ = int64_t(SDL_GetPerformanceCounter());
    return true;
}

void App::JoinDataFolder() {
    if (dataFolderOpened_.valid()) dataFolderOpened_.get();
}

void App::OpenDataFolder() {
    if (!options_.dataDir.empty() && !Files::SetDataFolder(options_.dataDir))
        Log::Error("App", fmt::format("cannot use data folder {}; using the default", options_.dataDir));
    // The preferences store lives in the data folder; a store that cannot be opened still works
    // in memory for this run (and says so in the log).
    Prefs::Open(Files::PathOf("prefs.db"));
}

void App::NoteFirstFrame() {
    if (firstFrameNoted_) return;
    firstFrameNoted_ = true;
    // Start-up time is what players feel first; the cold-start benchmark reads this line.
    Log::Info("App", fmt::format("first frame drawn {} ms after start-up", SDL_GetTicks64()));
}

void App::UpdateScreenMetrics() {
    int w = 0, h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_->sdl(), &w, &h);
    if (w <= 0 || h <= 0) SDL_GetWindowSize(window_, &w, &h);
    Screen::Configure(w, h);
    if (scene_) scene_->SetCanvasSize(Screen::canvasSize());
}

void App::ResetScene() {
    events_.reset();
    scene_.reset();
    Tween::Reset();
    Input::Reset();
    WebClient::Reset();
    // A relaunch reads the store from disk again, as a new process would.
    Prefs::Close();
    Prefs::Reset();
    OpenDataFolder();
    scene_ = std::make_unique<Scene>();
    scene_->SetCanvasSize(Screen::canvasSize());
    events_ = std::make_unique<EventSystem>(*scene_);
}

int App::Run(const Boot& boot) {
    boot_ = boot;
    if (boot_) boot_(*scene_);
    if (options_.headless) {
        int frames = options_.frames > 0 ? options_.frames : 1;
        for (int f = 0; f < frames && !quit_; ++f) Step(1.f / 60.f, false);
        if (!options_.screenshot.empty()) {
            bool saved = SaveScreenshot(options_.screenshot);
            NoteFirstFrame();
            return saved ? 0 : 1;
        }
        // Without a screenshot the last frame is still drawn, and one pixel read back makes the
        // GL driver really draw it (it defers work until something reads the frame).
        Render();
        std::vector<uint8_t> pixel;
        if (renderer_) renderer_->ReadPixels({0, 0, 1, 1}, pixel);
        NoteFirstFrame();
        return 0;
    }
    frameDue_ = int64_t(SDL_GetPerformanceCounter());
#ifdef __EMSCRIPTEN__
    // A page may not block: the browser calls each frame at its display's refresh and paces it.
    emscripten_set_main_loop_arg(
        [](void* app) {
            if (!static_cast<App*>(app)->Frame()) emscripten_cancel_main_loop();
        },
        this, 0, 1);
#else
    while (Frame()) WaitForNextFrame();
#endif
    return 0;
}

bool App::Frame() {
    uint64_t now = SDL_GetTicks64();
    // Elapsed time is capped: a long stall (a drag of the window) would otherwise be simulated
    // as one giant step.
    float dt = std::min(0.1f, float(now - lastTicks_) / 1000.f);
    lastTicks_ = now;
    Step(dt, false);
    if (options_.render && renderer_ && DrawWindowFrame()) {
        ++framesDrawn_;
        NoteFirstFrame();
    } else {
        ++framesSkipped_;
        if (!options_.render) NoteFirstFrame();
    }
    return !quit_;
}

bool App::DrawWindowFrame() {
    // A window no one can see is not drawn; it is drawn whole when it shows again.
    if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) {
        redrawNeeded_ = true;
        return false;
    }
    SDL_Point out = renderer_->OutputSize();
    if (out.x <= 0 || out.y <= 0) return false;
    const SDL_Color clear = Renderer::Premul(clearColor);
    bool everything = redrawNeeded_ || provisional_ || clear.r != drawnClear_.r || clear.g != drawnClear_.g ||
                      clear.b != drawnClear_.b || clear.a != drawnClear_.a;
    drawnClear_ = clear;
    // The frame is kept in a texture of our own, so a frame where little changed redraws only
    // that; what the window's buffers hold after a swap is the driver's business.
    if (!windowFrame_ || windowFrame_->width() != out.x || windowFrame_->height() != out.y) {
        windowFrame_.reset();
        windowFrame_ = Texture::CreateTarget(renderer_->sdl(), out.x, out.y, "window frame");
        if (windowFrame_) SDL_SetTextureScaleMode(windowFrame_->get(), SDL_ScaleModeNearest);
        everything = true;
    }
    damage_.Survey(*scene_, Screen::WorldToPixel(), Screen::viewport(), out, Screen::canvasSize(), everything || !windowFrame_);
    if (damage_.none()) return false;
    redrawNeeded_ = false;
    renderer_->ResetStats();
    if (!windowFrame_) {
        // No render targets here: every frame drawn is drawn whole, straight into the window.
        RenderArea(nullptr);
    } else {
        renderer_->PushTarget(windowFrame_);
        if (damage_.whole()) RenderArea(nullptr);
        else
            for (const SDL_Rect& r : damage_.rects()) RenderArea(&r);
        renderer_->PopTarget();
        const float w = float(out.x), h = float(out.y);
        const SDL_FPoint corners[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
        const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        // A whole frame (the first, or one after a resize) is drawn as a quad: a draw makes sure
        // the driver has sized the window's buffers to it, which a blit need not do.
        if (damage_.whole() || !renderer_->BlitToWindow(windowFrame_->get(), out.x, out.y))
            renderer_->DrawQuad(windowFrame_->get(), corners, uv, {255, 255, 255, 255}, SDL_BLENDMODE_NONE);
    }
    provisional_ = renderer_->TakeRedrawRequest();
    renderer_->Present();
    return true;
}

void App::ReadRefreshRate() {
    int hz = 0;
    SDL_DisplayMode mode{};
    if (window_ && SDL_GetWindowDisplayMode(window_, &mode) == 0) hz = mode.refresh_rate;
    if (hz <= 0 && window_) {
        int display = SDL_GetWindowDisplayIndex(window_);
        if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0) hz = mode.refresh_rate;
    }
    // A display that does not say (or says something no display does) is taken as 60 Hz.
    refreshRate_ = hz >= 24 && hz <= 500 ? hz : 60;
}

void App::WaitForNextFrame() {
    const int64_t freq = int64_t(SDL_GetPerformanceFrequency());
    const int64_t period = freq / refreshRate_;
    const int64_t due = frameDue_ + period;
    int64_t now = int64_t(SDL_GetPerformanceCounter());
    if (now < due) {
        std::this_thread::sleep_for(std::chrono::nanoseconds((due - now) * 1000000000 / freq));
        now = int64_t(SDL_GetPerformanceCounter());
    }
    // Frames keep their cadence through small delays; after a stall (a slow frame, a drag of the
    // window) the count starts again from now instead of running the missed frames back to back.
    frameDue_ = now - due < period ? due : now;
}

void App::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: quit_ = true; break;
        // On a desktop the right button is a second finger, for two-finger gestures.
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) InjectPointerDown(0, {float(e.button.x), float(e.button.y)});
            if (e.button.button == SDL_BUTTON_RIGHT) InjectPointerDown(1, {float(e.button.x), float(e.button.y)});
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.state & SDL_BUTTON_LMASK) InjectPointerMove(0, {float(e.motion.x), float(e.motion.y)});
            if (e.motion.state & SDL_BUTTON_RMASK) InjectPointerMove(1, {float(e.motion.x), float(e.motion.y)});
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT) InjectPointerUp(0, {float(e.button.x), float(e.button.y)});
            if (e.button.button == SDL_BUTTON_RIGHT) InjectPointerUp(1, {float(e.button.x), float(e.button.y)});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Fingers are normalised; touch ids after the mouse's 0.
            Vec2 px{e.tfinger.x * float(Screen::width()), e.tfinger.y * float(Screen::height())};
            int id = 1 + int(e.tfinger.fingerId % 1000);
            if (e.type == SDL_FINGERDOWN) InjectPointerDown(id, px);
            if (e.type == SDL_FINGERMOTION) InjectPointerMove(id, px);
            if (e.type == SDL_FINGERUP) InjectPointerUp(id, px);
            break;
        }
        case SDL_KEYDOWN: InjectKey(e.key.keysym.sym); break;
        case SDL_TEXTINPUT: InjectText(e.text.text); break;
        case SDL_TEXTEDITING:
            if (Component* c = events_->selected()) c->OnTextEditing(e.edit.text);
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET: redrawNeeded_ = true; break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    UpdateScreenMetrics();
                    redrawNeeded_ = true;
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED: redrawNeeded_ = true; break;
                case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                case SDL_WINDOWEVENT_MOVED:
                    ReadRefreshRate();
                    redrawNeeded_ = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    for (auto& f : AppEvents::onFocus) f(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    events_->CancelAll();
                    for (auto& f : AppEvents::onFocus) f(false);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    for (auto& f : AppEvents::onPause) f(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    redrawNeeded_ = true;
                    for (auto& f : AppEvents::onPause) f(false);
                    break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            for (auto& f : AppEvents::onPause) f(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            for (auto& f : AppEvents::onPause) f(false);
            break;
    }
}

void App::InjectPointerDown(int id, Vec2 px) {
    Input::PointerDown(id, px);
    events_->PointerDown(id, px);
}
void App::InjectPointerMove(int id, Vec2 px) {
    Input::PointerMove(id, px);
    events_->PointerMove(id, px);
}
void App::InjectPointerUp(int id, Vec2 px) {
    Input::PointerUp(id, px);
    events_->PointerUp(id, px);
}
void App::InjectKey(int key) {
    Input::KeyDown(key);
    // A focused field that acts on the key owns the press (Escape closing its keyboard is not
    // also a back press).
    if (Component* c = events_->selected())
        if (c->OnKeyDown(key)) Input::TakeKeyDown(key);
}
void App::InjectText(const std::string& text) {
    if (Component* c = events_->selected()) c->OnTextInput(text);
}

void App::SetInputScript(std::vector<InputLine> lines) {
    script_.Set(std::move(lines));
    scriptStart_ = frameIndex_;
}

void App::Step(float dt, bool render) {
    Input::BeginFrame();
    if (!options_.headless) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) HandleEvent(e);
    } else {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) quit_ = true;
    }
    auto queued = std::move(queued_);
    queued_.clear();
    for (auto& q : queued) {
        if (q.kind == QueuedKind::Down) InjectPointerDown(q.id, q.pixel);
        if (q.kind == QueuedKind::Move) InjectPointerMove(q.id, q.pixel);
        if (q.kind == QueuedKind::Up) InjectPointerUp(q.id, q.pixel);
        if (q.kind == QueuedKind::Key) InjectKey(q.id);
    }
    {
        AppInput sink(*this);
        script_.Apply(frameIndex_ - scriptStart_, sink);
    }
    Time::Advance(dt);
    // Downloads finish on the main loop, before the frame's updates see them.
    WebClient::Poll();
    scene_->Tick();
    ++frameIndex_;
    if (render && options_.render) Render();
}

void App::Render() {
    if (!renderer_) return;
    renderer_->ResetStats();
    RenderArea(nullptr);
    renderer_->TakeRedrawRequest();
}

void App::RenderArea(const SDL_Rect* area) {
    SDL_Rect vp = Screen::viewport();
    SDL_Point out = renderer_->OutputSize();
    if (area) {
        renderer_->PushClip(*area);
        const float x0 = float(area->x), y0 = float(area->y), x1 = float(area->x + area->w), y1 = float(area->y + area->h);
        const SDL_FPoint corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        renderer_->DrawQuad(nullptr, corners, uv, Renderer::Premul(clearColor), SDL_BLENDMODE_NONE);
    } else {
        renderer_->Clear(clearColor);
    }
    DrawContext ctx(*renderer_, Screen::WorldToPixel());
    RenderSides(*scene_, ctx, vp, out, Screen::canvasSize());
    renderer_->PushClip(vp);
    RenderScene(*scene_, ctx);
    renderer_->PopClip();
    if (area) renderer_->PopClip();
    renderer_->Flush();
}

bool App::ReadFrame(std::vector<uint8_t>& rgba, int& w, int& h) {
    if (!renderer_) return false;
    SDL_Point size = renderer_->OutputSize();
    w = size.x;
    h = size.y;
    return renderer_->ReadPixels({0, 0, w, h}, rgba);
}

bool App::SaveScreenshot(const std::string& path) {
    if (!renderer_) return false;
    Render();
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!ReadFrame(rgba, w, h)) return false;
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    std::string png = EncodePngPixels(rgba.data(), w, h, true);
    if (png.empty()) {
        Log::Error("App", fmt::format("cannot write screenshot {}: the frame could not be encoded", path));
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    bool ok = out && out.write(png.data(), std::streamsize(png.size())) && out.flush();
    if (!ok) Log::Error("App", fmt::format("cannot write screenshot {}: {}", path, std::strerror(errno)));
    return ok;
}

}  // namespace eng
