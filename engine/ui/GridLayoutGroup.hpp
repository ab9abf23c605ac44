#pragma once
#include "engine/core/Math.hpp"
#include "engine/ui/LayoutGroup.hpp"

namespace eng {

/// Children in a grid of equal cells, filled row by row (or column by column) from a corner.
/// The number of columns follows the width unless a constraint fixes columns or rows.
class GridLayoutGroup final : public LayoutGroup {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    const char* TypeName() const override { return "GridLayoutGroup"; }

    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;  // at least 1

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

private:
    void SetCells();
};

}  // namespace eng
