#pragma once
#include "engine/core/Math.hpp"
#include "engine/render/DrawContext.hpp"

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

/// Draws a whole scene into the current target of `ctx`.
void RenderScene(Scene& scene, DrawContext& ctx);
/// Draws one subtree (as its canvas would draw it) into the current target of `ctx`.
void RenderSubtree(Node& node, DrawContext& ctx);

}  // namespace eng
