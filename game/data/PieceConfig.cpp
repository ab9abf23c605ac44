/*
 * Loads the picture-layer table and finds a layer by id, first match first; the pointer refers
 * into data_cache, and an unknown id gives null.
 */
#include "game/data/PieceConfig.hpp"

#include "game/data/TableLoading.hpp"

std::unique_ptr<PieceConfig> PieceConfig::Load(std::string_view path) { return LoadTable<PieceConfig>(path); }

std::unique_ptr<PieceConfig> PieceConfig::FromText(std::string_view json, std::string_view source) {
    return TableFromText<PieceConfig>(json, source);
}

const PieceData* PieceConfig::GetDataByID(std::int32_t id) const {
    for (const auto& row : data_cache) {
        if (row.ID == id) return &row;
    }
    return nullptr;
}
