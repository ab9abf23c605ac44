#pragma once
#include "engine/ui/LayoutGroup.hpp"

#include <vector>

namespace eng {

/// Children in a row or a column, `spacing` apart. Along each axis the group either sizes the
/// children (control child size: between their minimum and preferred sizes, plus a share of the
/// spare room by flexible size) or leaves their size alone and only places them. Force expand
/// counts every child as flexible.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childControlWidth = true, childControlHeight = true;
    bool childForceExpandWidth = true, childForceExpandHeight = true;
    /// Lays the children out from the last one to the first.
    bool reverseArrangement = false;

    bool isVertical() const { return vertical_; }

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

private:
    void CalcAlongAxis(int axis);
    void SetChildrenAlongAxis(int axis);
    void GetChildSizes(const Node& child, int axis, bool controlSize, bool forceExpand, float& min, float& preferred,
                       float& flexible) const;
    bool vertical_;
    struct ChildSizes {
        float min, preferred, flexible;
    };
    std::vector<ChildSizes> childSizes_[2];
};

/// Children in a row, left to right.
class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
    const char* TypeName() const override { return "HorizontalLayoutGroup"; }
};

/// Children in a column, top to bottom.
class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
    const char* TypeName() const override { return "VerticalLayoutGroup"; }
};

}  // namespace eng
