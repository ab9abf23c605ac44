/*
 * Fills buttons, toggles, input fields, scroll views, layout groups and sizing helpers from
 * template JSON. Plain values are copied into the component at once, while references to other
 * nodes are queued on the template context, because the nodes they name may not exist yet. Queued
 * callbacks hold references to the component, so it must stay alive and in place until the context
 * runs them. A toggle's state and a field's text depend on such links and are queued after them.
 * Unknown enumeration names and malformed padding are reported, and the current value is kept.
 */
#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/template/ComponentFactory.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/ContentSizeFitter.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/GridLayoutGroup.hpp"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/LayoutElement.hpp"
#include "engine/ui/RectMask.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/ToggleGroup.hpp"

#include <functional>
#include <initializer_list>
#include <utility>

namespace eng {
namespace {

using nlohmann::json;

/// An enumeration member by name; an unknown name is a template error and keeps `fallback`.
template <class E>
E JsonEnum(const json& j, const char* key, std::initializer_list<std::pair<const char*, E>> names, E fallback,
           const Node& at, TemplateContext& ctx) {
    // An absent key is silent, but a JSON null or a number counts as a wrong value and reaches the
    // error below.
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (it->is_string()) {
        std::string s = it->get<std::string>();
        for (auto& [name, value] : names)
            if (s == name) return value;
    }
    std::string allowed;
    for (auto& [name, value] : names) allowed += allowed.empty() ? name : std::string(", ") + name;
    // Names are listed in the order given, and dump() keeps a string's quotes: 'transition' must
    // be one of ColorTint, None, not "Fade".
    ctx.Error(at, fmt::format("'{}' must be one of {}, not {}", key, allowed, it->dump()));
    return fallback;
}

// Names are paired with values explicitly, so this does not rely on the order of the enum, and a
// misspelt name is reported.
TextAnchor JsonAnchor(const json& j, const char* key, TextAnchor fallback, const Node& at, TemplateContext& ctx) {
    return JsonEnum<TextAnchor>(j, key,
                                {{"UpperLeft", TextAnchor::UpperLeft}, {"UpperCenter", TextAnchor::UpperCenter},
                                 {"UpperRight", TextAnchor::UpperRight}, {"MiddleLeft", TextAnchor::MiddleLeft},
                                 {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
                                 {"LowerLeft", TextAnchor::LowerLeft}, {"LowerCenter", TextAnchor::LowerCenter},
                                 {"LowerRight", TextAnchor::LowerRight}},
                                fallback, at, ctx);
}

/// Padding as one number, [left, right, top, bottom] or {"left", "right", "top", "bottom"}.
RectOffset JsonPadding(const json& j, const char* key, RectOffset fallback, const Node& at, TemplateContext& ctx) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (it->is_number()) {
        float v = it->get<float>();
        return {v, v, v, v};
    }
    // The entries are checked before they are converted; a list of another length, or with a
    // non-number in it, falls through to the error.
    if (it->is_array() && it->size() == 4 && (*it)[0].is_number() && (*it)[1].is_number() && (*it)[2].is_number() &&
        (*it)[3].is_number())
        return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(), (*it)[3].get<float>()};
    // An object may name just some sides: {"left": 4} changes the left and takes the other three
    // from the fallback.
    if (it->is_object())
        return {JsonFloat(*it, "left", fallback.left), JsonFloat(*it, "right", fallback.right),
                JsonFloat(*it, "top", fallback.top), JsonFloat(*it, "bottom", fallback.bottom)};
    ctx.Error(at, fmt::format("'{}' must be a number, [left, right, top, bottom] or an object", key));
    return fallback;
}

// Shared by buttons, toggles and input fields; the latter two go on to read members of their own.
void LoadSelectable(Selectable& s, const json& j, TemplateContext& ctx) {
    s.interactable = JsonBool(j, "interactable", s.interactable);
    s.transition = JsonEnum<Transition>(j, "transition", {{"ColorTint", Transition::ColorTint}, {"None", Transition::None}},
                                        s.transition, s.node(), ctx);
    s.colors.normal = JsonColor(j, "normalColor", s.colors.normal);
    s.colors.pressed = JsonColor(j, "pressedColor", s.colors.pressed);
    s.colors.disabled = JsonColor(j, "disabledColor", s.colors.disabled);
    // The check is for presence, so null and absent differ: null sets the target to nothing, while
    // an absent key selects the graphic on the widget's own node.
    if (j.contains("targetGraphic")) {
        // "image or text" is only wording for the error message; the lookup itself is for the
        // common type Graphic.
        ctx.DeferComponent<Graphic>(j, "targetGraphic", "image or text", s.node(), [&s](Graphic* g) { s.targetGraphic = Ref<Graphic>(g); });
    } else {
        // By default the widget tints the graphic on its own node, which may be listed after it.
        ctx.Defer([&s] { s.targetGraphic = Ref<Graphic>(s.node().GetComponent<Graphic>()); });
    }
}

// Takes the common base, so the horizontal and vertical groups read the same keys. Spacing is one
// number here, against a vector in the grid.
void LoadHorizontalOrVertical(HorizontalOrVerticalLayoutGroup& g, const json& j, TemplateContext& ctx) {
    g.padding = JsonPadding(j, "padding", g.padding, g.node(), ctx);
    g.spacing = JsonFloat(j, "spacing", g.spacing);
    g.childAlignment = JsonAnchor(j, "childAlignment", g.childAlignment, g.node(), ctx);
    g.childControlWidth = JsonBool(j, "childControlWidth", g.childControlWidth);
    g.childControlHeight = JsonBool(j, "childControlHeight", g.childControlHeight);
    g.childForceExpandWidth = JsonBool(j, "childForceExpandWidth", g.childForceExpandWidth);
    g.childForceExpandHeight = JsonBool(j, "childForceExpandHeight", g.childForceExpandHeight);
    g.reverseArrangement = JsonBool(j, "reverseArrangement", g.reverseArrangement);
}

ContentSizeFitter::FitMode JsonFit(const json& j, const char* key, ContentSizeFitter::FitMode fallback, const Node& at,
                                   TemplateContext& ctx) {
    using F = ContentSizeFitter::FitMode;
    return JsonEnum<F>(j, key,
                       {{"Unconstrained", F::Unconstrained}, {"MinSize", F::MinSize}, {"PreferredSize", F::PreferredSize}},
                       fallback, at, ctx);
}

}  // namespace

