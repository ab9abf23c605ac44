/*
 * Loads the reward table through the shared table helpers and searches it by id; a returned row
 * points into data_cache and is good only while the table lives unchanged.
 */
#include "game/data/OnlineRewardConfig.hpp"

#include "game/data/TableLoading.hpp"

std::unique_ptr<OnlineRewardConfig> OnlineRewardConfig::Load(std::string_view path) {
    return LoadTable<OnlineRewardConfig>(path);
}

std::unique_ptr<OnlineRewardConfig> OnlineRewardConfig::FromText(std::string_view json, std::string_view source) {
    return TableFromText<OnlineRewardConfig>(json, source);
}

const OnlineRewardData* OnlineRewardConfig::GetDataByID(std::int32_t id) const {
    for (const auto& row : data_cache) {
        if (row.ID == id) return &row;
    }
    return nullptr;
}
