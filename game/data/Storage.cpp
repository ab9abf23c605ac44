/*
 * Reads and writes what the game remembers between runs: settings, counters, item unlocks, online
 * rewards, photos and edit cards in Prefs, picture files through eng::Files. Prefs keys are built
 * by Key, with an id appended where there is one record per id. Counters and card ids go through
 * StoredNumber with a range. The photo list is a single text that AddPhoto extends and DeletePhoto
 * rebuilds; edit cards are one text each, reached through a separate id list. ResetStorgeData does
 * the launch work, while Reset puts the static members back to their starting values.
 */
#include "game/data/Storage.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/WallClock.hpp"
#include "engine/io/Json.hpp"
#include "engine/io/Prefs.hpp"
#include "game/data/DressConfig.hpp"
#include "game/data/GirlNameConfig.hpp"
#include "game/data/OnlineRewardConfig.hpp"
#include "game/data/PlayerPrefsHelper.hpp"
#include "game/data/StoredNumber.hpp"
#include "game/shell/EventHub.hpp"
#include "game/shell/Global.hpp"

#include <algorithm>
#include <filesystem>
#include <set>
#include <cmath>

using eng::Prefs;

namespace {

// These texts, behind the product name, are the keys under which values are already stored: a
// changed spelling makes the old value read as absent. kDressItem, kOnlineReward and kRoleEditData
// get an id appended, as in role_edit_data7 for card 7.
constexpr std::string_view kGold = "Gold";
constexpr std::string_view kCash = "Cash";
constexpr std::string_view kAmazon = "AmazonCard";
constexpr std::string_view kStars = "item_Stars";
constexpr std::string_view kGateTickets = "item_Gate_Tickets";
constexpr std::string_view kMusic = "music_status";
constexpr std::string_view kSound = "sound_status";
constexpr std::string_view kEnterCount = "enter_count";
constexpr std::string_view kCreateRoleCount = "createRoleCount";
constexpr std::string_view kPhotoBarCount = "photo_bar_count";
constexpr std::string_view kGallery = "game_gallerydata";
constexpr std::string_view kDressItem = "dress_item_";
constexpr std::string_view kOnlineReward = "online_reward_item";
constexpr std::string_view kPlayerInfo = "player_info_data";
constexpr std::string_view kGuideStep = "game_guide_step";
constexpr std::string_view kOpenedSignIn = "IsOpened_SignInView";
constexpr std::string_view kOpenedNotices = "IsOpened_NoticesView";
constexpr std::string_view kFirstLoginTime = "First_Login_Time";
constexpr std::string_view kSevenDayLogin = "SevenDay_IsLogin";
constexpr std::string_view kSevenDaySignIn = "SevenDay_IsSignIn";
constexpr std::string_view kLastRepuSeleStar = "LastRepuSeleStar";
constexpr std::string_view kRepuSeleCount = "RepuSeleCount";
constexpr std::string_view kRepuOpenCount = "RepuOpenCount";
constexpr std::string_view kMaxRoleEditID = "Max_Role_Edit_ID";
constexpr std::string_view kSelectRoleEditID = "Game_Select_Role_Edit_ID";
constexpr std::string_view kRoleEditData = "role_edit_data";
constexpr std::string_view kAllRoleEditID = "game_all_role_edit_id";
constexpr std::string_view kRandFree = "Rand_Free";

constexpr std::string_view kNoSevenDays = "0,0,0,0,0,0,0";
constexpr std::size_t kPhotosPerAlbum = 3;
/// When this process started: a photo file written before it and named by no record was never
/// reported saved (the run ended between the file and its record).
const std::filesystem::file_time_type kLaunchTime = std::filesystem::file_time_type::clock::now();
/// Far more characters than anyone keeps; a longer list is damage.
constexpr std::size_t kMaxCards = 1000;

/// The stored card ids: those in range, at most kMaxCards of them (one line when any is dropped).
std::vector<std::int32_t> CardIds() {
    // Reads without writing back, so a damaged list stays as stored until StoreCardIds next
    // replaces it. The range test comes before the cut: of 1003 ids with 2 out of range, 1001
    // remain and the first 1000 are kept.
    const std::string listKey = Storage::Key(kAllRoleEditID);
    auto ids = PlayerPrefsHelper::GetIntList(listKey);
    const std::size_t stored = ids.size();
    std::erase_if(ids, [](std::int32_t id) { return id <= 0 || id > StoredNumber::kCardId.max; });
    const std::size_t inRange = ids.size();
    if (ids.size() > kMaxCards) ids.resize(kMaxCards);
    if (ids.size() != stored)
        StoredNumber::OutOfRange(listKey,
                                 fmt::format("a list of {} card ids ({} out of range)", stored, stored - inRange),
                                 fmt::format("its first {} ids in range", ids.size()));
    return ids;
}

void StoreCardIds(const std::vector<std::int32_t>& ids) {
    const std::string listKey = Storage::Key(kAllRoleEditID);
    if (PlayerPrefsHelper::SetIntList(listKey, ids)) StoredNumber::NoteWritten(listKey, std::int64_t(ids.size()));
}

std::string KeyWithId(std::string_view keyText, std::int32_t id) {
    return Storage::Key(keyText) + std::to_string(id);
}

using Range = StoredNumber::Range;
constexpr Range kCount = StoredNumber::kCount;
constexpr Range kCardId = StoredNumber::kCardId;

int GetInt(std::string_view keyText, int absent, Range range) {
    return StoredNumber::GetInt(Storage::Key(keyText), absent, range);
}
void SetInt(std::string_view keyText, std::int64_t value, Range range) {
    StoredNumber::SetInt(Storage::Key(keyText), value, range);
}
// A function, unlike the two constants above, so that Global's limit is read at each use; the max
// keeps the upper end from falling below 0.
Range AlbumRange() { return {0, std::max(0, Global::max_photo_bar_count)}; }
// Flags read true only for exactly 1, so any stored value reads as something sound.
bool GetFlag(std::string_view keyText, int absent) { return Prefs::GetInt(Storage::Key(keyText), absent) == 1; }
void SetFlag(std::string_view keyText, bool on) { Prefs::SetInt(Storage::Key(keyText), on ? 1 : 0); }
/// Currencies are shown and reported, never computed with; a value that is not a finite amount
/// in range reads as the absent one.
float GetAmount(std::string_view keyText, float absent) {
    const std::string key = Storage::Key(keyText);
    float value = Prefs::GetFloat(key, absent);
    // An amount outside the range is replaced whole by `absent` instead of being cut to the
    // nearest limit.
    if (std::isfinite(value) && value >= 0 && value <= float(StoredNumber::kCountMax)) return value;
    StoredNumber::OutOfRange(key, fmt::format("{}", value), fmt::format("{}", absent));
    return absent;
}
std::string GetText(std::string_view keyText, std::string_view absent) {
    return Prefs::GetString(Storage::Key(keyText), absent);
}
bool SetText(std::string_view keyText, std::string_view value) { return Prefs::SetString(Storage::Key(keyText), value); }

bool AllItemsUnlocked(const OnlineRewardData& row) {
    // A row that lists no items counts as unlocked, while one id unknown to DressConfig keeps its
    // row locked.
    for (std::int32_t id : row.ListContainID) {
        if (!Storage::GetIsItemUnlock(id)) return false;
    }
    return true;
}

/// The path part of one stored photo text: everything after its third '^' ("" when it has fewer).
std::string_view PhotoPathOf(std::string_view piece) {
    std::size_t at = 0;
    // For "b^s^m^gm12.jpg" the third '^' is passed and "gm12.jpg" returned. A '^' inside the path
    // stays part of it, since nothing after the third is searched. The result points into `piece`,
    // so the text behind it has to stay alive.
    for (int i = 0; i < 3; ++i) {
        at = piece.find('^', at);
        if (at == std::string_view::npos) return {};
        ++at;
    }
    return piece.substr(at);
}

}  // namespace

