#pragma once
#include "engine/core/Math.hpp"
#include "engine/render/DrawContext.hpp"
#include "engine/render/DrawList.hpp"

#include <SDL.h>

#include <functional>
#include <vector>

namespace eng {

class Scene;
class Node;
class Canvas;

/// Draw order of a scene: canvases by sorting order (ties in hierarchy order), each canvas's
/// subtree depth-first. Shared by drawing and by the event system's hit test.
struct CanvasEntry {
    Canvas* canvas;
    Node* node;
    Affine parentToWorld;  // world transform of the canvas node's parent
    Vec2 parentSize;
    Vec2 parentPivot;
    float alpha;           // canvas groups above the canvas
};
std::vector<CanvasEntry> CollectCanvases(Node& root);

/// Walks one canvas's subtree in draw order. `visit` is called on entering each active node with
/// its draw info and returns false to skip the node's children; `leave` after its children.
void WalkCanvas(const CanvasEntry& entry, const std::function<bool(NodeDrawInfo&)>& visit,
                const std::function<void(NodeDrawInfo&)>& leave);

/// Whether a node drawn with `info` covers the whole canvas of `canvas` units, upright and
/// unmirrored: such pictures are the screen's backdrop (its room, or the shade under a dialog).
bool CoversCanvas(const NodeDrawInfo& info, Vec2 canvas);
/// Whether a node's components change what its children draw (masks, clips, caches).
bool WrapsChildren(const Node& node);

/// Fills the window's sides outside `viewport` (a window wider than the layout) with the
/// scene's backdrops continued: mirrored across the canvas's left and right edges, as often as
/// the side is wide, then softly dimmed so the canvas stays what the eye goes to. Draws nothing
/// when the viewport spans the window's width.
void RenderSides(Scene& scene, DrawContext& ctx, SDL_Rect viewport, SDL_Point output, Vec2 canvas);

/// Records what `node`'s subtree draws, as its canvas would draw it, into `out`; without
/// `withRoot` only what its children draw (what a cache or the CPU compositor composites).
void RecordSubtree(Node& node, DrawList& out, bool withRoot);

/// Draws a whole scene into the current target of `ctx`: recorded, then played back.
void RenderScene(Scene& scene, DrawContext& ctx);
/// Draws one subtree (as its canvas would draw it) into the current target of `ctx`.
void RenderSubtree(Node& node, DrawContext& ctx);

}  // namespace eng
