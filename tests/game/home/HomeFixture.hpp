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
#include "game/dressup/DressUpView.hpp"
#include "game/photo/TextureTool.hpp"
#include "game/shell/EventHub.hpp"
#include "game/shell/GameHub.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/ViewBase.hpp"
#include "game/shell/ViewManager.hpp"
#include "sdk/device/FakeDevice.hpp"
#include "tests/support/TestSupport.hpp"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

/// A screen of a later part of the game: it only records the records it is opened with.
class StandInView final : public ViewBase {
public:
    std::string className = "StandInView";
    const char* TypeName() const override { return className.c_str(); }
    void Open(const ViewDataPtr& data) override {
        ViewBase::Open(data);
        opens.push_back(data);
    }
    std::vector<ViewDataPtr> opens;
};

/// The whole game booted headless on a fresh data folder with a fake device and a fixed wall
/// clock; the screens of later parts are stand-ins.
class HomeTest : public SceneTest {
protected:
    static constexpr const char* kStandIns[] = {"DressUpView", "SignInView", "OnlineRewardView", "GalleryView", "PhotoView",
                                                "RewardBagView"};

    HomeTest() { options_.assetRoot = TestAssetRoot(); }

    void SetUp() override {
        ResetStatics();
        auto device = std::make_unique<sdk::FakeDevice>();
        device_ = device.get();
        sdk::Device::Install(std::move(device));
        eng::Prefs::Reset();
        RegisterGameComponents(eng::ComponentFactory::Instance());
        eng::ComponentFactory::Instance().Register<StandInView>(
            "StandInView", [](StandInView& v, const nlohmann::json& j, eng::TemplateContext&) {
                v.className = eng::JsonString(j, "className", v.className);
            });
        SceneTest::SetUp();
        eng::Harness::SetWallClock(2026, 3, 5, 10, 0, 0);
    }
    void TearDown() override {
        SceneTest::TearDown();
        ResetStatics();
        eng::Prefs::Reset();
        sdk::Device::Reset();
    }
    static void ResetStatics() {
        ViewManager::Reset();
        Storage::Reset();
        Global::Reset();
        EventHub::Reset();
        eng::Tween::Reset();
        TextureTool::Reset();
        eng::WallClock::UseSystem();
    }

    /// Boots the game on the harness's data folder and runs until the home screen is up (the
    /// loading screen takes 4.5 s).
    void Boot() {
        GameBootScene(scene(), h().dataDir());
        h().StepSeconds(4.7f);
    }
    /// Ends the run and starts the game again on the same data folder, as a new process would.
    void Relaunch() {
        h().Relaunch(nullptr);
        ResetStatics();
        eng::Prefs::Reset();
        Boot();
    }

    template <class T>
    T* View() {
        return Global::VM && Global::VM->isCreated(T::kClassName) ? Global::VM->GetView<T>() : nullptr;
    }
    StandInView* StandIn(const std::string& name) {
        return Global::VM && Global::VM->isCreated(name) ? dynamic_cast<StandInView*>(Global::VM->GetView(name)) : nullptr;
    }
    /// The record the editor stand-in was last opened with, or null.
    std::shared_ptr<DressUpData> LastEditorRecord() {
        StandInView* dress = StandIn("DressUpView");
        return dress && !dress->opens.empty() ? ViewDataAs<DressUpData>(dress->opens.back()) : nullptr;
    }
    bool IsOpen(const std::string& name) {
        return Global::VM && Global::VM->isCreated(name) && Global::VM->GetView(name)->GetStatu() == ViewStatu::开启;
    }
    /// Closes a stand-in (the editor going back, say) and runs a frame.
    void CloseStandIn(const std::string& name) {
        Global::VM->CloseView(name);
        h().Step();
    }
    /// Taps the active node at `path` below `root`.
    bool TapAt(eng::Node& root, const std::string& path) {
        eng::Node* n = root.Find(path);
        if (!n || !n->activeInHierarchy()) {
            ADD_FAILURE() << "no active node " << path << " below " << root.name();
            return false;
        }
        return h().TapNode(*n);
    }
    bool Capture(const std::string& name) { return h().CaptureTo(CapturePath(name)); }

    /// The baked assets with the stand-ins' templates added. One per process.
    static std::string TestAssetRoot() {
        namespace fs = std::filesystem;
        static const std::string root = [] {
            fs::path base = fs::temp_directory_path() / fmt::format("atelier-home-assets-{}", ::getpid());
            fs::path real = ATELIER_ASSET_DIR;
            std::error_code ec;
            fs::remove_all(base, ec);
            std::atexit([] {
                std::error_code ignored;
                fs::remove_all(fs::temp_directory_path() / fmt::format("atelier-home-assets-{}", ::getpid()), ignored);
            });
            fs::create_directories(base / "layouts");
            for (const auto& entry : fs::directory_iterator(real, ec))
                if (entry.path().filename() != "layouts") fs::create_directory_symlink(entry.path(), base / entry.path().filename(), ec);
            for (const auto& entry : fs::directory_iterator(real / "layouts", ec))
                fs::create_symlink(entry.path(), base / "layouts" / entry.path().filename(), ec);
            for (const char* name : kStandIns) {
                fs::path file = base / "layouts" / (std::string(name) + ".json");
                fs::remove(file, ec);
                std::ofstream(file) << fmt::format(
                    R"({{"name":"{0}","rect":{{"stretch":true}},"components":[{{"type":"Canvas"}},{{"type":"CanvasScaler"}},)"
                    R"({{"type":"StandInView","className":"{0}"}}],"children":[{{"name":"BtnOnlineGiftPos","rect":{{"pos":[380,-300]}}}}]}})",
                    name);
            }
            return base.string();
        }();
        return root;
    }

    sdk::FakeDevice* device_ = nullptr;
};
