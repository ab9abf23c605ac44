#include "engine/ui/Mask.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/render/DrawContext.hpp"
#include "engine/render/DrawList.hpp"
#include "engine/ui/SubtreeCache.hpp"
#include "engine/ui/Image.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace eng {

SDL_BlendMode Mask::MultiplyByAlphaBlend() {
    static SDL_BlendMode mode =
        SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                   SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    return mode;
}

Image* Mask::graphic() const { return nodePtr() ? node().GetComponent<Image>() : nullptr; }

namespace {

// The rectangle an Image draws its sprite over (aspect kept when it asks for that).
Rect ImageRect(const Image& img, Rect r) {
    if (!img.preserveAspect || !img.sprite || img.sprite->canvas.x <= 0 || img.sprite->canvas.y <= 0 || r.w <= 0 || r.h <= 0)
        return r;
    float aspect = img.sprite->canvas.x / img.sprite->canvas.y;
    if (r.w / r.h > aspect) {
        float w = r.h * aspect;
        return {r.x + (r.w - w) * 0.5f, r.y, w, r.h};
    }
    float h = r.w / aspect;
    return {r.x, r.y + (r.h - h) * 0.5f, r.w, h};
}

}  // namespace

bool Mask::PreparePicture(Renderer& renderer, const Sprite& sprite) {
    if (picture_ && pictureSource_.lock().get() == &sprite) return true;
    picture_.reset();
    int w = sprite.region.w, h = sprite.region.h;
    if (w <= 0 || h <= 0) return false;
    // A copy with a transparent border of one texel: the multiply pass covers the picture's quad
    // grown by that border, so its edge falls off to alpha 0 filtered, whatever the transform.
    auto tex = Texture::CreateTarget(renderer.sdl(), w + 2, h + 2, sprite.name + "#mask");
    if (!tex) return false;
    float tw = float(sprite.texture->width()), th = float(sprite.texture->height());
    SDL_FPoint corners[4] = {{1, 1}, {float(w + 1), 1}, {float(w + 1), float(h + 1)}, {1, float(h + 1)}};
    float u0 = sprite.region.x / tw, v0 = sprite.region.y / th, u1 = (sprite.region.x + w) / tw, v1 = (sprite.region.y + h) / th;
    SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    renderer.PushTarget(tex);
    renderer.Clear(Color::Clear());
    renderer.DrawQuad(sprite.texture->get(), corners, uv, {255, 255, 255, 255}, SDL_BLENDMODE_NONE);
    renderer.PopTarget();
    picture_ = std::move(tex);
    return true;
}

namespace {

// Clips a convex polygon to an axis-aligned rectangle (one pass per edge).
std::vector<Vec2> ClipToRect(std::vector<Vec2> poly, float x0, float y0, float x1, float y1) {
    auto pass = [&](auto inside, auto cross) {
        std::vector<Vec2> out;
        for (size_t i = 0; i < poly.size(); ++i) {
            Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
            bool ia = inside(a), ib = inside(b);
            if (ia) out.push_back(a);
            if (ia != ib) out.push_back(cross(a, b));
        }
        poly = std::move(out);
    };
    auto atX = [](float x) {
        return [x](Vec2 a, Vec2 b) { float t = (x - a.x) / (b.x - a.x); return Vec2{x, a.y + (b.y - a.y) * t}; };
    };
    auto atY = [](float y) {
        return [y](Vec2 a, Vec2 b) { float t = (y - a.y) / (b.y - a.y); return Vec2{a.x + (b.x - a.x) * t, y}; };
    };
    pass([&](Vec2 p) { return p.x >= x0; }, atX(x0));
    pass([&](Vec2 p) { return p.x <= x1; }, atX(x1));
    pass([&](Vec2 p) { return p.y >= y0; }, atY(y0));
    pass([&](Vec2 p) { return p.y <= y1; }, atY(y1));
    return poly;
}

// A triangle fan over `poly` with texture coordinates from `uvOf`, clamped to 0..1 as SDL
// requires of every vertex.
template <class F>
void DrawFan(Renderer& r, SDL_Texture* tex, const std::vector<Vec2>& poly, F uvOf, SDL_BlendMode blend) {
    if (poly.size() < 3) return;
    std::vector<SDL_Vertex> v;
    std::vector<int> idx;
    for (Vec2 p : poly) {
        Vec2 uv = uvOf(p);
        v.push_back({{p.x, p.y}, {255, 255, 255, 255}, {Clamp01(uv.x), Clamp01(uv.y)}});
    }
    for (int i = 1; i + 1 < int(poly.size()); ++i) idx.insert(idx.end(), {0, i, i + 1});
    r.DrawTriangles(tex, v.data(), int(v.size()), idx.data(), int(idx.size()), blend);
}

}  // namespace

void Mask::RecordWrap(DrawCommand& begin) const {
    begin.wrap = DrawCommand::Wrap::Mask;
    if (Image* img = graphic()) {
        begin.sprite = img->sprite;
        begin.rect = ImageRect(*img, begin.localRect);
    }
}

