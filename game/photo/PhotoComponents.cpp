/*
 * Tells the component factory how to set up the photo components from JSON templates. Each
 * Register call pairs a class name with a loader that copies the template's settings into the new
 * object. The child nodes that GalleryView and PhotoBar use are not read here; those come from
 * their DeclareBindings.
 */
#include "game/photo/PhotoComponents.hpp"

#include "engine/template/ComponentFactory.hpp"
#include "engine/template/Template.hpp"
#include "game/photo/CustImage.hpp"
#include "game/photo/DecorateItem.hpp"
#include "game/photo/LoadImageHelper.hpp"
#include "game/photo/LoadImageTest.hpp"
#include "game/photo/GalleryView.hpp"
#include "game/photo/PhotoBar.hpp"
#include "game/photo/PhotoItem.hpp"
#include "game/photo/PhotoView.hpp"
#include "game/photo/SelectedController.hpp"
#include "game/photo/TouchController.hpp"

#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

#include <nlohmann/json.hpp>

void RegisterPhotoComponents(eng::ComponentFactory& f) {
    f.Register<PhotoView>(PhotoView::kClassName, [](PhotoView& v, const nlohmann::json& j, eng::TemplateContext& ctx) {
        PoolManager::Load(v.customItemPool, j, "customItemPool", ctx);
        PoolManager::Load(v.decoPool, j, "decoPool", ctx);
    });
    // Registered by name alone, with no settings read from the template.
    f.Register<DecorateItem>(DecorateItem::kClassName, {});
    f.Register<CustImage>(CustImage::kClassName, [](CustImage& c, const nlohmann::json& j, eng::TemplateContext& ctx) {
        eng::LoadScanLineImage(c, j, ctx);
    });
    f.Register<LoadImageHelper>(LoadImageHelper::kClassName,
                                [](LoadImageHelper& h, const nlohmann::json& j, eng::TemplateContext&) {
                                    // The current value is passed as the fallback, so a template
                                    // without the key keeps the default from the class.
                                    h.defaultUrl = eng::JsonString(j, "defaultUrl", h.defaultUrl);
                                });
    f.Register<LoadImageTest>(LoadImageTest::kClassName, [](LoadImageTest& t, const nlohmann::json& j, eng::TemplateContext& ctx) {
        // Without a "url" key the panel keeps "DressUp/Dress/dress_1_1_1.png".
        t.url = eng::JsonString(j, "url", t.url);
        // These references are handed to the context to be filled in, so the loader must not use
        // them itself. LoadImageTest::Start does nothing while btnLoadImg is empty.
        ctx.DeferRef<eng::Image>(j, "image", "Image", t.node(), t.image);
        ctx.DeferRef<eng::Button>(j, "btnLoadImg", "Button", t.node(), t.btnLoadImg);
        ctx.DeferRef<eng::Text>(j, "TisText", "Text", t.node(), t.TisText);
    });
    f.Register<GalleryView>(GalleryView::kClassName, [](GalleryView& v, const nlohmann::json& j, eng::TemplateContext& ctx) {
        // The keys must match the template's spelling, which here is the same as the field names.
        PoolManager::Load(v.photoBarPool, j, "photoBarPool", ctx);
        PoolManager::Load(v.photoItemPool, j, "photoItemPool", ctx);
        PoolManager::Load(v.decoPool, j, "decoPool", ctx);
    });
    f.Register<PhotoBar>(PhotoBar::kClassName, [](PhotoBar& v, const nlohmann::json& j, eng::TemplateContext& ctx) {
        // Each album has a slot pool of its own, apart from the gallery's pool of the same name.
        // Removing a photo depends on this: the pool that handed out a slot shows which list the
        // slot belongs to.
        PoolManager::Load(v.photoItemPool, j, "photoItemPool", ctx);
    });
    f.Register<PhotoItem>(PhotoItem::kClassName, [](PhotoItem& v, const nlohmann::json& j, eng::TemplateContext& ctx) {
        PoolManager::Load(v.decoPool, j, "decoPool", ctx);
    });
    f.Register<SelectedController>(SelectedController::kClassName,
                                   [](SelectedController& c, const nlohmann::json& j, eng::TemplateContext&) {
                                       // Either limit can be given alone; the other keeps its
                                       // class default.
                                       c.minScale = eng::JsonFloat(j, "minScale", c.minScale);
                                       c.maxScale = eng::JsonFloat(j, "maxScale", c.maxScale);
                                   });
    // Has its own pair of limits, read separately from those of SelectedController, so a template
    // that changes one pair leaves the other as it is.
    f.Register<TouchController>(TouchController::kClassName,
                                [](TouchController& c, const nlohmann::json& j, eng::TemplateContext&) {
                                    c.minScale = eng::JsonFloat(j, "minScale", c.minScale);
                                    c.maxScale = eng::JsonFloat(j, "maxScale", c.maxScale);
                                });
}
