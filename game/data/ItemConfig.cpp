/*
 * Loads the currency and reward table and finds rows by a linear scan, in which the earliest of
 * several rows with the same id wins.
 */
#include "game/data/ItemConfig.hpp"

#include "game/data/TableLoading.hpp"

std::unique_ptr<ItemConfig> ItemConfig::Load(std::string_view path) { return LoadTable<ItemConfig>(path); }

std::unique_ptr<ItemConfig> ItemConfig::FromText(std::string_view json, std::string_view source) {
    return TableFromText<ItemConfig>(json, source);
}

const ItemData* ItemConfig::GetItem(ItemID id) const {
    for (const auto& row : data_cache) {
        if (row._itemId == id) return &row;
    }
    return nullptr;
}
