/*
 * Reads are range-checked, and a key with a bad value goes into one in-memory set shared by all
 * the functions here. It stays there until NoteWritten or Reset removes it, which is why repeated
 * bad reads log once. Reading never changes the store.
 */
#include "game/data/StoredNumber.hpp"

#include "engine/core/Log.hpp"
#include "engine/io/Prefs.hpp"

#include <algorithm>
#include <limits>
#include <set>
#include <string>

namespace {

constexpr const char* kTag = "Storage";

/// Keys read out of range this run, not yet written again.
std::set<std::string, std::less<>>& Marked() {
    static std::set<std::string, std::less<>> keys;
    return keys;
}

}  // namespace

std::int64_t StoredNumber::Clamp(std::string_view key, std::int64_t value, Range range) {
    if (value >= range.min && value <= range.max) return value;
    const std::int64_t clamped = value < range.min ? range.min : range.max;
    // Skips building the message for a marked key; the value is still clamped.
    if (!Marked().count(key))
        OutOfRange(key, fmt::format("{} (out of range {} to {})", value, range.min, range.max), std::to_string(clamped));
    return clamped;
}

void StoredNumber::OutOfRange(std::string_view key, std::string_view value, std::string_view readAs) {
    if (Marked().emplace(key).second)
        eng::Log::Error(kTag,
                        fmt::format("stored {} = {} read as {}; repaired on its next write", key, value, readAs));
}

std::int32_t StoredNumber::GetInt(std::string_view key, std::int32_t absent, Range range) {
    // A default outside the range is clamped and marked too. The range must fit 32 bits, as kCount
    // does and kUnixTime does not.
    return std::int32_t(Clamp(key, eng::Prefs::GetInt(key, absent), range));
}

bool StoredNumber::SetInt(std::string_view key, std::int64_t value, Range range) {
    const std::int64_t kept = std::clamp(value, range.min, range.max);
    const bool ok = eng::Prefs::SetInt(key, int(kept));
    // A failed write leaves the key marked, so a later successful one still reports the repair.
    if (ok) NoteWritten(key, kept);
    return ok;
}

void StoredNumber::NoteWritten(std::string_view key, std::int64_t value) {
    auto& marked = Marked();
    if (auto it = marked.find(key); it != marked.end()) {
        marked.erase(it);
        eng::Log::Info(kTag, fmt::format("stored {} repaired: now {}", key, value));
    }
}

std::int64_t StoredNumber::Add(std::int64_t a, std::int64_t b, Range range) {
    std::int64_t sum = 0;
    // Overflow needs operands of equal sign, so b alone tells the direction. With kCount,
    // 1000000000 + 1 stays 1000000000.
    if (__builtin_add_overflow(a, b, &sum)) sum = b > 0 ? std::numeric_limits<std::int64_t>::max()
                                                        : std::numeric_limits<std::int64_t>::min();
    return std::clamp(sum, range.min, range.max);
}

void StoredNumber::Reset() { Marked().clear(); }
