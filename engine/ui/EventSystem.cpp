/*
 * Turns pointer presses, moves and releases into calls on the components of scene nodes. A press
 * raycasts once, settles focus and records which nodes own its press, click and drag. Later moves
 * and the release work from that record, and an id without one is ignored. Owners are found by
 * climbing from the hit node, after which Send calls the matching components of that single node.
 */
#include "engine/ui/EventSystem.hpp"

#include "engine/core/Screen.hpp"
#include "engine/core/Node.hpp"
#include "engine/core/Scene.hpp"
#include "engine/ui/SceneRenderer.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"

namespace eng {

EventSystem::EventSystem(Scene& scene) : scene_(scene) { current_ = this; }
EventSystem::~EventSystem() {
    // A newer system may have taken over as current; destroying an older one must not clear it.
    if (current_ == this) current_ = nullptr;
}

Node* FindHandler(Node* node, unsigned mask) {
    for (Node* n = node; n; n = n->parent()) {
        // An inactive node is passed over, but the climb goes on to its ancestors.
        if (!n->activeInHierarchy()) continue;
        for (auto& c : n->components())
            if (c->enabled() && (c->PointerEvents() & mask)) return n;
    }
    return nullptr;
}

Node* EventSystem::Raycast(Vec2 world) const {
    auto canvases = CollectCanvases(scene_.root());
    Node* best = nullptr;
    // Canvases draw in ascending order, so the last hit in walk order is the topmost.
    for (auto& e : canvases) {
        WalkCanvas(
            e,
            [&](NodeDrawInfo& info) {
                // Tested before the node's graphics, so a group that lets raycasts through cannot
                // be hit itself.
                if (auto* g = info.node.GetComponent<CanvasGroup>(); g && g->enabled() && !g->blocksRaycasts) return false;
                Vec2 local = info.localToWorld.Inverse().Apply(world);
                for (auto& c : info.node.components()) {
                    if (!c->enabled()) continue;
                    if (auto* gr = dynamic_cast<Graphic*>(c.get()); gr && gr->raycastTarget && gr->HitsLocalPoint(local, info.localRect))
                        best = &info.node;
                }
                // Comes after the node's own graphics, so a hit on the node stands even when its
                // wrapper refuses the point.
                for (auto& c : info.node.components())
                    if (c->enabled() && (c->RenderRole() & RenderWrapsChildren) && !c->PassesRaycast(info, world)) return false;
                return true;
            },
            [](NodeDrawInfo&) {});
    }
    return best;
}

void EventSystem::SetSelected(Component* component) {
    Component* old = selected_.Get();
    if (old == component) return;
    // Stored before the callbacks run, so a handler that asks for the selection already sees the
    // new one.
    selected_ = Ref<Component>(component);
    if (old) old->OnDeselect();
    if (component) component->OnSelect();
}

PointerEvent EventSystem::MakeEvent(int id, Vec2 world, Vec2 pixel, const Pointer& p) const {
    PointerEvent e;
    e.pointerId = id;
    e.position = world;
    e.delta = world - p.lastWorld;
    e.pressPosition = p.pressWorld;
    // Window pixels count down from the top, screen points up from the bottom: y 100 in a window
    // 1920 high becomes 1820.
    e.screenPosition = {pixel.x, float(Screen::height()) - pixel.y};
    e.hit = p.hit.Get();
    e.dragging = p.dragging;
    return e;
}

void EventSystem::Send(Node* target, unsigned mask, PointerEvent& e, void (Component::*fn)(PointerEvent&)) {
    if (!target || !target->activeInHierarchy()) return;
    e.target = target;
    // A handler may destroy the node, so the loop checks this reference before touching the target
    // again.
    Ref<Node> alive(target);
    // Handlers may add or remove components: walk by index and re-check.
    for (size_t i = 0; alive && i < target->components().size(); ++i) {
        Component* c = target->components()[i].get();
        if (c->enabled() && (c->PointerEvents() & mask)) (c->*fn)(e);
    }
}

void EventSystem::PointerDown(int id, Vec2 pixel) {
    Vec2 world = Screen::PixelToWorld(pixel);
    Pointer p;
    p.pressWorld = p.lastWorld = world;
    p.pressPixel = pixel;
    Node* hit = Raycast(world);
    p.hit = Ref<Node>(hit);
    // Focus moves first, so a field's end edit comes before whatever the new press does.
    Component* newSelected = nullptr;
    for (Node* n = hit; n && !newSelected; n = n->parent())
        for (auto& c : n->components())
            if (c->enabled() && c->TakesFocus()) {
                newSelected = c.get();
                break;
            }
    // Pointer 0 on something unfocusable clears the focus; other pointers can only move it, not
    // clear it.
    if (id == 0 || newSelected) SetSelected(newSelected);
    Node* press = FindHandler(hit, HandlesDown);
    Node* click = FindHandler(hit, HandlesClick);
    // Without a down handler the click node stands in as press owner, so it can still get the up
    // event, though no down event is sent.
    p.press = Ref<Node>(press ? press : click);
    p.click = Ref<Node>(click);
    p.drag = Ref<Node>(FindHandler(hit, HandlesDrag));
    pointers_[id] = p;
    PointerEvent e = MakeEvent(id, world, pixel, p);
    if (press) Send(press, HandlesDown, e, &Component::OnPointerDown);
}

void EventSystem::PointerMove(int id, Vec2 pixel) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    Pointer& p = it->second;
    Vec2 world = Screen::PixelToWorld(pixel);
    PointerEvent e = MakeEvent(id, world, pixel, p);
    // Measured from the press point, not the last move: from (100, 100) to (106, 108) is exactly
    // 10 pixels and starts a drag at the default threshold. Without a drag owner the pointer stays
    // eligible for a click however far it travels.
    if (!p.dragging && p.drag && (pixel - p.pressPixel).Length() >= dragThreshold) {
        p.dragging = true;
        p.eligibleForClick = false;
        e.dragging = true;
        Send(p.drag.Get(), HandlesDrag, e, &Component::OnBeginDrag);
    }
    // Also runs on the move that began the drag, so OnBeginDrag is followed at once by a first
    // OnDrag with the same delta.
    if (p.dragging && p.drag) {
        e.dragging = true;
        Send(p.drag.Get(), HandlesDrag, e, &Component::OnDrag);
    }
    // Updated last because MakeEvent takes the delta against the previous position.
    p.lastWorld = world;
}

