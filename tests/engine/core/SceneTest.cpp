/*
 * Drives scenes by hand, one frame at a time, to check the life cycle of nodes, tree edits,
 * layout, coroutines and timers, with short checks of the wall clock and random numbers beside
 * them. Frame moves Time forward and then ticks the scene, while components and callbacks note
 * what happened in variables owned by the test. Time, WallClock and Random hold state for the
 * whole process, so tests that depend on their values reset, fix or seed them first.
 */
#include "engine/core/Coroutine.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/WallClock.hpp"
#include "engine/core/Random.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace eng;

namespace {

// Writes each life cycle call into a log it does not own, so the test can compare the exact order
// and also see calls that did not come.
struct Recorder final : Component {
    std::vector<std::string>* log;
    std::string tag;
    Recorder(std::vector<std::string>* l, std::string t) : log(l), tag(std::move(t)) {}
    void Awake() override { log->push_back(tag + ":Awake"); }
    void OnEnable() override { log->push_back(tag + ":OnEnable"); }
    void Start() override { log->push_back(tag + ":Start"); }
    void Update() override { log->push_back(tag + ":Update"); }
    void OnDisable() override { log->push_back(tag + ":OnDisable"); }
    void OnDestroy() override { log->push_back(tag + ":OnDestroy"); }
};

// Time moves first, so waits and timers looked at in the tick are measured against the end of the
// dt just passed.
void Frame(Scene& scene, float dt = 1.f / 60.f) {
    Time::Advance(dt);
    scene.Tick();
}

}  // namespace

TEST(Node, LifeCycleRunsInOrderAndFollowsActivation) {
    Time::Reset();
    std::vector<std::string> log;  // outlives the scene, whose end still calls OnDisable
    Scene scene;
    Node* n = scene.CreateNode("a");
    n->AddComponent<Recorder>(&log, "a");
    // On an active node Awake and OnEnable run inside AddComponent, while Start waits for the
    // first tick.
    EXPECT_EQ(log, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
    Frame(scene);
    EXPECT_EQ(log.back(), "a:Update");
    EXPECT_EQ(log[2], "a:Start");
    log.clear();
    n->SetActive(false);
    Frame(scene);
    EXPECT_EQ(log, (std::vector<std::string>{"a:OnDisable"}));
    log.clear();
    n->SetActive(true);
    Frame(scene);
    // Showing the node again repeats OnEnable but neither Awake nor Start, which run once in a
    // component's life.
    EXPECT_EQ(log, (std::vector<std::string>{"a:OnEnable", "a:Update"}));
    log.clear();
    // The Ref turns false when the node goes, whereas the raw pointer n must not be used after the
    // next frame.
    Ref<Node> ref(n);
    Node::Destroy(n);
    EXPECT_TRUE(ref) << "destruction waits for the end of the frame";
    Frame(scene);
    EXPECT_FALSE(ref);
    EXPECT_EQ(log, (std::vector<std::string>{"a:OnDisable", "a:OnDestroy"}));
}

TEST(Node, AwakeWaitsUntilTheNodeIsFirstActive) {
    std::vector<std::string> log;  // outlives the scene, whose end still calls OnDisable
    Scene scene;
    Node* parent = scene.CreateNode("p");
    // Hidden before the child gets its component, so the child is inactive through its parent
    // although its own flag was never changed.
    parent->SetActive(false);
    Node* child = parent->AddChild("c");
    child->AddComponent<Recorder>(&log, "c");
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(child->activeInHierarchy());
    parent->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"c:Awake", "c:OnEnable"}));
}

TEST(Node, FindSiblingOrderAndReparenting) {
    Scene scene;
    Node* root = scene.CreateNode("root");
    Node* a = root->AddChild("a");
    Node* b = root->AddChild("b");
    Node* c = a->AddChild("c");
    // The path is relative to the node asked, with one name per level, and a missing step gives
    // null.
    EXPECT_EQ(root->Find("a/c"), c);
    EXPECT_EQ(root->Find("a/x"), nullptr);
    EXPECT_EQ(root->Find("b"), b);
    c->SetParent(b);
    EXPECT_EQ(root->Find("b/c"), c);
    EXPECT_EQ(a->childCount(), 0u);
    Node* d = b->AddChild("d");
    EXPECT_EQ(d->GetSiblingIndex(), 1);
    // Moving d to the front pushes c to index 1, which is already last, so SetAsLastSibling then
    // leaves the order as it is.
    d->SetSiblingIndex(0);
    EXPECT_EQ(b->child(0), d);
    c->SetAsLastSibling();
    EXPECT_EQ(b->child(1), c);
    // The root is an ancestor of c (root, b, c), so the move would close a loop.
    EXPECT_FALSE(root->SetParent(c)) << "a cycle is refused";
}

