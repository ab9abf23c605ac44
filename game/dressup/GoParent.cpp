/*
 * Fills a category bar in a chain: the open shop lists become tabs, the tab shown becomes item
 * cells, and a multi-colour item becomes colour swatches. Switching tabs rebuilds the two lower
 * levels and then sets their toggles silently from what the character wears. The cells report
 * through one callback, which changes the tab, opens the swatches or hands the choice to the bar's
 * owner. Init must run first, with wornRole already set if the first tab is to mark worn items.
 * The bar's slide and the colour strip's fade record their new state on completion, so a request
 * made midway is judged by the old state.
 */
#include "game/dressup/GoParent.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/template/ComponentFactory.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.hpp"
#include "engine/ui/LayoutController.hpp"
#include "engine/ui/ToggleGroup.hpp"
#include "game/data/GameDataTool.hpp"
#include "game/data/ShopListConfig.hpp"
#include "game/data/TypeConfig.hpp"
#include "game/data/RoleBodyData.hpp"
#include "game/dressup/TgItem.hpp"
#include "game/shell/Global.hpp"

#include <fmt/format.h>

namespace {

constexpr const char* kTag = "GoParent";

// Null when the category table is not loaded or has no row for the category; the methods below
// then leave that category out.
const TypeData* TypeOf(GoodsType gty) {
    auto* types = Global::GetData<TypeConfig>();
    return types ? types->GetDataByID(gty) : nullptr;
}

}  // namespace

void GoParent::LoadPools(GoParent& bar, const nlohmann::json& j, eng::TemplateContext& ctx) {
    PoolManager::Load(bar.typepool, j, "typepool", ctx);
    PoolManager::Load(bar.shoppool, j, "shoppool", ctx);
    PoolManager::Load(bar.colorpool, j, "colorpool", ctx);
}

void GoParent::Bind() {
    // Init calls this as well, so the lists are found whichever of Awake and Init runs first. The
    // flag is set before the search, so a missing part is logged once and not looked for again.
    if (bound_) return;
    bound_ = true;
    eng::Node& n = node();
    auto find = [&](const char* path) {
        eng::Node* c = n.Find(path);
        if (!c) eng::Log::Error(kTag, fmt::format("{} has no {}", n.name(), path));
        return c;
    };
    if (eng::Node* c = find("goBar")) goBar = eng::Ref<eng::Node>(c);
    if (eng::Node* c = find("goBar/typeList/content")) typeBar = eng::Ref<eng::ToggleGroup>(c->GetComponent<eng::ToggleGroup>());
    if (eng::Node* c = find("goBar/goodList/content")) goodBar = eng::Ref<eng::ToggleGroup>(c->GetComponent<eng::ToggleGroup>());
    if (eng::Node* c = find("goBar/goColorBar")) {
        goColorBar = eng::Ref<eng::CanvasGroup>(c->GetComponent<eng::CanvasGroup>());
        if (eng::Node* list = c->Find("colorList/content"))
            colorBar = eng::Ref<eng::ToggleGroup>(list->GetComponent<eng::ToggleGroup>());
    }
}

void GoParent::Awake() { Bind(); }

void GoParent::Init(const std::vector<GoodsType>& goods, PrimpType ptype, GoodsType defaultshow, SelectCall selectcall) {
    Bind();
    OnSelectToggle = std::move(selectcall);
    _curShowType = defaultshow;
    _primpType = ptype;
    _barStute = BarShowStute::Show;
    // State and node are set together, because ShowColorStute compares a request with this state
    // to choose between setting the strip at once and fading it.
    _colorBarStute = BarShowStute::Hide;
    if (goColorBar) goColorBar->node().SetActive(false);
    // An entry appears with its first dress, so a category whose lists are all closed or empty
    // gets none, and FreshTypes makes no tab for it.
    _dressupdic.Clear();
    auto* lists = Global::GetData<ShopListConfig>();
    for (GoodsType gty : goods) {
        if (!lists) break;
        for (const ShopListData* list : lists->GetDataListByType(gty)) {
            if (!list->IsOpen) continue;
            for (std::int32_t id : list->ListDressID) _dressupdic[gty][list->ID].push_back(id);
        }
    }
    FreshTypes();
}

