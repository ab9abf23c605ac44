/*
 * Draws a node tree in two stages. Enabled canvases that are outermost or override sorting are
 * gathered with the frame of their parent and sorted; then each one's subtree is walked depth
 * first, with one callback before the children and one after them. Nodes under no such canvas are
 * not drawn by RenderScene. Both stages work out transform, size and alpha by the same rules, so a
 * change to one belongs in the other. RenderSubtree skips the gathering and walks from a single
 * entry it builds itself.
 */
#include "engine/render/SceneRenderer.hpp"

#include "engine/core/Node.hpp"
#include "engine/core/Scene.hpp"
#include "engine/ui/Canvas.hpp"

#include <algorithm>

namespace eng {
namespace {

struct Frame {
    Affine world;
    Vec2 size;
    Vec2 pivot;
    float alpha;
};

void Collect(Node& node, const Frame& parent, bool insideCanvas, std::vector<CanvasEntry>& out) {
    if (!node.activeInHierarchy()) return;
    Affine world = parent.world * node.LocalToParentIn(parent.size, parent.pivot);
    float alpha = parent.alpha;
    bool isRootCanvas = false;
    if (auto* c = node.GetComponent<Canvas>(); c && c->enabled() && (!insideCanvas || c->overrideSorting)) {
        // Stores the parent's frame, because Walk applies this node's own transform and group
        // again. With parent alpha 0.5 and an own group of 0.5, the entry holds 0.5 and the walk
        // reaches 0.25.
        out.push_back({c, &node, parent.world, parent.size, parent.pivot, parent.alpha});
        isRootCanvas = true;
    }
    if (auto* g = node.GetComponent<CanvasGroup>(); g && g->enabled()) alpha = g->ignoreParentGroups ? g->alpha : alpha * g->alpha;
    Vec2 size = node.parent() ? node.rect.SizeIn(parent.size) : node.Size();
    Frame here{world, size, node.parent() ? node.rect.pivot : Vec2{0, 0}, alpha};
    for (size_t i = 0; i < node.childCount(); ++i) Collect(*node.child(i), here, insideCanvas || isRootCanvas, out);
}

void Walk(Node& node, const Frame& parent, bool isCanvasRoot, const std::function<bool(NodeDrawInfo&)>& visit,
          const std::function<void(NodeDrawInfo&)>& leave) {
    if (!node.activeInHierarchy()) return;
    // The entry's own node is exempt, or an overriding canvas would return here in its own turn
    // too.
    if (!isCanvasRoot)
        if (auto* c = node.GetComponent<Canvas>(); c && c->enabled() && c->overrideSorting) return;  // drawn in its own turn
    Vec2 size = node.parent() ? node.rect.SizeIn(parent.size) : node.Size();
    Vec2 pivot = node.parent() ? node.rect.pivot : Vec2{0, 0};
    Affine world = parent.world * node.LocalToParentIn(parent.size, parent.pivot);
    float alpha = parent.alpha;
    if (auto* g = node.GetComponent<CanvasGroup>(); g && g->enabled()) alpha = g->ignoreParentGroups ? g->alpha : alpha * g->alpha;
    // The local origin is the pivot: size 200 by 100 with pivot (0.5, 0.25) gives the rectangle
    // {-100, -25, 200, 100}.
    NodeDrawInfo info{node, world, {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}, alpha};
    bool descend = visit(info);
    if (descend) {
        Frame here{world, size, pivot, alpha};
        for (size_t i = 0; i < node.childCount(); ++i) Walk(*node.child(i), here, false, visit, leave);
    }
    // Runs even when the children were skipped, so what visit began is still ended.
    leave(info);
}

bool DrawNodeVisit(DrawContext& ctx, NodeDrawInfo& info) {
    bool skipChildren = false;
    for (auto& c : info.node.components()) {
        if (!c->enabled()) continue;
        unsigned role = c->RenderRole();
        if (role & RenderDraws) c->Draw(ctx, info);
    }
    for (auto& c : info.node.components()) {
        if (!c->enabled()) continue;
        // The call stands left of ||, so every wrapping component begins even after an earlier one
        // has asked to skip the children.
        if (c->RenderRole() & RenderWrapsChildren) skipChildren = c->BeginChildren(ctx, info) || skipChildren;
    }
    return !skipChildren;
}

void DrawNodeLeave(DrawContext& ctx, NodeDrawInfo& info) {
    auto& comps = info.node.components();
    // Ends in reverse order, so nested wraps unwind like a stack. Enabled state and role are read
    // afresh here, so they must not change while the children draw.
    for (size_t i = comps.size(); i-- > 0;) {
        auto& c = comps[i];
        if (c->enabled() && (c->RenderRole() & RenderWrapsChildren)) c->EndChildren(ctx, info);
    }
}

}  // namespace

std::vector<CanvasEntry> CollectCanvases(Node& root) {
    std::vector<CanvasEntry> out;
    Frame top{{}, root.Size(), {0, 0}, 1};
    for (size_t i = 0; i < root.childCount(); ++i) Collect(*root.child(i), top, false, out);
    // Stable, so canvases of equal order keep tree order: 0, 5, 0 draws first, third, second.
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
    auto visit = [&ctx](NodeDrawInfo& info) { return DrawNodeVisit(ctx, info); };
    auto leave = [&ctx](NodeDrawInfo& info) { DrawNodeLeave(ctx, info); };
    for (auto& e : canvases) WalkCanvas(e, visit, leave);
    ctx.renderer.Flush();
}

void RenderSubtree(Node& node, DrawContext& ctx) {
    if (!node.activeInHierarchy()) return;
    Node* parent = node.parent();
    // The canvas may be null because only the sort in CollectCanvases reads it.
    CanvasEntry e{nullptr, &node, parent ? parent->LocalToWorld() : Affine{}, parent ? parent->Size() : node.Size(),
                  parent && parent->parent() ? parent->rect.pivot : Vec2{0, 0}, parent ? GroupAlpha(*parent) : 1.f};
    auto visit = [&ctx](NodeDrawInfo& info) { return DrawNodeVisit(ctx, info); };
    auto leave = [&ctx](NodeDrawInfo& info) { DrawNodeLeave(ctx, info); };
    WalkCanvas(e, visit, leave);
    ctx.renderer.Flush();
}

}  // namespace eng