std::string Storage::Key(std::string_view keyText) {
    std::string key;
    key.reserve(kProductName.size() + keyText.size() + 12);
    key += kProductName;
    key += keyText;
    return key;
}

// Apart from StoredNumber's own reset, this sets static members only. Clearing
// photosPastCapacityReported_ lets the message about too many photos appear once more.
void Storage::Reset() {
    StoredNumber::Reset();
    photosPastCapacityReported_ = false;
    isFromPhotoBackHome = false;
    currGuideIsZhezhao = false;
    isShowGuideView = false;
    PhotoCurrTouchDecorateId.clear();
    lastSeleToggleId = 0;
    openGameIsShowSignInView = false;
    openGameIsShowNoticesView = false;
    isPlayEffLightSound = false;
    RewardsIDArr = {10300641, 10600261, 10600271, 11500081, 20200061, 20700101};
    RewardsIDArrDay7 = {10600131, 11200071};
    isRefreshCustomItemOrTgItem = false;
    refreshCustomItemOrTgItemId1 = -1;
    refreshCustomItemOrTgItemId2 = -1;
}

std::int32_t Storage::Gold() { return GetInt(kGold, default_gold(), kCount); }
float Storage::Cash() { return GetAmount(kCash, default_cash); }
float Storage::Amazon() { return GetAmount(kAmazon, default_amazon); }
std::int32_t Storage::Stars() { return GetInt(kStars, default_stars, kCount); }
std::int32_t Storage::GateTickets() { return GetInt(kGateTickets, default_gatetickets, kCount); }

