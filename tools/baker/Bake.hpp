#pragma once
#include "tools/baker/Content.hpp"

namespace tools {

struct BakeOptions {
    fs::path source;  // the assets folder of the repository
    fs::path out;     // the baked asset folder
    int threads = 0;  // 0: one per core this process may use
    bool quiet = false;
};

/// Loads layout, content source and art into a catalogue, with icon placement measured.
bool LoadCatalogue(const fs::path& source, Catalogue& cat, std::string& error, bool measure);
/// Writes the catalogue tables into source/Data when their text changed. Returns the exit code.
int RunTables(const BakeOptions& o);
/// Bakes every picture into the asset folder; unchanged inputs are not baked again. Exit code.
int RunBake(const BakeOptions& o);
/// Composes the review sheet from the baked assets. Exit code.
int RunSheet(const BakeOptions& o, const fs::path& png);

}  // namespace tools
