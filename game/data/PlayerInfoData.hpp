#pragma once
#include "engine/io/Json.hpp"

#include <cstdint>
#include <string>

/// The player's profile: name and head icon.
struct PlayerInfoData {
    std::string playerName;
    /// A random built-in head icon at construction.
    std::int32_t playIconID = RandomHeadIconID();

    /// A random built-in head id from 1000 to 1000 + local_head_icon_num - 2.
    static std::int32_t RandomHeadIconID();

    ENG_JSON_FIELDS(playerName, playIconID)
};
