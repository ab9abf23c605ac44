/*
 * Computes how many columns and rows the children need, reports the resulting size, and then
 * places equal cells. The passes depend on their order: the horizontal calculation runs the base
 * class step before the children are counted, the flexible row count reads the node's width, and
 * the cell positions need both final sizes. That is why SetLayoutHorizontal only sizes the
 * children and SetLayoutVertical places them on both axes.
 */
#include "engine/ui/GridLayoutGroup.hpp"

#include "engine/core/Node.hpp"

#include <algorithm>
#include <climits>
#include <cmath>

namespace eng {

namespace {
// Rounds up: 7 children in 3 columns need 3 rows. The sum is made in long long because d can be
// INT_MAX, which would overflow an int.
int CeilDiv(int n, int d) { return d <= 0 ? n : int((static_cast<long long>(n) + d - 1) / d); }
}  // namespace

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    int n = int(rectChildren_.size());
    int count = std::max(1, constraintCount);
    int minColumns, preferredColumns;
    if (constraint == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = count;
    } else if (constraint == Constraint::FixedRowCount) {
        minColumns = preferredColumns = CeilDiv(n, count);
    } else {
        minColumns = 1;
        // Without a constraint the preferred shape is about square: 10 children ask for 4 columns.
        preferredColumns = int(std::ceil(std::sqrt(double(n))));
    }
    // Each cell is counted with a gap after it, and the last gap is taken off: 3 cells of 100 with
    // spacing 10 give 330 - 10 = 320, plus padding.
    SetLayoutInputForAxis(padding.horizontal() + (cellSize.x + spacing.x) * float(minColumns) - spacing.x,
                          padding.horizontal() + (cellSize.x + spacing.x) * float(preferredColumns) - spacing.x, -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    int n = int(rectChildren_.size());
    int count = std::max(1, constraintCount);
    int minRows;
    if (constraint == Constraint::FixedColumnCount) {
        minRows = CeilDiv(n, count);
    } else if (constraint == Constraint::FixedRowCount) {
        minRows = count;
    } else {
        float width = node().Size().x;
        // Adding one spacing makes up for the last cell having no gap: an inner width of 320 gives
        // 330 / 110 = 3 columns. The 0.001 keeps rounding error from turning an exact fit into 2.
        int columns = std::max(1, int(std::floor((width - padding.horizontal() + spacing.x + 0.001f) / (cellSize.x + spacing.x))));
        minRows = CeilDiv(n, columns);
    }
    float minSpace = padding.vertical() + (cellSize.y + spacing.y) * float(minRows) - spacing.y;
    SetLayoutInputForAxis(minSpace, minSpace, -1, 1);
}

void GridLayoutGroup::SetLayoutHorizontal() {
    // Sizes first; the positions need both axes and are set with the vertical pass.
    for (Node* child : rectChildren_) {
        // With both anchors on one point, sizeDelta is the child's whole size.
        child->rect.anchorMin = child->rect.anchorMax = {0, 1};
        child->rect.sizeDelta = cellSize;
    }
}

void GridLayoutGroup::SetLayoutVertical() { SetCells(); }

void GridLayoutGroup::SetCells() {
    int n = int(rectChildren_.size());
    // The clamps below need an upper bound of at least 1.
    if (n == 0) return;
    Vec2 size = node().Size();
    int count = std::max(1, constraintCount);
    int cellsX = 1, cellsY = 1;
    if (constraint == Constraint::FixedColumnCount) {
        cellsX = count;
        if (n > cellsX) cellsY = CeilDiv(n, cellsX);
    } else if (constraint == Constraint::FixedRowCount) {
        cellsY = count;
        if (n > cellsY) cellsX = CeilDiv(n, cellsY);
    } else {
        // Cells that take up no room fit without limit; the clamps below cut the count back to
        // what n children use.
        cellsX = cellSize.x + spacing.x <= 0
                     ? INT_MAX
                     : std::max(1, int(std::floor((size.x - padding.horizontal() + spacing.x + 0.001f) / (cellSize.x + spacing.x))));
        cellsY = cellSize.y + spacing.y <= 0
                     ? INT_MAX
                     : std::max(1, int(std::floor((size.y - padding.vertical() + spacing.y + 0.001f) / (cellSize.y + spacing.y))));
    }
    // The enum order encodes the corner: the remainder says right, the quotient says lower.
    // LowerLeft is 2, so x is 0 and y is 1.
    int cornerX = int(startCorner) % 2, cornerY = int(startCorner) / 2;
    int perMainAxis, actualX, actualY;
    if (startAxis == Axis::Horizontal) {
        perMainAxis = cellsX;
        actualX = std::clamp(cellsX, 1, n);
        actualY = std::clamp(cellsY, 1, CeilDiv(n, perMainAxis));
    } else {
        perMainAxis = cellsY;
        actualY = std::clamp(cellsY, 1, n);
        actualX = std::clamp(cellsX, 1, CeilDiv(n, perMainAxis));
    }
    Vec2 required{float(actualX) * cellSize.x + float(actualX - 1) * spacing.x,
                  float(actualY) * cellSize.y + float(actualY - 1) * spacing.y};
    Vec2 start{GetStartOffset(0, required.x), GetStartOffset(1, required.y)};
    for (int i = 0; i < n; ++i) {
        // With 3 per row, child 3 lands at x 0, y 1; a right-hand corner then mirrors x to 3 - 1 -
        // 0 = 2.
        int x = startAxis == Axis::Horizontal ? i % perMainAxis : i / perMainAxis;
        int y = startAxis == Axis::Horizontal ? i / perMainAxis : i % perMainAxis;
        if (cornerX == 1) x = actualX - 1 - x;
        if (cornerY == 1) y = actualY - 1 - y;
        SetChildAlongAxis(*rectChildren_[size_t(i)], 0, start.x + (cellSize.x + spacing.x) * float(x), cellSize.x);
        SetChildAlongAxis(*rectChildren_[size_t(i)], 1, start.y + (cellSize.y + spacing.y) * float(y), cellSize.y);
    }
}

}  // namespace eng
