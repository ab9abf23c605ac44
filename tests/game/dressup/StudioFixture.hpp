/*
 * Sets up the dress-up studio for tests and gives them a small vocabulary for using it. SetUp
 * builds the world in a fixed order: clean statics, fake device, empty store, component factory,
 * scene, game tables, then a hub whose first frame comes before the view manager is read. A test
 * then opens a card, taps cells or paths, and reads back what is worn, what opened and what was
 * logged. The ad hooks and the log capture write into members of the fixture, so a test scripts
 * the ad answers beforehand and inspects the lists afterwards.
 */
#pragma once
#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/core/Time.hpp"
#include "engine/io/Prefs.hpp"
#include "engine/io/WebRequest.hpp"
#include "engine/render/DecodeQueue.hpp"
#include "engine/template/ComponentFactory.hpp"
#include "engine/template/Template.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Animation.hpp"
#include "engine/render/Font.hpp"
#include "engine/ui/Mask.hpp"
#include "engine/ui/Particles.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "game/GameBoot.hpp"
#include "game/character/RoleBody.hpp"
#include "game/data/DressConfig.hpp"
#include "game/data/GameTables.hpp"
#include "game/data/LanguageConfig.hpp"
#include "game/data/PlayerPrefsHelper.hpp"
#include "game/data/ShopListConfig.hpp"
#include "game/data/Storage.hpp"
#include "game/data/TypeConfig.hpp"
#include "game/ads/AdGate.hpp"
#include "game/dressup/DressUpView.hpp"
#include "game/dressup/GoDressUp.hpp"
#include "game/dressup/GoMakeUp.hpp"
#include "game/dressup/TgItem.hpp"
#include "game/home/RewardBagView.hpp"
#include "game/photo/TextureTool.hpp"
#include "game/shell/EventHub.hpp"
#include "game/shell/GameHub.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/ViewManager.hpp"
#include "game/widgets/PromptBoxView.hpp"
#include "engine/render/Resources.hpp"
#include "sdk/device/FakeDevice.hpp"
#include "tests/support/GameStatics.hpp"
#include "tests/support/Pump.hpp"
#include "tests/support/TestSupport.hpp"

#include <SDL.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace studiotest {

/// A screen the studio opens that belongs to another part of the game: it records what it was
/// opened with, so a test can say where the player went.
class StandInView final : public ViewBase {
public:
    // This is the registered type name; className below is the name one instance goes by, so a
    // single class can play several screens.
    static inline const char* kClassName = "StandInView";
    std::string className;
    const char* TypeName() const override { return className.c_str(); }
    std::vector<ViewDataPtr> records;
    void Open(const ViewDataPtr& data) override {
        // The base call comes first so that the view is opened as usual before the record is
        // noted. The record is stored even when it is null, so the size of the list is the number
        // of openings.
        ViewBase::Open(data);
        records.push_back(data);
    }
};

inline constexpr const char* kStandIns[] = {"HomeView", "MenuView", "PhotoView", "SignInView", "OnlineRewardView"};

/// The studio on the real catalogue, with stand-ins for the screens around it, a scripted ad
/// service and an in-memory save store.
class StudioTest : public SceneTest {
protected:
    // Set in the constructor, because gtest calls SetUp only after construction and the base SetUp
    // works with options_.
    StudioTest() { options_.assetRoot = AssetRoot(); }

    void SetUp() override {
        eng::Log::SetEcho(false);
        // Statics outlive a test, so they are cleared here as well as in TearDown; a test then
        // does not depend on how the one before it ended.
        ResetStatics();
        auto device = std::make_unique<sdk::FakeDevice>();
        device->systemLocale = "en-US";
        sdk::Device::Install(std::move(device));
        eng::Prefs::Reset();
        eng::Prefs::Open(":memory:");
        auto& f = eng::ComponentFactory::Instance();
        RegisterGameComponents(f);
        f.Register<StandInView>("StandInView", [](StandInView& v, const nlohmann::json& j, eng::TemplateContext&) {
            // The name comes from the layout's JSON, which is how the same component answers as
            // "HomeView" in one layout and "MenuView" in another.
            v.className = j.value("className", std::string("StandInView"));
        });
        SceneTest::SetUp();
        GameTables::LoadAll(Global::config_datas);
        eng::Node* hubNode = scene().CreateNode("GameHub");
        hubNode->rect.Stretch();
        auto* hub = hubNode->AddComponent<GameHub>();
        hub->_viewCache = {{"AudioView", ViewDepth::None},       {"HomeView", ViewDepth::NormalUI},
                           {"DressUpView", ViewDepth::NormalUI}, {"PhotoView", ViewDepth::NormalUI},
                           {"PromptBoxView", ViewDepth::PopUI},  {"RewardBagView", ViewDepth::PopUI},
                           {"SignInView", ViewDepth::PopUI},     {"OnlineRewardView", ViewDepth::PopUI},
                           {"MenuView", ViewDepth::MenuUI}};
        h().Step();
        // Read after the hub's first frame and kept as a plain pointer; the fixture does not own
        // it.
        vm_ = Global::VM;
        AdGate::rewardHook = [this](AdGate::RewardCallback cb, const std::string& des) {
            rewardAsks.push_back(des);
            // Answers are used up in order, and an empty queue means no. With {true, false}
            // queued, three asks get true, false, false. The answer is popped before the callback
            // runs, so a callback that asks again gets the next one.
            bool ok = !videoAnswers.empty() && videoAnswers.front();
            if (!videoAnswers.empty()) videoAnswers.pop_front();
            if (cb) cb(ok);
        };
        AdGate::interstitialHook = [this](AdDes des, int type) { interstitials.push_back(fmt::format("{}:{}", static_cast<int>(des), type)); };
        AdGate::eventHook = [this](const std::string& name, const AdGate::Pairs& pairs) { events.push_back({name, pairs}); };
        // The capture starts last, so what the setup itself logs does not count in Problems().
        log_.emplace();
    }
    void TearDown() override {
        // The capture ends before anything is taken down, so Problems() and ProblemLines(), which
        // dereference it, may be called only from the test body.
        log_.reset();
        DropSceneResources();
        SceneTest::TearDown();
        ResetStatics();
        eng::Prefs::Reset();
        sdk::Device::Reset();
    }
    static void ResetStatics() { ResetGameStatics(); }

