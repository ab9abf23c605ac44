#include "engine/render/GpuBackend.hpp"

#include "engine/core/Component.hpp"
#include "engine/render/Material.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace eng {
namespace {

// Part of the picture, swept as the fill settings say: a strip for the straight fills, a fan of
// triangles from the centre for the radial ones.
void FillPicture(const DrawCommand& p, DrawContext& ctx, const Sprite& s, SDL_Color c, SDL_BlendMode blend) {
    const Rect r = p.rect;
    const FillMethod fillMethod = p.fillMethod;
    const int fillOrigin = p.fillOrigin;
    const bool fillClockwise = p.fillClockwise;
    float amount = Clamp01(p.fillAmount);
    if (amount <= 0) return;
    float tw = float(s.texture->width()), th = float(s.texture->height());
    SDL_FRect uv{s.region.x / tw, s.region.y / th, s.region.w / tw, s.region.h / th};
    if (fillMethod == FillMethod::Horizontal) {
        bool fromRight = fillOrigin == 1;
        Rect part{fromRight ? r.x + r.w * (1 - amount) : r.x, r.y, r.w * amount, r.h};
        SDL_FRect puv{fromRight ? uv.x + uv.w * (1 - amount) : uv.x, uv.y, uv.w * amount, uv.h};
        ctx.DrawTexturedRect(s.texture->get(), p.localToWorld, part, puv, c, blend);
        return;
    }
    if (fillMethod == FillMethod::Vertical) {
        bool fromTop = fillOrigin == 1;
        Rect part{r.x, fromTop ? r.y + r.h * (1 - amount) : r.y, r.w, r.h * amount};
        // Texture v grows downwards while local y grows upwards.
        SDL_FRect puv{uv.x, fromTop ? uv.y : uv.y + uv.h * (1 - amount), uv.w, uv.h * amount};
        ctx.DrawTexturedRect(s.texture->get(), p.localToWorld, part, puv, c, blend);
        return;
    }
    // Radial fills: swept from the top clockwise (or not).
    constexpr int kSegments = 48;
    float total = fillMethod == FillMethod::Radial360 ? 360.f : fillMethod == FillMethod::Radial180 ? 180.f : 90.f;
    float sweep = total * amount;
    float start = 90.f;  // top
    Vec2 centre = r.Center();
    if (fillMethod == FillMethod::Radial90) centre = {r.x, r.y};
    Affine m = ctx.worldToPixel * p.localToWorld;
    auto toVertex = [&](Vec2 local) {
        Vec2 pt = m.Apply(local);
        float u = uv.x + uv.w * ((local.x - r.x) / r.w);
        float v = uv.y + uv.h * (1 - (local.y - r.y) / r.h);
        return SDL_Vertex{{pt.x, pt.y}, c, {u, v}};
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
    ctx.renderer.DrawTriangles(s.texture->get(), verts.data(), int(verts.size()), idx.data(), int(idx.size()), blend);
}

// `s` as the command lays its sprite (simple, sliced or filled), so a material's recoloured
// variant goes the same way as the plain picture.
void DrawPicture(const DrawCommand& p, DrawContext& ctx, const Sprite& s, SDL_BlendMode blend) {
    switch (p.type) {
        case ImageType::Sliced:
        case ImageType::Tiled:
            if (s.HasBorder()) {
                ctx.DrawSliced(s, p.localToWorld, p.rect, p.color, p.alpha, blend);
                return;
            }
            break;
        case ImageType::Filled: FillPicture(p, ctx, s, Renderer::Premul(p.color, p.alpha), blend); return;
        case ImageType::Simple: break;
    }
    ctx.DrawSprite(s, p.localToWorld, p.rect, p.color, p.alpha, blend);
}

}  // namespace

void DrawPictureCommand(const DrawCommand& p, DrawContext& ctx) {
    if (!p.visible) return;
    if (!p.sprite) {
        ctx.DrawColorRect(p.localToWorld, p.rect, p.color, p.alpha);
        return;
    }
    if (!p.sprite->texture) return;
    if (!p.material) {
        DrawPicture(p, ctx, *p.sprite, PremultipliedBlend());
        return;
    }
    auto drawn = p.material->DrawSprite(p.sprite);
    DrawPicture(p, ctx, *drawn, PremultipliedBlend());
    if (auto shine = p.material->ShineSprite(p.sprite))
        ctx.DrawGlint(*shine, p.localToWorld, p.rect, p.material->shineStrength(), p.material->shinePhase(), p.color.a * p.alpha);
}

void DrawRecorded(const DrawList& list, DrawContext& ctx, bool ordered) {
    const auto& cmds = list.commands;
    size_t i = 0;
    while (i < cmds.size()) {
        const DrawCommand& c = cmds[i];
        // The draw order in force at an End is that of the last node played, as a walk of the
        // tree would leave it.
        if (ordered && c.kind != DrawCommand::Kind::End) ctx.renderer.SetDrawOrder(c.order);
        NodeDrawInfo info{*c.node, c.localToWorld, c.localRect, c.alpha};
        switch (c.kind) {
            case DrawCommand::Kind::Mark: ++i; break;
            case DrawCommand::Kind::Picture:
                DrawPictureCommand(c, ctx);
                ++i;
                break;
            case DrawCommand::Kind::Custom:
                c.component->Draw(ctx, info);
                ++i;
                break;
            case DrawCommand::Kind::Begin: {
                // Every wrap of the node begins before its children; one that drew them itself
                // (a cached subtree, a reused mask) has them skipped, and the ends still run.
                bool skip = false;
                size_t j = i;
                for (; j < cmds.size() && cmds[j].kind == DrawCommand::Kind::Begin && cmds[j].node == c.node; ++j) {
                    NodeDrawInfo at{*cmds[j].node, cmds[j].localToWorld, cmds[j].localRect, cmds[j].alpha};
                    skip = cmds[j].component->BeginChildren(ctx, at) || skip;
                }
                i = skip ? c.end : j;
                break;
            }
            case DrawCommand::Kind::End:
                c.component->EndChildren(ctx, info);
                ++i;
                break;
        }
    }
}

}  // namespace eng
