/*
 * Turns touches on a sticker's handles into changes of its node's transform, and copies the
 * outcome into the sticker's DecorateData. Binding finds the handle nodes once and routes their
 * events here; each Update then shows or hides them by comparing the sticker's id with the stored
 * selection. A press on the turn handle records centre, angle and pointer position, and the drags
 * after it work from those values, so a drag relies on a press before it. Scaling also needs the
 * reference distance that UpdateSeleK_wh measures.
 */
#include "game/photo/SelectedController.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Image.hpp"
#include "game/data/DressConfig.hpp"
#include "game/data/Storage.hpp"
#include "game/photo/DecorateItem.hpp"
#include "game/photo/PhotoView.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/TouchEvent.hpp"
#include "game/shell/ViewManager.hpp"

#include <fmt/format.h>

#include <cmath>

namespace {

constexpr const char* kTag = "SelectedController";
constexpr float kHandleScale = 2;
constexpr float kPi = 3.14159265358979f;

}  // namespace

float SelectedController::HandleAngle(eng::Vec2 C, eng::Vec2 L, eng::Vec2 P) {
    // atan2 of the cross and dot products: the law of cosines would take an arccos whose argument
    // rounding can push past ±1, and it has no value with the pointer on the centre.
    const eng::Vec2 a = L - C, b = P - C;
    // With C at (0,0), L at (1,0) and P at (0,2), cross is 2 and dot is 0, so the result is +90.
    const double cross = double(a.x) * b.y - double(a.y) * b.x;
    const double dot = double(a.x) * b.x + double(a.y) * b.y;
    if (!std::isfinite(cross) || !std::isfinite(dot) || (cross == 0 && dot == 0)) return 0;
    return float(std::nearbyint(std::atan2(cross, dot) * 180.0 / double(kPi)));
}

float SelectedController::HandleScale(eng::Vec2 C, eng::Vec2 P, float reference) {
    // Written as a negated comparison so that NaN is refused along with zero and negatives. With a
    // reference of 50, a pointer 75 away from the centre gives 1.5.
    if (!(reference > 0) || !std::isfinite(reference)) return 0;
    const float k = (P - C).Length() / reference;
    return std::isfinite(k) && k > 0 ? k : 0;
}

float SelectedController::Normalised(float degrees) {
    if (!std::isfinite(degrees)) return 0;
    float d = std::fmod(degrees, 360.f);
    // fmod keeps the sign of its input: -90 stays -90 and becomes 270 here. A tiny negative can
    // round up to exactly 360 in this sum, which the last line folds back to 0.
    if (d < 0) d += 360.f;
    return d >= 360.f ? 0.f : d;
}

DecorateItem* SelectedController::Owner() const { return node().GetComponent<DecorateItem>(); }

void SelectedController::Bind() {
    if (bound_) return;
    // Set before the lookups, so a missing handle is logged once and not on each Update. Running
    // the rest twice would add the click listeners twice, and one tap would then mirror the
    // sticker back and forth.
    bound_ = true;
    eng::Node& n = node();
    btnRoate = eng::Ref<eng::Node>(n.Find("btnRoate"));
    btnMirror = eng::Ref<eng::Node>(n.Find("btnMirror"));
    btnDel = eng::Ref<eng::Node>(n.Find("btnDel"));
    seleK = eng::Ref<eng::Node>(n.Find("icon/seleK"));
    if (!btnRoate || !btnMirror || !btnDel || !seleK)
        eng::Log::Error(kTag, fmt::format("{} lacks a handle (btnRoate, btnMirror, btnDel, icon/seleK)", n.Path()));
    if (eng::Node* r = btnRoate.Get()) {
        auto* relay = r->GetComponent<TouchEvent>();
        if (!relay) relay = r->AddComponent<TouchEvent>();
        relay->PointDownEvent = [this](eng::PointerEvent& e) { btnOnPointerDown(e); };
        relay->pointDragEvent = [this](eng::PointerEvent& e) { btnOnDrag(e); };
    }
    if (eng::Node* m = btnMirror.Get())
        if (auto* b = m->GetComponent<eng::Button>()) b->onClick.AddListener([this] { OnBtnMirror(); });
    if (eng::Node* d = btnDel.Get())
        if (auto* b = d->GetComponent<eng::Button>()) b->onClick.AddListener([this] { OnBtnDel(); });
}

void SelectedController::Start() {
    Bind();
    UpdateSeleK_wh();
}

bool SelectedController::IsSelected() const {
    // Without the empty check, a sticker that has no id yet would count as selected whenever the
    // stored selection is empty too.
    return !TheTouchId.empty() && TheTouchId == Storage::PhotoCurrTouchDecorateId;
}