// Returns null when the pool hands out no cell. The callers then leave the id out of their map, so
// the maps hold no null pointers.
TgItem* GoParent::TakeCell(PoolManager& pool, const std::string& name, const std::shared_ptr<TgItemData>& data) {
    TgItem* cell = pool.Get<TgItem>(data);
    if (!cell) return nullptr;
    cell->node().SetName(name);
    cell->node().SetActive(true);
    return cell;
}

void GoParent::FreshTypes() {
    // The map is emptied together with the pool, as its plain pointers refer to cells the pool
    // takes back.
    _dicTypeItem.Clear();
    typepool.Clear();
    for (const auto& [gty, lists] : _dressupdic) {
        if (!TypeOf(gty)) continue;
        auto data = std::make_shared<TgItemData>();
        data->typeID = gty;
        data->customType = CustomItemType::Type;
        data->tgGroup = typeBar;
        // The cell holds a plain pointer to the bar, so it must not call back once the bar is
        // gone.
        data->selCallBack = [this](TgItem* it, bool ison) { OnCustomItemCallBack(it, ison); };
        if (TgItem* cell = TakeCell(typepool, fmt::format("type_{}", static_cast<int>(gty)), data))
            _dicTypeItem[gty] = cell;
    }
    // Switching the default tab on with notification leads through its callback to OnSwitchType,
    // which builds the item and colour lists. If the default category has no tab, neither list is
    // built.
    if (TgItem** cell = _dicTypeItem.Find(_curShowType)) {
        // A tab already on would not notify: the lists of the category are built either way.
        if ((*cell)->IsOn())
            OnSwitchType(_curShowType);
        else
            (*cell)->SetToggle(true, false);
    } else {
        eng::Log::Warn(kTag, fmt::format("{} 没有默认分类 {}", node().name(), static_cast<int>(_curShowType)));
    }
}

// A multi-colour cell switched on is not itself passed on as a choice: it opens its swatches, and
// the swatch picked there comes back here as a RectBox and reaches the owner. A tab going off is
// ignored, since the tab going on does the rebuilding.
void GoParent::OnCustomItemCallBack(TgItem* item, bool ison) {
    if (!item || !item->Data()) return;
    switch (item->Data()->customType) {
        case CustomItemType::ColorFul: OnSwitchShopListItem(item, ison); break;
        case CustomItemType::Type:
            if (ison) OnSwitchType(item->Data()->typeID);
            break;
        case CustomItemType::Normal:
        case CustomItemType::RectBox:
            if (OnSelectToggle) OnSelectToggle(item, ison);
            break;
        default: break;
    }
}

void GoParent::OnSwitchType(GoodsType gty) {
    if (!TypeOf(gty)) return;
    TgItem** typeCell = _dicTypeItem.Find(gty);
    // Comes first because it fills _dicDressItem, which the lookup of the worn item's shop list
    // reads.
    FreshGoods(typeCell ? *typeCell : nullptr);
    const std::int32_t shop = GetShopListIDOnRoleDataByPart(gty);
    // 0 means that nothing is worn in this category, or that the worn dress is in none of its open
    // lists; either way there are no colours to show.
    if (shop <= 0) {
        FreshColor(nullptr);
        ShowColorStute(BarShowStute::Hide);
    } else {
        TgItem** shopCell = _dicShopListItem.Find(shop);
        FreshColor(shopCell ? *shopCell : nullptr);
        // FreshColor makes no swatches for a list that is not multi-colour, and an empty strip is
        // hidden.
        ShowColorStute(_dicItem.empty() ? BarShowStute::Hide : BarShowStute::Show);
    }
    // Set before the marking below, which reads it to find the category.
    _curShowType = gty;
    OnSelectDefaultItem();
}

