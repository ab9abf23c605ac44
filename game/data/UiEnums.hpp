#pragma once
#include <cstdint>

/// Which currency bars the menu frame's top bar shows.
enum class CurrencyMode : std::int32_t {
    None = 0,
    Mode_1 = 1,
    Mode_2 = 2,
    Mode_3 = 3,
    Mode_4 = 4,
};

enum class MenuInfoBarStute : std::int32_t {
    Show = 0,
    Hide = 1,
};

enum class MenuBottomButton : std::int32_t {
    Shop = 0,
    Atlas = 1,
    Home = 2,
    Family = 3,
    Fight = 4,
};

/// Outcome of a storage permission request.
enum class AndroidPermissionStute : std::int32_t {
    Stute_Exist = 1,
    Stute_Granted = 2,
    Stute_Denied = 3,
    Stute_DeniedAndNeverAgain = 4,
};

enum class GuideType : std::int32_t {
    Click = 1,
};

/// How the dress-up screen was entered.
enum class DressUpMode : std::int32_t {
    Normal = 1,
    Fight = 2,
    Edit = 3,
};

/// Item list bars of the dress-up screen.
enum class BarShowStute : std::int32_t {
    Show = 1,
    Hide = 2,
};

/// Button state of an online reward cell.
enum class OnlineButtonStatu : std::int32_t {
    广告_红 = 0,
    获取_蓝 = 1,
    一件穿戴_绿 = 2,
};

/// Placement reason passed with an advertisement request.
enum class AdDes : std::int32_t {
    Test = 0,
    Game1结算多倍奖励 = 1,
    Game1复活 = 2,
    Game1获取金币 = 3,
    换装界面返回主界面 = 4,
    拍立得返回主界面 = 5,
    活动界面领取奖励 = 6,
    三十秒无任何操作 = 7,
    化妆界面点返回 = 8,
    相册界面点返回 = 9,
    在线奖励界面点返回 = 10,
    角色总数量大于等于三时新建角色 = 11,
    贴纸界面点返回 = 12,
};
