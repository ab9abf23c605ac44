/*
 * Supplies the data a screen or item needs to be opened on its own, outside the flow that normally
 * leads to it. A table maps class names to makers, and ScreenFixtureFor looks a name up and runs
 * its maker. Some makers also write to the save store, so they need the store and the game's
 * configuration tables ready, and must run before the screen opens.
 */
#include "tests/support/ScreenFixtures.hpp"

#include "game/character/RolePartIcon.hpp"
#include "game/data/DressConfig.hpp"
#include "game/data/LanguageConfig.hpp"
#include "game/data/RoleBodyData.hpp"
#include "game/data/RoleEditData.hpp"
#include "game/data/Storage.hpp"
#include "game/data/CustomItemData.hpp"
#include "game/dressup/DressUpView.hpp"
#include "game/dressup/TgItem.hpp"
#include "game/data/OnlineRewardConfig.hpp"
#include "game/home/OnlineRewardItem.hpp"
#include "game/home/OnlineRewardView.hpp"
#include "game/home/PartDressItem.hpp"
#include "game/home/RewardBagView.hpp"
#include "game/home/SignInView.hpp"
#include "game/shell/Utils.hpp"
#include "game/photo/DecorateItem.hpp"
#include "game/data/ShopListConfig.hpp"
#include "game/shell/Global.hpp"
#include "game/home/BottomBtnItem.hpp"
#include "game/home/CurrencyBar.hpp"
#include "game/widgets/GuideView.hpp"
#include "game/widgets/PromptBoxView.hpp"

#include <memory>