bool Mask::BeginChildren(DrawContext& ctx, const NodeDrawInfo& info) {
    active_ = false;
    Image* img = graphic();
    const std::shared_ptr<Sprite> sprite = img ? img->sprite : nullptr;
    if (!sprite || !sprite->texture) {
        if (!reported_)
            Log::Error("Mask", fmt::format("mask {} has no picture; its children are not drawn", node().Path()));
        reported_ = true;
        return true;
    }
    reported_ = false;
    Renderer& r = ctx.renderer;
    if (!PreparePicture(r, *sprite)) return true;
    pictureSource_ = sprite;
    // The bordered picture's quad: the picture's rectangle grown by one texel on each side.
    Rect p = SpritePictureRect(*sprite, ImageRect(*img, info.localRect));
    float tx = sprite->region.w > 0 ? p.w / float(sprite->region.w) : 0, ty = sprite->region.h > 0 ? p.h / float(sprite->region.h) : 0;
    pictureRect_ = {p.x - tx, p.y - ty, p.w + 2 * tx, p.h + 2 * ty};
    const Rect& q = pictureRect_;
    Affine m = ctx.worldToPixel * info.localToWorld;
    // Corners in the order of the texture: top-left, top-right, bottom-right, bottom-left.
    quad_ = {m.Apply({q.x, q.YMax()}), m.Apply({q.XMax(), q.YMax()}), m.Apply({q.XMax(), q.y}), m.Apply({q.x, q.y})};
    float x0 = quad_[0].x, x1 = x0, y0 = quad_[0].y, y1 = y0;
    for (auto& c : quad_) {
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    SDL_Rect b{int(std::floor(x0)), int(std::floor(y0)), 0, 0};
    b.w = int(std::ceil(x1)) - b.x;
    b.h = int(std::ceil(y1)) - b.y;
    SDL_Point out = r.OutputSize();
    SDL_Rect screen{0, 0, out.x, out.y};
    if (!SDL_IntersectRect(&b, &screen, &b)) return true;
    if (const SDL_Rect* clip = r.CurrentClip())
        if (!SDL_IntersectRect(&b, clip, &b)) return true;
    // Unchanged children under an unchanged mask: the last result is composited again, without
    // drawing them or switching targets (most frames, also while another layer changes).
    uint64_t where = uint64_t(uint16_t(b.x)) << 48 | uint64_t(uint16_t(b.y)) << 32 | uint64_t(uint16_t(b.w)) << 16 | uint16_t(b.h);
    bool cacheable = false;
    uint64_t hash = ChildrenLookHash(node(), LookSeed(m, info.alpha, out, where ^ uint64_t(uintptr_t(sprite.get()))), cacheable);
    if (kept_ && cacheable && hash == keptHash_ && scratch_) {
        ++reuses_;
        Composite(r);
        return true;
    }
    kept_ = false;
    keptHash_ = hash;
    keepable_ = cacheable;
    if (!scratch_ || scratch_->width() != b.w || scratch_->height() != b.h) {
        scratch_ = Texture::CreateTarget(r.sdl(), b.w, b.h, "mask scratch");
        if (!scratch_) return true;
        SDL_SetTextureScaleMode(scratch_->get(), SDL_ScaleModeNearest);  // composited one texel per pixel
    }
    bounds_ = b;
    for (auto& c : quad_) c = c - Vec2{float(b.x), float(b.y)};
    savedWorldToPixel_ = ctx.worldToPixel;
    r.PushTarget(scratch_);
    r.Clear(Color::Clear());
    ctx.worldToPixel = Affine::Translate({float(-b.x), float(-b.y)}) * savedWorldToPixel_;
    active_ = true;
    return false;
}

void Mask::EndChildren(DrawContext& ctx, const NodeDrawInfo&) {
    if (!active_) return;
    active_ = false;
    Renderer& r = ctx.renderer;
    float w = float(bounds_.w), h = float(bounds_.h);
    // Only the picture's quad (clipped to the scratch) is multiplied and composited; what the
    // children drew outside it never leaves the scratch target.
    std::vector<Vec2> poly = ClipToRect({quad_.begin(), quad_.end()}, 0, 0, w, h);
    // Texture coordinates of the bordered picture: the inverse of the quad's parallelogram.
    Vec2 o = quad_[0], ex = quad_[1] - quad_[0], ey = quad_[3] - quad_[0];
    float det = ex.x * ey.y - ex.y * ey.x;
    auto pictureUv = [&](Vec2 pt) {
        if (std::fabs(det) < 1e-12f) return Vec2{0, 0};
        Vec2 d = pt - o;
        return Vec2{(d.x * ey.y - d.y * ey.x) / det, (ex.x * d.y - ex.y * d.x) / det};
    };
    DrawFan(r, picture_->get(), poly, pictureUv, MultiplyByAlphaBlend());
    r.PopTarget();
    ctx.worldToPixel = savedWorldToPixel_;
    poly_ = std::move(poly);
    kept_ = keepable_;
    Composite(r);
}

void Mask::Composite(Renderer& r) const {
    float w = float(bounds_.w), h = float(bounds_.h);
    Vec2 shift{float(bounds_.x), float(bounds_.y)};
    std::vector<Vec2> onTarget = poly_;
    for (auto& pt : onTarget) pt += shift;
    DrawFan(r, scratch_->get(), onTarget, [&](Vec2 pt) { return Vec2{(pt.x - shift.x) / w, (pt.y - shift.y) / h}; },
            PremultipliedBlend());
}

bool Mask::PassesRaycast(const NodeDrawInfo& info, Vec2 world) const {
    Image* img = graphic();
    if (!img || !img->sprite) return false;
    return info.localRect.Contains(info.localToWorld.Inverse().Apply(world));
}

void Mask::OnDestroy() {
    kept_ = false;
    scratch_.reset();
    picture_.reset();
}

}  // namespace eng
