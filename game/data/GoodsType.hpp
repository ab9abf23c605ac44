#pragma once
#include <cstdint>

/// Category of a dress-up part and the key of every per-part map. There is no 0; 24 to 30 are the
/// make-up categories and 31 marks photo stickers.
enum class GoodsType : std::int32_t {
    BackGround = 1,
    Light = 2,
    Body = 3,
    Top = 4,
    Pants = 5,
    Skirts = 6,
    Dress = 7,
    Socks = 8,
    Gloves = 9,
    Shoes = 10,
    Hair = 11,
    Glasses = 12,
    Necklace = 13,
    Earrings = 14,
    Bracelet = 15,
    Bag = 16,
    Prop = 17,
    Hat = 18,
    Belt = 19,
    Wing = 20,
    ForeGround = 21,
    Underwear = 22,
    Oversleeve = 23,
    Blusher = 24,
    Eyes = 25,
    Eyeshadow = 26,
    Eyeliner = 27,
    Eyebrow = 28,
    Eyelash = 29,
    Lipstick = 30,
    Sticker = 31,
};
