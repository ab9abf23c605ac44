/*
 * Registers five component types under their class names. The two bars add a load function that
 * reads their cell pools from the JSON through GoParent::LoadPools, since the pools live in the
 * base class they share.
 */
#include "game/dressup/DressupComponents.hpp"

#include "engine/template/ComponentFactory.hpp"
#include "game/dressup/CustomItem.hpp"
#include "game/dressup/DressUpView.hpp"
#include "game/dressup/GoDressUp.hpp"
#include "game/dressup/GoMakeUp.hpp"
#include "game/dressup/TgItem.hpp"

void RegisterDressupComponents(eng::ComponentFactory& f) {
    f.Register<DressUpView>(DressUpView::kClassName, {});
    f.Register<TgItem>(TgItem::kClassName, {});
    f.Register<CustomItem>(CustomItem::kClassName, {});
    f.Register<GoDressUp>(GoDressUp::kClassName, [](GoDressUp& bar, const nlohmann::json& j, eng::TemplateContext& ctx) {
        GoParent::LoadPools(bar, j, ctx);
    });
    f.Register<GoMakeUp>(GoMakeUp::kClassName, [](GoMakeUp& bar, const nlohmann::json& j, eng::TemplateContext& ctx) {
        GoParent::LoadPools(bar, j, ctx);
    });
}
