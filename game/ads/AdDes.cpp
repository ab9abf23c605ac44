/*
 * Maps an AdDes value to its text by position, so the table must follow the order of the
 * enumerator values.
 */
#include "game/ads/AdDes.hpp"

#include <array>

std::string AdDesName(AdDes des) {
    static constexpr std::array<const char*, 13> kNames = {
        "Test",           "Game1结算多倍奖励", "Game1复活",      "Game1获取金币",  "换装界面返回主界面",
        "拍立得返回主界面", "活动界面领取奖励",  "三十秒无任何操作", "化妆界面点返回",  "相册界面点返回",
        "在线奖励界面点返回", "角色总数量大于等于三时新建角色", "贴纸界面点返回",
    };
    // A negative value wraps to a huge index and fails the range check below.
    const auto index = static_cast<std::size_t>(des);
    return index < kNames.size() ? kNames[index] : "";
}
