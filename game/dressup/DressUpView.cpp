/*
 * Runs the studio screen where a character is dressed and made up. Open picks the outfit for the
 * mode and hides the screen until its pictures are decoded; FinishOpen then draws the body and
 * fills the two item bars. Cell taps go through OnSelectedItem to OnRoleDressReset, which changes
 * the RoleBody, and saving, comparing, copying and photographing read the result back through
 * ShowRoleData. switching_, _isUIShow and _curPrimpType decide together which controls may move
 * and where, so code that starts a move sets them first. Callbacks that can come late hold a Ref
 * to the view and test it before use.
 */
#include "game/dressup/DressUpView.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/ui/Animation.hpp"
#include "engine/render/DecodeQueue.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "game/character/RoleBody.hpp"
#include "game/data/DressConfig.hpp"
#include "game/data/GameDataTool.hpp"
#include "game/data/LanguageConfig.hpp"
#include "game/data/PieceConfig.hpp"
#include "game/data/RoleEditData.hpp"
#include "game/data/ShopListConfig.hpp"
#include "game/data/Storage.hpp"
#include "game/data/TypeConfig.hpp"
#include "game/ads/AdGate.hpp"
#include "game/ads/AdJustManagerExtent.hpp"
#include "game/dressup/GoDressUp.hpp"
#include "game/dressup/GoMakeUp.hpp"
#include "game/dressup/TgItem.hpp"
#include "game/home/HomeView.hpp"
#include "game/home/MenuView.hpp"
#include "game/photo/PhotoView.hpp"
#include "game/photo/RoleExportTool.hpp"
#include "game/photo/TextureTool.hpp"
#include "game/shell/AudioView.hpp"
#include "game/shell/EventHub.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/ViewManager.hpp"
#include "game/widgets/PromptBoxView.hpp"
#include "game/widgets/ToastTip.hpp"
#include "sdk/device/Device.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace {

constexpr const char* kTag = "DressUpView";
// RecordMakeUp counts through the enum values from this one to kLastMakeUp, so a make-up category
// has to lie between the two to be recorded and restored.
constexpr GoodsType kFirstMakeUp = GoodsType::Blusher;
constexpr GoodsType kLastMakeUp = GoodsType::Lipstick;
/// The wait before the character moves into the close-up, and back out of it: the transition
/// covers the jump of the anchors.
constexpr float kToMakeUpDelay = 1.0f;
constexpr float kToDressUpDelay = 0.5f;
// The way out uses this in place of kMoveTime, so the switch back to dress-up ends about 0.6 s
// after it starts: 0.5 s of waiting and 0.1 s of moving.
constexpr float kToDressUpMove = 0.1f;
constexpr float kDecodeWait = 0.1f;

// The language table is keyed by strings, so the number goes in as its decimal digits: 10086 looks
// up "10086".
std::string Text(int id) { return LanguageConfig::GetTextOrEmpty(std::to_string(id)); }

// Gives null while the config is not there, so callers test the pointer before reading the row.
const TypeData* TypeOf(GoodsType gty) {
    auto* types = Global::GetData<TypeConfig>();
    return types ? types->GetDataByID(gty) : nullptr;
}

const DressData* ItemOf(std::int32_t id) {
    auto* dress = Global::GetData<DressConfig>();
    return dress ? dress->GetDataByID(id) : nullptr;
}

// Returns at once; the answer arrives later through the callback, when the view may be gone, which
// is why callers capture a Ref in it. With no view manager no box opens and the answer is not
// called from here.
void Prompt(std::int32_t content, std::int32_t btn1, popBtnColorType c1, std::int32_t btn2, popBtnColorType c2, bool close,
            std::function<void(PromptButton)> answer) {
    auto data = std::make_shared<PromptBoxViewData>();
    data->Content = Text(content);
    data->btn1Text = Text(btn1);
    data->btn2Text = Text(btn2);
    data->btn1Color = c1;
    data->btn2Color = c2;
    data->isShowClose = close;
    data->Callback = std::move(answer);
    if (Global::VM) Global::VM->OpenView<PromptBoxView>(data);
}

}  // namespace

// Ties the fields to nodes by their path in the layout, so a node renamed or moved there needs its
// path changed here too. The free count hangs under the free icon, so hiding the icon hides the
// number with it.
void DressUpView::DeclareBindings() {
    Bind("imgDressBg", imgDressBg);
    Bind("goRolePot", goRolePot);
    Bind("goRolePot/Role", _roleBody);
    Bind("goRolePot/rectDressPot", rectDressPot);
    Bind("goRolePot/rectMakePot", rectMakePot);
    Bind("GoDressUp", _dressUpBar);
    Bind("GoMakeUp", _makeUpBar);
    Bind("goUI", goUI);
    Bind("goUI/goBtnList", goBtnList);
    Bind("goUI/goBtnList/btnReset", btnReset);
    Bind("goUI/goBtnList/btnRandom", btnRandom);
    Bind("goUI/goBtnList/btnRandom/ad", randAdIcon);
    Bind("goUI/goBtnList/btnRandom/free", randFreeIcon);
    Bind("goUI/goBtnList/btnRandom/free/text", randFreeCount);
    Bind("goUI/goBtnList/btnPhoto", btnPhoto);
    Bind("goUI/goBtnList/btnHideUI", btnHideUI);
    Bind("goUI/goBtnList/btnFinish", btnFinish);
    // The back key: the back button, or while the controls are hidden the tap that brings them back.
    BindBack("goUI/btnBack", btnBack);
    BindBack("btnBg", btnBg);
    Bind("BtnOnlineGiftPos", BtnOnlineGiftPos);
    Bind("goUI/tuckPot/toggleMaskSwitch", toggleMaskSwitch);
    Bind("goUI/goNameEdit", goNameEdit);
    Bind("goUI/goNameEdit/inputName", inputName);
    Bind("goUI/TipsText", TipsText);
    Bind("goUI/goBtnList/btnLook", btnLook);
    Bind("goUI/goLookMenu", goLookMenu);
    Bind("goUI/goLookMenu/btnCopyLook", btnCopyLook);
    Bind("goUI/goLookMenu/btnPasteLook", btnPasteLook);
    Bind("goUI/goLookMenu/btnSaveRole", btnSaveRole);
    Bind("makeupZhuanchang1", makeupZhuanchang1);
    Bind("makeupZhuanchang2", makeupZhuanchang2);
}

// The outfit as the body wears it now, or null when there is no body. OnRoleDressReset writes
// through the same pointer, so a reader sees each change without asking for a refresh.
std::shared_ptr<RoleBodyData> DressUpView::ShowRoleData() const {
    return _roleBody ? _roleBody->Data() : nullptr;
}

