/*
 * Keeps the frame around the screens in step with the screen in front. View activations arrive at
 * OnFreshMenuUI, which finds the front screen and shows or hides the buttons and bars to suit it.
 * A repeating timer, started by Open and cancelled by Close, updates the online reward's
 * countdown, red dot and icon animation. The file also fills in a new player's head icon and name,
 * builds the bottom buttons, slides the top bar and keeps the seven login flags in Storage.
 */
#include "game/home/HomeView.hpp"
#include "game/home/MenuView.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/ui/Animation.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/tween/Tweener.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/ads/AdJustManagerExtent.hpp"
#include "game/data/GirlNameConfig.hpp"
#include "game/data/PlayerPrefsHelper.hpp"
#include "game/data/Storage.hpp"
#include "game/dressup/DressUpView.hpp"
#include "game/home/BottomBtnItem.hpp"
#include "game/home/CurrencyBar.hpp"
#include "game/home/OnlineRewardClock.hpp"
#include "game/home/OnlineRewardView.hpp"
#include "game/home/SettingView.hpp"
#include "game/home/SignInView.hpp"
#include "game/photo/GalleryView.hpp"
#include "game/photo/TextureTool.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/Utils.hpp"
#include "game/shell/ViewManager.hpp"

namespace {
constexpr const char* kTag = "MenuView";
// Both the length of the stored flag list and the limit for its index, 0 to 6.
constexpr int kLoginDays = 7;
}  // namespace

// A value outside the enum passes the switch and gives an empty name.
std::string_view MenuBottomButtonName(MenuBottomButton button) {
    switch (button) {
        case MenuBottomButton::Shop: return "Shop";
        case MenuBottomButton::Atlas: return "Atlas";
        case MenuBottomButton::Home: return "Home";
        case MenuBottomButton::Family: return "Family";
        case MenuBottomButton::Fight: return "Fight";
    }
    return "";
}

// The paths are relative to the frame's node, and a child is bound by its full path, so renaming a
// parent in the template breaks the paths below it as well.
void MenuView::DeclareBindings() {
    Bind("goCenter", goCenter);
    Bind("goCenter/btnGallery", btnGallery);
    Bind("goCenter/btnOnlineReward", btnOnlineReward);
    Bind("goCenter/btnRank", btnRank);
    Bind("goCenter/btnSignIn", btnSignIn);
    Bind("goTopBar", goTopBar);
    Bind("goTopBar/btnSetting", btnSetting);
    Bind("goTopBar/btnHead", btnHead);
    Bind("goTopBar/imgHead/imgHeadIcon", imgHeadIcon);
    Bind("goTopBar/currencyArea/goCurrencyBarList", goCurrencyBarList);
    Bind("goTopBar/imgBar0", imgBar0);
    Bind("goTopBar/imgHead", imgHead);
    Bind("goBottomBar", goBottomBar);
    Bind("goBottomBar/imgBar1", imgBar1);
    Bind("goBottomBar/goSel", goSel);
    Bind("goBottomBar/goBottomBtnList", goBottomBtnList);
    Bind("goBottomBar/maskDecoBar", maskDecoBar);
    Bind("goBottomBar/maskDecoBar/imgDecoBar", imgDecoBar);
    Bind("goCenter/btnOnlineReward/icon", OnlineReward);
    Bind("goCenter/btnOnlineReward/txtOnlineRewardTime", txtOnlineRewardTime);
    Bind("goCenter/btnOnlineReward/reddot", reddot);
    Bind("imgTips", imgTips);
    Bind("imgTips/txtTips", txtTips);
}

// Remembers where the template put the online reward button. OnFreshMenuUI moves that button in
// the editor and needs this position to bring it back on home.
void MenuView::Init(const ViewDataPtr& data) {
    ViewBase::Init(data);
    if (btnOnlineReward) {
        const auto& r = btnOnlineReward->node().rect;
        btnOnlineRewardInitPos = {r.anchoredPosition.x, r.anchoredPosition.y, r.z};
    }
}

void MenuView::RegisterEvent() {
    Listen(EventHub::OnViewActive, std::function<void(ViewBase*)>([this](ViewBase* view) { OnFreshMenuUI(view); }));
}

