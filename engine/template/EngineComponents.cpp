/*
 * Teaches the component factory to fill canvases, images and texts from a template's JSON.
 * Registration first pulls in the widget and media loaders, then adds a loader for each type
 * handled here. When a node is built, the factory adds the component and passes it to its loader,
 * which copies JSON members into fields. Where a field's current value is the fallback, an absent
 * key leaves the component's own default in place.
 */
#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/render/Resources.hpp"
#include "engine/template/ComponentFactory.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

namespace eng {
namespace {

void LoadGraphic(Graphic& g, const nlohmann::json& j) {
    g.color = JsonColor(j, "color", g.color);
    g.raycastTarget = JsonBool(j, "raycast", g.raycastTarget);
}

// The matching index is cast straight to TextAnchor, so the names must stay in the enum's order:
// "LowerCenter" is index 7 and becomes TextAnchor(7). An empty or unknown name gives the fallback,
// with no error.
TextAnchor ParseAnchor(const std::string& s, TextAnchor fallback) {
    static const char* names[] = {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                  "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
    for (int i = 0; i < 9; ++i)
        if (s == names[i]) return TextAnchor(i);
    return fallback;
}

}  // namespace

void RegisterEngineComponents(ComponentFactory& f) {
    RegisterWidgetComponents(f);
    RegisterMediaComponents(f);
    f.Register<Canvas>("Canvas", [](Canvas& c, const nlohmann::json& j, TemplateContext&) {
        c.sortingOrder = JsonInt(j, "sortingOrder", c.sortingOrder);
        c.overrideSorting = JsonBool(j, "overrideSorting", c.overrideSorting);
    });
    f.Register<CanvasScaler>("CanvasScaler", [](CanvasScaler& c, const nlohmann::json& j, TemplateContext&) {
        c.referenceResolution = JsonVec2(j, "referenceResolution", c.referenceResolution);
    });
    f.Register<CanvasGroup>("CanvasGroup", [](CanvasGroup& g, const nlohmann::json& j, TemplateContext&) {
        g.alpha = JsonFloat(j, "alpha", g.alpha);
        g.interactable = JsonBool(j, "interactable", g.interactable);
        g.blocksRaycasts = JsonBool(j, "blocksRaycasts", g.blocksRaycasts);
        g.ignoreParentGroups = JsonBool(j, "ignoreParentGroups", g.ignoreParentGroups);
    });
    f.Register<Image>("Image", [](Image& img, const nlohmann::json& j, TemplateContext& ctx) {
        LoadGraphic(img, j);
        // An absent or empty name keeps the sprite the image already has; a name that fails to
        // load leaves it null and reports an error.
        std::string sprite = JsonString(j, "sprite");
        if (!sprite.empty()) {
            img.sprite = Resources::LoadSprite(sprite, false);
            if (!img.sprite) ctx.Error(img.node(), fmt::format("missing sprite '{}'", sprite));
        }
        // The image's earlier type has no say here: an absent key or an unlisted word gives
        // Simple, silently. The fill method below falls back to Horizontal in the same way.
        std::string type = JsonString(j, "imageType", "Simple");
        img.type = type == "Sliced" ? ImageType::Sliced : type == "Filled" ? ImageType::Filled
                 : type == "Tiled"  ? ImageType::Tiled : ImageType::Simple;
        std::string fill = JsonString(j, "fillMethod", "Horizontal");
        img.fillMethod = fill == "Vertical"    ? FillMethod::Vertical
                         : fill == "Radial90"  ? FillMethod::Radial90
                         : fill == "Radial180" ? FillMethod::Radial180
                         : fill == "Radial360" ? FillMethod::Radial360 : FillMethod::Horizontal;
        img.fillAmount = JsonFloat(j, "fillAmount", img.fillAmount);
        img.fillOrigin = JsonInt(j, "fillOrigin", img.fillOrigin);
        img.fillClockwise = JsonBool(j, "fillClockwise", img.fillClockwise);
        img.preserveAspect = JsonBool(j, "preserveAspect", img.preserveAspect);
        // Comes last, when the sprite is in place and the template's rect has already been applied
        // to the node.
        if (JsonBool(j, "nativeSize", false)) img.SetNativeSize();
    });
    f.Register<Text>("Text", [](Text& t, const nlohmann::json& j, TemplateContext&) {
        LoadGraphic(t, j);
        t.SetText(JsonString(j, "text", t.text()));
        t.fontSize = JsonInt(j, "fontSize", t.fontSize);
        t.bold = JsonBool(j, "bold", t.bold);
        t.alignment = ParseAnchor(JsonString(j, "alignment"), t.alignment);
        t.wrap = JsonBool(j, "wrap", t.wrap);
        t.lineSpacing = JsonFloat(j, "lineSpacing", t.lineSpacing);
        t.bestFit = JsonBool(j, "bestFit", t.bestFit);
        t.minSize = JsonInt(j, "minSize", t.minSize);
    });
}

}  // namespace eng
