#include "game/widgets/GuideView.hpp"

#include "engine/core/Node.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "game/data/Storage.hpp"

void GuideView::DeclareBindings() {
    Bind("BG", BG);
    Bind("BG/zhezhao", zhezhao);
    Bind("potRoot/btnPot", btnPot);
    Bind("potRoot/btnPot/imgPot", imgPot);
    Bind("potRoot/btnPot/rectPot", rectPot);
    Bind("potRoot/btnPot/imgHand", imgHand);
}

void GuideView::RegisterButtons() { AddClick(btnPot, [this] { OnClickedPot(); }); }

void GuideView::Open(const ViewDataPtr& data) {
    ViewBase::Open(data);
    _data = ViewDataAs<GuideViewData>(data);
    OnFresh();
}

void GuideView::OnFresh() {
    if (imgHand) eng::Tween::KillAll(imgHand->nodePtr());
    const bool through = _data && _data->isCanThroughClick;
    if (zhezhao) zhezhao->SetActive(!through);
    if (eng::Button* pot = btnPot.Get()) {
        eng::Node& n = pot->node();
        const eng::Vec3 at = _data ? _data->handNewPos : eng::Vec3{0, 0, 0};
        n.rect.anchoredPosition = {at.x, at.y};
        n.rect.z = at.z;
        // A spot that lets touches through must not catch them itself: the tap belongs to the
        // control below, and the guide closes on the touch.
        if (auto* img = n.GetComponent<eng::Image>()) img->raycastTarget = !through;
        pot->interactable = !through;
    }
    if (!_data || _data->GuideTP != GuideType::Click) return;
    if (eng::Node* r = rectPot.Get()) r->rect.SetSizeWithCurrentAnchors({_data->GuideRect.w, _data->GuideRect.h}, r->ParentSize());
}

void GuideView::OnClickedPot() {
    if (!_data || _data->GuideTP != GuideType::Click) return;
    // A copy: the action may reopen the guide with a new record.
    auto callback = _data->GuideCallback;
    if (callback) callback();
    if (imgHand) eng::Tween::KillAll(imgHand->nodePtr());
    Close();
}

void GuideView::Close() {
    ViewBase::Close();
    Storage::currGuideIsZhezhao = false;
}