void DressUpView::Init(const ViewDataPtr& data) {
    ViewBase::Init(data);
    _data = ViewDataAs<DressUpData>(data);
    eng::Ref<DressUpView> self(this);
    // The bars show what the character wears; they ask this screen, which owns them.
    auto worn = [self]() -> std::shared_ptr<RoleBodyData> {
        DressUpView* v = self.Get();
        return v ? v->ShowRoleData() : nullptr;
    };
    if (GoDressUp* bar = _dressUpBar.Get()) bar->wornRole = worn;
    if (GoMakeUp* bar = _makeUpBar.Get()) bar->wornRole = worn;
    // The hub is global and can hold this handler longer than the view lives, so the handler tests
    // its Ref and does nothing once the view is gone.
    EventHub::FreshRandInfo.Set([self] {
        if (DressUpView* v = self.Get()) v->FreshRandInfo();
    });
}

eng::Button* DressUpView::BackButton() const {
    // A running mode switch ignores the back button's taps; the key waits in silence.
    return switching_ ? nullptr : ViewBase::BackButton();
}

void DressUpView::RegisterButtons() {
    // Taps that move the controls or leave wait for a running mode switch: its end places them.
    auto guarded = [this](void (DressUpView::*fn)()) {
        // The flag is read at the tap and not when the button is registered, so one wrapper serves
        // the whole life of the screen.
        return [this, fn] {
            if (switching_) {
                eng::Log::Info(kTag, "切换模式中, 忽略点击");
                return;
            }
            (this->*fn)();
        };
    };
    AddClick(btnBack, guarded(&DressUpView::OnBackCallBack));
    AddClick(btnReset, guarded(&DressUpView::OnClickedReset));
    AddClick(btnRandom, guarded(&DressUpView::OnClickedRandom));
    AddClick(btnPhoto, guarded(&DressUpView::OnClickedPhoto));
    AddClick(btnHideUI, guarded(&DressUpView::OnClickedBg));
    // This tap only brings the controls back. While they are shown it does nothing, so it cannot
    // hide them by accident.
    AddClick(btnBg, [this] {
        if (!_isUIShow && !switching_) OnClickedBg();
    });
    AddClick(btnFinish, [this] { OnClickedFinishDress(); });
    AddClick(btnLook, guarded(&DressUpView::OnClickedLookMenu));
    AddClick(btnCopyLook, guarded(&DressUpView::OnClickedCopyLook));
    AddClick(btnPasteLook, guarded(&DressUpView::OnClickedPasteLook));
    AddClick(btnSaveRole, guarded(&DressUpView::OnClickedSaveRole));
}

void DressUpView::RegisterToggle() {
    AddToggle(toggleMaskSwitch, [this](bool ison) { OnToggleMaskSwitch(ison); });
    if (eng::InputField* field = inputName.Get())
        field->onEndEdit.AddListener([this](const std::string& text) { OnEditNameFinish(text); });
}

// Positions below are worked out from the centre, so half of this size is the distance to an edge.
// It is read anew for each move and follows a changed window size.
eng::Vec2 DressUpView::CanvasSize() const { return node().Size(); }

// Tweens that have finished stay in the list until the next KillControlTweens, which empties it.
void DressUpView::KeepTween(std::shared_ptr<eng::Tweener> t) { controlTweens_.push_back(std::move(t)); }

// OnClickedBg calls this before it starts new moves; otherwise a hide still running would pull the
// same nodes against a show and later switch them off.
void DressUpView::KillControlTweens() {
    for (auto& t : controlTweens_)
        if (t) t->Kill();
    controlTweens_.clear();
}

// Ends a mode switch at whatever step it has reached. Its closing callback does not run then, so
// switching_ is cleared here by hand, while _curPrimpType and the body's anchors stay as they
// were; Open resets those itself.
void DressUpView::StopSwitch() {
    for (auto& t : switchTweens_)
        if (t) t->Kill();
    switchTweens_.clear();
    switching_ = false;
    // The delayed call that hides a finished transition has just been killed, so both are hidden
    // here or one could stay on top of the screen.
    for (auto* anim : {makeupZhuanchang1.Get(), makeupZhuanchang2.Get()})
        if (anim) anim->node().SetActive(false);
}

// Sets at once the places that the show branch of OnClickedBg moves to over time. The offsets 20,
// 110 and 65 stand in both methods and must be changed together.
void DressUpView::PlaceControlsShown() {
    const eng::Vec2 size = CanvasSize();
    if (goBtnList) {
        goBtnList->SetActive(true);
        // For a canvas 1280 wide this gives 20 - 640 = -620; the back button below gets 110 - 640
        // = -530.
        goBtnList->rect.anchoredPosition.x = 20 - size.x / 2;
    }
    if (btnBack) {
        btnBack->node().SetActive(true);
        btnBack->node().rect.anchoredPosition.x = 110 - size.x / 2;
    }
    if (goNameEdit) goNameEdit->rect.anchoredPosition.y = size.y / 2 - 65;
    if (toggleMaskSwitch) toggleMaskSwitch->node().rect.anchoredPosition.x = 0;
    if (TipsText) TipsText->SetActive(false);
    // Undoes the close-up: a switch stopped halfway or left in make-up mode leaves bottom anchors
    // and a larger scale on the body. The anchors are set first because the position is measured
    // from them.
    if (RoleBody* body = _roleBody.Get()) {
        eng::Node& n = body->node();
        n.rect.anchorMin = n.rect.anchorMax = {0.5f, 0.5f};
        n.rect.anchoredPosition = rectDressPot ? rectDressPot->rect.anchoredPosition : eng::Vec2{};
        n.rect.localScale = {kDressScale, kDressScale, n.rect.localScale.z};
    }
}

