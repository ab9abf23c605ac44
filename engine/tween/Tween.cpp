/*
 * Creates tweens, keeps the running ones in one list and advances them each frame. The property
 * factories wrap a value in a getter and a setter over up to four floats, and Make turns these
 * into a Tweener and registers it; the first registration also hooks Update into the scene's
 * frame, after the normal update. Update walks a snapshot of the list, then drops what has ended
 * or been put into a sequence. KillAll, IsTweening and ActiveCount scan the same list and treat a
 * sequence as one tween.
 */
#include "engine/tween/Tween.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Image.hpp"

#include <algorithm>
#include <vector>

namespace eng {

namespace {

// The running list shares ownership, so a tween plays on when the caller drops the pointer it was
// given. The updating flag is set while Update walks the snapshot and turns a call from inside
// that walk into a no-op.
struct Manager {
    std::vector<std::shared_ptr<TweenBase>> running;
    std::vector<std::shared_ptr<TweenBase>> frame;  // this frame's snapshot, reused
    bool hookRegistered = false;
    bool updating = false;
};

Manager& M() {
    static Manager manager;
    return manager;
}

using TV = Tweener::Value;

/// Getter and setter over a weak reference: reads fail and writes are skipped once `object` is gone.
template <class T, class Read, class Write>
std::pair<Tweener::Getter, Tweener::Setter> Access(T* object, Read read, Write write) {
    // Both lambdas hold their own copy of the reference, so neither keeps the object alive, and
    // the false result is how the tween learns that it is gone.
    Ref<T> ref(object);
    Tweener::Getter get = [ref, read](TV& v) {
        T* o = ref.Get();
        if (!o) return false;
        read(*o, v);
        return true;
    };
    Tweener::Setter set = [ref, write](const TV& v) {
        if (T* o = ref.Get()) write(*o, v);
    };
    return {std::move(get), std::move(set)};
}

// The local position is the pivot's place in the parent's space; it is written through
// anchoredPosition so it holds whatever the anchors are.
Vec2 LocalPosition(const Node& n) {
    if (!n.parent()) return n.rect.anchoredPosition;
    Affine m = n.LocalToParent();
    return {m.tx, m.ty};
}

// Adds the distance still missing instead of setting the value: with the pivot at 100,
// anchoredPosition.x at 20 and a goal of 150, x becomes 20 + 50 = 70. A null axis is left alone,
// which lets MoveXTo and MoveYTo run on one node together.
void SetLocalPosition(Node& n, const float* x, const float* y) {
    Vec2 now = LocalPosition(n);
    if (x) n.rect.anchoredPosition.x += *x - now.x;
    if (y) n.rect.anchoredPosition.y += *y - now.y;
}

}  // namespace

void Tween::Register(const std::shared_ptr<TweenBase>& tween) {
    Manager& m = M();
    // One hook serves the whole run. Reset leaves the flag set, because a second hook would
    // advance the tweens twice a frame.
    if (!m.hookRegistered) {
        m.hookRegistered = true;
        Scene::AddGlobalFrameHook(FramePhase::AfterUpdate, [] { Tween::Update(); });
    }
    m.running.push_back(tween);
}

// Common end of the factories that animate values. The component count says how many of the four
// floats are in use, and the target is recorded for lookups by object; it is null for the To and
// Value forms.
std::shared_ptr<Tweener> Tween::Make(Object* target, int components, Tweener::Getter get, Tweener::Setter set,
                                     Tweener::Value end, float duration) {
    auto t = std::make_shared<Tweener>(Tweener::Key{}, components, std::move(get), std::move(set), end, duration);
    t->SetTargetImpl(target);
    Register(t);
    return t;
}

// Stands in for a real tween when an argument is missing, so callers can chain settings on the
// result without a null check. It is not registered, so Update does not advance it.
std::shared_ptr<Tweener> Tween::Inert(const char* factory) {
    Log::Error("Tween", fmt::format("{}: no target; the tween does nothing", factory));
    auto t = std::make_shared<Tweener>(Tweener::Key{}, 0, nullptr, nullptr, TV{}, 0.f);
    t->MakeInert();
    return t;
}

std::shared_ptr<Tweener> Tween::ScaleTo(Node* node, Vec3 scale, float duration) {
    if (!node) return Inert("ScaleTo");
    auto [get, set] = Access(
        node, [](Node& n, TV& v) { v = {n.rect.localScale.x, n.rect.localScale.y, n.rect.localScale.z, 0}; },
        [](Node& n, const TV& v) { n.rect.localScale = {v[0], v[1], v[2]}; });
    return Make(node, 3, get, set, {scale.x, scale.y, scale.z, 0}, duration);
}

std::shared_ptr<Tweener> Tween::ScaleTo(Node* node, float scale, float duration) {
    return ScaleTo(node, Vec3{scale, scale, scale}, duration);
}

std::shared_ptr<Tweener> Tween::MoveTo(Node* node, Vec2 position, float duration) {
    if (!node) return Inert("MoveTo");
    auto [get, set] = Access(
        node, [](Node& n, TV& v) { Vec2 p = LocalPosition(n); v = {p.x, p.y, 0, 0}; },
        [](Node& n, const TV& v) { SetLocalPosition(n, &v[0], &v[1]); });
    return Make(node, 2, get, set, {position.x, position.y, 0, 0}, duration);
}

std::shared_ptr<Tweener> Tween::MoveXTo(Node* node, float x, float duration) {
    if (!node) return Inert("MoveXTo");
    auto [get, set] = Access(
        node, [](Node& n, TV& v) { v[0] = LocalPosition(n).x; },
        [](Node& n, const TV& v) { SetLocalPosition(n, &v[0], nullptr); });
    return Make(node, 1, get, set, {x, 0, 0, 0}, duration);
}

std::shared_ptr<Tweener> Tween::MoveYTo(Node* node, float y, float duration) {
    if (!node) return Inert("MoveYTo");
    auto [get, set] = Access(
        node, [](Node& n, TV& v) { v[0] = LocalPosition(n).y; },
        [](Node& n, const TV& v) { SetLocalPosition(n, nullptr, &v[0]); });
    return Make(node, 1, get, set, {y, 0, 0, 0}, duration);
}

// Works on the stored anchoredPosition, where MoveTo works on the pivot's place in the parent's
// space; the two agree on a node without a parent.
std::shared_ptr<Tweener> Tween::AnchorPosTo(Node* node, Vec2 position, float duration) {
    if (!node) return Inert("AnchorPosTo");
    auto [get, set] = Access(
        node, [](Node& n, TV& v) { v = {n.rect.anchoredPosition.x, n.rect.anchoredPosition.y, 0, 0}; },
        [](Node& n, const TV& v) { n.rect.anchoredPosition = {v[0], v[1]}; });
    return Make(node, 2, get, set, {position.x, position.y, 0, 0}, duration);
}

std::shared_ptr<Tweener> Tween::AnchorPosXTo(Node* node, float x, float duration) {
    if (!node) return Inert("AnchorPosXTo");
    auto [get, set] = Access(
        node, [](Node& n, TV& v) { v[0] = n.rect.anchoredPosition.x; },
        [](Node& n, const TV& v) { n.rect.anchoredPosition.x = v[0]; });
    return Make(node, 1, get, set, {x, 0, 0, 0}, duration);
}

std::shared_ptr<Tweener> Tween::AnchorPosYTo(Node* node, float y, float duration) {
    if (!node) return Inert("AnchorPosYTo");
    auto [get, set] = Access(
        node, [](Node& n, TV& v) { v[0] = n.rect.anchoredPosition.y; },
        [](Node& n, const TV& v) { n.rect.anchoredPosition.y = v[0]; });
    return Make(node, 1, get, set, {y, 0, 0, 0}, duration);
}

std::shared_ptr<Tweener> Tween::RotateTo(Node* node, Vec3 euler, float duration, RotateMode mode) {
    if (!node) return Inert("RotateTo");
    auto [get, set] = Access(
        node, [](Node& n, TV& v) { v = {n.rect.localEuler.x, n.rect.localEuler.y, n.rect.localEuler.z, 0}; },
        [](Node& n, const TV& v) { n.rect.localEuler = {v[0], v[1], v[2]}; });
    // The three Euler angles are handed over as separate numbers. The mode can still be set after
    // Make, because registering a tween does not advance it.
    auto t = Make(node, 3, get, set, {euler.x, euler.y, euler.z, 0}, duration);
    t->SetRotateMode(mode);
    return t;
}

// Alpha and fill are written clamped: an overshooting ease (OutBack) must not leave 0..1.
std::shared_ptr<Tweener> Tween::FadeTo(Graphic* graphic, float alpha, float duration) {
    if (!graphic) return Inert("FadeTo");
    auto [get, set] = Access(
        graphic, [](Graphic& g, TV& v) { v[0] = g.color.a; },
        [](Graphic& g, const TV& v) { g.color.a = Clamp01(v[0]); });
    return Make(graphic, 1, get, set, {alpha, 0, 0, 0}, duration);
}

std::shared_ptr<Tweener> Tween::FadeTo(CanvasGroup* group, float alpha, float duration) {
    if (!group) return Inert("FadeTo");
    auto [get, set] = Access(
        group, [](CanvasGroup& g, TV& v) { v[0] = g.alpha; },
        [](CanvasGroup& g, const TV& v) { g.alpha = Clamp01(v[0]); });
    return Make(group, 1, get, set, {alpha, 0, 0, 0}, duration);
}

// Writes all four channels, alpha included, so a FadeTo running on the same graphic would compete
// with it for color.a.
std::shared_ptr<Tweener> Tween::ColorTo(Graphic* graphic, Color color, float duration) {
    if (!graphic) return Inert("ColorTo");
    auto [get, set] = Access(
        graphic, [](Graphic& g, TV& v) { v = {g.color.r, g.color.g, g.color.b, g.color.a}; },
        [](Graphic& g, const TV& v) { g.color = {Clamp01(v[0]), Clamp01(v[1]), Clamp01(v[2]), Clamp01(v[3])}; });
    return Make(graphic, 4, get, set, {color.r, color.g, color.b, color.a}, duration);
}

std::shared_ptr<Tweener> Tween::FillTo(Image* image, float amount, float duration) {
    if (!image) return Inert("FillTo");
    auto [get, set] = Access(
        image, [](Image& i, TV& v) { v[0] = i.fillAmount; },
        [](Image& i, const TV& v) { i.fillAmount = Clamp01(v[0]); });
    return Make(image, 1, get, set, {amount, 0, 0, 0}, duration);
}

// The target is null and the getter reports success every time, so nothing here notices when an
// object captured by the functions goes away. The caller has to keep it alive or kill the tween in
// time.
std::shared_ptr<Tweener> Tween::To(std::function<float()> getter, std::function<void(float)> setter, float end,
                                   float duration) {
    if (!getter || !setter) return Inert("To");
    return Make(
        nullptr, 1, [getter](TV& v) { v[0] = getter(); return true; },
        [setter](const TV& v) { setter(v[0]); }, {end, 0, 0, 0}, duration);
}

std::shared_ptr<Tweener> Tween::To(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 end,
                                   float duration) {
    if (!getter || !setter) return Inert("To");
    return Make(
        nullptr, 2, [getter](TV& v) { Vec2 p = getter(); v = {p.x, p.y, 0, 0}; return true; },
        [setter](const TV& v) { setter({v[0], v[1]}); }, {end.x, end.y, 0, 0}, duration);
}

std::shared_ptr<Tweener> Tween::To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 end,
                                   float duration) {
    if (!getter || !setter) return Inert("To");
    return Make(
        nullptr, 3, [getter](TV& v) { Vec3 p = getter(); v = {p.x, p.y, p.z, 0}; return true; },
        [setter](const TV& v) { setter({v[0], v[1], v[2]}); }, {end.x, end.y, end.z, 0}, duration);
}

