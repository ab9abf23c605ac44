/*
 * Runs a particle emitter. Play arms emission, and Update hands the frame time to Simulate, which
 * moves live particles, drops the expired ones and then emits new ones from the bursts and the
 * rate. EmitOne gives a particle its start values, with its place taken from ShapePoint, and
 * appends it to particles_, which Draw reads without changing. playing_ can outlast emitting_,
 * since particles live on after emission has ended.
 */
#include "engine/ui/Particles.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/DrawContext.hpp"
#include "engine/render/Recolour.hpp"
#include "engine/ui/Canvas.hpp"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kShapePixelsPerUnit = 100;

// Keys must be sorted by time; outside them the nearest end key's value holds. With keys (0, 0),
// (0.5, 1) and (1, 0), t = 0.75 gives k = 0.5 and the result 0.5. Two keys at one time make a
// step: the earlier one counts at that time, the later one just after it.
template <class T, class L>
T EvaluateKeys(const std::vector<std::pair<float, T>>& keys, float t, T none, L lerp) {
    if (keys.empty()) return none;
    if (t <= keys.front().first) return keys.front().second;
    for (size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].first) {
            float span = keys[i].first - keys[i - 1].first;
            float k = span > 0 ? (t - keys[i - 1].first) / span : 1;
            return lerp(keys[i - 1].second, keys[i].second, k);
        }
    return keys.back().second;
}

float RandomIn(Vec2 range) { return range.x == range.y ? range.x : Random::RangeF(std::min(range.x, range.y), std::max(range.x, range.y)); }

// A soft round dot, for systems that name no picture.
std::shared_ptr<Texture> SoftDot(Renderer& r) {
    // A weak reference: systems share one dot while some system holds it, and the next call builds
    // a new one after the last has let go.
    static std::weak_ptr<Texture> shared;
    if (auto t = shared.lock()) return t;
    const int n = 32;
    Surface s = Surface::CreateRgba(n, n);
    if (!s) return nullptr;
    SDL_LockSurface(s.get());
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
            float a = Clamp01(1 - std::sqrt(dx * dx + dy * dy));
            auto* p = static_cast<uint8_t*>(s.get()->pixels) + y * s.get()->pitch + x * 4;
            p[0] = p[1] = p[2] = p[3] = uint8_t(a * a * 255.f + 0.5f);  // premultiplied white
        }
    SDL_UnlockSurface(s.get());
    auto t = Texture::FromPremultipliedSurface(r.sdl(), s.get(), "particle dot");
    shared = t;
    return t;
}

}  // namespace

float FloatCurve::Evaluate(float t) const {
    return EvaluateKeys(keys, t, 1.f, [](float a, float b, float k) { return Lerp(a, b, k); });
}

Color ColorGradient::Evaluate(float t) const {
    return EvaluateKeys(keys, t, Color::White(), [](Color a, Color b, float k) { return Lerp(a, b, k); });
}

void ParticleSystem::Awake() {
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    // Play during emission leaves the cycle where it is; a restart would fire the early bursts
    // again.
    if (!emitting_) {
        time_ = 0;
        emitDebt_ = 0;
    }
    playing_ = emitting_ = true;
}

