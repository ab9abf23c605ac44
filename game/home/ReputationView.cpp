/*
 * Counts every opening in storage, points the star box at this screen and resets it, and hides the
 * guide's background while the pop-up is open, bringing it back on Close.
 */
#include "game/home/ReputationView.hpp"

#include "engine/core/Node.hpp"
#include "game/data/Storage.hpp"
#include "game/home/repuBox.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/ViewManager.hpp"
#include "game/widgets/GuideView.hpp"

void ReputationView::Open(const ViewDataPtr& data) {
    ViewBase::Open(data);
    Storage::RepuOpenCount(Storage::RepuOpenCount() + 1);
    if (auto* box = node().GetComponentInChildren<repuBox>(true)) {
        box->node().SetActive(true);
        box->currView = eng::Ref<eng::Node>(nodePtr());
        box->ResetCurrView();
    }
    ShowGuideBackground(false);
}

void ReputationView::Close() {
    ViewBase::Close();
    ShowGuideBackground(true);
}

void ReputationView::ShowGuideBackground(bool show) {
    // The guide is looked up only if it has already been created; otherwise there is no background
    // to switch.
    if (!Global::VM || !Global::VM->isCreated<GuideView>()) return;
    if (ViewBase* guide = Global::VM->GetView<GuideView>())
        if (eng::Node* bg = guide->node().Find("BG")) bg->SetActive(show);
}
