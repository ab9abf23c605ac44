#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Coroutine.hpp"
#include "engine/core/Ref.hpp"

#include <string>

namespace eng {
class Text;
}

/// A "Loading." label whose dots cycle (zero to three more, half a second each) while it shows.
class ApplovinLoadingTip final : public eng::Component {
public:
    static constexpr const char* kClassName = "ApplovinLoadingTip";
    const char* TypeName() const override { return kClassName; }

    /// Shows the object in front of its siblings and starts the dots.
    void Open();
    /// Hides the object behind its siblings; hiding ends the dots.
    void Close();

    std::string Str_Content;
    /// The label, found at `textPath` below this object on first use.
    eng::Ref<eng::Text> Text_loading;
    std::string textPath = "text";

private:
    eng::Task Animate();
};
