/*
 * Covers what the shell does before any game screen matters: picking a language from the device
 * locale, taking a screen through its states, removing listeners and finding singletons. Each test
 * builds its own nodes in the fixture's scene. Where an object must be gone before the next check,
 * its node is destroyed and one frame is stepped. Expected errors are read from a log capture
 * opened just before the call that should write them.
 */
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Toggle.hpp"
#include "game/shell/MonoSingleton.hpp"
#include "tests/game/shell/ShellFixture.hpp"

namespace {

using StartupTest = ShellTest;

// The key is the language in lower case plus the script, if there is one, with a capital first
// letter; region, variants and extensions are dropped. So "ZH-hant-tw" gives "zh-Hant", and an
// underscore separates as well as a hyphen. A key without a column, such as "it" or "sr-Latn",
// falls back to 简体中文.
TEST_F(StartupTest, DeviceTagPicksTheLanguageColumn) {
    struct Case {
        const char* tag;
        LangID lang;
        const char* logged;  ///< what the debug line names
    };
    const Case cases[] = {
        {"zh-Hant-TW", LangID::繁体中文, "zh-Hant"},
        {"zh-Hans-CN", LangID::简体中文, "zh-Hans"},
        {"en-GB", LangID::英文, "en"},
        {"en", LangID::英文, "en"},
        {"it-IT", LangID::简体中文, "it"},
        {"pt-BR", LangID::葡萄牙文, "pt"},
        {"zh-TW", LangID::简体中文, "zh"},  // no script: the table has no plain "zh"
        {"id-ID", LangID::印地文, "id"},
        {"ja-JP", LangID::日文, "ja"},
        {"es-419", LangID::西班牙文, "es"},
        {"", LangID::简体中文, ""},
        // What phones really send: extensions, private use, variants, other casing.
        {"en-US-u-ca-gregory", LangID::英文, "en"},
        {"zh-Hant-TW-u-nu-hanidec", LangID::繁体中文, "zh-Hant"},
        {"ja-JP-u-ca-japanese-x-lvariant-JP", LangID::日文, "ja"},
        {"fr-x-android", LangID::法文, "fr"},
        {"de-DE-1996", LangID::德文, "de"},
        {"zh-Hant", LangID::繁体中文, "zh-Hant"},
        {"ZH-hant-tw", LangID::繁体中文, "zh-Hant"},
        {"pt_BR", LangID::葡萄牙文, "pt"},
        {"sr-Latn-RS", LangID::简体中文, "sr-Latn"},
        {"x-klingon", LangID::简体中文, ""},
    };
    for (const auto& c : cases) {
        // Order matters: the globals are cleared and the locale is set before the hub is made,
        // since making the hub is what picks the language and writes the debug line.
        Global::Reset();
        device_->systemLocale = c.tag;
        eng::LogCapture log;
        GameHub* hub = MakeHub();
        EXPECT_EQ(Global::HUB, hub) << c.tag;
        EXPECT_EQ(Global::langID, c.lang) << c.tag;
        EXPECT_TRUE(log.Contains(eng::LogLevel::Debug, std::string("安卓的当前语言：") + c.logged)) << c.tag;
        EXPECT_EQ(GameHub::LanguageKey(c.tag), c.logged) << c.tag;
        // The hub of this case has to be gone before the next round makes another.
        eng::Node::Destroy(hub->nodePtr());
        h().Step();
    }
}

// Walks one view through 未知, 初始化, 开启 and 关闭. The same view is first used as a plain widget and
// then as a UI view, because only the latter announces itself through EventHub::OnViewActive.
TEST_F(StartupTest, ViewBaseLifeCycle) {
    eng::Node* n = scene().CreateNode("Widget");
    n->AddComponent<eng::Canvas>();
    auto* w = n->AddComponent<ProbeView>();
    int raised = 0;
    // Counts only events that carry this view, so events from other views cannot disturb the
    // totals.
    EventHub::OnViewActive.Add([&](ViewBase* v) { raised += v == w; });

    EXPECT_EQ(w->GetStatu(), ViewStatu::未知);
    EXPECT_EQ(w->GetDepth(), ViewDepth::None);
    w->Init(nullptr);
    EXPECT_EQ(w->GetStatu(), ViewStatu::初始化);
    EXPECT_FALSE(n->activeSelf()) << "hidden after Init even though it was shown";
    EXPECT_EQ(w->canvas(), n->GetComponent<eng::Canvas>());
    w->Open(nullptr);
    w->Close();
    EXPECT_EQ(raised, 0) << "a widget raises nothing";

    w->SetIsUIView(true);
    w->Open(nullptr);
    // Opening and closing both raise the event, so the count is 1 here and 2 after the Close
    // below.
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(n->activeSelf());
    w->Close();
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(w->GetStatu(), ViewStatu::关闭);

    // Drops the calls recorded so far, so that the list below holds only what ReView triggers: a
    // second Init followed by Open.
    w->calls.clear();
    w->ReView(nullptr);
    EXPECT_EQ(w->calls, (std::vector<std::string>{"Init", "Open(shown)"})) << "the handlers of the first Init stay";
    EXPECT_EQ(w->GetStatu(), ViewStatu::开启);
    // The record a screen keeps is its own type or nothing.
    struct Other : ViewData {};
    // A plain ViewData is not an Other, so the conversion yields null instead of a mistyped
    // pointer.
    EXPECT_EQ(ViewDataAs<Other>(std::make_shared<ViewData>()), nullptr);
}

TEST_F(StartupTest, CleanListenersReachInactiveChildren) {
    eng::Node* n = scene().CreateNode("Screen");
    auto* v = n->AddComponent<ProbeView>();
    eng::Node* hidden = n->AddChild("hidden");
    hidden->SetActive(false);
    // The button sits two levels down under a switched-off node, so a search that covers only
    // direct or active children would miss it.
    auto* b = hidden->AddChild("btn")->AddComponent<eng::Button>();
    auto* t = n->AddChild("tg")->AddComponent<eng::Toggle>();
    b->onClick.AddListener([] {});
    t->onValueChanged.AddListener([](bool) {});
    v->CleanButtonListener();
    EXPECT_EQ(b->onClick.listenerCount(), 0u);
    // The button sweep must leave toggles alone; each kind has its own call.
    EXPECT_EQ(t->onValueChanged.listenerCount(), 1u);
    v->CleanToggleListener();
    EXPECT_EQ(t->onValueChanged.listenerCount(), 0u);
}

class Solo final : public MonoSingleton<Solo> {
public:
    // The test below expects this text both as the name of the created object and at the end of
    // the error lines.
    static constexpr const char* kClassName = "Solo";
    const char* TypeName() const override { return kClassName; }
};

TEST_F(StartupTest, SingletonFindsOrCreatesItsOneInstance) {
    // None in the scene: a new object named after the type.
    Solo* made = Solo::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->node().name(), "Solo");
    EXPECT_EQ(Solo::Instance(), made);