void GoParent::FreshGoods(TgItem* item) {
    _dicShopListItem.Clear();
    _dicDressItem.clear();
    shoppool.Clear();
    if (!item || !item->Data()) return;
    const GoodsType gty = item->Data()->typeID;
    const TypeData* type = TypeOf(gty);
    auto* lists = Global::GetData<ShopListConfig>();
    if (!type || !lists) return;
    for (const ShopListData* list : lists->GetDataListByType(gty)) {
        if (!list->IsOpen) continue;
        // The cell stands for the first dress of its list, and front() on an empty list would be
        // undefined.
        if (list->ListDressID.empty()) {
            eng::Log::Warn(kTag, fmt::format("商品列表 {} 没有物品", list->ID));
            continue;
        }
        auto data = std::make_shared<TgItemData>();
        data->typeID = gty;
        data->shoplistID = list->ID;
        data->dressID = list->ListDressID.front();
        data->customType = type->IsColorful ? CustomItemType::ColorFul : CustomItemType::Normal;
        data->tgGroup = goodBar;
        data->selCallBack = [this](TgItem* it, bool ison) { OnCustomItemCallBack(it, ison); };
        if (TgItem* cell = TakeCell(shoppool, fmt::format("shop_{}", list->ID), data)) _dicShopListItem[list->ID] = cell;
        // Keeps the first entry for a dress that is in two lists. If list 7 holds 701 and 702,
        // both lead to 7, so wearing 702 marks the cell of list 7.
        for (std::int32_t id : list->ListDressID) _dicDressItem.emplace(id, list->ID);
    }
    // With switching off allowed, a tap on the chosen item takes it off; an IsOnlySwitch category
    // keeps its choice until another replaces it.
    if (goodBar) goodBar->allowSwitchOff = !type->IsOnlySwitch;
}

// Without an item, or with one whose list is not multi-colour, this just clears the old swatches.
void GoParent::FreshColor(TgItem* item) {
    _dicItem.Clear();
    colorpool.Clear();
    if (!item || !item->Data()) return;
    auto* lists = Global::GetData<ShopListConfig>();
    const ShopListData* list = lists ? lists->GetDataByID(item->Data()->shoplistID) : nullptr;
    if (!list || !list->IsColorful) return;
    for (std::int32_t id : list->ListDressID) {
        auto data = std::make_shared<TgItemData>();
        data->typeID = item->Data()->typeID;
        data->shoplistID = item->Data()->shoplistID;
        data->dressID = id;
        data->customType = CustomItemType::RectBox;
        data->tgGroup = colorBar;
        data->selCallBack = [this](TgItem* it, bool ison) { OnCustomItemCallBack(it, ison); };
        if (TgItem* cell = TakeCell(colorpool, fmt::format("color_{}", id), data)) _dicItem[id] = cell;
    }
    FitColorColumn();
}

void GoParent::FitColorColumn() {
    eng::CanvasGroup* group = goColorBar.Get();
    eng::Node* bar = goBar.Get();
    eng::Node* content = group ? group->node().Find("colorList/content") : nullptr;
    eng::Node* list = group ? group->node().Find("colorList") : nullptr;
    if (!bar || !content || !list || !content->GetComponent<eng::VerticalLayoutGroup>()) return;
    // A column as tall as its swatches, from the top of the bar down: a short one would otherwise
    // run the bar's whole height, mostly empty, over the character's hand. A long one stops at the
    // bar's height less its margins and scrolls.
    eng::LayoutRebuilder::ForceRebuild(*content);
    eng::Node& column = group->node();
    const float frame = column.Size().y - list->Size().y;  // the list's inset in the column
    const float tallest = bar->Size().y - kColorColumnMargin * 2;
    // With a bar 1000 high, margins of 60 leave 880. An inset of 40 and swatches 300 high give a
    // column of 340; swatches 2000 high give 880. The lower bound of 0 covers a bar shorter than
    // its two margins.
    column.rect.sizeDelta.y = std::max(0.f, std::min(tallest, content->Size().y + frame));
}

// 0 stands for nothing worn, and also for a bar without wornRole or a character without a record.
std::int32_t GoParent::GetDressIDOnRoleDataByPart(GoodsType gty) const {
    auto data = wornRole ? wornRole() : nullptr;
    return data ? data->dicBodyID.Get(gty, 0) : 0;
}

std::int32_t GoParent::GetShopListIDOnRoleDataByPart(GoodsType gty) const {
    const std::int32_t worn = GetDressIDOnRoleDataByPart(gty);
    if (worn <= 0) return 0;
    auto it = _dicDressItem.find(worn);
    return it == _dicDressItem.end() ? 0 : it->second;
}

// Marks the cells without notification, since otherwise showing a tab would put the worn item on
// again. With 702 worn from list 7, swatch 702 and cell 7 go on and the others off; with nothing
// worn no id matches and the toggles go off.
void GoParent::OnSelectDefaultItem() {
    const TypeData* type = TypeOf(_curShowType);
    if (!type) return;
    const std::int32_t worn = GetDressIDOnRoleDataByPart(_curShowType);
    auto it = _dicDressItem.find(worn);
    const std::int32_t shop = it == _dicDressItem.end() ? 0 : it->second;
    if (type->IsColorful)
        for (auto& [id, cell] : _dicItem) cell->SetToggle(id == worn, true);
    for (auto& [id, cell] : _dicShopListItem) cell->SetToggle(id == shop, true);
}

