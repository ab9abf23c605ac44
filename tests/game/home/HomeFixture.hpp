#pragma once
#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/core/WallClock.hpp"
#include "engine/io/Prefs.hpp"
#include "engine/template/ComponentFactory.hpp"
#include "game/data/Storage.hpp"
#include "game/dressup/DressUpView.hpp"
#include "game/shell/EventHub.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/Utils.hpp"
#include "game/shell/ViewBase.hpp"
#include "game/shell/ViewManager.hpp"
#include "tests/support/GameFixture.hpp"
#include "tests/support/GameStatics.hpp"
#include "tests/support/TestAssets.hpp"

#include <string>
#include <utility>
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

/// The whole game with the screens of later parts as stand-ins, on a fixed wall clock (5 March
/// 2026, 10:00).
class HomeTest : public GameTest {
protected:
    static constexpr const char* kStandIns[] = {"DressUpView", "SignInView", "OnlineRewardView", "GalleryView", "PhotoView",
                                                "RewardBagView"};

    HomeTest() { options_.assetRoot = AssetRoot(); }

    void SetUp() override {
        eng::ComponentFactory::Instance().Register<StandInView>(
            "StandInView", [](StandInView& v, const nlohmann::json& j, eng::TemplateContext&) {
                v.className = eng::JsonString(j, "className", v.className);
            });
        GameTest::SetUp();
        SetWallClock(2026, 3, 5, 10, 0, 0);
    }

    /// Boots and runs until the home screen is up (the loading screen takes 4.5 s).
    void Boot() {
        GameTest::Boot();
        h().StepSeconds(4.7f);
    }
    /// A new process on the same data folder and wall clock, not booted yet: the test may prepare
    /// the store first.
    void NewProcess(int year = 2026, int month = 3, int day = 5, int hour = 10) {
        DropSceneResources();
        h().Relaunch(nullptr);
        eng::Prefs::Reset();
        ResetGameStatics();
        SetWallClock(year, month, day, hour, 0, 0);
    }
    /// The save store on the data folder, opened before the boot so a test can prepare it.
    void OpenStore() { ASSERT_TRUE(eng::Prefs::Open(h().dataDir() + "/prefs.db")); }
    /// The store opened as StoreQuietHome leaves it: home opens with nothing over it.
    void QuietHome() {
        OpenStore();
        StoreQuietHome();
    }

    template <class T>
    T* View() {
        return dynamic_cast<T*>(Screen(T::kClassName));
    }
    StandInView* StandIn(const std::string& name) { return dynamic_cast<StandInView*>(Screen(name)); }
    /// The record the editor stand-in was last opened with, or null.
    std::shared_ptr<DressUpData> LastEditorRecord() {
        StandInView* dress = StandIn("DressUpView");
        return dress && !dress->opens.empty() ? ViewDataAs<DressUpData>(dress->opens.back()) : nullptr;
    }
    bool IsOpen(const std::string& name) {
        ViewBase* v = Screen(name);
        return v && v->GetStatu() == ViewStatu::开启;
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

    static std::string AssetRoot() {
        std::vector<std::pair<std::string, std::string>> layouts;
        for (const char* name : kStandIns)
            layouts.emplace_back(name, fmt::format(R"({{"name":"{0}","rect":{{"stretch":true}},"components":[{{"type":"Canvas"}},)"
                                                   R"({{"type":"CanvasScaler"}},{{"type":"StandInView","className":"{0}"}}],)"
                                                   R"("children":[{{"name":"BtnOnlineGiftPos","rect":{{"pos":[380,-300]}}}}]}})",
                                                   name));
        return AssetRootWith("home-standins", layouts);
    }
};
