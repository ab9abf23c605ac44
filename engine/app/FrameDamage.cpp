/*
 * Works out which pixel rectangles of a frame need redrawing by comparing a hash and bounds for
 * each drawing component with those stored by the survey before. Survey walks the canvases,
 * records the components in drawn_ and hands old and new areas to Damage, which clips them to the
 * frame. Entries not met on the walk are then dropped and their old area damaged. Merge finally
 * shortens the list, or gives up on it and chooses the whole frame. drawn_ is updated even when
 * the whole frame is already chosen, so the next survey has a current baseline.
 */
#include "engine/app/FrameDamage.hpp"

#include "engine/core/Node.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/LookHasher.hpp"
#include "engine/ui/Particles.hpp"
#include "engine/ui/SceneRenderer.hpp"
#include "engine/ui/SubtreeCache.hpp"
#include "engine/ui/Image.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {
namespace {

using Mixer = LookHasher;

// Linear filtering and antialiased edges reach a pixel past a quad's corners.
constexpr int kBleed = 2;

SDL_Rect Bounds(const Affine& toPixels, Rect r) {
    Vec2 p[4] = {toPixels.Apply({r.x, r.y}), toPixels.Apply({r.XMax(), r.y}), toPixels.Apply({r.XMax(), r.YMax()}),
                 toPixels.Apply({r.x, r.YMax()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) {
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    // Non-finite corners (a scale of zero inverted, say) bound nothing we can trust.
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1)) return {-1, -1, -1, -1};
    // Keeps the float to int conversions below, and the sums of edges made from them, within
    // range.
    x0 = std::clamp(x0, -1e7f, 1e7f), x1 = std::clamp(x1, -1e7f, 1e7f);
    y0 = std::clamp(y0, -1e7f, 1e7f), y1 = std::clamp(y1, -1e7f, 1e7f);
    int ix = int(std::floor(x0)) - kBleed, iy = int(std::floor(y0)) - kBleed;
    return {ix, iy, int(std::ceil(x1)) + kBleed - ix, int(std::ceil(y1)) + kBleed - iy};
}

bool Same(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
int64_t Area(const SDL_Rect& r) { return int64_t(std::max(0, r.w)) * int64_t(std::max(0, r.h)); }
SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}
// Whether less than `gap` pixels separate the two on both axes. With a gap of 8 and a right edge
// at 10, a neighbour starting at 17 is near (9 < 10) and one at 18 is not.
bool Near(const SDL_Rect& a, const SDL_Rect& b, int gap) {
    return a.x - gap < b.x + b.w && b.x - gap < a.x + a.w && a.y - gap < b.y + b.h && b.y - gap < a.y + a.h;
}

/// One rectangle per particle the system draws now (as its Draw sees them).
std::vector<SDL_Rect> ParticleRects(const ParticleSystem& ps, const Affine& worldToPixel, const NodeDrawInfo& info,
                                    bool& bounded) {
    std::vector<SDL_Rect> out;
    // World-space particles already hold world positions, so the node's own transform must not be
    // applied to them again.
    const Affine space = worldToPixel * (ps.simulationSpace == SimulationSpace::World ? Affine{} : info.localToWorld);
    float stretch = std::max(std::hypot(space.a, space.b), std::hypot(space.c, space.d));
    for (const auto& p : ps.particles()) {
        float t = Clamp01(p.age / p.lifetime);
        float a = p.color.a * ps.colorOverLifetime.Evaluate(t).a;
        float s = p.size * ps.sizeOverLifetime.Evaluate(t);
        if (s <= 0 || a <= 0) continue;
        Vec2 c = space.Apply(p.position);
        // Half the side of the box around the particle's square turned by its rotation.
        float turn = p.rotation * 3.14159265f / 180.f;
        // A square of side 10 turned by 45 degrees reaches 5 * (0.707 + 0.707), about 7.07, from
        // its centre before scaling.
        float r = s * 0.5f * (std::fabs(std::cos(turn)) + std::fabs(std::sin(turn))) * stretch;
        SDL_Rect b = Bounds(Affine{}, {c.x - r, c.y - r, 2 * r, 2 * r});
        if (b.w < 0) {
            // One particle without usable bounds makes the whole system unbounded, so the partial
            // list is dropped.
            bounded = false;
            return {};
        }
        out.push_back(b);
    }
    return out;
}

}  // namespace

namespace {
bool SameParts(const std::vector<SDL_Rect>& a, const std::vector<SDL_Rect>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].w != b[i].w || a[i].h != b[i].h) return false;
    return true;
}
}  // namespace

