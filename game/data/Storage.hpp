#pragma once
#include "engine/io/Files.hpp"
#include "game/data/OnlineRewardItemData.hpp"
#include "game/data/PhotoItemData.hpp"
#include "game/data/PlayerInfoData.hpp"
#include "game/data/RoleEditData.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Everything the player owns between launches. Storage keeps no copy: every read goes to the
/// preferences store and every write goes straight back, so two screens never disagree. Each key is
/// the product name followed by the key text. Accessors come in pairs: `Music()` reads, `Music(v)`
/// writes.
///
/// It also carries a few in-memory flags screens use to hand decisions to each other in one run.
class Storage final {
public:
    Storage() = delete;

    /// Every key starts with this. It never changes: a new prefix would orphan every saved value.
    static constexpr std::string_view kProductName = "Atelier";
    /// The full preference key of a key text ("Gold" → "AtelierGold").
    static std::string Key(std::string_view keyText);

    static constexpr std::int32_t default_stars = 5;
    static constexpr std::int32_t default_gatetickets = 5;
    static constexpr float default_cash = 0;
    static constexpr float default_amazon = 0;
    static constexpr std::int32_t default_ads_count = 0;
    static constexpr std::int32_t default_key = 0;
    static constexpr std::int32_t default_stone_count = 0;
    static constexpr std::int32_t default_energy = 100;
    static constexpr std::int32_t default_every_task_time_update = 86400;
    static constexpr std::int32_t default_every_task_count = 5;
    static constexpr std::int32_t default_change_count = 5;
    static constexpr std::int32_t default_change_update_time = 86400;
    static constexpr std::int32_t default_statistics_time_update = 86400;
    static constexpr std::int32_t default_login_count = 0;
    static constexpr std::string_view format = "yyyy-MM-dd";
    static constexpr std::int32_t default_slot_count = 5;
    static constexpr std::int32_t default_slot_fresh_time = 600;
    static std::int32_t default_gold() { return 0; }

    // In-memory state of one run (not stored).
    static inline bool isFromPhotoBackHome = false;
    static inline bool currGuideIsZhezhao = false;
    static inline bool isShowGuideView = false;
    static inline std::string PhotoCurrTouchDecorateId;
    /// Whether the records past the gallery's capacity were reported in this run.
    static inline bool photosPastCapacityReported_ = false;
    static inline std::int32_t lastSeleToggleId = 0;
    static inline bool openGameIsShowSignInView = false;
    static inline bool openGameIsShowNoticesView = false;
    static inline bool isPlayEffLightSound = false;
    /// The dress item given on sign-in days 1 to 6.
    static inline std::array<std::int32_t, 6> RewardsIDArr = {10300641, 10600261, 10600271,
                                                              11500081, 20200061, 20700101};
    /// The two dress items of sign-in day 7.
    static inline std::array<std::int32_t, 2> RewardsIDArrDay7 = {10600131, 11200071};
    static inline bool isRefreshCustomItemOrTgItem = false;
    static inline std::int32_t refreshCustomItemOrTgItemId1 = -1;
    static inline std::int32_t refreshCustomItemOrTgItemId2 = -1;

    /// The in-memory fields back to their launch values (test fixtures). Stored values are the
    /// preferences store's; tests reset that with eng::Prefs::Reset.
    static void Reset();

    // Currencies: read only; nothing in the game earns or spends them.
    static std::int32_t Gold();
    static float Cash();
    static float Amazon();
    static std::int32_t Stars();
    static std::int32_t GateTickets();

    // Switches and counters.
    static bool Music();
    static void Music(bool on);
    static bool Sound();
    static void Sound(bool on);
    static std::int32_t Enter_Count();
    static void Enter_Count(std::int32_t value);
    static std::int32_t createRoleCount();
    static void createRoleCount(std::int32_t value);
    /// Photo albums unlocked (3 at first).
    static std::int32_t PhotoBarCount();
    static void PhotoBarCount(std::int32_t value);
    static std::int32_t GuideStep();
    static void GuideStep(std::int32_t value);
    static bool IsOpenedSignInView();
    static void IsOpenedSignInView(bool value);
    static bool IsOpenedNoticesView();
    static void IsOpenedNoticesView(bool value);
    /// "0" until the home screen stores the first run's date and time.
    static std::string FirstLoginTime();
    static void FirstLoginTime(std::string_view value);
    static std::string SevenDayIsLogin();
    static void SevenDayIsLogin(std::string_view value);
    static std::string SevenDayIsSignIn();
    static void SevenDayIsSignIn(std::string_view value);
    static std::int32_t LastRepuSeleStar();
    static void LastRepuSeleStar(std::int32_t value);
    static std::int32_t RepuSeleCount();
    static void RepuSeleCount(std::int32_t value);
    static std::int32_t RepuOpenCount();
    static void RepuOpenCount(std::int32_t value);
    /// The highest edit-card id ever issued.
    static std::int32_t MaxRoleEditID();
    static void MaxRoleEditID(std::int32_t value);
    /// The selected card; reads MaxRoleEditID until it is set.
    static std::int32_t CurSelectRoleEditID();
    static void CurSelectRoleEditID(std::int32_t value);
    /// Free random dresses left (Global::rand_max_count at first). Setting it raises FreshRandInfo.
    static std::int32_t RandFree();
    static void RandFree(std::int32_t value);