void ParticleSystem::Stop(bool clear) {
    emitting_ = false;
    if (clear) Clear();
    if (particles_.empty()) playing_ = false;
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::SetSortingOrder(int order) {
    if (!nodePtr()) return;
    Canvas* c = node().GetComponent<Canvas>();
    if (!c) c = node().AddComponent<Canvas>();
    c->overrideSorting = true;
    c->sortingOrder = order;
}

void ParticleSystem::LoadShapePixels() {
    shapePixels_.clear();
    // Noted before anything can fail, so an unreadable picture is tried and logged once, not again
    // for each particle.
    shapeSource_ = shape.sprite;
    if (!shape.sprite || !shape.sprite->texture) return;
    auto pixels = ReadTexturePixels(shape.sprite->texture);
    if (!pixels) {
        Log::Error("Particles", fmt::format("{}: cannot read the emission picture {}; emitting from the centre",
                                            node().Path(), shape.sprite->name));
        return;
    }
    const SDL_Rect& r = shape.sprite->region;
    // Every opaque pixel is a candidate; large pictures are sampled on a grid to keep this small.
    int step = std::max(1, int(std::sqrt(double(r.w) * double(r.h) / 16384.0)));
    // A 512 x 512 region gives a step of 4, so at most 128 x 128 points are kept.
    for (int y = 0; y < r.h; y += step)
        for (int x = 0; x < r.w; x += step) {
            int px = r.x + x, py = r.y + y;
            if (px < 0 || py < 0 || px >= pixels->width || py >= pixels->height) continue;
            // Offsets run from the region's middle to the pixel's centre, with y turned up: pixel
            // (0, 0) of a 4 x 4 region becomes (-1.5, 1.5).
            if (pixels->AlphaAt(px, py) >= 128) shapePixels_.push_back({x + 0.5f - r.w * 0.5f, r.h * 0.5f - (y + 0.5f)});
        }
}

Vec2 ParticleSystem::ShapePoint(Vec2& outward) {
    float dir = (shape.direction + Random::RangeF(-0.5f, 0.5f) * shape.spread) * kPi / 180.f;
    outward = {std::cos(dir), std::sin(dir)};
    Vec2 p{0, 0};
    switch (shape.type) {
        case EmitShape::Point: break;
        case EmitShape::Circle: {
            // The square root spreads points evenly over the area: a quarter of them fall within
            // half the radius.
            float ang = Random::RangeF(0, 2 * kPi), rad = shape.radius * std::sqrt(Random::RangeF(0, 1));
            p = {std::cos(ang) * rad, std::sin(ang) * rad};
            // With a full spread particles fly straight away from the centre; one born exactly
            // there keeps its random direction, which avoids dividing by zero.
            if (shape.spread >= 360) outward = rad > 0 ? p / rad : outward;
            break;
        }
        case EmitShape::Rectangle:
            p = {Random::RangeF(-0.5f, 0.5f) * shape.size.x, Random::RangeF(-0.5f, 0.5f) * shape.size.y};
            break;
        case EmitShape::Sprite:
            if (shapeSource_.lock() != shape.sprite) LoadShapePixels();
            if (!shapePixels_.empty()) p = shapePixels_[size_t(Random::Range(0, int(shapePixels_.size())))] / kShapePixelsPerUnit;
            break;
    }
    return {p.x * shape.scale.x, p.y * shape.scale.y};
}

void ParticleSystem::EmitOne() {
    // At the limit the particle is dropped. Simulate has already taken it off emitDebt_, so it is
    // not made up later.
    if (int(particles_.size()) >= maxParticles) return;
    Particle p;
    Vec2 outward;
    p.position = ShapePoint(outward);
    p.velocity = outward * RandomIn(startSpeed);
    if (simulationSpace == SimulationSpace::World && nodePtr()) {
        // Converted once, at birth, so particles in world space stay behind when the node moves.
        Affine m = node().LocalToWorld();
        p.position = m.Apply(p.position);
        p.velocity = m.ApplyVector(p.velocity);
    }
    p.lifetime = std::max(1e-3f, RandomIn(startLifetime));
    p.size = RandomIn(startSize);
    p.rotation = RandomIn(startRotation);
    p.color = startColor;
    particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
    if (count > 0) playing_ = true;
}

void ParticleSystem::Simulate(float dt) {
    if (dt < 0) dt = 0;
    for (auto& p : particles_) {
        p.age += dt;
        float t = Clamp01(p.age / p.lifetime);
        p.velocity += gravity * dt;
        // The curve scales this step's movement and not the stored velocity, so its effect does
        // not build up.
        p.position += p.velocity * (speedOverLifetime.Evaluate(t) * dt);
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (emitting_) {
        float remaining = dt;
        float cycle = std::max(1e-3f, duration);
        // A step may cross the end of a cycle and is split there: with a duration of 1, time_ 0.9
        // and dt 0.3, the first pass covers 0.9 to 1 and the second 0 to 0.2.
        while (remaining >= 0 && emitting_) {
            float from = time_, to = std::min(cycle, time_ + remaining);
            // The end is left out, so a burst on the border of two steps fires once; one at or
            // past the duration does not fire.
            for (auto& b : bursts)
                if (b.time >= from && b.time < to) Emit(b.count);
            // Fractions are carried over: at a rate of 10, steps of 0.05 s add 0.5 and emit one
            // particle every second step.
            emitDebt_ += rateOverTime * (to - from);
            int n = int(emitDebt_);
            emitDebt_ -= float(n);
            Emit(n);
            remaining -= to - from;
            time_ = to;
            if (time_ < cycle) break;
            if (!looping) {
                emitting_ = false;
                break;
            }
            time_ = 0;
            if (remaining <= 0) break;
        }
    }
    if (!emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::Update() {
    if (paused) return;
    Simulate(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void ParticleSystem::Draw(DrawContext& ctx, const NodeDrawInfo& info) {
    if (particles_.empty()) return;
    SDL_Texture* tex = nullptr;
    SDL_FRect uv{0, 0, 1, 1};
    if (texture && texture->texture) {
        float tw = float(texture->texture->width()), th = float(texture->texture->height());
        tex = texture->texture->get();
        uv = {texture->region.x / tw, texture->region.y / th, texture->region.w / tw, texture->region.h / th};
    } else {
        if (!dot_) dot_ = SoftDot(ctx.renderer);
        if (!dot_) return;
        tex = dot_->get();
    }
    SDL_BlendMode mode = blend == ParticleBlend::Additive ? PremultipliedAdditive() : PremultipliedBlend();
    const Affine space = simulationSpace == SimulationSpace::World ? Affine{} : info.localToWorld;
    for (const auto& p : particles_) {
        float t = Clamp01(p.age / p.lifetime);
        Color c = colorOverLifetime.Evaluate(t);
        c = {p.color.r * c.r, p.color.g * c.g, p.color.b * c.b, p.color.a * c.a};
        float s = p.size * sizeOverLifetime.Evaluate(t);
        if (s <= 0 || c.a <= 0) continue;
        // Read from the right: turned about its own centre, moved to its place, then taken into
        // the world.
        Affine m = space * Affine::Translate(p.position) * Affine::Rotate(p.rotation);
        ctx.DrawTexturedRect(tex, m, {-s * 0.5f, -s * 0.5f, s, s}, uv, Renderer::Premul(c, info.alpha), mode);
    }
}

void ParticleSystem::OnDestroy() {
    particles_.clear();
    dot_.reset();
}

}  // namespace eng
