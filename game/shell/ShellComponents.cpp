/*
 * Ties shell component classes to the loaders that fill them from template JSON.
 * RegisterShellComponents passes the factory a class name and a loader for each type; the loader
 * copies settings into the component, hands pool members to PoolManager::Load, or does nothing for
 * types registered through RegisterPlain. GameHub has the longest loader, LoadViewCache, which
 * checks its list entry by entry and reports bad ones through the template context.
 */
#include "game/shell/ShellComponents.hpp"

#include "engine/core/Log.hpp"
#include "engine/template/ComponentFactory.hpp"
#include "game/shell/AnimTool.hpp"
#include "game/shell/AudioTool.hpp"
#include "game/shell/AudioView.hpp"
#include "game/shell/ClickEffView.hpp"
#include "game/shell/GameHub.hpp"
#include "game/shell/LoadingView.hpp"
#include "game/shell/Rotation.hpp"
#include "game/shell/ScreenClickEffect.hpp"
#include "game/shell/TextTool.hpp"
#include "game/shell/TouchEvent.hpp"
#include "game/shell/test_mask.hpp"

namespace {

// Accepts a layer as a name or as an integer. An integer must equal one of kViewDepthsByValue, so
// an unlisted number is refused instead of being cast to a ViewDepth that does not exist. A number
// written with a fraction, such as 2.0, is not an integer to the JSON library and is refused too.
bool ReadDepth(const nlohmann::json& j, ViewDepth& out) {
    if (j.is_string()) return ViewDepthFromName(j.get<std::string>(), out);
    if (j.is_number_integer()) {
        int value = j.get<int>();
        for (ViewDepth d : kViewDepthsByValue)
            if (int(d) == value) {
                out = d;
                return true;
            }
    }
    return false;
}

// Appends the valid entries to hub._viewCache in list order. A missing member is allowed and
// leaves the cache as it was; a bad entry is reported and skipped, and the entries after it still
// load.
void LoadViewCache(GameHub& hub, const nlohmann::json& j, eng::TemplateContext& ctx) {
    auto it = j.find("_viewCache");
    if (it == j.end()) return;
    if (!it->is_array()) {
        ctx.Error(hub.node(), "'_viewCache' must be a list");
        return;
    }
    for (const auto& entry : *it) {
        ViewConfig config;
        // An entry that is not an object gets an empty name here, so it takes the same error path
        // as one without "_view".
        config._view = entry.is_object() ? eng::JsonString(entry, "_view") : "";
        if (config._view.empty()) {
            ctx.Error(hub.node(), "a '_viewCache' entry without '_view'");
            continue;
        }
        // The contains test must come first: entry is const, and operator[] on a const JSON object
        // requires the key to exist.
        if (!entry.contains("_depth") || !ReadDepth(entry["_depth"], config._depth)) {
            ctx.Error(hub.node(), fmt::format("'_viewCache' entry {}: '_depth' is not a layer", config._view));
            continue;
        }
        hub._viewCache.push_back(std::move(config));
    }
}

// For components that take no settings from the template: the loader is empty, so members in their
// JSON are ignored.
template <class T>
void RegisterPlain(eng::ComponentFactory& f) {
    f.Register<T>(T::kClassName, [](T&, const nlohmann::json&, eng::TemplateContext&) {});
}

}  // namespace

void RegisterShellComponents(eng::ComponentFactory& f) {
    f.Register<GameHub>(GameHub::kClassName, LoadViewCache);
    f.Register<LoadingView>(LoadingView::kClassName, [](LoadingView& v, const nlohmann::json& j, eng::TemplateContext&) {
        // The field's current value is passed as the fallback, so the default set in the class
        // stays in one place.
        v.deferredBackground = eng::JsonString(j, "deferredBackground", v.deferredBackground);
    });
    RegisterPlain<ClickEffView>(f);
    RegisterPlain<TouchEvent>(f);
    RegisterPlain<AnimTool>(f);
    RegisterPlain<AudioTool>(f);
    f.Register<AudioView>(AudioView::kClassName, [](AudioView& v, const nlohmann::json& j, eng::TemplateContext& ctx) {
        // The pool is a field of the component, which keeps its address valid until PoolManager
        // resolves the parent path.
        PoolManager::Load(v.audio_pool, j, "audio_pool", ctx);
    });
    f.Register<ScreenClickEffect>(ScreenClickEffect::kClassName,
                                  [](ScreenClickEffect& c, const nlohmann::json& j, eng::TemplateContext& ctx) {
                                      PoolManager::Load(c.clickEffPool, j, "clickEffPool", ctx);
                                  });
    f.Register<TextTool>(TextTool::kClassName, [](TextTool& t, const nlohmann::json& j, eng::TemplateContext&) {
        t.strCode = eng::JsonString(j, "strCode", t.strCode);
    });
    f.Register<Rotation>(Rotation::kClassName, [](Rotation& r, const nlohmann::json& j, eng::TemplateContext&) {
        r.Speed = eng::JsonFloat(j, "Speed", r.Speed);
        r.Direction = eng::JsonVec3(j, "Direction", r.Direction);
    });
    f.Register<test_mask>(test_mask::kClassName, [](test_mask& m, const nlohmann::json& j, eng::TemplateContext&) {
        // Names and numbers get fixed fallbacks that replace the initial field values; only the
        // colour propertiesSet4 falls back to its own.
        m.propertiesName1 = eng::JsonString(j, "propertiesName1");
        m.propertiesSet1 = eng::JsonFloat(j, "propertiesSet1", 0);
        m.propertiesName2 = eng::JsonString(j, "propertiesName2");
        m.propertiesSet2 = eng::JsonFloat(j, "propertiesSet2", 0);
        m.propertiesName3 = eng::JsonString(j, "propertiesName3");
        m.propertiesSet3 = eng::JsonFloat(j, "propertiesSet3", 0);
        m.propertiesName4 = eng::JsonString(j, "propertiesName4");
        m.propertiesSet4 = eng::JsonColor(j, "propertiesSet4", m.propertiesSet4);
    });
}
