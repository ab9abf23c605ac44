#pragma once
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"
#include "game/shell/ViewBase.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace eng {
class Image;
class Node;
struct PointerEvent;
}  // namespace eng
class DecorateItem;
class SelectedController;

/// Where one sticker is and how it is turned: the record a photo keeps of each of its stickers.
class DecorateData final : public ViewData {
public:
    std::int32_t dressID = 0;
    /// Uniform scale of the whole sticker.
    float itemScale = 1;
    /// Scale of the picture; x is -1 while the sticker is mirrored.
    eng::Vec3 iconScale{1, 1, 1};
    /// Position within the sticker layer.
    eng::Vec3 pos{0, 0, 0};
    /// Degrees, counter-clockwise.
    float rotate = 0;
    std::function<void(DecorateItem*)> closeCallBack;
    /// The studio's stickers follow the finger; the gallery's copies only show.
    bool isTouch = false;
};

/// One sticker over the photo studio's scene (or a copy of one in a gallery thumbnail): its picture,
/// dragged by its body while it is touchable. Pooled; the selection frame and its handles belong to
/// the SelectedController on the same object.
class DecorateItem final : public ViewBase {
public:
    static constexpr const char* kClassName = "DecorateItem";
    const char* TypeName() const override { return kClassName; }

    eng::Ref<eng::Image> imgDeco;
    eng::Ref<eng::Node> rectDeco;
    eng::Ref<SelectedController> selected;
    /// Made once, when the pooled object is first initialised.
    std::string uniqueId;

    const std::shared_ptr<DecorateData>& Data() const { return _data; }

    /// Keeps the record (an empty one when `data` is none) and names the sticker for its frame.
    void Init(const ViewDataPtr& data) override;
    /// Shows the record: scale, mirror and turn, at the layer's centre; then the picture.
    void Open(const ViewDataPtr& data) override;
    void RegisterEvent() override;
    /// A touchable sticker closes itself (its owner's callback first).
    void OnClickedClose();

    // Called by the object's touch relay (the sticker itself asks the event system for nothing).
    void OnPointerDown(eng::PointerEvent& e) override;
    void OnDrag(eng::PointerEvent& e) override;
    void OnPointerUp(eng::PointerEvent& e) override;

    /// Whether this sticker is the one selected now.
    bool IsSelected() const;

protected:
    void DeclareBindings() override;

private:
    /// Closes a sticker whose picture cannot be found, through its owner when it has one.
    void CloseSelf(const std::string& why);

    std::shared_ptr<DecorateData> _data;
    eng::Vec2 offset_{0, 0};
    bool dragging_ = false;
};
