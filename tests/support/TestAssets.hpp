#pragma once
#include <string>
#include <utility>
#include <vector>

/// An asset root for tests: every entry of the build's baked assets linked in, plus `layouts`
/// (template name, JSON text) written beside or over the real layouts (never through a link, so
/// the baked assets stay as they are). One per `tag` and process, made on first use and removed
/// at exit: CTest runs the tests of one binary in parallel processes.
std::string AssetRootWith(const std::string& tag, const std::vector<std::pair<std::string, std::string>>& layouts);
