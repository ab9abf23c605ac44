#pragma once
#include "game/data/GoodsType.hpp"
#include "game/data/OrderedMap.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class RoleBodyData;

/// A look as a short text a player can hand to a friend: the item worn in each category (colour
/// variants are items of their own, so the id carries the colour) and the tuck switch, with a
/// version and a checksum, in Crockford's base 32 (no I, L, O or U; read case-blind, with I and L
/// as 1 and O as 0, so a code typed by hand still reads).
///
/// The first character is the version; the rest is the payload followed by a 20-bit checksum.
/// Payload bits, high bit first: the tuck switch, a 30-bit mask of the categories 1 to 30 that
/// are worn, then one id per worn category in category order. Ids of the wardrobe's form
/// (studio x 10,000,000 + category code x 100,000 + 10 x design + variant) take 9 bits for the
/// common designs 1 to 64 with variants 1 to 4, or 19 bits for any id of the category; any other
/// positive id is kept whole in 34 bits, so every record survives the trip.
class LookCode final {
public:
    LookCode() = delete;

    static constexpr char kVersion = '1';
    /// Longer texts are refused before they are looked at: the longest code an outfit can make
    /// (every category with an id of no known form) is 216 characters.
    static constexpr std::size_t kMaxText = 300;

    enum class Fault {
        None,
        Empty,          // nothing but white space
        TooLong,        // more than kMaxText bytes
        BadCharacter,   // a control character or anything outside ASCII
        NotACode,       // characters that are no part of a code, or a version 0
        NewerVersion,   // a version this game does not read yet
        BadChecksum,    // mistyped or cut short
        Malformed,      // the checksum holds but the bits do not make a look
        IdOutOfRange,   // an id that cannot belong to its category
    };

    struct Look {
        /// Worn categories only (1 to 30), in category order.
        OrderedMap<GoodsType, std::int32_t> items;
        bool tucked = false;
        std::int32_t Get(GoodsType gty) const { return items.Get(gty, 0); }
    };

    /// The code of a record: categories outside 1 to 30 and empty entries are left out.
    static std::string Encode(const RoleBodyData& record);
    /// Reads a code; on any fault `out` is left as it was.
    static Fault Decode(std::string_view text, Look& out);
    static const char* FaultName(Fault fault);
    /// `body` (version and payload characters) followed by its checksum: for tools and tests that
    /// make codes by hand.
    static std::string Sealed(std::string_view body);

    static constexpr int kCategories = 30;
};
