#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"

#include <string>

namespace eng {
class Button;
class Node;
struct PointerEvent;
}  // namespace eng
class DecorateItem;

/// The selection frame of a sticker and its three handles: turn-and-scale, mirror and delete.
/// Positions are in canvas units; the canvas scales uniformly, so angles and scale ratios are the
/// same as on the screen.
class SelectedController final : public eng::Component {
public:
    static constexpr const char* kClassName = "SelectedController";
    const char* TypeName() const override { return kClassName; }

    /// The owning sticker's uniqueId.
    std::string TheTouchId;
    eng::Ref<eng::Node> btnRoate, btnMirror, btnDel, seleK;
    float minScale = 0.4f;
    float maxScale = 3.f;
    eng::Vec2 central_point{0, 0};
    eng::Vec2 last_point{0, 0};
    float rotation = 0;
    float lastFrameAngle = 0;
    /// Distance from the centre to the turn handle with the sticker at scale 1.
    float init_ACDis = 0;
    eng::Vec2 seleK_wh{0, 0};

    /// The signed angle in whole degrees (halves to even) that turns C→L onto C→P, counter-clockwise
    /// positive. 0 when either vector has no length, so it is always a number.
    static float HandleAngle(eng::Vec2 C, eng::Vec2 L, eng::Vec2 P);
    /// |CP| / reference; 0 when that is not a finite positive number (the scale then stays).
    static float HandleScale(eng::Vec2 C, eng::Vec2 P, float reference);
    /// `degrees` in [0, 360).
    static float Normalised(float degrees);

    void Start() override;
    void Update() override;

    /// The frame takes the sticker's size; the handles their size for scale 1; then GetInitACDis.
    void UpdateSeleK_wh();
    void GetInitACDis();
    void MoveTheCcentralPoint();

    void btnOnPointerDown(eng::PointerEvent& e);
    void btnOnDrag(eng::PointerEvent& e);
    void OnBtnMirror();
    void OnBtnDel();

    bool IsSelected() const;

private:
    void Bind();
    void ShowHandles(bool show);
    DecorateItem* Owner() const;
    bool bound_ = false;
};
