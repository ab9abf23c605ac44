#pragma once
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/WallClock.hpp"
#include "engine/io/Files.hpp"
#include "engine/io/Prefs.hpp"
#include "engine/render/Resources.hpp"
#include "game/data/DressConfig.hpp"
#include "game/data/LanguageConfig.hpp"
#include "game/data/OnlineRewardConfig.hpp"
#include "game/data/ShopListConfig.hpp"
#include "game/data/Storage.hpp"
#include "game/data/TypeConfig.hpp"
#include "game/shell/EventHub.hpp"
#include "game/shell/Global.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/GameStatics.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace datatest {

inline void WriteFile(const std::string& path, std::string_view text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

/// A store on a file of its own, the game's statics reset, a fixed clock and a seeded random source.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::SetEcho(false);
        ResetGameStatics();
        ASSERT_FALSE(folder_.Path().empty());
        ASSERT_TRUE(eng::Files::SetDataFolder(folder_.Path()));
        ASSERT_TRUE(eng::Prefs::Open(DbPath()));
        eng::WallClock::SetFixed(1'700'000'000'000, 0);
        eng::Random::Seed(7);
    }
    void TearDown() override {
        eng::Prefs::Reset();
        eng::Files::Reset();
        eng::WallClock::UseSystem();
        ResetGameStatics();
        eng::Log::SetEcho(true);
    }
    std::string DbPath() const { return folder_.Path() + "/prefs.db"; }

    /// As a new process would find it: the store closed, everything in memory forgotten, reopened
    /// on the same file.
    void Relaunch() {
        eng::Prefs::Reset();
        ASSERT_TRUE(eng::Prefs::Open(DbPath()));
    }

    template <class Table>
    Table* AddTable(std::string_view json) {
        auto table = Table::FromText(json, "fixture");
        Table* raw = table.get();
        Global::config_datas.push_back(std::move(table));
        return raw;
    }

    /// The raw stored text under the product-name-prefixed key.
    static std::string Raw(std::string_view keyText) { return eng::Prefs::GetString(Storage::Key(keyText), "<absent>"); }

    TempFolder folder_;
};

/// Categories: Body (default 100), Top (default 0), Hair (default 300), Eyes (make-up, default 400)
/// and an album-only Sticker row.
inline constexpr std::string_view kTypes = R"({"data_cache":[
  {"ID":3,"PrimpTy":0,"IsOpen":true,"DefID":100},
  {"ID":4,"PrimpTy":0,"IsOpen":true,"DefID":0},
  {"ID":31,"PrimpTy":2,"IsOpen":true,"DefID":0},
  {"ID":11,"PrimpTy":0,"IsOpen":false,"DefID":300},
  {"ID":25,"PrimpTy":1,"IsOpen":true,"DefID":400}]})";

/// Items: 100 and 101 free bodies, 200 an ad top, 201 a gold top, 202 an activity top, 300 a default
/// hair, 400 default eyes.
inline constexpr std::string_view kDresses = R"({"data_cache":[
  {"ID":100,"GoodsTy":3,"SellType":1},
  {"ID":101,"GoodsTy":3,"SellType":0},
  {"ID":200,"GoodsTy":4,"SellType":3},
  {"ID":201,"GoodsTy":4,"SellType":2},
  {"ID":202,"GoodsTy":4,"SellType":4},
  {"ID":300,"GoodsTy":11,"SellType":0},
  {"ID":400,"GoodsTy":25,"PrimpTy":1,"SellType":0}]})";

}  // namespace datatest
