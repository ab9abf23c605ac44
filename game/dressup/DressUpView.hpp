#pragma once
#include "game/data/UiEnums.hpp"
#include "game/data/ViewData.hpp"

#include <cstdint>

// The record the dress-up screen is opened with; the screen itself joins this header.
class DressUpData final : public ViewData {
public:
    DressUpMode DressMode = DressUpMode::Normal;
    std::int32_t ID = 0;
};
