#pragma once
#include "engine/core/Math.hpp"
#include "engine/io/Json.hpp"
#include "game/data/GoodsType.hpp"

#include <cstdint>

/// One sticker placed on a photo.
struct GoodsData {
    /// Photos write Sticker (31).
    GoodsType goodsName{};
    /// The sticker's dress item id.
    std::int32_t goodsValue = 0;
    eng::Vec3 goodsPos{0, 0, 0};
    eng::Vec3 goodsIconScale{1, 1, 1};
    float goodsItemScale = 1;
    /// Degrees.
    float goodsRotate = 0;

    bool operator==(const GoodsData&) const = default;

    ENG_JSON_FIELDS(goodsName, goodsValue, goodsPos, goodsIconScale, goodsItemScale, goodsRotate)
};