// The strings registered here are the "type" values that templates use, so renaming one makes
// templates that still use the old name report an unknown component type.
void RegisterWidgetComponents(ComponentFactory& f) {
    f.Register<Button>("Button", [](Button& b, const json& j, TemplateContext& ctx) { LoadSelectable(b, j, ctx); });

    f.Register<Toggle>("Toggle", [](Toggle& t, const json& j, TemplateContext& ctx) {
        LoadSelectable(t, j, ctx);
        // With null in the JSON the setter receives a null pointer; with no key it is not called
        // at all.
        ctx.DeferComponent<Graphic>(j, "graphic", "image or text", t.node(), [&t](Graphic* g) { t.SetGraphic(g); });
        ctx.DeferComponent<ToggleGroup>(j, "group", "ToggleGroup", t.node(), [&t](ToggleGroup* g) { t.SetGroup(g); });
        // The value is applied last, once the group is known, so that the group sees it.
        bool on = JsonBool(j, "isOn", false);
        // `on` is captured by value because the loader has returned by the time this runs. It is
        // applied even when "isOn" is absent, as false.
        ctx.Defer([&t, on] { t.SetIsOnWithoutNotify(on); });
    });

    f.Register<ToggleGroup>("ToggleGroup", [](ToggleGroup& g, const json& j, TemplateContext&) {
        g.allowSwitchOff = JsonBool(j, "allowSwitchOff", g.allowSwitchOff);
    });

    f.Register<InputField>("InputField", [](InputField& in, const json& j, TemplateContext& ctx) {
        LoadSelectable(in, j, ctx);
        // A negative limit is raised to 0, so -5 is stored as 0.
        in.characterLimit = std::max(0, JsonInt(j, "characterLimit", in.characterLimit));
        in.multiLine = JsonBool(j, "multiLine", in.multiLine);
        ctx.DeferComponent<Text>(j, "textComponent", "Text", in.node(), [&in](Text* t) { in.textComponent = Ref<Text>(t); });
        ctx.DeferComponent<Graphic>(j, "placeholder", "image or text", in.node(), [&in](Graphic* g) { in.placeholder = Ref<Graphic>(g); });
        std::string text = JsonString(j, "text");
        // Queued after the link to the text component, so that the field has it when the text is
        // set. An absent "text" still sets an empty string.
        ctx.Defer([&in, text] { in.SetTextWithoutNotify(text); });
    });

    f.Register<ScrollRect>("ScrollRect", [](ScrollRect& s, const json& j, TemplateContext& ctx) {
        using M = ScrollRect::MovementType;
        s.horizontal = JsonBool(j, "horizontal", s.horizontal);
        s.vertical = JsonBool(j, "vertical", s.vertical);
        s.movementType = JsonEnum<M>(j, "movementType", {{"Clamped", M::Clamped}, {"Unrestricted", M::Unrestricted}},
                                     s.movementType, s.node(), ctx);
        s.inertia = JsonBool(j, "inertia", s.inertia);
        s.decelerationRate = JsonFloat(j, "decelerationRate", s.decelerationRate);
        // Any node will do as content or viewport, so the node itself is linked and no component
        // is looked up.
        ctx.DeferNode(j, "content", s.node(), [&s](Node* n) { s.content = Ref<Node>(n); });
        ctx.DeferNode(j, "viewport", s.node(), [&s](Node* n) { s.viewport = Ref<Node>(n); });
        // Only a missing key is reported here; a null or a bad path passes this check and is left
        // to the deferred link. The component stays on the node either way.
        if (!j.contains("content")) ctx.Error(s.node(), "a ScrollRect needs 'content'");
    });

    // There is nothing to read: the factory's wrapper skips an empty loader, so the component is
    // just added with its defaults.
    f.Register<RectMask>("RectMask", nullptr);

    f.Register<HorizontalLayoutGroup>("HorizontalLayoutGroup",
                                      [](HorizontalLayoutGroup& g, const json& j, TemplateContext& ctx) {
                                          LoadHorizontalOrVertical(g, j, ctx);
                                      });
    f.Register<VerticalLayoutGroup>("VerticalLayoutGroup", [](VerticalLayoutGroup& g, const json& j, TemplateContext& ctx) {
        LoadHorizontalOrVertical(g, j, ctx);
    });

    f.Register<GridLayoutGroup>("GridLayoutGroup", [](GridLayoutGroup& g, const json& j, TemplateContext& ctx) {
        using G = GridLayoutGroup;
        g.padding = JsonPadding(j, "padding", g.padding, g.node(), ctx);
        g.cellSize = JsonVec2(j, "cellSize", g.cellSize);
        g.spacing = JsonVec2(j, "spacing", g.spacing);
        g.childAlignment = JsonAnchor(j, "childAlignment", g.childAlignment, g.node(), ctx);
        g.startCorner = JsonEnum<G::Corner>(j, "startCorner",
                                            {{"UpperLeft", G::Corner::UpperLeft}, {"UpperRight", G::Corner::UpperRight},
                                             {"LowerLeft", G::Corner::LowerLeft}, {"LowerRight", G::Corner::LowerRight}},
                                            g.startCorner, g.node(), ctx);
        g.startAxis = JsonEnum<G::Axis>(j, "startAxis", {{"Horizontal", G::Axis::Horizontal}, {"Vertical", G::Axis::Vertical}},
                                        g.startAxis, g.node(), ctx);
        g.constraint = JsonEnum<G::Constraint>(j, "constraint",
                                               {{"Flexible", G::Constraint::Flexible},
                                                {"FixedColumnCount", G::Constraint::FixedColumnCount},
                                                {"FixedRowCount", G::Constraint::FixedRowCount}},
                                               g.constraint, g.node(), ctx);
        // Zero and negative counts are raised to 1, so a fixed grid has at least one column or
        // row.
        g.constraintCount = std::max(1, JsonInt(j, "constraintCount", g.constraintCount));
    });

    // Absent keys keep the element's own values, so a template names only the sizes it wants to
    // set.
    f.Register<LayoutElement>("LayoutElement", [](LayoutElement& e, const json& j, TemplateContext&) {
        e.ignoreLayout = JsonBool(j, "ignoreLayout", e.ignoreLayout);
        e.minWidth = JsonFloat(j, "minWidth", e.minWidth);
        e.minHeight = JsonFloat(j, "minHeight", e.minHeight);
        e.preferredWidth = JsonFloat(j, "preferredWidth", e.preferredWidth);
        e.preferredHeight = JsonFloat(j, "preferredHeight", e.preferredHeight);
        e.flexibleWidth = JsonFloat(j, "flexibleWidth", e.flexibleWidth);
        e.flexibleHeight = JsonFloat(j, "flexibleHeight", e.flexibleHeight);
        e.layoutPriority = JsonInt(j, "layoutPriority", e.layoutPriority);
    });

    // Each axis is read on its own, so a template can fit the height and leave the width as it is.
    f.Register<ContentSizeFitter>("ContentSizeFitter", [](ContentSizeFitter& c, const json& j, TemplateContext& ctx) {
        c.horizontalFit = JsonFit(j, "horizontalFit", c.horizontalFit, c.node(), ctx);
        c.verticalFit = JsonFit(j, "verticalFit", c.verticalFit, c.node(), ctx);
    });
}

}  // namespace eng