    // Item unlocks.
    static void SetItemUnlockForever(std::int32_t id);
    /// False for an id the catalogue lacks; true for Def and Free items; otherwise the stored unlock.
    static bool GetIsItemUnlock(std::int32_t id);

    // Online rewards.
    static void SetOnlineReward(const OnlineRewardItemData& record);
    /// A new record: the stored ActID and UnlockTime (or id and -1 when nothing usable is stored),
    /// IsUnlock from the reward chain.
    static std::shared_ptr<OnlineRewardItemData> GetOnlineReward(std::int32_t id);
    /// Whether every item of the set is unlocked; false for an id no row has.
    static bool GetOnlineRewardItemAllUnlock(std::int32_t id);
    /// Whether every set before this one is complete (the first always is open).
    static bool GetIsUnlockOnlineReward(std::int32_t id);
    /// The first incomplete set in table order; 0 when all are complete.
    static std::int32_t GetCurOnlineRewardID();
    /// Starts the first set's countdown if it never started.
    static void ResetOnlineRewardItem();

    // Photos, oldest first.
    /// Appends the record while the open albums have a free slot; false (logged, nothing stored)
    /// when they are full, when its path holds a separator of the stored text or names no file, or
    /// when a number in it is not finite; false too when the store could not write it (held in
    /// memory for this run, logged).
    static bool AddPhoto(const PhotoItemData& record);
    /// Whether any stored photo record (those past the gallery's capacity included) names the
    /// picture file `fileName` (the last part of its path).
    static bool IsPhotoFileNamed(std::string_view fileName);
    /// How many photo records are stored, those past the gallery's capacity included.
    static std::int64_t PhotoCount();
    /// The slots of the open albums: PhotoBarCount (at most max_photo_bar_count) times three.
    static std::int64_t PhotoCapacity();
    static std::vector<std::shared_ptr<PhotoItemData>> GetAllPhotos();
    /// Removes the oldest record with the same localPath in one write; the other records keep their
    /// stored text unchanged. False when none matched (nothing written) or the write failed.
    static bool DeletePhoto(const PhotoItemData& record);

    // Player profile.
    /// Null stores a fresh profile with a random name.
    static void SavePlayerInfoData(const PlayerInfoData* record);
    /// The stored profile; a fresh one when nothing (or nothing readable, logged) is stored.
    static PlayerInfoData GetPlayerInfoData();

    // Edit cards.
    /// False (with a line naming the card) when the store did not take it: the caller must not
    /// act as if the card were saved.
    static bool SaveRoleEditData(const RoleEditData& record);
    /// Null when no card is stored under the id or its text cannot be read.
    static std::shared_ptr<RoleEditData> GetRoleEditData(std::int32_t id);
    /// Issues the next id, stores a card "Model<id>" wearing the default outfit and lists it. A card
    /// the store does not take (logged) is still made for this run, as the store keeps in memory
    /// what it cannot write; `saved`, when given, says whether it reached the disk.
    static std::int32_t AddRoleEditData(bool* saved = nullptr);
    /// Refuses (false) to remove the last card; otherwise drops the id from the list and the card.
    static bool RemoveRoleEditDataByID(std::int32_t id);
    /// The stored card ids; creates the first card when there is none.
    static std::vector<std::int32_t> GetAllRoleEditIdList();

    // Picture files in the app's files folder.
    /// The folder + "/" + name; "" (logged) for a name that would leave the folder.
    static std::string GetFullSavePath(std::string_view name);
    static bool SaveImg(std::string_view name, const eng::Bytes& bytes);
    /// Nullopt when there is no such file.
    static std::optional<eng::Bytes> LoadImg(std::string_view name);
    static void DeleteImg(std::string_view name);

    /// Removes the photo files ("gm<digits>.jpg" in the files folder) that no stored photo names and
    /// that were written before this process started (logged in one line); returns how many.
    static int RemoveOrphanPhotos();
    /// Once per launch, after the tables are loaded: orphan photo files, the first reward's
    /// countdown, the launch count.
    static void ResetStorgeData();
};