void MenuView::RegisterButtons() {
    AddClick(btnGallery, [] { Global::VM->OpenView<GalleryView>(); });
    AddClick(btnOnlineReward, [this] { OnClickedOnlineReward(); });
    AddClick(btnRank, [] {});
    AddClick(btnSignIn, [this] { OnClickedSignIn(); });
    AddClick(btnSetting, [] { Global::VM->OpenView<SettingView>(); });
}

// Clears the pool and the item list together, so that the list does not point at buttons already
// given back, and then builds the bottom row anew.
void MenuView::Open(const ViewDataPtr& data) {
    ViewBase::Open(data);
    bottomBtnPool.Clear();
    _listBottomBtnItem.clear();
    OnFresh();
    InitBottomList();
    ShowOnlineRewardStatu();
    // The frame is on its own layer, so opening it raised nothing; refresh for the screen in front.
    EventHub::OnViewActive.Invoke(this);
    if (imgTips) imgTips->node().SetActive(false);
    MarkTodayLogin();
}

void MenuView::Close() {
    ViewBase::Close();
    // Lets the next Open start the timer again, as ShowOnlineRewardStatu does nothing while one is
    // running.
    CancelInvoke(kOnlineTimer);
}

// Both sizes come from the frame's own node, so they are in layout units and not in device pixels.
float MenuView::ScreenWidth() const { return node().Size().x; }
float MenuView::ScreenHeight() const { return node().Size().y; }

// Gives a new player a random head icon and name and stores both; a returning player's icon is
// loaded by its stored id. It then widens the two bar backgrounds.
void MenuView::OnFresh() {
    PlayerInfoData info = Storage::GetPlayerInfoData();
    if (info.playIconID <= 0) {
        // The loader may answer after the frame is gone, so the callback goes through a reference
        // that it tests.
        eng::Ref<eng::Image> icon = imgHeadIcon;
        TextureTool::getInstance().LoadRandomHeadIcon(
            imgHeadIcon.Get(), [icon](eng::Image*, std::shared_ptr<eng::Sprite> sprite, std::int32_t iconID) {
                if (eng::Image* img = icon.Get()) img->sprite = sprite;
                // An id of 0 or less is not stored, so the next opening picks an icon again.
                if (iconID <= 0) return;
                // Read afresh at delivery: saving the copy taken at the start could overwrite a
                // name stored in the meantime.
                PlayerInfoData stored = Storage::GetPlayerInfoData();
                stored.playIconID = iconID;
                Storage::SavePlayerInfoData(&stored);
            });
        // The callback may already have stored an icon id. Reading again keeps the save below from
        // putting the old, empty id back.
        info = Storage::GetPlayerInfoData();
    } else {
        eng::Ref<eng::Image> icon = imgHeadIcon;
        TextureTool::getInstance().LoadHeadIcon(imgHeadIcon.Get(), info.playIconID,
                                                [icon](eng::Image*, std::shared_ptr<eng::Sprite> sprite) {
                                                    if (eng::Image* img = icon.Get()) img->sprite = sprite;
                                                });
    }
    // Without the name table the name stays empty, and the choice is tried again at the next
    // opening.
    if (info.playerName.empty()) {
        if (const GirlNameConfig* names = Global::GetData<GirlNameConfig>()) info.playerName = names->GetOneRandomName();
        Storage::SavePlayerInfoData(&info);
    }
    // Half as wide again as the frame: a width of 1080 gives 1620. The height is left as it is.
    const float width = ScreenWidth() * 1.5f;
    for (eng::Node* bar : {imgBar0.Get(), imgBar1.Get()})
        if (bar) bar->rect.SetSizeWithCurrentAnchors({width, bar->Size().y}, bar->ParentSize());
}

