/*
 * Appends one freshly loaded instance of each game table to the caller's vector, which then owns
 * them. Entries already there stay, so a second call on the same vector adds a second set instead
 * of replacing the first.
 */
#include "game/data/GameTables.hpp"

#include "game/data/DressConfig.hpp"
#include "game/data/GirlNameConfig.hpp"
#include "game/data/ItemConfig.hpp"
#include "game/data/LanguageConfig.hpp"
#include "game/data/OnlineRewardConfig.hpp"
#include "game/data/PieceConfig.hpp"
#include "game/data/ShopListConfig.hpp"
#include "game/data/TypeConfig.hpp"

void GameTables::LoadAll(std::vector<std::unique_ptr<DataTableBase>>& into) {
    into.reserve(into.size() + 8);
    into.push_back(LanguageConfig::Load());
    into.push_back(ItemConfig::Load());
    into.push_back(TypeConfig::Load());
    into.push_back(PieceConfig::Load());
    into.push_back(DressConfig::Load());
    into.push_back(ShopListConfig::Load());
    into.push_back(GirlNameConfig::Load());
    into.push_back(OnlineRewardConfig::Load());
}
