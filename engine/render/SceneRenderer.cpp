/*
 * Turns a node tree into draw calls. Canvases are first gathered into a sorted list, then each
 * one's subtree is walked depth-first with a visit on entry and a leave on exit. A scene is walked
 * twice over the same list: once to number the nodes and find opaque rectangles, once to draw with
 * those numbers, so both walks must meet nodes in the same order. Size, pivot, transform and group
 * alpha are handed down from parent to child on the way.
 */
#include "engine/render/SceneRenderer.hpp"

#include "engine/core/Node.hpp"
#include "engine/core/Scene.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectMask.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace eng {
namespace {

struct Frame {
    Affine world;
    Vec2 size;
    Vec2 pivot;
    float alpha;
};

// Adds an entry for each outermost enabled canvas and for nested ones that override sorting; other
// nested canvases are drawn as part of the one around them.
void Collect(Node& node, const Frame& parent, bool insideCanvas, std::vector<CanvasEntry>& out) {
    if (!node.activeInHierarchy()) return;
    Affine world = parent.world * node.LocalToParentIn(parent.size, parent.pivot);
    float alpha = parent.alpha;
    bool isRootCanvas = false;
    if (auto* c = node.GetComponent<Canvas>(); c && c->enabled() && (!insideCanvas || c->overrideSorting)) {
        // The entry holds the parent's frame and alpha, before this node's own are applied,
        // because Walk applies them again. Storing the result instead would count a group alpha of
        // 0.5 twice, as 0.25.
        out.push_back({c, &node, parent.world, parent.size, parent.pivot, parent.alpha});
        isRootCanvas = true;
    }
    if (auto* g = node.GetComponent<CanvasGroup>(); g && g->enabled()) alpha = g->ignoreParentGroups ? g->alpha : alpha * g->alpha;
    Vec2 size = node.parent() ? node.rect.SizeIn(parent.size) : node.Size();
    Frame here{world, size, node.parent() ? node.rect.pivot : Vec2{0, 0}, alpha};
    for (size_t i = 0; i < node.childCount(); ++i) Collect(*node.child(i), here, insideCanvas || isRootCanvas, out);
}

// Inactive nodes and nested canvases with their own turn get neither callback. For every other
// node leave runs even when visit returned false, so a visitor can pair its pushes and pops.
void Walk(Node& node, const Frame& parent, bool isCanvasRoot, const std::function<bool(NodeDrawInfo&)>& visit,
          const std::function<void(NodeDrawInfo&)>& leave) {
    if (!node.activeInHierarchy()) return;
    // The entry's own node is exempt from this test; otherwise a canvas that overrides sorting
    // would never be drawn.
    if (!isCanvasRoot)
        if (auto* c = node.GetComponent<Canvas>(); c && c->enabled() && c->overrideSorting) return;  // drawn in its own turn
    Vec2 size = node.parent() ? node.rect.SizeIn(parent.size) : node.Size();
    Vec2 pivot = node.parent() ? node.rect.pivot : Vec2{0, 0};
    Affine world = parent.world * node.LocalToParentIn(parent.size, parent.pivot);
    float alpha = parent.alpha;
    if (auto* g = node.GetComponent<CanvasGroup>(); g && g->enabled()) alpha = g->ignoreParentGroups ? g->alpha : alpha * g->alpha;
    // Local coordinates have their origin at the pivot: size 200 by 100 with pivot (0.5, 0.5)
    // gives the rectangle (-100, -50, 200, 100).
    NodeDrawInfo info{node, world, {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}, alpha};
    bool descend = visit(info);
    if (descend) {
        Frame here{world, size, pivot, alpha};
        for (size_t i = 0; i < node.childCount(); ++i) Walk(*node.child(i), here, false, visit, leave);
    }
    leave(info);
}

bool DrawNodeVisit(DrawContext& ctx, NodeDrawInfo& info) {
    bool skipChildren = false;
    for (auto& c : info.node.components()) {
        if (!c->enabled()) continue;
        unsigned role = c->RenderRole();
        if (role & RenderDraws) c->Draw(ctx, info);
    }
    // Wrapping starts only after all of the node's components have drawn, so the node's own
    // graphics stay outside what it opens for its children.
    for (auto& c : info.node.components()) {
        if (!c->enabled()) continue;
        // BeginChildren stands left of the || so that it runs even if an earlier component already
        // asked to skip the children; DrawNodeLeave calls EndChildren for each of them.
        if (c->RenderRole() & RenderWrapsChildren) skipChildren = c->BeginChildren(ctx, info) || skipChildren;
    }
    return !skipChildren;
}

void DrawNodeLeave(DrawContext& ctx, NodeDrawInfo& info) {
    auto& comps = info.node.components();
    // Backwards, so that several wrapping components on one node close in the reverse of the order
    // they opened.
    for (size_t i = comps.size(); i-- > 0;) {
        auto& c = comps[i];
        if (c->enabled() && (c->RenderRole() & RenderWrapsChildren)) c->EndChildren(ctx, info);
    }
}

/// The opaque rectangles of the frame in draw order, numbering every node as the draw will meet
/// it. A pop-up's panel hides most of the screen under it, and a software GL pays for every pixel
/// drawn whether it shows or not. Only what is known to be opaque counts: flat colours and
/// pictures at full alpha, upright, clipped as a scroll window clips them, and nothing drawn into
/// a mask or a cached picture.
std::vector<Renderer::Occluder> FindOccluders(const std::vector<CanvasEntry>& canvases, const DrawContext& ctx,
                                              std::unordered_map<const Node*, int>& order) {
    std::vector<Renderer::Occluder> out;
    int next = 0;
    const SDL_Point size = ctx.renderer.OutputSize();
    std::vector<SDL_Rect> clips{{0, 0, size.x, size.y}};
    int sealed = 0;  // depth inside components that draw their children elsewhere
    struct Pushed {
        bool clip, seal;
    };
    std::vector<Pushed> pushed;
    constexpr int kMinSide = 24;  // smaller ones save less than checking them costs
    auto addArea = [&](const Affine& m, const Rect& local, int here) {
        const Vec2 q[4] = {m.Apply({local.x, local.y}), m.Apply({local.XMax(), local.y}), m.Apply({local.XMax(), local.YMax()}),
                           m.Apply({local.x, local.YMax()})};
        constexpr float kEps = 1e-3f;
        // Either pair of edges may be the level one, so quarter turns and mirrored rectangles pass
        // too.
        const bool upright = (std::fabs(q[0].y - q[1].y) <= kEps && std::fabs(q[0].x - q[3].x) <= kEps) ||
                             (std::fabs(q[0].x - q[1].x) <= kEps && std::fabs(q[0].y - q[3].y) <= kEps);
        if (!upright) return;
        const float x0 = std::min({q[0].x, q[1].x, q[2].x, q[3].x}), x1 = std::max({q[0].x, q[1].x, q[2].x, q[3].x});
        const float y0 = std::min({q[0].y, q[1].y, q[2].y, q[3].y}), y1 = std::max({q[0].y, q[1].y, q[2].y, q[3].y});
        // Whole pixels only, a pixel in from each edge: edges are blended by the filter.
        SDL_Rect r{int(std::ceil(x0)) + 1, int(std::ceil(y0)) + 1, 0, 0};
        // Edges at 10.2 and 50.7 give r.x = 12 and a right end of 49, so a width of 37.
        r.w = int(std::floor(x1)) - 1 - r.x;
        r.h = int(std::floor(y1)) - 1 - r.y;
        SDL_Rect shown;
        if (r.w < kMinSide || r.h < kMinSide || !SDL_IntersectRect(&r, &clips.back(), &shown)) return;
        if (shown.w >= kMinSide && shown.h >= kMinSide) out.push_back({shown, here});
    };
    auto visit = [&](NodeDrawInfo& info) {
        const int here = ++next;
        order[&info.node] = here;
        Pushed p{false, false};
        // Tested before this node's own wrappers are counted below: its own pictures still
        // qualify, its children's may not.
        if (sealed == 0) {
            const Affine m = ctx.worldToPixel * info.localToWorld;
            for (auto& c : info.node.components()) {
                if (!c->enabled() || !(c->RenderRole() & RenderDraws)) continue;
                Rect areas[2];
                const int count = c->OpaqueAreas(info, areas);
                for (int a = 0; a < count; ++a) addArea(m, areas[a], here);
            }
        }
        for (auto& c : info.node.components()) {
            if (!c->enabled() || !(c->RenderRole() & RenderWrapsChildren)) continue;
            // The first RectMask narrows the clip; any other wrapping component, a second RectMask
            // included, seals the subtree instead. An empty cut is pushed too, and then rejects
            // everything below it.
            if (dynamic_cast<RectMask*>(c.get()) && !p.clip) {
                SDL_Rect b = ctx.PixelBounds(info.localToWorld, info.localRect), cut;
                if (!SDL_IntersectRect(&b, &clips.back(), &cut)) cut = {0, 0, 0, 0};
                clips.push_back(cut);
                p.clip = true;
            } else if (!p.seal) {
                ++sealed;
                p.seal = true;
            }
        }
        // One record per visited node, even when nothing was opened, since leave pops one each
        // time.
        pushed.push_back(p);
        return true;
    };
    auto leave = [&](NodeDrawInfo&) {
        const Pushed p = pushed.back();
        pushed.pop_back();
        if (p.clip) clips.pop_back();
        if (p.seal) --sealed;
    };
    for (const auto& e : canvases) WalkCanvas(e, visit, leave);
    return out;
}

}  // namespace