void DressUpView::Open(const ViewDataPtr& data) {
    ViewBase::Open(data);
    if (Global::A) Global::A->PlayMusic(Audio::BG_Dress);
    _data = DataAs<DressUpData>(data);
    // The online rewards and the set reveal reopen the studio from outside, also in make-up mode:
    // every opening starts in dress-up mode with the controls in place.
    StopSwitch();
    KillControlTweens();
    _curPrimpType = PrimpType::DressUp;
    _curDressID = 0;
    _isUIShow = true;
    outfitRepaired_ = false;
    // The button is switched on only after the controls have slid away, so every opening starts
    // with it off.
    if (btnBg) btnBg->interactable = false;
    if (goNameEdit) goNameEdit->SetActive(false);
    ShowLookMenu(false);

    const DressUpMode mode = _data ? _data->DressMode : DressUpMode::Normal;
    const std::int32_t id = _data ? _data->ID : 0;
    if (mode == DressUpMode::Edit) {
        auto card = Storage::GetRoleEditData(id);
        if (card && card->RoleData) {
            _curRoleData = card->RoleData;
        } else {
            // Nothing readable to dress: the default girl, and saving writes a card that reads back.
            eng::Log::Error(kTag, fmt::format("编辑卡 {} 没有可读的人物数据, 使用默认人物", id));
            _curRoleData = std::make_shared<RoleBodyData>();
            // Makes GetIsCurRoleCompareShowRole report a difference, so leaving asks about saving
            // even if the player has touched nothing, and lets OnSaveAnswer create a card that is
            // missing.
            outfitRepaired_ = true;
        }
        // Without a card the name is built from the number: id 7 shows "Model7". A card that
        // exists but has no outfit still keeps its own name.
        if (inputName) inputName->SetTextWithoutNotify(card ? CleanName(card->RoleName) : "Model" + std::to_string(id));
        if (goNameEdit) goNameEdit->SetActive(true);
    } else if (mode == DressUpMode::Fight) {
        if (btnFinish) btnFinish->node().SetActive(true);
    } else {
        // Other modes carry on with what the body already wears. If it has no data yet, the outfit
        // of the last opening stays, and the check below makes a default one when there is none.
        if (_roleBody && _roleBody->Data()) _curRoleData = _roleBody->Data();
    }
    if (!_curRoleData) _curRoleData = std::make_shared<RoleBodyData>();
    // The data may be reused from an earlier opening, so both values are written again instead of
    // trusting what that one left.
    _curRoleData->scale = kDressScale;
    _curRoleData->primpType = PrimpType::DressUp;
    // The first opening decodes the character, the background and the icons in view on the
    // workers, all at once; the screen shows once they are in, so no frame shows a half-dressed
    // girl. Later openings find them decoded and finish at once.
    const int opening = ++opening_;
    eng::Ref<DressUpView> self(this);
    // The flag and the hiding must come before PreloadLocal. With all pictures decoded its
    // callback can run inside the call, and setting these afterwards would undo what FinishOpen
    // has just done.
    ready_ = false;
    node().SetActive(false);
    TextureTool::getInstance().PreloadLocal(PicturesInView(), [self, opening] {
        DressUpView* v = self.Get();
        // Each opening has its own number. If opening 3 is replaced by opening 4 while decoding,
        // the callback of 3 finds 4 in opening_ and returns, so an old outfit is not drawn over
        // the new one.
        if (!v || v->opening_ != opening || v->GetStatu() != ViewStatu::开启) return;
        v->FinishOpen();
    });
    if (ready_) return;
    // The studio never waits long on the decoding workers: after a few frames the main loop helps
    // finish what is left, so the screen shows on the same frame whatever the machine's speed.
    eng::Tween::DelayedCall(kDecodeWait, [self, opening] {
        DressUpView* v = self.Get();
        if (!v || v->opening_ != opening || v->ready_) return;
        eng::Log::Info(kTag, "图片解码未完成, 主线程继续解码");
        // FinishOpen is not called here; it stays with the preload callback, so there is one place
        // that shows the screen.
        eng::DecodeQueue::Finish();
    });
}

// Needs _curRoleData to be set, since it is read without a test; Open fills it before calling. The
// order of the names matters, as decoding starts from the front.
std::vector<std::string> DressUpView::PicturesInView() const {
    std::vector<std::string> names;
    auto add = [&names](const std::string& name) {
        // A plain search instead of a set keeps the names in the order they were added. A picture
        // shared by two layers or icons is listed once, at its first place.
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    };
    auto* types = Global::GetData<TypeConfig>();
    auto* pieces = Global::GetData<PieceConfig>();
    auto* lists = Global::GetData<ShopListConfig>();
    // The full-screen background first: the largest picture, it would otherwise be the last to
    // start and the one the screen waits for.
    if (const DressData* bg = ItemOf(_curRoleData->dicBodyID.Get(GoodsType::BackGround, 0)); bg && bg->IsLocalRes && pieces)
        if (const PieceData* piece = bg->ContainPieceID.empty() ? nullptr : pieces->GetDataByID(bg->ContainPieceID.front()))
            add(piece->ImgName);
    // The studio opens in dress-up mode: the close-up's own layers are decoded when first drawn.
    for (const std::string& name : RoleBody::PicturesShownIn(*_curRoleData, PrimpType::DressUp)) add(name);
    // The dress-up bar shows on opening: its tabs and the list of its first tab. The make-up
    // bar is built hidden; its icons are decoded when it first shows.
    if (types)
        for (const TypeData* t : types->GetDataListByOpenPrimpType(PrimpType::DressUp)) add(t->ImgIcon);
    // Body stands here for the first tab of the dress-up bar. If another category becomes the
    // first tab, this has to follow, or its icons are decoded only when drawn.
    if (lists)
        for (const ShopListData* l : lists->GetDataListByType(GoodsType::Body))
            if (l->IsOpen) add(l->ImgIcon);
    return names;
}

void DressUpView::FinishOpen() {
    ready_ = true;
    node().SetActive(true);
    const DressUpMode mode = _data ? _data->DressMode : DressUpMode::Normal;
    // The body gets its data before the steps below: OnRoleDressReset returns early without it,
    // and the bars ask for the worn items through ShowRoleData.
    if (_roleBody) _roleBody->ReView(_curRoleData);
    PlaceControlsShown();

    // Putting the stored background on again writes the same id but also loads its picture into
    // this screen. An outfit without one passes 0, which ends quietly and leaves the picture as it
    // is.
    OnRoleDressReset(_curRoleData->dicBodyID.Get(GoodsType::BackGround, 0), true);

    std::vector<GoodsType> dressTypes, makeTypes;
    if (auto* types = Global::GetData<TypeConfig>()) {
        // In Fight mode the background category is left out, so the bar has no tab for it.
        for (const TypeData* t : types->GetDataListByOpenPrimpType(PrimpType::DressUp))
            if (!(mode == DressUpMode::Fight && t->ID == GoodsType::BackGround)) dressTypes.push_back(t->ID);
        for (const TypeData* t : types->GetDataListByOpenPrimpType(PrimpType::MakeUp)) makeTypes.push_back(t->ID);
    }
    auto select = [this](TgItem* it, bool ison) { OnSelectedItem(it, ison); };
    if (GoDressUp* bar = _dressUpBar.Get()) {
        bar->node().SetActive(true);
        bar->InitDressUp(dressTypes, select, [this] {
            if (!switching_) OnSwitchDressUpOrMakeUp(PrimpType::MakeUp);
        });
        bar->SetListBarShowStute(BarShowStute::Show);
    }
    if (GoMakeUp* bar = _makeUpBar.Get()) {
        // The bar is switched on for its Init and off again right after; the player first sees it
        // when a switch to make-up ends.
        bar->node().SetActive(true);
        bar->Init(makeTypes, PrimpType::MakeUp, GoodsType::Blusher, select);
        bar->node().SetActive(false);
    }
    if (btnFinish) btnFinish->node().SetActive(false);
    FreshRandInfo();
    FreshMaskSwitch();
    // Whatever waited for the screen to show (the screen it replaces closing) goes last, once
    // the screen is whole.
    auto waiting = std::move(whenShown_);
    // The list is emptied before the callbacks run, because one of them may close or reopen the
    // screen or call WhenShown, and that must not disturb the loop over the old entries.
    whenShown_.clear();
    for (auto& then : waiting) then();
}

