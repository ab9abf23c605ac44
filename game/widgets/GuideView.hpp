#pragma once
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"
#include "game/data/UiEnums.hpp"
#include "game/shell/ViewBase.hpp"

#include <functional>
#include <memory>

namespace eng {
class Button;
class Image;
class Node;
}  // namespace eng

class GuideViewData final : public ViewData {
public:
    GuideType GuideTP = GuideType::Click;
    /// Only its size is used: the highlight's size.
    eng::Rect GuideRect;
    std::function<void()> GuideCallback;
    /// No mask, and touches reach the screen below.
    bool isCanThroughClick = false;
    /// Local position of the spot and the hand.
    eng::Vec3 handNewPos{0, 0, 0};
};

/// The tutorial overlay: a hand and a spot over a target, over a dark mask that blocks everything
/// else unless the guide lets touches through. A modal guide's spot runs the guide's action; a
/// click-through guide only points, so the tap goes to the control below and runs one action.
class GuideView final : public ViewBase {
public:
    static constexpr const char* kClassName = "GuideView";
    const char* TypeName() const override { return kClassName; }

    void Open(const ViewDataPtr& data) override;
    void Close() override;
    void RegisterButtons() override;

    void OnFresh();
    void OnClickedPot();
    /// Keeps the shade around the highlight as the screen is resized.
    void LateUpdate() override;
    /// While its shade holds every tap but the highlight's, the back key does nothing either; a
    /// guide that lets taps through (or whose shade a pop-up put away) lets the key through too.
    bool TakesBackKey() const override;
    const std::shared_ptr<GuideViewData>& Data() const { return _data; }

    eng::Ref<eng::Node> rectPot;
    eng::Ref<eng::Button> btnPot;
    eng::Ref<eng::Image> imgPot;
    eng::Ref<eng::Image> imgHand;
    eng::Ref<eng::Node> zhezhao;
    eng::Ref<eng::Node> BG;
    /// The mask's shade, below, above, left and right of the highlight: the mask itself is clear
    /// and takes the taps, and the target under the highlight shows undimmed.
    eng::Ref<eng::Node> shade[4];
    /// Shade in the hole's corners outside the highlight's rounded frame: top-left, top-right,
    /// bottom-left, bottom-right.
    eng::Ref<eng::Node> corner[4];

protected:
    void DeclareBindings() override;

private:
    void LayoutShade();

    std::shared_ptr<GuideViewData> _data;
};
