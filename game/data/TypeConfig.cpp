/*
 * Loads the category table through the shared table helpers and answers lookups by scanning the
 * rows in order. The pointers it returns point into data_cache, so they hold only while the table
 * lives and its rows are not changed.
 */
#include "game/data/TypeConfig.hpp"

#include "game/data/TableLoading.hpp"

std::unique_ptr<TypeConfig> TypeConfig::Load(std::string_view path) { return LoadTable<TypeConfig>(path); }

std::unique_ptr<TypeConfig> TypeConfig::FromText(std::string_view json, std::string_view source) {
    return TableFromText<TypeConfig>(json, source);
}

const TypeData* TypeConfig::GetDataByID(GoodsType type) const {
    // If an ID appears twice, the earlier row wins.
    for (const auto& row : data_cache) {
        if (row.ID == type) return &row;
    }
    return nullptr;
}

std::vector<const TypeData*> TypeConfig::GetDataListByRole() const {
    std::vector<const TypeData*> list;
    for (const auto& row : data_cache) {
        if (row.PrimpTy == PrimpType::DressUp || row.PrimpTy == PrimpType::MakeUp) list.push_back(&row);
    }
    return list;
}

std::vector<const TypeData*> TypeConfig::GetDataListByOpenPrimpType(PrimpType ptype) const {
    std::vector<const TypeData*> list;
    for (const auto& row : data_cache) {
        if (row.PrimpTy == ptype && row.IsOpen) list.push_back(&row);
    }
    return list;
}
