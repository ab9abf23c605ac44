#include "engine/ui/LayoutUtility.hpp"

#include "engine/core/Node.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/LayoutElement.hpp"
#include "engine/ui/LayoutGroup.hpp"
#include "engine/ui/Text.hpp"

#include <climits>
#include <cmath>
#include <map>
#include <typeinfo>
#include <vector>

namespace eng {
namespace {

// Measuring text goes through the font rasteriser; the layout pass asks every frame, so the
// answers are kept until the text or its style changes.
struct TextMeasure {
    Ref<Text> owner;
    std::string text;
    int fontSize = 0;
    bool bold = false;
    float lineSpacing = 0;
    Vec2 size;
};
std::map<std::pair<const Text*, int>, TextMeasure>& TextCache() {
    static std::map<std::pair<const Text*, int>, TextMeasure> cache;
    return cache;
}

Vec2 MeasureText(const Text& t, float width) {
    int key = width > 0 ? int(std::lround(width * 4)) : 0;
    auto& cache = TextCache();
    if (cache.size() > 4096) {
        std::erase_if(cache, [](const auto& kv) { return !kv.second.owner; });
        if (cache.size() > 4096) cache.clear();
    }
    TextMeasure& m = cache[{&t, key}];
    if (m.owner.Get() != &t || m.text != t.text() || m.fontSize != t.fontSize || m.bold != t.bold ||
        m.lineSpacing != t.lineSpacing) {
        m.owner = Ref<Text>(const_cast<Text*>(&t));
        m.text = t.text();
        m.fontSize = t.fontSize;
        m.bold = t.bold;
        m.lineSpacing = t.lineSpacing;
        m.size = t.PreferredSizeForWidth(width);
    }
    return m.size;
}

enum class Kind { Other, Element, Group, TextGraphic, OtherGraphic };

// What a component is to the layout, remembered per dynamic type: the pass asks this for every
// component of every laid-out child each frame, and dynamic_cast is the slow part of the answer.
// Two type_info objects for one type (possible across shared libraries) only cost a second entry.
Kind KindOf(const Component& c) {
    struct Entry {
        const std::type_info* type;
        Kind kind;
    };
    static std::vector<Entry> known;
    const std::type_info* t = &typeid(c);
    for (const Entry& e : known)
        if (e.type == t) return e.kind;
    Kind k = dynamic_cast<const LayoutElement*>(&c) ? Kind::Element
             : dynamic_cast<const LayoutGroup*>(&c) ? Kind::Group
             : dynamic_cast<const Text*>(&c)        ? Kind::TextGraphic
             : dynamic_cast<const Graphic*>(&c)     ? Kind::OtherGraphic
                                                    : Kind::Other;
    known.push_back({t, k});
    return k;
}

struct Sizes {
    float v[3];  // min, preferred, flexible
};

// Each property is resolved on its own: the highest priority with a value (>= 0) wins, the
// largest value among equals; min and preferred default to 0, flexible to 0.
Sizes Resolve(const Node& node, int axis, bool wantText) {
    Sizes out{{0, 0, 0}};
    int maxPriority[3] = {INT_MIN, INT_MIN, INT_MIN};
    auto offer = [&](int p, int priority, float v) {
        if (v < 0 || priority < maxPriority[p]) return;
        if (priority > maxPriority[p]) {
            maxPriority[p] = priority;
            out.v[p] = v;
        } else if (v > out.v[p]) {
            out.v[p] = v;
        }
    };
    for (auto& comp : node.components()) {
        const Component* c = comp.get();
        if (!c->enabled()) continue;
        switch (KindOf(*c)) {
            case Kind::Element: {
                auto* e = static_cast<const LayoutElement*>(c);
                offer(0, e->layoutPriority, e->Min(axis));
                offer(1, e->layoutPriority, e->Preferred(axis));
                offer(2, e->layoutPriority, e->Flexible(axis));
                break;
            }
            case Kind::Group: {
                auto* g = static_cast<const LayoutGroup*>(c);
                offer(0, 0, g->totalMinSize(axis));
                offer(1, 0, g->totalPreferredSize(axis));
                offer(2, 0, g->totalFlexibleSize(axis));
                break;
            }
            case Kind::TextGraphic: {
                offer(0, 0, 0);
                if (wantText) {
                    auto* t = static_cast<const Text*>(c);
                    float width = axis == 1 && t->wrap ? t->node().Size().x : 0;
                    Vec2 s = MeasureText(*t, width);
                    offer(1, 0, axis == 0 ? s.x : s.y);
                }
                break;
            }
            case Kind::OtherGraphic: {
                Vec2 s = static_cast<const Graphic*>(c)->PreferredSize();
                offer(0, 0, 0);
                offer(1, 0, axis == 0 ? s.x : s.y);
                break;
            }
            case Kind::Other: break;
        }
    }
    out.v[1] = std::max(out.v[0], out.v[1]);
    return out;
}

}  // namespace

float LayoutUtility::GetMinSize(const Node& node, int axis) { return Resolve(node, axis, false).v[0]; }
float LayoutUtility::GetPreferredSize(const Node& node, int axis) { return Resolve(node, axis, true).v[1]; }
float LayoutUtility::GetFlexibleSize(const Node& node, int axis) { return Resolve(node, axis, false).v[2]; }

void LayoutUtility::GetSizes(const Node& node, int axis, float& min, float& preferred, float& flexible) {
    Sizes s = Resolve(node, axis, true);
    min = s.v[0];
    preferred = s.v[1];
    flexible = s.v[2];
}

bool LayoutUtility::IgnoresLayout(const Node& node) {
    if (!node.activeSelf()) return true;
    for (auto& c : node.components())
        if (c->enabled() && KindOf(*c) == Kind::Element && static_cast<const LayoutElement*>(c.get())->ignoreLayout)
            return true;
    return false;
}

void LayoutUtility::ClearTextCache() { TextCache().clear(); }

}  // namespace eng