TEST(Node, WorldRectFollowsAnchorsPivotScaleAndRotation) {
    Scene scene;
    scene.SetCanvasSize({1080, 1920});
    Node* panel = scene.CreateNode("panel");
    panel->rect.Stretch();
    Node* box = panel->AddChild("box");
    box->rect.anchorMin = box->rect.anchorMax = {1, 0};  // bottom-right corner
    box->rect.pivot = {1, 0};
    box->rect.sizeDelta = {200, 100};
    box->rect.anchoredPosition = {-10, 20};
    // The anchor lies at (1080, 0) and the offset (-10, 20) puts the pivot at (1070, 20). With the
    // pivot in the bottom-right corner the box covers x 870 to 1070 and y 20 to 120.
    EXPECT_EQ(box->WorldPosition(), Vec2(1070, 20));
    EXPECT_TRUE(box->ContainsWorldPoint({1000, 50}));
    EXPECT_FALSE(box->ContainsWorldPoint({1075, 50}));
    // Scaling works about the pivot, so the box now covers x 670 to 1070 and y 20 to 220.
    box->rect.localScale = {2, 2, 1};
    EXPECT_TRUE(box->ContainsWorldPoint({700, 200}));
    box->rect.localScale = {1, 1, 1};
    box->rect.localEuler.z = 90;  // a quarter turn anticlockwise about its bottom-right corner
    // The turned box covers x 970 to 1070 and y -180 to 20: its width now hangs below the pivot,
    // and the point that was inside before is above it.
    EXPECT_TRUE(box->ContainsWorldPoint({1060, -50}));
    EXPECT_FALSE(box->ContainsWorldPoint({1000, 50}));
    Node* stretched = panel->AddChild("s");
    stretched->rect.anchorMin = {0, 0};
    stretched->rect.anchorMax = {0.5f, 1};
    // On a stretched axis sizeDelta is added to the anchored span: 0.5 * 1080 - 40 = 500 wide, and
    // 1920 + 0 high.
    stretched->rect.sizeDelta = {-40, 0};
    EXPECT_EQ(stretched->Size(), Vec2(500, 1920));
}

namespace {
// Leaves a mark after each kind of wait: the unscaled time after the real-time wait, then -1, -2
// and -3. The marks show how far Run came and in which order.
struct Sequencer final : Component {
    std::vector<double>* marks;
    explicit Sequencer(std::vector<double>* m) : marks(m) {}
    Task Run() {
        co_await WaitForSecondsRealtime(1.f);
        marks->push_back(Time::unscaledTime());
        co_await NextFrame();
        marks->push_back(-1);
        // Run stays suspended until Child has finished, so -3 can only follow -2.
        co_await Child();
        marks->push_back(-3);
    }
    Task Child() {
        co_await WaitForSeconds(0.5f);
        marks->push_back(-2);
    }
};
}  // namespace

TEST(Coroutine, RealtimeWaitResumesOnTheFramePassingItAndIgnoresTimeScale) {
    Time::Reset();
    // At a quarter of the speed, 60 frames are one real second but only 0.25 s of scaled time, so
    // a wait on the wrong clock would not end on time.
    Time::SetTimeScale(0.25f);
    std::vector<double> marks;
    Scene scene;
    auto* s = scene.CreateNode("n")->AddComponent<Sequencer>(&marks);
    s->StartCoroutine(s->Run());
    // 59 frames make about 0.983 s, just short of the wait; the 60th passes it.
    for (int i = 0; i < 59; ++i) Frame(scene, 1.f / 60.f);
    EXPECT_TRUE(marks.empty());
    Frame(scene, 1.f / 60.f);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_NEAR(marks[0], 1.0, 1e-6);
    Frame(scene);
    EXPECT_EQ(marks.size(), 2u);
    Time::SetTimeScale(1);
    // Child waits 0.5 s of scaled time. At normal speed 40 frames give about 0.67 s, enough for it
    // and for the rest of Run.
    for (int i = 0; i < 40; ++i) Frame(scene);
    EXPECT_EQ(marks, (std::vector<double>{marks[0], -1, -2, -3}));
    EXPECT_EQ(scene.coroutineCount(), 0u);
}

