/*
 * Gives the shell tests a view that records the calls made on it and a fixture that surrounds each
 * test with a fresh game process. SetUp prepares the process and the component types before the
 * scene starts, and TearDown ends them in the opposite order. Layouts in the test asset root name
 * a className, so one C++ type can stand for many screens. Tests that need views or pools add a
 * hub through MakeHub.
 */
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
#include "tests/support/GameStatics.hpp"
#include "tests/support/TestAssets.hpp"
#include "tests/support/TestSupport.hpp"

#include <string>
#include <vector>

/// A screen for tests whose class name comes from its template ("className"), counting its calls.
class ProbeView final : public ViewBase {
public:
    std::string className = "ProbeView";
    // The pointer refers to className's own buffer, so it is good only until that string changes
    // or the view dies.
    const char* TypeName() const override { return className.c_str(); }

    void Init(const ViewDataPtr& data) override {
        // The base call comes first and runs the Register methods, which is why they are recorded
        // ahead of Init.
        ViewBase::Init(data);
        calls.push_back("Init");
        lastData = data;
    }
    void Open(const ViewDataPtr& data) override {
        ViewBase::Open(data);
        // Read after the base call, so the suffix tells what state ViewBase left the node in.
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
        // Matches by prefix: Count("Open") includes both "Open(shown)" and "Open(hidden)".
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
        device_ = StartGameProcess();
        RegisterGameComponents(eng::ComponentFactory::Instance());
        eng::ComponentFactory::Instance().Register<ProbeView>(
            "ProbeView", [](ProbeView& v, const nlohmann::json& j, eng::TemplateContext&) {
                // A layout without className keeps the default "ProbeView".
                v.className = eng::JsonString(j, "className", v.className);
            });
        SceneTest::SetUp();
    }
    void TearDown() override {
        // The scene goes first, so components are torn down while the game process state still
        // exists.
        SceneTest::TearDown();
        EndGameProcess();
    }

    /// A scene root node carrying GameHub (awake, so HUB is set) without the start sequence.
    GameHub* MakeHub(std::vector<ViewConfig> configs = {}) {
        eng::Node* n = scene().CreateNode("GameHub");
        n->rect.Stretch();
        auto* hub = n->AddComponent<GameHub>();
        // The hub is already awake here, so only code that runs later sees these configs.
        hub->_viewCache = std::move(configs);
        return hub;
    }

    /// The real assets plus the test screens below.
    static std::string TestAssetRoot() {
        std::vector<std::pair<std::string, std::string>> layouts;
        // Doubled braces are literal braces to fmt; only the single {} is filled, giving
        // "className":"PopA" for the first name.
        for (const char* name : {"PopA", "PopB", "NormalA", "NormalB", "MenuA", "TipsA", "GuideA", "PreventA", "NoneA",
                                 "DressUpView"})
            layouts.emplace_back(name, fmt::format(R"({{"rect":{{"stretch":true}},"components":[{{"type":"Canvas"}},{{"type":"CanvasScaler"}},)"
                                                   R"({{"type":"ProbeView","className":"{}"}}]}})",
                                                   name));
        // Bare has a view but no Canvas, and Hollow has a Canvas but no view, covering each half
        // of a screen alone.
        layouts.emplace_back("Bare", R"({"components":[{"type":"ProbeView","className":"Bare"}]})");
        layouts.emplace_back("Hollow", R"({"components":[{"type":"Canvas"}]})");
        layouts.emplace_back("Cell", R"({"name":"Cell","components":[{"type":"ProbeView","className":"Cell"}]})");
        layouts.emplace_back("Plain", R"({"name":"Plain"})");
        return AssetRootWith("shell", layouts);
    }

    sdk::FakeDevice* device_ = nullptr;
};
