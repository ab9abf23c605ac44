/*
 * Drives the settings pop-up: it shows stored values and writes each change straight back to
 * Storage. Init builds one picker cell per local head icon, and Open reloads the switches, stars,
 * name and head on each showing. Picking a head takes two steps: a cell press moves the mark and
 * sets clickAvatarIndex, and the confirm button turns that index into a head id and saves it. Name
 * and head live in one player record, so both handlers read the record afresh, change their own
 * field and save the whole.
 */
#include "game/home/SettingView.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Text.hpp"
#include "game/data/GirlNameConfig.hpp"
#include "game/data/Storage.hpp"
#include "game/home/MenuView.hpp"
#include "game/home/OutsidePages.hpp"
#include "game/home/repuBox.hpp"
#include "game/photo/TextureTool.hpp"
#include "game/shell/AudioView.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/Utils.hpp"
#include "game/shell/ViewManager.hpp"
#include "game/widgets/inputWidthAdaptive.hpp"

#include <string>

namespace {
// Head ids start here while picker positions start at 0, so position 2 stands for head 1002. Init
// and OnClickSeleOk must use the same base.
constexpr std::int32_t kFirstHead = 1000;
}

void SettingView::DeclareBindings() {
    Bind("panel/btnSound", btnSound);
    Bind("panel/btnMusic", btnMusic);
    Bind("panel/MyAvatar", MyAvatar);
    Bind("panel/MyAvatar/icon", myAvatarIcon);
    Bind("panel/nameBox", nameBox);
    Bind("panel/nameBox", nameWidget);
    Bind("panel/nameBox/inputField", inputField);
    Bind("panel/starBox/starNum", starNum);
    Bind("panel/btnPrivacyPolicy", btnPrivacyPolicy);
    Bind("panel/btnTermsOfUse", btnTermsOfUse);
    Bind("RepuView", RepuView);
    Bind("RepuView/repuBox", repu);
    Bind("AvatarListView", AvatarListView);
    Bind("AvatarListView/panel/seleAvatar", seleAvatar);
    Bind("AvatarListView/panel/avatarParent", avatarParent);
    // The back key closes the head picker when it is open, else the settings.
    BindBack("AvatarListView/panel/closeAvatarList", closeAvatarList);
    BindBack("panel/btnClose", btnClose);
}

// A single press keeps the box for the next opening unless it was five stars: three stars leave
// count 1 and last star 3, so it shows again. A second press makes the count 2 and ends it.
bool SettingView::ShowsStarBox() {
    return Storage::RepuOpenCount() == 1 && Storage::LastRepuSeleStar() != 5 && Storage::RepuSeleCount() <= 1;
}

void SettingView::RegisterButtons() {
    AddClick(btnClose, [this] { Close(); });
    AddClick(MyAvatar, [this] { OnclickMyAvatar(true); });
    AddClick(closeAvatarList, [this] { OnclickMyAvatar(false); });
    AddClick(seleAvatar, [this] { OnClickSeleOk(); });
    AddClick(btnSound, [this] { OnClickSound(); });
    AddClick(btnMusic, [this] { OnClickMusic(); });
    AddClick(btnPrivacyPolicy, [] { OutsidePages::Open(OutsidePages::PolicyPageUrl("policy.html")); });
    AddClick(btnTermsOfUse, [] { OutsidePages::Open(OutsidePages::PolicyPageUrl("terms.html")); });
    // The listener ignores the text it is handed; SubmitInputName reads the field itself, so it
    // must run while the field still holds the typed name.
    if (eng::InputField* field = inputField.Get())
        field->onEndEdit.AddListener([this](const std::string&) { SubmitInputName(); });
}

void SettingView::Init(const ViewDataPtr& data) {
    ViewBase::Init(data);
    if (eng::InputField* field = inputField.Get()) {
        field->characterLimit = int(inputWidthAdaptive::kNameLimit);
    }
    const PlayerInfoData info = Storage::GetPlayerInfoData();
    // With 3 local icons this makes cells for heads 1000, 1001 and 1002. The order of creation
    // matters, because OnClickAvatar later works from the cell's place among its siblings.
    for (std::int32_t h = kFirstHead; h - kFirstHead < Global::local_head_icon_num; ++h) {
        eng::Node* cell = avatarPool.Get(avatarParent.Get());
        if (!cell) break;
        cell->SetName("head_" + std::to_string(h));
        cell->SetActive(true);
        if (eng::Node* icon = cell->Find("icon"))
            if (auto* img = icon->GetComponent<eng::Image>())
                TextureTool::getInstance().LoadHeadIcon(img, h, [](eng::Image* target, std::shared_ptr<eng::Sprite> s) {
                    // A load that yields no sprite leaves the cell's present picture in place.
                    if (target && s) target->sprite = s;
                });
        eng::Node* sele = cell->Find("sele");
        if (sele) sele->SetActive(h == info.playIconID);
        // Preselects the stored head, so confirming without a press saves the same id: head 1002
        // gives position 2, and 2 + 1000 is 1002 again. A stored head outside the cells leaves the
        // index as it was.
        if (h == info.playIconID) clickAvatarIndex = h - kFirstHead;
        // The handler holds a Ref instead of the raw pointer, so a press after the cell is gone
        // reaches OnClickAvatar as null and is dropped there.
        eng::Ref<eng::Node> weak(cell);
        AddClick(cell->GetComponent<eng::Button>(), [this, weak] { OnClickAvatar(weak.Get()); });
    }
}

