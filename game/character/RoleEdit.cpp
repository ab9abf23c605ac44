/*
 * Shows one saved character as a selectable card and passes taps on to whoever supplied the
 * record. Open takes the card's id and callbacks from that record, looks the outfit and name up in
 * Storage by id, and hands the outfit to the nested RoleBody. Editing and switching go straight
 * out through the record's callbacks. Deleting first goes through a prompt box whose answer
 * arrives later, so that path checks the state again before it acts.
 */
#include "game/character/RoleEdit.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/ToggleGroup.hpp"
#include "game/character/RoleBody.hpp"
#include "game/data/LanguageConfig.hpp"
#include "game/data/Storage.hpp"
#include "game/dressup/DressUpView.hpp"
#include "game/shell/AudioView.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/ViewManager.hpp"
#include "game/widgets/PromptBoxView.hpp"

namespace {

constexpr const char* kTag = "RoleEdit";
// Keys looked up through LanguageConfig, not display text.
constexpr const char* kAskDelete = "10085";
constexpr const char* kConfirm = "10037";
constexpr const char* kCancel = "10038";

void PlaySound(Audio sound) {
    if (Global::A) Global::A->PlaySound(sound);
}

}  // namespace

void RoleEdit::DeclareBindings() {
    Bind(kTogglePath, tgItem);
    Bind(kRolePath, roleBody);
    Bind(kNamePath, txtName);
    Bind(kNameSelePath, txtName_sele);
    Bind(kEditPath, btnEdit);
    Bind(kDeletePath, btnDelete);
    Bind(kSelePath, seleBox);
}

void RoleEdit::Init(const ViewDataPtr& data) {
    ViewBase::Init(data);
    if (eng::Toggle* toggle = tgItem.Get()) {
        // The group is looked up on the parent at this moment, so the cell must already be
        // attached to its list when Init runs; without a parent the toggle gets no group.
        eng::Node* parent = node().parent();
        toggle->SetGroup(parent ? parent->GetComponent<eng::ToggleGroup>() : nullptr);
    }
}

void RoleEdit::RegisterButtons() {
    AddClick(btnEdit, [this] { OnEditCallback(); });
    AddClick(btnDelete, [this] { OnDeleteCallback(); });
}

void RoleEdit::RegisterToggle() {
    AddToggle(tgItem, [this](bool ison) { OnToggleChanged(ison); });
}

void RoleEdit::Open(const ViewDataPtr& data) {
    ViewBase::Open(data);
    _data = DataAs<RoleEditData>(data);
    // With no record the handlers below have nothing to act on; each tests _data before using it.
    if (!_data) return;
    std::shared_ptr<RoleEditData> card = Storage::GetRoleEditData(_data->ID);
    if (!card) {
        eng::Log::Error(kTag, fmt::format("没有ID = {} 的编辑人物数据", _data->ID));
        ShowEmpty();
        return;
    }
    // The stored values replace whatever outfit and name the incoming record carried; its id and
    // callbacks stay.
    _data->RoleData = card->RoleData;
    _data->RoleName = card->RoleName;
    if (!_data->RoleData) {
        // A card stored without an outfit still shows a character rather than nothing.
        eng::Log::Error(kTag, fmt::format("card {} has no outfit; it shows the default one", _data->ID));
        _data->RoleData = std::make_shared<RoleBodyData>();
    }
    // Must be set before OnFreshRole, because RoleBody applies the record's scale when it is
    // shown.
    _data->RoleData->scale = kRoleScale;
    OnFreshRole();
    if (eng::Node* box = seleBox.Get()) box->SetActive(Storage::CurSelectRoleEditID() == _data->ID);
}

void RoleEdit::ShowEmpty() {
    if (eng::Text* t = txtName.Get()) t->SetText("");
    if (eng::Text* t = txtName_sele.Get()) t->SetText("");
    if (RoleBody* body = roleBody.Get()) body->node().SetActive(false);
    if (eng::Node* box = seleBox.Get()) box->SetActive(false);
}

void RoleEdit::OnFreshRole() {
    if (!_data) return;
    if (eng::Text* t = txtName.Get()) t->SetText(_data->RoleName);
    if (eng::Text* t = txtName_sele.Get()) t->SetText(_data->RoleName);
    if (RoleBody* body = roleBody.Get()) {
        body->ReView(_data->RoleData);
        // Hiding has to follow ReView, which draws every category and would bring these layers
        // back.
        body->HidePart(GoodsType::Light);
        body->HidePart(GoodsType::Sticker);
    }
}

void RoleEdit::SetToggle(bool ison) {
    if (eng::Toggle* toggle = tgItem.Get()) toggle->SetIsOn(ison);
}

void RoleEdit::SetDeleteVisible(bool isvisible) {
    if (eng::Button* b = btnDelete.Get()) b->node().SetActive(isvisible);
}

// Only switching on notifies the list and plays the sound. The selected card loses its delete
// button and gains the selection box; switching off reverses both.
void RoleEdit::OnToggleChanged(bool ison) {
    if (ison) {
        if (_data && _data->SwitchCallBack) _data->SwitchCallBack(this);
        PlaySound(Audio::Switch);
    }
    SetDeleteVisible(!ison);
    if (eng::Node* box = seleBox.Get()) box->SetActive(ison);
}

void RoleEdit::OnEditCallback() {
    if (_data && _data->EditCallBack) _data->EditCallBack(this);
}

void RoleEdit::OnDeleteCallback() {
    if (!_data) return;
    auto ask = std::make_shared<PromptBoxViewData>();
    ask->Content = LanguageConfig::GetTextOrEmpty(kAskDelete);
    ask->btn1Text = LanguageConfig::GetTextOrEmpty(kCancel);
    ask->btn1Color = popBtnColorType::blue;
    ask->btn2Text = LanguageConfig::GetTextOrEmpty(kConfirm);
    ask->btn2Color = popBtnColorType::red;
    eng::Ref<RoleEdit> self(this);
    // Copied by value because the cell may show another card by the time the answer comes.
    const std::int32_t id = _data->ID;
    ask->Callback = [self, id](PromptButton pressed) {
        // btn2 carries the confirm text set above, so the button order and this test must change
        // together.
        if (pressed != PromptButton::btn2) return;
        eng::Log::Info(kTag, "点击了yes按钮啊");
        // The studio can open on this card while the question is still up (an edit tapped just
        // before the delete): a card being dressed is kept, or the studio would save into nothing.
        if (Global::VM && Global::VM->isCreated<DressUpView>()) {
            auto* studio = Global::VM->GetView<DressUpView>();
            // The studio blocks the delete only while it is open on this same id; open on another
            // card, it does not.
            if (studio && studio->GetStatu() == ViewStatu::开启 && studio->Data() && studio->Data()->ID == id) {
                eng::Log::Info(kTag, fmt::format("card {} is open in the studio; it is kept", id));
                return;
            }
        }
        PlaySound(Audio::del);
        const bool removed = Storage::RemoveRoleEditDataByID(id);
        // The cell may have been taken back into its pool while the question was open.
        RoleEdit* me = self.Get();
        // The result is passed on even when removal failed. If the cell was reopened for card 7
        // while the question was about card 4, card 4 is removed but this callback is skipped, as
        // 7 differs from 4.
        if (me && me->_data && me->_data->ID == id && me->_data->DeleteCallBack) me->_data->DeleteCallBack(removed, me);
    };
    if (!Global::VM) {
        eng::Log::Error(kTag, fmt::format("no screen manager to ask about deleting card {}", _data->ID));
        return;
    }
    Global::VM->OpenView<PromptBoxView>(ask);
}
