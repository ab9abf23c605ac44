/*
 * Chooses each frame whether a node's children are drawn live, drawn into a texture, or replaced
 * by that texture. BeginChildren hashes the children's look, starting from a seed that holds the
 * node's place, size and opacity; equal hashes count up towards composing, and a changed one
 * starts the count again. Composing redirects the renderer and the transform, so EndChildren has
 * to follow the children's drawing to put both back and show the result. The same walk that hashes
 * also reports whether the subtree may be cached at all.
 */
#include "engine/render/SubtreeCache.hpp"

#include "engine/core/Node.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/Animation.hpp"
#include "engine/render/DrawContext.hpp"
#include "engine/render/Mask.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Particles.hpp"
#include "engine/render/ScanLineImage.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

#include <cmath>
#include <cstring>
#include <functional>
#include <string_view>

namespace eng {
namespace {

// Order counts: the running value is shifted into each step, so the same values in another order
// give another hash. Floats go in by their bits, so 0 and -0 differ, which costs a needless
// compose at worst.
struct Hasher {
    uint64_t h = 0xcbf29ce484222325ull;
    void Mix(uint64_t v) {
        h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0x100000001b3ull;
    }
    void F(float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        Mix(u);
    }
    void P(const void* p) { Mix(uint64_t(reinterpret_cast<uintptr_t>(p))); }
    void V2(Vec2 v) { F(v.x), F(v.y); }
    void V3(Vec3 v) { F(v.x), F(v.y), F(v.z); }
    void C(Color c) { F(c.r), F(c.g), F(c.b), F(c.a); }
    void A(const Affine& m) { F(m.a), F(m.b), F(m.c), F(m.d), F(m.tx), F(m.ty); }
};

// Mixes what a component's look depends on; false when the component changes every frame or
// is unknown, so the subtree must not be cached.
bool HashComponent(Hasher& hs, const Component& c) {
    hs.P(&c);
    hs.Mix(c.enabled());
    if (!c.enabled()) return true;
    if (auto* g = dynamic_cast<const Graphic*>(&c)) {
        hs.C(g->color);
        hs.P(g->material.get());
        if (g->material) hs.Mix(g->material->version());
        if (auto* img = dynamic_cast<const Image*>(&c)) {
            hs.P(img->sprite.get());
            hs.Mix(uint64_t(img->type) | uint64_t(img->fillMethod) << 8 | uint64_t(img->fillOrigin) << 16 |
                   uint64_t(img->fillClockwise) << 32 | uint64_t(img->preserveAspect) << 33);
            hs.F(img->fillAmount);
            // Has to come before the return below, which would otherwise leave these extra fields
            // out of the hash.
            if (auto* sl = dynamic_cast<const ScanLineImage*>(&c)) {
                hs.F(sl->hue), hs.F(sl->saturation), hs.F(sl->value), hs.F(sl->scanLineHeight);
                hs.C(sl->scanLineColor);
            }
            return true;
        }
        if (auto* t = dynamic_cast<const Text*>(&c)) {
            hs.Mix(std::hash<std::string_view>()(t->text()));
            hs.Mix(uint64_t(t->fontSize) | uint64_t(t->bold) << 32 | uint64_t(t->alignment) << 33 | uint64_t(t->wrap) << 40 |
                   uint64_t(t->bestFit) << 41);
            hs.F(t->lineSpacing);
            hs.Mix(uint64_t(t->minSize));
            return true;
        }
        // Another kind of graphic may depend on fields that were not mixed in, so it is cacheable
        // only if it draws nothing.
        return (c.RenderRole() & RenderDraws) == 0;
    }
    if (auto* m = dynamic_cast<const Mask*>(&c)) {
        hs.Mix(m->showMaskGraphic);
        return true;
    }
    if (auto* g = dynamic_cast<const CanvasGroup*>(&c)) {
        hs.F(g->alpha);
        hs.Mix(g->ignoreParentGroups);
        return true;
    }
    if (auto* p = dynamic_cast<const ParticleSystem*>(&c)) return p->particleCount() == 0;
    if (dynamic_cast<const SubtreeCache*>(&c) || dynamic_cast<const Canvas*>(&c)) return true;
    // Behaviours that draw nothing change the look only through the nodes and graphics hashed here.
    return (c.RenderRole() & RenderDraws) == 0;
}

bool HashNode(Hasher& hs, const Node& n) {
    hs.Mix(n.activeSelf());
    // The flag is already mixed in, so switching the node on changes the hash; the walk can stop
    // here.
    if (!n.activeSelf()) return true;
    // A canvas of its own that overrides sorting is drawn in its own turn, not from the cache.
    if (auto* c = n.GetComponent<Canvas>(); c && c->enabled() && c->overrideSorting) return true;
    const RectTransform& r = n.rect;
    hs.V2(r.anchorMin), hs.V2(r.anchorMax), hs.V2(r.pivot), hs.V2(r.anchoredPosition), hs.V2(r.sizeDelta);
    hs.V3(r.localScale), hs.V3(r.localEuler);
    bool cacheable = true;
    for (auto& c : n.components()) cacheable = HashComponent(hs, *c) && cacheable;
    hs.Mix(n.childCount());
    for (auto& ch : n.children()) {
        hs.P(ch.get());
        cacheable = HashNode(hs, *ch) && cacheable;
    }
    return cacheable;
}

}  // namespace

uint64_t ChildrenLookHash(const Node& node, uint64_t seed, bool& cacheable) {
    Hasher hs;
    hs.Mix(seed);
    cacheable = true;
    for (auto& ch : node.children()) {
        hs.P(ch.get());
        cacheable = HashNode(hs, *ch) && cacheable;
    }
    return hs.h;
}

uint64_t LookSeed(const Affine& toPixels, float alpha, SDL_Point target, uint64_t extra) {
    Hasher hs;
    hs.A(toPixels);
    hs.F(alpha);
    hs.Mix(uint64_t(uint32_t(target.x)) << 32 | uint32_t(target.y));
    hs.Mix(extra);
    return hs.h;
}

// Works through the seed: BeginChildren mixes `changes_` into it, so the next hash differs and the
// cached picture is dropped.
void SubtreeCache::MarkChanged(Node& node) {
    for (Node* n = &node; n; n = n->parent())
        if (auto* c = n->GetComponent<SubtreeCache>()) ++c->changes_;
}

void SubtreeCache::DrawCache(DrawContext& ctx) const {
    float x = float(bounds_.x), y = float(bounds_.y), w = float(bounds_.w), h = float(bounds_.h);
    SDL_FPoint corners[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Drawn in target pixels with a white tint, so no opacity is applied here; a change of the
    // node's alpha must therefore reach the seed and force a new compose.
    ctx.renderer.DrawQuad(cache_->get(), corners, uv, {255, 255, 255, 255}, PremultipliedBlend());
}

bool SubtreeCache::BeginChildren(DrawContext& ctx, const NodeDrawInfo& info) {
    composing_ = fromCache_ = false;
    SDL_Point out = ctx.renderer.OutputSize();
    // The transform does not show the rectangle's size, yet anchored children move when it
    // changes, so the size is hashed as well.
    Hasher size;
    size.F(info.localRect.w), size.F(info.localRect.h);
    uint64_t seed = LookSeed(ctx.worldToPixel * info.localToWorld, info.alpha, out, size.h ^ changes_);
    bool cacheable = true;
    uint64_t hash = ChildrenLookHash(info.node, seed, cacheable);
    if (!cacheable || hash != lastHash_) {
        lastHash_ = hash;
        stable_ = 0;
        valid_ = false;
        return false;
    }
    // With `settleFrames` 1, a new hash draws live, the second equal frame composes, and the third
    // draws from the texture. The cap keeps the counter from overflowing.
    if (stable_ < 1 << 20) ++stable_;
    if (valid_ && cache_) {
        DrawCache(ctx);
        fromCache_ = true;
        return true;
    }
    if (stable_ < settleFrames) return false;

    Rect r = info.localRect;
    r = {r.x - padding, r.y - padding, r.w + 2 * padding, r.h + 2 * padding};
    SDL_Rect b = ctx.PixelBounds(info.localToWorld, r);
    SDL_Rect screen{0, 0, out.x, out.y};
    if (!SDL_IntersectRect(&b, &screen, &b)) return false;
    if (!cache_ || cache_->width() != b.w || cache_->height() != b.h) {
        cache_ = Texture::CreateTarget(ctx.renderer.sdl(), b.w, b.h, "subtree cache");
        if (!cache_) return false;
    }
    bounds_ = b;
    saved_ = ctx.worldToPixel;
    ctx.renderer.PushTarget(cache_);
    // The texture may be reused from an earlier compose of the same size, whose picture would show
    // through.
    ctx.renderer.Clear(Color::Clear());
    // Moves the corner of the bounds to the texture's origin: with bounds at (300, 120), pixel
    // (310, 125) lands on (10, 5).
    ctx.worldToPixel = Affine::Translate({float(-b.x), float(-b.y)}) * saved_;
    composing_ = true;
    return false;
}

void SubtreeCache::EndChildren(DrawContext& ctx, const NodeDrawInfo&) {
    if (!composing_) return;
    composing_ = false;
    // The target must be popped before DrawCache, which would otherwise draw the texture into
    // itself. This frame's children went only into the texture, so it has to be drawn now.
    ctx.renderer.PopTarget();
    ctx.worldToPixel = saved_;
    valid_ = true;
    ++composes_;
    DrawCache(ctx);
}

}  // namespace eng