bool Storage::Music() { return GetFlag(kMusic, 1); }
void Storage::Music(bool on) { SetFlag(kMusic, on); }
bool Storage::Sound() { return GetFlag(kSound, 1); }
void Storage::Sound(bool on) { SetFlag(kSound, on); }
std::int32_t Storage::Enter_Count() { return GetInt(kEnterCount, 0, kCount); }
void Storage::Enter_Count(std::int32_t value) { SetInt(kEnterCount, value, kCount); }
std::int32_t Storage::createRoleCount() { return GetInt(kCreateRoleCount, 0, kCount); }
void Storage::createRoleCount(std::int32_t value) { SetInt(kCreateRoleCount, value, kCount); }
std::int32_t Storage::PhotoBarCount() { return GetInt(kPhotoBarCount, 3, AlbumRange()); }
void Storage::PhotoBarCount(std::int32_t value) { SetInt(kPhotoBarCount, value, AlbumRange()); }
std::int32_t Storage::GuideStep() { return GetInt(kGuideStep, 0, kCount); }
void Storage::GuideStep(std::int32_t value) { SetInt(kGuideStep, value, kCount); }
bool Storage::IsOpenedSignInView() { return GetFlag(kOpenedSignIn, 0); }
void Storage::IsOpenedSignInView(bool value) { SetFlag(kOpenedSignIn, value); }
bool Storage::IsOpenedNoticesView() { return GetFlag(kOpenedNotices, 0); }
void Storage::IsOpenedNoticesView(bool value) { SetFlag(kOpenedNotices, value); }
std::string Storage::FirstLoginTime() { return GetText(kFirstLoginTime, "0"); }
void Storage::FirstLoginTime(std::string_view value) { SetText(kFirstLoginTime, value); }
std::string Storage::SevenDayIsLogin() { return GetText(kSevenDayLogin, kNoSevenDays); }
void Storage::SevenDayIsLogin(std::string_view value) { SetText(kSevenDayLogin, value); }
std::string Storage::SevenDayIsSignIn() { return GetText(kSevenDaySignIn, kNoSevenDays); }
void Storage::SevenDayIsSignIn(std::string_view value) { SetText(kSevenDaySignIn, value); }
std::int32_t Storage::LastRepuSeleStar() { return GetInt(kLastRepuSeleStar, 0, kCount); }
void Storage::LastRepuSeleStar(std::int32_t value) { SetInt(kLastRepuSeleStar, value, kCount); }
std::int32_t Storage::RepuSeleCount() { return GetInt(kRepuSeleCount, 0, kCount); }
void Storage::RepuSeleCount(std::int32_t value) { SetInt(kRepuSeleCount, value, kCount); }
std::int32_t Storage::RepuOpenCount() { return GetInt(kRepuOpenCount, 0, kCount); }
void Storage::RepuOpenCount(std::int32_t value) { SetInt(kRepuOpenCount, value, kCount); }
std::int32_t Storage::MaxRoleEditID() { return GetInt(kMaxRoleEditID, 0, kCardId); }
void Storage::MaxRoleEditID(std::int32_t value) { SetInt(kMaxRoleEditID, value, kCardId); }
std::int32_t Storage::CurSelectRoleEditID() { return GetInt(kSelectRoleEditID, MaxRoleEditID(), kCardId); }
void Storage::CurSelectRoleEditID(std::int32_t value) { SetInt(kSelectRoleEditID, value, kCardId); }
std::int32_t Storage::RandFree() { return GetInt(kRandFree, Global::rand_max_count, kCount); }
void Storage::RandFree(std::int32_t value) {
    SetInt(kRandFree, value, kCount);
    // Comes after the write, so that a listener reading RandFree sees the new count. It fires even
    // when the value is the same as before.
    EventHub::FreshRandInfo.Invoke();
}

