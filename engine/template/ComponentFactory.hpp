#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/core/Ref.hpp"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace eng {

class Node;

/// What a component loader may ask while a template is being built: paths to other nodes are
/// resolved after the whole tree exists (a toggle naming its group, a scroll view its content).
///
/// Every member naming a node follows one rule (the Defer* binders below): absent, nothing
/// happens; JSON null, the link is set to nothing; a string is a path from the template root ("" is
/// the root, "./a/b" starts at the asking node), resolved once the tree is complete, and a path
/// that does not exist, a node without the wanted component or a value that is not a path is a
/// template error naming the asking node.
class TemplateContext final {
public:
    TemplateContext(std::string templateName, Node& root) : templateName_(std::move(templateName)), root_(root) {}
    const std::string& templateName() const { return templateName_; }
    Node& root() { return root_; }
    /// Runs `fn` once the tree is complete.
    void Defer(std::function<void()> fn) { deferred_.push_back(std::move(fn)); }
    /// The node at `path` for a member of `from` (see the rule above); null with a template error
    /// at `from` when it does not exist.
    Node* Resolve(const std::string& path, const Node& from) const;
    void RunDeferred();
    /// Reports a problem with the template once, naming the file and the node path.
    void Error(const Node& at, const std::string& message) const;
    int errorCount() const { return errors_; }

    /// The node named by member `key` of `j`, handed to `apply` once the tree is complete (null for
    /// a JSON null); `from` is the node whose component the member belongs to.
    void DeferNode(const nlohmann::json& j, const char* key, const Node& from, std::function<void(Node*)> apply);
    /// The same for the component T (called `typeName` in messages) on that node.
    template <class T>
    void DeferComponent(const nlohmann::json& j, const char* key, const char* typeName, const Node& from,
                        std::function<void(T*)> apply) {
        std::string what = key, type = typeName;
        const Node* asker = &from;
        DeferNode(j, key, from, [this, what, type, asker, apply = std::move(apply)](Node* n) {
            if (!n) {
                apply(nullptr);
                return;
            }
            T* t = n->GetComponent<T>();
            if (!t) {
                Error(*asker, fmt::format("'{}' names {}, which has no {}", what, n->Path(), type));
                return;
            }
            apply(t);
        });
    }
    /// Member `key` into a weak field: a node (T = Node) or the component T on it.
    template <class T>
    void DeferRef(const nlohmann::json& j, const char* key, const char* typeName, const Node& from, Ref<T>& field) {
        Ref<T>* target = &field;
        if constexpr (std::is_same_v<T, Node>) {
            (void)typeName;
            DeferNode(j, key, from, [target](Node* n) { *target = Ref<Node>(n); });
        } else {
            DeferComponent<T>(j, key, typeName, from, [target](T* t) { *target = Ref<T>(t); });
        }
    }
    /// Member `key` as a list of paths into `list`, one entry per path (null where a path or its
    /// component is missing, so positions stay right). Absent or null: the list is left alone.
    template <class T>
    void DeferList(const nlohmann::json& j, const char* key, const char* typeName, const Node& from,
                   std::vector<Ref<T>>& list) {
        auto it = j.find(key);
        if (it == j.end() || it->is_null()) return;
        if (!it->is_array()) {
            Error(from, fmt::format("'{}' must be a list of node paths", key));
            return;
        }
        std::vector<std::string> paths;
        for (const auto& p : *it) {
            if (!p.is_string()) Error(from, fmt::format("'{}' holds {}, which is not a node path", key, p.dump()));
            paths.push_back(p.is_string() ? p.get<std::string>() : std::string());
        }
        std::vector<Ref<T>>* target = &list;
        std::string what = key, type = typeName;
        const Node* asker = &from;
        Defer([this, target, paths, what, type, asker] {
            target->clear();
            for (const auto& path : paths) {
                Node* n = Resolve(path, *asker);
                if constexpr (std::is_same_v<T, Node>) {
                    target->emplace_back(n);
                } else {
                    T* c = n ? n->GetComponent<T>() : nullptr;
                    if (n && !c) Error(*asker, fmt::format("'{}' names {}, which has no {}", what, n->Path(), type));
                    target->emplace_back(c);
                }
            }
        });
    }

private:
    std::string templateName_;
    Node& root_;
    std::vector<std::function<void()>> deferred_;
    mutable int errors_ = 0;
};

/// Creates components by type name and fills them from a template's JSON.
class ComponentFactory final {
public:
    using Create = std::function<Component*(Node&)>;
    using Load = std::function<void(Component&, const nlohmann::json&, TemplateContext&)>;

    static ComponentFactory& Instance();
    /// Registers (or replaces) a type. Game components register here too.
    void Register(const std::string& type, Create create, Load load);
    template <class T>
    void Register(const std::string& type, std::function<void(T&, const nlohmann::json&, TemplateContext&)> load) {
        Register(
            type, [](Node& n) -> Component* { return n.AddComponent<T>(); },
            [load](Component& c, const nlohmann::json& j, TemplateContext& ctx) {
                if (load) load(static_cast<T&>(c), j, ctx);
            });
    }
    bool Has(const std::string& type) const { return entries_.count(type) > 0; }
    /// Adds a component of `type` to `node` and loads it; null when the type is unknown.
    Component* Build(const std::string& type, Node& node, const nlohmann::json& props, TemplateContext& ctx) const;

private:
    struct Entry {
        Create create;
        Load load;
    };
    std::unordered_map<std::string, Entry> entries_;
};

// Readers for template values; each returns `fallback` when the member is absent or malformed.
Vec2 JsonVec2(const nlohmann::json& j, const char* key, Vec2 fallback);
Vec3 JsonVec3(const nlohmann::json& j, const char* key, Vec3 fallback);
/// A colour as [r, g, b, a] bytes, "#RRGGBB" / "#RRGGBBAA", or {"r","g","b","a"} bytes.
Color JsonColor(const nlohmann::json& j, const char* key, Color fallback);
float JsonFloat(const nlohmann::json& j, const char* key, float fallback);
int JsonInt(const nlohmann::json& j, const char* key, int fallback);
bool JsonBool(const nlohmann::json& j, const char* key, bool fallback);
std::string JsonString(const nlohmann::json& j, const char* key, const std::string& fallback = "");

/// Registers the engine's own components (called once by Templates before the first build).
void RegisterEngineComponents(ComponentFactory& factory);
/// Buttons, toggles, fields, scroll views, layout groups (engine/template/WidgetComponents.cpp).
void RegisterWidgetComponents(ComponentFactory& factory);
/// Masks, particles, animation players, scan-line images (engine/template/MediaComponents.cpp).
void RegisterMediaComponents(ComponentFactory& factory);

}  // namespace eng
