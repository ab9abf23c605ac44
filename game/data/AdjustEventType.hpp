#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

/// Analytics events; the member's name is the event name the attribution service receives.
enum class AdjustEventType : std::int32_t {
    ActivityGet = 0,
    ad = 1,
    ad_analysis = 2,
    collectCount = 3,
    matchCount = 4,
    noads = 5,
    open = 6,
    packb = 7,
    randomSuit = 8,
    rateCount = 9,
    stage_end = 10,
    stage_start = 11,
    takePhoto = 12,
    tryon = 13,
    ui_click = 14,
    unlockAlbum = 15,
    unlockItem = 16,
    voteCount = 17,
};

/// The member's name ("unlockItem"); "" for a value outside the enumeration.
std::string_view AdjustEventTypeName(AdjustEventType type);
/// The member named exactly `name` (case-sensitive); nullopt for any other text.
std::optional<AdjustEventType> AdjustEventTypeFromName(std::string_view name);