void EventSystem::PointerUp(int id, Vec2 pixel) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    // Copied and erased first, so the pointer is already gone from the map while the handlers run.
    Pointer p = it->second;
    pointers_.erase(it);
    Vec2 world = Screen::PixelToWorld(pixel);
    PointerEvent e = MakeEvent(id, world, pixel, p);
    if (p.press) Send(p.press.Get(), HandlesUp, e, &Component::OnPointerUp);
    Node* upHit = Raycast(world);
    Node* upClick = FindHandler(upHit, HandlesClick);
    // Compares click owners rather than hit nodes: pressing a button's label and releasing on its
    // icon still clicks if both climb to the same node.
    if (p.eligibleForClick && p.click && upClick == p.click.Get()) Send(p.click.Get(), HandlesClick, e, &Component::OnPointerClick);
    if (p.dragging && p.drag) Send(p.drag.Get(), HandlesDrag, e, &Component::OnEndDrag);
}

void EventSystem::CancelAll() {
    for (auto& [id, p] : pointers_) {
        if (p.dragging && p.drag) {
            // Uses the last known position, so the delta is zero. Only drags are closed here; no
            // up or click is sent.
            PointerEvent e = MakeEvent(id, p.lastWorld, Screen::WorldToPixelPoint(p.lastWorld), p);
            Send(p.drag.Get(), HandlesDrag, e, &Component::OnEndDrag);
        }
    }
    pointers_.clear();
}

}  // namespace eng
