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
#include "game/home/RewardBagView.hpp"
#include "game/photo/DecorateItem.hpp"
#include "game/data/ShopListConfig.hpp"
#include "game/shell/Global.hpp"
#include "game/home/BottomBtnItem.hpp"
#include "game/home/CurrencyBar.hpp"
#include "game/widgets/GuideView.hpp"
#include "game/widgets/PromptBoxView.hpp"

#include <memory>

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
             const std::int32_t id = dress && !dress->data_cache.empty() ? dress->data_cache.front().ID : 0;
             return ViewDataPtr(std::make_shared<RolePartIconData>(id));
         }},
        {DressUpView::kClassName,
         [] {
             // A fresh card in the studio, as the start button opens it.
             auto d = std::make_shared<DressUpData>();
             d->DressMode = DressUpMode::Edit;
             d->ID = Storage::AddRoleEditData();
             return ViewDataPtr(d);
         }},
        {RewardBagView::kClassName,
         [] {
             auto d = std::make_shared<RewardBagViewData>();
             d->dressID = 10400052;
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

ViewDataPtr ScreenFixtureFor(const std::string& className) {
    auto it = ScreenFixtures().find(className);
    return it == ScreenFixtures().end() ? nullptr : it->second();
}
