/*
 * Builds components from a template's JSON: the factory finds the type by name, creates the
 * component on its node and passes the properties to the registered loader. Links to other nodes
 * may point at parts of the tree not built yet, so loaders queue them in the `TemplateContext` and
 * `RunDeferred` resolves them afterwards. The queued functions hold plain pointers to the context
 * and the asking node, so both must live until then. The `Json*` readers turn single members into
 * values or a fallback.
 */
#include "engine/template/ComponentFactory.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"

#include <cstdio>

namespace eng {

Node* TemplateContext::Resolve(const std::string& path, const Node& from) const {
    if (path.empty()) return &root_;
    Node* n = nullptr;
    // "." is the asking node itself, "./a/b" looks up "a/b" below it, and "a/b" is looked up from
    // the root.
    if (path == ".")
        n = const_cast<Node*>(&from);
    else if (path.rfind("./", 0) == 0)
        n = from.Find(std::string_view(path).substr(2));
    else
        n = root_.Find(path);
    if (!n) Error(from, fmt::format("path '{}' does not exist", path));
    return n;
}

void TemplateContext::DeferNode(const nlohmann::json& j, const char* key, const Node& from, std::function<void(Node*)> apply) {
    auto it = j.find(key);
    if (it == j.end()) return;
    // Null needs no lookup, so it is applied at once, as is the report of a wrong type below; only
    // paths wait for the tree.
    if (it->is_null()) {
        apply(nullptr);
        return;
    }
    if (!it->is_string()) {
        Error(from, fmt::format("'{}' must be a node path from the template root", key));
        return;
    }
    // The path is copied because the JSON may be gone when the deferred function runs.
    std::string path = it->get<std::string>();
    const Node* asker = &from;
    Defer([this, path, asker, apply = std::move(apply)] {
        // For a missing node `Resolve` has already reported the error, and `apply` is not called,
        // so the field keeps its value.
        if (Node* n = Resolve(path, *asker)) apply(n);
    });
}

void TemplateContext::RunDeferred() {
    // The list is moved out first, so a function that defers more work does not grow the vector
    // being walked. Such additions wait for another `RunDeferred`.
    auto list = std::move(deferred_);
    deferred_.clear();
    for (auto& fn : list) fn();
}

void TemplateContext::Error(const Node& at, const std::string& message) const {
    ++errors_;
    Log::Error("Template", fmt::format("layouts/{}.json at '{}': {}", templateName_, at.Path(), message));
}

ComponentFactory& ComponentFactory::Instance() {
    static ComponentFactory* factory = [] {
        auto* f = new ComponentFactory();
        // Registration gets the new object directly, since calling `Instance()` here would
        // re-enter the static's own initialisation. The object is never deleted, so it outlasts
        // other statics at exit.
        RegisterEngineComponents(*f);
        return f;
    }();
    return *factory;
}

void ComponentFactory::Register(const std::string& type, Create create, Load load) {
    entries_[type] = {std::move(create), std::move(load)};
}

// An unknown type gives null without a log line, so reporting it is up to the caller. The loader
// runs after creation, when the component already belongs to its node.
Component* ComponentFactory::Build(const std::string& type, Node& node, const nlohmann::json& props,
                                   TemplateContext& ctx) const {
    auto it = entries_.find(type);
    if (it == entries_.end()) return nullptr;
    Component* c = it->second.create(node);
    if (c && it->second.load) it->second.load(*c, props, ctx);
    return c;
}

namespace {
bool Num(const nlohmann::json& v) { return v.is_number(); }
}  // namespace

Vec2 JsonVec2(const nlohmann::json& j, const char* key, Vec2 fallback) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (it->is_array() && it->size() >= 2 && Num((*it)[0]) && Num((*it)[1])) return {(*it)[0].get<float>(), (*it)[1].get<float>()};
    if (it->is_object()) return {it->value("x", fallback.x), it->value("y", fallback.y)};
    return fallback;
}

Vec3 JsonVec3(const nlohmann::json& j, const char* key, Vec3 fallback) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    // A lone number sets only z: 5 with fallback (1, 2, 3) gives (1, 2, 5). An array of two, [4,
    // 6], keeps the fallback's z and gives (4, 6, 3).
    if (it->is_number()) return {fallback.x, fallback.y, it->get<float>()};
    if (it->is_array() && it->size() >= 2 && Num((*it)[0]) && Num((*it)[1]))
        return {(*it)[0].get<float>(), (*it)[1].get<float>(), it->size() >= 3 && Num((*it)[2]) ? (*it)[2].get<float>() : fallback.z};
    return fallback;
}

Color JsonColor(const nlohmann::json& j, const char* key, Color fallback) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (it->is_array() && it->size() >= 3) {
        // Missing or non-numeric entries become 255, so [10, 20, 30] is fully opaque.
        auto at = [&](size_t i, int def) { return i < it->size() && Num((*it)[i]) ? (*it)[i].get<int>() : def; };
        return Color::Bytes(at(0, 255), at(1, 255), at(2, 255), at(3, 255));
    }
    if (it->is_object())
        return Color::Bytes(it->value("r", 255), it->value("g", 255), it->value("b", 255), it->value("a", 255));
    if (it->is_string()) {
        std::string s = it->get<std::string>();
        unsigned r = 255, g = 255, b = 255, a = 255;
        // The length is checked too because `%2x` also accepts a single digit. "#FF8000" gives
        // 255, 128, 0, and "#FF800080" adds alpha 128.
        if (s.size() == 7 && std::sscanf(s.c_str(), "#%2x%2x%2x", &r, &g, &b) == 3) return Color::Bytes(int(r), int(g), int(b));
        if (s.size() == 9 && std::sscanf(s.c_str(), "#%2x%2x%2x%2x", &r, &g, &b, &a) == 4)
            return Color::Bytes(int(r), int(g), int(b), int(a));
    }
    return fallback;
}

float JsonFloat(const nlohmann::json& j, const char* key, float fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<float>() : fallback;
}
int JsonInt(const nlohmann::json& j, const char* key, int fallback) {
    // Accepts fractions too and cuts them off: 2.7 becomes 2.
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<int>() : fallback;
}
bool JsonBool(const nlohmann::json& j, const char* key, bool fallback) {
    auto it = j.find(key);
    // Numbers do not count as booleans, so 0 or 1 gives the fallback.
    return it != j.end() && it->is_boolean() ? it->get<bool>() : fallback;
}
std::string JsonString(const nlohmann::json& j, const char* key, const std::string& fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : fallback;
}

}  // namespace eng
