/*
 * Describes the table of timed reward sets, read by field name from JSON into data_cache. Row
 * order carries meaning, because Storage walks the rows from the front to find the first
 * unfinished set.
 */
#pragma once
#include "engine/io/Json.hpp"
#include "game/data/DataTableBase.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

/// One timed reward set; the rows' order is the order in which sets become available.
struct OnlineRewardData {
    std::int32_t ID = 0;
    // Item ids of the set; Storage counts the set as finished once each of them is unlocked.
    std::vector<std::int32_t> ListContainID;
    /// Seconds between free claims.
    std::int32_t EachCountDownTime = 0;
    std::int32_t EachGetCount = 0;
    std::string RoleModelImgName;
    std::vector<std::string> ItemImages;

    ENG_JSON_FIELDS(ID, ListContainID, EachCountDownTime, EachGetCount, RoleModelImgName, ItemImages)
};

class OnlineRewardConfig final : public DataTableBase {
public:
    static constexpr std::string_view kAssetPath = "Data/OnlineRewardConfig";

    std::vector<OnlineRewardData> data_cache;

    static std::unique_ptr<OnlineRewardConfig> Load(std::string_view path = kAssetPath);
    static std::unique_ptr<OnlineRewardConfig> FromText(std::string_view json,
                                                        std::string_view source = "OnlineRewardConfig");

    // Null when no row has the id; with a repeated id the first row wins.
    const OnlineRewardData* GetDataByID(std::int32_t id) const;
};
