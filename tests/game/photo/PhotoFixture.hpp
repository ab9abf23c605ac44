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
#include "tests/support/TestSupport.hpp"

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <set>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

namespace phototest {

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

/// A picture server on 127.0.0.1: GET /res/<key> answers what `Serve` put there (404 otherwise)
/// and counts every request. A held key answers only once released.
class PictureServer final {
public:
    PictureServer() {
        server_.Get(R"(/res/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
            std::string key = req.matches[1];
            std::unique_lock lock(mutex_);
            ++hits_[key];
            changed_.notify_all();
            changed_.wait_for(lock, std::chrono::seconds(20), [&] { return !held_.count(key) || closing_; });
            auto it = files_.find(key);
            if (it == files_.end()) {
                res.status = 404;
                return;
            }
            res.set_content(it->second, "image/png");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~PictureServer() { Stop(); }

    void Stop() {
        {
            std::lock_guard lock(mutex_);
            closing_ = true;
            changed_.notify_all();
        }
        if (thread_.joinable()) {
            server_.stop();
            thread_.join();
        }
    }
    std::string BaseUrl() const { return fmt::format("http://127.0.0.1:{}/res/", port_); }
    void Serve(const std::string& key, std::string bytes) {
        std::lock_guard lock(mutex_);
        files_[key] = std::move(bytes);
    }
    void Hold(const std::string& key) {
        std::lock_guard lock(mutex_);
        held_.insert(key);
    }
    void Release(const std::string& key) {
        std::lock_guard lock(mutex_);
        held_.erase(key);
        changed_.notify_all();
    }
    int Hits(const std::string& key) {
        std::lock_guard lock(mutex_);
        return hits_[key];
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, std::string> files_;
    std::map<std::string, int> hits_;
    std::set<std::string> held_;
    bool closing_ = false;
};

/// A headless scene with a fresh tool, an in-memory save store and a fake device whose camera
/// folder is inside the test's data folder.
class PhotoTest : public SceneTest {
protected:
    void SetUp() override {
        Global::Reset();
        Storage::Reset();
        TextureTool::Reset();
        eng::DecodeQueue::Reset();
        eng::WebClient::Reset();
        auto device = std::make_unique<sdk::FakeDevice>();
        device_ = device.get();
        sdk::Device::Install(std::move(device));
        eng::Prefs::Reset();
        eng::Prefs::Open(":memory:");
        SceneTest::SetUp();
        device_->cameraFolder = h().dataDir() + "-camera/DCIM/Game";
    }
    void TearDown() override {
        // Pictures hold textures of the harness's renderer: drop them before it goes.
        TextureTool::Reset();
        eng::DecodeQueue::Reset();
        eng::WebClient::Reset();
        std::error_code ec;
        std::filesystem::remove_all(h().dataDir() + "-camera", ec);
        SceneTest::TearDown();
        eng::Prefs::Reset();
        sdk::Device::Reset();
        Storage::Reset();
        Global::Reset();
        eng::WallClock::UseSystem();
    }

    /// Runs frames until `done`; the real-time bound only stops a broken test.
    bool PumpUntil(const std::function<bool()>& done) {
        auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            h().Step();
            if (eng::WebClient::InFlight() > 0) eng::WebClient::Wait(5);
            else if (eng::DecodeQueue::Pending() > 0) eng::DecodeQueue::Finish();
        }
        return true;
    }
    /// Runs frames until the tool and the queue are idle.
    bool Settle() {
        return PumpUntil([] {
            return TextureTool::getInstance().PendingLoads() == 0 && eng::DecodeQueue::Pending() == 0 &&
                   eng::WebClient::InFlight() == 0;
        });
    }

    eng::Image* NewImage(const std::string& name) {
        eng::Node* n = scene().CreateNode(name);
        return n->AddComponent<eng::Image>();
    }

    TextureTool& tool() { return TextureTool::getInstance(); }
    sdk::FakeDevice* device_ = nullptr;
};

}  // namespace phototest
