#pragma once
#include <array>
#include <cstdint>
#include <string_view>

/// The screen layers. Declared in this order on purpose; ordered by value (0, 1, 10, 11, 20, 27, 30)
/// they are also the draw order, so the menu frame (11) draws above the pop-ups (10).
enum class ViewDepth : std::int32_t {
    None = 0,
    NormalUI = 1,
    MenuUI = 11,
    PopUI = 10,
    TipsUI = 20,
    GuideUI = 30,
    PreventUI = 27,
};

/// Every layer in ascending value order: the order in which the layer objects are created.
inline constexpr std::array<ViewDepth, 7> kViewDepthsByValue = {
    ViewDepth::None,   ViewDepth::NormalUI,  ViewDepth::PopUI,  ViewDepth::MenuUI,
    ViewDepth::TipsUI, ViewDepth::PreventUI, ViewDepth::GuideUI,
};

/// The member name ("PopUI"), which also names the layer object; "" for a value outside the enum.
const char* ViewDepthName(ViewDepth depth);
/// The layer named `name`; false when no member has that name.
bool ViewDepthFromName(std::string_view name, ViewDepth& out);
