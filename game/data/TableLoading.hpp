#pragma once
#include "engine/render/Resources.hpp"
#include "game/data/TableReader.hpp"

#include <memory>
#include <string>
#include <string_view>

/// A table of type Table (with a `data_cache` list of records) from the data asset at `path`
/// ("Data/DressConfig" is the file Data/DressConfig.json of the asset folder). Never null: a missing
/// or broken asset gives an empty table and an error line, so every lookup answers "no such row"
/// instead of the game dereferencing a missing table.
template <class Table>
std::unique_ptr<Table> LoadTable(std::string_view path) {
    auto table = std::make_unique<Table>();
    auto text = eng::Resources::ReadFile(std::string(path) + ".json");
    if (text) TableReader(path).ReadRows(*text, table->data_cache);
    return table;
}

/// The same from JSON text (tests, tools); `source` names it in log lines.
template <class Table>
std::unique_ptr<Table> TableFromText(std::string_view text, std::string_view source) {
    auto table = std::make_unique<Table>();
    TableReader(source).ReadRows(text, table->data_cache);
    return table;
}
