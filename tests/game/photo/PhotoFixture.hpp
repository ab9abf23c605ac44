#pragma once
#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/WallClock.hpp"
#include "engine/io/Files.hpp"
#include "engine/io/Prefs.hpp"
#include "engine/io/WebRequest.hpp"
#include "engine/render/DecodeQueue.hpp"
#include "engine/ui/Image.hpp"
#include "game/data/Storage.hpp"
#include "game/photo/TextureTool.hpp"
#include "game/shell/Global.hpp"
#include "sdk/device/FakeDevice.hpp"
#include "tests/support/PictureServer.hpp"
#include "tests/support/Pump.hpp"
#include "tests/support/TestSupport.hpp"
#include "tests/support/GameStatics.hpp"

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace phototest {

/// A remote dress picture: its name, its key on the server and its file in the cache folder.
constexpr const char* kDress = "DressUp/Dress/dress_1_1_1";
constexpr const char* kDressKey = "DressUp/Dress/dress_1_1_1.png";
constexpr const char* kDressCache = "Pics/DressUp-Dress-dress_1_1_1.png";

/// PNG bytes of a w x h picture of one colour.
inline eng::Bytes MakePng(int w, int h, SDL_Color c) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
    std::string path = std::filesystem::temp_directory_path() / fmt::format("atelier-photo-{}-{}x{}.png", ::getpid(), w, h);
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    auto bytes = eng::Files::ReadAt(path);
    std::filesystem::remove(path);
    return bytes.value_or(eng::Bytes{});
}

inline std::string Str(const eng::Bytes& b) { return std::string(b.begin(), b.end()); }

/// A headless scene with a fresh tool, an in-memory save store and a fake device whose camera
/// folder is inside the test's data folder.
class PhotoTest : public SceneTest {
protected:
    void SetUp() override {
        device_ = StartGameProcess();
        SceneTest::SetUp();
        // Download time-outs run on a clock that only a test moves: a held picture must not time
        // out because the machine is slow or busy.
        eng::WebClient::SetClock([] { return 0.0; });
        device_->cameraFolder = h().dataDir() + "-camera/DCIM/Game";
    }
    void TearDown() override {
        // Pictures hold textures of the harness's renderer: drop them before it goes.
        DropSceneResources();
        std::error_code ec;
        std::filesystem::remove_all(h().dataDir() + "-camera", ec);
        SceneTest::TearDown();
        EndGameProcess();
    }

    bool PumpUntil(const std::function<bool()>& done) { return ::PumpUntil(h(), done); }
    bool Settle() { return SettleLoads(h()); }

    eng::Image* NewImage(const std::string& name) {
        eng::Node* n = scene().CreateNode(name);
        return n->AddComponent<eng::Image>();
    }

    TextureTool& tool() { return TextureTool::getInstance(); }
    sdk::FakeDevice* device_ = nullptr;
};

}  // namespace phototest
