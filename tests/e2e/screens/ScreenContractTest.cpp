// Every registered screen and every cell template, opened the way the game opens them, at the
// phone and tablet sizes the game ships to. New screens are picked up from GameHub.json by
// themselves; a screen that shows a record adds one line to tests/support/ScreenFixtures.cpp.
#include "engine/template/ComponentFactory.hpp"
#include "game/GameBoot.hpp"
#include "game/shell/EventHub.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/ViewBase.hpp"
#include "game/shell/ViewManager.hpp"
#include "tests/support/GameFixture.hpp"
#include "tests/support/ScreenWalk.hpp"
#include "tests/support/TestAssets.hpp"

#include <fmt/format.h>

#include <iostream>

namespace {

struct Size {
    int width, height;
};
// GoogleTest finds this by the argument's namespace, so it must stay next to Size. Without it a
// failing parameter is printed as raw bytes.
void PrintTo(const Size& s, std::ostream* os) { *os << s.width << "x" << s.height; }

// Each line starts with its own break and indent, so the result can follow a colon directly, and
// an empty list adds nothing to the message.
std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += "\n    " + l;
    return out;
}

// The set has already sorted the names and dropped duplicates; {"A", "B"} gives "A, B".
std::string Listed(const std::set<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

/// Opens a screen or cell, ends its run, prints one line for it and fails the test on a problem.
void Check(ScreenWalk& walk, const std::string& name, bool cell, const std::string& size, std::set<std::string>& notBuilt) {
    // The visit is judged after EndRun, because some problems appear when the screen is destroyed,
    // such as a handler left connected.
    ScreenVisit visit = cell ? walk.OpenCell(name) : walk.OpenScreen(name);
    walk.EndRun(visit);
    // Names not built yet are gathered for the closing summary and do not fail the test by
    // themselves.
    notBuilt.insert(visit.notBuilt.begin(), visit.notBuilt.end());
    std::cout << fmt::format("[contract {}] {:6} {:18} {} bound paths  {}\n", size, cell ? "cell" : "screen", name,
                             visit.boundPaths.size(), visit.ok() ? "ok" : "FAILED");
    // A non-fatal check, so one bad screen does not keep the walk from reaching the next.
    EXPECT_TRUE(visit.ok()) << name << " at " << size << ":" << Joined(visit.problems);
}

class ScreenContract : public GameTest, public ::testing::WithParamInterface<Size> {
protected:
    // The size is set in the constructor because GoogleTest calls SetUp after it, and the
    // parameter can already be read here.
    ScreenContract() {
        options_.width = GetParam().width;
        options_.height = GetParam().height;
    }
};

TEST_P(ScreenContract, EveryScreenAndCellOpensWithoutAWarningOrAMissingPath) {
    const std::string size = fmt::format("{}x{}", GetParam().width, GetParam().height);
    ScreenWalk walk(h());
    ScreenVisit boot = walk.Boot();
    EXPECT_TRUE(boot.ok()) << "booting GameHub:" << Joined(boot.problems);
    // With no screens the loops below would pass without opening anything, so this stops the test.
    ASSERT_FALSE(walk.Screens().empty()) << "no screen is registered";
    std::set<std::string> notBuilt = boot.notBuilt;
    for (const auto& name : walk.Screens()) Check(walk, name, false, size, notBuilt);
    for (const auto& name : walk.Cells()) Check(walk, name, true, size, notBuilt);
    std::cout << fmt::format("[contract {}] {} screens, {} cells; listed, not built yet: {}\n", size,
                             walk.Screens().size(), walk.Cells().size(), Listed(notBuilt));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenContract,
                         ::testing::Values(Size{720, 1280}, Size{1080, 1920}, Size{1080, 2400}, Size{1536, 2048}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                             // Test names may hold letters, digits and underscores, so the sizes
                             // are joined by an "x", as in 720x1280. Two equal sizes would give a
                             // duplicate name.
                             return fmt::format("{}x{}", info.param.width, info.param.height);
                         });

// ---- The contract catches what it is there to catch ---------------------------------------------

/// A screen whose template says what it binds and how it misbehaves.
class ContractProbe final : public ViewBase {
public:
    // One C++ type plays several screens: the template sets this name and TypeName() returns it.
    // That pointer is into the string, so the name must not change after the template was read.
    std::string className = "ContractProbe";
    const char* TypeName() const override { return className.c_str(); }
    std::vector<std::string> binds;
    std::vector<eng::Ref<eng::Node>> bound;
    bool reopensItself = false;
    bool leavesAHandler = false;

    void Open(const ViewDataPtr& data) override {
        ViewBase::Open(data);
        // Runs after the base Open, when the screen already counts as open, so the second request
        // is what brings out the "界面已激活" line.
        if (reopensItself && Global::VM) Global::VM->OpenView(className);
    }
    void RegisterEvent() override {
        // Tied to the screen but not through Listen: nothing disconnects it when the screen goes.
        if (leavesAHandler) EventHub::FreshGold.Add(*this, className, [](std::int32_t) {});
    }

protected:
    void DeclareBindings() override {
        // Sized once before binding, because Bind gets a reference to a slot and a vector growing
        // inside the loop would move the earlier slots. Slot i belongs to path i.
        bound.resize(binds.size());
        for (size_t i = 0; i < binds.size(); ++i) Bind(binds[i], bound[i]);
    }
};

// The probe text is a bare run of JSON members, such as "binds":["panel"], and follows a comma, so
// it must not be empty. Doubled braces are how fmt writes a single one. The name serves both as
// node name and as className.
std::string ProbeScreen(const std::string& name, const std::string& probe, const std::string& children = "[]") {
    return fmt::format(R"({{"name":"{}","rect":{{"stretch":true}},"components":[{{"type":"Canvas"}},{{"type":"CanvasScaler"}},)"
                       R"({{"type":"ContractProbe","className":"{}",{}}}],"children":{}}})",
                       name, name, probe, children);
}

class ScreenContractBadInput : public GameTest {
protected:
    // The asset root has to be chosen before SetUp, hence the constructor. Each probe screen has
    // one trait: LackingView binds panel/btnOk while its template holds just panel, and
    // RootlessView has no screen component on its root.
    ScreenContractBadInput() {
        const char* panel = R"([{"name":"panel"}])";
        options_.assetRoot = AssetRootWith(
            "contract",
            {{"GameHub", R"({"name":"GameHub","rect":{"stretch":true},"components":[{"type":"GameHub","_viewCache":[
                 {"_view":"AudioView","_depth":"None"},{"_view":"LoadingView","_depth":"TipsUI"},
                 {"_view":"AdvertView","_depth":"PreventUI"},{"_view":"Extra3x02View","_depth":"None"},
                 {"_view":"CleanView","_depth":"PopUI"},{"_view":"LackingView","_depth":"PopUI"},
                 {"_view":"RootlessView","_depth":"PopUI"},{"_view":"TwiceView","_depth":"PopUI"},
                 {"_view":"LeakyView","_depth":"PopUI"}]}]})"},
             {"CleanView", ProbeScreen("CleanView", R"("binds":["panel"])", panel)},
             {"LackingView", ProbeScreen("LackingView", R"("binds":["panel","panel/btnOk"])", panel)},
             {"RootlessView", R"({"name":"RootlessView","components":[{"type":"Canvas"},{"type":"CanvasScaler"}]})"},
             {"TwiceView", ProbeScreen("TwiceView", R"("reopensItself":true)")},
             {"LeakyView", ProbeScreen("LeakyView", R"("leavesAHandler":true)")}});
    }
    void SetUp() override {
        GameTest::SetUp();
        RegisterGameComponents(eng::ComponentFactory::Instance());
        // Registered before the test boots the hub, so the factory knows the type when a template
        // names it. Missing fields keep the defaults, and a "binds" that is not an array binds
        // nothing.
        eng::ComponentFactory::Instance().Register<ContractProbe>(
            "ContractProbe", [](ContractProbe& p, const nlohmann::json& j, eng::TemplateContext&) {
                p.className = eng::JsonString(j, "className", p.className);
                if (auto it = j.find("binds"); it != j.end() && it->is_array())
                    for (const auto& b : *it) p.binds.push_back(b.get<std::string>());
                p.reopensItself = eng::JsonBool(j, "reopensItself", false);
                p.leavesAHandler = eng::JsonBool(j, "leavesAHandler", false);
            });
    }
};

