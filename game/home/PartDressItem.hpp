#pragma once
#include "engine/core/Ref.hpp"
#include "game/shell/ViewBase.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace eng {
class Image;
class Node;
}  // namespace eng

class PartDressItemData final : public ViewData {
public:
    /// The item's picture; "" shows none.
    std::string ItemIcon;
    std::int32_t DressID = 0;
};

/// One item of an online reward set: its picture, shaded while locked and ticked once owned, and a
/// glow on the items the next claim gives.
class PartDressItem final : public ViewBase {
public:
    static constexpr const char* kClassName = "PartDressItem";
    const char* TypeName() const override { return kClassName; }

    void Init(const ViewDataPtr& data) override;
    void Open(const ViewDataPtr& data) override;
    void Close() override;
    void RegisterButtons() override {}

    /// Redraws the lock from the store.
    void OnFresh();
    void IsShowWaitSeleEff(bool state);
    const std::shared_ptr<PartDressItemData>& Data() const { return _data; }

    eng::Ref<eng::Image> imgIcon;
    eng::Ref<eng::Node> imgShadow, imgSele, waitSelectionEff;

protected:
    void DeclareBindings() override;

private:
    std::shared_ptr<PartDressItemData> _data;
    /// The picture shown now, so a refresh of the lock does not load it again.
    std::string shownIcon_;
};
