/*
 * Checks an object pool that builds objects from a named template under a parent, parks returned
 * ones under an inactive holder node, and hands parked ones out again from the front of the queue.
 * The fixture makes a GameHub first, because the holder is a child of the hub's node. Tests call
 * Get or GetView, give objects back through Collect or Clear, and then compare node identity,
 * parents, counts and the log. The last test gets its pool from JSON instead of fields set by
 * hand.
 */
#include "game/shell/PoolManager.hpp"
#include "game/shell/ScreenClickEffect.hpp"
#include "tests/game/shell/ShellFixture.hpp"

namespace {

class PoolManagerTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        hub_ = MakeHub();
        list_ = hub_->node().AddChild("list");
        pool_.templateName = "Plain";
        pool_.parent = list_;
    }
    // Lists parked nodes in the pool's own order; the first entry is the next one handed out.
    std::vector<eng::Node*> Parked() const {
        std::vector<eng::Node*> out;
        for (const auto& r : pool_._inactivePool) out.push_back(r.Get());
        return out;
    }
    GameHub* hub_ = nullptr;
    eng::Node* list_ = nullptr;
    PoolManager pool_;
};

TEST_F(PoolManagerTest, HandsOutTheOldestParkedObjectFirst) {
    eng::Node* a = pool_.Get();
    eng::Node* b = pool_.Get();
    ASSERT_TRUE(a && b && a != b);
    EXPECT_EQ(a->parent(), list_);
    // Giving back b before a makes b the longest parked, so the next Get must return b although a
    // was created first.
    pool_.Collect(b);
    pool_.Collect(a);
    eng::Node* holder = hub_->node().Find("Inactive");
    ASSERT_NE(holder, nullptr);
    EXPECT_FALSE(holder->activeSelf());
    EXPECT_EQ(a->parent(), holder);
    EXPECT_FALSE(a->activeInHierarchy());
    EXPECT_EQ(pool_.Get(), b);
    EXPECT_EQ(b->parent(), list_);
}

TEST_F(PoolManagerTest, ClearGivesBackMostRecentFirstAndTheyComeBackInThatOrder) {
    eng::Node* a = pool_.Get();
    eng::Node* b = pool_.Get();
    eng::Node* c = pool_.Get();
    pool_.Clear();
    EXPECT_EQ(pool_.activeCount(), 0u);
    // Clear works from the latest hand-out backwards: a, b, c are parked as c, b, a, and the queue
    // then gives c out first.
    EXPECT_EQ(Parked(), (std::vector<eng::Node*>{c, b, a}));
    EXPECT_EQ(pool_.Get(), c);
    EXPECT_EQ(pool_.Get(), b);
    EXPECT_EQ(pool_.Get(), a);
    EXPECT_EQ(list_->childCount(), 3u) << "nothing new was made";
}

TEST_F(PoolManagerTest, WidgetsAreInitialisedOnceAndOpenedOnEveryHandOut) {
    PoolManager cells;
    cells.templateName = "Cell";
    cells.parent = list_;
    auto data = std::make_shared<ViewData>();
    auto* first = dynamic_cast<ProbeView*>(cells.GetView("Cell", data));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->calls, (std::vector<std::string>{"RegisterButtons", "RegisterEvent", "RegisterToggle", "Init",
                                                      "Open(shown)"}));
    cells.Collect(static_cast<ViewBase*>(first));
    EXPECT_EQ(first->GetStatu(), ViewStatu::关闭);
    // Emptying the record leaves only the second hand-out visible; a lone Open proves that
    // handlers are not registered again on reuse.
    first->calls.clear();
    auto again = std::make_shared<ViewData>();
    EXPECT_EQ(cells.GetView("Cell", again), first);
    EXPECT_EQ(first->calls, (std::vector<std::string>{"Open(shown)"}));
    EXPECT_EQ(first->lastData, again);

    // A plain give-back closes the widget after parking it.
    cells.Collect(first->nodePtr());
    EXPECT_EQ(first->GetStatu(), ViewStatu::关闭);
    EXPECT_EQ(first->node().parent()->name(), "Inactive");
}

TEST_F(PoolManagerTest, ANewParentStaysForLaterRequests) {
    eng::Node* other = hub_->node().AddChild("other");
    eng::Node* a = pool_.Get(other);
    // No parent is passed here, yet b lands under other, because the previous call replaced the
    // pool's parent.
    eng::Node* b = pool_.Get();
    EXPECT_EQ(a->parent(), other);
    EXPECT_EQ(b->parent(), other);
}

TEST_F(PoolManagerTest, AllPoolsShareOneHolder) {
    PoolManager second;
    second.templateName = "Plain";
    second.parent = list_;
    // Both pools have to park something, otherwise the holder might be missing for one of them.
    pool_.Collect(pool_.Get());
    second.Collect(second.Get());
    int holders = 0;
    for (const auto& child : hub_->node().children()) holders += child->name() == "Inactive";
    EXPECT_EQ(holders, 1);
    EXPECT_EQ(pool_.inactive.Get(), second.inactive.Get());
}

TEST_F(PoolManagerTest, MisuseIsLoggedAndChangesNothing) {
    eng::LogCapture log;
    PoolManager empty;
    // Only the template is missing here and only the parent below, so each check is reached on its
    // own.
    empty.parent = list_;
    EXPECT_EQ(empty.Get(), nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "空预制体"));

    PoolManager orphan;
    orphan.templateName = "Plain";
    EXPECT_EQ(orphan.Get(), nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "没有父节点"));

    eng::Node* a = pool_.Get();
    pool_.Collect(a);
    log.Clear();
    // The object is already parked; accepting it twice would queue one node for two later callers.
    pool_.Collect(a);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Plain对象没有创建"));
    EXPECT_EQ(pool_.inactiveCount(), 1u);

    // The object lacks the widget asked for: it stays handed out.
    log.Clear();
    // This takes the parked a back out before finding it has no widget, so the caller gets null
    // while one object counts as active.
    EXPECT_EQ(pool_.GetView("Cell", nullptr), nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Plain对象没有挂载脚本"));
    EXPECT_EQ(pool_.activeCount(), 1u);
}

TEST_F(PoolManagerTest, LoadsFromATemplateWithAParentPath) {
    auto root = eng::Templates::Build(nlohmann::json::parse(R"({
        "name": "Screen",
        "components": [{"type": "ScreenClickEffect",
                        "clickEffPool": {"template": {"name": "Dot"}, "parent": "content"}}],
        "children": [{"name": "content"}]})"), "inline");
    ASSERT_NE(root, nullptr);
    auto* effect = root->GetComponent<ScreenClickEffect>();
    ASSERT_NE(effect, nullptr);
    // The parent path is resolved inside the template's own tree while building, before the tree
    // joins the scene.
    EXPECT_EQ(effect->clickEffPool.parent.Get(), root->Find("content"));
    eng::Node* screen = hub_->node().AdoptChild(std::move(root));
    eng::Node* dot = effect->clickEffPool.Get();
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->name(), "Dot");
    EXPECT_EQ(dot->parent(), screen->Find("content"));
}

}  // namespace
