#pragma once
// A new player's first week on the whole game, booted headless on one data folder: relaunches on
// later days, the simulated frame clock, a wall clock the test sets, videos that answer as told.
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/WallClock.hpp"
#include "engine/io/Files.hpp"
#include "engine/io/Prefs.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/ToggleGroup.hpp"
#include "game/data/Storage.hpp"
#include "game/ads/AdGate.hpp"
#include "game/dressup/DressUpView.hpp"
#include "game/dressup/TgItem.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/LoadingView.hpp"
#include "game/shell/ViewManager.hpp"
#include "tests/support/DataFolderCheck.hpp"
#include "tests/support/GameFixture.hpp"
#include "tests/support/GameStatics.hpp"
#include "tests/support/Pump.hpp"

#include <SDL.h>

#include <deque>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class WeekTest : public GameTest {
public:
    void SetUp() override {
        GameTest::SetUp();
        SetWallClock(2025, 3, 3, 10, 0, 0);  // a Monday
        eng::Random::Seed(26);
        device().cameraFolder = h().dataDir() + "-camera/DCIM/Game";
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(h().dataDir() + "-camera", ec);
        GameTest::TearDown();
    }

    /// Boots and steps through the loading screen to the first home frame.
    void Launch() {
        Boot();
        InstallHooks();
        ASSERT_TRUE(StepUntil([this] { return Open("HomeView") && !Open("LoadingView"); }, LoadingView::kFillSeconds + 1));
        h().Step();
    }
    /// The game quit and started again on the same folder and phone, on a later wall-clock time.
    void LaunchOn(int year, int month, int day, int hour) {
        DropSceneResources();
        h().Relaunch(nullptr);
        eng::Prefs::Reset();
        ResetGameStatics();
        SetWallClock(year, month, day, hour, 0, 0);
        Launch();
    }
    /// The ad hooks are statics a relaunch resets.
    void InstallHooks() {
        AdGate::rewardHook = [this](AdGate::RewardCallback cb, const std::string& des) {
            asks.push_back(des);
            const bool ok = !videos.empty() && videos.front();
            if (!videos.empty()) videos.pop_front();
            if (cb) cb(ok);
        };
        AdGate::interstitialHook = [this](AdDes des, int type) { interstitials.push_back({des, type}); };
        AdGate::eventHook = [this](const std::string& name, const AdGate::Pairs& pairs) { events.push_back({name, pairs}); };
    }

    bool Open(const std::string& name) const {
        ViewBase* v = Screen(name);
        return v && v->GetStatu() == ViewStatu::开启;
    }
    template <class T>
    T* View() const {
        return Open(T::kClassName) ? dynamic_cast<T*>(Screen(T::kClassName)) : nullptr;
    }
    /// The screen the player sees on top below the menu frame: the open pop-up drawn last, else
    /// the open normal screen drawn last.
    std::string Front() const {
        for (ViewDepth depth : {ViewDepth::PopUI, ViewDepth::NormalUI}) {
            ViewBase* top = nullptr;
            int topOrder = -1;
            for (ViewBase* v : Global::VM->ViewsOn(depth)) {
                const auto* canvas = v->node().GetComponent<eng::Canvas>();
                if (v->GetStatu() == ViewStatu::开启 && canvas && canvas->sortingOrder >= topOrder) {
                    top = v;
                    topOrder = canvas->sortingOrder;
                }
            }
            if (top) return top->TypeName();
        }
        return "";
    }
    void Wait(float seconds) { StepUntil([] { return false; }, seconds); }
    bool TapOn(const eng::Node& node) {
        if (!node.activeInHierarchy()) {
            ADD_FAILURE() << "not on screen: " << node.Path();
            return false;
        }
        const bool ok = h().TapNode(node);
        h().Step();
        return ok;
    }
    bool TapOn(const eng::Button* b) { return b ? TapOn(b->node()) : (ADD_FAILURE() << "no button", false); }
    /// The phone's back key, with the screen in front before it noted for the week's record.
    void Back(float settle = 0.6f) {
        backedOut.insert(Front());
        PressBack();
        Wait(settle);
    }

    DressUpView* Studio() const { return View<DressUpView>(); }
    TgItem* Cell(const std::string& name) const {
        eng::Node* n = Studio() ? Studio()->node().FindDeep(name) : nullptr;
        return n && n->activeInHierarchy() ? n->GetComponent<TgItem>() : nullptr;
    }
    /// A cell of the studio's lists: the lists scroll, so a cell out of view is switched by its
    /// toggle as the finger would; one in view is tapped.
    void TapCell(const std::string& name) {
        TgItem* c = Cell(name);
        ASSERT_TRUE(c) << name;
        eng::Toggle& t = *c->tgItem;
        const eng::Vec2 at = h().PixelOf(t.node());
        const eng::Vec2 size = scene().canvasSize();
        if (at.x > 0 && at.y > 0 && at.x < size.x && at.y < size.y) {
            h().TapNode(t.node());
        } else {
            const bool locked = t.isOn() && t.group() && !t.group()->allowSwitchOff;
            if (t.interactable && !locked) t.SetIsOn(!t.isOn());
        }
        h().Step();
    }
    std::int32_t Worn(GoodsType type) const { return Studio() ? Studio()->ShowRoleData()->dicBodyID.Get(type, 0) : 0; }
    /// A prompt's button once the prompt has popped in, and the prompt gone again.
    void Answer(const char* button) {
        ASSERT_TRUE(Open("PromptBoxView")) << "no prompt to answer";
        Wait(0.4f);
        ASSERT_TRUE(TapIn("PromptBoxView", std::string("panel/") + button));
        Wait(0.4f);
    }

    static std::string Key(const std::string& name) { return Storage::Key(name); }
    static std::string Stored(const std::string& name) { return eng::Prefs::GetString(Key(name), ""); }
    static int Int(const std::string& name, int absent = -1) { return eng::Prefs::GetInt(Key(name), absent); }
    /// What the store's file on disk holds now, as the next launch would read it.
    std::map<std::string, std::string> OnDisk() {
        std::map<std::string, std::string> values;
        std::string problem;
        EXPECT_TRUE(ReadStoreFile(h().dataDir() + "/prefs.db", values, problem)) << problem;
        return values;
    }
    std::string OnDisk(const std::string& name) {
        auto all = OnDisk();
        auto it = all.find(Key(name));
        return it == all.end() ? "<absent>" : it->second;
    }

    /// Renders the frame and writes it for review under <build>/captures.
    void Shot(const std::string& name) { ASSERT_TRUE(Capture("week_" + name + ".png")); }
    /// The colour drawn at a node's centre in the frame captured last.
    SDL_Color At(const eng::Node& node) const {
        const eng::Vec2 p = harness_->PixelOf(node);
        return harness_->PixelAt(int(p.x), int(p.y));
    }

    std::deque<bool> videos;
    std::vector<std::string> asks;
    std::vector<std::pair<AdDes, int>> interstitials;
    std::vector<std::pair<std::string, AdGate::Pairs>> events;
    /// Every screen the back key was pressed on.
    std::set<std::string> backedOut;
};
