#pragma once
#include "game/data/GoodsData.hpp"
#include "game/data/GoodsType.hpp"
#include "game/data/OrderedMap.hpp"
#include "game/data/ViewData.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class PhotoItem;

/// A photo in the gallery: the outfit it shows, its stickers and its picture file.
class PhotoItemData final : public ViewData {
public:
    OrderedMap<GoodsType, std::int32_t> dicBodyID;
    OrderedMap<GoodsType, bool> dicMaskSwitch;
    std::vector<GoodsData> listDeco;
    /// The picture's file name in the app's files folder.
    std::string localPath;
    std::function<void(PhotoItem*)> clickedCallback;

    /// body map ^ sticker list ^ mask map ^ path, with no trailing separator.
    std::string ToJson() const;
    /// One record from its text; missing or unreadable parts keep the fresh record's values (logged,
    /// or described in `problem` when the caller reports many records at once).
    static std::shared_ptr<PhotoItemData> FromJson(std::string_view text, std::string* problem = nullptr);
};
