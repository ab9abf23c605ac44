#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

#include <string>

namespace eng {
class Button;
class Image;
class Text;
}  // namespace eng

/// A test panel for the picture loader: its button loads one fixed remote picture into its image.
class LoadImageTest final : public eng::Component {
public:
    static constexpr const char* kClassName = "LoadImageTest";
    const char* TypeName() const override { return kClassName; }

    eng::Ref<eng::Image> image;
    /// The picture the button loads (a relative name on the remote picture server).
    std::string url = "DressUp/Dress/dress_1_1_1.png";
    eng::Ref<eng::Button> btnLoadImg;
    eng::Ref<eng::Text> TisText;

    void Start() override;
    void SetTheText(const std::string& str);
    void OnClickLoad();

private:
    bool bound_ = false;
};
