/*
 * Compares what the save store reports as written with the store file on disk, and the present
 * unlocks with those seen in earlier checks. The same ledger must serve every check of a run,
 * because the set of unlock keys it remembers only grows and a fresh one has nothing to compare
 * with.
 */
#include "tests/support/OwnedLedger.hpp"

#include "engine/io/Prefs.hpp"
#include "game/data/DressConfig.hpp"
#include "game/data/Storage.hpp"
#include "game/shell/Global.hpp"
#include "tests/support/DataFolderCheck.hpp"

#include <fmt/format.h>

std::vector<std::string> OwnedLedger::Check(const std::string& dataDir) {
    std::vector<std::string> problems;
    const auto said = eng::Prefs::DurableValues();
    std::map<std::string, std::string> disk;
    std::string problem;
    if (!ReadStoreFile(dataDir + "/prefs.db", disk, problem)) problems.push_back(problem);
    for (auto& lost : LostValues(said, disk)) problems.push_back("lost: " + lost);
    for (auto& bad : DataFolderProblems(dataDir)) problems.push_back("half written: " + bad);

    const std::string unlockPrefix = Storage::Key("dress_item_");
    // Runs before this check's own unlocks are added, so each key is judged against an earlier
    // check. A key that has vanished counts as relocked, just like one set back to 0.
    for (const auto& key : unlocked_) {
        auto it = said.find(key);
        if (it == said.end() || it->second == eng::Prefs::IntText(0))
            problems.push_back(fmt::format("relocked: {} was unlocked and is now {}", key, it == said.end() ? "absent" : it->second));
    }
    for (const auto& [key, value] : said)
        if (key.starts_with(unlockPrefix) && value != eng::Prefs::IntText(0)) unlocked_.insert(key);

    // The card list and the cards are separate keys: a list naming a card that does not read back
    // is a card lost.
    if (Global::GetData<DressConfig>()) {
        const auto ids = Storage::GetAllRoleEditIdList();
        cards_ = ids.size();
        for (int id : ids)
            if (!Storage::GetRoleEditData(id)) problems.push_back(fmt::format("card {} is listed but does not read back", id));
    }
    return problems;
}
