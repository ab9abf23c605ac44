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

/// One cell of an item list: an item, or a group of colour variants.
struct ShopListData {
    std::int32_t ID = 0;
    PrimpType PrimpTy = PrimpType::DressUp;
    GoodsType GoodsTy{};
    std::string ImgIcon;
    bool IsColorful = false;
    /// The dress ids of the cell, first one first.
    std::vector<std::int32_t> ListDressID;
    bool IsOpen = false;
    ItemTag ItTag = ItemTag::Normal;
    std::vector<ItemTag> ListExclusionTag;

    ENG_JSON_FIELDS(ID, PrimpTy, GoodsTy, ImgIcon, IsColorful, ListDressID, IsOpen, ItTag, ListExclusionTag)
};

/// The item lists of the studios.
class ShopListConfig final : public DataTableBase {
public:
    static constexpr std::string_view kAssetPath = "Data/ShopListConfig";

    std::vector<ShopListData> data_cache;

    static std::unique_ptr<ShopListConfig> Load(std::string_view path = kAssetPath);
    static std::unique_ptr<ShopListConfig> FromText(std::string_view json, std::string_view source = "ShopListConfig");

    const ShopListData* GetDataByID(std::int32_t id) const;
    /// The open cells of one category, in table order (closed rows are left out).
    std::vector<const ShopListData*> GetDataListByType(GoodsType gtype) const;
};
