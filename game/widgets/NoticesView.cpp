/*
 * Marks the notice as opened in Storage each time it opens, then leaves by one of two buttons,
 * each closing it before handing control on.
 */
#include "game/home/OnlineRewardView.hpp"
#include "game/widgets/NoticesView.hpp"

#include "engine/ui/Button.hpp"
#include "game/data/Storage.hpp"
#include "game/home/HomeView.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/ViewManager.hpp"

void NoticesView::DeclareBindings() {
    // Bound as the back button, so the back key also leaves through OnClose.
    BindBack("panel/btnClose", btnClose);
    Bind("panel/btnGo", btnGo);
}

void NoticesView::RegisterButtons() {
    AddClick(btnClose, [this] { OnClose(); });
    AddClick(btnGo, [this] { OnGo(); });
}

void NoticesView::Open(const ViewDataPtr& data) {
    ViewBase::Open(data);
    Storage::openGameIsShowNoticesView = false;
    Storage::IsOpenedNoticesView(true);
}

void NoticesView::OnClose() {
    Close();
    HomeView::OnDailyOfferClosed();
}

void NoticesView::OnGo() {
    // Unlike OnClose, this path does not call HomeView::OnDailyOfferClosed.
    Close();
    Global::VM->OpenView<OnlineRewardView>();
}
