#pragma once
#include "engine/core/Ref.hpp"
#include "game/data/CatalogEnums.hpp"
#include "game/data/ViewData.hpp"

#include <cstdint>
#include <functional>

namespace eng {
class ToggleGroup;
}
class CustomItem;

/// Argument record of an item cell; never stored.
class CustomItemData final : public ViewData {
public:
    std::int32_t itemID = 0;
    std::int32_t shoplistID = 0;
    CustomItemType customType = CustomItemType::Normal;
    /// The toggle group the cell's toggle joins; may be absent.
    eng::Ref<eng::ToggleGroup> tgGroup;
    std::function<void(CustomItemData*, CustomItem*, bool)> selCallBack;
};
