#include "engine/app/App.hpp"
#include "engine/app/Input.hpp"
#include "engine/core/WallClock.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Image.hpp"
#include "tests/support/TestSupport.hpp"

#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

using namespace eng;

TEST(InputScript, ParsesEveryVerbAndReportsBadLinesWithTheirNumbers) {
    std::vector<std::string> errors;
    auto lines = ParseInputScript(
        "at 30 tap 540 1700\n"
        "at 40 drag 100 900 600 900 20\n"
        "\n"
        "at 50 key Escape\n"
        "at 60 text Mia Rose\n"
        "at 70 touch 2 down 300 900\n"
        "at 80 clock +86400\n"
        "at 90 shot a.png\n"
        "at x tap 1 2\n"
        "at 10 jump 1 2\n"
        "at 11 tap 1\n",
        errors);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0].frame, 30);
    EXPECT_EQ(lines[0].verb, "tap");
    EXPECT_EQ(lines[3].args[0], "Mia Rose") << "text keeps its spaces";
    EXPECT_EQ(lines[4].args, (std::vector<std::string>{"2", "down", "300", "900"}));
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("line 9"), std::string::npos);
    EXPECT_NE(errors[1].find("line 10"), std::string::npos);
    EXPECT_NE(errors[1].find("jump"), std::string::npos);
    EXPECT_NE(errors[2].find("line 11"), std::string::npos);
}

TEST(InputScript, ArgumentsOfTheDoorAreChecked) {
    AppOptions o;
    std::string error;
    EXPECT_EQ(o.renderer, "auto");
    const char* good[] = {"atelier", "--headless", "--frames", "12", "--screenshot", "x.png", "--size", "540x960",
                          "--renderer", "cpu"};
    EXPECT_TRUE(App::ParseArgs(10, const_cast<char**>(good), o, error));
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 12);
    EXPECT_EQ(o.width, 540);
    EXPECT_EQ(o.renderer, "cpu");
    const char* bad[][3] = {{"atelier", "--size", "huge"}, {"atelier", "--frames", "0"}, {"atelier", "--what", ""},
                            {"atelier", "--renderer", "vulkan"}, {"atelier", "--renderer", ""}};
    for (auto& args : bad) {
        AppOptions other;
        EXPECT_FALSE(App::ParseArgs(args[2][0] ? 3 : 2, const_cast<char**>(args), other, error)) << args[1];
        EXPECT_FALSE(error.empty());
    }
}

namespace {
struct ClickCounter final : Component {
    int clicks = 0;
    unsigned PointerEvents() const override { return HandlesClick; }
    void OnPointerClick(PointerEvent&) override { ++clicks; }
};
}  // namespace

TEST(InputScript, AutoTakesTheCpuPathOnlyForASoftwareGlDriver) {
    const std::pair<const char*, bool> drivers[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true}, {"softpipe", true}, {"Google SwiftShader", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false}, {"Mali-G78", false}, {"Adreno (TM) 650", false}, {"", false}};
    for (auto [name, soft] : drivers) EXPECT_EQ(Renderer::IsSoftwareDriver(name), soft) << name;
}

TEST(HeadlessDoor, ReplaysTapsClockAndShotsThenWritesTheLastFrame) {
    Log::SetEcho(false);
    // One folder per process: the test runs on both drawing paths at the same time.
    auto dir = std::filesystem::temp_directory_path() / ("atelier-door-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string script = (dir / "input.txt").string(), shot = (dir / "mid.png").string(), last = (dir / "last.png").string();
    std::ofstream(script) << "at 3 tap 270 480\nat 4 clock +86400\nat 6 shot " << shot << "\n";
    WallClock::SetFixed(1'000'000'000'000, 0);
    AppOptions o;
    o.headless = true;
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
            box->rect.sizeDelta = {400, 400};
            box->AddComponent<Image>()->color = Color(1, 0, 0);
            counter = box->AddComponent<ClickCounter>();
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(counter->clicks, 1);
    }
    EXPECT_EQ(WallClock::NowUnix(), 1'000'000'000 + 86400);
    WallClock::UseSystem();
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
