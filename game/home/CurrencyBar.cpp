/*
 * Keeps one currency's balance on screen. Init subscribes OnFresh to the one event that matches
 * curType, and Open then sends the stored balance through that same event, so the first number and
 * later changes take one path. Init must therefore run before Open, with the currency already set.
 */
#include "game/home/CurrencyBar.hpp"

#include "engine/core/Node.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/data/ItemConfig.hpp"
#include "game/data/Storage.hpp"
#include "game/shell/Global.hpp"

#include <string>

void CurrencyBar::DeclareBindings() {
    Bind("btnBar", btnBar);
    Bind("btnBar/imgIcon", imgIcon);
    Bind("btnBar/txtCount", txtCount);
}

void CurrencyBar::Init(const ViewDataPtr& data) {
    ViewBase::Init(data);
    _data = ViewDataAs<CurrencyBarData>(data);
    if (!_data) return;
    std::function<void(std::int32_t)> fresh = [this](std::int32_t val) { OnFresh(val); };
    switch (_data->curType) {
        case ItemID::GateTicket: Listen(EventHub::FreshGateTickets, fresh); break;
        case ItemID::Star: Listen(EventHub::FreshStar, fresh); break;
        case ItemID::Gold: Listen(EventHub::FreshGold, fresh); break;
        default: break;
    }
}

void CurrencyBar::RegisterButtons() { AddClick(btnBar, [] {}); }

void CurrencyBar::Open(const ViewDataPtr& data) {
    ViewBase::Open(data);
    // Without new data the one from Init stays in place. The subscription is not redone here, so
    // replacement data has to keep the same curType.
    if (auto d = ViewDataAs<CurrencyBarData>(data)) _data = d;
    if (!_data) return;
    const ItemID type = _data->curType;
    if (type != ItemID::GateTicket && type != ItemID::Star && type != ItemID::Gold) return;
    const ItemConfig* items = Global::GetData<ItemConfig>();
    _item_data = items ? items->GetItem(type) : nullptr;
    // The event reaches its other listeners too, such as the home screen's star count, not just
    // this bar.
    if (type == ItemID::GateTicket) EventHub::FreshGateTickets.Invoke(Storage::GateTickets());
    if (type == ItemID::Star) EventHub::FreshStar.Invoke(Storage::Stars());
    if (type == ItemID::Gold) EventHub::FreshGold.Invoke(Storage::Gold());
    if (_item_data && !_item_data->_itemSprite.empty() && imgIcon) imgIcon->SetSpriteByName(_item_data->_itemSprite);
}

void CurrencyBar::OnFresh(std::int32_t val) {
    if (_data) _data->curCount = val;
    if (txtCount) txtCount->SetText(std::to_string(val));
}
