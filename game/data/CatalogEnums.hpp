#pragma once
#include <cstdint>

/// Currencies and reward items. The game itself shows Gold, Star and GateTicket; the member names
/// Gold, Cash and AmazonCard are also save-store keys.
enum class ItemID : std::int32_t {
    SonyTV = 0,
    Macbook = 1,
    LV_Bag = 2,
    SamsungPhone = 3,
    iPad = 4,
    DysonHairDryer = 5,
    Switch = 6,
    PhilipsCoffeeMachine = 7,
    GucciPerfume = 8,
    ChanelLipstick = 9,
    Cash = 10,
    Gold = 11,
    AmazonCard = 12,
    BoxKey = 13,
    RedGem = 14,
    YellowGem = 15,
    BlueGem = 16,
    Star = 17,
    GateTicket = 18,
};

/// Kind of an ItemData row.
enum class ItemType : std::int32_t {
    piece = 0,
    resource = 1,
    stone = 2,
    other = 3,
};

/// How a dress item becomes available. Def and Free are always unlocked; the others need an unlock
/// record in the save store.
enum class UnlockType : std::int32_t {
    Def = 0,
    Free = 1,
    Gold = 2,
    AD = 3,
    Activity = 4,
};

/// The studio a category or item belongs to.
enum class PrimpType : std::int32_t {
    DressUp = 0,
    MakeUp = 1,
    Album = 2,
};

/// Kind of an item cell or toggle in a list.
enum class CustomItemType : std::int32_t {
    Normal = 0,
    ColorFul = 1,
    RectBox = 2,
    Type = 3,
};

/// Fit tag of a shop list (carried by the asset, not read by the game).
enum class ItemTag : std::int32_t {
    Normal = 0,
    Pants_L_N = 1,
    Pants_L_W = 2,
    WideHair = 3,
    Shoes_L = 4,
    Shoes_Special = 5,
    SmallHat = 6,
};

enum class DressSettingStute : std::int32_t {
    Hide = -1,
    Skin = 0,
    Show = 1,
};
