/*
 * Turns the node tree into drawing. CollectCanvases finds the canvases that are drawn in their own
 * turn and sorts them; WalkCanvas then visits the nodes under one of them, working out transform,
 * rectangle and alpha on the way down. RenderScene walks the sorted list twice, first to number
 * the nodes and find opaque rectangles, then to record commands for DrawRecorded, so both walks
 * must meet the nodes in the same order. RenderSides uses the same walk to fill the margins beside
 * the canvas with mirrored backdrops.
 */
#include "engine/ui/SceneRenderer.hpp"

#include "engine/core/Node.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/GpuBackend.hpp"
#include "engine/render/Texture.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectMask.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace eng {
namespace {

// What a node hands down to its children: the transform, size and pivot they are laid out against,
// and the group alpha gathered so far.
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
    // An outermost canvas gets an entry, and so does a nested one that overrides sorting; other
    // nested canvases are drawn as part of the one around them.
    if (auto* c = node.GetComponent<Canvas>(); c && c->enabled() && (!insideCanvas || c->overrideSorting)) {
        // The parent's values go in, not the node's own: WalkCanvas starts one level up and works
        // out the node's transform and group alpha itself, so storing the results here would apply
        // them twice.
        out.push_back({c, &node, parent.world, parent.size, parent.pivot, parent.alpha});
        isRootCanvas = true;
    }
    if (auto* g = node.GetComponent<CanvasGroup>(); g && g->enabled()) alpha = g->ignoreParentGroups ? g->alpha : alpha * g->alpha;
    Vec2 size = node.parent() ? node.rect.SizeIn(parent.size) : node.Size();
    Frame here{world, size, node.parent() ? node.rect.pivot : Vec2{0, 0}, alpha};
    for (size_t i = 0; i < node.childCount(); ++i) Collect(*node.child(i), here, insideCanvas || isRootCanvas, out);
}

// A visited node gets its leave call even when visit declined its children, so the callbacks can
// push and pop in pairs; inactive nodes and skipped canvases get neither call. The layout and
// alpha sums must match those in Collect.
void Walk(Node& node, const Frame& parent, bool isCanvasRoot, const std::function<bool(NodeDrawInfo&)>& visit,
          const std::function<void(NodeDrawInfo&)>& leave) {
    if (!node.activeInHierarchy()) return;
    // The canvas being walked is exempt, or one that overrides sorting would skip itself.
    if (!isCanvasRoot)
        if (auto* c = node.GetComponent<Canvas>(); c && c->enabled() && c->overrideSorting) return;  // drawn in its own turn
    Vec2 size = node.parent() ? node.rect.SizeIn(parent.size) : node.Size();
    Vec2 pivot = node.parent() ? node.rect.pivot : Vec2{0, 0};
    Affine world = parent.world * node.LocalToParentIn(parent.size, parent.pivot);
    float alpha = parent.alpha;
    if (auto* g = node.GetComponent<CanvasGroup>(); g && g->enabled()) alpha = g->ignoreParentGroups ? g->alpha : alpha * g->alpha;
    // The rectangle is placed around the pivot: a 100 x 40 node with pivot (0.5, 0.5) gets {-50,
    // -20, 100, 40}.
    NodeDrawInfo info{node, world, {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}, alpha};
    bool descend = visit(info);
    if (descend) {
        Frame here{world, size, pivot, alpha};
        for (size_t i = 0; i < node.childCount(); ++i) Walk(*node.child(i), here, false, visit, leave);
    }
    leave(info);
}

/// Records one canvas's subtree: each node's drawing components, then the components that wrap
/// its children, the children, and the wraps' ends in reverse. `orderOf` numbers the nodes of a
/// whole-scene pass (null: no numbers, and nodes that draw nothing leave no mark). With
/// `skipRoot` the root's own components are left out (a subtree composited as its children).
class Recorder {
public:
    Recorder(DrawList& list, const std::unordered_map<const Node*, int>* orderOf, const Node* skipRoot)
        : list_(list), orderOf_(orderOf), skipRoot_(skipRoot) {}

