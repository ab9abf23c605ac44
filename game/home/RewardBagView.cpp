#include "game/home/RewardBagView.hpp"

#include "engine/tween/Tween.hpp"
#include "engine/ui/Button.hpp"
#include "game/character/RolePartIcon.hpp"
#include "game/shell/AudioView.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/Utils.hpp"
#include "game/shell/ViewManager.hpp"

void RewardBagView::DeclareBindings() {
    BindBack("btnBg", btnBg);
    Bind("panel/icon", rolePartIcon);
}

void RewardBagView::RegisterButtons() {
    AddClick(btnBg, [this] { OnClickedBg(); });
}

void RewardBagView::Open(const ViewDataPtr& data) {
    ViewBase::Open(data);
    _data = DataAs<RewardBagViewData>(data);
    _isTouch = false;
    const std::int32_t id = _data ? _data->dressID : 0;
    // A bag opened without an item shows an empty bag rather than asking the icon for item 0.
    if (auto* icon = rolePartIcon.Get()) {
        icon->node().SetActive(id > 0);
        if (id > 0) icon->ReView(std::make_shared<RolePartIconData>(id));
    }
    // Only the gate of this opening may open the bag: a quick close and reopen starts a new wait.
    const int opening = ++opening_;
    eng::Ref<RewardBagView> self(this);
    eng::Tween::DelayedCall(kTouchDelay, [self, opening] {
        if (RewardBagView* bag = self.Get(); bag && bag->opening_ == opening) bag->_isTouch = true;
    })->SetTarget(this);
    if (Global::A) Global::A->PlaySound(Audio::UnlockItem);
    // Only the bag the screen manager shows asks the item cells behind it to refresh.
    if (IsUIView()) Utils::RefreshTheCustomItemOrTgItem(id, -1);
}

eng::Button* RewardBagView::BackButton() const {
    // The back key waits out the first seconds as taps do, without their click.
    return _isTouch ? ViewBase::BackButton() : nullptr;
}

void RewardBagView::OnClickedBg() {
    if (!_isTouch) return;
    auto data = _data;
    if (Global::VM) Global::VM->CloseView<RewardBagView>();
    if (data && data->closeCallback) data->closeCallback(data->dressID);
}
