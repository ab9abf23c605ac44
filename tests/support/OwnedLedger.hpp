#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

/// Keeps account of what the player owns while a game runs in this process, and says what went
/// missing: every value the save store said it wrote must be in the store file on disk with that
/// value, no file of the data folder may be half written, every card the card list names must read
/// back, and an item once unlocked stays unlocked.
class OwnedLedger final {
public:
    /// The problems found now, one line each (empty when nothing is lost). `dataDir` holds prefs.db.
    std::vector<std::string> Check(const std::string& dataDir);
    /// Item unlocks seen so far.
    size_t unlocked() const { return unlocked_.size(); }
    /// Cards seen in the last check.
    size_t cards() const { return cards_; }

private:
    std::set<std::string> unlocked_;  // unlock keys seen set to a non-zero value
    size_t cards_ = 0;
};