void Storage::SetItemUnlockForever(std::int32_t id) { Prefs::SetInt(KeyWithId(kDressItem, id), 1); }

// The table decides before the store does: without a DressConfig row the item is locked whatever
// is stored, and the Def and Free sell types need no stored flag. For the rest any non-zero number
// counts, where GetFlag would insist on 1.
bool Storage::GetIsItemUnlock(std::int32_t id) {
    const DressConfig* dress = Global::GetData<DressConfig>();
    const DressData* item = dress ? dress->GetDataByID(id) : nullptr;
    if (!item) return false;
    if (item->SellType == UnlockType::Def || item->SellType == UnlockType::Free) return true;
    return Prefs::GetInt(KeyWithId(kDressItem, id), 0) != 0;
}

void Storage::SetOnlineReward(const OnlineRewardItemData& record) {
    const std::string key = KeyWithId(kOnlineReward, record.ActID);
    OnlineRewardItemData kept = record;
    kept.UnlockTime = std::clamp(record.UnlockTime, StoredNumber::kUnixTime.min, StoredNumber::kUnixTime.max);
    if (Prefs::SetString(key, kept.ToJson())) StoredNumber::NoteWritten(key, kept.UnlockTime);
}

std::shared_ptr<OnlineRewardItemData> Storage::GetOnlineReward(std::int32_t id) {
    auto record = std::make_shared<OnlineRewardItemData>();
    record->ActID = id;
    record->UnlockTime = -1;
    const std::string key = KeyWithId(kOnlineReward, id);
    std::string text = Prefs::GetString(key, "");
    if (!text.empty()) {
        auto parts = PlayerPrefsHelper::Split(text, '_');
        // Parsed into locals first, so text that fails half way leaves the requested id and -1 in
        // the record. From "3_-1_True" come 3 and -1; the third part is ignored.
        std::int32_t actId = 0;
        std::int64_t unlockTime = -1;
        if (parts.size() >= 2 && PlayerPrefsHelper::ParseInt32(parts[0], actId) &&
            PlayerPrefsHelper::ParseInt64(parts[1], unlockTime)) {
            record->ActID = actId;
            // Before 1970 reads as not started; the countdown never sees a time it cannot subtract.
            record->UnlockTime = StoredNumber::Clamp(key, unlockTime, StoredNumber::kUnixTime);
        } else {
            eng::Log::Error("Storage", fmt::format("stored progress of online reward {} cannot be read; it counts as "
                                                   "not started",
                                                   id));
        }
    }
    record->IsUnlock = GetIsUnlockOnlineReward(id);
    return record;
}

// Asks about the row's own items, while GetIsUnlockOnlineReward asks about the rows before it. A
// missing table or row gives false here.
bool Storage::GetOnlineRewardItemAllUnlock(std::int32_t id) {
    const OnlineRewardConfig* rewards = Global::GetData<OnlineRewardConfig>();
    const OnlineRewardData* row = rewards ? rewards->GetDataByID(id) : nullptr;
    return row && AllItemsUnlocked(*row);
}

