/*
 * Turns JSON layouts into node trees. Instantiate takes the parsed file from a cache, has its
 * pictures preloaded and passes the JSON on to BuildNode, which makes one node and calls BuildInto
 * for its rect, components and children, which in turn come back to BuildNode. The root template
 * and each nested one get a context of their own, whose deferred links run once that tree is
 * complete. Parsed JSON and sprite lists are kept by template name until ClearCache drops both.
 */
#include "engine/template/Template.hpp"

#include "engine/core/Log.hpp"
#include "engine/render/Resources.hpp"
#include "engine/template/ComponentFactory.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace eng {
namespace {

std::unordered_map<std::string, nlohmann::json>& Cache() {
    static std::unordered_map<std::string, nlohmann::json> cache;
    return cache;
}

// Failures are cached too, as a discarded value, so a broken file is not loaded again until
// ClearCache. The returned pointer survives the loading of nested templates, because unordered_map
// keeps its elements in place when it grows.
const nlohmann::json* Parsed(const std::string& name) {
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) return it->second.is_discarded() ? nullptr : &it->second;
    nlohmann::json j = Resources::LoadTemplate(name);
    if (!j.is_discarded() && !j.is_object()) {
        Log::Error("Template", fmt::format("layouts/{}.json: the root must be an object", name));
        j = nlohmann::json(nlohmann::json::value_t::discarded);
    }
    auto& slot = cache[name] = std::move(j);
    return slot.is_discarded() ? nullptr : &slot;
}

/// The sprites a template and the templates it nests name, gathered once per template: those
/// shown when it is built, and those under a node that starts hidden.
struct TemplateSprites {
    // Once PreloadSpritesOf has filled them, a name appears once at most, and in only one of the
    // two lists.
    std::vector<std::string> shown, hidden;
};

std::unordered_map<std::string, TemplateSprites>& SpriteNames() {
    static std::unordered_map<std::string, TemplateSprites> names;
    return names;
}

// Walks the raw JSON, not built nodes. `hidden` is passed by value, so an inactive node affects
// its own subtree and not its siblings. Depth counts JSON levels: a child node costs two, one for
// the list and one for the object.
void CollectSprites(const nlohmann::json& j, TemplateSprites& out, bool hidden, std::vector<std::string>& nested,
                    int depth) {
    if (depth > 64) return;
    if (j.is_array()) {
        for (const auto& e : j) CollectSprites(e, out, hidden, nested, depth + 1);
        return;
    }
    if (!j.is_object()) return;
    // A node's "active" flag sits beside its components and children, so it is known before them.
    if (auto active = j.find("active"); active != j.end() && active->is_boolean() && !active->get<bool>()) hidden = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!it->is_string()) {
            CollectSprites(*it, out, hidden, nested, depth + 1);
        } else if (it.key() == "sprite") {
            (hidden ? out.hidden : out.shown).push_back(it->get<std::string>());
        } else if (it.key() == "template") {
            std::string name = it->get<std::string>();
            if (std::find(nested.begin(), nested.end(), name) != nested.end()) continue;
            // `nested` is the chain of templates being walked. Popping afterwards lets siblings
            // use the same template, while a template that contains itself, A to B to A, stops at
            // the second A.
            nested.push_back(name);
            if (const nlohmann::json* other = Parsed(name)) CollectSprites(*other, out, hidden, nested, depth + 1);
            nested.pop_back();
        }
    }
}

/// Decodes the pictures a template shows together before it is built, rather than one after
/// the other as its images ask for them. Pictures under nodes that start hidden (effects,
/// transitions, pop-up parts) are decoded when they are first drawn.
void PreloadSpritesOf(const std::string& name, const nlohmann::json& j) {
    auto [it, fresh] = SpriteNames().try_emplace(name);
    if (fresh) {
        std::vector<std::string> nested{name};
        TemplateSprites& names = it->second;
        CollectSprites(j, names, false, nested, 0);
        // A picture that is also shown somewhere is decoded with the shown ones.
        // Each name once, in the order the template names them.
        std::unordered_set<std::string> seen;
        // `seen` is shared by both passes, so the shown names must go first: shown a, b, a and
        // hidden b, c end as shown a, b and hidden c.
        std::erase_if(names.shown, [&](const std::string& n) { return !seen.insert(n).second; });
        std::erase_if(names.hidden, [&](const std::string& n) { return !seen.insert(n).second; });
    }
    Resources::PreloadSprites(it->second.shown);
    Resources::PrepareSpritesDecodedOnFirstDraw(it->second.hidden);
}

// Changes the node's present rect member by member. On an instance of a nested template it runs a
// second time, so the instance overrides just the members it names. Stretch goes first, so that
// explicit anchors, position and size can adjust its result.
void ApplyRect(Node& node, const nlohmann::json& j) {
    auto& r = node.rect;
    if (JsonBool(j, "stretch", false)) r.Stretch();
    auto it = j.find("rect");
    if (it == j.end() || !it->is_object()) return;
    const auto& rj = *it;
    if (JsonBool(rj, "stretch", false)) r.Stretch();
    r.anchorMin = JsonVec2(rj, "anchorMin", r.anchorMin);
    r.anchorMax = JsonVec2(rj, "anchorMax", r.anchorMax);
    // "anchor" is shorthand for a single anchor point and wins over the pair above: [0.5, 1] sets
    // both ends to (0.5, 1).
    if (rj.contains("anchor")) r.anchorMin = r.anchorMax = JsonVec2(rj, "anchor", r.anchorMin);
    r.pivot = JsonVec2(rj, "pivot", r.pivot);
    r.anchoredPosition = JsonVec2(rj, "pos", r.anchoredPosition);
    r.sizeDelta = JsonVec2(rj, "size", r.sizeDelta);
    Vec3 s = JsonVec3(rj, "scale", r.localScale);
    if (rj.contains("scale") && rj["scale"].is_array() && rj["scale"].size() == 2) s.z = 1;
    r.localScale = s;
    r.localEuler = JsonVec3(rj, "rot", r.localEuler);
    r.z = JsonFloat(rj, "z", r.z);
}