void FrameDamage::Damage(const SDL_Rect& r) {
    SDL_Rect c;
    // Empty rectangles intersect nothing and add nothing, so callers can pass the zero bounds of a
    // particle system without checking.
    if (SDL_IntersectRect(&r, &frame_, &c)) rects_.push_back(c);
}

void FrameDamage::Merge() {
    // Rectangles that touch or nearly do are drawn as one: each one drawn costs a walk of the scene.
    for (bool merged = true; merged;) {
        merged = false;
        // The scan restarts after each union, because the grown rectangle may now be near one that
        // was already passed. Each round removes one rectangle, so it ends.
        for (size_t i = 0; i < rects_.size() && !merged; ++i)
            for (size_t j = i + 1; j < rects_.size(); ++j)
                if (Near(rects_[i], rects_[j], 8)) {
                    rects_[i] = Union(rects_[i], rects_[j]);
                    rects_.erase(rects_.begin() + std::ptrdiff_t(j));
                    merged = true;
                    break;
                }
    }
    while (rects_.size() > size_t(kMaxRects)) {
        size_t bi = 0, bj = 1;
        int64_t best = INT64_MAX;
        for (size_t i = 0; i < rects_.size(); ++i)
            for (size_t j = i + 1; j < rects_.size(); ++j) {
                // Pixels the union would redraw needlessly: two 10x10 squares at x 0 and x 30 join
                // into 40x10, so 400 - 200 = 200. The pair with the least is joined until
                // kMaxRects remain.
                int64_t grow = Area(Union(rects_[i], rects_[j])) - Area(rects_[i]) - Area(rects_[j]);
                if (grow < best) best = grow, bi = i, bj = j;
            }
        rects_[bi] = Union(rects_[bi], rects_[bj]);
        rects_.erase(rects_.begin() + std::ptrdiff_t(bj));
    }
    int64_t area = 0;
    for (auto& r : rects_) area += Area(r);
    // Most of the frame: one pass over all of it costs less than several over its parts.
    if (area * 10 > Area(frame_) * 6) whole_ = true;
}