// Works from whichever screen is in front now, not from the view that raised the event, as that
// view may be closing or lie under another one.
void MenuView::OnFreshMenuUI(ViewBase* view) {
    (void)view;
    if (!Global::VM) return;
    // Between one screen closing and the next opening nothing is in front for a moment; that is no
    // fault, so it is asked without the manager's error line and the frame stays as it was.
    ViewBase* front = nullptr;
    // Pop-ups are searched before normal screens. Within a layer the last open view in the list
    // wins.
    for (ViewDepth depth : {ViewDepth::PopUI, ViewDepth::NormalUI}) {
        for (ViewBase* v : Global::VM->ViewsOn(depth))
            if (v && v->GetStatu() == ViewStatu::开启) front = v;
        if (front) break;
    }
    if (!front) {
        Utils::Print("当前无展示界面");
        return;
    }
    const std::string name = front->TypeName();
    // Decided by the type name, so renaming either view class needs the same change here.
    const bool home = name == "HomeView";
    const bool dress = name == "DressUpView";
    // The make-up close-up fills the screen, and a mode switch is on its way into or out of it:
    // the frame stays away whatever opens and closes over the studio meanwhile.
    if (auto* studio = dress ? dynamic_cast<DressUpView*>(front) : nullptr;
        studio && (studio->_curPrimpType == PrimpType::MakeUp || studio->IsSwitching())) {
        HideMenuUI();
        return;
    }
    if (btnRank) btnRank->node().SetActive(false);
    if (btnSetting) btnSetting->node().SetActive(home);
    // Undoes an earlier HideMenuUI or slide-out, both of which switch the whole bar off.
    if (goTopBar) goTopBar->SetActive(true);
    if (btnHead) btnHead->node().SetActive(false);
    // The bar is shown everywhere but carries something only on home (the head and the settings;
    // no screen shows a currency). Elsewhere it is the empty bar: no background, no head. In the
    // editor those would cover its back button and name field; over a pop-up they would sit
    // undimmed above its shade, as this frame draws above the pop-up layer.
    if (imgBar0) imgBar0->SetActive(home);
    if (imgHead) imgHead->SetActive(home);
    _infoBarStute = MenuInfoBarStute::Show;
    _curmode = CurrencyMode::Mode_4;
    ShowCurrencyMode(CurrencyMode::Mode_4);
    if (goBottomBar) goBottomBar->SetActive(false);
    if (btnGallery) btnGallery->node().SetActive(home);
    if (btnSignIn) btnSignIn->node().SetActive(home);
    if (btnOnlineReward) {
        eng::Node& b = btnOnlineReward->node();
        if (home) {
            // Back to the position saved in Init, as the editor may have moved the button to its
            // marker.
            b.rect.anchoredPosition = {btnOnlineRewardInitPos.x, btnOnlineRewardInitPos.y};
        } else if (dress) {
            // On the marker itself: the button hangs from the frame's top right corner and the
            // marker from the editor's centre, so their anchored positions mean different places.
            if (eng::Node* marker = front->node().Find("BtnOnlineGiftPos")) b.SetWorldPosition(marker->WorldPosition());
        }
        // The button shows on home and in the editor; over other front screens, pop-ups included,
        // it is hidden.
        b.SetActive(home || dress);
    }
}

void MenuView::HideAllCurrencyBars() {
    for (auto& [type, bar] : _dicCurrency)
        if (CurrencyBar* b = bar.Get()) b->node().SetActive(false);
}

// Shows the pair of currency bars that belongs to a mode, or hides the whole top bar for None. It
// does not record the mode; the caller sets _curmode.
void MenuView::ShowCurrencyMode(CurrencyMode mode) {
    if (mode == CurrencyMode::None) {
        if (goTopBar) goTopBar->SetActive(false);
        return;
    }
    if (goTopBar) goTopBar->SetActive(true);
    // Clears the previous mode's bars first; AddCurrencyBar then switches on those it needs.
    HideAllCurrencyBars();
    switch (mode) {
        case CurrencyMode::Mode_1: AddCurrencyBar(ItemID::Star); AddCurrencyBar(ItemID::GateTicket); break;
        case CurrencyMode::Mode_2: AddCurrencyBar(ItemID::Gold); AddCurrencyBar(ItemID::GateTicket); break;
        case CurrencyMode::Mode_3: AddCurrencyBar(ItemID::Gold); AddCurrencyBar(ItemID::Star); break;
        default: AddCurrencyBar(ItemID::Star); AddCurrencyBar(ItemID::GateTicket); break;
    }
    if (eng::HorizontalLayoutGroup* list = goCurrencyBarList.Get()) {
        list->node().rect.anchoredPosition.x = 20;
        list->spacing = 80;
    }
    const auto m = static_cast<std::int32_t>(mode);
    // A mode numbered outside 0 to 3 ends with its bars hidden again. They stay in _dicCurrency
    // for later use.
    if (m < 0 || m > 3) HideAllCurrencyBars();
}

