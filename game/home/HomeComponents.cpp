/*
 * Connects component names used in templates with the C++ classes and with the code that reads
 * their JSON fields. Each registration gives the factory a class name and a loader, which fills
 * item pools, picture lists or references on the new component. Components with an empty loader
 * take nothing from their JSON here. StringList is the shared reader for picture names and reports
 * bad input through the template context instead of stopping the load.
 */
#include "game/home/HomeComponents.hpp"

#include "engine/ui/Animation.hpp"
#include "engine/template/ComponentFactory.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "game/character/RoleBody.hpp"
#include "game/home/BottomBtnItem.hpp"
#include "game/home/CurrencyBar.hpp"
#include "game/home/DayItem.hpp"
#include "game/home/GetTheSet.hpp"
#include "game/home/HomeView.hpp"
#include "game/home/MenuView.hpp"
#include "game/home/OnlineRewardItem.hpp"
#include "game/home/OnlineRewardView.hpp"
#include "game/home/PartDressItem.hpp"
#include "game/home/ReputationView.hpp"
#include "game/home/RewardBagView.hpp"
#include "game/home/RoleEditBar.hpp"
#include "game/home/SettingView.hpp"
#include "game/home/SignInView.hpp"
#include "game/home/repuBox.hpp"

using nlohmann::json;

namespace {

// Reads a list of picture names from a component's JSON. A missing key is allowed and gives an
// empty list without an error; a value that is not an array is reported against the node and also
// gives an empty list.
std::vector<std::string> StringList(const json& j, const char* key, const eng::Node& at, eng::TemplateContext& ctx) {
    std::vector<std::string> out;
    auto it = j.find(key);
    if (it == j.end()) return out;
    if (!it->is_array()) {
        ctx.Error(at, std::string(key) + " is not a list of picture names");
        return out;
    }
    // An entry that is not a string becomes an empty name instead of being dropped, because users
    // pick pictures by position: ["a", 5, "c"] gives "a", "", "c", and "c" keeps index 2.
    for (const auto& v : *it) out.push_back(v.is_string() ? v.get<std::string>() : std::string());
    return out;
}

}  // namespace

// The quoted keys are the names used in the template data. Renaming a C++ member does not rename
// its key, and changing a key here needs the same change in the templates.
void RegisterHomeComponents(eng::ComponentFactory& f) {
    f.Register<HomeView>(HomeView::kClassName, [](HomeView& v, const json& j, eng::TemplateContext& ctx) {
        PoolManager::Load(v.roleEditPool, j, "roleEditPool", ctx);
    });
    f.Register<RoleEditBar>(RoleEditBar::kClassName, [](RoleEditBar& v, const json& j, eng::TemplateContext& ctx) {
        PoolManager::Load(v.roleEdirPool, j, "roleEdirPool", ctx);
    });
    f.Register<MenuView>(MenuView::kClassName, [](MenuView& v, const json& j, eng::TemplateContext& ctx) {
        PoolManager::Load(v.currencyPool, j, "currencyPool", ctx);
        PoolManager::Load(v.bottomBtnPool, j, "bottomBtnPool", ctx);
    });
    f.Register<CurrencyBar>(CurrencyBar::kClassName, [](CurrencyBar&, const json&, eng::TemplateContext&) {});
    f.Register<BottomBtnItem>(BottomBtnItem::kClassName, [](BottomBtnItem& v, const json& j, eng::TemplateContext& ctx) {
        // The component's own node is passed along so that an error names the place in the
        // template.
        v.listSelIcon = StringList(j, "listSelIcon", v.node(), ctx);
        v.listUnSelIcon = StringList(j, "listUnSelIcon", v.node(), ctx);
    });
    f.Register<ReputationView>(ReputationView::kClassName, [](ReputationView&, const json&, eng::TemplateContext&) {});
    f.Register<RewardBagView>(RewardBagView::kClassName, {});
    f.Register<OnlineRewardView>(OnlineRewardView::kClassName, [](OnlineRewardView& v, const json& j, eng::TemplateContext& ctx) {
        PoolManager::Load(v.itemPool, j, "itemPool", ctx);
    });
    // Uses the same "itemPool" key as OnlineRewardView and GetTheSet; each loader reads it from
    // its own component's JSON, so the pools stay separate.
    f.Register<OnlineRewardItem>(OnlineRewardItem::kClassName, [](OnlineRewardItem& v, const json& j, eng::TemplateContext& ctx) {
        PoolManager::Load(v.itemPool, j, "itemPool", ctx);
        v.btnSprites = StringList(j, "btnSprites", v.node(), ctx);
    });
    f.Register<GetTheSet>(GetTheSet::kClassName, [](GetTheSet& v, const json& j, eng::TemplateContext& ctx) {
        const eng::Node& at = v.node();
        // The member itself is handed over to be filled, together with the component type expected
        // at the other end. GetTheSet tests these references before use, so one left empty
        // switches off its part of the page.
        ctx.DeferRef<eng::Node>(j, "ScrollItemsContent", "Node", at, v.ScrollItemsContent);
        PoolManager::Load(v.itemPool, j, "itemPool", ctx);
        ctx.DeferRef<RoleBody>(j, "_roleBody", "RoleBody", at, v._roleBody);
        ctx.DeferRef<eng::Node>(j, "titleText", "Node", at, v.titleText);
        ctx.DeferRef<eng::Node>(j, "listBox", "Node", at, v.listBox);
        ctx.DeferRef<eng::Node>(j, "iconAd", "Node", at, v.iconAd);
        ctx.DeferRef<eng::Button>(j, "btnDress", "Button", at, v.btnDress);
        ctx.DeferRef<eng::Button>(j, "btnLater", "Button", at, v.btnLater);
        ctx.DeferRef<eng::Animator>(j, "animEffect", "Animator", at, v.animEffect);
        ctx.DeferRef<eng::Animator>(j, "animView", "Animator", at, v.animView);
        // Order matters: GetTheSet lights these nodes from the front, one per owned item.
        ctx.DeferList<eng::Node>(j, "effectitems", "Node", at, v.effectitems);
        ctx.DeferRef<eng::Text>(j, "textBtnDress", "Text", at, v.textBtnDress);
        // GetTheSet uses entries 0 (items missing) and 2 (set complete) and leaves the button's
        // picture alone when there are fewer than three.
        v.btnSprites = StringList(j, "btnSprites", at, ctx);
    });
    f.Register<PartDressItem>(PartDressItem::kClassName, {});
    f.Register<SignInView>(SignInView::kClassName, {});
    f.Register<DayItem>(DayItem::kClassName, {});
    f.Register<repuBox>(repuBox::kClassName, [](repuBox&, const json&, eng::TemplateContext&) {});
    f.Register<SettingView>(SettingView::kClassName, [](SettingView& v, const json& j, eng::TemplateContext& ctx) {
        PoolManager::Load(v.avatarPool, j, "avatarPool", ctx);
    });
}