void DressUpView::Close() {
    // Closed while its pictures were still decoding: the opening is dropped (FinishOpen checks the
    // state), and so is whatever waited for the screen to show.
    if (GetStatu() == ViewStatu::开启 && !ready_)
        eng::Log::Info(kTag, fmt::format("closed before it showed; {} waiting step(s) dropped", whenShown_.size()));
    // A switch still under way would otherwise reach its end on a closed screen and slide the
    // controls back in.
    StopSwitch();
    whenShown_.clear();
    ViewBase::Close();
}

// Runs the step at once when the screen is already whole, else keeps it for FinishOpen, which runs
// the kept steps in the order they came. A step handed in before Open also waits; Close drops
// those still waiting.
void DressUpView::WhenShown(std::function<void()> then) {
    if (!then) return;
    if (ready_ && GetStatu() == ViewStatu::开启) {
        then();
        return;
    }
    whenShown_.push_back(std::move(then));
}

void DressUpView::OnSelectedItem(TgItem* it, bool ison) {
    if (!it || !it->Data()) return;
    const auto& d = *it->Data();
    switch (d.customType) {
        case CustomItemType::Normal:
        case CustomItemType::RectBox: OnRoleDressReset(d.dressID, ison); break;
        case CustomItemType::ColorFul:
            // This kind of cell stands for a whole shop list. Deselecting it needs only the
            // category, so an item of the list is passed on just to name it. Selecting is not
            // acted on here.
            if (!ison) OnRoleDressReset(GameDataTool::GetFirstUnlockDressInShopList(d.shoplistID), false);
            break;
        default: break;
    }
}

void DressUpView::OnRoleShoplist(std::int32_t shoplistid, bool ison) {
    if (!ison) OnRoleDressReset(GameDataTool::GetFirstUnlockDressInShopList(shoplistid), false);
}

void DressUpView::OnRoleDressReset(std::int32_t dressid, bool ison) {
    // Cleared before any check, so the field is 0 after a failed call, a removal or a background
    // change. Only putting on an item of the body sets it again.
    _curDressID = 0;
    const DressData* item = ItemOf(dressid);
    RoleBody* body = _roleBody.Get();
    if (!item || !body || !body->Data()) {
        // Id 0 means an empty category and is normal, so only other ids that find no item are
        // logged.
        if (dressid != 0) eng::Log::Warn(kTag, fmt::format("没有物品 {}", dressid));
        return;
    }
    if (!ison) {
        // Taking off works by category: any item of it clears whatever is worn there, even if
        // another item was named.
        if (!TypeOf(item->GoodsTy)) return;
        // A background is never taken off; other categories go back to their default.
        if (item->GoodsTy != GoodsType::BackGround) body->OnClearDressOnPart(item->GoodsTy);
        FreshMaskSwitch();
        return;
    }
    if (item->GoodsTy == GoodsType::BackGround) {
        // The id is stored before the picture is asked for, because the callback compares against
        // it. Choose 11, then 12: if the picture of 11 arrives last, the data already says 12 and
        // the picture is dropped.
        body->Data()->dicBodyID[GoodsType::BackGround] = dressid;
        auto* pieces = Global::GetData<PieceConfig>();
        // Only the first piece of a background is drawn. With no piece the id becomes 0 and
        // nothing is loaded, but the choice itself is already stored.
        const std::int32_t pieceId = item->ContainPieceID.empty() ? 0 : item->ContainPieceID.front();
        const PieceData* piece = pieces && pieceId > 0 ? pieces->GetDataByID(pieceId) : nullptr;
        if (piece && imgDressBg) {
            eng::Ref<DressUpView> self(this);
            TextureTool::getInstance().LoadSprite(
                imgDressBg.Get(), piece->ImgName, item->IsLocalRes,
                [self, dressid](eng::Image* img, std::shared_ptr<eng::Sprite> sprite) {
                    DressUpView* view = self.Get();
                    if (!img || !sprite || !view) return;
                    // A picture that arrives after another background was chosen is not shown.
                    auto data = view->ShowRoleData();
                    if (!data || data->dicBodyID.Get(GoodsType::BackGround, 0) != dressid) return;
                    img->sprite = std::move(sprite);
                });
        }
    } else {
        body->SetDress(dressid);
        _curDressID = dressid;
    }
    FreshMaskSwitch();
}

// Has to run after each change of outfit, as both the top and what is worn below decide whether
// the tuck switch has a use.
void DressUpView::FreshMaskSwitch() {
    RoleBody* body = _roleBody.Get();
    auto data = ShowRoleData();
    if (!body || !data) return;
    const DressData* top = ItemOf(data->dicBodyID.Get(GoodsType::Top, 0));
    // Keeps only what the outfit says, apart from mode and hidden controls, so OnClickedBg can
    // bring the switch back later without working it out again.
    _isToggleMaskSwitchShow = top && top->IsTrck && body->GetPantsOrSkirtID() > 0;
    eng::Toggle* toggle = toggleMaskSwitch.Get();
    if (!toggle) return;
    toggle->node().SetActive(_isToggleMaskSwitchShow && _isUIShow && _curPrimpType == PrimpType::DressUp);
    const bool stored = data->dicMaskSwitch.Get(GoodsType::Top, false);
    // The stored value leads and the toggle follows. Comparing first leaves the toggle alone when
    // a refresh changes nothing.
    if (toggle->isOn() != stored) toggle->SetIsOn(stored);
}

void DressUpView::OnToggleMaskSwitch(bool ison) {
    RoleBody* body = _roleBody.Get();
    auto data = ShowRoleData();
    if (!body || !data) return;
    const DressData* top = ItemOf(data->dicBodyID.Get(GoodsType::Top, 0));
    // A top that cannot be tucked leaves the stored value as it was and plays no sound.
    if (!top || !top->IsTrck) return;
    body->SetMaskSwitch(GoodsType::Top, ison);
    if (Global::A) Global::A->PlaySound(ison ? Audio::TopIn : Audio::TopOut);
}

// Exactly one of the two icons shows: with 3 free rolls left the free icon reads 3, with 0 the ad
// icon takes its place. At 0 the old number is not rewritten, since its parent is hidden.
void DressUpView::FreshRandInfo() {
    const std::int32_t count = Storage::RandFree();
    if (randAdIcon) randAdIcon->SetActive(count <= 0);
    if (randFreeIcon) randFreeIcon->SetActive(count > 0);
    if (count > 0 && randFreeCount) randFreeCount->SetText(std::to_string(count));
}

void DressUpView::AfterRandom() {
    if (_dressUpBar) _dressUpBar->FreshTypes();
    FreshMaskSwitch();
}