// The table is built once, on the first call, but it holds makers and not data. Each lookup runs
// the maker again, so texts, table rows and times are those of the moment and no two opens share a
// data object.
const std::map<std::string, ScreenFixtureMaker>& ScreenFixtures() {
    static const std::map<std::string, ScreenFixtureMaker> fixtures = {
        {PromptBoxView::kClassName,
         [] {
             // The character delete question, as the card list asks it.
             auto d = std::make_shared<PromptBoxViewData>();
             d->Content = LanguageConfig::GetTextOrEmpty("10085");
             d->btn1Text = LanguageConfig::GetTextOrEmpty("10038");
             d->btn1Color = popBtnColorType::blue;
             d->btn2Text = LanguageConfig::GetTextOrEmpty("10037");
             d->btn2Color = popBtnColorType::red;
             return ViewDataPtr(d);
         }},
        {DecorateItem::kClassName,
         [] {
             // The first sticker of the studio's list, placed and touchable.
             auto d = std::make_shared<DecorateData>();
             auto* lists = Global::GetData<ShopListConfig>();
             // Takes the first sticker row that names a dress item. When the configuration is not
             // loaded the loop runs over an empty list, and dressID keeps its default.
             for (const ShopListData* row : lists ? lists->GetDataListByType(GoodsType::Sticker)
                                                  : std::vector<const ShopListData*>{}) {
                 if (row && !row->ListDressID.empty()) {
                     d->dressID = row->ListDressID.front();
                     break;
                 }
             }
             d->isTouch = true;
             return ViewDataPtr(d);
         }},
        {"RoleEdit",
         [] {
             auto d = std::make_shared<RoleEditData>();
             // The ID comes from the store, so it belongs to a card the store has just been asked
             // to add. Each run of this maker adds another one.
             d->ID = Storage::AddRoleEditData();
             return ViewDataPtr(d);
         }},
        {GuideView::kClassName,
         [] {
             // The first-run guide over the home screen's start button.
             auto d = std::make_shared<GuideViewData>();
             d->GuideRect = {-260, -80, 520, 160};
             d->handNewPos = {0, -320, 0};
             return ViewDataPtr(d);
         }},
        {CurrencyBar::kClassName,
         [] {
             auto d = std::make_shared<CurrencyBarData>();
             d->curType = ItemID::Star;
             return ViewDataPtr(d);
         }},
        {BottomBtnItem::kClassName,
         [] {
             auto d = std::make_shared<BottomBtnItemData>();
             d->BtnName = MenuBottomButton::Home;
             return ViewDataPtr(d);
         }},
        {"RoleBody",
         [] {
             auto d = std::make_shared<RoleBodyData>();
             d->scale = 0.9f;
             return ViewDataPtr(d);
         }},
        {"RolePartIcon",
         [] {
             const DressConfig* dress = Global::GetData<DressConfig>();
             // The first row of the dress table serves as the sample; 0 stands in when the table
             // is not loaded or is empty.
             const std::int32_t id = dress && !dress->data_cache.empty() ? dress->data_cache.front().ID : 0;
             return ViewDataPtr(std::make_shared<RolePartIconData>(id));
         }},
        {DressUpView::kClassName,
         [] {
             // A fresh card in the studio, as the start button opens it.
             auto d = std::make_shared<DressUpData>();
             d->DressMode = DressUpMode::Edit;
             // Adds a card to the store as the RoleEdit fixture does, so opening the studio
             // several times leaves several cards behind.
             d->ID = Storage::AddRoleEditData();
             return ViewDataPtr(d);
         }},
        {RewardBagView::kClassName,
         [] {
             auto d = std::make_shared<RewardBagViewData>();
             d->dressID = 10400052;
             return ViewDataPtr(d);
         }},
        {SignInView::kClassName,
         [] {
             // Day 5 of a week with a missed day: days 1 and 2 taken, day 3 missed (a video),
             // day 4 played and waiting, day 5 today.
             Storage::FirstLoginTime(Utils::FormatDateTime(Utils::GetCurDateTimep() - 4 * 86400));
             // Each list has one flag a day, day 1 first: this one says which days were played,
             // the next which rewards were taken. Day 3 is 0 in both, so it was missed; day 4 is 1
             // here and 0 there, so its reward waits.
             Storage::SevenDayIsLogin("1,1,0,1,1,0,0");
             Storage::SevenDayIsSignIn("1,1,0,0,0,0,0");
             // The view data is empty because the state was written to the save store. A null
             // result therefore does not tell a caller that a screen has no fixture.
             return ViewDataPtr();
         }},
        {OnlineRewardView::kClassName,
         [] {
             // The first set complete, the second two items in and counting down, the rest closed.
             const auto* table = Global::GetData<OnlineRewardConfig>();
             // Both sets are needed for this picture; with fewer than two rows nothing is written
             // and the screen opens on the store as it stands.
             if (table && table->data_cache.size() >= 2) {
                 for (std::int32_t id : table->data_cache[0].ListContainID) Storage::SetItemUnlockForever(id);
                 const auto& second = table->data_cache[1];
                 // The size check covers a set with fewer than two items, which then has all of
                 // them unlocked.
                 for (size_t i = 0; i < 2 && i < second.ListContainID.size(); ++i) Storage::SetItemUnlockForever(second.ListContainID[i]);
                 OnlineRewardItemData record;
                 record.ActID = second.ID;
                 // A time 100 seconds in the past puts the countdown partway through instead of at
                 // its start.
                 record.UnlockTime = Utils::GetCurDateTimep() - 100;
                 Storage::SetOnlineReward(record);
             }
             return ViewDataPtr();
         }},
        {OnlineRewardItem::kClassName,
         [] {
             auto d = std::make_shared<OnlineRewardItemData>();
             const auto* table = Global::GetData<OnlineRewardConfig>();
             // Uses the ID of the first reward set, or 1 when the table is missing or empty.
             d->ActID = table && !table->data_cache.empty() ? table->data_cache.front().ID : 1;
             return ViewDataPtr(d);
         }},
        {PartDressItem::kClassName,
         [] {
             auto d = std::make_shared<PartDressItemData>();
             const auto* table = Global::GetData<OnlineRewardConfig>();
             // Without a first row that has pictures, the item is opened with its default data.
             if (table && !table->data_cache.empty() && !table->data_cache.front().ItemImages.empty()) {
                 d->DressID = table->data_cache.front().ListContainID.front();
                 d->ItemIcon = table->data_cache.front().ItemImages.front();
             }
             return ViewDataPtr(d);
         }},
        {TgItem::kClassName,
         [] {
             // The multi-colour tee of the Top list.
             auto d = std::make_shared<TgItemData>();
             d->typeID = GoodsType::Top;
             d->shoplistID = 10400010;
             d->dressID = 10400011;
             d->customType = CustomItemType::ColorFul;
             return ViewDataPtr(d);
         }},
        {"CustomItem",
         [] {
             // A sticker that a video unlocks.
             auto d = std::make_shared<CustomItemData>();
             d->itemID = 13100091;
             d->shoplistID = 13100090;
             return ViewDataPtr(d);
         }},
    };
    return fixtures;
}

// Returns null for a name without a fixture, so callers can pass any screen name. RandomPlayer
// hands the result straight to OpenAndGet. Calling this can change the save store, so it is not a
// mere lookup.
ViewDataPtr ScreenFixtureFor(const std::string& className) {
    auto it = ScreenFixtures().find(className);
    return it == ScreenFixtures().end() ? nullptr : it->second();
}
