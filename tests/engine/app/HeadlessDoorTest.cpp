/*
 * Drives a whole App without a display and checks what a scripted run produces. Command-line words
 * become AppOptions, the options build an App, and a parsed input script is handed to it or read
 * from a file by Run. Some tests call Step by hand so they can look at the state between two
 * frames; the last one lets Run play its frames and then examines the images on disk. Log echo and
 * the wall clock are process-wide, so a test that changes them puts them back at its end.
 */
#include "engine/app/App.hpp"
#include "engine/app/Input.hpp"
#include "engine/core/WallClock.hpp"
#include "engine/render/DecodeQueue.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Image.hpp"
#include "tests/support/TestSupport.hpp"

#include <SDL_image.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <unistd.h>

using namespace eng;

TEST(HeadlessDoor, ArgumentsOfTheDoorAreChecked) {
    AppOptions o;
    std::string error;
    EXPECT_EQ(o.renderer, "auto");
    const char* good[] = {"atelier", "--headless", "--frames", "12", "--screenshot", "x.png", "--size", "540x960",
                          "--renderer", "cpu"};
    // The count must match the array: ten words, the program name included.
    EXPECT_TRUE(App::ParseArgs(10, const_cast<char**>(good), o, error));
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 12);
    EXPECT_EQ(o.width, 540);
    EXPECT_EQ(o.renderer, "cpu");
    const char* bad[][3] = {{"atelier", "--size", "huge"}, {"atelier", "--frames", "0"}, {"atelier", "--what", ""},
                            {"atelier", "--renderer", "vulkan"}, {"atelier", "--renderer", ""}};
    for (auto& args : bad) {
        AppOptions other;
        // An empty third word stands for an argument that was not given, so the count drops to 2.
        // That is how {"--renderer", ""} tests the option with its value left off, while
        // {"--frames", "0"} is passed with all 3 words.
        EXPECT_FALSE(App::ParseArgs(args[2][0] ? 3 : 2, const_cast<char**>(args), other, error)) << args[1];
        // A refusal must also explain itself, so the caller has something to print.
        EXPECT_FALSE(error.empty());
    }
}

namespace {
struct ClickCounter final : Component {
    int clicks = 0;
    unsigned PointerEvents() const override { return HandlesClick; }
    void OnPointerClick(PointerEvent&) override { ++clicks; }
};
struct TypedText final : Component {
    std::vector<std::string> typed;
    void OnTextInput(const std::string& text) override { typed.push_back(text); }
};
}  // namespace

TEST(HeadlessDoor, AutoTakesTheCpuPathOnlyForASoftwareGlDriver) {
    const std::pair<const char*, bool> drivers[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true}, {"softpipe", true}, {"Google SwiftShader", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false}, {"Mali-G78", false}, {"Adreno (TM) 650", false}, {"", false}};
    // The empty name expects false: a driver that reports nothing is treated as hardware.
    for (auto [name, soft] : drivers) EXPECT_EQ(Renderer::IsSoftwareDriver(name), soft) << name;
}

TEST(HeadlessDoor, ReplaysLinesInFrameOrderAndAnEmptyTextTypesNothing) {
    Log::SetEcho(false);
    AppOptions o;
    o.headless = true;
    o.width = 540;
    o.height = 960;
    o.render = false;
    o.assetRoot = ATELIER_ASSET_DIR;
    App app(o);
    ASSERT_TRUE(app.Init());
    PinLoadedModules();
    auto* field = app.scene().CreateNode("field")->AddComponent<TypedText>();
    // Typed text goes to the selected component, so without this the list would stay empty.
    app.events().SetSelected(field);
    std::vector<std::string> errors;
    // Written out of order; lines of one frame keep their written order.
    app.SetInputScript(ParseInputScript("at 4 text \"d e\"\nat 2 text b\nat 1 text a\nat 2 text \"\"\n"
                                        "at 2 text c\nat 0 text first\n",
                                        errors));
    ASSERT_TRUE(errors.empty());
    // Three steps play frames 0, 1 and 2. Frame 2 has three lines, b, the quoted empty text and c,
    // and only b and c may arrive. The line for frame 4 is written first but must still be
    // waiting.
    for (int f = 0; f < 3; ++f) app.Step(1.f / 60.f, false);
    EXPECT_EQ(field->typed, (std::vector<std::string>{"first", "a", "b", "c"}));
    // Frames 3, 4 and 5. Frame 4 delivers "d e" as one text, its inner space kept by the quotes.
    for (int f = 0; f < 3; ++f) app.Step(1.f / 60.f, false);
    EXPECT_EQ(field->typed, (std::vector<std::string>{"first", "a", "b", "c", "d e"}));
    Log::SetEcho(true);
}