// There are three ways to a roll. With a maximum of 3, a count of 3 asks first, 2 and 1 roll at
// once, and 0 rolls only after a rewarded video that ended well.
void DressUpView::OnClickedRandom() {
    const std::int32_t count = Storage::RandFree();
    eng::Ref<DressUpView> self(this);
    if (count <= 0) {
        AdGate::ShowReward(
            [self](bool ok) {
                DressUpView* v = self.Get();
                if (!ok || !v) return;
                v->OnRandomRole();
                v->AfterRandom();
            },
            "随机装扮");
        return;
    }
    auto use = [self] {
        DressUpView* v = self.Get();
        if (!v) return;
        v->OnRandomRole();
        v->AfterRandom();
        // The count is read again here because the prompt may have been answered much later than
        // the tap; the number taken at the tap could be out of date.
        Storage::RandFree(Storage::RandFree() - 1);
    };
    if (count == Global::rand_max_count) {
        Prompt(10099, 10038, popBtnColorType::blue, 10037, popBtnColorType::red, false, [use](PromptButton pressed) {
            // Only the second button rolls. Any other answer leaves both the outfit and the free
            // count untouched.
            if (pressed == PromptButton::btn2) use();
        });
        return;
    }
    use();
}

void DressUpView::OnRandomRole() {
    if (_roleBody) _roleBody->OnRandomDressUp(false);
    AdGate::Event("randomSuit", AdJustManagerExtent::EventArgs({}));
}

void DressUpView::OnClickedReset() {
    eng::Ref<DressUpView> self(this);
    Prompt(10086, 10038, popBtnColorType::blue, 10037, popBtnColorType::red, false, [self](PromptButton pressed) {
        if (DressUpView* v = self.Get(); v && pressed == PromptButton::btn2) v->OnReseRole();
    });
}

void DressUpView::OnReseRole() {
    if (!_roleBody) return;
    _roleBody->OnResetDress();
    // The background picture belongs to this screen and not to the body, so it is put back
    // separately. A category without a default keeps the background now shown.
    if (const TypeData* bg = TypeOf(GoodsType::BackGround); bg && bg->DefID > 0) OnRoleDressReset(bg->DefID, true);
    if (_dressUpBar) _dressUpBar->ReFreshListBar();
    FreshMaskSwitch();
}

void DressUpView::OnClickedPhoto() {
    auto data = std::make_shared<PhotoViewData>();
    // The photo screen gets the pointer to the outfit itself and not a copy, so a change made
    // there would show up here.
    data->RoleData = ShowRoleData();
    data->ID = _data ? _data->ID : 0;
    if (Global::VM) Global::VM->OpenView<PhotoView>(data);
    if (btnBg) btnBg->interactable = false;
    // Clearing the flag by hand makes OnClickedBg take its show branch, so the studio has its
    // controls in place behind the photo screen.
    _isUIShow = false;
    OnClickedBg();
}

void DressUpView::MenuHide() {
    if (Global::VM && Global::VM->isCreated<MenuView>())
        if (auto* menu = Global::VM->GetView<MenuView>()) menu->HideMenuUI();
}

void DressUpView::MenuRestore() {
    if (Global::VM && Global::VM->isCreated<MenuView>())
        if (auto* menu = Global::VM->GetView<MenuView>()) menu->OnFreshMenuUI(nullptr);
}

// Hides the controls when _isUIShow is set and shows them when it is not. The flag changes at the
// end of the move, so callers that need one direction set it themselves just before the call.
void DressUpView::OnClickedBg() {
    const eng::Vec2 size = CanvasSize();
    const float w = size.x, h = size.y;
    if (btnBg) btnBg->interactable = false;
    KillControlTweens();
    eng::Ref<DressUpView> self(this);
    eng::Node* toggle = toggleMaskSwitch ? &toggleMaskSwitch->node() : nullptr;
    eng::Node* role = _roleBody ? &_roleBody->node() : nullptr;
    const bool makeUp = _curPrimpType == PrimpType::MakeUp;
    ShowLookMenu(false);
    if (_isUIShow) {
        if (toggle)
            KeepTween(eng::Tween::AnchorPosXTo(toggle, 1.5f * w, kMoveTime)->OnComplete([self] {
                DressUpView* v = self.Get();
                if (!v) return;
                v->_isUIShow = false;
                if (v->toggleMaskSwitch) v->toggleMaskSwitch->node().SetActive(false);
                // The tap that brings the controls back works only once they have gone, and only
                // in dress-up mode; a hide that belongs to a switch is followed by the switch's
                // own end.
                if (v->_curPrimpType == PrimpType::DressUp && v->btnBg) v->btnBg->interactable = true;
            }));
        if (makeUp) {
            if (_makeUpBar) _makeUpBar->SetListBarShowStute(BarShowStute::Hide);
        } else {
            if (_dressUpBar) _dressUpBar->SetListBarShowStute(BarShowStute::Hide);
            // The body glides to the middle and the hint follows. The hint needs _isUIShow to be
            // false by then, which the end of the toggle's tween does; that tween has the same
            // length and must stay ahead of this one.
            if (role)
                KeepTween(eng::Tween::AnchorPosXTo(role, 0, kMoveTime)->OnComplete([self] {
                    DressUpView* v = self.Get();
                    if (v && v->TipsText && !v->_isUIShow && v->_curPrimpType == PrimpType::DressUp)
                        v->TipsText->SetActive(true);
                }));
        }
        if (TipsText) TipsText->SetActive(false);
        // Both slide out to the left and are switched off at the end, so the show branch has to
        // switch them on again before moving them.
        for (eng::Node* n : {goBtnList.Get(), btnBack ? &btnBack->node() : nullptr}) {
            if (!n) continue;
            eng::Ref<eng::Node> ref(n);
            KeepTween(eng::Tween::AnchorPosXTo(n, -w, kMoveTime)->SetEase(eng::Ease::InCubic)->OnComplete([ref] {
                if (eng::Node* m = ref.Get()) m->SetActive(false);
            }));
        }
        if (goNameEdit)
            KeepTween(eng::Tween::AnchorPosYTo(goNameEdit.Get(), h / 2 + 300, kMoveTime)->SetEase(eng::Ease::InCubic));
        MenuHide();
        return;
    }
    // The toggle's tween also carries the state: its end sets _isUIShow, even when this outfit has
    // no use for the toggle. Without a toggle the flag is set at once.
    if (toggle) {
        toggle->SetActive(_isToggleMaskSwitchShow && !makeUp);
        KeepTween(eng::Tween::AnchorPosXTo(toggle, 0, kMoveTime)->OnComplete([self] {
            if (DressUpView* v = self.Get()) v->_isUIShow = true;
        }));
    } else {
        _isUIShow = true;
    }
    // In make-up mode the button list and the tuck switch stay away and the other bar comes in.
    // The back button and the name field below return in both modes, since back is also the way
    // out of make-up.
    if (makeUp) {
        if (goBtnList) goBtnList->SetActive(false);
        if (toggle) toggle->SetActive(false);
        if (_makeUpBar) {
            _makeUpBar->node().SetActive(true);
            _makeUpBar->SetListBarShowStute(BarShowStute::Show);
        }
    } else {
        if (goBtnList) {
            goBtnList->SetActive(true);
            KeepTween(eng::Tween::AnchorPosXTo(goBtnList.Get(), 20 - w / 2, kMoveTime));
        }
        if (TipsText) TipsText->SetActive(false);
        if (_dressUpBar) {
            _dressUpBar->node().SetActive(true);
            _dressUpBar->SetListBarShowStute(BarShowStute::Show);
        }
        if (role) KeepTween(eng::Tween::AnchorPosXTo(role, rectDressPot ? rectDressPot->rect.anchoredPosition.x : -200, kMoveTime));
        MenuRestore();
    }
    if (TipsText) TipsText->SetActive(false);
    if (btnBack) {
        btnBack->node().SetActive(true);
        KeepTween(eng::Tween::AnchorPosXTo(&btnBack->node(), 110 - w / 2, kMoveTime));
    }
    if (goNameEdit) KeepTween(eng::Tween::AnchorPosYTo(goNameEdit.Get(), h / 2 - 65, kMoveTime));
}

