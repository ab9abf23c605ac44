/*
 * Runs the game's screens and cells one at a time, each in a freshly relaunched game, and turns
 * what a run logs into a list of problems. Boot goes first: it fills screens_, listed_ and cells_,
 * and Judge reads the first two to tell a screen with no template from a real fault. OpenScreen
 * and OpenCell each start a new run, close what the start sequence opened, capture the log while
 * the subject settles and hand it to Judge. EndRun then tears the run down and adds its findings
 * to the same visit.
 */
#include "tests/support/ScreenWalk.hpp"

#include "engine/core/Node.hpp"
#include "engine/core/Scene.hpp"
#include "engine/io/Prefs.hpp"
#include "engine/render/Resources.hpp"
#include "engine/template/Template.hpp"
#include "engine/ui/Canvas.hpp"
#include "game/GameBoot.hpp"
#include "game/shell/EventHub.hpp"
#include "game/shell/GameHub.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/ViewBase.hpp"
#include "game/shell/ViewManager.hpp"
#include "tests/support/GameStatics.hpp"
#include "tests/support/Pump.hpp"
#include "tests/support/ScreenFixtures.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

constexpr int kSettleFrames = 30;  // half a second: pop-ins and first-frame work are done

// Looks at the node's own components, not at its children, so a template counts by what sits on
// its root. The first match wins.
ViewBase* ScreenComponentOf(eng::Node& node) {
    for (const auto& c : node.components())
        if (auto* view = dynamic_cast<ViewBase*>(c.get())) return view;
    return nullptr;
}

/// Names of templates that pools of `j` (a layout) copy: {"template": "Name"} members of components.
void PoolTemplates(const nlohmann::json& j, std::set<std::string>& out) {
    // Also stops at the discarded value ListCells gets from a layout that does not parse, so a
    // broken file adds no names.
    if (!j.is_object()) return;
    // The name must sit one object deep: a component {"pool": {"template": "Row"}} adds Row, while
    // "template" directly on the component adds nothing.
    if (auto comps = j.find("components"); comps != j.end() && comps->is_array())
        for (const auto& c : *comps)
            if (c.is_object())
                for (const auto& [key, value] : c.items())
                    if (value.is_object())
                        if (auto t = value.find("template"); t != value.end() && t->is_string())
                            out.insert(t->get<std::string>());
    if (auto kids = j.find("children"); kids != j.end() && kids->is_array())
        for (const auto& k : *kids) PoolTemplates(k, out);
}

}  // namespace

void ScreenWalk::FreshRun() {
    DropSceneResources();
    // Statics and the save store are emptied before GameBootScene, so that the boot cannot pick up
    // state from the preceding run.
    h_.Relaunch([](eng::Scene& scene) {
        ResetGameStatics();
        // A fresh phone for every run: nothing stored carries over from the screen before.
        eng::Prefs::Reset();
        eng::Prefs::Open(":memory:");
        GameBootScene(scene, "");
    });
    h_.Step();
}

ScreenVisit ScreenWalk::Boot() {
    ScreenVisit visit;
    visit.name = "GameHub";
    std::vector<eng::LogCapture::Line> lines;
    {
        // The capture ends with this block, so what ListCells logs while it builds templates is
        // not charged to the boot.
        eng::LogCapture log;
        FreshRun();
        lines = log.Lines();
    }
    screens_.clear();
    listed_.clear();
    if (!Global::HUB || !Global::VM) {
        visit.problems.push_back("GameHub did not boot: no HUB or no screen manager");
    } else {
        for (const auto& config : Global::HUB->_viewCache) listed_.insert(config._view);
        screens_ = Global::VM->RegisteredNames();
    }
    // Judged only now, because Judge compares the lines with listed_ and screens_, which must come
    // from this boot.
    Judge(lines, visit);
    ListCells();
    return visit;
}

void ScreenWalk::ListCells() {
    namespace fs = std::filesystem;
    cells_.clear();
    std::set<std::string> names, pooled;
    std::error_code ec;
    // With `ec`, a folder that cannot be opened gives an empty loop instead of an exception, and
    // cells_ stays empty.
    for (const auto& entry : fs::directory_iterator(eng::Resources::PathOf("layouts"), ec)) {
        if (entry.path().extension() != ".json") continue;
        std::string name = entry.path().stem().string();
        std::ifstream in(entry.path());
        nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        // Done before the skip below, so that pools in GameHub and in registered screens count
        // too.
        PoolTemplates(j, pooled);
        if (name == "GameHub" || std::find(screens_.begin(), screens_.end(), name) != screens_.end()) continue;
        names.insert(name);
    }
    for (const auto& name : names) {
        // What building it logs is judged when the cell is opened.
        std::unique_ptr<eng::Node> built = eng::Templates::Instantiate(name);
        // A layout whose root has no ViewBase is kept only when a pool names it. The built node is
        // freed at the end of each turn.
        if ((built && ScreenComponentOf(*built)) || pooled.count(name)) cells_.push_back(name);
    }
    for (const auto& name : pooled)
        if (!names.count(name) && std::find(screens_.begin(), screens_.end(), name) == screens_.end())
            cells_.push_back(name);  // a pool naming a template that does not exist: reported on open
}

