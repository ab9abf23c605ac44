#pragma once
#include "engine/core/Ref.hpp"
#include "game/data/PhotoItemData.hpp"
#include "game/shell/PoolManager.hpp"
#include "game/shell/ViewBase.hpp"

#include <memory>

namespace eng {
class Button;
class Image;
class Node;
}  // namespace eng
class RoleBody;

/// One slot of the gallery: the photographed scene drawn again from its record at thumbnail scale
/// (background, character, stickers), or an empty slot for a record without an outfit.
class PhotoItem final : public ViewBase {
public:
    static constexpr const char* kClassName = "PhotoItem";
    const char* TypeName() const override { return kClassName; }
    /// The character's scale in a thumbnail.
    static constexpr float kRoleScale = 0.25f;

    eng::Ref<eng::Button> btnItem;
    eng::Ref<eng::Image> imgBg;
    eng::Ref<eng::Node> gorect;
    eng::Ref<RoleBody> roleBody;
    PoolManager decoPool;

    const std::shared_ptr<PhotoItemData>& Data() const { return _data; }
    /// Whether the slot holds a photo (its record has an outfit).
    bool HasPhoto() const { return _data && !_data->dicBodyID.empty(); }

    /// Draws the record (an empty slot for none).
    void Open(const ViewDataPtr& data) override;
    void Close() override;
    void RegisterButtons() override;
    void OnClickedItem();

protected:
    void DeclareBindings() override;

private:
    std::shared_ptr<PhotoItemData> _data;
};
