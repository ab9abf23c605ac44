#pragma once
#include "engine/io/Json.hpp"
#include "game/data/DataTableBase.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct GirlNameData {
    std::vector<std::string> strcache;

    ENG_JSON_FIELDS(strcache)
};

/// The name table: row 0 holds first names, row 1 second names.
class GirlNameConfig final : public DataTableBase {
public:
    static constexpr std::string_view kAssetPath = "Data/GirlNameConfig";

    std::vector<GirlNameData> data_cache;

    static std::unique_ptr<GirlNameConfig> Load(std::string_view path = kAssetPath);
    static std::unique_ptr<GirlNameConfig> FromText(std::string_view json, std::string_view source = "GirlNameConfig");

    /// A first name alone with probability 1 / (second names + 1), otherwise a first name, a space and
    /// a second name; every entry equally likely. "" (logged) when there are no first names.
    std::string GetOneRandomName() const;
};
