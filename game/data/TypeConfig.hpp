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

/// One part category.
struct TypeData {
    GoodsType ID{};
    std::string Name;
    PrimpType PrimpTy = PrimpType::DressUp;
    std::string ImgIcon;
    bool IsOpen = false;
    /// Categories taken off the character when an item of this one is put on.
    std::vector<GoodsType> ListExclusion;
    /// The item a new or reset character wears here; 0 or less: nothing.
    std::int32_t DefID = 0;
    std::string ImgBookIcon;
    std::int32_t TextID = 0;
    bool IsColorful = false;
    /// True: the item list never lets the player switch the selected item off.
    bool IsOnlySwitch = false;

    ENG_JSON_FIELDS(ID, Name, PrimpTy, ImgIcon, IsOpen, ListExclusion, DefID, ImgBookIcon, TextID, IsColorful,
                    IsOnlySwitch)
};

/// The category table.
class TypeConfig final : public DataTableBase {
public:
    static constexpr std::string_view kAssetPath = "Data/TypeConfig";

    std::vector<TypeData> data_cache;

    static std::unique_ptr<TypeConfig> Load(std::string_view path = kAssetPath);
    static std::unique_ptr<TypeConfig> FromText(std::string_view json, std::string_view source = "TypeConfig");

    const TypeData* GetDataByID(GoodsType type) const;
    /// The categories a character has: every DressUp and MakeUp row (Album rows left out).
    std::vector<const TypeData*> GetDataListByRole() const;
    /// The open rows of one studio, in table order.
    std::vector<const TypeData*> GetDataListByOpenPrimpType(PrimpType ptype) const;
};
