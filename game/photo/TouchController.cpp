/*
 * Turns two-finger input into rotation and scale of the node it sits on, whether or not that node
 * has a DecorateItem. hadTwo_ marks a gesture in progress: its first frame only records the finger
 * positions for scaling, and later frames compare against the previous one. Any interruption
 * clears the flag.
 */
#include "game/photo/TouchController.hpp"

#include "engine/core/Node.hpp"
#include "game/photo/DecorateItem.hpp"
#include "game/photo/SelectedController.hpp"

#include <cmath>

void TouchController::Update() {
    DecorateItem* sticker = node().GetComponent<DecorateItem>();
    if (sticker && (!sticker->IsSelected() || !sticker->Data() || !sticker->Data()->isTouch)) {
        hadTwo_ = false;
        return;
    }
    if (eng::Input::touchCount() != 2) {
        hadTwo_ = false;
        return;
    }
    const eng::Touch t1 = eng::Input::GetTouch(0), t2 = eng::Input::GetTouch(1);
    eng::RectTransform& r = node().rect;
    if (std::isfinite(t1.deltaPosition.x)) r.localEuler.z += t1.deltaPosition.x;
    // Without this new baseline, the distance would be measured against an earlier gesture and the
    // scale would jump.
    if (t2.phase == eng::TouchPhase::Began || !hadTwo_) {
        oldTouch1 = t1;
        oldTouch2 = t2;
        hadTwo_ = true;
        if (sticker) sticker->Data()->rotate = r.localEuler.z;
        return;
    }
    const float now = (t1.position - t2.position).Length();
    const float before = (oldTouch1.position - oldTouch2.position).Length();
    // Fingers moving from 200 to 250 apart give f = 0.5, so a scale of 1 becomes 1.5.
    const float f = (now - before) / 100.f;
    const eng::Vec3 s{r.localScale.x + f, r.localScale.y + f, r.localScale.z + f};
    auto inside = [this](float v) { return std::isfinite(v) && v > minScale && v < maxScale; };
    // A sticker keeps z at 1 (it is flat); only its x and y need to be in range.
    const bool ok = inside(s.x) && inside(s.y) && (sticker || inside(s.z));
    // A step that reaches a limit is dropped, not clamped: 4.9 + 0.2 stays at 4.9.
    if (ok) r.localScale = sticker ? eng::Vec3{s.x, s.y, r.localScale.z} : s;
    oldTouch1 = t1;
    oldTouch2 = t2;
    if (sticker) {
        sticker->Data()->itemScale = r.localScale.x;
        sticker->Data()->rotate = r.localEuler.z;
        // The handles keep their size on screen, as with the turn handle.
        if (sticker->selected) sticker->selected->UpdateSeleK_wh();
    }
}