TEST(Coroutine, StopsWhenItsNodeIsHiddenOrDestroyed) {
    Time::Reset();
    std::vector<double> marks;
    Scene scene;
    Node* n = scene.CreateNode("n");
    auto* s = n->AddComponent<Sequencer>(&marks);
    s->StartCoroutine(s->Run());
    Frame(scene, 0.5f);
    // Hiding the node ends the coroutine for good. After it is shown again the clock goes far past
    // the 1 s wait, yet nothing resumes.
    n->SetActive(false);
    Frame(scene, 1.f);
    n->SetActive(true);
    Frame(scene, 1.f);
    EXPECT_TRUE(marks.empty());
    EXPECT_EQ(scene.coroutineCount(), 0u);
    s->StartCoroutine(s->Run());
    Node::Destroy(n);
    // The node goes only at the end of this frame, and its 2 s pass the wait, but the coroutine
    // must not resume even in that last frame.
    Frame(scene, 2.f);
    EXPECT_TRUE(marks.empty());
}

TEST(WallClock, FixedClockMovesToTomorrow) {
    // The time is in milliseconds and the offset in seconds, so 3600 turns midnight UTC into hour
    // 1 of the same day.
    WallClock::SetFixed(int64_t(1766448000) * 1000, 3600);  // 2025-12-23 00:00 UTC
    auto c = WallClock::NowLocalCivil();
    EXPECT_EQ(c.year, 2025);
    EXPECT_EQ(c.month, 12);
    EXPECT_EQ(c.day, 23);
    EXPECT_EQ(c.hour, 1);
    WallClock::AdvanceSeconds(86400);
    EXPECT_EQ(WallClock::NowLocalCivil().day, 24);
    WallClock::UseSystem();
}

TEST(Random, SeededRangeIsRepeatableAndExclusive) {
    Random::Seed(7);
    std::vector<int> a;
    for (int i = 0; i < 50; ++i) a.push_back(Random::Range(0, 3));
    Random::Seed(7);
    // The same seed must give the same 50 values in the same order.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Random::Range(0, 3), a[size_t(i)]);
    for (int v : a) EXPECT_TRUE(v >= 0 && v < 3);
    // An empty range returns its lower bound.
    EXPECT_EQ(Random::Range(5, 5), 5);
}

TEST(RepeatingTimer, RunsNowThenEveryPeriodUntilCancelled) {
    Time::Reset();
    Scene scene;
    Node* n = scene.CreateNode("n");
    auto* c = n->AddComponent<Component>();
    std::vector<double> runs;
    c->InvokeRepeating("tick", 0, 1, [&] { runs.push_back(Time::time()); });
    ASSERT_EQ(runs.size(), 1u) << "a zero delay runs inside the call";
    EXPECT_TRUE(c->IsInvoking("tick"));
    EXPECT_FALSE(c->IsInvoking("other"));
    for (int i = 0; i < 150; ++i) Frame(scene, 1.f / 60.f);  // 2.5 s
    EXPECT_EQ(runs.size(), 3u) << "at 0, 1 and 2 s";
    // A hidden node keeps its timer: the menu's countdown runs whatever is shown.
    n->SetActive(false);
    // The clock goes from 2.5 s to 3.5 s and passes the run due at 3 s.
    Frame(scene, 1.f);
    EXPECT_EQ(runs.size(), 4u);
    // A long frame runs it once, not once per missed period.
    Frame(scene, 5.f);
    EXPECT_EQ(runs.size(), 5u);
    c->CancelInvoke("tick");
    EXPECT_FALSE(c->IsInvoking("tick"));
    Frame(scene, 3.f);
    EXPECT_EQ(runs.size(), 5u);
}

TEST(RepeatingTimer, RescheduleReplacesDelayedStartAndDestroyedOwnerDrops) {
    Time::Reset();
    Scene scene;
    Node* n = scene.CreateNode("n");
    auto* c = n->AddComponent<Component>();
    int a = 0, b = 0;
    c->InvokeRepeating("t", 0.5f, 1, [&] { ++a; });
    // A second timer of the same name on the same component replaces the first, so the callback
    // counting a never runs.
    c->InvokeRepeating("t", 0.5f, 1, [&] { ++b; });
    EXPECT_EQ(a + b, 0) << "a positive delay waits";
    Frame(scene, 0.6f);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    // A timer that cancels itself from inside its own run.
    int self = 0;
    // Set at 0.6 s and so due at 0.7 s. The callback removes its own timer while that timer is
    // being run, which the scene has to cope with.
    c->InvokeRepeating("once", 0.1f, 1, [&] {
        ++self;
        c->CancelInvoke("once");
    });
    Frame(scene, 0.2f);
    Frame(scene, 2.f);
    EXPECT_EQ(self, 1);
    Node::Destroy(n);
    // A frame of no length carries out the destruction. The 2 s frame after it would otherwise run
    // the timer again.
    Frame(scene, 0.f);
    Frame(scene, 2.f);
    EXPECT_EQ(b, 2) << "ran at 1.5 s (the long frame), then never after the owner went";
    EXPECT_EQ(scene.timerCount(), 0u);
}
