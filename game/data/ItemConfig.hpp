/*
 * Declares the currency and reward table, whose rows are filled from JSON and looked up by id.
 */
#pragma once
#include "engine/io/Json.hpp"
#include "game/data/CatalogEnums.hpp"
#include "game/data/DataTableBase.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

/// One currency or reward item; the game reads only the id and the currency icon.
struct ItemData {
    // The default is itself a real id, so a row whose JSON names no _itemId answers for SonyTV.
    ItemID _itemId = ItemID::SonyTV;
    std::string _itemName;
    std::string _itemLangId;
    ItemType _itemType = ItemType::piece;
    std::int32_t _itemOrder = 0;
    std::int32_t _itemMaxNum = 0;
    std::string _itemSprite;

    ENG_JSON_FIELDS(_itemId, _itemName, _itemLangId, _itemType, _itemOrder, _itemMaxNum, _itemSprite)
};

class ItemConfig final : public DataTableBase {
public:
    static constexpr std::string_view kAssetPath = "Data/ItemConfig";

    std::vector<ItemData> data_cache;

    static std::unique_ptr<ItemConfig> Load(std::string_view path = kAssetPath);
    static std::unique_ptr<ItemConfig> FromText(std::string_view json, std::string_view source = "ItemConfig");

    // Null when no row has the id. The pointer aims into data_cache, so it is valid only while the
    // table lives and its rows are not moved.
    const ItemData* GetItem(ItemID id) const;
};