std::shared_ptr<Tweener> Tween::To(std::function<Color()> getter, std::function<void(Color)> setter, Color end,
                                   float duration) {
    if (!getter || !setter) return Inert("To");
    return Make(
        nullptr, 4, [getter](TV& v) { Color c = getter(); v = {c.r, c.g, c.b, c.a}; return true; },
        [setter](const TV& v) { setter({v[0], v[1], v[2], v[3]}); }, {end.r, end.g, end.b, end.a}, duration);
}

// The getter hands back the given start instead of reading anything, so the start does not depend
// on when the tween begins.
std::shared_ptr<Tweener> Tween::Value(float from, float to, float duration, std::function<void(float)> onValue) {
    if (!onValue) return Inert("Value");
    return Make(
        nullptr, 1, [from](Tweener::Value& v) { v[0] = from; return true; },
        [onValue](const Tweener::Value& v) { onValue(v[0]); }, {to, 0, 0, 0}, duration);
}

std::shared_ptr<Sequence> Tween::NewSequence() {
    auto s = std::make_shared<Sequence>(Sequence::Key{});
    Register(s);
    return s;
}

// A tween of zero components with nothing to read or write: its duration is the wait and its
// completion runs the function. With realtime set it is advanced by unscaled time, so a changed
// time scale does not stretch the wait.
std::shared_ptr<Tweener> Tween::DelayedCall(float seconds, std::function<void()> fn, bool realtime) {
    auto t = Make(nullptr, 0, nullptr, nullptr, Tweener::Value{}, seconds);
    t->realtime_ = realtime;
    t->onComplete_ = std::move(fn);
    return t;
}

