/*
 * Converts analytics events to their names and back through one table indexed by enum value, so
 * the table order must follow the enumeration.
 */
#include "game/data/AdjustEventType.hpp"

#include <array>

namespace {
constexpr std::array<std::string_view, 18> kNames = {
    "ActivityGet", "ad",       "ad_analysis", "collectCount", "matchCount", "noads",
    "open",        "packb",    "randomSuit",  "rateCount",    "stage_end",  "stage_start",
    "takePhoto",   "tryon",    "ui_click",    "unlockAlbum",  "unlockItem", "voteCount",
};
}  // namespace

std::string_view AdjustEventTypeName(AdjustEventType type) {
    // A negative value becomes a huge unsigned index, so the single upper-bound check covers both
    // ends.
    const auto index = static_cast<std::size_t>(type);
    return index < kNames.size() ? kNames[index] : std::string_view{};
}

std::optional<AdjustEventType> AdjustEventTypeFromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<AdjustEventType>(i);
    return std::nullopt;
}
