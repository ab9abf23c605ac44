/*
 * Answers shop list questions by joining the list's item ids from ShopListConfig with the unlock
 * records in Storage. These queries go through ShopList, whose null covers both a table that is
 * not loaded and an unknown id, and each turns it into its own default. Album paging needs no
 * table and slices the stored photos.
 */
#include "game/data/GameDataTool.hpp"

#include "game/data/ShopListConfig.hpp"
#include "game/data/Storage.hpp"
#include "game/shell/Global.hpp"

namespace {

const ShopListData* ShopList(std::int32_t id) {
    const ShopListConfig* lists = Global::GetData<ShopListConfig>();
    return lists ? lists->GetDataByID(id) : nullptr;
}

}  // namespace

bool GameDataTool::GetIsShopListLock(std::int32_t id) {
    const ShopListData* list = ShopList(id);
    if (!list) return true;
    for (std::int32_t dressId : list->ListDressID) {
        if (Storage::GetIsItemUnlock(dressId)) return false;
    }
    return true;
}

std::int32_t GameDataTool::SetUnlockFirstDressInShopList(std::int32_t id) {
    const ShopListData* list = ShopList(id);
    if (!list || list->ListDressID.empty()) return 0;
    const std::int32_t first = list->ListDressID.front();
    Storage::SetItemUnlockForever(first);
    return first;
}

std::int32_t GameDataTool::GetFirstUnlockDressInShopList(std::int32_t id) {
    const ShopListData* list = ShopList(id);
    if (!list) return 0;
    for (std::int32_t dressId : list->ListDressID) {
        if (Storage::GetIsItemUnlock(dressId)) return dressId;
    }
    return 0;
}

std::vector<std::shared_ptr<PhotoItemData>> GameDataTool::GetPhotoItemListByBarID(std::int32_t id) {
    std::vector<std::shared_ptr<PhotoItemData>> album;
    if (id < 0) return album;
    auto photos = Storage::GetAllPhotos();
    // Album 2 starts at photo 6, so with 8 photos stored it yields photos 6 and 7. The cast comes
    // first so that a large id cannot overflow a signed int.
    const std::size_t begin = static_cast<std::size_t>(id) * 3;
    for (std::size_t i = begin; i < begin + 3 && i < photos.size(); ++i) album.push_back(photos[i]);
    return album;
}