    /// Stores card 1 (if missing) and opens the studio on it, settled.
    DressUpView* OpenCard(std::int32_t id = 1) {
        while (Storage::MaxRoleEditID() < id) Storage::AddRoleEditData();
        auto data = std::make_shared<DressUpData>();
        data->DressMode = DressUpMode::Edit;
        data->ID = id;
        ViewBase* opened = vm_->OpenView("DressUpView", data);
        // A null from OpenView is not yet a failure: the view is looked up by name as well. The
        // cast also turns a view of another type into null, which is reported here.
        auto* view = dynamic_cast<DressUpView*>(opened ? opened : vm_->GetView("DressUpView"));
        if (!view) {
            ADD_FAILURE() << "DressUpView did not open";
            return nullptr;
        }
        // Pending loads are finished first, and the extra frame lets the view take up what they
        // delivered before the test looks at it.
        SettleLoads(h());
        h().Step();
        return view;
    }

    /// The node at `path` below the studio, or null (test fails).
    eng::Node* At(const std::string& path) {
        // A closed studio and a wrong path both end as null. ADD_FAILURE does not stop the test,
        // so callers still have to check the result.
        eng::Node* n = studio() ? studio()->node().Find(path) : nullptr;
        if (!n) ADD_FAILURE() << "no node " << path;
        return n;
    }
    DressUpView* studio() { return vm_ ? dynamic_cast<DressUpView*>(vm_->GetView("DressUpView")) : nullptr; }
    /// A cell of the bars by name (type_4, shop_<id>, color_<id>), searched below the studio.
    TgItem* Cell(const std::string& name) {
        eng::Node* n = studio() ? studio()->node().FindDeep(name) : nullptr;
        // A cell that exists but is hidden counts as absent. Unlike At, this does not fail the
        // test, so it can also be used to ask whether a cell is there.
        return n && n->activeInHierarchy() ? n->GetComponent<TgItem>() : nullptr;
    }
    /// Taps a cell the way a finger does: on its toggle, after scrolling its list to it.
    bool TapCell(const std::string& name) {
        TgItem* cell = Cell(name);
        if (!cell || !cell->tgItem) {
            ADD_FAILURE() << "no cell " << name;
            return false;
        }
        ScrollTo(cell->node());
        bool ok = h().TapNode(cell->tgItem->node());
        h().Step();
        return ok;
    }
    /// Scrolls the list holding `cell` so that it is in view.
    void ScrollTo(eng::Node& cell) {
        auto* scroll = cell.GetComponentInParent<eng::ScrollRect>();
        // Takes the cell's direct parent as the list's content; a cell nested deeper would be
        // measured against the wrong siblings.
        eng::Node* content = cell.parent();
        if (!scroll || !content || content->childCount() < 2) return;
        int index = 0, count = 0;
        for (size_t i = 0; i < content->childCount(); ++i) {
            eng::Node* c = content->child(i);
            // Hidden siblings are left out of both the index and the count, so the position is
            // worked out among the cells that are shown.
            if (!c->activeSelf()) continue;
            if (c == &cell) index = count;
            ++count;
        }
        if (count < 2) return;
        // The third of five shown cells has index 2 and gives 2 / 4 = 0.5. The check above keeps
        // the divisor from being zero.
        const float t = float(index) / float(count - 1);
        // The vertical position runs from 1 at the top to 0 at the bottom, so the first cell maps
        // to 1 and the last to 0; the horizontal one runs the same way as the index.
        if (scroll->vertical) scroll->SetVerticalNormalizedPosition(1.f - t);
        else scroll->SetHorizontalNormalizedPosition(t);
        h().Step();
    }
    bool TapPath(const std::string& path) {
        eng::Node* n = At(path);
        bool ok = n && h().TapNode(*n);
        h().Step();
        return ok;
    }
    PromptBoxView* Prompt() {
        // The box is fetched only once it has been created, and one that was created but has since
        // closed gives null, so a result means a question is on screen.
        auto* box = dynamic_cast<PromptBoxView*>(vm_->isCreated("PromptBoxView") ? vm_->GetView("PromptBoxView") : nullptr);
        return box && box->GetStatu() == ViewStatu::开启 ? box : nullptr;
    }
    /// Presses a prompt button ("btn1", "btn2", "btnClose") and lets the box pop out.
    void Answer(const char* button) {
        PromptBoxView* box = Prompt();
        // A failed ASSERT returns from this helper only; the calling test carries on with the box
        // unanswered.
        ASSERT_TRUE(box) << "no prompt open";
        // Gives the box time to finish appearing before its button is pressed; the wait at the end
        // does the same for its closing.
        h().StepSeconds(0.4f);
        eng::Node* b = box->node().Find(std::string("panel/") + button);
        ASSERT_TRUE(b);
        h().TapNode(*b);
        h().StepSeconds(0.5f);
    }
    StandInView* StandIn(const char* name) {
        return vm_->isCreated(name) ? dynamic_cast<StandInView*>(vm_->GetView(name)) : nullptr;
    }
    bool IsOpen(const char* name) {
        ViewBase* v = vm_->isCreated(name) ? vm_->GetView(name) : nullptr;
        return v && v->GetStatu() == ViewStatu::开启;
    }
    std::shared_ptr<RoleBodyData> Worn() { return studio() ? studio()->ShowRoleData() : nullptr; }
    // 0 stands for an empty category and also for a closed studio, so a check for 0 means
    // something only while the studio is open.
    std::int32_t WornIn(GoodsType gty) { return Worn() ? Worn()->dicBodyID.Get(gty, 0) : 0; }
    // Reads the saved text straight from the store, past the studio's own copy. The id is appended
    // after the key is made, and a card never saved gives "".
    static std::string CardText(std::int32_t id = 1) { return eng::Prefs::GetString(Storage::Key("role_edit_data") + std::to_string(id), ""); }
    void Capture(const std::string& name) {
        ASSERT_TRUE(h().CaptureTo(CapturePath(name)));
    }
    int Problems() const { return log_->Count(eng::LogLevel::Error) + log_->Count(eng::LogLevel::Warn); }
    std::string ProblemLines() const {
        std::string out;
        for (const auto& l : log_->Lines())
            if (l.level == eng::LogLevel::Error || l.level == eng::LogLevel::Warn) out += l.tag + ": " + l.message + "\n";
        return out;
    }

