/*
 * Loads the shop table and looks rows up by id or category. Results point into data_cache, so they
 * last only while the table lives unchanged.
 */
#include "game/data/ShopListConfig.hpp"

#include "game/data/TableLoading.hpp"

std::unique_ptr<ShopListConfig> ShopListConfig::Load(std::string_view path) {
    return LoadTable<ShopListConfig>(path);
}

std::unique_ptr<ShopListConfig> ShopListConfig::FromText(std::string_view json, std::string_view source) {
    return TableFromText<ShopListConfig>(json, source);
}

// Finds closed rows too, unlike GetDataListByType; null when the id is unknown.
const ShopListData* ShopListConfig::GetDataByID(std::int32_t id) const {
    for (const auto& row : data_cache) {
        if (row.ID == id) return &row;
    }
    return nullptr;
}

std::vector<const ShopListData*> ShopListConfig::GetDataListByType(GoodsType gtype) const {
    std::vector<const ShopListData*> list;
    for (const auto& row : data_cache) {
        if (row.GoodsTy == gtype && row.IsOpen) list.push_back(&row);
    }
    return list;
}