    // Destroyed: the slot empties and the next call makes a fresh one.
    eng::Node::Destroy(made->nodePtr());
    h().Step();
    // Existing only looks, while Instance would create an object and hide the fact that the slot
    // is empty.
    EXPECT_EQ(Solo::Existing(), nullptr);
    Solo* fresh = Solo::Instance();
    ASSERT_NE(fresh, nullptr);
    // Clears the scene again, so the next case finds exactly the two objects it adds.
    eng::Node::Destroy(fresh->nodePtr());
    h().Step();

    // Two in the scene: the first found, with the error line.
    Solo* first = scene().CreateNode("a")->AddComponent<Solo>();
    scene().CreateNode("b")->AddComponent<Solo>();
    {
        eng::LogCapture log;
        // With duplicates the call still returns a usable instance, the one created first, and
        // only reports the surplus.
        EXPECT_EQ(Solo::Instance(), first);
        EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "场景中存在的单例数量>1Solo"));
    }
    eng::Node::Destroy(scene().root().Find("a"));
    eng::Node::Destroy(scene().root().Find("b"));
    h().Step();

    // An object of that name without the component: error, nothing made.
    scene().CreateNode("Solo");
    eng::LogCapture log;
    EXPECT_EQ(Solo::Instance(), nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "场景中单例物体所挂载的物体Solo"));
    // The node called "Solo" must not be given the component as a side effect of the failed
    // lookup.
    EXPECT_EQ(scene().FindComponents<Solo>().size(), 0u);
}

}  // namespace