bool Storage::GetIsUnlockOnlineReward(std::int32_t id) {
    const OnlineRewardConfig* rewards = Global::GetData<OnlineRewardConfig>();
    if (!rewards) return true;
    // Rows unlock in table order. With row 1 complete and row 2 not, ids 1 and 2 give true and 3
    // gives false, because the walk stops at row 2 first. An id not in the table gives true only
    // when all rows are complete.
    for (const auto& row : rewards->data_cache) {
        if (row.ID == id) return true;
        if (!AllItemsUnlocked(row)) return false;
    }
    return true;
}

// Finds the first incomplete row in table order: with row 1 complete and row 2 not, that is 2. The
// result 0 stands for both a finished chain and a table that is not loaded, so callers cannot tell
// these apart.
std::int32_t Storage::GetCurOnlineRewardID() {
    const OnlineRewardConfig* rewards = Global::GetData<OnlineRewardConfig>();
    if (!rewards) return 0;
    for (const auto& row : rewards->data_cache) {
        if (!AllItemsUnlocked(row)) return row.ID;
    }
    return 0;
}

void Storage::ResetOnlineRewardItem() {
    const OnlineRewardConfig* rewards = Global::GetData<OnlineRewardConfig>();
    if (!rewards || rewards->data_cache.empty()) return;
    auto first = GetOnlineReward(rewards->data_cache.front().ID);
    // A countdown already started keeps its time, however often this is called. Stored text that
    // cannot be read also arrives as -1 and starts the countdown anew.
    if (first->UnlockTime != -1) return;
    first->UnlockTime = eng::WallClock::NowUnix();
    first->IsUnlock = true;
    SetOnlineReward(*first);
}

bool Storage::IsPhotoFileNamed(std::string_view fileName) {
    if (fileName.empty()) return false;
    // Kept in a variable because Split returns views into it; a temporary could be gone before the
    // loop reads them. The same holds in the other walks over the list.
    const std::string text = GetText(kGallery, "");
    for (std::string_view piece : PlayerPrefsHelper::Split(text, '|')) {
        std::string_view path = PhotoPathOf(piece);
        // Only the part after the last '/' is compared, so `fileName` has to be a bare name; one
        // with a folder matches nothing.
        if (std::size_t slash = path.find_last_of('/'); slash != std::string_view::npos) path.remove_prefix(slash + 1);
        if (path == fileName) return true;
    }
    return false;
}

std::int64_t Storage::PhotoCount() {
    const std::string text = GetText(kGallery, "");
    // The list starts with '|', so "|a|b" splits into an empty piece, a and b, and counts 2.
    // Records are counted without being parsed, damaged ones included.
    std::int64_t count = 0;
    for (std::string_view piece : PlayerPrefsHelper::Split(text, '|'))
        if (!piece.empty()) ++count;
    return count;
}

// Counts the slots of the albums open now: 3 albums give 9. GetAllPhotos and ResetStorgeData work
// with the highest possible number of albums instead, so a record beyond the open ones is still
// read.
std::int64_t Storage::PhotoCapacity() {
    const std::int32_t albums = std::min(PhotoBarCount(), std::max(0, Global::max_photo_bar_count));
    return std::int64_t(std::max(0, albums)) * std::int64_t(kPhotosPerAlbum);
}