// Makes the bar of a currency on first use and reuses it afterwards. The lookup adds an empty slot
// for a new type; if the pool gives nothing, the slot stays empty and the next call tries again.
void MenuView::AddCurrencyBar(ItemID type) {
    eng::Ref<CurrencyBar>& slot = _dicCurrency[type];
    if (!slot) {
        auto d = std::make_shared<CurrencyBarData>();
        d->curType = type;
        slot = eng::Ref<CurrencyBar>(currencyPool.Get<CurrencyBar>(d, goCurrencyBarList ? goCurrencyBarList->nodePtr() : nullptr));
    }
    if (CurrencyBar* bar = slot.Get()) bar->node().SetActive(true);
}

// Takes the frame away for a full-screen view. The settings button and the head go with the top
// bar; OnFreshMenuUI brings back what the next screen needs.
void MenuView::HideMenuUI() {
    for (eng::Button* b : {btnGallery.Get(), btnOnlineReward.Get(), btnSignIn.Get()})
        if (b) b->node().SetActive(false);
    if (goTopBar) goTopBar->SetActive(false);
    if (goBottomBar) goBottomBar->SetActive(false);
    _infoBarStute = MenuInfoBarStute::Hide;
}

void MenuView::SetTopBarStute(MenuInfoBarStute stute) {
    // Compares with the remembered state, not with the node, so each place that shows or hides the
    // bar as a state change has to keep _infoBarStute up to date.
    if (stute == _infoBarStute) return;
    _infoBarStute = stute;
    if (goTopBar) goTopBar->SetActive(stute == MenuInfoBarStute::Show);
}

// Slides the bar in from 200 units above its resting place. A bar that is missing or already shown
// calls done at once, so the caller is not left waiting.
void MenuView::ShowTopBarAnimated(std::function<void()> done) {
    eng::Node* bar = goTopBar.Get();
    if (!bar || bar->activeSelf()) {
        if (done) done();
        return;
    }
    // Rests at half the screen height, rounded down: a height of 1335 gives 667, so the slide runs
    // from 867 to 667.
    const float half = float(int(ScreenHeight()) / 2);
    bar->rect.anchoredPosition.y = half + 200;
    bar->SetActive(true);
    for (auto& [type, b] : _dicCurrency)
        if (b) b->node().SetActive(true);
    eng::Tween::AnchorPosYTo(bar, half, 0.5f)->SetEase(eng::Ease::OutBack)->OnComplete([done] {
        if (done) done();
    });
}

// The reverse of ShowTopBarAnimated, with done called at once when there is no bar on show.
void MenuView::HideTopBarAnimated(std::function<void()> done) {
    eng::Node* bar = goTopBar.Get();
    if (!bar || !bar->activeSelf()) {
        if (done) done();
        return;
    }
    const float half = float(int(ScreenHeight()) / 2);
    eng::Ref<MenuView> self(this);
    eng::Tween::AnchorPosYTo(bar, half + 200, 0.5f)->SetEase(eng::Ease::InBack)->OnComplete([self, half, done] {
        if (MenuView* v = self.Get()) {
            if (v->_curmode == CurrencyMode::None) v->HideAllCurrencyBars();
            if (eng::Node* b = v->goTopBar.Get()) {
                b->SetActive(false);
                // Returned to its resting height once hidden, because OnFreshMenuUI shows the bar
                // with a plain SetActive and does not place it.
                b->rect.anchoredPosition.y = half;
            }
        }
        if (done) done();
    });
}

void MenuView::ShowFlyItem(std::int32_t id, std::int32_t count, std::function<void()> callback) {
    (void)count;
    (void)callback;
    // Looks up with find, as indexing would add an empty slot for an item that has no bar.
    auto it = _dicCurrency.find(static_cast<ItemID>(id));
    if (it != _dicCurrency.end() && it->second) ShowTopBarAnimated(nullptr);
}

