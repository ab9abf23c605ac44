/*
 * Loads the name table and draws random names from its first two rows.
 */
#include "game/data/GirlNameConfig.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "game/data/TableLoading.hpp"

std::unique_ptr<GirlNameConfig> GirlNameConfig::Load(std::string_view path) {
    return LoadTable<GirlNameConfig>(path);
}

std::unique_ptr<GirlNameConfig> GirlNameConfig::FromText(std::string_view json, std::string_view source) {
    return TableFromText<GirlNameConfig>(json, source);
}

std::string GirlNameConfig::GetOneRandomName() const {
    static const std::vector<std::string> kNone;
    const auto& first = data_cache.size() > 0 ? data_cache[0].strcache : kNone;
    const auto& second = data_cache.size() > 1 ? data_cache[1].strcache : kNone;
    if (first.empty()) {
        eng::Log::Error("GirlNameConfig", "the name table has no first names; the name is empty");
        return {};
    }
    // Picks the form as if drawing from one list of all names: with 10 first and 4 second names
    // there are 50 entries, and the 10 below first.size() stand for a first name alone.
    const int a = eng::Random::Range(0, static_cast<int>(first.size() * (second.size() + 1)));
    std::string name = first[static_cast<std::size_t>(eng::Random::Range(0, static_cast<int>(first.size())))];
    if (a < static_cast<int>(first.size())) return name;
    name += ' ';
    // Without second names, a is always below first.size() and the function has already returned,
    // so this range is not empty.
    name += second[static_cast<std::size_t>(eng::Random::Range(0, static_cast<int>(second.size())))];
    return name;
}
