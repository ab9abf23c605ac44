#pragma once
#include "game/data/CatalogEnums.hpp"
#include "game/data/GoodsType.hpp"
#include "game/data/OrderedMap.hpp"
#include "game/data/ViewData.hpp"

#include <cstdint>

/// A character's outfit: the item worn in each category (0: nothing) and the mask switches. A new
/// record wears every category's default item, in category-table order, once the category table is
/// loaded.
class RoleBodyData final : public ViewData {
public:
    RoleBodyData();

    OrderedMap<GoodsType, std::int32_t> dicBodyID;
    /// Display scale; not stored.
    float scale = 1;
    OrderedMap<GoodsType, bool> dicMaskSwitch;
    /// The display mode the record is shown in; not stored.
    PrimpType primpType = PrimpType::DressUp;

    /// Every character category of the category table back to its default item, masks off.
    void ResetData();
};
