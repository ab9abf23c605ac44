/*
 * Reads the item catalogue and answers lookups by linear scans over data_cache. The lists hold
 * pointers into that vector, so adding or removing rows after loading can invalidate them. Unlock
 * state is not part of a row; Storage is asked for it on each call.
 */
#include "game/data/DressConfig.hpp"

#include "game/data/Storage.hpp"
#include "game/data/TableLoading.hpp"

std::unique_ptr<DressConfig> DressConfig::Load(std::string_view path) { return LoadTable<DressConfig>(path); }

std::unique_ptr<DressConfig> DressConfig::FromText(std::string_view json, std::string_view source) {
    return TableFromText<DressConfig>(json, source);
}

const DressData* DressConfig::GetDataByID(std::int32_t id) const {
    for (const auto& row : data_cache) {
        if (row.ID == id) return &row;
    }
    return nullptr;
}

std::vector<const DressData*> DressConfig::GetDataListByType(GoodsType gtype) const {
    std::vector<const DressData*> list;
    for (const auto& row : data_cache) {
        if (row.GoodsTy == gtype) list.push_back(&row);
    }
    return list;
}

std::int32_t DressConfig::GetIndexByID(std::int32_t id) const {
    if (id < 0) return -1;
    const DressData* item = GetDataByID(id);
    if (!item) return -1;
    // Counts the rows of the same category ahead of the item: with the categories Top, Hat, Top,
    // the third row gets index 1.
    std::int32_t index = 0;
    for (const auto& row : data_cache) {
        if (&row == item) return index;
        if (row.GoodsTy == item->GoodsTy) ++index;
    }
    return -1;
}

std::vector<const DressData*> DressConfig::GetUnlockDataListByType(GoodsType gty) const {
    std::vector<const DressData*> list;
    for (const DressData* row : GetDataListByType(gty)) {
        if (Storage::GetIsItemUnlock(row->ID)) list.push_back(row);
    }
    return list;
}
