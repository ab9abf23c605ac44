#pragma once
#include "game/data/RoleBodyData.hpp"
#include "game/data/RoleEditData.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

/// Joins and splits the text forms of the stored records.
class PlayerPrefsHelper final {
public:
    PlayerPrefsHelper() = delete;

    /// The separator of the edit card's parts; never part of a stored name.
    static constexpr char kRoleEditSeparator = '^';

    /// body map JSON _ mask map JSON _
    static std::string GetRoleBodyDataJson(const RoleBodyData& record);
    /// Null for an empty text. Otherwise a fresh record (the default outfit) whose maps are replaced
    /// whole by the stored ones present; a map that cannot be read keeps the default (logged).
    static std::shared_ptr<RoleBodyData> GetRoleBodyDataByJson(std::string_view text);

    /// ID ^ name ^ body ^ — the name with every '^' removed, so the card always reads back.
    static std::string GetRoleEditDataJson(const RoleEditData& record);
    /// Null for an empty text and for an id part that is not a decimal int32 (logged). Missing or
    /// empty parts leave the fresh record's values (ID 0, no name, no outfit).
    static std::shared_ptr<RoleEditData> GetRoleEditDataByJson(std::string_view text);

    /// Stores every number followed by "," ("" for an empty list) under the full key.
    static bool SetIntList(std::string_view key, const std::vector<std::int32_t>& list);
    /// The numbers stored under the full key, in order; empty pieces are dropped and pieces that are
    /// not numbers are skipped (logged once per read).
    static std::vector<std::int32_t> GetIntList(std::string_view key);

    /// A name as it may be stored: without the edit card's separator.
    static std::string SanitizeRoleName(std::string_view name);

    /// `text` cut at every `separator`, empty pieces kept ("a^^" gives "a", "", "").
    static std::vector<std::string_view> Split(std::string_view text, char separator);
    /// A whole decimal integer (surrounding blanks and a leading sign allowed) in range of T.
    static bool ParseInt32(std::string_view text, std::int32_t& out);
    static bool ParseInt64(std::string_view text, std::int64_t& out);
};
