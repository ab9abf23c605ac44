/*
 * Runs layout over a list of controllers ordered by their depth in the tree. Enabled controllers
 * enter a shared registry, and a hook at the end of the frame turns those of the current scene
 * into sorted items. ForceRebuild gathers its items by walking a subtree instead, so it does not
 * depend on registration. Both then go through RunPasses.
 */
#include "engine/ui/LayoutController.hpp"

#include "engine/core/Node.hpp"
#include "engine/core/Scene.hpp"

#include <algorithm>
#include <vector>

namespace eng {
namespace {

std::vector<LayoutController*>& Registered() {
    static std::vector<LayoutController*> list;
    return list;
}

struct Item {
    LayoutController* c;
    int depth;
    bool self;
};

int Depth(const Node& n) {
    int d = 0;
    for (const Node* p = n.parent(); p; p = p->parent()) ++d;
    return d;
}

void RunPasses(std::vector<Item>& items) {
    if (items.empty()) return;
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.depth != b.depth) return a.depth < b.depth;
        return a.self && !b.self;
    });
    // With depths 0, 1, 2 the calculations visit 2, 1, 0, so a parent reads finished child sizes;
    // the setters go 0, 1, 2, so a child sees the size its parent gave it.
    for (size_t i = items.size(); i-- > 0;) items[i].c->CalculateLayoutInputHorizontal();
    for (auto& it : items) it.c->SetLayoutHorizontal();
    for (size_t i = items.size(); i-- > 0;) items[i].c->CalculateLayoutInputVertical();
    for (auto& it : items) it.c->SetLayoutVertical();
    for (auto& it : items) it.c->AfterLayout();
}

void CollectSubtree(Node& node, std::vector<Item>& out, int depth) {
    // An inactive node cuts off its whole branch.
    if (!node.activeSelf()) return;
    for (auto& c : node.components())
        if (auto* lc = dynamic_cast<LayoutController*>(c.get()); lc && lc->enabled()) out.push_back({lc, depth, lc->ControlsSelf()});
    for (auto& ch : node.children()) CollectSubtree(*ch, out, depth + 1);
}

}  // namespace

void LayoutController::OnEnable() { LayoutRebuilder::Register(*this); }
void LayoutController::OnDisable() { LayoutRebuilder::Unregister(*this); }
void LayoutController::OnDestroy() { LayoutRebuilder::Unregister(*this); }

void LayoutRebuilder::Register(LayoutController& c) {
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        Scene::AddGlobalFrameHook(FramePhase::EndOfFrame, [] { RunFramePass(); });
    }
    auto& list = Registered();
    // Registering twice keeps a single entry, so a controller is not laid out twice in a pass.
    if (std::find(list.begin(), list.end(), &c) == list.end()) list.push_back(&c);
}

void LayoutRebuilder::Unregister(LayoutController& c) { std::erase(Registered(), &c); }

void LayoutRebuilder::RunFramePass() {
    // Static so that its capacity is reused from frame to frame.
    static std::vector<Item> items;
    items.clear();
    Scene* scene = Scene::Current();
    for (LayoutController* c : Registered())
        if (c->nodePtr() && c->node().scene() == scene && c->isActiveAndEnabled())
            items.push_back({c, Depth(c->node()), c->ControlsSelf()});
    RunPasses(items);
}

void LayoutRebuilder::ForceRebuild(Node& node) {
    std::vector<Item> items;
    CollectSubtree(node, items, Depth(node));
    RunPasses(items);
}

}  // namespace eng
