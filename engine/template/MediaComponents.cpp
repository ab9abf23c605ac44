/*
 * Loads masks, particle systems, animators, scan-line images, subtree caches and audio sources
 * from template JSON. Small readers turn one member into a range, sprite, curve or gradient, and
 * the loaders for the component types combine them. The factory runs a loader on a freshly added
 * component while the tree is still being built. Missing sprites and faulty animation states are
 * reported to the template context and loading carries on. The "enabled" flag is applied at the
 * end, after the fields are filled.
 */
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/Resources.hpp"
#include "engine/ui/Animation.hpp"
#include "engine/ui/Mask.hpp"
#include "engine/ui/Particles.hpp"
#include "engine/ui/ScanLineImage.hpp"
#include "engine/ui/SubtreeCache.hpp"
#include "engine/template/ComponentFactory.hpp"

// The JSON properties read here are listed in docs/templates-media.md.

namespace eng {
namespace {

using json = nlohmann::json;

// Only an explicit false has an effect; true, or no key, makes no call and leaves the component as
// it was created.
void LoadEnabled(Component& c, const json& j) {
    if (!JsonBool(j, "enabled", true)) c.SetEnabled(false);
}

// A [min, max] range, or one number for both.
Vec2 JsonRange(const json& j, const char* key, Vec2 fallback) {
    auto it = j.find(key);
    // A plain 2 gives {2, 2}; an absent key or any other value is left to JsonVec2 and its
    // fallback.
    if (it != j.end() && it->is_number()) return {it->get<float>(), it->get<float>()};
    return JsonVec2(j, key, fallback);
}

// Returns null both for an absent or empty name and for a sprite that fails to load, but only the
// latter is reported. Callers assign the result directly, so leaving the key out clears the field.
std::shared_ptr<Sprite> JsonSprite(const json& j, const char* key, Component& c, TemplateContext& ctx) {
    std::string name = JsonString(j, key);
    if (name.empty()) return nullptr;
    auto s = Resources::LoadSprite(name, false);
    if (!s) ctx.Error(c.node(), fmt::format("missing sprite '{}'", name));
    return s;
}

// Entries that are not a pair of numbers are skipped silently and the rest keep their list order,
// unsorted: [[0, 1], ["x", 2], [1, 0]] gives the keys (0, 1) and (1, 0). An absent or non-list
// member gives an empty curve.
FloatCurve JsonCurve(const json& j, const char* key) {
    FloatCurve curve;
    auto it = j.find(key);
    if (it == j.end() || !it->is_array()) return curve;
    for (auto& k : *it)
        if (k.is_array() && k.size() == 2 && k[0].is_number() && k[1].is_number())
            curve.keys.push_back({k[0].get<float>(), k[1].get<float>()});
    return curve;
}

ColorGradient JsonGradient(const json& j, const char* key) {
    ColorGradient g;
    auto it = j.find(key);
    if (it == j.end() || !it->is_array()) return g;
    for (auto& k : *it)
        if (k.is_array() && k.size() == 2 && k[0].is_number()) {
            // JsonColor looks a colour up by key, so the bare value is wrapped in a one-member
            // object. That way [0.5, "#FF0000"] accepts the same colour forms as other members,
            // and an unreadable colour becomes white.
            json holder = {{"c", k[1]}};
            g.keys.push_back({k[0].get<float>(), JsonColor(holder, "c", Color::White())});
        }
    return g;
}

void LoadImageBasics(Image& img, const json& j, TemplateContext& ctx) {
    img.color = JsonColor(j, "color", img.color);
    img.raycastTarget = JsonBool(j, "raycast", img.raycastTarget);
    img.sprite = JsonSprite(j, "sprite", img, ctx);
    img.preserveAspect = JsonBool(j, "preserveAspect", img.preserveAspect);
    std::string type = JsonString(j, "imageType", "Simple");
    img.type = type == "Sliced" ? ImageType::Sliced : type == "Tiled" ? ImageType::Tiled : ImageType::Simple;
}

void LoadParticles(ParticleSystem& p, const json& j, TemplateContext& ctx) {
    p.duration = JsonFloat(j, "duration", p.duration);
    p.looping = JsonBool(j, "looping", p.looping);
    p.playOnAwake = JsonBool(j, "playOnAwake", p.playOnAwake);
    p.useUnscaledTime = JsonBool(j, "useUnscaledTime", p.useUnscaledTime);
    p.startLifetime = JsonRange(j, "lifetime", p.startLifetime);
    p.startSpeed = JsonRange(j, "speed", p.startSpeed);
    p.startSize = JsonRange(j, "size", p.startSize);
    p.startRotation = JsonRange(j, "rotation", p.startRotation);
    p.startColor = JsonColor(j, "color", p.startColor);
    p.gravity = JsonVec2(j, "gravity", p.gravity);
    p.maxParticles = JsonInt(j, "maxParticles", p.maxParticles);
    p.simulationSpace = JsonString(j, "simulationSpace") == "World" ? SimulationSpace::World : SimulationSpace::Local;
    p.rateOverTime = JsonFloat(j, "rate", p.rateOverTime);
    // Bursts are appended to those already there. An entry {"time": 0.5} becomes a burst at 0.5
    // with count 1; entries that are not objects are skipped.
    if (auto it = j.find("bursts"); it != j.end() && it->is_array())
        for (auto& b : *it)
            if (b.is_object()) p.bursts.push_back({JsonFloat(b, "time", 0), JsonInt(b, "count", 1)});
    // Keys are read from the nested object, so "size" in here is a vector for the shape, while the
    // outer "size" is the start size range. Without a "shape" object the system keeps the shape it
    // has.
    if (auto it = j.find("shape"); it != j.end() && it->is_object()) {
        const json& s = *it;
        std::string type = JsonString(s, "type", "Point");
        p.shape.type = type == "Circle" ? EmitShape::Circle : type == "Rectangle" ? EmitShape::Rectangle
                     : type == "Sprite" ? EmitShape::Sprite : EmitShape::Point;
        p.shape.radius = JsonFloat(s, "radius", p.shape.radius);
        p.shape.size = JsonVec2(s, "size", p.shape.size);
        if (auto sc = s.find("scale"); sc != s.end() && sc->is_number())
            p.shape.scale = {sc->get<float>(), sc->get<float>(), sc->get<float>()};
        else
            p.shape.scale = JsonVec3(s, "scale", p.shape.scale);
        p.shape.sprite = JsonSprite(s, "sprite", p, ctx);
        p.shape.direction = JsonFloat(s, "direction", p.shape.direction);
        p.shape.spread = JsonFloat(s, "spread", p.shape.spread);
    }
    // These three are replaced outright: a member left out ends as an empty curve or gradient.
    p.sizeOverLifetime = JsonCurve(j, "sizeOverLifetime");
    p.speedOverLifetime = JsonCurve(j, "speedOverLifetime");
    p.colorOverLifetime = JsonGradient(j, "colorOverLifetime");
    p.texture = JsonSprite(j, "sprite", p, ctx);
    p.blend = JsonString(j, "blend") == "Additive" ? ParticleBlend::Additive : ParticleBlend::Alpha;
    if (j.contains("sortingOrder")) p.SetSortingOrder(JsonInt(j, "sortingOrder", 0));
    LoadEnabled(p, j);
}

void LoadAnimator(Animator& a, const json& j, TemplateContext& ctx) {
    a.defaultState = JsonString(j, "defaultState");
    a.useUnscaledTime = JsonBool(j, "useUnscaledTime", a.useUnscaledTime);
    auto states = j.find("states");
    if (states != j.end() && states->is_array()) {
        for (auto& s : *states) {
            std::string name = s.is_object() ? JsonString(s, "name") : "";
            if (name.empty()) {
                ctx.Error(a.node(), "an animation state without a name");
                continue;
            }
            const std::string where = fmt::format("{} ({})", ctx.templateName(), a.node().Path());
            std::shared_ptr<AnimClip> clip;
            auto c = s.find("clip");
            // The clip is either written inline as an object or named by a string and loaded as an
            // asset. A failed load, an absent key or another JSON type leaves the pointer null and
            // meets the shared check below.
            if (c != s.end() && c->is_object()) {
                clip = AnimClip::FromJson(*c, where);
            } else if (c != s.end() && c->is_string()) {
                json asset = Resources::LoadJson(c->get<std::string>());
                if (!asset.is_discarded()) clip = AnimClip::FromJson(asset, where);
            }
            if (!clip) {
                ctx.Error(a.node(), fmt::format("animation state '{}' has no clip", name));
                continue;
            }
            if (clip->name.empty()) clip->name = name;
            a.AddState(name, clip, JsonFloat(s, "speed", 1));
        }
    }
    // Checked after the loop, when it is known which states loaded. A default state that was
    // skipped above is therefore reported here too, and its name stays set.
    if (!a.defaultState.empty() && !a.HasState(a.defaultState))
        ctx.Error(a.node(), fmt::format("default animation state '{}' does not exist", a.defaultState));
    LoadEnabled(a, j);
}

// Takes the common AudioPlayer type, so AudioSource and MusicSource read the same keys. An empty
// clip name makes no SetClip call.
void LoadAudio(AudioPlayer& p, const json& j) {
    std::string clip = JsonString(j, "clip");
    if (!clip.empty()) p.SetClip(clip);
    p.volume = JsonFloat(j, "volume", p.volume);
    p.loop = JsonBool(j, "loop", p.loop);
    p.playOnAwake = JsonBool(j, "playOnAwake", p.playOnAwake);
    LoadEnabled(p, j);
}

}  // namespace

void RegisterMediaComponents(ComponentFactory& f) {
    f.Register<Mask>("Mask", [](Mask& m, const json& j, TemplateContext&) {
        m.showMaskGraphic = JsonBool(j, "showMaskGraphic", m.showMaskGraphic);
        LoadEnabled(m, j);
    });
    f.Register<ParticleSystem>("ParticleSystem", LoadParticles);
    f.Register<Animator>("Animator", LoadAnimator);
    f.Register<ScanLineImage>("ScanLineImage",
                              [](ScanLineImage& s, const json& j, TemplateContext& ctx) { LoadScanLineImage(s, j, ctx); });
    f.Register<SubtreeCache>("SubtreeCache", [](SubtreeCache& c, const json& j, TemplateContext&) {
        c.settleFrames = JsonInt(j, "settleFrames", c.settleFrames);
        c.padding = JsonFloat(j, "padding", c.padding);
        LoadEnabled(c, j);
    });
    f.Register<AudioSource>("AudioSource", [](AudioSource& s, const json& j, TemplateContext&) { LoadAudio(s, j); });
    f.Register<MusicSource>("MusicSource", [](MusicSource& s, const json& j, TemplateContext&) { LoadAudio(s, j); });
}

// Sits outside the unnamed namespace, so it has external linkage and can be called from other
// source files.
void LoadScanLineImage(ScanLineImage& s, const nlohmann::json& j, TemplateContext& ctx) {
    LoadImageBasics(s, j, ctx);
    s.hue = JsonFloat(j, "hue", s.hue);
    s.saturation = JsonFloat(j, "saturation", s.saturation);
    s.value = JsonFloat(j, "value", s.value);
    s.scanLineColor = JsonColor(j, "scanLineColor", s.scanLineColor);
    s.scanLineHeight = JsonFloat(j, "scanLineHeight", s.scanLineHeight);
    LoadEnabled(s, j);
}

}  // namespace eng