std::unique_ptr<Node> BuildNode(const nlohmann::json& j, TemplateContext* ctx, const std::string& templateName,
                                int depth, Node* parentForErrors);

// Components load in list order before the children listed beside them exist, which is why links
// to other nodes are deferred. A bad entry is reported and skipped, and the rest is still built.
void BuildInto(Node& node, const nlohmann::json& j, TemplateContext& ctx, int depth) {
    ApplyRect(node, j);
    if (auto it = j.find("components"); it != j.end()) {
        if (!it->is_array()) {
            ctx.Error(node, "'components' must be a list");
        } else {
            for (const auto& cj : *it) {
                std::string type = cj.is_object() ? JsonString(cj, "type") : "";
                if (type.empty()) {
                    ctx.Error(node, "a component without a 'type'");
                    continue;
                }
                if (!ComponentFactory::Instance().Build(type, node, cj, ctx))
                    ctx.Error(node, fmt::format("unknown component type '{}'", type));
            }
        }
    }
    if (auto it = j.find("children"); it != j.end()) {
        if (!it->is_array()) {
            ctx.Error(node, "'children' must be a list");
        } else {
            for (const auto& cj : *it) {
                auto child = BuildNode(cj, &ctx, ctx.templateName(), depth + 1, &node);
                if (child) node.AdoptChild(std::move(child));
            }
        }
    }
}

// A null `ctx` marks the root of a build, which then makes its own context; otherwise links are
// queued on the caller's and run when the enclosing tree is done. Null is returned for a
// non-object, excess depth or a nested template that cannot be loaded.
std::unique_ptr<Node> BuildNode(const nlohmann::json& j, TemplateContext* ctx, const std::string& templateName,
                                int depth, Node* parentForErrors) {
    if (!j.is_object()) {
        if (ctx && parentForErrors) ctx->Error(*parentForErrors, "a child that is not an object");
        return nullptr;
    }
    // Each nested template adds two levels: a file whose child names that same file reaches this
    // check at depths 1, 3, 5 and so on, and stops at 65.
    if (depth > 64) {
        if (ctx && parentForErrors) ctx->Error(*parentForErrors, "templates nested too deep (a template including itself?)");
        return nullptr;
    }
    std::unique_ptr<Node> node;
    std::string nested = JsonString(j, "template");
    if (!nested.empty()) {
        const nlohmann::json* other = Parsed(nested);
        if (!other) {
            if (ctx && parentForErrors) ctx->Error(*parentForErrors, fmt::format("nested template '{}' cannot be loaded", nested));
            return nullptr;
        }
        node = std::make_unique<Node>(JsonString(*other, "name", nested));
        // The nested file gets its own context, so its paths start at its own root. Its links run
        // before the overrides below are applied, so they cannot see children that the instance
        // adds.
        TemplateContext inner(nested, *node);
        BuildInto(*node, *other, inner, depth + 1);
        inner.RunDeferred();
    } else {
        node = std::make_unique<Node>(JsonString(j, "name", "Node"));
    }
    if (j.contains("name")) node->SetName(JsonString(j, "name", node->name()));
    if (!ctx) {
        TemplateContext own(templateName, *node);
        BuildInto(*node, j, own, depth);
        own.RunDeferred();
    } else if (nested.empty()) {
        BuildInto(*node, j, *ctx, depth);
    } else {
        // Overrides on the instance of a nested template: rect, extra components and children.
        BuildInto(*node, j, *ctx, depth);
    }
    // Set once the subtree is complete and read from `j`: an instance of a nested template is
    // active unless the object naming it says otherwise.
    node->SetActive(JsonBool(j, "active", true));
    return node;
}

}  // namespace

std::unique_ptr<Node> Templates::Build(const nlohmann::json& json, const std::string& name) {
    if (!json.is_object()) {
        Log::Error("Template", fmt::format("layouts/{}.json: the root must be an object", name));
        return nullptr;
    }
    return BuildNode(json, nullptr, name, 0, nullptr);
}

std::unique_ptr<Node> Templates::Instantiate(const std::string& name) {
    const nlohmann::json* j = Parsed(name);
    if (!j) return nullptr;
    PreloadSpritesOf(name, *j);
    auto node = Build(*j, name);
    if (node && !j->contains("name")) node->SetName(name);
    return node;
}

Node* Templates::InstantiateUnder(const std::string& name, Node& parent) {
    auto node = Instantiate(name);
    if (!node) return nullptr;
    return parent.AdoptChild(std::move(node));
}

std::vector<std::string> Templates::MissingPaths(const Node& root, const std::vector<std::string>& paths,
                                                 const std::string& templateName) {
    std::vector<std::string> missing;
    for (const auto& p : paths)
        if (!root.Find(p)) {
            missing.push_back(p);
            Log::Error("Template", fmt::format("layouts/{}.json: missing path '{}'", templateName, p));
        }
    return missing;
}

// Both go together, since the sprite lists are derived from the cached JSON. A build holds
// pointers into the cache, so this must not run in the middle of one.
void Templates::ClearCache() {
    Cache().clear();
    SpriteNames().clear();
}

}  // namespace eng
