#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

#include <string>

namespace eng {

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

/// A drawing layer: canvases draw in ascending sorting order, ties in hierarchy order. A canvas
/// inside another one draws with its parent unless it overrides sorting.
class Canvas final : public Component {
public:
    const char* TypeName() const override { return "Canvas"; }
    int sortingOrder = 0;
    bool overrideSorting = false;
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    float planeDistance = 100;
    std::string sortingLayerName = "Default";
};

/// Fits the reference resolution to the window. The fit itself is global (see Screen); the
/// component keeps the reference a screen was built for.
class CanvasScaler final : public Component {
public:
    const char* TypeName() const override { return "CanvasScaler"; }
    Vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0;
};

/// Alpha, interactivity and raycast blocking for a whole subtree.
class CanvasGroup final : public Component {
public:
    const char* TypeName() const override { return "CanvasGroup"; }
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

/// Alpha of all canvas groups from `node` up (the product), stopping at one that ignores its parents.
float GroupAlpha(const Node& node);
/// Whether every canvas group from `node` up lets it be interacted with.
bool GroupsInteractable(const Node& node);
/// Whether every canvas group from `node` up lets raycasts through.
bool GroupsBlockRaycasts(const Node& node);

}  // namespace eng
