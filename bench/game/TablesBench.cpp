// Loading the eight data tables into records against a bare nlohmann parse of the same bytes, in the
// same run. The argument scales the catalogue: 1 is the authored assets as baked, N repeats every
// table's rows N times (fresh ids) to see how the loader grows with a larger catalogue.
#include "engine/core/Log.hpp"
#include "engine/render/Resources.hpp"
#include "game/data/GameTables.hpp"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::array<const char*, 8> kTables = {"LanguageConfig", "ItemConfig",     "TypeConfig",     "PieceConfig",
                                                "DressConfig",    "ShopListConfig", "GirlNameConfig", "OnlineRewardConfig"};

std::string BakedAssets() { return std::string(ATELIER_SOURCE_DIR) + "/build/assets"; }

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string TempFolder() {
    static std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "atelier-tables-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(TempFolder(), ec);
        });
        return pattern;
    }();
    return folder;
}

/// An asset root holding the eight tables, each with its rows repeated `scale` times. Rows keep
/// their content; ids are offset so lookups stay meaningful.
const std::string& AssetRoot(int scale) {
    static std::map<int, std::string> roots;
    auto found = roots.find(scale);
    if (found != roots.end()) return found->second;
    if (scale == 1) return roots[1] = BakedAssets();
    std::string root = TempFolder() + "/x" + std::to_string(scale);
    std::filesystem::create_directories(root + "/Data");
    for (const char* name : kTables) {
        auto doc = nlohmann::json::parse(ReadAll(BakedAssets() + "/Data/" + name + ".json"), nullptr, false);
        if (!doc.is_object() || !doc["data_cache"].is_array()) continue;
        nlohmann::json rows = nlohmann::json::array();
        for (int copy = 0; copy < scale; ++copy) {
            for (auto row : doc["data_cache"]) {
                if (row.contains("ID") && row["ID"].is_number_integer()) row["ID"] = row["ID"].get<int>() + copy * 100000000;
                if (row.contains("code") && copy > 0) row["code"] = row["code"].get<std::string>() + "_" + std::to_string(copy);
                rows.push_back(row);
            }
        }
        std::ofstream(root + "/Data/" + name + ".json") << nlohmann::json{{"data_cache", rows}}.dump(1);
    }
    return roots[scale] = root;
}

bool AllTablesPresent(const std::string& root) {
    for (const char* name : kTables) {
        if (!std::filesystem::exists(root + "/Data/" + name + ".json")) return false;
    }
    return true;
}

void BM_LoadTables(benchmark::State& state) {
    eng::Log::SetMinLevel(eng::LogLevel::Warn);
    const std::string& root = AssetRoot(static_cast<int>(state.range(0)));
    if (!AllTablesPresent(root)) {
        state.SkipWithError("the baked assets lack a table; build the assets target first");
        return;
    }
    eng::Resources::SetRoot(root);
    {
        // A load that reports bad values would time the error path, not the loader.
        eng::LogCapture log;
        std::vector<std::unique_ptr<DataTableBase>> tables;
        GameTables::LoadAll(tables);
        if (log.Count(eng::LogLevel::Error) > 0) {
            state.SkipWithError(log.Lines().front().message.c_str());
            return;
        }
    }
    std::size_t bytes = 0;
    for (const char* name : kTables) bytes += std::filesystem::file_size(root + "/Data/" + name + ".json");
    for (auto _ : state) {
        std::vector<std::unique_ptr<DataTableBase>> tables;
        GameTables::LoadAll(tables);
        benchmark::DoNotOptimize(tables.data());
        // The game keeps its tables for the whole run; dropping them is not part of loading.
        state.PauseTiming();
        tables.clear();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_LoadTables)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_ParseTablesRaw(benchmark::State& state) {
    eng::Log::SetMinLevel(eng::LogLevel::Warn);
    const std::string& root = AssetRoot(static_cast<int>(state.range(0)));
    if (!AllTablesPresent(root)) {
        state.SkipWithError("the baked assets lack a table; build the assets target first");
        return;
    }
    std::vector<std::string> texts;
    std::size_t bytes = 0;
    for (const char* name : kTables) {
        texts.push_back(ReadAll(root + "/Data/" + name + ".json"));
        bytes += texts.back().size();
    }
    for (auto _ : state) {
        for (const auto& text : texts) {
            auto doc = nlohmann::json::parse(text, nullptr, false);
            benchmark::DoNotOptimize(doc);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_ParseTablesRaw)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
