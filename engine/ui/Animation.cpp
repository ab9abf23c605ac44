/*
 * Loads keyframe clips from JSON and plays them on a node and the nodes below it. Loading keeps
 * only tracks with usable keys, sorted by time, which the later key search relies on. Play picks a
 * state, resets the per-track caches and poses the nodes at once; Update then advances the clock,
 * and Sample wraps it for looping clips and has Apply write each track's value to its node. The
 * caches are indexed like the current clip's tracks, so clip and caches must change together.
 */
#include "engine/ui/Animation.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/Resources.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Image.hpp"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

struct PropertyName {
    const char* name;
    AnimProperty property;
};
constexpr PropertyName kProperties[] = {
    {"position", AnimProperty::Position}, {"anchoredPosition", AnimProperty::AnchoredPosition},
    {"scale", AnimProperty::Scale},       {"rotation", AnimProperty::Rotation},
    {"alpha", AnimProperty::Alpha},       {"active", AnimProperty::Active},
    {"sprite", AnimProperty::Sprite}};

// Finds the anchor point relative to the parent's pivot. With a 200x100 parent, its pivot at (0.5,
// 0.5) and both anchors at (1, 1), parentMin is (-100, -50) and the result is (100, 50).
Vec2 AnchorReference(const Node& node) {
    const Node* parent = node.parent();
    Vec2 parentSize = node.ParentSize();
    // A parent that has no parent itself counts as having its pivot at (0, 0), whatever its rect
    // says.
    Vec2 parentPivot = parent && parent->parent() ? parent->rect.pivot : Vec2{0, 0};
    const RectTransform& r = node.rect;
    Vec2 parentMin{-parentPivot.x * parentSize.x, -parentPivot.y * parentSize.y};
    // With stretched anchors the node's own pivot picks the point between them: anchors 0 and 1
    // with pivot 0.25 give 0.25.
    Vec2 anchorRef{r.anchorMin.x + (r.anchorMax.x - r.anchorMin.x) * r.pivot.x,
                   r.anchorMin.y + (r.anchorMax.y - r.anchorMin.y) * r.pivot.y};
    return parentMin + anchorRef * parentSize;
}

// A key value: a number, [x, y] or [x, y, z]; a bool for Active.
bool ReadValue(const nlohmann::json& v, AnimProperty prop, Vec3& out) {
    if (prop == AnimProperty::Active && v.is_boolean()) {
        out = {v.get<bool>() ? 1.f : 0.f, 0, 0};
        return true;
    }
    if (v.is_number()) {
        float x = v.get<float>();
        // A single number scales uniformly and turns about z.
        out = prop == AnimProperty::Scale ? Vec3{x, x, 1} : prop == AnimProperty::Rotation ? Vec3{0, 0, x} : Vec3{x, 0, 0};
        return true;
    }
    if (v.is_array() && v.size() >= 2 && v.size() <= 3) {
        for (auto& e : v)
            if (!e.is_number()) return false;
        // A two-number scale keeps z at 1 rather than flattening the node to 0; other properties
        // get z 0.
        float dz = prop == AnimProperty::Scale ? 1.f : 0.f;
        out = {v[0].get<float>(), v[1].get<float>(), v.size() == 3 ? v[2].get<float>() : dz};
        return true;
    }
    return false;
}

}  // namespace

// Exact inverse of GetLocalPosition: with the anchor point at (100, 50), position (30, 20) is
// stored as anchoredPosition (-70, -30).
void SetLocalPosition(Node& node, Vec3 p) {
    node.rect.anchoredPosition = Vec2{p.x, p.y} - AnchorReference(node);
    node.rect.z = p.z;
}

Vec3 GetLocalPosition(const Node& node) {
    Vec2 xy = AnchorReference(node) + node.rect.anchoredPosition;
    return {xy.x, xy.y, node.rect.z};
}

