#pragma once
#include "engine/core/Math.hpp"
#include "engine/tween/Ease.hpp"
#include "engine/tween/Sequence.hpp"
#include "engine/tween/Tweener.hpp"

#include <functional>
#include <memory>

namespace eng {

class Node;
class Graphic;
class Image;
class CanvasGroup;
class Object;

/// The tween library: factories for tweens of nodes and UI, sequences, delayed calls, and the
/// manager that runs them once per frame (after the behaviours' Update) on scaled time, or on
/// unscaled time for those set to real time.
///
/// Tweens keep a weak reference to their target and are dropped, without callbacks, once it is
/// gone. They run on inactive and hidden nodes too and still complete. A new tween reads its start
/// value when it first runs: in the same frame's update when made before it (in a behaviour's
/// Update, or by a test between frames), in the next frame when made by a tween's callback.
/// Every factory returns a live handle (never null); a null target logs and gives an inert tween
/// that never runs and never calls back.
///
///     eng::Tween::ScaleTo(node, {1.1f, 1.1f, 1}, 0.3f)->SetEase(eng::Ease::OutBack)->OnComplete([] {});
///     auto seq = eng::Tween::NewSequence();
///     seq->Append(eng::Tween::ScaleTo(node, 1.1f, 0.3f))->Append(eng::Tween::ScaleTo(node, 1, 0.3f));
class Tween final {
public:
    // Nodes. Positions: "local" is the pivot's position relative to the parent's pivot (the same
    // for any anchors); "anchored" is rect.anchoredPosition, relative to the anchors.
    /// Scales to `scale` (all three axes).
    static std::shared_ptr<Tweener> ScaleTo(Node* node, Vec3 scale, float duration);
    /// Scales uniformly to `scale` on x, y and z.
    static std::shared_ptr<Tweener> ScaleTo(Node* node, float scale, float duration);
    /// Moves the local position to `position`.
    static std::shared_ptr<Tweener> MoveTo(Node* node, Vec2 position, float duration);
    /// Moves the local x only; y stays free for other tweens.
    static std::shared_ptr<Tweener> MoveXTo(Node* node, float x, float duration);
    /// Moves the local y only.
    static std::shared_ptr<Tweener> MoveYTo(Node* node, float y, float duration);
    /// Moves rect.anchoredPosition to `position`, written each frame from the tween's own start and
    /// end, so the anchors may change while it runs.
    static std::shared_ptr<Tweener> AnchorPosTo(Node* node, Vec2 position, float duration);
    /// Moves anchoredPosition.x only.
    static std::shared_ptr<Tweener> AnchorPosXTo(Node* node, float x, float duration);
    /// Moves anchoredPosition.y only.
    static std::shared_ptr<Tweener> AnchorPosYTo(Node* node, float y, float duration);
    /// Turns rect.localEuler to `euler` degrees, the shortest way or as a full turn (see RotateMode).
    static std::shared_ptr<Tweener> RotateTo(Node* node, Vec3 euler, float duration,
                                             RotateMode mode = RotateMode::Shortest);

    // UI.
    /// Fades the alpha of a graphic's colour (image, text).
    static std::shared_ptr<Tweener> FadeTo(Graphic* graphic, float alpha, float duration);
    /// Fades a canvas group's alpha.
    static std::shared_ptr<Tweener> FadeTo(CanvasGroup* group, float alpha, float duration);
    /// Changes a graphic's whole colour, alpha included.
    static std::shared_ptr<Tweener> ColorTo(Graphic* graphic, Color color, float duration);
    /// Changes an image's fill amount.
    static std::shared_ptr<Tweener> FillTo(Image* image, float amount, float duration);

    // Any value. Without SetTarget these have no target: they end only by completing or Kill.
    /// Animates a value read by `getter` and written by `setter` to `end`.
    static std::shared_ptr<Tweener> To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
    static std::shared_ptr<Tweener> To(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 end, float duration);
    static std::shared_ptr<Tweener> To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 end, float duration);
    static std::shared_ptr<Tweener> To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration);
    /// Animates from `from` to `to`, handing every step's value to `onValue`.
    static std::shared_ptr<Tweener> Value(float from, float to, float duration, std::function<void(float)> onValue);

    // Timelines and timers.
    /// An empty sequence, already running: build it now (Append, Join, ...).
    static std::shared_ptr<Sequence> NewSequence();
    /// Calls `fn` after `seconds`, by default in real time (unaffected by the time scale). Give it
    /// SetTarget(object) to have it dropped when that object is gone.
    static std::shared_ptr<Tweener> DelayedCall(float seconds, std::function<void()> fn, bool realtime = true);

    // The manager.
    /// Kills every running tween that animates `target` (and every sequence holding one); with
    /// `complete`, each first jumps to its end and calls back. Returns how many were killed.
    static int KillAll(const Object* target, bool complete = false);
    /// Whether any running tween animates `target`.
    static bool IsTweening(const Object* target);
    /// Running top-level tweens and sequences (nested ones are counted in their sequence).
    static int ActiveCount();
    /// Runs one frame: scaled tweens by Time::deltaTime(), real-time ones by unscaledDeltaTime().
    /// The scene calls this through a frame hook; tests normally just tick the scene.
    static void Update();
    /// Drops every tween without callbacks (tests, relaunch). The frame hook stays registered.
    static void Reset();

private:
    static void Register(const std::shared_ptr<TweenBase>& tween);
    static std::shared_ptr<Tweener> Make(Object* target, int components, Tweener::Getter get,
                                         Tweener::Setter set, Tweener::Value end, float duration);
    static std::shared_ptr<Tweener> Inert(const char* factory);
    friend class Sequence;
};

}  // namespace eng
