#include "engine/ui/Image.hpp"

#include "engine/core/Node.hpp"
#include "engine/render/Resources.hpp"
#include "engine/render/DrawContext.hpp"
#include "engine/ui/Mask.hpp"
#include "engine/render/Material.hpp"

#include <algorithm>
#include <typeinfo>

namespace eng {

bool Image::SetSpriteByName(const std::string& name) {
    auto s = Resources::LoadSprite(name);
    if (!s) return false;
    sprite = std::move(s);
    return true;
}

void Image::SetNativeSize() {
    if (!sprite || !nodePtr()) return;
    node().rect.SetSizeWithCurrentAnchors(sprite->canvas, node().ParentSize());
}

Vec2 Image::PreferredSize() const { return sprite ? sprite->canvas : Vec2{0, 0}; }

Rect Image::DrawRect(Rect r) const {
    if (!preserveAspect || !sprite || sprite->canvas.x <= 0 || sprite->canvas.y <= 0 || r.w <= 0 || r.h <= 0) return r;
    float aspect = sprite->canvas.x / sprite->canvas.y;
    if (r.w / r.h > aspect) {
        float w = r.h * aspect;
        return {r.x + (r.w - w) * 0.5f, r.y, w, r.h};
    }
    float h = r.w / aspect;
    return {r.x, r.y + (r.h - h) * 0.5f, r.w, h};
}

bool Image::HitsLocalPoint(Vec2 local, Rect localRect) const { return DrawRect(localRect).Contains(local); }

namespace {

// Draws `s` as `img` draws its sprite (simple, sliced or filled) with a premultiplied colour and
// a blend mode, so the material's recoloured variant and its additive shine go the same way.
void FillPicture(const Image& img, DrawContext& ctx, const NodeDrawInfo& info, Rect r, const Sprite& s, SDL_Color c,
                 SDL_BlendMode blend);

void DrawPicture(const Image& img, DrawContext& ctx, const NodeDrawInfo& info, Rect r, const Sprite& s, Color color,
                 SDL_BlendMode blend) {
    switch (img.type) {
        case ImageType::Sliced:
        case ImageType::Tiled:
            if (s.HasBorder()) {
                ctx.DrawSliced(s, info.localToWorld, r, color, info.alpha, blend);
                return;
            }
            break;
        case ImageType::Filled: FillPicture(img, ctx, info, r, s, Renderer::Premul(color, info.alpha), blend); return;
        case ImageType::Simple: break;
    }
    ctx.DrawSprite(s, info.localToWorld, r, color, info.alpha, blend);
}

}  // namespace

void Image::Draw(DrawContext& ctx, const NodeDrawInfo& info) {
    float alpha = info.alpha;
    if (color.a * alpha <= 0) return;
    // A mask that hides its graphic still uses the picture, for its children.
    if (auto* mask = node().GetComponent<Mask>(); mask && mask->enabled() && !mask->showMaskGraphic) return;
    Rect r = DrawRect(info.localRect);
    if (!sprite) {
        ctx.DrawColorRect(info.localToWorld, r, color, alpha);
        return;
    }
    if (!sprite->texture) return;
    if (!material) {
        DrawPicture(*this, ctx, info, r, *sprite, color, PremultipliedBlend());
        return;
    }
    auto drawn = material->DrawSprite(sprite);
    DrawPicture(*this, ctx, info, r, *drawn, color, PremultipliedBlend());
    if (auto shine = material->ShineSprite(sprite))
        ctx.DrawGlint(*shine, info.localToWorld, r, material->shineStrength(), material->shinePhase(), color.a * alpha);
}

int Image::OpaqueAreas(const NodeDrawInfo& info, Rect (&out)[2]) const {
    // Only this class's own drawing is known here; a picture that is tinted see-through, recoloured
    // or used as a mask, or drawn filled, claims nothing.
    if (typeid(*this) != typeid(Image) || material || color.a * info.alpha < 1.f) return 0;
    if (node().GetComponent<Mask>()) return 0;
    const Rect r = DrawRect(info.localRect);
    if (!sprite) {
        out[0] = r;
        return r.w > 0 && r.h > 0 ? 1 : 0;
    }
    Sprite& s = *sprite;
    if (!s.texture || s.canvas.x <= 0 || s.canvas.y <= 0 || type == ImageType::Filled) return 0;
    if (type != ImageType::Simple && s.HasBorder()) {
        // A picture decoded on its first draw is measured once its pixels are in.
        if (!s.centreMeasured)
            if (const auto px = s.texture->HeldCpuPixels())
                s.MeasureCentre(px->rgba.data(), px->width, px->height, size_t(px->width) * 4);
        if (!s.centreOpaque) return 0;
        // The opaque cross as DrawSliced lays the slices, borders shrunk when they do not fit.
        const float d = s.density > 0 ? s.density : 1;
        const float l = s.border[0], t = s.border[1], rr = s.border[2], b = s.border[3];
        const float fx = (l + rr) > r.w && (l + rr) > 0 ? r.w / (l + rr) : 1.f;
        const float fy = (t + b) > r.h && (t + b) > 0 ? r.h / (t + b) : 1.f;
        auto in = [&](int side, float borderUnits, float f) { return std::min(s.opaqueInset[side] / d, borderUnits) * f; };
        const float cx0 = r.x + l * fx, cx1 = r.XMax() - rr * fx, cy0 = r.y + b * fy, cy1 = r.YMax() - t * fy;
        const float ox0 = r.x + in(0, l, fx), ox1 = r.XMax() - in(2, rr, fx);
        const float oy0 = r.y + in(3, b, fy), oy1 = r.YMax() - in(1, t, fy);
        if (cx1 <= cx0 || cy1 <= cy0) return 0;
        out[0] = {ox0, cy0, ox1 - ox0, cy1 - cy0};
        out[1] = {cx0, oy0, cx1 - cx0, oy1 - oy0};
        return 2;
    }
    if (!s.texture->opaque()) return 0;
    const float kx = r.w / s.canvas.x, ky = r.h / s.canvas.y;
    out[0] = {r.x + s.offset.x * kx, r.y + r.h - (s.offset.y + s.size.y) * ky, s.size.x * kx, s.size.y * ky};
    return out[0].w > 0 && out[0].h > 0 ? 1 : 0;
}

void Image::DrawFilled(DrawContext& ctx, const NodeDrawInfo& info, Rect r) {
    FillPicture(*this, ctx, info, r, *sprite, Renderer::Premul(color, info.alpha), PremultipliedBlend());
}

namespace {

void FillPicture(const Image& img, DrawContext& ctx, const NodeDrawInfo& info, Rect r, const Sprite& s, SDL_Color c,
                 SDL_BlendMode blend) {
    const FillMethod fillMethod = img.fillMethod;
    const int fillOrigin = img.fillOrigin;
    const bool fillClockwise = img.fillClockwise;
    float amount = Clamp01(img.fillAmount);
    if (amount <= 0) return;
    float tw = float(s.texture->width()), th = float(s.texture->height());
    SDL_FRect uv{s.region.x / tw, s.region.y / th, s.region.w / tw, s.region.h / th};
    if (fillMethod == FillMethod::Horizontal) {
        bool fromRight = fillOrigin == 1;
        Rect part{fromRight ? r.x + r.w * (1 - amount) : r.x, r.y, r.w * amount, r.h};
        SDL_FRect puv{fromRight ? uv.x + uv.w * (1 - amount) : uv.x, uv.y, uv.w * amount, uv.h};
        ctx.DrawTexturedRect(s.texture->get(), info.localToWorld, part, puv, c, blend);
        return;
    }
    if (fillMethod == FillMethod::Vertical) {
        bool fromTop = fillOrigin == 1;
        Rect part{r.x, fromTop ? r.y + r.h * (1 - amount) : r.y, r.w, r.h * amount};
        // Texture v grows downwards while local y grows upwards.
        SDL_FRect puv{uv.x, fromTop ? uv.y : uv.y + uv.h * (1 - amount), uv.w, uv.h * amount};
        ctx.DrawTexturedRect(s.texture->get(), info.localToWorld, part, puv, c, blend);
        return;
    }
    // Radial fills: a fan of triangles from the centre, swept from the top clockwise (or not).
    constexpr int kSegments = 48;
    float total = fillMethod == FillMethod::Radial360 ? 360.f : fillMethod == FillMethod::Radial180 ? 180.f : 90.f;
    float sweep = total * amount;
    float start = 90.f;  // top
    Vec2 centre = r.Center();
    if (fillMethod == FillMethod::Radial90) centre = {r.x, r.y};
    Affine m = ctx.worldToPixel * info.localToWorld;
    auto toVertex = [&](Vec2 local) {
        Vec2 p = m.Apply(local);
        float u = uv.x + uv.w * ((local.x - r.x) / r.w);
        float v = uv.y + uv.h * (1 - (local.y - r.y) / r.h);
        return SDL_Vertex{{p.x, p.y}, c, {u, v}};
    };
    std::vector<SDL_Vertex> verts;
    std::vector<int> idx;
    verts.push_back(toVertex(centre));
    int steps = std::max(1, int(kSegments * sweep / 360.f) + 1);
    float radius = std::max(r.w, r.h) * 1.5f;
    for (int i = 0; i <= steps; ++i) {
        float ang = (start + (fillClockwise ? -1.f : 1.f) * sweep * float(i) / float(steps)) * 3.14159265f / 180.f;
        Vec2 dir{std::cos(ang), std::sin(ang)};
        // Clamp the ray to the rectangle.
        float tx = dir.x > 0 ? (r.XMax() - centre.x) / dir.x : dir.x < 0 ? (r.x - centre.x) / dir.x : 1e9f;
        float ty = dir.y > 0 ? (r.YMax() - centre.y) / dir.y : dir.y < 0 ? (r.y - centre.y) / dir.y : 1e9f;
        float t = std::min({tx, ty, radius});
        verts.push_back(toVertex(centre + dir * t));
        if (i > 0) {
            idx.push_back(0);
            idx.push_back(int(verts.size()) - 2);
            idx.push_back(int(verts.size()) - 1);
        }
    }
    ctx.renderer.DrawTriangles(s.texture->get(), verts.data(), int(verts.size()), idx.data(), int(idx.size()),
                               blend);
}

}  // namespace

}  // namespace eng
