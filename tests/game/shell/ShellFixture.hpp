#pragma once
#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/WallClock.hpp"
#include "engine/io/Prefs.hpp"
#include "engine/template/ComponentFactory.hpp"
#include "engine/template/Template.hpp"
#include "engine/tween/Tween.hpp"
#include "game/GameBoot.hpp"
#include "game/data/Storage.hpp"
#include "game/shell/EventHub.hpp"
#include "game/shell/GameHub.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/ViewBase.hpp"
#include "game/shell/ViewManager.hpp"
#include "sdk/device/FakeDevice.hpp"
#include "tests/support/TestSupport.hpp"
#include "tests/support/GameStatics.hpp"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

/// A screen for tests whose class name comes from its template ("className"), counting its calls.
class ProbeView final : public ViewBase {
public:
    std::string className = "ProbeView";
    const char* TypeName() const override { return className.c_str(); }

    void Init(const ViewDataPtr& data) override {
        ViewBase::Init(data);
        calls.push_back("Init");
        lastData = data;
    }
    void Open(const ViewDataPtr& data) override {
        ViewBase::Open(data);
        calls.push_back(node().activeSelf() ? "Open(shown)" : "Open(hidden)");
        lastData = data;
    }
    void Close() override {
        ViewBase::Close();
        calls.push_back(node().activeSelf() ? "Close(shown)" : "Close(hidden)");
    }
    void RegisterButtons() override { calls.push_back("RegisterButtons"); }
    void RegisterEvent() override { calls.push_back("RegisterEvent"); }
    void RegisterToggle() override { calls.push_back("RegisterToggle"); }

    int Count(const std::string& call) const {
        int n = 0;
        for (const auto& c : calls) n += c.rfind(call, 0) == 0;
        return n;
    }
    std::vector<std::string> calls;
    ViewDataPtr lastData;
};

/// A headless scene with a clean game state: the shell's statics reset, an in-memory save store, a
/// fake device and an asset root that adds the test screens to the real layouts.
class ShellTest : public SceneTest {
protected:
    ShellTest() { options_.assetRoot = TestAssetRoot(); }

    void SetUp() override {
        ResetStatics();
        auto device = std::make_unique<sdk::FakeDevice>();
        device_ = device.get();
        sdk::Device::Install(std::move(device));
        eng::Prefs::Reset();
        eng::Prefs::Open(":memory:");
        RegisterGameComponents(eng::ComponentFactory::Instance());
        eng::ComponentFactory::Instance().Register<ProbeView>(
            "ProbeView", [](ProbeView& v, const nlohmann::json& j, eng::TemplateContext&) {
                v.className = eng::JsonString(j, "className", v.className);
            });
        SceneTest::SetUp();
    }
    void TearDown() override {
        SceneTest::TearDown();
        ResetStatics();
        eng::Prefs::Reset();
        sdk::Device::Reset();
    }
    static void ResetStatics() { ResetGameStatics(); }

    /// A scene root node carrying GameHub (awake, so HUB is set) without the start sequence.
    GameHub* MakeHub(std::vector<ViewConfig> configs = {}) {
        eng::Node* n = scene().CreateNode("GameHub");
        n->rect.Stretch();
        auto* hub = n->AddComponent<GameHub>();
        hub->_viewCache = std::move(configs);
        return hub;
    }

    /// The test asset root: every entry of the baked assets linked, plus the test screens below.
    /// One per process: CTest runs the tests of this binary in parallel processes.
    static std::string TestAssetRoot() {
        namespace fs = std::filesystem;
        static const std::string root = [] {
            fs::path base = fs::temp_directory_path() / fmt::format("atelier-shell-assets-{}", ::getpid());
            fs::path real = ATELIER_ASSET_DIR;
            std::error_code ec;
            fs::remove_all(base, ec);
            std::atexit([] {
                std::error_code ignored;
                fs::remove_all(fs::temp_directory_path() / fmt::format("atelier-shell-assets-{}", ::getpid()), ignored);
            });
            fs::create_directories(base / "layouts");
            for (const auto& entry : fs::directory_iterator(real, ec))
                if (entry.path().filename() != "layouts") fs::create_directory_symlink(entry.path(), base / entry.path().filename(), ec);
            for (const auto& entry : fs::directory_iterator(real / "layouts", ec))
                fs::create_symlink(entry.path(), base / "layouts" / entry.path().filename(), ec);
            // Never write through a link: that would change the real baked layout.
            auto write = [&](const std::string& name, const std::string& text) {
                fs::path file = base / "layouts" / (name + ".json");
                fs::remove(file, ec);
                std::ofstream(file) << text;
            };
            for (const char* name : {"PopA", "PopB", "NormalA", "NormalB", "MenuA", "TipsA", "GuideA", "PreventA", "NoneA",
                                     "DressUpView"})
                write(name, fmt::format(R"({{"rect":{{"stretch":true}},"components":[{{"type":"Canvas"}},{{"type":"CanvasScaler"}},)"
                                        R"({{"type":"ProbeView","className":"{}"}}]}})",
                                        name));
            write("Bare", R"({"components":[{"type":"ProbeView","className":"Bare"}]})");
            write("Hollow", R"({"components":[{"type":"Canvas"}]})");
            write("Cell", R"({"name":"Cell","components":[{"type":"ProbeView","className":"Cell"}]})");
            write("Plain", R"({"name":"Plain"})");
            return base.string();
        }();
        return root;
    }

    sdk::FakeDevice* device_ = nullptr;
};