// The door's frames do not wait for workers: a settle line is where a script does, so a photo or
// picture finished on a worker is shown in that frame on any machine.
TEST(HeadlessDoor, ASettleLineWaitsForWorkLeftToWorkers) {
    Log::SetEcho(false);
    AppOptions o;
    o.headless = true;
    o.width = 540;
    o.height = 960;
    o.render = false;
    o.assetRoot = ATELIER_ASSET_DIR;
    App app(o);
    ASSERT_TRUE(app.Init());
    PinLoadedModules();
    // Atomic because the releaser thread writes it while the job polls it.
    std::atomic<bool> release{false};
    bool delivered = false;
    DecodeQueue::Run(
        [&release] {
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        },
        [&delivered] { delivered = true; });
    // The release has to come from another thread, since the settle frame blocks the one that
    // steps the app. The 300 ms leave time for frames 0 and 1 to pass while the job is still held.
    std::thread releaser([&release] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        release = true;
    });
    std::vector<std::string> errors;
    app.SetInputScript(ParseInputScript("at 2 settle\n", errors));
    ASSERT_TRUE(errors.empty());
    for (int f = 0; f < 2; ++f) app.Step(1.f / 60.f, false);
    EXPECT_FALSE(delivered) << "frames before the settle line do not wait";
    // The third step is frame 2, the one the settle line names.
    app.Step(1.f / 60.f, false);
    // A std::thread destroyed while still joinable ends the process, so it is joined before the
    // test returns.
    releaser.join();
    EXPECT_TRUE(delivered) << "the settle line's frame waited for the job and its completion";
    EXPECT_EQ(DecodeQueue::Pending(), 0);
    Log::SetEcho(true);
}

TEST(HeadlessDoor, ReplaysTapsClockAndShotsThenWritesTheLastFrame) {
    Log::SetEcho(false);
    // One folder per process: the test runs on both drawing paths at the same time.
    auto dir = std::filesystem::temp_directory_path() / ("atelier-door-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string script = (dir / "input.txt").string(), shot = (dir / "mid.png").string(), last = (dir / "last.png").string();
    // The stream is a temporary: it closes at the end of this statement, so the script is fully on
    // disk before the App opens it.
    std::ofstream(script) << "at 3 tap 270 480\nat 4 clock +86400\nat 6 shot " << shot << "\n";
    // A fixed start makes the clock line checkable: 1'000'000'000'000 here reads as 1'000'000'000
    // from NowUnix, and the script's +86400 must bring that to 1'000'086'400.
    WallClock::SetFixed(1'000'000'000'000, 0);
    AppOptions o;
    o.headless = true;
    // Ten frames are 0 to 9, which leaves room for the last script line at frame 6.
    o.frames = 10;
    o.width = 540;
    o.height = 960;
    o.inputFile = script;
    o.screenshot = last;
    o.assetRoot = ATELIER_ASSET_DIR;
    ClickCounter* counter = nullptr;
    {
        App app(o);
        ASSERT_TRUE(app.Init());
        PinLoadedModules();
        int rc = app.Run([&](Scene& scene) {
            Node* canvas = scene.CreateNode("canvas");
            canvas->rect.Stretch();
            canvas->AddComponent<Canvas>();
            Node* box = canvas->AddChild("box");
            // The script taps 270 480, the middle of a 540x960 frame, which this box covers. The
            // press comes in frame 3 and the release in frame 4, and together they make one click.
            box->rect.sizeDelta = {400, 400};
            box->AddComponent<Image>()->color = Color(1, 0, 0);
            counter = box->AddComponent<ClickCounter>();
        });
        EXPECT_EQ(rc, 0);
        // The counter belongs to the app's scene, so it is read before the app goes out of scope.
        EXPECT_EQ(counter->clicks, 1);
    }
    EXPECT_EQ(WallClock::NowUnix(), 1'000'000'000 + 86400);
    WallClock::UseSystem();
    // The first image comes from the script's shot line, the second from the screenshot option;
    // both must have the full frame size.
    for (const std::string& png : {shot, last}) {
        SDL_Surface* s = IMG_Load(png.c_str());
        ASSERT_NE(s, nullptr) << png;
        EXPECT_EQ(s->w, 540);
        EXPECT_EQ(s->h, 960);
        SDL_FreeSurface(s);
    }
    std::filesystem::remove_all(dir);
    Log::SetEcho(true);
}