    bool Visit(NodeDrawInfo& info) {
        Node& node = info.node;
        if (&node == skipRoot_) {
            begins_.push_back({0, 0});
            return true;
        }
        int order = 0;
        if (orderOf_)
            if (auto it = orderOf_->find(&node); it != orderOf_->end()) order = it->second;
        auto& cmds = list_.commands;
        const size_t first = cmds.size();
        for (auto& c : node.components()) {
            if (!c->enabled() || !(c->RenderRole() & RenderDraws)) continue;
            // The command is added before the component is asked, as RecordPicture works on it in
            // place; on Nothing it is taken out again.
            DrawCommand& cmd = list_.Add(DrawCommand::Kind::Picture, node, info.localToWorld, info.localRect, info.alpha, order);
            cmd.component = c.get();
            switch (c->RecordPicture(cmd)) {
                case Component::Recorded::Picture: break;
                case Component::Recorded::Self: cmd.kind = DrawCommand::Kind::Custom; break;
                case Component::Recorded::Nothing: cmds.pop_back(); break;
            }
        }
        const size_t begins = cmds.size();
        for (auto& c : node.components()) {
            if (!c->enabled() || !(c->RenderRole() & RenderWrapsChildren)) continue;
            DrawCommand& cmd = list_.Add(DrawCommand::Kind::Begin, node, info.localToWorld, info.localRect, info.alpha, order);
            cmd.component = c.get();
            c->RecordWrap(cmd);
        }
        if (cmds.size() == first && orderOf_) list_.Add(DrawCommand::Kind::Mark, node, info.localToWorld, info.localRect, info.alpha, order);
        // When a Mark was just added it sits at index begins, so the size alone would pass it off
        // as a Begin; checking the last command's kind gives an empty range instead.
        begins_.push_back({begins, cmds.size() > begins && cmds.back().kind == DrawCommand::Kind::Begin ? cmds.size() : begins});
        return true;
    }

    void Leave(NodeDrawInfo&) {
        const auto [from, to] = begins_.back();
        begins_.pop_back();
        auto& cmds = list_.commands;
        // Taken before the Ends are appended, so the node's Begins share it: with Begins at 5 and
        // 6 and children at 7 to 9, both get 10, and the Ends follow at 10 for 6 and 11 for 5.
        const auto end = uint32_t(cmds.size());
        for (size_t i = to; i-- > from;) {
            cmds[i].end = end;
            DrawCommand& e = cmds.emplace_back();
            // Looked up after emplace_back, which may move the array and leave an earlier
            // reference dangling.
            const DrawCommand& b = cmds[i];
            e.kind = DrawCommand::Kind::End;
            e.node = b.node;
            e.localToWorld = b.localToWorld;
            e.localRect = b.localRect;
            e.alpha = b.alpha;
            e.order = b.order;
            e.component = b.component;
            e.wrap = b.wrap;
        }
    }

    void Walk(const CanvasEntry& e) {
        WalkCanvas(e, [this](NodeDrawInfo& info) { return Visit(info); }, [this](NodeDrawInfo& info) { Leave(info); });
    }

private:
    DrawList& list_;
    const std::unordered_map<const Node*, int>* orderOf_;
    const Node* skipRoot_;
    std::vector<std::pair<size_t, size_t>> begins_;  // of each open node: its Begins in the list
};