void GoParent::OnSwitchShopListItem(TgItem* item, bool ison) {
    if (!item || !item->Data()) return;
    auto* lists = Global::GetData<ShopListConfig>();
    const ShopListData* list = lists ? lists->GetDataByID(item->Data()->shoplistID) : nullptr;
    if (!list) return;
    // Rebuilt before the selection below, which looks for its swatch in _dicItem.
    FreshColor(item);
    const std::int32_t first = GameDataTool::GetFirstUnlockDressInShopList(list->ID);
    if (ison) {
        ShowColorStute(BarShowStute::Show);
        // Notifies on purpose: the swatch runs its own dressing path, and that is what puts the
        // item on. With no unlocked dress in the list, the strip opens without a choice.
        if (first > 0)
            if (TgItem** cell = _dicItem.Find(first)) (*cell)->SetToggle(true, false);
        return;
    }
    // Switching the item off is passed on just when the character wears something of this
    // category; otherwise there is nothing to take off.
    if (GetDressIDOnRoleDataByPart(list->GoodsTy) > 0 && OnSelectToggle) OnSelectToggle(item, false);
    ShowColorStute(BarShowStute::Hide);
}

void GoParent::ReFreshListBar() { OnSwitchType(_curShowType); }

// pos is the place on screen and dispos the one outside it. The running slide is stopped first, so
// that two tweens do not move the bar at once.
void GoParent::SlideBar(BarShowStute stute, eng::Vec2 pos, eng::Vec2 dispos) {
    eng::Node* bar = goBar.Get();
    if (!bar) return;
    if (barTween_) barTween_->Kill();
    barTween_.reset();
    // The state changes when a slide ends. A show requested halfway through a hide therefore still
    // finds Show here and puts the bar back at once instead of sliding it.
    if (stute == _barStute) {
        bar->rect.anchoredPosition = stute == BarShowStute::Show ? pos : dispos;
        bar->SetActive(stute == BarShowStute::Show);
        node().SetActive(stute == BarShowStute::Show);
        return;
    }
    node().SetActive(true);
    bar->SetActive(true);
    // The tween may finish after the bar is gone, so its callbacks go through a reference they can
    // test.
    eng::Ref<GoParent> self(this);
    if (stute == BarShowStute::Show) {
        bar->rect.anchoredPosition = dispos;
        barTween_ = eng::Tween::AnchorPosTo(bar, pos, kSlideTime)->SetEase(eng::Ease::OutCubic)->OnComplete([self] {
            if (GoParent* b = self.Get()) b->_barStute = BarShowStute::Show;
        });
    } else {
        barTween_ = eng::Tween::AnchorPosTo(bar, dispos, kSlideTime)->SetEase(eng::Ease::InCubic)->OnComplete([self] {
            if (GoParent* b = self.Get()) {
                b->_barStute = BarShowStute::Hide;
                if (b->goBar) b->goBar->SetActive(false);
            }
        });
    }
}

// Works as SlideBar does, with alpha in place of position. Moving between two items with the strip
// fully shown sets alpha to 1 without a new fade, while a second show during the first fade-in
// starts again from 0.
void GoParent::ShowColorStute(BarShowStute stute) {
    eng::CanvasGroup* group = goColorBar.Get();
    if (!group) return;
    if (showTween) showTween->Kill();
    showTween.reset();
    if (stute == _colorBarStute) {
        group->alpha = stute == BarShowStute::Show ? 1.f : 0.f;
        group->node().SetActive(stute == BarShowStute::Show);
        return;
    }
    group->node().SetActive(true);
    eng::Ref<GoParent> self(this);
    if (stute == BarShowStute::Show) {
        group->alpha = 0;
        showTween = eng::Tween::FadeTo(group, 1.f, kSlideTime)->OnComplete([self] {
            if (GoParent* b = self.Get()) b->_colorBarStute = BarShowStute::Show;
        });
    } else {
        showTween = eng::Tween::FadeTo(group, 0.f, kSlideTime)->OnComplete([self] {
            if (GoParent* b = self.Get()) {
                b->_colorBarStute = BarShowStute::Hide;
                if (b->goColorBar) b->goColorBar->node().SetActive(false);
            }
        });
    }
}