void SettingView::Open(const ViewDataPtr& data) {
    ViewBase::Open(data);
    soundSwitch = Storage::Sound();
    musicSwitch = Storage::Music();
    ShowSwitch(btnSound.Get(), soundSwitch);
    ShowSwitch(btnMusic.Get(), musicSwitch);
    if (starNum) starNum->SetText(std::to_string(Storage::Stars()));
    // Read on each opening, not kept from Init, so the name, head and switches follow what was
    // stored since the last showing.
    const PlayerInfoData info = Storage::GetPlayerInfoData();
    if (inputField) inputField->SetTextWithoutNotify(info.playerName);
    if (nameWidget) nameWidget->RenderTheText(info.playerName);
    UpdateMyAvatar(info.playIconID);
    if (AvatarListView) AvatarListView->SetActive(false);
    // Evaluated once per opening: star presses made while the settings are open change the stored
    // counts but not this decision until the next Open.
    const bool box = ShowsStarBox();
    if (RepuView) RepuView->SetActive(box);
    if (box && repu) {
        // The box deactivates its own node when it hides, so showing RepuView alone would not
        // bring it back. ResetCurrView then clears the stars and boards left from the last use.
        repu->node().SetActive(true);
        repu->ResetCurrView();
    }
}

void SettingView::ShowSwitch(eng::Button* button, bool on) {
    if (!button) return;
    if (eng::Node* n = button->node().Find("on")) n->SetActive(on);
}

void SettingView::UpdateMyAvatar(std::int32_t headId) {
    if (!myAvatarIcon) return;
    // The callback may run after this view has changed or gone, so it takes its own copy of the
    // Ref and asks that for the image, not the view's field.
    eng::Ref<eng::Image> icon = myAvatarIcon;
    TextureTool::getInstance().LoadHeadIcon(icon.Get(), headId, [icon](eng::Image*, std::shared_ptr<eng::Sprite> s) {
        if (eng::Image* img = icon.Get(); img && s) img->sprite = s;
    });
}

void SettingView::OnclickMyAvatar(bool isTrue) {
    if (AvatarListView) AvatarListView->SetActive(isTrue);
    // The rating box gives way to the picker and stays hidden when the picker closes; the next
    // Open decides about it again.
    if (isTrue && RepuView) RepuView->SetActive(false);
}

void SettingView::OnClickAvatar(eng::Node* cell) {
    eng::Node* parent = avatarParent.Get();
    if (!cell || !parent) return;
    // Clears the mark on all cells first and then sets the pressed one; in the other order the new
    // mark would be wiped too.
    for (size_t i = 0; i < parent->childCount(); ++i)
        if (eng::Node* sele = parent->child(i)->Find("sele")) sele->SetActive(false);
    if (eng::Node* sele = cell->Find("sele")) sele->SetActive(true);
    // This index is added to kFirstHead on confirming, so cells must sit under avatarParent in
    // head id order, starting at child 0.
    clickAvatarIndex = std::int32_t(cell->GetSiblingIndex());
    Utils::Print(fmt::format("点击的头像index--{}", clickAvatarIndex));
}

void SettingView::OnClickSeleOk() {
    // A fresh copy of the record: a name submitted since the settings opened would be overwritten
    // if an older copy were saved here.
    PlayerInfoData info = Storage::GetPlayerInfoData();
    // At -1 no cell stands for the choice, so nothing is saved and the stored head is simply drawn
    // again.
    if (clickAvatarIndex >= 0) {
        info.playIconID = clickAvatarIndex + kFirstHead;
        Storage::SavePlayerInfoData(&info);
    }
    UpdateMyAvatar(info.playIconID);
    if (AvatarListView) AvatarListView->SetActive(false);
    // The menu shows player data too, so it is refreshed, but just when it already exists.
    if (Global::VM && Global::VM->isCreated<MenuView>())
        if (auto* menu = Global::VM->GetView<MenuView>()) menu->OnFresh();
}

void SettingView::SubmitInputName() {
    PlayerInfoData info = Storage::GetPlayerInfoData();
    // Filtered here, not only by the display: a name confirmed in the frame it was typed has not
    // been cleaned by the widget yet.
    const std::string typed = inputField ? inputField->text() : std::string();
    std::string name = inputWidthAdaptive::FilterName(typed);
    // A name that filters down to nothing is replaced by a random one from the name table; without
    // the table the empty name is stored.
    if (name.empty()) {
        const GirlNameConfig* names = Global::GetData<GirlNameConfig>();
        name = names ? names->GetOneRandomName() : std::string();
    }
    info.playerName = name;
    Storage::SavePlayerInfoData(&info);
    // Rewrites the field when filtering or the random name changed the text, so field, label and
    // stored record end up equal.
    if (inputField && inputField->text() != name) inputField->SetTextWithoutNotify(name);
    if (nameWidget) nameWidget->RenderTheText(name);
}

void SettingView::OnClickSound() {
    // Flips the value cached by Open, then stores and shows it; the cache must match Storage for
    // the first press to have the right effect.
    soundSwitch = !soundSwitch;
    Storage::Sound(soundSwitch);
    ShowSwitch(btnSound.Get(), soundSwitch);
}

void SettingView::OnClickMusic() {
    musicSwitch = !musicSwitch;
    Storage::Music(musicSwitch);
    ShowSwitch(btnMusic.Get(), musicSwitch);
    // Storing the switch does not touch music already playing, so the volume is set at once: 1 for
    // on, 0 for off.
    if (Global::A) Global::A->SetBgmVolume(musicSwitch ? 1 : 0);
}