// Goes by the mode being left, so it has to run before the end of the switch changes
// _curPrimpType.
void DressUpView::HideAllListBar() {
    if (_curPrimpType == PrimpType::MakeUp) {
        if (_makeUpBar) _makeUpBar->SetListBarShowStute(BarShowStute::Hide);
    } else if (_dressUpBar) {
        _dressUpBar->SetListBarShowStute(BarShowStute::Hide);
    }
}

void DressUpView::OnSwitchDressUpOrMakeUp(PrimpType ptype) {
    if (ptype == _curPrimpType || switching_) return;
    HideAllListBar();
    // Forces the hide branch of OnClickedBg, whatever state the last move left behind. The mode is
    // still the old one here, so the controls of that mode slide out.
    _isUIShow = true;
    OnClickedBg();
    OnRoleSwitch(ptype);
    // Taken as the switch starts, before the player can change any make-up. On entering the
    // close-up this is the look that the back button compares with and that RestoreMakeUp returns
    // to.
    RecordMakeUp();
}

void DressUpView::OnRoleSwitch(PrimpType ptype) {
    RoleBody* body = _roleBody.Get();
    if (!body) return;
    // From here until the closing callback, guarded taps are ignored and the back key finds no
    // button. StopSwitch is the other place that clears the flag.
    switching_ = true;
    const eng::Vec2 dressPos = rectDressPot ? rectDressPot->rect.anchoredPosition : eng::Vec2{};
    const eng::Vec2 makePos = rectMakePot ? rectMakePot->rect.anchoredPosition : eng::Vec2{};
    const float z = body->node().rect.localScale.z;
    const bool toMakeUp = ptype == PrimpType::MakeUp;
    eng::Animator* clip = (toMakeUp ? makeupZhuanchang1 : makeupZhuanchang2).Get();
    if (clip) {
        // The transition node is switched on before it plays and hides itself after the length of
        // its first clip, apart from the movement of the body, which has its own timing.
        clip->node().SetActive(true);
        if (!clip->defaultState.empty()) clip->Play(clip->defaultState);
        eng::Ref<eng::Animator> ref(clip);
        switchTweens_.push_back(eng::Tween::DelayedCall(clip->FirstClipLength(), [ref] {
            if (eng::Animator* a = ref.Get()) a->node().SetActive(false);
        }));
    }
    eng::Ref<DressUpView> self(this);
    eng::Ref<RoleBody> roleRef(body);
    const float h = CanvasSize().y;
    // Runs when the body has arrived. The flag is cleared and the new mode stored before
    // OnClickedBg, so that call takes the show branch and picks the controls of the mode just
    // entered.
    auto finish = [self, ptype] {
        DressUpView* v = self.Get();
        if (!v) return;
        v->switching_ = false;
        v->_isUIShow = false;
        v->_curPrimpType = ptype;
        v->OnClickedBg();
        if (v->_roleBody) v->_roleBody->ShowMode(ptype);
        // The bar that comes back is rebuilt: the other mode may have changed what is worn.
        if (ptype == PrimpType::MakeUp) {
            if (v->_makeUpBar) {
                v->_makeUpBar->node().SetActive(true);
                v->_makeUpBar->ReFreshListBar();
                v->_makeUpBar->SetListBarShowStute(BarShowStute::Show);
            }
        } else {
            if (v->_dressUpBar) {
                v->_dressUpBar->ReFreshListBar();
                v->_dressUpBar->SetListBarShowStute(BarShowStute::Show);
            }
            v->FreshMaskSwitch();
        }
    };
    if (toMakeUp) {
        switchTweens_.push_back(eng::Tween::DelayedCall(kToMakeUpDelay, [self, roleRef, makePos, z, h, finish] {
            DressUpView* v = self.Get();
            RoleBody* role = roleRef.Get();
            if (!v || !role) return;
            eng::Node& n = role->node();
            // Bottom anchors keep the face where the make-up marker says on any window height.
            n.rect.anchorMin = n.rect.anchorMax = {0.5f, 0.f};
            // Moving the anchors from the centre to the bottom edge shifts the zero point down by
            // half the height; adding h/2 keeps the body where it was. On a height of 720, y = -50
            // from the centre becomes 310 from the bottom.
            n.rect.anchoredPosition.y += h / 2;
            v->switchTweens_.push_back(eng::Tween::ScaleTo(&n, eng::Vec3{kMakeUpScale, kMakeUpScale, z}, kMoveTime)->SetUpdate(true));
            // The scaling and the move take the same time, and only the move carries the closing
            // callback, so it runs once.
            v->switchTweens_.push_back(eng::Tween::AnchorPosTo(&n, makePos, kMoveTime)->SetUpdate(true)->OnComplete(finish));
        }));
    } else {
        switchTweens_.push_back(eng::Tween::DelayedCall(kToDressUpDelay, [self, roleRef, dressPos, makePos, z, h, finish] {
            DressUpView* v = self.Get();
            RoleBody* role = roleRef.Get();
            if (!v || !role) return;
            eng::Node& n = role->node();
            n.rect.anchorMin = n.rect.anchorMax = {0.5f, 0.5f};
            // The opposite conversion, starting from the make-up marker: with a height of 720 and
            // a marker at y = 100 above the bottom, the body starts at 100 - 360 = -260 from the
            // centre.
            n.rect.anchoredPosition = {makePos.x, makePos.y - h / 2};
            v->switchTweens_.push_back(eng::Tween::ScaleTo(&n, eng::Vec3{kDressScale, kDressScale, z}, kToDressUpMove)->SetUpdate(true));
            v->switchTweens_.push_back(eng::Tween::AnchorPosTo(&n, dressPos, kToDressUpMove)->SetUpdate(true)->OnComplete(finish));
        }));
    }
}

