/*
 * Each query climbs from a node to the root and folds in the enabled CanvasGroup components it
 * meets. A group that ignores its parents is still counted itself before the walk stops.
 */
#include "engine/ui/Canvas.hpp"

#include "engine/core/Node.hpp"

namespace eng {

float GroupAlpha(const Node& node) {
    float a = 1;
    for (const Node* n = &node; n; n = n->parent()) {
        if (auto* g = n->GetComponent<CanvasGroup>(); g && g->enabled()) {
            // Two nested groups at 0.5 give 0.25; with no group the result stays 1.
            a *= g->alpha;
            if (g->ignoreParentGroups) break;
        }
    }
    return a;
}

bool GroupsInteractable(const Node& node) {
    for (const Node* n = &node; n; n = n->parent())
        if (auto* g = n->GetComponent<CanvasGroup>(); g && g->enabled()) {
            if (!g->interactable) return false;
            if (g->ignoreParentGroups) break;
        }
    return true;
}

bool GroupsBlockRaycasts(const Node& node) {
    for (const Node* n = &node; n; n = n->parent())
        if (auto* g = n->GetComponent<CanvasGroup>(); g && g->enabled()) {
            if (!g->blocksRaycasts) return false;
            if (g->ignoreParentGroups) break;
        }
    return true;
}

}  // namespace eng
