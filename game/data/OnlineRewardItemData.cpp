/*
 * Writes a progress record as underscore-joined text, such as "3_1700000000_True".
 */
#include "game/data/OnlineRewardItemData.hpp"

#include <fmt/format.h>

std::string OnlineRewardItemData::ToJson() const {
    return fmt::format("{}_{}_{}", ActID, UnlockTime, IsUnlock ? "True" : "False");
}