// Empty categories are recorded as 0, so that RestoreMakeUp knows to clear them. Without an outfit
// the record stays empty and GetMakeUpChanges then finds nothing.
void DressUpView::RecordMakeUp() {
    MakeUpRecord.clear();
    auto data = ShowRoleData();
    if (!data) return;
    for (int g = static_cast<int>(kFirstMakeUp); g <= static_cast<int>(kLastMakeUp); ++g)
        MakeUpRecord[GoodsType(g)] = data->dicBodyID.Get(GoodsType(g), 0);
}

// The ids returned are the recorded ones and not the new ones: with 5 recorded for Blusher and 8
// worn now, the result holds Blusher and 5. If the outfit is gone, each recorded category counts
// as changed.
std::map<GoodsType, std::int32_t> DressUpView::GetMakeUpChanges() const {
    std::map<GoodsType, std::int32_t> changes;
    auto data = ShowRoleData();
    for (const auto& [gty, id] : MakeUpRecord)
        if (!data || data->dicBodyID.Get(gty, 0) != id) changes[gty] = id;
    return changes;
}

// True means there is nothing to ask about and the screen may be left. A card that cannot be read
// or a body without data also gives true, so the player is not asked to save against nothing.
bool DressUpView::GetIsCurRoleCompareShowRole() const {
    if (outfitRepaired_) return false;
    auto card = Storage::GetRoleEditData(_data ? _data->ID : 0);
    if (!card || !card->RoleData) {
        eng::Log::Error(kTag, "目标编辑人物数据为Null");
        return true;
    }
    auto shown = ShowRoleData();
    if (!shown) return true;
    const std::string name = inputName ? CleanName(inputName->text()) : card->RoleName;
    // Only the worn items, the name and the tuck switches count. Scale and mode are left out,
    // because Open overwrites them and they would not be a change made by the player.
    return card->RoleData->dicBodyID == shown->dicBodyID && name == card->RoleName &&
           card->RoleData->dicMaskSwitch == shown->dicMaskSwitch;
}

// In make-up mode back leads to dress-up and not out of the studio. The question comes only if
// something differs: the card in Edit mode, the recorded make-up in the close-up.
void DressUpView::OnBackCallBack() {
    if (_curPrimpType == PrimpType::DressUp) {
        const DressUpMode mode = _data ? _data->DressMode : DressUpMode::Normal;
        if (mode == DressUpMode::Normal || mode == DressUpMode::Fight) {
            Leave();
        } else if (mode == DressUpMode::Edit) {
            if (GetIsCurRoleCompareShowRole())
                Leave();
            else
                AskSave(false);
        }
        return;
    }
    if (GetMakeUpChanges().empty())
        OnSwitchDressUpOrMakeUp(PrimpType::DressUp);
    else
        AskSave(true);
}

// The studio closes before the home screen opens, and the interstitial is asked for last, when the
// change of screens is already under way.
void DressUpView::Leave() {
    if (Global::VM) {
        Global::VM->CloseView<DressUpView>();
        Global::VM->OpenView<HomeView>();
    }
    AdGate::ShowInterstitial(nullptr, AdDes::换装界面返回主界面, 1);
}

void DressUpView::AskSave(bool makeUp) {
    eng::Ref<DressUpView> self(this);
    Prompt(10087, 10092, popBtnColorType::red, 10091, popBtnColorType::blue, true, [self, makeUp](PromptButton pressed) {
        DressUpView* v = self.Get();
        if (!v) return;
        if (makeUp)
            v->OnMakeUpSaveAnswer(pressed);
        else
            v->OnSaveAnswer(pressed);
    });
}

void DressUpView::OnSaveAnswer(PromptButton pressed) {
    // The second button saves (10091), the first leaves without saving (10092).
    if (pressed == PromptButton::btn2) {
        eng::Log::Info(kTag, "点击了保存按钮啊");
        const std::int32_t id = _data ? _data->ID : 0;
        auto card = Storage::GetRoleEditData(id);
        // A missing card is created only when Open had to fall back to the default character. In
        // other cases without a card nothing is written and the screen is simply left.
        if (!card && outfitRepaired_) card = std::make_shared<RoleEditData>();
        if (card) {
            card->ID = id;
            card->RoleData = ShowRoleData();
            card->RoleName = inputName ? CleanName(inputName->text()) : card->RoleName;
            if (!Storage::SaveRoleEditData(*card)) {
                // Leaving now would throw the look away: the player stays with it, and is told.
                ToastTip::Say(LanguageConfig::GetTextOrEmpty(kNotSavedText));
                return;
            }
        }
        Leave();
    } else {
        eng::Log::Info(kTag, "点击了不保存按钮啊");
        Leave();
    }
}

// Saving here writes no card: it just keeps the new make-up on the body. In Edit mode the card is
// compared and written later, when the player leaves from dress-up.
void DressUpView::OnMakeUpSaveAnswer(PromptButton pressed) {
    if (pressed == PromptButton::btn2) {
        eng::Log::Info(kTag, "点击了保存按钮啊");
    } else {
        eng::Log::Info(kTag, "点击了不保存按钮啊");
        // Must come before the switch below, which calls RecordMakeUp and so overwrites the look
        // to return to.
        RestoreMakeUp();
    }
    OnSwitchDressUpOrMakeUp(PrimpType::DressUp);
}

void DressUpView::RestoreMakeUp() {
    RoleBody* body = _roleBody.Get();
    if (!body) return;
    // The effects are off while the old look goes back on piece by piece and come on again only
    // after the last one, so restoring does not play them for each category.
    body->Is_Show_MakeUp_Effect(false);
    for (const auto& [gty, id] : MakeUpRecord) {
        // A recorded 5 puts item 5 back on, while 0 takes off what was added to a category that
        // had been empty. A negative id would be left alone.
        if (id >= 1)
            body->OnSetDressOnPart(id);
        else if (id == 0)
            body->OnClearDressOnPart(gty);
    }
    body->HideMakeUpEffect();
    body->Is_Show_MakeUp_Effect(true);
}

// Removes each '^' and keeps the rest in order: "a^b^" becomes "ab". A text made only of that sign
// comes out empty, so callers have to expect an empty name.
std::string DressUpView::CleanName(const std::string& text) {
    std::string out = text;
    out.erase(std::remove(out.begin(), out.end(), '^'), out.end());
    return out;
}

void DressUpView::OnEditNameFinish(const std::string& text) {
    eng::InputField* field = inputName.Get();
    if (!field) return;
    const std::string clean = CleanName(text);
    if (clean != text) field->SetTextWithoutNotify(clean);
    // In Edit mode an emptied name goes back to the one on the card. This tests the cleaned text,
    // so "^^" counts as empty too. In other modes the field may stay empty.
    if (_data && _data->DressMode == DressUpMode::Edit && clean.empty())
        if (auto card = Storage::GetRoleEditData(_data->ID)) field->SetTextWithoutNotify(CleanName(card->RoleName));
}