bool Storage::AddPhoto(const PhotoItemData& record) {
    // '|' separates the records of the list; a path holding one would split its record in two.
    if (record.localPath.find('|') != std::string::npos) {
        eng::Log::Error("Storage", fmt::format("photo path \"{}\" holds '|' and is not stored", record.localPath));
        return false;
    }
    // Without a file name after the last '/', neither IsPhotoFileNamed nor RemoveOrphanPhotos
    // could tie the record to its picture. The empty test goes first because back() needs a
    // character.
    if (record.localPath.empty() || record.localPath.back() == '/') {
        eng::Log::Error("Storage", fmt::format("a photo record naming no file (\"{}\") is not stored", record.localPath));
        return false;
    }
    for (const GoodsData& g : record.listDeco) {
        // Position, scale and rotation are all looked at; a single NaN or infinity refuses the
        // whole photo rather than the one sticker.
        const float numbers[] = {g.goodsPos.x,       g.goodsPos.y,       g.goodsPos.z,    g.goodsIconScale.x,
                                 g.goodsIconScale.y, g.goodsIconScale.z, g.goodsItemScale, g.goodsRotate};
        if (std::all_of(std::begin(numbers), std::end(numbers), [](float v) { return std::isfinite(v); })) continue;
        eng::Log::Error("Storage", fmt::format("photo {} has a sticker ({}) with a number that is not finite; it is "
                                               "not stored",
                                               record.localPath, g.goodsValue));
        return false;
    }
    // The gallery shows the slots of the open albums and no more: a record past them would be kept
    // and named but never seen.
    if (const std::int64_t count = PhotoCount(), capacity = PhotoCapacity(); count >= capacity) {
        eng::Log::Error("Storage", fmt::format("the open albums are full ({} of {} photos); photo {} is not stored",
                                               count, capacity, record.localPath));
        return false;
    }
    // Appends to the stored text without parsing it, so older records keep their exact bytes. The
    // leading '|' leaves an empty first piece, which the readers pass over.
    std::string text = GetText(kGallery, "");
    text += '|';
    text += record.ToJson();
    return SetText(kGallery, text);
}

std::vector<std::shared_ptr<PhotoItemData>> Storage::GetAllPhotos() {
    std::vector<std::shared_ptr<PhotoItemData>> photos;
    const std::string text = GetText(kGallery, "");
    // The gallery never holds more than its albums do; a longer list is damage, and only the
    // records it could show are read.
    const std::size_t capacity = std::size_t(std::max(0, Global::max_photo_bar_count)) * kPhotosPerAlbum;
    int incomplete = 0;
    std::string firstProblem;
    std::size_t at = 0;
    // Cutting piece by piece lets the walk stop at the capacity, where Split would first cut up
    // the whole text.
    while (at < text.size()) {
        std::size_t end = std::min(text.find('|', at), text.size());
        std::string_view piece(text.data() + at, end - at);
        at = end + 1;
        if (piece.empty()) continue;
        // Tested only once another non-empty piece turns up, so a list of exactly `capacity`
        // records raises no message.
        if (photos.size() == capacity) {
            // Said once a run: the records stay in the store, and every opening of the gallery reads
            // the same list.
            if (!photosPastCapacityReported_)
                eng::Log::Error("Storage", fmt::format("the stored photo list ({} bytes) holds more than the gallery's "
                                                       "{} photos; only the first {} are read, the rest are kept",
                                                       text.size(), capacity, capacity));
            photosPastCapacityReported_ = true;
            break;
        }
        std::string problem;
        // Passing `problem` collects the complaint instead of logging it per record, which leaves
        // one line for the list. The record goes into the result either way.
        photos.push_back(PhotoItemData::FromJson(piece, &problem));
        if (!problem.empty() && ++incomplete == 1) firstProblem = std::move(problem);
    }
    if (incomplete == 1)
        eng::Log::Error("Storage", firstProblem);
    else if (incomplete > 1)
        eng::Log::Error("Storage", fmt::format("{} stored photo records are incomplete; the first: {}", incomplete,
                                               firstProblem));
    return photos;
}

// Takes out the first record whose whole stored path equals localPath; a second one with the same
// path stays. With records a, b and c, removing b turns "|a|b|c" into "|a|c". The picture file is
// not touched here.
bool Storage::DeletePhoto(const PhotoItemData& record) {
    // The remaining list is built in memory and stored in one write, so a process killed half way
    // keeps either the old list or the new one. Other records keep their stored text as it is.
    std::string text = GetText(kGallery, "");
    std::string remaining;
    remaining.reserve(text.size());
    bool removed = false;
    for (std::string_view piece : PlayerPrefsHelper::Split(text, '|')) {
        if (piece.empty()) continue;
        if (!removed && PhotoPathOf(piece) == record.localPath) {
            removed = true;
            continue;
        }
        remaining += '|';
        remaining += piece;
    }
    if (!removed) return false;
    return SetText(kGallery, remaining);
}

