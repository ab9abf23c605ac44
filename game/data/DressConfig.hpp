#pragma once
#include "engine/core/Math.hpp"
#include "engine/io/Json.hpp"
#include "game/data/CatalogEnums.hpp"
#include "game/data/Color32.hpp"
#include "game/data/DataTableBase.hpp"
#include "game/data/GoodsType.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

/// One wearable item.
struct DressData {
    std::int32_t ID = 0;
    PrimpType PrimpTy = PrimpType::DressUp;
    GoodsType GoodsTy{};
    /// One piece id per drawing slot of the category; 0 or less leaves the slot empty.
    std::vector<std::int32_t> ContainPieceID;
    UnlockType SellType = UnlockType::Def;
    std::int32_t SellPrice = 0;
    std::string ImgIcon;
    std::string ImgMask;
    bool IsLocalRes = true;
    /// Opacity per body variant (the i-th Body item in table order); missing entries mean 1.
    std::vector<float> ListAlpha;
    DressSettingStute SettingStute = DressSettingStute::Skin;
    std::vector<float> ListHueVal;
    bool IsTrck = false;
    std::string ImgExtraIcon;
    eng::Vec2 PartIconPos;
    float PartIconScale = 1;
    Color32 IconColor;
    std::int32_t EffIndex = 0;

    ENG_JSON_FIELDS(ID, PrimpTy, GoodsTy, ContainPieceID, SellType, SellPrice, ImgIcon, ImgMask, IsLocalRes,
                    ListAlpha, SettingStute, ListHueVal, IsTrck, ImgExtraIcon, PartIconPos, PartIconScale,
                    IconColor, EffIndex)
};

/// The item catalogue. Lookups walk the rows in asset order; "first" means the earliest row.
/// Returned pointers live as long as the table (the whole run once loaded).
class DressConfig final : public DataTableBase {
public:
    static constexpr std::string_view kAssetPath = "Data/DressConfig";

    std::vector<DressData> data_cache;

    static std::unique_ptr<DressConfig> Load(std::string_view path = kAssetPath);
    static std::unique_ptr<DressConfig> FromText(std::string_view json, std::string_view source = "DressConfig");

    /// The first row with that id; null when none.
    const DressData* GetDataByID(std::int32_t id) const;
    /// Every row of the category, in table order (possibly empty).
    std::vector<const DressData*> GetDataListByType(GoodsType gtype) const;
    /// Position of the item among the items of its own category (0-based); -1 for a negative id or
    /// an id no row has.
    std::int32_t GetIndexByID(std::int32_t id) const;
    /// The rows of GetDataListByType that the save store reports unlocked.
    std::vector<const DressData*> GetUnlockDataListByType(GoodsType gty) const;
};
