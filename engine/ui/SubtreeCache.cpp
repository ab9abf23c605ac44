#include "engine/ui/SubtreeCache.hpp"

#include "engine/core/Node.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/WorkerPool.hpp"
#include "engine/render/CpuCompositor.hpp"
#include "engine/ui/Animation.hpp"
#include "engine/render/DrawContext.hpp"
#include "engine/ui/Mask.hpp"
#include "engine/render/LookHasher.hpp"
#include "engine/render/Material.hpp"
#include "engine/ui/Particles.hpp"
#include "engine/ui/ScanLineImage.hpp"
#include "engine/ui/SceneRenderer.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

#include <cmath>
#include <cstring>
#include <functional>
#include <string_view>

namespace eng {
namespace {

using Hasher = LookHasher;

// A sprite by what it shows, not by its address: a new sprite made where a freed one lived is
// a different picture.
void HashSprite(Hasher& hs, const Sprite* s) {
    if (!s) return hs.Mix(0);
    hs.Mix(s->texture ? s->texture->serial() : 1);
    hs.Mix(uint64_t(uint32_t(s->region.x)) << 32 | uint32_t(s->region.y));
    hs.Mix(uint64_t(uint32_t(s->region.w)) << 32 | uint32_t(s->region.h));
    hs.V2(s->offset), hs.V2(s->size), hs.V2(s->canvas);
    hs.F(s->density);
    for (float b : s->border) hs.F(b);
}

// Mixes what a component's look depends on; false when the component changes every frame or
// is unknown, so the subtree must not be cached.
bool HashComponent(Hasher& hs, const Component& c) {
    hs.P(&c);
    hs.Mix(c.enabled());
    if (!c.enabled()) return true;
    if (auto* g = dynamic_cast<const Graphic*>(&c)) {
        hs.C(g->color);
        hs.P(g->material.get());
        if (g->material) hs.Mix(g->material->lookKey());
        if (auto* img = dynamic_cast<const Image*>(&c)) {
            HashSprite(hs, img->sprite.get());
            hs.Mix(uint64_t(img->type) | uint64_t(img->fillMethod) << 8 | uint64_t(img->fillOrigin) << 16 |
                   uint64_t(img->fillClockwise) << 32 | uint64_t(img->preserveAspect) << 33);
            hs.F(img->fillAmount);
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
    if (auto* canvas = dynamic_cast<const Canvas*>(&c)) {
        hs.Mix(uint64_t(uint32_t(canvas->sortingOrder)) | uint64_t(canvas->overrideSorting) << 32);
        return true;
    }
    if (dynamic_cast<const SubtreeCache*>(&c)) return true;
    // Behaviours that draw nothing change the look only through the nodes and graphics hashed here.
    return (c.RenderRole() & RenderDraws) == 0;
}

bool HashNode(Hasher& hs, const Node& n) {
    hs.Mix(n.activeSelf());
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

uint64_t ComponentLookHash(const Component& c, bool& known) {
    Hasher hs;
    known = HashComponent(hs, c);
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

namespace {
/// Pixels that `info.node`'s children can cover, from the rectangles of the pictures they draw
/// (a picture never draws outside its rectangle); false when something under it may draw beyond
/// its own rectangle (text, particles, components not known here), so no bound is known.
bool ChildrenPixelBounds(const NodeDrawInfo& info, const DrawContext& ctx, SDL_Rect& out) {
    bool known = true;
    bool any = false;
    SDL_Rect all{0, 0, 0, 0};
    Node& root = info.node;
    Node* parent = root.parent();
    CanvasEntry e{nullptr, &root, parent ? parent->LocalToWorld() : Affine{}, parent ? parent->Size() : root.Size(),
                  parent && parent->parent() ? parent->rect.pivot : Vec2{0, 0}, 1.f};
    auto visit = [&](NodeDrawInfo& n) {
        if (!known) return false;
        for (auto& c : n.node.components()) {
            if (!c->enabled() || (c->RenderRole() & RenderDraws) == 0) continue;
            if (!dynamic_cast<const Image*>(c.get())) {
                known = false;
                return false;
            }
            SDL_Rect r = ctx.PixelBounds(n.localToWorld, n.localRect);
            if (r.w <= 0 || r.h <= 0) continue;
            if (!any) {
                all = r;
                any = true;
            } else {
                SDL_UnionRect(&all, &r, &all);
            }
        }
        return true;
    };
    WalkCanvas(e, visit, [](NodeDrawInfo&) {});
    out = all;
    return known && any;
}
}  // namespace

void SubtreeCache::MarkChanged(Node& node) {
    for (Node* n = &node; n; n = n->parent())
        if (auto* c = n->GetComponent<SubtreeCache>()) ++c->changes_;
}

void SubtreeCache::DrawCache(DrawContext& ctx) const {
    float x = float(bounds_.x), y = float(bounds_.y), w = float(bounds_.w), h = float(bounds_.h);
    SDL_FPoint corners[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    ctx.renderer.DrawQuad(cache_->get(), corners, uv, {255, 255, 255, 255}, PremultipliedBlend());
}

SubtreeCache::~SubtreeCache() = default;

void SubtreeCache::OnDestroy() {
    cache_.reset();
    cpuTexture_.reset();
    cpu_.reset();
    cpuValid_ = false;
}

namespace {
bool SameAffine(const Affine& x, const Affine& y) {
    return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.tx == y.tx && x.ty == y.ty;
}
}  // namespace

void SubtreeCache::DrawCpu(DrawContext& ctx, const Affine& toPixels) {
    if (!cpuTexture_ || cpuBounds_.w <= 0 || cpuBounds_.h <= 0) return;
    // Where the composite's corners land now: back to the node's space through the transform it
    // was made with, then out through today's.
    Affine back = toPixels * cpuGeom_.Inverse();
    float x = float(cpuBounds_.x), y = float(cpuBounds_.y), w = float(cpuBounds_.w), h = float(cpuBounds_.h);
    Vec2 c[4] = {back.Apply({x, y}), back.Apply({x + w, y}), back.Apply({x + w, y + h}), back.Apply({x, y + h})};
    SDL_FPoint corners[4] = {{c[0].x, c[0].y}, {c[1].x, c[1].y}, {c[2].x, c[2].y}, {c[3].x, c[3].y}};
    SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // One texel per pixel is drawn with nearest sampling: exact, and cheaper for a software GL.
    SDL_ScaleMode mode = transformed_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
    if (mode != cpuScale_) {
        ctx.renderer.Flush();
        SDL_SetTextureScaleMode(cpuTexture_->get(), mode);
        cpuScale_ = mode;
    }
    if (transformed_ || !cpu_) {
        ctx.renderer.DrawQuad(cpuTexture_->get(), corners, uv, {255, 255, 255, 255}, PremultipliedBlend());
        return;
    }
    // Laid one texel on one pixel, only what the composite covers is drawn: the rest is clear.
    for (const SDL_Rect& r : cpu_->covered()) {
        const float rx = x + float(r.x), ry = y + float(r.y), rw = float(r.w), rh = float(r.h);
        Vec2 q[4] = {back.Apply({rx, ry}), back.Apply({rx + rw, ry}), back.Apply({rx + rw, ry + rh}), back.Apply({rx, ry + rh})};
        SDL_FPoint part[4] = {{q[0].x, q[0].y}, {q[1].x, q[1].y}, {q[2].x, q[2].y}, {q[3].x, q[3].y}};
        const float u0 = float(r.x) / w, v0 = float(r.y) / h, u1 = float(r.x + r.w) / w, v1 = float(r.y + r.h) / h;
        SDL_FPoint partUv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
        ctx.renderer.DrawQuad(cpuTexture_->get(), part, partUv, {255, 255, 255, 255}, PremultipliedBlend());
    }
}

bool SubtreeCache::BeginCpu(DrawContext& ctx, const NodeDrawInfo& info) {
    Affine toPixels = ctx.worldToPixel * info.localToWorld;
    SDL_Point out = ctx.renderer.OutputSize();
    Hasher size;
    size.F(info.localRect.w), size.F(info.localRect.h);
    bool cacheable = true;
    uint64_t content = ChildrenLookHash(info.node, LookSeed(Affine{}, info.alpha, {0, 0}, size.h ^ changes_), cacheable);
    if (!cacheable) {
        cpuValid_ = false;
        return false;
    }
    // A motion is seen only between frames drawn one after the other; a capture after frames
    // that were not drawn composites afresh.
    int64_t frame = Time::frameCount();
    bool consecutive = lastFrame_ >= 0 && frame - lastFrame_ <= 1;
    bool still = !consecutive || (SameAffine(toPixels, lastGeom_) && out.x == lastOut_.x && out.y == lastOut_.y);
    lastGeom_ = toPixels;
    lastOut_ = out;
    lastFrame_ = frame;
    if (cpuValid_ && content == cpuContent_) {
        bool same = SameAffine(toPixels, cpuGeom_) && out.x == cpuOut_.x && out.y == cpuOut_.y;
        if (same || !still) {
            // Unchanged, or moving and zooming: the last upload serves (transformed while the
            // motion lasts; the motion's last frame is composited afresh at its scale).
            transformed_ = !same;
            fromCpu_ = true;
            fromCache_ = same;
            // Once the motion stops the frame after it is composited sharp at its place, though
            // nothing else in the scene changes then.
            if (transformed_) ctx.renderer.RequestRedraw();
            DrawCpu(ctx, toPixels);
            return true;
        }
    }
    // What lies wholly outside the clip would not be seen (a card scrolled out of its bar): it
    // is not composited, and the last composite stays for the place it was made for.
    if (const SDL_Rect* clip = ctx.renderer.CurrentClip()) {
        SDL_Rect covered;
        if (ChildrenPixelBounds(info, ctx, covered) && !SDL_HasIntersection(&covered, clip)) {
            fromCpu_ = false;
            return true;
        }
    }
    // A subtree the compositor refused (text, rotation, fills) is not offered again until it or
    // its place changes.
    uint64_t refusalKey = content ^ LookSeed(toPixels, 0, out, 0);
    if (cpuRefused_ && refusalKey == refusedContent_) return false;
    if (!cpu_) cpu_ = std::make_unique<CpuCompositor>();
    DrawList children;
    RecordSubtree(info.node, children, false);
    if (!cpu_->Build(children, ctx.worldToPixel, {0, 0, out.x, out.y})) {
        cpuValid_ = false;
        cpuRefused_ = true;
        refusedContent_ = refusalKey;
        return false;
    }
    cpuRefused_ = false;
    cpu_->Composite(WorkerPool::Current());
    const PixelBuffer& px = cpu_->result();
    cpuBounds_ = cpu_->bounds();
    cpuGeom_ = toPixels;
    cpuOut_ = out;
    cpuContent_ = content;
    cpuValid_ = true;
    ++cpuComposes_;
    fromCpu_ = true;
    transformed_ = false;
    if (px.width > 0 && px.height > 0) {
        // Only the rows the compositor drew again go up, into a texture that holds the rest.
        SDL_Rect rows = cpu_->redrawn();
        if (!cpuTexture_ || cpuTexture_->width() != px.width || cpuTexture_->height() != px.height) {
            rows = {0, 0, px.width, px.height};
            cpuTexture_.reset();
            SDL_Texture* t = SDL_CreateTexture(ctx.renderer.sdl(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, px.width,
                                               px.height);
            if (!t) {
                cpuValid_ = false;
                return false;
            }
            SDL_SetTextureBlendMode(t, PremultipliedBlend());
            SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
            cpuScale_ = SDL_ScaleModeNearest;
            cpuTexture_ = std::make_shared<Texture>(t, px.width, px.height, "cpu composite");
        }
        ctx.renderer.Flush();
        if (rows.w > 0 && rows.h > 0)
            SDL_UpdateTexture(cpuTexture_->get(), &rows, px.rgba.data() + size_t(rows.y) * size_t(px.width) * 4, px.width * 4);
        DrawCpu(ctx, toPixels);
    }
    return true;
}

bool SubtreeCache::DrawHeld(DrawContext& ctx, const NodeDrawInfo& info) {
    const bool cpuPath = allowCpu && ctx.renderer.cpuCompositing();
    if (cpuPath && cpuValid_ && cpuTexture_) {
        // The last upload is the last frame drawn; it follows the node if it moves meanwhile.
        const Affine toPixels = ctx.worldToPixel * info.localToWorld;
        transformed_ = !SameAffine(toPixels, cpuGeom_);
        fromCpu_ = true;
        DrawCpu(ctx, toPixels);
        return true;
    }
    if (!cpuPath && cache_ && composes_ > 0 && cacheHash_ == lastHash_) {
        // The cache holds the last frame drawn only if nothing changed after it was composed.
        fromCache_ = true;
        DrawCache(ctx);
        return true;
    }
    return false;
}

void SubtreeCache::RecordWrap(DrawCommand& begin) const { begin.wrap = DrawCommand::Wrap::Cache; }

bool SubtreeCache::BeginChildren(DrawContext& ctx, const NodeDrawInfo& info) {
    composing_ = fromCache_ = fromCpu_ = transformed_ = false;
    if (hold) {
        if (DrawHeld(ctx, info)) return true;
        // Never drawn yet: nothing until the look is whole. Drawn live since the cache was made
        // (the GPU keeps no picture of a frame it drew live): live it stays.
        if (!drawnOnce_) return true;
    }
    drawnOnce_ = true;
    if (allowCpu && ctx.renderer.cpuCompositing()) {
        if (BeginCpu(ctx, info)) {
            valid_ = false;
            stable_ = 0;
            return true;
        }
    } else if (cpuValid_) {
        cpuValid_ = false;
        cpuTexture_.reset();
    }
    SDL_Point out = ctx.renderer.OutputSize();
    Hasher size;
    size.F(info.localRect.w), size.F(info.localRect.h);
    uint64_t seed = LookSeed(ctx.worldToPixel * info.localToWorld, info.alpha, out, size.h ^ changes_);
    bool cacheable = true;
    uint64_t hash = ChildrenLookHash(info.node, seed, cacheable);
    if (!cacheable || hash != lastHash_) {
        lastHash_ = hash;
        stable_ = 0;
        valid_ = false;
        // A subtree that may be held keeps a picture of every frame it draws: the GPU has no
        // other copy of the last frame to hold on to.
        if (!cacheable || !keepsLastFrame) return false;
    } else {
        if (stable_ < 1 << 20) ++stable_;
        if (valid_ && cache_) {
            DrawCache(ctx);
            fromCache_ = true;
            return true;
        }
        if (stable_ < settleFrames) return false;
    }

    Rect r = info.localRect;
    r = {r.x - padding, r.y - padding, r.w + 2 * padding, r.h + 2 * padding};
    SDL_Rect b = ctx.PixelBounds(info.localToWorld, r);
    SDL_Rect screen{0, 0, out.x, out.y};
    if (!SDL_IntersectRect(&b, &screen, &b)) return false;
    if (!cache_ || cache_->width() != b.w || cache_->height() != b.h) {
        cache_ = Texture::CreateTarget(ctx.renderer.sdl(), b.w, b.h, "subtree cache");
        if (!cache_) return false;
        SDL_SetTextureScaleMode(cache_->get(), SDL_ScaleModeNearest);  // drawn one texel per pixel
    }
    bounds_ = b;
    saved_ = ctx.worldToPixel;
    ctx.renderer.PushTarget(cache_);
    ctx.renderer.Clear(Color::Clear());
    ctx.worldToPixel = Affine::Translate({float(-b.x), float(-b.y)}) * saved_;
    composing_ = true;
    return false;
}

void SubtreeCache::EndChildren(DrawContext& ctx, const NodeDrawInfo&) {
    if (!composing_) return;
    composing_ = false;
    ctx.renderer.PopTarget();
    ctx.worldToPixel = saved_;
    valid_ = true;
    cacheHash_ = lastHash_;
    ++composes_;
    DrawCache(ctx);
}

}  // namespace eng