// Shows the tip at full strength and fades it out over one second.
void MenuView::ShowTips() {
    eng::Image* tips = imgTips.Get();
    if (!tips) return;
    // Ends the fade of an earlier tip; otherwise its completion would hide the new one too soon.
    eng::Tween::KillAll(tips);
    tips->node().SetActive(true);
    tips->color.a = 1;
    eng::Ref<eng::Image> weak(tips);
    eng::Tween::FadeTo(tips, 0, 1.f)->OnComplete([weak] {
        if (eng::Image* img = weak.Get()) {
            img->node().SetActive(false);
            // The alpha is put back so that the image is not left transparent for whoever shows it
            // next.
            img->color.a = 1;
        }
    });
}

void MenuView::ShowOnlineRewardStatu() {
    // A second timer would run the same refresh twice a second.
    if (IsInvoking(kOnlineTimer)) return;
    // No first delay, so the text is filled in straight away and then once a second.
    InvokeRepeating(kOnlineTimer, 0, 1, [this] { OnFreshOnlineRewardTime(); });
}

// One tick of the online reward button. It follows the first set not yet complete; set 0 means
// none is left, and then the time and the dot are hidden and the icon keeps its current animation.
void MenuView::OnFreshOnlineRewardTime() {
    // Off by default; only a ready reward turns it on below.
    if (reddot) reddot->SetActive(false);
    const std::int32_t set = OnlineRewardClock::FirstIncompleteSet();
    if (txtOnlineRewardTime) txtOnlineRewardTime->node().SetActive(set != 0);
    if (set == 0) return;
    bool ready = false;
    std::string text = OnlineRewardClock::CountdownText(set, ready);
    if (txtOnlineRewardTime) txtOnlineRewardTime->SetText(text);
    if (ready) {
        ChangeOnlineRewardAnim("ImgOnlineRewardIcon");
        if (reddot) reddot->SetActive(true);
    } else {
        ChangeOnlineRewardAnim("ImgOnlineRewardIconIdle");
    }
}

// The timer asks for an animation every second. Comparing with the last one keeps a running
// animation from starting over each time.
void MenuView::ChangeOnlineRewardAnim(const std::string& anim) {
    if (anim == cur_online_reward_anim) return;
    cur_online_reward_anim = anim;
    if (OnlineReward) OnlineReward->Play(anim);
}

// From home the reward screen opens without data; from the editor it is told which card is being
// edited. With another screen in front nothing opens, but the click is still reported.
void MenuView::OnClickedOnlineReward() {
    ViewBase* front = Global::VM->GetCurShowView();
    const std::string name = front ? front->TypeName() : "";
    if (name == "HomeView") {
        Global::VM->OpenView<OnlineRewardView>();
    } else if (name == "DressUpView") {
        // A set worn from here dresses the card being edited.
        auto d = std::make_shared<OnlineRewardViewData>();
        // Without a card in the editor the id keeps its default.
        if (auto* studio = dynamic_cast<DressUpView*>(front); studio && studio->Data()) d->dressUpdataId = studio->Data()->ID;
        Global::VM->OpenView<OnlineRewardView>(d);
    }
    SendClick("主页在线奖励按钮");
}

void MenuView::OnClickedSignIn() {
    Global::VM->OpenView<SignInView>();
    SendClick("主页签到按钮");
}

void MenuView::SendClick(const char* id) {
    // Without the tracker the click is only logged, so the buttons work the same either way.
    if (!Global::AJ) {
        eng::Log::Info(kTag, fmt::format("ui_click {} not sent: event tracking is not running", id));
        return;
    }
    Global::AJ->AdjustEvent(AdjustEventType::ui_click, AdJustManagerExtent::EventArgs({{"id", id}}));
}

// Builds the five bottom buttons by casting 0 to 4 to MenuBottomButton, so the enum values must
// stay in that range and order. Home is then marked as selected without being opened.
void MenuView::InitBottomList() {
    for (int v = 0; v <= 4; ++v) {
        auto d = std::make_shared<BottomBtnItemData>();
        d->BtnName = static_cast<MenuBottomButton>(v);
        eng::Ref<MenuView> self(this);
        // A press passes onlyshow as false, so it may open a screen, unlike the first selection
        // below.
        d->ActCallBack = [self](MenuBottomButton b) {
            if (MenuView* m = self.Get()) m->ResetBottomBtnView(b, false);
        };
        if (auto* item = bottomBtnPool.Get<BottomBtnItem>(d, goBottomBtnList ? goBottomBtnList.Get() : nullptr))
            _listBottomBtnItem.emplace_back(item);
    }
    ResetBottomBtnView(MenuBottomButton::Home, true);
}

