/*
 * Shows one currency's balance and keeps it current through the event hub. Opening the bar does
 * not write the number itself: it invokes the currency's event with the stored balance, and the
 * bar's own handler puts it on screen. The handlers must therefore be registered before the bar is
 * opened, or the text stays unfilled until the next notification.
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
    _data = DataAs<CurrencyBarData>(data);
}

void CurrencyBar::RegisterButtons() { AddClick(btnBar, [] {}); }

void CurrencyBar::RegisterEvent() {
    // Registered once for the bar's life, which may show another currency after a re-fill: each
    // handler asks what the bar shows now.
    auto fresh = [this](ItemID type) {
        // The type is fixed per handler while the data is read at call time, so a bar switched
        // from Gold to Star ignores the next Gold event without registering again.
        return std::function<void(std::int32_t)>([this, type](std::int32_t val) {
            if (_data && _data->curType == type) OnFresh(val);
        });
    };
    Listen(EventHub::FreshGateTickets, fresh(ItemID::GateTicket));
    Listen(EventHub::FreshStar, fresh(ItemID::Star));
    Listen(EventHub::FreshGold, fresh(ItemID::Gold));
}

void CurrencyBar::Open(const ViewDataPtr& data) {
    ViewBase::Open(data);
    // Must precede the events below, since the handlers compare against this data; when the
    // argument holds no bar data, the earlier data stays in use.
    if (auto d = DataAs<CurrencyBarData>(data)) _data = d;
    if (!_data) return;
    const ItemID type = _data->curType;
    if (type != ItemID::GateTicket && type != ItemID::Star && type != ItemID::Gold) return;
    const ItemConfig* items = Global::GetData<ItemConfig>();
    _item_data = items ? items->GetItem(type) : nullptr;
    // The event reaches every listener of that currency, so other bars showing it are refreshed
    // too.
    if (type == ItemID::GateTicket) EventHub::FreshGateTickets.Invoke(Storage::GateTickets());
    if (type == ItemID::Star) EventHub::FreshStar.Invoke(Storage::Stars());
    if (type == ItemID::Gold) EventHub::FreshGold.Invoke(Storage::Gold());
    if (_item_data && !_item_data->_itemSprite.empty() && imgIcon) imgIcon->SetSpriteByName(_item_data->_itemSprite);
}

void CurrencyBar::OnFresh(std::int32_t val) {
    if (_data) _data->curCount = val;
    if (txtCount) txtCount->SetText(std::to_string(val));
}
