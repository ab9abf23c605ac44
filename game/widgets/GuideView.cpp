#include "game/widgets/GuideView.hpp"

#include "engine/core/Node.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "game/data/Storage.hpp"

#include <algorithm>
#include <cmath>

void GuideView::DeclareBindings() {
    Bind("BG", BG);
    Bind("BG/zhezhao", zhezhao);
    Bind("potRoot/btnPot", btnPot);
    Bind("potRoot/btnPot/imgPot", imgPot);
    Bind("potRoot/btnPot/rectPot", rectPot);
    Bind("potRoot/btnPot/imgHand", imgHand);
    Bind("BG/zhezhao/shadeBottom", shade[0]);
    Bind("BG/zhezhao/shadeTop", shade[1]);
    Bind("BG/zhezhao/shadeLeft", shade[2]);
    Bind("BG/zhezhao/shadeRight", shade[3]);
    Bind("BG/zhezhao/shadeCornerTL", corner[0]);
    Bind("BG/zhezhao/shadeCornerTR", corner[1]);
    Bind("BG/zhezhao/shadeCornerBL", corner[2]);
    Bind("BG/zhezhao/shadeCornerBR", corner[3]);
}

void GuideView::RegisterButtons() { AddClick(btnPot, [this] { OnClickedPot(); }); }

void GuideView::Open(const ViewDataPtr& data) {
    ViewBase::Open(data);
    _data = DataAs<GuideViewData>(data);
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
    if (_data && _data->GuideTP == GuideType::Click)
        if (eng::Node* r = rectPot.Get()) r->rect.SetSizeWithCurrentAnchors({_data->GuideRect.w, _data->GuideRect.h}, r->ParentSize());
    LayoutShade();
}

bool GuideView::TakesBackKey() const {
    return BG && BG->activeInHierarchy() && zhezhao && zhezhao->activeInHierarchy();
}

void GuideView::LateUpdate() {
    if (GetStatu() == ViewStatu::开启) LayoutShade();
}

void GuideView::LayoutShade() {
    eng::Node* mask = zhezhao.Get();
    if (!mask || !mask->activeSelf()) return;
    // The highlight's rectangle as the mask sees it, from its bottom-left corner; an empty
    // highlight leaves no hole, and the pieces above and below cover everything.
    const eng::Rect area = mask->LocalRect();
    float x0 = 0, y0 = area.h, x1 = 0, y1 = area.h;
    float round = 0;  // the highlight's corner in mask units
    if (eng::Node* r = rectPot.Get(); r && r->activeInHierarchy() && r->Size().x > 0 && r->Size().y > 0) {
        const eng::Affine toMask = mask->LocalToWorld().Inverse() * r->LocalToWorld();
        const eng::Rect hole = r->LocalRect();
        const eng::Vec2 corners[4] = {toMask.Apply({hole.x, hole.y}), toMask.Apply({hole.XMax(), hole.y}),
                                      toMask.Apply({hole.XMax(), hole.YMax()}), toMask.Apply({hole.x, hole.YMax()})};
        x0 = y0 = 1e9f, x1 = y1 = -1e9f;
        for (const eng::Vec2& c : corners) {
            x0 = std::min(x0, c.x - area.x), x1 = std::max(x1, c.x - area.x);
            y0 = std::min(y0, c.y - area.y), y1 = std::max(y1, c.y - area.y);
        }
        x0 = std::clamp(x0, 0.f, area.w), x1 = std::clamp(x1, x0, area.w);
        y0 = std::clamp(y0, 0.f, area.h), y1 = std::clamp(y1, y0, area.h);
        // The frame's corners are rounded: the shade reaches into the hole's corners by the
        // frame's nine-slice border, shrunk as the frame shrinks it on a small target.
        if (auto* img = r->GetComponent<eng::Image>(); img && img->sprite && img->sprite->HasBorder()) {
            const float scale = std::hypot(toMask.a, toMask.b);
            round = std::min({img->sprite->border[0] * scale, (x1 - x0) / 2, (y1 - y0) / 2});
        }
    }
    const eng::Rect pieces[4] = {{0, 0, area.w, y0}, {0, y1, area.w, area.h - y1}, {0, y0, x0, y1 - y0}, {x1, y0, area.w - x1, y1 - y0}};
    for (int i = 0; i < 4; ++i) {
        eng::Node* n = shade[i].Get();
        if (!n) continue;
        n->rect.anchorMin = n->rect.anchorMax = {0, 0};
        n->rect.pivot = {0, 0};
        n->rect.anchoredPosition = {pieces[i].x, pieces[i].y};
        n->rect.sizeDelta = {pieces[i].w, pieces[i].h};
    }
    // Each corner piece is the top-left one mirrored into its place.
    const eng::Vec2 centres[4] = {{x0 + round / 2, y1 - round / 2}, {x1 - round / 2, y1 - round / 2},
                                  {x0 + round / 2, y0 + round / 2}, {x1 - round / 2, y0 + round / 2}};
    for (int i = 0; i < 4; ++i) {
        eng::Node* n = corner[i].Get();
        if (!n) continue;
        n->SetActive(round > 0);
        n->rect.anchorMin = n->rect.anchorMax = {0, 0};
        n->rect.pivot = {0.5f, 0.5f};
        n->rect.anchoredPosition = centres[i];
        n->rect.sizeDelta = {round, round};
        n->rect.localScale = {i % 2 ? -1.f : 1.f, i / 2 ? -1.f : 1.f, 1.f};
    }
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
