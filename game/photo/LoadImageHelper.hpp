#pragma once
#include "engine/core/Component.hpp"
#include "engine/render/Sprite.hpp"

#include <functional>
#include <memory>
#include <string>

namespace eng {
class Image;
}

/// Runs a LoadImageMgr load on its object and hands back a ready picture. The answer arrives only
/// while the object is still there.
class LoadImageHelper final : public eng::Component {
public:
    static constexpr const char* kClassName = "LoadImageHelper";
    const char* TypeName() const override { return kClassName; }
    using Callback = std::function<void(eng::Image*, std::shared_ptr<eng::Sprite>)>;

    /// Used for a load asked with an empty name.
    std::string defaultUrl;

    /// Loads `url` (or defaultUrl when empty) for `img`; `cb(img, sprite)` once a picture is found.
    void LoadImage(eng::Image* img, const std::string& url, Callback cb);
};
