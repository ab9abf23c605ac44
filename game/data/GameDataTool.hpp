#pragma once
#include "game/data/PhotoItemData.hpp"

#include <cstdint>
#include <memory>
#include <vector>

/// Queries that combine the catalogue with the unlock records.
class GameDataTool final {
public:
    GameDataTool() = delete;

    /// True for an unknown list and for a list none of whose items is unlocked (empty counts).
    static bool GetIsShopListLock(std::int32_t id);
    /// Unlocks the list's first item for good and returns its id; 0 for an unknown or empty list.
    static std::int32_t SetUnlockFirstDressInShopList(std::int32_t id);
    /// The first unlocked item of the list; 0 when none or no such list.
    static std::int32_t GetFirstUnlockDressInShopList(std::int32_t id);
    /// The photos of album `id` (0-based): the stored photos at 3 × id to 3 × id + 2 that exist.
    static std::vector<std::shared_ptr<PhotoItemData>> GetPhotoItemListByBarID(std::int32_t id);
};