    /// The baked assets with the stand-in screens added. One per process.
    static std::string AssetRoot() {
        namespace fs = std::filesystem;
        // A function-local static runs its initialiser once, so all tests of the process share one
        // folder.
        static const std::string root = [] {
            // The process id keeps test processes running side by side out of each other's
            // folders.
            fs::path base = fs::temp_directory_path() / fmt::format("atelier-studio-assets-{}", ::getpid());
            fs::path real = ATELIER_ASSET_DIR;
            std::error_code ec;
            // Clears what an earlier process with the same id may have left. Removing a link does
            // not touch the asset it points to.
            fs::remove_all(base, ec);
            // atexit takes a plain function pointer, so the lambda cannot capture base and works
            // the path out again. Both format strings must stay the same.
            std::atexit([] {
                std::error_code ignored;
                fs::remove_all(fs::temp_directory_path() / fmt::format("atelier-studio-assets-{}", ::getpid()), ignored);
            });
            // layouts is a real folder filled with single links, while the other entries are
            // linked whole; that lets one layout be replaced without changing the asset folder.
            fs::create_directories(base / "layouts");
            for (const auto& entry : fs::directory_iterator(real, ec))
                if (entry.path().filename() != "layouts") fs::create_directory_symlink(entry.path(), base / entry.path().filename(), ec);
            for (const auto& entry : fs::directory_iterator(real / "layouts", ec))
                fs::create_symlink(entry.path(), base / "layouts" / entry.path().filename(), ec);
            for (const char* name : kStandIns) {
                fs::path file = base / "layouts" / (std::string(name) + ".json");
                // The link has to go first: opening it for writing would follow it and overwrite
                // the real layout.
                fs::remove(file, ec);
                std::ofstream(file) << fmt::format(
                    R"({{"rect":{{"stretch":true}},"components":[{{"type":"Canvas"}},{{"type":"CanvasScaler"}},)"
                    R"({{"type":"StandInView","className":"{}"}}]}})",
                    name);
            }
            return base.string();
        }();
        return root;
    }

    ViewManager* vm_ = nullptr;
    std::optional<eng::LogCapture> log_;
    // Answers for the coming reward videos, next one at the front.
    std::deque<bool> videoAnswers;
    std::vector<std::string> rewardAsks;
    // One "des:type" entry per interstitial, both as numbers, in the order they were asked for.
    std::vector<std::string> interstitials;
    std::vector<std::pair<std::string, AdGate::Pairs>> events;
};

}  // namespace studiotest
