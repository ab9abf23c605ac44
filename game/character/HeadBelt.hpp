#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/Text.hpp"

/// Holds the title label of a character's head band; nothing reads it yet.
class HeadBelt final : public eng::Component {
public:
    static constexpr const char* kClassName = "HeadBelt";
    const char* TypeName() const override { return kClassName; }

    eng::Ref<eng::Text> Title;
};