TEST_F(ScreenContractBadInput, EachFaultIsOneClearLineNamingTheScreenAndFailsTheContract) {
    ScreenWalk walk(h());
    ScreenVisit boot = walk.Boot();
    EXPECT_TRUE(boot.ok()) << Joined(boot.problems);
    struct Case {
        const char* screen;
        const char* problem;  // "" for a screen that keeps the contract
    };
    // CleanView is the control: it uses the same probe without a fault, so a problem on the other
    // screens comes from their own trait.
    const Case cases[] = {
        {"CleanView", ""},
        {"LackingView", "LackingView has no panel/btnOk"},
        {"RootlessView", "RootlessView: the root of layouts/RootlessView.json carries no RootlessView component"},
        {"TwiceView", "TwiceView界面已激活"},
        {"LeakyView", "LeakyView was destroyed with a handler still connected"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        ScreenVisit visit = walk.OpenScreen(c.screen);
        walk.EndRun(visit);
        if (!*c.problem) {
            EXPECT_TRUE(visit.ok()) << Joined(visit.problems);
            continue;
        }
        EXPECT_FALSE(visit.ok());
        // The text is searched as a part of each problem line and one match is enough; further
        // lines do not matter here.
        const bool named = std::any_of(visit.problems.begin(), visit.problems.end(),
                                       [&](const std::string& p) { return p.find(c.problem) != std::string::npos; });
        EXPECT_TRUE(named) << "expected a line with \"" << c.problem << "\" among:" << Joined(visit.problems);
    }
}

}  // namespace
