#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"
#include "game/data/CatalogEnums.hpp"
#include "game/data/GoodsType.hpp"
#include "game/data/OrderedMap.hpp"
#include "game/data/UiEnums.hpp"
#include "game/shell/PoolManager.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace eng {
class CanvasGroup;
class ComponentFactory;
class Node;
class TemplateContext;
class ToggleGroup;
class Tweener;
}  // namespace eng
class RoleBodyData;
class TgItem;

/// A category bar: the category list, the item list of the category shown and the colour list of
/// the multi-colour item chosen, each a toggle group of pooled cells. The toggles always show what
/// the character wears; the bar passes item choices on to the studio.
class GoParent : public eng::Component {
public:
    static constexpr const char* kClassName = "GoParent";
    const char* TypeName() const override { return kClassName; }
    using SelectCall = std::function<void(TgItem*, bool)>;
    /// What the character wears now, asked of the screen that owns the bar (null: nothing worn).
    using WornRoleCall = std::function<std::shared_ptr<RoleBodyData>()>;
    static constexpr float kSlideTime = 0.5f;

    PoolManager typepool, shoppool, colorpool;
    eng::Ref<eng::ToggleGroup> typeBar, goodBar, colorBar;
    eng::Ref<eng::Node> goBar;
    eng::Ref<eng::CanvasGroup> goColorBar;

    BarShowStute _barStute = BarShowStute::Show;
    BarShowStute _colorBarStute = BarShowStute::Hide;
    GoodsType _curShowType = GoodsType::Body;
    PrimpType _primpType = PrimpType::DressUp;
    SelectCall OnSelectToggle;
    WornRoleCall wornRole;
    OrderedMap<GoodsType, OrderedMap<std::int32_t, std::vector<std::int32_t>>> _dressupdic;
    OrderedMap<GoodsType, TgItem*> _dicTypeItem;
    OrderedMap<std::int32_t, TgItem*> _dicShopListItem;
    OrderedMap<std::int32_t, TgItem*> _dicItem;
    std::map<std::int32_t, std::int32_t> _dicDressItem;
    std::shared_ptr<eng::Tweener> showTween;

    /// Finds the lists below the bar; reported once when the template lacks one.
    void Awake() override;

    virtual void Init(const std::vector<GoodsType>& goods, PrimpType ptype, GoodsType defaultshow, SelectCall selectcall);
    virtual void FreshTypes();
    virtual void FreshGoods(TgItem* item);
    virtual void FreshColor(TgItem* item);
    /// Sizes a vertical colour column to its swatches (nothing for a row).
    void FitColorColumn();
    /// Room kept above and below the colour column within the bar.
    static constexpr float kColorColumnMargin = 60.f;
    virtual void SetListBarShowStute(BarShowStute stute) { (void)stute; }
    virtual void ShowColorStute(BarShowStute stute);
    virtual void ReFreshListBar();

    std::int32_t GetDressIDOnRoleDataByPart(GoodsType gty) const;
    std::int32_t GetShopListIDOnRoleDataByPart(GoodsType gty) const;
    void OnCustomItemCallBack(TgItem* item, bool ison);
    void OnSwitchType(GoodsType gty);
    void OnSelectDefaultItem();
    void OnSwitchShopListItem(TgItem* item, bool ison);

    /// Template members shared by both bars: the three pools.
    static void LoadPools(GoParent& bar, const nlohmann::json& j, eng::TemplateContext& ctx);

protected:
    void SlideBar(BarShowStute stute, eng::Vec2 pos, eng::Vec2 dispos);
    std::shared_ptr<eng::Tweener> barTween_;

private:
    TgItem* TakeCell(PoolManager& pool, const std::string& name, const std::shared_ptr<class TgItemData>& data);
    void Bind();
    bool bound_ = false;
};
