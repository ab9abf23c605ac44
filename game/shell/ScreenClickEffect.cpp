/*
 * Shows a pooled ripple at each tap and gives it back after a short delay. Update polls the
 * pointer, ShowRipple places the object, and a delayed call returns it to the pool unless a later
 * tap has taken it over.
 */
#include "game/shell/ScreenClickEffect.hpp"

#include "engine/app/Input.hpp"
#include "engine/core/Screen.hpp"
#include "engine/core/Node.hpp"
#include "engine/core/Time.hpp"
#include "engine/tween/Tween.hpp"
#include "game/data/Storage.hpp"
#include "game/shell/ClickEffView.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/ViewManager.hpp"

void ScreenClickEffect::Update() {
    if (eng::Input::GetMouseButtonDown(0)) ShowRipple();
    // Added after ShowRipple's reset, so a tap frame ends with its own delta, not zero.
    notTouchTime += eng::Time::deltaTime();
}

void ScreenClickEffect::ShowRipple() {
    if (!Global::VM) return;
    // Any tap dismisses a guide that only points; a blocking one waits for its own target.
    if (!Storage::currGuideIsZhezhao) Global::VM->CloseView("GuideView");
    clickView = Global::VM->GetView<ClickEffView>();
    if (!clickView) return;
    eng::Node* root = clickView->node().Find(ClickEffView::kRootPath);
    if (!root) root = clickView->nodePtr();
    eng::Node* ripple = clickEffPool.Get(nullptr);
    if (!ripple) return;
    ripple->SetParent(root);
    ripple->rect.localScale = {1, 1, 1};
    // Hidden while it is moved, so it is switched on only once it is in place.
    ripple->SetActive(false);

    eng::Vec2 pointer = eng::Input::mousePosition();
    float width = float(eng::Screen::width()), height = float(eng::Screen::height());
    float h = node().Size().y;
    ripple->rect.anchorMin = ripple->rect.anchorMax = {0.5f, 0.5f};
    // Pixels become offsets from the centre of a layout 1080 wide: x = 180 on a 720-pixel screen
    // gives 270 - 540 = -270.
    ripple->rect.anchoredPosition = {pointer.x / width * 1080.f - 540.f,
                                     h * (pointer.y - float(eng::Screen::height() / 2)) / height};
    ripple->rect.z = 0;
    ripple->SetActive(true);

    std::uint64_t tap = ++taps_;
    rippleTap_[ripple] = tap;
    eng::Ref<eng::Node> handle(ripple);
    eng::Ref<ScreenClickEffect> self(this);
    eng::Tween::DelayedCall(kRippleSeconds, [self, handle, tap] {
        if (!self || !handle) return;
        auto it = self->rippleTap_.find(handle.Get());
        if (it == self->rippleTap_.end() || it->second != tap) return;
        self->rippleTap_.erase(it);
        // Clear leaves rippleTap_ untouched, so a matching entry may belong to a ripple already
        // parked.
        if (self->clickEffPool.IsHandedOut(handle.Get())) self->clickEffPool.Collect(handle.Get());
    }, true)->SetTarget(this);
    // Reached only when a ripple was shown; the early returns let the idle time run on.
    notTouchTime = 0;
}