// An empty `keep` matches no named view, which is how OpenCell closes every open view off the None
// layer.
void ScreenWalk::CloseOthers(const std::string& keep) {
    if (!Global::VM) return;
    for (ViewDepth depth : kViewDepthsByValue) {
        if (depth == ViewDepth::None) continue;  // the sound service and other ground objects stay
        for (ViewBase* view : Global::VM->ViewsOn(depth))
            if (view->GetStatu() == ViewStatu::开启 && view->node().name() != keep) Global::VM->CloseView(view->node().name());
    }
}

void ScreenWalk::Settle() {
    h_.Step(kSettleFrames);
    SettleLoads(h_);
}

ScreenVisit ScreenWalk::OpenScreen(const std::string& name) {
    ScreenVisit visit;
    visit.name = name;
    FreshRun();
    if (!Global::VM) {
        visit.problems.push_back("no screen manager after booting GameHub");
        return visit;
    }
    CloseOthers(name);
    // Starts after CloseOthers, so that what the other screens log on closing is not blamed on
    // this one.
    eng::LogCapture log;
    // A screen the start sequence opened is closed first, so that its record reaches Open.
    if (Global::VM->isCreated(name) && Global::VM->GetView(name)->GetStatu() == ViewStatu::开启) Global::VM->CloseView(name);
    ViewBase* view = Global::VM->OpenAndGet(name, ScreenFixtureFor(name));
    if (view) Settle();
    Judge(log.Lines(), visit);
    // The screen can go away during the settling frames, so isCreated is asked again and the
    // pointer below is fetched anew.
    if (!view || !Global::VM->isCreated(name)) {
        visit.problems.push_back(fmt::format("{} could not be created", name));
        return visit;
    }
    visit.view = Global::VM->GetView(name);
    visit.boundPaths = visit.view->BoundPaths();
    for (const auto& path : visit.view->MissingBindings()) visit.problems.push_back(fmt::format("{} has no {}", name, path));
    return visit;
}

ScreenVisit ScreenWalk::OpenCell(const std::string& name) {
    ScreenVisit visit;
    visit.name = name;
    visit.cell = true;
    FreshRun();
    CloseOthers("");
    eng::Node* stage = h_.scene().CreateNode("CellStage");
    stage->rect.Stretch();
    stage->AddComponent<eng::Canvas>()->sortingOrder = 5000;
    stage->AddComponent<eng::CanvasScaler>()->referenceResolution = Global::ScreenSize;
    eng::LogCapture log;
    eng::Node* cell = eng::Templates::InstantiateUnder(name, *stage);
    ViewBase* view = cell ? ScreenComponentOf(*cell) : nullptr;
    // A cell is not opened through the screen manager, so ReView hands it the record directly. A
    // pooled template without a screen component gets no record, but it still settles and is
    // judged by its log.
    if (view) view->ReView(ScreenFixtureFor(name));
    if (cell) Settle();
    Judge(log.Lines(), visit);
    if (!cell) {
        visit.problems.push_back(fmt::format("layouts/{}.json could not be built", name));
        return visit;
    }
    if (view) {
        visit.view = view;
        visit.boundPaths = view->BoundPaths();
        for (const auto& path : view->MissingBindings()) visit.problems.push_back(fmt::format("{} has no {}", name, path));
    }
    return visit;
}

void ScreenWalk::EndRun(ScreenVisit& visit) {
    // Cleared first, because the pointer would dangle once the relaunch destroys the scene.
    visit.view = nullptr;
    eng::LogCapture log;
    DropSceneResources();
    h_.Relaunch(nullptr);
    EventHub::FreshGold.Invoke(0);
    EventHub::FreshStar.Invoke(0);
    EventHub::FreshGateTickets.Invoke(0);
    EventHub::OnViewActive.Invoke(nullptr);
    EventHub::FreshItemData.Invoke(0);
    EventHub::AutoDress.Invoke(0);
    EventHub::FreshRandInfo.Invoke();
    Judge(log.Lines(), visit);
}

void ScreenWalk::Judge(const std::vector<eng::LogCapture::Line>& lines, ScreenVisit& visit) const {
    for (const auto& line : lines) {
        // A screen listed in GameHub.json whose template is not made yet: reported, not a fault here.
        bool notBuilt = false;
        // Only a name that is listed but not registered excuses a line. With "Shop" listed and
        // unregistered, "Shop界面没有注册" goes to notBuilt; the same text about a registered screen is
        // judged by its level.
        for (const auto& name : listed_) {
            if (std::find(screens_.begin(), screens_.end(), name) != screens_.end()) continue;
            if (line.message == name + "界面没有注册" ||
                line.message == fmt::format("{}: layouts/{}.json is missing; the screen is not registered", name, name)) {
                visit.notBuilt.insert(name);
                notBuilt = true;
                break;
            }
        }
        if (notBuilt) continue;
        // The suffix is five characters of three UTF-8 bytes each, 15 bytes, so a longer message
        // has something in front of it. Such a line is a problem at whatever level it was logged.
        const bool openedWhileOpen = line.message.size() > 15 && line.message.ends_with("界面已激活");
        if (line.level == eng::LogLevel::Error || line.level == eng::LogLevel::Warn || openedWhileOpen)
            visit.problems.push_back(fmt::format("{} [{}] {}", line.level == eng::LogLevel::Error  ? "error"
                                                                : line.level == eng::LogLevel::Warn ? "warning"
                                                                                                     : "info",
                                                 line.tag, line.message));
    }
}
