#pragma once
#include "game/data/DataTableBase.hpp"

#include <memory>
#include <vector>

/// The eight tables of the game, loaded in the order the loading screen uses: LanguageConfig,
/// ItemConfig, TypeConfig, PieceConfig, DressConfig, ShopListConfig, GirlNameConfig,
/// OnlineRewardConfig. Each is appended even when its asset is missing or broken (then empty, with
/// an error line), so later lookups find a table with no rows rather than none.
class GameTables final {
public:
    GameTables() = delete;
    static void LoadAll(std::vector<std::unique_ptr<DataTableBase>>& into);
};
