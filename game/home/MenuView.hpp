#pragma once
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"
#include "game/data/CatalogEnums.hpp"
#include "game/data/UiEnums.hpp"
#include "game/shell/PoolManager.hpp"
#include "game/shell/ViewBase.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Animator;
class Button;
class HorizontalLayoutGroup;
class Image;
class Node;
class Text;
}  // namespace eng
class BottomBtnItem;
class CurrencyBar;

/// The member's name ("Home"); "" outside the enumeration.
std::string_view MenuBottomButtonName(MenuBottomButton button);

/// The frame over the normal screens for the whole run: the top bar with the player's head and the
/// currencies, the home screen's shortcuts, the online reward button with its live countdown, and
/// a bottom tab bar. Whenever a normal or pop-up screen opens or closes it shows the parts that
/// belong to the screen now in front.
class MenuView final : public ViewBase {
public:
    static constexpr const char* kClassName = "MenuView";
    const char* TypeName() const override { return kClassName; }
    /// A frame over the screens, with no back of its own: the back key passes on to them.
    bool TakesBackKey() const override { return false; }
    /// Name of the one-second countdown timer.
    static constexpr const char* kOnlineTimer = "OnFreshOnlineRewardTime";

    void Init(const ViewDataPtr& data) override;
    void Open(const ViewDataPtr& data) override;
    void Close() override;
    void RegisterButtons() override;
    void RegisterEvent() override;

    /// The player's head and name (a random head and name the first time).
    void OnFresh();
    /// Shows the parts that belong to the screen in front; the argument is not used.
    void OnFreshMenuUI(ViewBase* view);
    void HideMenuUI();
    void ShowCurrencyMode(CurrencyMode mode);
    void SetTopBarStute(MenuInfoBarStute stute);
    void ShowTips();
    void ShowFlyItem(std::int32_t id, std::int32_t count, std::function<void()> callback);
    void ShowOnlineRewardStatu();
    void OnFreshOnlineRewardTime();
    void ChangeOnlineRewardAnim(const std::string& anim);
    void OnClickedOnlineReward();
    void OnClickedSignIn();
    void ResetBottomBtnView(MenuBottomButton btnview, bool onlyshow);

    /// Marks login day `index` (0 to 6) in the seven-day login flags. A stored list that is short or
    /// garbled is read with the missing or unreadable flags as "0" and written back as seven flags;
    /// an index outside 0 to 6 stores nothing.
    static void SaveIsLoginData(std::int32_t index);
    /// Marks today's login day, when the first run's date is stored (the sign-in day is counted
    /// from it). Safe to call on every opening of a day: marking is idempotent.
    static void MarkTodayLogin();
    /// The seven stored login flags, each "0" or "1" (see SaveIsLoginData).
    static std::vector<std::string> ReadLoginFlags();

    eng::Ref<eng::Node> goCenter;
    eng::Ref<eng::Button> btnGallery, btnOnlineReward, btnRank, btnSetting, btnSignIn;
    eng::Ref<eng::Node> goTopBar;
    eng::Ref<eng::Button> btnHead;
    eng::Ref<eng::Image> imgHeadIcon;
    eng::Ref<eng::HorizontalLayoutGroup> goCurrencyBarList;
    eng::Ref<eng::Node> goBottomBar;
    eng::Ref<eng::Animator> OnlineReward;
    eng::Ref<eng::Node> goSel;
    eng::Ref<eng::Node> imgBar0, imgBar1;
    /// The head picture beside btnHead; with the bar's background it shows on home only.
    eng::Ref<eng::Node> imgHead;
    eng::Ref<eng::Node> goBottomBtnList;
    eng::Ref<eng::Node> maskDecoBar;
    eng::Ref<eng::Node> imgDecoBar;
    eng::Ref<eng::Image> imgTips;
    eng::Ref<eng::Text> txtTips;
    eng::Ref<eng::Text> txtOnlineRewardTime;
    eng::Ref<eng::Node> reddot;
    PoolManager currencyPool;
    std::map<ItemID, eng::Ref<CurrencyBar>> _dicCurrency;
    PoolManager bottomBtnPool;
    std::vector<eng::Ref<BottomBtnItem>> _listBottomBtnItem;
    MenuInfoBarStute _infoBarStute = MenuInfoBarStute::Hide;
    CurrencyMode _curmode = CurrencyMode::Mode_1;
    std::string cur_online_reward_anim;
    eng::Vec3 btnOnlineRewardInitPos{0, 0, 0};

protected:
    void DeclareBindings() override;

private:
    void InitBottomList();
    void AddCurrencyBar(ItemID type);
    void HideAllCurrencyBars();
    void ShowTopBarAnimated(std::function<void()> done);
    void HideTopBarAnimated(std::function<void()> done);
    float ScreenWidth() const;
    float ScreenHeight() const;
    /// The ui_click event of a shortcut button.
    static void SendClick(const char* id);
};
