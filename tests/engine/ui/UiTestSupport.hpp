#pragma once
#include "engine/core/Node.hpp"
#include "engine/core/Scene.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"

#include <string>
#include <vector>

namespace uitest {

inline eng::Node* AddCanvas(eng::Scene& scene, const char* name, int order = 0) {
    eng::Node* n = scene.CreateNode(name);
    n->rect.Stretch();
    n->AddComponent<eng::Canvas>()->sortingOrder = order;
    return n;
}

/// A node at `pos` (its bottom-left corner, canvas units from the parent's bottom-left).
inline eng::Node* AddBox(eng::Node* parent, const std::string& name, eng::Vec2 pos, eng::Vec2 size) {
    eng::Node* n = parent->AddChild(name);
    n->rect.anchorMin = n->rect.anchorMax = {0, 0};
    n->rect.pivot = {0, 0};
    n->rect.anchoredPosition = pos;
    n->rect.sizeDelta = size;
    return n;
}

/// An image with a button on it that appends `name` to `log` when clicked.
inline eng::Button* AddButton(eng::Node* parent, const std::string& name, eng::Vec2 pos, eng::Vec2 size,
                              std::vector<std::string>& log) {
    eng::Node* n = AddBox(parent, name, pos, size);
    auto* img = n->AddComponent<eng::Image>();
    auto* b = n->AddComponent<eng::Button>();
    b->targetGraphic = eng::Ref<eng::Graphic>(img);
    b->onClick.AddListener([&log, name] { log.push_back(name); });
    return b;
}

}  // namespace uitest
