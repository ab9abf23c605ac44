#pragma once
#include "engine/io/Json.hpp"
#include "game/data/CatalogEnums.hpp"
#include "game/data/DataTableBase.hpp"
#include "game/data/GoodsType.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

/// One picture layer of an item.
struct PieceData {
    std::int32_t ID = 0;
    std::int32_t Zorder = 0;
    PrimpType PrimpTy = PrimpType::DressUp;
    GoodsType GoodsTy{};
    /// The picture's file name, packed or remote according to the owning item's IsLocalRes.
    std::string ImgName;

    ENG_JSON_FIELDS(ID, Zorder, PrimpTy, GoodsTy, ImgName)
};

class PieceConfig final : public DataTableBase {
public:
    static constexpr std::string_view kAssetPath = "Data/PieceConfig";

    std::vector<PieceData> data_cache;

    static std::unique_ptr<PieceConfig> Load(std::string_view path = kAssetPath);
    static std::unique_ptr<PieceConfig> FromText(std::string_view json, std::string_view source = "PieceConfig");

    const PieceData* GetDataByID(std::int32_t id) const;
};
