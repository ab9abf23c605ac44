#pragma once
#include "engine/core/Node.hpp"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace eng {

/// Screen and cell templates: JSON trees of nodes (see docs/templates.md).
class Templates final {
public:
    /// Builds the template `name` (layouts/<name>.json) as a detached tree; null (and a log line
    /// naming the file) when it is missing or malformed. Unknown component types and bad paths
    /// are logged with the node path and skipped.
    static std::unique_ptr<Node> Instantiate(const std::string& name);
    /// Builds a tree from already-parsed JSON (`name` is used in log lines).
    static std::unique_ptr<Node> Build(const nlohmann::json& json, const std::string& name);
    /// Instantiates under `parent` (as its last child); null on failure.
    static Node* InstantiateUnder(const std::string& name, Node& parent);

    /// The paths of `paths` that `root` lacks; each one is logged with the template name.
    static std::vector<std::string> MissingPaths(const Node& root, const std::vector<std::string>& paths,
                                                 const std::string& templateName);
    /// Cached parsed templates are dropped (tests that rewrite files).
    static void ClearCache();
};

}  // namespace eng