// Moves the selection mark to one button and, for a real press on Home, opens the home screen.
// That opening does not wait for the delay.
void MenuView::ResetBottomBtnView(MenuBottomButton btnview, bool onlyshow) {
    eng::Ref<MenuView> self(this);
    // The button's position is read after the short wait, so a layout pass made in between is
    // taken into account.
    eng::Tween::DelayedCall(0.01f, [self, btnview] {
        MenuView* m = self.Get();
        if (!m) return;
        const float width = m->ScreenWidth();
        for (auto& ref : m->_listBottomBtnItem) {
            BottomBtnItem* item = ref.Get();
            if (!item || !item->Data()) continue;
            const bool on = item->Data()->BtnName == btnview;
            item->SetSelected(on);
            if (!on) continue;
            const float x = item->node().rect.anchoredPosition.x;
            if (m->goSel) m->goSel->rect.anchoredPosition.x = x;
            if (m->maskDecoBar) m->maskDecoBar->rect.anchoredPosition.x = x;
            if (eng::Node* deco = m->imgDecoBar.Get()) {
                deco->rect.SetSizeWithCurrentAnchors({width, deco->Size().y}, deco->ParentSize());
                // Shifted against its parent mask so that the picture stands still while the
                // window over it moves: with the mask at x = 200 the picture sits at -200 inside
                // it.
                deco->rect.anchoredPosition.x = -x;
            }
        }
    });
    if (!onlyshow && btnview == MenuBottomButton::Home) Global::VM->OpenView<HomeView>();
}

// Returns seven entries, each "0" or "1", whatever is stored. "1,0,x" has three parts and one that
// cannot be read, so it gives 1,0,0,0,0,0,0 and a warning. The stored text is not repaired here.
std::vector<std::string> MenuView::ReadLoginFlags() {
    const std::string stored = Storage::SevenDayIsLogin();
    auto parts = PlayerPrefsHelper::Split(stored, ',');
    std::vector<std::string> flags(kLoginDays, "0");
    bool garbled = int(parts.size()) != kLoginDays;
    for (int i = 0; i < kLoginDays && i < int(parts.size()); ++i) {
        if (parts[i] == "1") flags[i] = "1";
        else if (parts[i] != "0") garbled = true;
    }
    if (garbled)
        eng::Log::Warn(kTag, fmt::format("stored login flags \"{}\" are not seven flags; unreadable ones count as not logged in",
                                         stored));
    return flags;
}

// Sets one day's flag and writes the list back: index 2 on "1,0,0,0,0,0,0" stores "1,0,1,0,0,0,0".
// Marking the same day again stores the same flags. Damaged text is replaced by clean flags at
// this point.
void MenuView::SaveIsLoginData(std::int32_t index) {
    // Days outside the seven are ignored, so a later sign-in day changes nothing.
    if (index < 0 || index >= kLoginDays) return;
    auto flags = ReadLoginFlags();
    flags[index] = "1";
    std::string joined;
    for (int i = 0; i < kLoginDays; ++i) joined += (i ? "," : "") + flags[i];
    Storage::SevenDayIsLogin(joined);
}

// Called when the frame opens and when home finds a new day. Repeating it on one day does no harm,
// since the flag is simply set again.
void MenuView::MarkTodayLogin() {
    int y = 0, m = 0, d = 0;
    const std::string first = Storage::FirstLoginTime();
    if (!Utils::ParseDate(first, y, m, d)) {
        // "0" is a first run that has not reached the home screen's guide yet.
        if (first != "0") eng::Log::Warn(kTag, fmt::format("first run date \"{}\" cannot be read; no login day is marked", first));
        return;
    }
    // The sign-in day counts from 1 and the flags from 0, so day 3 sets flag 2.
    SaveIsLoginData(Utils::GetCurrSignInDayIndex() - 1);
}
