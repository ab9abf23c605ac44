#pragma once
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace eng {

class Node;
struct PointerEvent;
class DrawContext;
struct DrawCommand;
struct NodeDrawInfo;
class Task;

/// What a component does when the scene is drawn (bits of RenderRole()).
enum RenderRoleBits : unsigned {
    RenderNone = 0,
    RenderDraws = 1 << 0,         // Draw() paints the node itself
    RenderWrapsChildren = 1 << 1, // BeginChildren()/EndChildren() around the node's children
};

/// Pointer events a component wants; the event system sends each to the nearest node (the hit
/// node or an ancestor) carrying a component that asks for it.
enum PointerMask : unsigned {
    HandlesNone = 0,
    HandlesDown = 1 << 0,
    HandlesUp = 1 << 1,
    HandlesClick = 1 << 2,
    HandlesDrag = 1 << 3,  // begin drag, drag, end drag
    HandlesEnterExit = 1 << 4,
};

/// A piece of behaviour or presentation attached to a node. Life cycle, in the usual order:
/// Awake (once, when its node is first active), OnEnable, Start (once, before its first Update),
/// Update / LateUpdate every frame while active and enabled, OnDisable, OnDestroy.
class Component : public Object {
public:
    ~Component() override = default;

    Node& node() const { return *node_; }
    Node* nodePtr() const { return node_; }
    bool enabled() const { return enabled_; }
    /// Enabling or disabling runs OnEnable / OnDisable when the node is active in the hierarchy.
    void SetEnabled(bool enabled);
    /// Enabled and on a node that is active in the hierarchy.
    bool isActiveAndEnabled() const;
    /// The component's type name, as the template factory knows it.
    virtual const char* TypeName() const { return "Component"; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Pointer input, for components that return the matching bits from PointerEvents().
    virtual unsigned PointerEvents() const { return HandlesNone; }
    virtual void OnPointerDown(PointerEvent&) {}
    virtual void OnPointerUp(PointerEvent&) {}
    virtual void OnPointerClick(PointerEvent&) {}
    virtual void OnBeginDrag(PointerEvent&) {}
    virtual void OnDrag(PointerEvent&) {}
    virtual void OnEndDrag(PointerEvent&) {}
    virtual void OnPointerEnter(PointerEvent&) {}
    virtual void OnPointerExit(PointerEvent&) {}
    /// Focus (the event system's selected object): lost when a pointer goes down elsewhere.
    virtual bool TakesFocus() const { return false; }
    virtual void OnSelect() {}
    virtual void OnDeselect() {}
    /// Keyboard and IME text, delivered to the selected component.
    virtual void OnTextInput(const std::string& text) { (void)text; }
    virtual void OnTextEditing(const std::string& composition) { (void)composition; }
    /// Returns true when the key was used.
    virtual bool OnKeyDown(int sdlKeycode) { (void)sdlKeycode; return false; }

    // Drawing, for components that return the matching bits from RenderRole().
    virtual unsigned RenderRole() const { return RenderNone; }
    virtual void Draw(DrawContext&, const NodeDrawInfo&) {}
    /// Up to two rectangles of the node's space that `Draw` covers wholly opaque (0 when it
    /// cannot tell): what lies below them in the frame need not be drawn.
    virtual int OpaqueAreas(const NodeDrawInfo&, Rect (&local)[2]) const {
        (void)local;
        return 0;
    }
    /// How the frame's recording holds what `Draw` paints: `Self` plays `Draw` back, `Picture`
    /// when `RecordPicture` filled in a picture command instead, `Nothing` when it draws nothing now.
    enum class Recorded : uint8_t { Self, Picture, Nothing };
    virtual Recorded RecordPicture(DrawCommand&) const { return Recorded::Self; }
    /// What a wrapper does to its children, written into its Begin command (a clip, a mask's
    /// picture, a cache); a wrapper that leaves it is one the CPU backend cannot composite.
    virtual void RecordWrap(DrawCommand&) const {}
    /// Returns true when it drew the children itself (a cached subtree): they are then skipped.
    virtual bool BeginChildren(DrawContext&, const NodeDrawInfo&) { return false; }
    virtual void EndChildren(DrawContext&, const NodeDrawInfo&) {}
    /// For wrappers (masks): whether pointer input at `world` may reach the children.
    virtual bool PassesRaycast(const NodeDrawInfo&, Vec2 world) const { (void)world; return true; }

    /// Starts a timed sequence owned by this component: it stops when the component's node is
    /// deactivated or destroyed (Task lives in engine/core/Coroutine.hpp).
    void StartCoroutine(Task task);
    /// Stops every sequence this component started.
    void StopAllCoroutines();

    /// Runs `fn` after `delay` seconds of game time, then every `period` seconds, for as long as
    /// this component lives (whether or not its node is shown). A delay of 0 or less runs it at
    /// once, inside this call. Scheduling a name again replaces the earlier timer of that name.
    /// A period of 0 or less runs it once. Does nothing (logged) outside a scene.
    void InvokeRepeating(std::string name, float delay, float period, std::function<void()> fn);
    /// Whether a timer of that name is scheduled on this component.
    bool IsInvoking(std::string_view name) const;
    /// Cancels the timer of that name; no-op when none is scheduled.
    void CancelInvoke(std::string_view name);

private:
    friend class Node;
    friend class Scene;
    Node* node_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable did not yet
    bool destroyed_ = false;
};

}  // namespace eng