// Stands in for Collect when drawing starts at an arbitrary node: the frame above it is rebuilt
// from the parent itself. A parent that has no parent counts as pivot (0, 0), as in Walk.
CanvasEntry SubtreeEntry(Node& node) {
    Node* parent = node.parent();
    return {nullptr, &node, parent ? parent->LocalToWorld() : Affine{}, parent ? parent->Size() : node.Size(),
            parent && parent->parent() ? parent->rect.pivot : Vec2{0, 0}, parent ? GroupAlpha(*parent) : 1.f};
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
        const bool upright = (std::fabs(q[0].y - q[1].y) <= kEps && std::fabs(q[0].x - q[3].x) <= kEps) ||
                             (std::fabs(q[0].x - q[1].x) <= kEps && std::fabs(q[0].y - q[3].y) <= kEps);
        if (!upright) return;
        const float x0 = std::min({q[0].x, q[1].x, q[2].x, q[3].x}), x1 = std::max({q[0].x, q[1].x, q[2].x, q[3].x});
        const float y0 = std::min({q[0].y, q[1].y, q[2].y, q[3].y}), y1 = std::max({q[0].y, q[1].y, q[2].y, q[3].y});
        // Whole pixels only, a pixel in from each edge: edges are blended by the filter.
        SDL_Rect r{int(std::ceil(x0)) + 1, int(std::ceil(y0)) + 1, 0, 0};
        // Edges at 10.2 and 100.7 give x = 12 and a width of 87, covering pixels 12 to 98.
        r.w = int(std::floor(x1)) - 1 - r.x;
        r.h = int(std::floor(y1)) - 1 - r.y;
        SDL_Rect shown;
        if (r.w < kMinSide || r.h < kMinSide || !SDL_IntersectRect(&r, &clips.back(), &shown)) return;
        if (shown.w >= kMinSide && shown.h >= kMinSide) out.push_back({shown, here});
    };
    auto visit = [&](NodeDrawInfo& info) {
        // Numbers start at 1, and nodes in sealed parts are counted too, since Recorder looks up
        // the order of each node it meets.
        const int here = ++next;
        order[&info.node] = here;
        Pushed p{false, false};
        if (sealed == 0) {
            const Affine m = ctx.worldToPixel * info.localToWorld;
            for (auto& c : info.node.components()) {
                if (!c->enabled() || !(c->RenderRole() & RenderDraws)) continue;
                // Room for two, so an OpaqueAreas may not report more.
                Rect areas[2];
                const int count = c->OpaqueAreas(info, areas);
                for (int a = 0; a < count; ++a) addArea(m, areas[a], here);
            }
        }
        // Done after the node's own areas are measured, because a wrap applies to the children and
        // not to the node itself. The first RectMask narrows the clip; any other wrapping
        // component seals the children, whose areas are then left out.
        for (auto& c : info.node.components()) {
            if (!c->enabled() || !(c->RenderRole() & RenderWrapsChildren)) continue;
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
    Frame top{{}, root.Size(), {0, 0}, 1};
    for (size_t i = 0; i < root.childCount(); ++i) Collect(*root.child(i), top, false, out);
    // Stable, so canvases of equal order keep their tree order: with orders 0, 5, 0 the first is
    // drawn, then the third, then the second.
    std::stable_sort(out.begin(), out.end(),
                     [](const CanvasEntry& a, const CanvasEntry& b) { return a.canvas->sortingOrder < b.canvas->sortingOrder; });
    return out;
}

void WalkCanvas(const CanvasEntry& e, const std::function<bool(NodeDrawInfo&)>& visit,
                const std::function<void(NodeDrawInfo&)>& leave) {
    Frame parent{e.parentToWorld, e.parentSize, e.parentPivot, e.alpha};
    Walk(*e.node, parent, true, visit, leave);
}

// Nested canvases that override sorting are left out, since Walk skips them. Without the root, its
// transform and group alpha still reach the children.
void RecordSubtree(Node& node, DrawList& out, bool withRoot) {
    if (!node.activeInHierarchy()) return;
    Recorder(out, nullptr, withRoot ? nullptr : &node).Walk(SubtreeEntry(node));
}

void RenderScene(Scene& scene, DrawContext& ctx) {
    auto canvases = CollectCanvases(scene.root());
    std::unordered_map<const Node*, int> order;
    ctx.renderer.SetOccluders(FindOccluders(canvases, ctx, order));
    DrawList list;
    Recorder recorder(list, &order, nullptr);
    for (auto& e : canvases) recorder.Walk(e);
    DrawRecorded(list, ctx, true);
    ctx.renderer.Flush();
    // After Flush, so drawing still queued is finished while this frame's rectangles are in place,
    // and later drawing is not held to them.
    ctx.renderer.SetOccluders({});
    ctx.renderer.SetDrawOrder(0);
}

bool CoversCanvas(const NodeDrawInfo& info, Vec2 canvas) {
    const Affine& m = info.localToWorld;
    // Turned or flipped nodes are refused, so the two corners below are the true minimum and
    // maximum. Half a unit of slack is allowed: on a canvas 1920 wide, a node from 0.3 to 1919.6
    // still covers it.
    if (std::fabs(m.b) > 1e-4f || std::fabs(m.c) > 1e-4f || m.a <= 0 || m.d <= 0) return false;
    const Rect& r = info.localRect;
    Vec2 lo = m.Apply({r.x, r.y}), hi = m.Apply({r.XMax(), r.YMax()});
    const float slack = 0.5f;
    return lo.x <= slack && lo.y <= slack && hi.x >= canvas.x - slack && hi.y >= canvas.y - slack;
}

bool WrapsChildren(const Node& node) {
    for (auto& c : node.components())
        if (c->enabled() && (c->RenderRole() & RenderWrapsChildren)) return true;
    return false;
}

namespace {

/// The backdrops of every canvas, in draw order, through `ctx`'s mapping. What lies under a mask
/// or clip is left out: it is not seen past the canvas either.
void DrawBackdrops(const std::vector<CanvasEntry>& canvases, DrawContext& ctx, Vec2 canvas) {
    auto visit = [&](NodeDrawInfo& info) {
        // Ends the branch before the node's own images are drawn, so a masking node adds nothing
        // itself either.
        if (WrapsChildren(info.node)) return false;
        if (CoversCanvas(info, canvas))
            for (auto& c : info.node.components())
                if (c->enabled() && dynamic_cast<Image*>(c.get())) c->Draw(ctx, info);
        return true;
    };
    for (auto& e : canvases) WalkCanvas(e, visit, [](NodeDrawInfo&) {});
}

// One quad with a horizontal blend between two colours, which must be premultiplied already; equal
// colours give a flat fill.
void FillPixels(Renderer& r, float x0, float x1, float y0, float y1, SDL_Color inner, SDL_Color outer, bool innerLeft) {
    SDL_Color left = innerLeft ? inner : outer, right = innerLeft ? outer : inner;
    SDL_Vertex v[4] = {{{x0, y0}, left, {0, 0}}, {{x1, y0}, right, {1, 0}}, {{x1, y1}, right, {1, 1}}, {{x0, y1}, left, {0, 1}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    r.DrawTriangles(nullptr, v, 4, idx, 6, PremultipliedBlend());
}

}  // namespace

void RenderSides(Scene& scene, DrawContext& ctx, SDL_Rect vp, SDL_Point out, Vec2 canvas) {
    if (vp.w <= 0 || vp.h <= 0 || (vp.x <= 0 && vp.x + vp.w >= out.x)) return;
    auto canvases = CollectCanvases(scene.root());
    const Affine base = ctx.worldToPixel;
    const float w = float(vp.w);
    for (int side = 0; side < 2; ++side) {
        SDL_Rect area = side == 0 ? SDL_Rect{0, 0, vp.x, out.y} : SDL_Rect{vp.x + vp.w, 0, out.x - vp.x - vp.w, out.y};
        if (area.w <= 0 || area.h <= 0) continue;
        ctx.renderer.PushClip(area);
        // Each copy is the mirror of its neighbour across their shared edge, so the art runs on
        // without a seam however wide the side is.
        float edge = side == 0 ? float(vp.x) : float(vp.x + vp.w);
        Affine tile = base;
        for (int k = 0; k < 64; ++k) {
            // Maps x to 2 * edge - x in pixels, on top of the previous copy. With the canvas at
            // 300 to 500, the first copy lands on 100 to 300 and the second on -100 to 100, where
            // the left side is full.
            tile = Affine{-1, 0, 0, 1, 2 * edge, 0} * tile;
            ctx.worldToPixel = tile;
            DrawBackdrops(canvases, ctx, canvas);
            edge += side == 0 ? -w : w;
            if (side == 0 ? edge <= float(area.x) : edge >= float(area.x + area.w)) break;
        }
        // Put back for the second side, which starts from the canvas again, and for the caller.
        ctx.worldToPixel = base;
        ctx.renderer.PopClip();
        // Dimmed, and darker still along the canvas's edge, as if the canvas stood in front.
        float x0 = float(area.x), x1 = float(area.x + area.w), y1 = float(out.y);
        SDL_Color dim = Renderer::Premul(Color(0.08f, 0.04f, 0.07f, 1), 0.38f);
        FillPixels(ctx.renderer, x0, x1, 0, y1, dim, dim, true);
        // Five percent of the canvas width, at least 2 pixels and no wider than the side: 400
        // gives 20, or 12 in a side 12 wide.
        float shade = std::min(float(area.w), std::max(2.f, w * 0.05f));
        SDL_Color deep = Renderer::Premul(Color(0.05f, 0.02f, 0.04f, 1), 0.3f), none{0, 0, 0, 0};
        if (side == 0) FillPixels(ctx.renderer, x1 - shade, x1, 0, y1, deep, none, false);
        else FillPixels(ctx.renderer, x0, x0 + shade, 0, y1, deep, none, true);
    }
    ctx.renderer.Flush();
}

// Draws at once, without order numbers or occluders, which belong to the whole-scene pass.
void RenderSubtree(Node& node, DrawContext& ctx) {
    if (!node.activeInHierarchy()) return;
    DrawList list;
    RecordSubtree(node, list, true);
    DrawRecorded(list, ctx, false);
    ctx.renderer.Flush();
}

}  // namespace eng