int Tween::KillAll(const Object* target, bool complete) {
    if (!target) return 0;
    // A copy: completing one tween may start others (they are not killed by this call).
    auto list = M().running;
    int killed = 0;
    for (auto& t : list) {
        // Tweens inside a sequence are passed over; the sequence answers for them through
        // Animates, so one matching tween takes down the whole sequence and counts as one.
        // IsActive is asked at each turn because completing an earlier tween may have ended this
        // one.
        if (t->IsNested() || !t->IsActive() || !t->Animates(target)) continue;
        t->Kill(complete);
        ++killed;
    }
    return killed;
}

bool Tween::IsTweening(const Object* target) {
    if (!target) return false;
    for (auto& t : M().running)
        if (!t->IsNested() && t->IsActive() && t->Animates(target)) return true;
    return false;
}

int Tween::ActiveCount() {
    int n = 0;
    for (auto& t : M().running)
        if (!t->IsNested() && t->IsActive()) ++n;
    return n;
}

void Tween::Update() {
    Manager& m = M();
    if (m.updating) return;
    m.updating = true;
    // Tweens made during this pass (by callbacks) wait for the next frame.
    m.frame.assign(m.running.begin(), m.running.end());
    const double scaled = Time::deltaTime();
    const double real = Time::unscaledDeltaTime();
    // Nesting is checked at the moment of the call, since an earlier callback in this pass may
    // have put the tween into a sequence.
    for (auto& t : m.frame)
        if (!t->IsNested()) t->Advance(t->realtime_ ? real : scaled);
    m.frame.clear();
    std::erase_if(m.running, [](const std::shared_ptr<TweenBase>& t) {
        return t->IsNested() || t->killed_ || t->completed_;
    });
    m.updating = false;
}

// Ends everything by flag, without calling Kill, so no completion callbacks run from here. The
// snapshot is marked but not cleared, because a callback inside Update may call this while the
// loop is still walking it.
void Tween::Reset() {
    Manager& m = M();
    for (auto& t : m.running) t->killed_ = true;
    for (auto& t : m.frame) t->killed_ = true;
    m.running.clear();
}

}  // namespace eng
