#pragma once
#include "engine/core/Component.hpp"

#include <string>

namespace eng {
class Text;
}

/// Localises the label on its object: the text of `strCode` in the launch language, set when it
/// starts and every time it is enabled.
class TextTool final : public eng::Component {
public:
    static constexpr const char* kClassName = "TextTool";
    const char* TypeName() const override { return kClassName; }

    void Awake() override;
    void Start() override { Refresh(); }
    void OnEnable() override { Refresh(); }
    void OnDestroy() override;

    /// Sets the label from `strCode` (nothing when the code is empty or there is no label).
    void Refresh();

    std::string strCode;
    eng::Text* text = nullptr;
};