void Storage::SavePlayerInfoData(const PlayerInfoData* record) {
    // Declared outside the branch because `record` is pointed at it and used after the branch
    // ends. Its construction has already drawn a random head icon, so a null argument stores a new
    // profile with that icon and, when the name table is loaded, a random name.
    PlayerInfoData fresh;
    if (!record) {
        const GirlNameConfig* names = Global::GetData<GirlNameConfig>();
        if (names)
            fresh.playerName = names->GetOneRandomName();
        else
            eng::Log::Error("Storage", "the name table is not loaded; the new profile has no name");
        record = &fresh;
    }
    Prefs::SetString(Key(kPlayerInfo), eng::Json::ToText(*record));
}

PlayerInfoData Storage::GetPlayerInfoData() {
    PlayerInfoData record;
    std::string text = GetText(kPlayerInfo, "");
    // The fresh record is not stored, and each one draws its own head icon, so repeated calls
    // before the first save can show different icons.
    if (text.empty()) return record;
    if (!eng::Json::FromText(text, record)) {
        eng::Log::Error("Storage", "the stored player profile cannot be read whole; defaults fill the rest");
    }
    return record;
}

bool Storage::SaveRoleEditData(const RoleEditData& record) {
    if (Prefs::SetString(KeyWithId(kRoleEditData, record.ID), PlayerPrefsHelper::GetRoleEditDataJson(record))) return true;
    eng::Log::Error("Storage", fmt::format("edit card {} was not saved", record.ID));
    return false;
}

std::shared_ptr<RoleEditData> Storage::GetRoleEditData(std::int32_t id) {
    std::string text = Prefs::GetString(KeyWithId(kRoleEditData, id), "");
    if (text.empty()) return nullptr;
    return PlayerPrefsHelper::GetRoleEditDataByJson(text);
}

std::int32_t Storage::AddRoleEditData(bool* saved) {
    auto ids = CardIds();
    std::int32_t id = 0;
    // Ids follow the highest ever issued, not the list, so below the limit a removed card's id is
    // not handed out again: after 1, 2 and 3 with 3 removed, the next is 4. At the limit the
    // search for a free id stays short, since CardIds returns at most kMaxCards ids.
    const std::int32_t highest = MaxRoleEditID();
    if (highest < kCardId.max) {
        id = highest + 1;
    } else {
        // Only a damaged store gets here; a card is still made, under the lowest id no card holds.
        id = 1;
        while (std::find(ids.begin(), ids.end(), id) != ids.end()) ++id;
        eng::Log::Error("Storage", fmt::format("edit-card ids are used up to {}; the new card takes the free id {}",
                                               kCardId.max, id));
    }
    RoleEditData card;
    card.ID = id;
    card.RoleName = "Model" + std::to_string(id);
    card.RoleData = std::make_shared<RoleBodyData>();
    // The card is written before the list names it: a run that ends between the two writes leaves
    // an unlisted record, never a listed card without one.
    const bool kept = SaveRoleEditData(card);
    // The id is listed and returned even when the card's write failed; `saved` is how a caller
    // learns of that.
    if (saved) *saved = kept;
    MaxRoleEditID(highest < kCardId.max ? id : highest);  // a value read beyond the limit is stored at it
    ids.push_back(id);
    StoreCardIds(ids);
    return id;
}

bool Storage::RemoveRoleEditDataByID(std::int32_t id) {
    auto ids = CardIds();
    if (ids.size() < 2) return false;
    ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
    // The list is stored before the record is deleted, the mirror of AddRoleEditData: a run ending
    // in between leaves an unlisted record. The selected id and the highest id stay as they are,
    // so a caller removing the selected card has to choose another. An id that was not listed
    // still returns true.
    StoreCardIds(ids);
    Prefs::DeleteKey(KeyWithId(kRoleEditData, id));
    return true;
}

