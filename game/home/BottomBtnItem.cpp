/*
 * Drives one tab of the bottom bar: opening it with data resets it to unselected and draws it, and
 * a tap either asks the menu for a tip or selects the tab and reports it through the data's
 * callback. Both looks come from one refresh that reads the selected flag. Selecting a tab leaves
 * its neighbours alone, so clearing the previous one takes a SetSelected(false) call from outside.
 */
#include "game/home/BottomBtnItem.hpp"

#include "engine/core/Node.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/home/MenuView.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/ViewManager.hpp"

void BottomBtnItem::DeclareBindings() {
    Bind("", btnItem);
    Bind("goSel", goSel);
    Bind("goUnSel", goUnSel);
    Bind("imgBarDeco", imgBarDeco);
    Bind("goSel/imgSelIcon", imgSelIcon);
    Bind("goUnSel/imgUnSelIcon", imgUnSelIcon);
    Bind("txtName", txtName);
}

void BottomBtnItem::RegisterButtons() { AddClick(btnItem, [this] { OnClicked(); }); }

void BottomBtnItem::Open(const ViewDataPtr& data) {
    ViewBase::Open(data);
    _data = DataAs<BottomBtnItemData>(data);
    // Set directly, because SetSelected(false) returns early on an unselected cell and would leave
    // the new data undrawn.
    _isOn = false;
    Refresh();
}

void BottomBtnItem::SetSelected(bool ison) {
    if (ison == _isOn) return;
    _isOn = ison;
    Refresh();
}

void BottomBtnItem::Refresh() {
    if (!_data) return;
    const auto index = static_cast<size_t>(_data->BtnName);
    // A tab beyond the end of a list keeps its current picture: with three names, index 2 is the
    // last one set.
    if (imgUnSelIcon && index < listUnSelIcon.size()) imgUnSelIcon->SetSpriteByName(listUnSelIcon[index]);
    if (imgSelIcon && index < listSelIcon.size()) imgSelIcon->SetSpriteByName(listSelIcon[index]);
    if (eng::Node* deco = imgBarDeco.Get()) {
        float width = node().parent() ? node().parent()->Size().x : deco->Size().x;
        // The MenuUI layer's width wins over the parent's, which serves only when there is no view
        // manager or layer.
        if (Global::VM) {
            if (eng::Node* layer = Global::VM->Layer(ViewDepth::MenuUI)) width = layer->Size().x;
        }
        deco->rect.SetSizeWithCurrentAnchors({width, deco->Size().y}, deco->ParentSize());
    }
    if (txtName) txtName->SetText(std::string(MenuBottomButtonName(_data->BtnName)));
    if (goSel) goSel->SetActive(_isOn);
    if (goUnSel) goUnSel->SetActive(!_isOn);
}

void BottomBtnItem::OnClicked() {
    if (!_data) return;
    // These two tabs never become selected and never reach the callback; they only show the menu's
    // tips, if that view exists.
    if (_data->BtnName == MenuBottomButton::Shop || _data->BtnName == MenuBottomButton::Family) {
        if (Global::VM)
            if (Global::VM->isCreated<MenuView>())
                if (auto* menu = Global::VM->GetView<MenuView>()) menu->ShowTips();
        return;
    }
    if (_isOn) return;
    // Selecting comes first, so a SetSelected(true) made from within the callback finds the flag
    // set and does nothing.
    SetSelected(true);
    if (_data->ActCallBack) _data->ActCallBack(_data->BtnName);
}
