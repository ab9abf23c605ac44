// Opening the home screen with N stored characters, to its first drawn frame, against the same
// cards read from the save store and drawn by bare characters at the card scale in the same run.
// The home screen adds its stage character, background, card cells and the menu frame over it.
#include "tests/harness/Harness.hpp"
#include "engine/core/Log.hpp"
#include "engine/io/Prefs.hpp"
#include "engine/template/ComponentFactory.hpp"
#include "engine/template/Template.hpp"
#include "engine/ui/Canvas.hpp"
#include "game/GameBoot.hpp"
#include "game/character/RoleBody.hpp"
#include "game/character/RoleEdit.hpp"
#include "game/data/GameTables.hpp"
#include "game/data/Storage.hpp"
#include "game/data/TypeConfig.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/LoadingView.hpp"
#include "game/shell/ViewManager.hpp"
#include "tests/support/GameStatics.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

/// The save store with `cards` characters of a player past the first run who saw today's offers.
/// Each card wears every category's default item, as a card made in the game does: that needs the
/// category table, which the game has loaded long before a card can be made. The tables are
/// dropped again where they were not loaded, so the home screen's own loading screen reads them.
void StoreCards(int cards) {
    eng::Prefs::Reset();
    eng::Prefs::Open(":memory:");
    StoreQuietHome();
    const bool hadTables = Global::GetData<TypeConfig>() != nullptr;
    if (!hadTables) GameTables::LoadAll(Global::config_datas);
    for (int i = 0; i < cards; ++i) Storage::AddRoleEditData();
    if (!hadTables) Global::config_datas.clear();
}

/// A headless harness over a store of `state.range(0)` characters, after the statics are reset;
/// null (the benchmark skipped) where there is no headless scene.
std::unique_ptr<eng::Harness> HarnessWithCards(benchmark::State& state) {
    ResetGameStatics();
    auto harness = std::make_unique<eng::Harness>();
    if (!harness->ok()) {
        state.SkipWithError("no headless scene");
        return nullptr;
    }
    // The harness starts with a fresh store of its own.
    StoreCards(int(state.range(0)));
    return harness;
}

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

void BM_HomeOpen(benchmark::State& state) {
    Quiet quiet;
    auto harness = HarnessWithCards(state);
    if (!harness) return;
    GameBootScene(harness->scene(), harness->dataDir());
    harness->StepSeconds(4.7f);
    if (!Global::VM || !Global::VM->isCreated("HomeView")) {
        state.SkipWithError("the home screen did not open");
        return;
    }
    auto reopen = [&] {
        Global::VM->CloseView("HomeView");
        Global::VM->OpenView("HomeView");
        harness->Step();
        harness->Capture();
    };
    reopen();  // warm: pictures decoded, cells made once
    for (auto _ : state) reopen();
    state.counters["cards"] = double(Storage::GetAllRoleEditIdList().size());
    DropSceneResources();
}
BENCHMARK(BM_HomeOpen)->Arg(1)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HomeOpenRaw(benchmark::State& state) {
    Quiet quiet;
    auto harness = HarnessWithCards(state);
    if (!harness) return;
    RegisterGameComponents(eng::ComponentFactory::Instance());
    GameTables::LoadAll(Global::config_datas);
    eng::Node* canvas = harness->scene().CreateNode("Canvas");
    canvas->rect.Stretch();
    canvas->AddComponent<eng::Canvas>();
    canvas->AddComponent<eng::CanvasScaler>();
    std::vector<RoleBody*> bodies;
    const auto ids = Storage::GetAllRoleEditIdList();
    for (size_t i = 0; i < ids.size(); ++i)
        if (eng::Node* n = eng::Templates::InstantiateUnder("RoleBody", *canvas)) {
            n->rect.anchoredPosition = {float(int(i % 5) * 200 - 400), float(int(i / 5) * -300 + 700)};
            bodies.push_back(n->GetComponent<RoleBody>());
        }
    auto draw = [&] {
        for (size_t i = 0; i < bodies.size(); ++i) {
            auto card = Storage::GetRoleEditData(ids[i]);
            if (!card || !card->RoleData || !bodies[i]) continue;
            card->RoleData->scale = RoleEdit::kRoleScale;
            bodies[i]->ReView(card->RoleData);
        }
        harness->Step();
        harness->Capture();
    };
    draw();
    for (auto _ : state) draw();
    state.counters["cards"] = double(bodies.size());
    DropSceneResources();
}
BENCHMARK(BM_HomeOpenRaw)->Arg(1)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond)->UseRealTime();

/// The hand-over from the loading screen to home with N stored characters, as a player meets it
/// once per launch: from the frame where the loading screen closes (its bar full, the screens of
/// the launch opening) to the first drawn home frame. Every iteration is a fresh launch stepped,
/// untimed, to the last frame of the bar; the timed part is the frame that closes it and then
/// the drawn frame, the form of BM_HomeOpenRaw.
bool ScreenOpen(const char* name) {
    ViewBase* v = Global::VM && Global::VM->isCreated(name) ? Global::VM->GetView(name) : nullptr;
    return v && v->GetStatu() == ViewStatu::开启;
}

void BM_LoadingToHome(benchmark::State& state) {
    Quiet quiet;
    // The frames before the one that fills the bar, the frame that opens the loading screen first.
    const int barFrames = int(LoadingView::kFillSeconds * 60) - 1;
    double cards = 0;
    for (auto _ : state) {
        state.PauseTiming();
        DropSceneResources();
        std::unique_ptr<eng::Harness> harness = HarnessWithCards(state);
        if (!harness) return;
        GameBootScene(harness->scene(), harness->dataDir());
        harness->Step(barFrames);
        if (ScreenOpen("HomeView") || !ScreenOpen("LoadingView")) {
            state.SkipWithError("the loading screen was not on its last frame");
            return;
        }
        state.ResumeTiming();
        for (int i = 0; i < 10 && !ScreenOpen("HomeView"); ++i) harness->Step();
        if (!ScreenOpen("HomeView") || ScreenOpen("LoadingView")) {
            state.SkipWithError("the home screen did not open after the loading screen");
            return;
        }
        harness->Capture();
        state.PauseTiming();
        cards = double(Storage::GetAllRoleEditIdList().size());
        DropSceneResources();
        harness.reset();
        state.ResumeTiming();
    }
    state.counters["cards"] = cards;
}
BENCHMARK(BM_LoadingToHome)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20)->Repetitions(3);

}  // namespace