// Not a plain read: on an empty list it creates and stores a first card, so the result has at
// least one id.
std::vector<std::int32_t> Storage::GetAllRoleEditIdList() {
    auto ids = CardIds();
    if (!ids.empty()) return ids;
    return {AddRoleEditData()};
}

std::string Storage::GetFullSavePath(std::string_view name) { return eng::Files::PathOf(name); }

bool Storage::SaveImg(std::string_view name, const eng::Bytes& bytes) { return eng::Files::Write(name, bytes); }

std::optional<eng::Bytes> Storage::LoadImg(std::string_view name) { return eng::Files::Read(name); }

void Storage::DeleteImg(std::string_view name) {
    if (eng::Files::Exists(name)) eng::Files::Delete(name);
}

int Storage::RemoveOrphanPhotos() {
    // Every name the stored list holds, read without parsing the records (a damaged list included).
    std::set<std::string, std::less<>> named;
    const std::string text = GetText(kGallery, "");
    for (std::string_view piece : PlayerPrefsHelper::Split(text, '|')) {
        std::string_view path = PhotoPathOf(piece);
        if (std::size_t slash = path.find_last_of('/'); slash != std::string_view::npos) path.remove_prefix(slash + 1);
        if (!path.empty()) named.emplace(path);
    }
    auto isPhotoName = [](const std::string& name) {
        // The names accepted are gm, at least one digit, .jpg: "gm7.jpg" passes, "gm.jpg" with its
        // 6 characters does not. The length has to be tested, because all_of is true for an empty
        // range. Files with other names are left alone.
        if (name.size() <= 6 || !name.starts_with("gm") || !name.ends_with(".jpg")) return false;
        return std::all_of(name.begin() + 2, name.end() - 4, [](char c) { return c >= '0' && c <= '9'; });
    };
    std::vector<std::string> removed;
    for (const std::string& name : eng::Files::List()) {
        if (!isPhotoName(name) || named.count(name)) continue;
        // A photo of this run may not have its record yet; one from before the start never will.
        std::error_code ec;
        auto written = std::filesystem::last_write_time(eng::Files::PathOf(name), ec);
        // A file whose time cannot be read is kept.
        if (ec || written >= kLaunchTime) continue;
        if (eng::Files::Delete(name)) removed.push_back(name);
    }
    if (!removed.empty()) {
        std::string names;
        for (std::size_t i = 0; i < removed.size() && i < 5; ++i) names += (i ? ", " : "") + removed[i];
        if (removed.size() > 5) names += ", ...";
        eng::Log::Warn("Storage", fmt::format("removed {} photo file(s) that no stored photo names, left by a run that "
                                              "ended before recording them: {}",
                                              removed.size(), names));
    }
    return int(removed.size());
}

// Runs the launch chores rather than clearing the store. It adds one to Enter_Count at each call,
// so it belongs once in a launch, and after the tables are loaded, since ResetOnlineRewardItem
// does nothing without OnlineRewardConfig.
void Storage::ResetStorgeData() {
    // Found at launch: records past what the gallery can show are kept, never deleted.
    if (const std::int64_t count = PhotoCount(),
        capacity = std::int64_t(std::max(0, Global::max_photo_bar_count)) * std::int64_t(kPhotosPerAlbum);
        count > capacity && !photosPastCapacityReported_) {
        eng::Log::Warn("Storage", fmt::format("the store holds {} photo records, more than the gallery's {}; all are "
                                              "kept, the first {} are shown",
                                              count, capacity, capacity));
        // Shared with GetAllPhotos, which then stays silent about the same list for the rest of
        // the run.
        photosPastCapacityReported_ = true;
    }
    RemoveOrphanPhotos();
    ResetOnlineRewardItem();
    // Goes through Add with kCount instead of a plain + 1, which would overflow at the largest
    // int32.
    Enter_Count(std::int32_t(StoredNumber::Add(Enter_Count(), 1, kCount)));
}