// Anything but an object gives null. An unknown property or malformed value is logged and only
// that track or key is left out, so the rest of the clip still loads.
std::shared_ptr<AnimClip> AnimClip::FromJson(const nlohmann::json& j, const std::string& where) {
    ENG_FAIL_IF(!j.is_object(), nullptr, "Animation", "{}: a clip must be an object", where);
    auto clip = std::make_shared<AnimClip>();
    clip->name = j.value("name", std::string());
    clip->loop = j.value("loop", false);
    float lastKey = 0;
    const auto tracks = j.find("tracks");
    if (tracks != j.end() && tracks->is_array()) {
        for (const auto& t : *tracks) {
            if (!t.is_object()) continue;
            AnimTrack track;
            track.path = t.value("path", std::string());
            std::string prop = t.value("property", std::string());
            auto it = std::find_if(std::begin(kProperties), std::end(kProperties), [&](auto& p) { return prop == p.name; });
            if (it == std::end(kProperties)) {
                Log::Error("Animation", fmt::format("{}: clip {} has a track of unknown property '{}'", where, clip->name, prop));
                continue;
            }
            track.property = it->property;
            // On/off states and sprites have no in-between values, so these tracks are stepped
            // whatever the JSON says.
            track.stepped = t.value("step", false) || track.property == AnimProperty::Active ||
                            track.property == AnimProperty::Sprite;
            const auto keys = t.find("keys");
            if (keys == t.end() || !keys->is_array()) continue;
            for (const auto& k : *keys) {
                if (!k.is_object() || !k.contains("t") || !k["t"].is_number()) continue;
                AnimKey key;
                key.time = std::max(0.f, k["t"].get<float>());
                if (track.property == AnimProperty::Sprite) {
                    std::string name = k.value("v", std::string());
                    // An empty name makes a key without a sprite. A name that fails to load is
                    // logged but its key stays too, so in both cases Apply sets a null sprite at
                    // that time.
                    if (!name.empty()) {
                        key.sprite = Resources::LoadSprite(name, false);
                        if (!key.sprite)
                            Log::Error("Animation", fmt::format("{}: clip {} names missing sprite '{}'", where, clip->name, name));
                    }
                } else if (!k.contains("v") || !ReadValue(k["v"], track.property, key.value)) {
                    Log::Error("Animation", fmt::format("{}: clip {} has a malformed key on '{}'", where, clip->name, prop));
                    continue;
                }
                track.keys.push_back(std::move(key));
            }
            // Apply walks the keys in ascending time. The stable sort keeps keys of equal time in
            // file order, so the last one listed wins from that time on.
            std::stable_sort(track.keys.begin(), track.keys.end(), [](auto& a, auto& b) { return a.time < b.time; });
            if (track.keys.empty()) continue;
            lastKey = std::max(lastKey, track.keys.back().time);
            clip->tracks.push_back(std::move(track));
        }
    }
    // An explicit length wins over the last key: with keys up to 2 s and length 1.5, normal
    // playback never reaches the last key; with length 3 its value is held for a second.
    clip->length = j.contains("length") && j["length"].is_number() ? std::max(0.f, j["length"].get<float>()) : lastKey;
    return clip;
}

// Adding a known name replaces its clip and speed in place. A state already playing keeps its old
// ones until the next Play, which copies them.
void Animator::AddState(std::string name, std::shared_ptr<AnimClip> clip, float speed) {
    for (auto& s : states_)
        if (s.name == name) {
            s.clip = std::move(clip);
            s.speed = speed;
            return;
        }
    states_.push_back({std::move(name), std::move(clip), speed});
}

bool Animator::HasState(std::string_view name) const {
    return std::any_of(states_.begin(), states_.end(), [&](const State& s) { return s.name == name; });
}

// Restarts the state even when it is already current. An unknown name is logged and leaves the
// current playback untouched; a state without a clip is accepted but plays nothing.
bool Animator::Play(std::string_view name, float normalizedTime) {
    auto it = std::find_if(states_.begin(), states_.end(), [&](const State& s) { return s.name == name; });
    ENG_FAIL_IF(it == states_.end(), false, "Animation", "{}: no animation state '{}'",
                nodePtr() ? node().Path() : std::string("(detached)"), name);
    current_ = it->name;
    clip_ = it->clip;
    speed_ = it->speed;
    time_ = clip_ ? std::max(0.f, normalizedTime) * clip_->length : 0;
    playing_ = clip_ != nullptr;
    // Cached nodes belong to the previous clip's tracks, so they are dropped; clearing the flags
    // lets a missing node be reported once more per Play.
    targets_.assign(clip_ ? clip_->tracks.size() : 0, Ref<Node>());
    reported_.assign(targets_.size(), false);
    Sample();
    return true;
}

// The clock is not wrapped for looping clips, so this grows past 1: 5 s into a 2 s loop gives 2.5.
float Animator::normalizedTime() const { return clip_ && clip_->length > 0 ? time_ / clip_->length : 0; }

