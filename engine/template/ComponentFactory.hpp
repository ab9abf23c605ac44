#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Node.hpp"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class Node;

/// What a component loader may ask while a template is being built: paths to other nodes are
/// resolved after the whole tree exists (a toggle naming its group, a scroll view its content).
class TemplateContext final {
public:
    TemplateContext(std::string templateName, Node& root) : templateName_(std::move(templateName)), root_(root) {}
    const std::string& templateName() const { return templateName_; }
    Node& root() { return root_; }
    /// Runs `fn` once the tree is complete.
    void Defer(std::function<void()> fn) { deferred_.push_back(std::move(fn)); }
    /// A node by path from the template root ("" is the root); null with a log line when missing.
    Node* Resolve(const std::string& path, const Node& from) const;
    void RunDeferred();
    /// Reports a problem with the template once, naming the file and the node path.
    void Error(const Node& at, const std::string& message) const;
    int errorCount() const { return errors_; }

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
/// Buttons, toggles, fields, scroll views, layout groups (engine/ui/WidgetComponents.cpp).
void RegisterWidgetComponents(ComponentFactory& factory);
/// Masks, particles, animation players, scan-line images (engine/render/MediaComponents.cpp).
void RegisterMediaComponents(ComponentFactory& factory);

}  // namespace eng