void FrameDamage::Survey(Scene& scene, const Affine& worldToPixel, SDL_Rect vp, SDL_Point out, Vec2 canvas, bool everything) {
    rects_.clear();
    frame_ = {0, 0, out.x, out.y};
    Mixer place;
    place.A(worldToPixel);
    place.I(vp);
    place.I(frame_);
    place.F(canvas.x), place.F(canvas.y);
    whole_ = everything || !surveyed_ || place.h != place_;
    place_ = place.h;
    surveyed_ = true;
    const bool sides = vp.x > 0 || vp.x + vp.w < out.x;
    Mixer backdrops;

    for (auto& [key, d] : drawn_) d.seen = false;
    // Hashes of the wrapping nodes around the current one, innermost last. The 0 at the bottom
    // stands for no wrapper and is never popped.
    std::vector<uint64_t> context{0};
    uint64_t index = 0;
    auto visit = [&](NodeDrawInfo& info) {
        const Affine toPixels = worldToPixel * info.localToWorld;
        const uint64_t around = context.back();
        for (auto& c : info.node.components()) {
            // A component skipped here stays unseen, so one that was just disabled is handled like
            // a removed one after the walk.
            if (!c->enabled() || !(c->RenderRole() & RenderDraws)) continue;
            bool known = true;
            Mixer look;
            look.Mix(ComponentLookHash(*c, known));
            // Adding or removing a component shifts the index of those drawn after it, so they
            // count as changed too.
            look.Mix(++index);  // the draw order: what lies over what
            look.Mix(around);
            look.A(toPixels);
            look.R(info.localRect);
            look.F(info.alpha);
            Drawn now;
            now.look = look.h;
            now.seen = true;
            const auto* particles = dynamic_cast<const ParticleSystem*>(c.get());
            const auto* image = dynamic_cast<const Image*>(c.get());
            if (particles) {
                now.parts = ParticleRects(*particles, worldToPixel, info, now.bounded);
            } else if (image && known) {
                now.bounds = Bounds(toPixels, image->DrawRect(info.localRect));
                now.bounded = now.bounds.w >= 0;
            } else {
                // Text may run past its rectangle, and what else draws is not known here.
                now.bounded = false;
                // Without a reliable hash a change could go unnoticed, so such a component forces
                // a whole frame on every survey.
                if (!known) whole_ = true;
            }
            if (sides && image && CoversCanvas(info, canvas)) backdrops.Mix(now.look);
            auto it = drawn_.find(c.get());
            if (it == drawn_.end()) {
                if (!now.bounded) whole_ = true;
                Damage(now.bounds);
                for (auto& r : now.parts) Damage(r);
                drawn_.emplace(c.get(), std::move(now));
                continue;
            }
            // The entry still holds the previous survey's values; both places are damaged, the old
            // one to erase and the new one to draw.
            Drawn& was = it->second;
            // Live particles change every frame, unless their system is paused: then they hold.
            const bool moving = particles && !particles->paused && (!was.parts.empty() || !now.parts.empty());
            bool changed = was.look != now.look || !Same(was.bounds, now.bounds) || moving || !SameParts(was.parts, now.parts);
            if (changed) {
                if (!was.bounded || !now.bounded) whole_ = true;
                Damage(was.bounds), Damage(now.bounds);
                for (auto& r : was.parts) Damage(r);
                for (auto& r : now.parts) Damage(r);
            }
            // Stored even when nothing changed, since this also sets the seen flag that was
            // cleared before the walk.
            was = std::move(now);
        }
        if (WrapsChildren(info.node)) {
            // Masks and clips shape what their children show: children under one that changed
            // count as changed.
            Mixer m;
            m.Mix(around);
            m.Mix(uint64_t(reinterpret_cast<uintptr_t>(&info.node)));
            m.A(toPixels);
            m.R(info.localRect);
            m.F(info.alpha);
            for (auto& c : info.node.components()) {
                bool known = true;
                // A disabled component contributes 0, so switching a mask on or off changes the
                // hash.
                m.Mix(c->enabled() ? ComponentLookHash(*c, known) : 0);
            }
            // Pushed after the node's own components were hashed, so the wrapper affects its
            // descendants and not itself. Since `around` is mixed in, a change in an outer wrapper
            // also reaches the contents of inner ones.
            context.push_back(m.h);
        }
        return true;
    };
    auto leave = [&](NodeDrawInfo& info) {
        if (WrapsChildren(info.node) && context.size() > 1) context.pop_back();
    };
    for (auto& e : CollectCanvases(scene.root())) WalkCanvas(e, visit, leave);

    // The keys may belong to components that no longer exist, so only the stored values are read
    // here.
    for (auto it = drawn_.begin(); it != drawn_.end();) {
        if (it->second.seen) {
            ++it;
            continue;
        }
        if (!it->second.bounded) whole_ = true;
        Damage(it->second.bounds);
        for (auto& r : it->second.parts) Damage(r);
        it = drawn_.erase(it);
    }
    // The sides repeat the backdrops mirrored: a change there is a change across the window.
    if (sides && backdrops.h != backdrops_) whole_ = true;
    backdrops_ = backdrops.h;
    // Merge can itself set whole_, hence the second test instead of an else. The list is left
    // empty for a whole frame, so callers must check whole() first.
    if (!whole_) Merge();
    if (whole_) rects_.clear();
}

}  // namespace eng