void DressUpView::ShowLookMenu(bool shown) {
    if (goLookMenu) goLookMenu->SetActive(shown);
}

// Turns the menu over by its present state. If the node is not bound, this asks to show it and
// ShowLookMenu does nothing.
void DressUpView::OnClickedLookMenu() { ShowLookMenu(!(goLookMenu && goLookMenu->activeSelf())); }

void DressUpView::OnClickedCopyLook() {
    ShowLookMenu(false);
    auto data = ShowRoleData();
    if (!data) return;
    const std::string code = LookCode::Encode(*data);
    // The clipboard can refuse the text; the player is then told so and does not see the message
    // that the look was copied.
    if (!sdk::Device::Get().SetClipboardText(code)) {
        ToastTip::Say(Text(10371));
        return;
    }
    eng::Log::Info(kTag, fmt::format("造型码已复制 {}", code));
    ToastTip::Say(Text(10364));
}

void DressUpView::OnClickedPasteLook() {
    ShowLookMenu(false);
    const std::string text = sdk::Device::Get().ClipboardText();
    LookCode::Look look;
    const LookCode::Fault fault = LookCode::Decode(text, look);
    if (fault != LookCode::Fault::None) {
        // The text itself is not logged: it is the player's, and it may be anything of any size.
        eng::Log::Warn(kTag, fmt::format("剪贴板不是造型码: {} ({} 字节)", LookCode::FaultName(fault), text.size()));
        // A code from a newer version gets its own message; all other faults share one, with the
        // exact name only in the log.
        ToastTip::Say(Text(fault == LookCode::Fault::NewerVersion ? 10366 : 10365));
        return;
    }
    DressLook(look);
}

// Sorts the items of the look into unknown, locked and wearable, then changes the body in one
// pass: removals first, wearable items next, the tuck switch last. Locked items are offered one by
// one after that, and their categories keep what is worn until then.
void DressUpView::DressLook(const LookCode::Look& look) {
    RoleBody* body = _roleBody.Get();
    auto data = ShowRoleData();
    auto* types = Global::GetData<TypeConfig>();
    if (!body || !data || !types) return;
    std::vector<std::int32_t> unknown, locked, offered;
    std::vector<GoodsType> keep;  // categories a locked item would empty: kept until it is unlocked
    std::vector<std::int32_t> wear;
    for (const auto& [gty, id] : look.items) {
        const DressData* item = ItemOf(id);
        // An item of another category would dress a category the code did not name.
        if (!item || item->GoodsTy != gty || !TypeOf(gty)) {
            unknown.push_back(id);
            continue;
        }
        if (Storage::GetIsItemUnlock(id)) {
            wear.push_back(id);
            continue;
        }
        locked.push_back(id);
        keep.push_back(gty);
        // Only items sold for gold or for a video go on to the offers. Others that are locked are
        // still counted and still protect what is worn.
        if (item->SellType == UnlockType::Gold || item->SellType == UnlockType::AD) offered.push_back(id);
        // If a locked item's type excludes Top, the worn top is kept as well. Otherwise the
        // character would lose it for an item that may not be unlocked at all.
        if (const TypeData* type = TypeOf(gty))
            for (GoodsType ex : type->ListExclusion) keep.push_back(ex);
    }
    if (!unknown.empty()) {
        std::string ids;
        for (std::int32_t id : unknown) ids += (ids.empty() ? "" : ", ") + std::to_string(id);
        eng::Log::Warn(kTag, fmt::format("造型码中的未知物品已跳过: {}", ids));
    }
    // Off for the whole batch and on again after the last item. A return added between the two
    // calls would leave the effects off.
    body->Is_Show_MakeUp_Effect(false);
    // What the look leaves empty comes off first, as a tap on the worn item would take it off;
    // then each item goes on as a tap on its cell puts it on.
    for (const TypeData* type : types->GetDataListByRole()) {
        const GoodsType gty = type->ID;
        if (gty == GoodsType::BackGround || look.items.Contains(gty)) continue;
        if (std::find(keep.begin(), keep.end(), gty) != keep.end()) continue;
        // An empty category has nothing to take off, and one wearing its default would only get
        // the same default back, so both are skipped.
        const std::int32_t worn = data->dicBodyID.Get(gty, 0);
        if (worn > 0 && worn != type->DefID) OnRoleDressReset(worn, false);
    }
    // What is worn is read again for each item, because one put on earlier in the loop may have
    // changed other categories. ItemOf cannot give null here: only ids that were found go into the
    // list.
    for (std::int32_t id : wear)
        if (ShowRoleData()->dicBodyID.Get(ItemOf(id)->GoodsTy, 0) != id) OnRoleDressReset(id, true);
    body->Is_Show_MakeUp_Effect(true);
    // Set on the body directly, so no tuck sound plays, and after the items, so it applies to the
    // new top. FreshMaskSwitch below then brings the toggle in line.
    body->SetMaskSwitch(GoodsType::Top, look.tucked);
    _curDressID = 0;
    if (_dressUpBar) _dressUpBar->ReFreshListBar();
    FreshMaskSwitch();
    eng::Log::Info(kTag, fmt::format("造型码已换上: {} 件, {} 件未解锁, {} 件未知", wear.size(), locked.size(), unknown.size()));
    // Only locked items change the message; unknown ones are skipped and just logged.
    ToastTip::Say(Text(locked.empty() ? 10367 : 10368));
    OfferLocked(std::move(offered), 0);
}

// Works through the list one video at a time by calling itself from the answer. With {4, 9} it
// offers 4, puts it on if the video was watched, then offers 9, and stops when next reaches 2.
void DressUpView::OfferLocked(std::vector<std::int32_t> ids, std::size_t next) {
    if (next >= ids.size()) return;
    const std::int32_t id = ids[next];
    eng::Ref<DressUpView> self(this);
    // The list moves into the callback and from there into the next call, which needs the lambda
    // to be mutable. The id was copied out before that, as the list is empty afterwards.
    TgItem::AskUnlockVideo(id, [self, ids = std::move(ids), next, id](bool ok) mutable {
        DressUpView* v = self.Get();
        // A declined video ends the offers: the rest stay locked, each with its lock on its cell.
        if (!ok || !v || v->GetStatu() != ViewStatu::开启) return;
        v->OnRoleDressReset(id, true);
        if (v->_dressUpBar) v->_dressUpBar->ReFreshListBar();
        v->FreshMaskSwitch();
        v->OfferLocked(std::move(ids), next + 1);
    });
}

// Exports the outfit as it is worn now, whether or not it has been saved to a card.
void DressUpView::OnClickedSaveRole() {
    ShowLookMenu(false);
    auto data = ShowRoleData();
    if (!data) return;
    RoleExportTool::SaveForPlayer(*data, btnSaveRole);
}
