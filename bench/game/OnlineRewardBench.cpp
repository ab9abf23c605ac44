// Opening the online reward list with N sets (their model pictures and item icons), to its first
// drawn frame, against the same pictures taken from the picture cache and drawn by bare images in
// the same run. The list adds its cells, item cells, texts, layout and the menu frame; measured
// over the dimmed home screen, as the player sees it, and over the empty hub, its own frame.
#include "tests/harness/Harness.hpp"
#include "engine/core/Log.hpp"
#include "engine/io/Prefs.hpp"
#include "engine/template/ComponentFactory.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "game/GameBoot.hpp"
#include "game/data/GameTables.hpp"
#include "game/data/OnlineRewardConfig.hpp"
#include "game/data/Storage.hpp"
#include "game/photo/TextureTool.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/ViewManager.hpp"
#include "tests/support/GameStatics.hpp"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

struct Quiet {
    Quiet() {
        eng::Log::SetEcho(false);
        eng::Log::SetMinLevel(eng::LogLevel::Error);
    }
    ~Quiet() {
        DropSceneResources();
        ResetGameStatics();
        eng::Prefs::Reset();
        eng::Log::SetMinLevel(eng::LogLevel::Debug);
    }
};

/// The loaded online reward table stretched to `sets` rows, the game's own sets repeated in order
/// (new ids, the same items, models and icons).
void StretchSetTable(int sets) {
    const OnlineRewardConfig* real = Global::GetData<OnlineRewardConfig>();
    if (!real || real->data_cache.empty()) return;
    nlohmann::json rows = nlohmann::json::array();
    for (int i = 0; i < sets; ++i) {
        const auto& src = real->data_cache[size_t(i) % real->data_cache.size()];
        rows.push_back({{"ID", i + 1}, {"ListContainID", src.ListContainID}, {"EachCountDownTime", src.EachCountDownTime},
                        {"EachGetCount", 2}, {"RoleModelImgName", src.RoleModelImgName}, {"ItemImages", src.ItemImages}});
    }
    auto table = OnlineRewardConfig::FromText(nlohmann::json{{"data_cache", rows}}.dump(), "bench sets");
    for (auto& entry : Global::config_datas)
        if (table && dynamic_cast<OnlineRewardConfig*>(entry.get())) entry = std::move(table);
}

std::unique_ptr<eng::Harness> QuietHarness(benchmark::State& state) {
    ResetGameStatics();
    auto harness = std::make_unique<eng::Harness>();
    if (!harness->ok()) {
        state.SkipWithError("no headless scene");
        return nullptr;
    }
    eng::Prefs::Reset();
    eng::Prefs::Open(":memory:");
    StoreQuietHome();
    return harness;
}

/// The list opened `overHome` (as the player sees it, the dimmed home screen behind) or over the
/// empty hub (the list's own frame), reopened for every iteration.
void OnlineRewardOpen(benchmark::State& state, bool overHome) {
    Quiet quiet;
    auto harness = QuietHarness(state);
    if (!harness) return;
    GameBootScene(harness->scene(), harness->dataDir());
    harness->StepSeconds(4.7f);
    if (!Global::VM || !Global::VM->isCreated("HomeView")) {
        state.SkipWithError("the home screen did not open");
        return;
    }
    StretchSetTable(int(state.range(0)));
    if (!overHome) Global::VM->CloseView("HomeView");
    auto reopen = [&] {
        Global::VM->CloseView("OnlineRewardView");
        Global::VM->OpenView("OnlineRewardView");
        harness->Step();
        harness->Capture();
    };
    reopen();  // warm: pictures decoded, cells made once
    for (auto _ : state) reopen();
    state.counters["sets"] = double(Global::GetData<OnlineRewardConfig>()->data_cache.size());
    DropSceneResources();
}

void BM_OnlineRewardOpen(benchmark::State& state) { OnlineRewardOpen(state, true); }
BENCHMARK(BM_OnlineRewardOpen)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OnlineRewardOpenOverEmptyHub(benchmark::State& state) { OnlineRewardOpen(state, false); }
BENCHMARK(BM_OnlineRewardOpenOverEmptyHub)->Arg(3)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OnlineRewardOpenRaw(benchmark::State& state) {
    Quiet quiet;
    auto harness = QuietHarness(state);
    if (!harness) return;
    RegisterGameComponents(eng::ComponentFactory::Instance());
    GameTables::LoadAll(Global::config_datas);
    StretchSetTable(int(state.range(0)));
    eng::Node* canvas = harness->scene().CreateNode("Canvas");
    canvas->rect.Stretch();
    canvas->AddComponent<eng::Canvas>();
    canvas->AddComponent<eng::CanvasScaler>();
    struct Shown {
        eng::Image* img;
        std::string picture;
    };
    std::vector<Shown> shown;
    const auto& rows = Global::GetData<OnlineRewardConfig>()->data_cache;
    for (size_t s = 0; s < rows.size(); ++s) {
        auto add = [&](const std::string& picture, float x, float y, float w, float h) {
            eng::Node* n = canvas->AddChild("pic");
            n->rect.anchoredPosition = {x, y};
            n->rect.sizeDelta = {w, h};
            shown.push_back({n->AddComponent<eng::Image>(), picture});
        };
        const float y = 800.f - float(s) * 170.f;
        add(rows[s].RoleModelImgName, -400, y, 90, 160);
        for (size_t i = 0; i < rows[s].ItemImages.size(); ++i) add(rows[s].ItemImages[i], -250 + float(i) * 120, y, 100, 100);
    }
    auto draw = [&] {
        for (auto& p : shown)
            TextureTool::getInstance().LoadSprite(p.img, p.picture, true, [](eng::Image* img, std::shared_ptr<eng::Sprite> sprite) {
                if (img && sprite) img->sprite = std::move(sprite);
            });
        harness->Step();
        harness->Capture();
    };
    draw();
    for (auto _ : state) draw();
    state.counters["pictures"] = double(shown.size());
    DropSceneResources();
}
BENCHMARK(BM_OnlineRewardOpenRaw)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