// Lists each clip once, in the order of the states, even when several states share it.
std::vector<std::shared_ptr<AnimClip>> Animator::clips() const {
    std::vector<std::shared_ptr<AnimClip>> out;
    for (auto& s : states_)
        if (s.clip && std::find(out.begin(), out.end(), s.clip) == out.end()) out.push_back(s.clip);
    return out;
}

// Measured in clip time, without the state's speed. An unknown name is logged; a state with no
// clip gives 0 silently.
float Animator::ClipLength(std::string_view name) const {
    for (auto& s : states_)
        if (s.name == name) return s.clip ? s.clip->length : 0.f;
    Log::Error("Animation", fmt::format("{}: no animation state '{}'", nodePtr() ? node().Path() : std::string(), name));
    return 0;
}

float Animator::FirstClipLength() const {
    auto all = clips();
    return all.empty() ? 0.f : all.front()->length;
}

// Plays the default state from its start on every enable; the HasState check keeps an unknown name
// from being logged as an error by Play.
void Animator::OnEnable() {
    if (!defaultState.empty() && HasState(defaultState)) Play(defaultState);
}

void Animator::Update() {
    if (!playing_ || !clip_) return;
    float dt = (useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()) * speed_;
    time_ += dt;
    // A step past the end is pulled back so the final pose is exact: at 0.95 s of a 1 s clip, a
    // 0.1 s step lands on 1, not 1.05.
    if (!clip_->loop && time_ >= clip_->length) {
        time_ = clip_->length;
        Sample();
        playing_ = false;
        return;
    }
    Sample();
}

Node* Animator::Target(const AnimTrack& track, size_t i) {
    // A node that has gone makes the cached reference empty, so the path is searched again.
    if (Node* n = targets_[i].Get()) return n;
    Node* n = track.path.empty() ? nodePtr() : node().Find(track.path);
    if (!n) {
        // The search repeats on every sample until the node turns up, but the error is logged only
        // once per Play.
        if (!reported_[i])
            Log::Error("Animation", fmt::format("{}: clip {} animates missing node '{}'", node().Path(), clip_->name, track.path));
        reported_[i] = true;
        return nullptr;
    }
    targets_[i] = n;
    return n;
}

void Animator::Sample() {
    if (!clip_ || !nodePtr()) return;
    float t = time_;
    // Time 5 in a 2 s loop samples at 1. A zero length is left out because fmod by zero gives NaN.
    if (clip_->loop && clip_->length > 0) t = std::fmod(t, clip_->length);
    for (size_t i = 0; i < clip_->tracks.size(); ++i) Apply(clip_->tracks[i], i, t);
}

void Animator::Apply(const AnimTrack& track, size_t i, float t) {
    if (track.keys.empty()) return;
    Node* n = Target(track, i);
    if (!n) return;
    // The key at or before t, and the one after it.
    size_t k = 0;
    while (k + 1 < track.keys.size() && track.keys[k + 1].time <= t) ++k;
    const AnimKey& a = track.keys[k];
    Vec3 v = a.value;
    // Keys at 1 s (value 0) and 3 s (value 10) give 2.5 at 1.5 s, a quarter of the way. Past the
    // last key its value is held.
    if (!track.stepped && k + 1 < track.keys.size() && t > a.time) {
        const AnimKey& b = track.keys[k + 1];
        float span = b.time - a.time;
        v = Lerp(a.value, b.value, span > 0 ? (t - a.time) / span : 1.f);
    } else if (t < a.time) {
        v = a.value;  // before the first key: hold it
    }
    switch (track.property) {
        case AnimProperty::Position: SetLocalPosition(*n, v); break;
        case AnimProperty::AnchoredPosition: n->rect.anchoredPosition = {v.x, v.y}; break;
        case AnimProperty::Scale: n->rect.localScale = v; break;
        case AnimProperty::Rotation: n->rect.localEuler = v; break;
        case AnimProperty::Alpha:
            // A canvas group takes precedence over a graphic on the same node; with neither, the
            // track does nothing.
            if (auto* g = n->GetComponent<CanvasGroup>())
                g->alpha = v.x;
            else if (auto* gr = n->GetComponent<Graphic>())
                gr->color.a = v.x;
            break;
        case AnimProperty::Active:
            // This runs on every sample, so SetActive is called only when the state really
            // changes.
            if (n->activeSelf() != (v.x > 0.5f)) n->SetActive(v.x > 0.5f);
            break;
        case AnimProperty::Sprite:
            // Sprites come from the key itself, not from the interpolated vector.
            if (auto* img = n->GetComponent<Image>()) img->sprite = a.sprite;
            break;
    }
}

}  // namespace eng
