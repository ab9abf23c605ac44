/*
 * Works out which reward set is due and what its countdown says, from stored start times and the
 * configured waits. FirstIncompleteSet picks the set, and CountdownText feeds ElapsedSinceUnlock
 * into Remaining. Asking for the elapsed time can also write to storage, when a start lies in the
 * future.
 */
#include "game/home/OnlineRewardClock.hpp"

#include "engine/core/Log.hpp"
#include "game/data/LanguageConfig.hpp"
#include "game/data/OnlineRewardConfig.hpp"
#include "game/data/Storage.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/Utils.hpp"

#include <limits>

std::int64_t OnlineRewardClock::ElapsedSinceUnlock(std::int32_t setId) {
    auto record = Storage::GetOnlineReward(setId);
    // A negative start marks a set never started; the huge result exceeds any wait below it, so
    // such a set is ready at once.
    if (record->UnlockTime < 0) return std::numeric_limits<std::int32_t>::max();
    const std::int64_t now = Utils::GetCurDateTimep();
    if (record->UnlockTime > now) {
        eng::Log::Warn("OnlineReward", fmt::format("set {} started in the future (clock set back); its countdown "
                                                   "starts again now",
                                                   setId));
        record->UnlockTime = now;
        Storage::SetOnlineReward(*record);
        return 0;
    }
    return now - record->UnlockTime;
}

std::int64_t OnlineRewardClock::Remaining(std::int64_t elapsed, std::int64_t wait) {
    // With a wait of 60, 45 elapsed leaves 15, while 60 or more leaves 0.
    return elapsed < wait ? wait - elapsed : 0;
}

std::int32_t OnlineRewardClock::FirstIncompleteSet() {
    const OnlineRewardConfig* table = Global::GetData<OnlineRewardConfig>();
    if (!table) return 0;
    for (const OnlineRewardData& row : table->data_cache)
        if (!Storage::GetOnlineRewardItemAllUnlock(row.ID)) return row.ID;
    return 0;
}

std::string OnlineRewardClock::CountdownText(std::int32_t setId, bool& ready) {
    const OnlineRewardConfig* table = Global::GetData<OnlineRewardConfig>();
    const OnlineRewardData* row = table ? table->GetDataByID(setId) : nullptr;
    // A set without a table row has no wait, so it counts as ready.
    const std::int64_t wait = row ? row->EachCountDownTime : 0;
    const std::int64_t left = Remaining(ElapsedSinceUnlock(setId), wait);
    ready = left == 0;
    if (ready) return LanguageConfig::GetTextOrEmpty("10004");
    return Utils::FormatTimep(left);
}