void SelectedController::ShowHandles(bool show) {
    for (eng::Node* h : {seleK.Get(), btnRoate.Get(), btnMirror.Get(), btnDel.Get()})
        if (h && h->activeSelf() != show) h->SetActive(show);
}

void SelectedController::Update() {
    Bind();
    const bool on = IsSelected();
    if (on)
        if (eng::Node* k = seleK.Get()) k->rect.sizeDelta = seleK_wh;
    ShowHandles(on);
}

void SelectedController::UpdateSeleK_wh() {
    Bind();
    seleK_wh = node().rect.sizeDelta;
    const float s = node().rect.localScale.x;
    // The handles sit below the sticker and inherit its scale, so dividing by it keeps their
    // visible size constant: at sticker scale 0.5 they get 4, and 0.5 * 4 is 2 again.
    const float handle = s > 0 && std::isfinite(s) ? kHandleScale / s : kHandleScale;
    for (eng::Node* h : {btnRoate.Get(), btnMirror.Get(), btnDel.Get()})
        if (h) h->rect.localScale = {handle, handle, 1};
    if (eng::Node* k = seleK.Get()) k->rect.sizeDelta = seleK_wh;
    GetInitACDis();
}

void SelectedController::GetInitACDis() {
    central_point = node().WorldPosition();
    eng::Node* r = btnRoate.Get();
    if (!r) return;
    // Measured for scale 1, so that k is the sticker's own scale whatever it is now.
    const float s = node().rect.localScale.x;
    const float d = (r->WorldPosition() - central_point).Length();
    // A handle 150 units away on a sticker at scale 1.5 gives 100. A reference of 0 makes
    // HandleScale return 0, which leaves the drag turning without scaling.
    init_ACDis = s > 0 && std::isfinite(s) ? d / s : 0;
}

void SelectedController::MoveTheCcentralPoint() { central_point = node().WorldPosition(); }

void SelectedController::btnOnPointerDown(eng::PointerEvent& e) {
    DecorateItem* owner = Owner();
    if (!owner || !owner->Data() || !owner->Data()->isTouch) return;
    MoveTheCcentralPoint();
    // Despite its name this is the angle at the press; drags read it but do not advance it, so
    // rounding does not pile up from one drag event to the next.
    lastFrameAngle = Normalised(node().rect.localEuler.z);
    last_point = e.position;
}

void SelectedController::btnOnDrag(eng::PointerEvent& e) {
    DecorateItem* owner = Owner();
    if (!owner || !owner->Data() || !owner->Data()->isTouch) return;
    const eng::Vec2 P = e.position;
    // May leave [0, 360): a press at 350 and a turn of 20 store 370, which the next press brings
    // back to 10.
    rotation = lastFrameAngle + HandleAngle(central_point, last_point, P);
    node().rect.localEuler.z = rotation;
    const float k = HandleScale(central_point, P, init_ACDis);
    // Both limits are exclusive. Outside them the last accepted scale stays, while the rotation
    // above still follows the pointer.
    if (k > minScale && k < maxScale) {
        node().rect.localScale = {k, k, 1};
        for (eng::Node* h : {btnRoate.Get(), btnMirror.Get(), btnDel.Get()})
            if (h) h->rect.localScale = {kHandleScale / k, kHandleScale / k, 1};
    }
    DecorateData& d = *owner->Data();
    if (owner->imgDeco) d.iconScale = owner->imgDeco->node().rect.localScale;
    d.itemScale = node().rect.localScale.x;
    d.rotate = rotation;
}

void SelectedController::OnBtnMirror() {
    DecorateItem* owner = Owner();
    if (!owner || !owner->Data() || !owner->Data()->isTouch || !owner->imgDeco) return;
    // A reference, so the flip changes the live icon at once. Only an x of exactly 1 or -1 is
    // flipped; other values are stored as they are.
    eng::Vec3& s = owner->imgDeco->node().rect.localScale;
    if (s.x == 1)
        s.x = -1;
    else if (s.x == -1)
        s.x = 1;
    owner->Data()->iconScale = s;
}

void SelectedController::OnBtnDel() {
    DecorateItem* owner = Owner();
    if (!owner || !owner->Data() || !owner->Data()->isTouch) return;
    auto* studio = Global::VM && Global::VM->isCreated<PhotoView>()
                       ? Global::VM->GetView<PhotoView>()
                       : nullptr;
    // An open studio takes over the removal, and nothing here touches the sticker after that call.
    // Otherwise the sticker closes itself.
    if (studio && studio->GetStatu() == ViewStatu::开启) {
        studio->RemoveSticker(owner);
        return;
    }
    eng::Log::Warn(kTag, fmt::format("sticker {} deleted with no studio open", owner->Data()->dressID));
    owner->Close();
}
