#pragma once
#include <map>
#include <string>
#include <vector>

/// What a data folder holds on disk, read without the game: the save store through a read-only
/// SQLite connection of its own (so a store left by a killed process is read as the next launch
/// would read it, and nothing is checkpointed or repaired on the way), and every file by its kind.

/// The store's values, as eng::Prefs::DurableValues writes them. False with `problem` set when the
/// file cannot be opened, fails `PRAGMA integrity_check` or holds a row of no known form.
bool ReadStoreFile(const std::string& dbPath, std::map<std::string, std::string>& values, std::string& problem);

/// Every file below `dir` that is half written or unreadable: a store that fails its integrity
/// check, JSON that does not parse, a JSON-lines file with a line that does not parse or a last line
/// without its line break, a PNG or JPEG that does not decode. Unfinished writes the game itself
/// leaves aside (".atelier-tmp-*", never read) and the store's side files are not judged.
std::vector<std::string> DataFolderProblems(const std::string& dir);

/// The keys whose saved values the disk does not hold: every key of `said` (what the game was told
/// is saved) must be in `disk` with the same value. One line per key, naming both values.
std::vector<std::string> LostValues(const std::map<std::string, std::string>& said,
                                    const std::map<std::string, std::string>& disk);
