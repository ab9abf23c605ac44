/*
 * Builds one cell per stored character and passes the cells' switch, edit and delete events on to
 * the callbacks in the bar's data. _list_item holds the cells on show and is emptied together with
 * the pool. Whenever the selection or the number of cards changes, OnFreshItemDelete works out
 * again which cards may be deleted.
 */
#include "game/home/RoleEditBar.hpp"

#include "engine/core/Node.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/ToggleGroup.hpp"
#include "game/character/RoleEdit.hpp"
#include "game/data/LanguageConfig.hpp"
#include "game/data/RoleEditData.hpp"
#include "game/data/Storage.hpp"
#include "game/dressup/DressUpView.hpp"
#include "game/home/HomeView.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/ViewManager.hpp"
#include "game/widgets/GuideView.hpp"
#include "game/widgets/ToastTip.hpp"

#include <algorithm>

void RoleEditBar::DeclareBindings() {
    Bind("Scroll/Content", tgGroup);
    Bind("btnAddItem", btnAddItem);
}

void RoleEditBar::RegisterButtons() { AddClick(btnAddItem, [this] { OnAddItem(); }); }

void RoleEditBar::Open(const ViewDataPtr& data) {
    ViewBase::Open(data);
    _data = DataAs<RoleEditBarData>(data);
    roleEdirPool.Clear();
    _list_item.clear();
    InitItems();
    OnFreshItemDelete();
}

void RoleEditBar::Close() {
    ViewBase::Close();
    roleEdirPool.Clear();
    _list_item.clear();
}

void RoleEditBar::InitItems() {
    const std::vector<std::int32_t> ids = Storage::GetAllRoleEditIdList();
    // The cells are switched off one by one below, so the group has to accept a moment with
    // nothing selected. The rule that one stays on returns at the end.
    if (tgGroup) tgGroup->allowSwitchOff = true;
    const std::int32_t current = Storage::CurSelectRoleEditID();
    RoleEdit* selected = nullptr;
    for (std::int32_t id : ids) {
        RoleEdit* item = CreateItem(id);
        if (!item) continue;
        _list_item.emplace_back(item);
        // Set without notifying, so building the bar does not report card switches to the owner.
        if (item->tgItem) item->tgItem->SetIsOnWithoutNotify(false);
        if (id == current) selected = item;
    }
    // Selected only after the loop, so a switch callback that refreshes the delete buttons finds
    // every cell in the list.
    if (selected) selected->SetToggle(true);
    if (tgGroup) tgGroup->allowSwitchOff = false;
}

RoleEdit* RoleEditBar::CreateItem(std::int32_t id) {
    auto d = std::make_shared<RoleEditData>();
    d->ID = id;
    // The callbacks may outlive the bar, so each looks it up through the Ref and does nothing when
    // it is gone.
    eng::Ref<RoleEditBar> self(this);
    d->DeleteCallBack = [self](bool ok, RoleEdit* item) {
        if (RoleEditBar* bar = self.Get()) bar->OnItemDelete(ok, item);
    };
    d->EditCallBack = [self](RoleEdit* item) {
        if (RoleEditBar* bar = self.Get()) bar->OnItemEdit(item);
    };
    d->SwitchCallBack = [self](RoleEdit* item) {
        if (RoleEditBar* bar = self.Get()) bar->OnSwitchItem(item);
    };
    return roleEdirPool.Get<RoleEdit>(d, tgGroup ? tgGroup->nodePtr() : nullptr);
}

void RoleEditBar::OnSwitchItem(RoleEdit* item) {
    // The owner is told first, so a change it makes to the stored selection is already seen by the
    // delete-button refresh.
    if (_data && _data->OnSwitchCallBack) _data->OnSwitchCallBack(item);
    OnFreshItemDelete();
}

void RoleEditBar::OnItemEdit(RoleEdit* item) {
    if (_data && _data->OnEditCallBack) _data->OnEditCallBack(item);
}

void RoleEditBar::OnItemDelete(bool success, RoleEdit* item) {
    // The owner hears of failed deletions as well; only a successful one goes on to remove a cell.
    if (_data && _data->OnDeleteCallBack) _data->OnDeleteCallBack(success, item);
    if (!success || !item || !item->Data()) return;
    // The question may be answered after the bar closed or was shown again: the cell it was asked
    // from is then parked in the pool, or shows another card. The cell to take back is the one
    // showing the deleted card now, if any.
    const std::int32_t id = item->Data()->ID;
    RoleEdit* shown = nullptr;
    for (const auto& ref : _list_item)
        if (RoleEdit* cell = ref.Get(); cell && cell->Data() && cell->Data()->ID == id && roleEdirPool.IsHandedOut(cell->nodePtr()))
            shown = cell;
    // References to cells that no longer exist are swept out too. When no cell shows the deleted
    // card, that sweep is all that happens here.
    std::erase_if(_list_item, [shown](const eng::Ref<RoleEdit>& r) { return !r || (shown && r.Get() == shown); });
    if (shown) roleEdirPool.Collect(shown);
    OnFreshItemDelete();
}

// A lone card hides its delete button whether or not it is selected. With cards 3, 5 and 8 and 5
// selected, the buttons show on 3 and 8 only.
void RoleEditBar::OnFreshItemDelete() {
    if (_list_item.size() == 1) {
        if (RoleEdit* only = _list_item.front().Get()) only->SetDeleteVisible(false);
        return;
    }
    const std::int32_t current = Storage::CurSelectRoleEditID();
    for (auto& ref : _list_item)
        if (RoleEdit* item = ref.Get()) item->SetDeleteVisible(item->Data() && item->Data()->ID != current);
}

void RoleEditBar::OnAddItem() {
    Storage::createRoleCount(Storage::createRoleCount() + 1);
    if (Global::VM->IsOpen<GuideView>()) Global::VM->CloseView<GuideView>();
    bool saved = false;
    const std::int32_t id = Storage::AddRoleEditData(&saved);
    // The card is made for this run either way; the player learns it will not be kept.
    if (!saved) ToastTip::Say(LanguageConfig::GetTextOrEmpty(DressUpView::kNotSavedText));
    if (RoleEdit* item = CreateItem(id)) {
        _list_item.emplace_back(item);
        // The new card is added unselected and without an event; creating it does not count as
        // switching to it.
        if (item->tgItem) item->tgItem->SetIsOnWithoutNotify(false);
    }
    // Going from one card to two ends the lone-card rule, so the buttons have to be worked out
    // again.
    OnFreshItemDelete();
    auto d = std::make_shared<DressUpData>();
    d->DressMode = DressUpMode::Edit;
    d->ID = id;
    Global::VM->OpenView<DressUpView>(d);
    // Asked for after the editor has been opened, since home is to close when the editor shows.
    HomeView::CloseWhenEditorShows();
}
