/*
 * Converts outfits, edit cards and id lists to the text kept in Prefs, and back. The forms nest: a
 * card is joined with '^' and holds an outfit joined with '_', which holds two JSON maps. Split
 * cuts each level and the readers fill a fresh record, so parts that are absent keep their
 * defaults. Only the id list functions touch Prefs; the record functions work on text alone.
 */
#include "game/data/PlayerPrefsHelper.hpp"

#include "engine/core/Log.hpp"
#include "engine/io/Json.hpp"
#include "engine/io/Prefs.hpp"
#include "game/data/Serialization.hpp"

#include <charconv>

namespace {

// Writes `out` only on success. " +42 " gives 42, while "12a" fails because parsing stops early,
// and a number too large for the type fails with an error code.
template <class I>
bool ParseInteger(std::string_view text, I& out) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    // from_chars accepts a minus sign but no plus sign, so the plus is removed first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    I value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    out = value;
    return true;
}

/// Reads a map wrapper into `into`. A text that is not a JSON object leaves `into` alone and
/// returns false; single bad entries were already reported by the reader and keep their defaults.
template <class K, class V>
bool ReadMap(std::string_view text, OrderedMap<K, V>& into, const char* what) {
    eng::OrderedJson json = eng::Json::Parse(text);
    if (!json.is_object()) {
        eng::Log::Error("PlayerPrefsHelper", fmt::format("stored {} is not a map; the default is kept", what));
        return false;
    }
    Serialization<K, V> wrapper;
    eng::Json::FromJson(json, wrapper);
    // The reader fills only the key and value lists; without this call the target map would stay
    // empty and wipe the defaults in `into`.
    wrapper.OnAfterDeserialize();
    into = wrapper.target;
    return true;
}

}  // namespace

// The result has at least one piece, even for an empty text, so callers may read parts[0]
// unchecked. The pieces are views into `text`, which must outlive them.
std::vector<std::string_view> PlayerPrefsHelper::Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

bool PlayerPrefsHelper::ParseInt32(std::string_view text, std::int32_t& out) { return ParseInteger(text, out); }
bool PlayerPrefsHelper::ParseInt64(std::string_view text, std::int64_t& out) { return ParseInteger(text, out); }

// The wrappers are local copies because writing a map first fills their key and value lists; the
// record itself stays unchanged.
std::string PlayerPrefsHelper::GetRoleBodyDataJson(const RoleBodyData& record) {
    Serialization<GoodsType, std::int32_t> body(record.dicBodyID);
    Serialization<GoodsType, bool> masks(record.dicMaskSwitch);
    std::string text = body.ToJson();
    text += '_';
    text += masks.ToJson();
    text += '_';
    return text;
}

std::shared_ptr<RoleBodyData> PlayerPrefsHelper::GetRoleBodyDataByJson(std::string_view text) {
    if (text.empty()) return nullptr;
    auto record = std::make_shared<RoleBodyData>();
    // Neither map text may contain '_', or the cut would fall inside it. The closing '_' yields a
    // third, empty piece that is ignored.
    auto parts = Split(text, '_');
    if (!parts[0].empty()) ReadMap(parts[0], record->dicBodyID, "outfit");
    if (parts.size() > 1 && !parts[1].empty()) ReadMap(parts[1], record->dicMaskSwitch, "mask switches");
    return record;
}

std::string PlayerPrefsHelper::SanitizeRoleName(std::string_view name) {
    std::string clean;
    clean.reserve(name.size());
    for (char c : name) {
        if (c != kRoleEditSeparator) clean += c;
    }
    return clean;
}

// Card 7 named "A^B" without an outfit becomes "7^AB^^". The empty third part reads back as a null
// RoleData.
std::string PlayerPrefsHelper::GetRoleEditDataJson(const RoleEditData& record) {
    std::string text = std::to_string(record.ID);
    text += kRoleEditSeparator;
    text += SanitizeRoleName(record.RoleName);
    text += kRoleEditSeparator;
    if (record.RoleData) text += GetRoleBodyDataJson(*record.RoleData);
    text += kRoleEditSeparator;
    return text;
}

std::shared_ptr<RoleEditData> PlayerPrefsHelper::GetRoleEditDataByJson(std::string_view text) {
    if (text.empty()) return nullptr;
    auto record = std::make_shared<RoleEditData>();
    auto parts = Split(text, kRoleEditSeparator);
    if (!parts[0].empty()) {
        // The id is the only part whose damage rejects the card; an unreadable outfit map just
        // falls back to its default.
        if (!ParseInt32(parts[0], record->ID)) {
            eng::Log::Error("PlayerPrefsHelper", "a stored edit card has an id part that is not a number; the card is "
                                                 "treated as missing");
            return nullptr;
        }
    }
    if (parts.size() > 1 && !parts[1].empty()) record->RoleName = std::string(parts[1]);
    if (parts.size() > 2 && !parts[2].empty()) record->RoleData = GetRoleBodyDataByJson(parts[2]);
    return record;
}

// {3, 5} is stored as "3,5,". GetIntList drops the empty piece after the last comma.
bool PlayerPrefsHelper::SetIntList(std::string_view key, const std::vector<std::int32_t>& list) {
    std::string text;
    for (std::int32_t id : list) {
        text += std::to_string(id);
        text += ',';
    }
    return eng::Prefs::SetString(key, text);
}

std::vector<std::int32_t> PlayerPrefsHelper::GetIntList(std::string_view key) {
    std::vector<std::int32_t> list;
    std::string text = eng::Prefs::GetString(key, "");
    if (text.empty()) return list;
    int skipped = 0;
    for (std::string_view piece : Split(text, ',')) {
        if (piece.empty()) continue;
        std::int32_t id = 0;
        if (ParseInt32(piece, id))
            list.push_back(id);
        else
            ++skipped;
    }
    if (skipped > 0) {
        eng::Log::Error("PlayerPrefsHelper",
                        fmt::format("id list {} holds {} piece(s) that are not numbers; skipped", key, skipped));
    }
    return list;
}