std::vector<CanvasEntry> CollectCanvases(Node& root) {
    std::vector<CanvasEntry> out;
    // The root only supplies the outer frame; a canvas or group on the root itself is not looked
    // at.
    Frame top{{}, root.Size(), {0, 0}, 1};
    for (size_t i = 0; i < root.childCount(); ++i) Collect(*root.child(i), top, false, out);
    // Stable, so equal orders keep hierarchy order: 5, 0, 5 becomes 0, first 5, second 5.
    std::stable_sort(out.begin(), out.end(),
                     [](const CanvasEntry& a, const CanvasEntry& b) { return a.canvas->sortingOrder < b.canvas->sortingOrder; });
    return out;
}

void WalkCanvas(const CanvasEntry& e, const std::function<bool(NodeDrawInfo&)>& visit,
                const std::function<void(NodeDrawInfo&)>& leave) {
    Frame parent{e.parentToWorld, e.parentSize, e.parentPivot, e.alpha};
    Walk(*e.node, parent, true, visit, leave);
}

void RenderScene(Scene& scene, DrawContext& ctx) {
    auto canvases = CollectCanvases(scene.root());
    std::unordered_map<const Node*, int> order;
    ctx.renderer.SetOccluders(FindOccluders(canvases, ctx, order));
    auto visit = [&ctx, &order](NodeDrawInfo& info) {
        // A node the first walk did not number leaves the previous node's number in force.
        if (auto it = order.find(&info.node); it != order.end()) ctx.renderer.SetDrawOrder(it->second);
        return DrawNodeVisit(ctx, info);
    };
    auto leave = [&ctx](NodeDrawInfo& info) { DrawNodeLeave(ctx, info); };
    for (auto& e : canvases) WalkCanvas(e, visit, leave);
    // The flush runs while this frame's occluders are still set. They are cleared afterwards
    // because RenderSubtree sets none of its own and would otherwise draw against stale
    // rectangles.
    ctx.renderer.Flush();
    ctx.renderer.SetOccluders({});
    ctx.renderer.SetDrawOrder(0);
}

void RenderSubtree(Node& node, DrawContext& ctx) {
    if (!node.activeInHierarchy()) return;
    Node* parent = node.parent();
    // WalkCanvas does not read the canvas pointer, so null is fine here. The alpha comes from the
    // parent because Walk applies the node's own group, and the pivot is zero under the tree's
    // root, as in CollectCanvases.
    CanvasEntry e{nullptr, &node, parent ? parent->LocalToWorld() : Affine{}, parent ? parent->Size() : node.Size(),
                  parent && parent->parent() ? parent->rect.pivot : Vec2{0, 0}, parent ? GroupAlpha(*parent) : 1.f};
    auto visit = [&ctx](NodeDrawInfo& info) { return DrawNodeVisit(ctx, info); };
    auto leave = [&ctx](NodeDrawInfo& info) { DrawNodeLeave(ctx, info); };
    WalkCanvas(e, visit, leave);
    ctx.renderer.Flush();
}

}  // namespace eng
