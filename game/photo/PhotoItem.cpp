/*
 * Draws a gallery slot by building the photographed scene again from its record; the saved picture
 * file is never read here. Open works from back to front: background, then character, then
 * stickers, because the stickers hang on a layer that belongs to the character's body. A record
 * without an outfit stops early and leaves the slot empty. A click hands the slot itself to the
 * callback stored in the record.
 */
#include "game/photo/PhotoItem.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "game/character/RoleBody.hpp"
#include "game/data/DressConfig.hpp"
#include "game/data/PieceConfig.hpp"
#include "game/data/TypeConfig.hpp"
#include "game/photo/DecorateItem.hpp"
#include "game/photo/TextureTool.hpp"
#include "game/shell/Global.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <iterator>

void PhotoItem::DeclareBindings() {
    Bind("", btnItem);
    Bind("gorect", gorect);
    Bind("gorect/imgBg", imgBg);
    Bind("gorect/Role", roleBody);
}

void PhotoItem::RegisterButtons() {
    AddClick(btnItem, [this] { OnClickedItem(); });
}

void PhotoItem::Open(const ViewDataPtr& data) {
    ViewBase::Open(data);
    _data = DataAs<PhotoItemData>(data);
    if (!_data) _data = std::make_shared<PhotoItemData>();
    // Runs before the empty-slot return, so a reused slot does not keep the stickers of the record
    // it showed before.
    decoPool.Clear();
    if (roleBody) roleBody->node().SetActive(false);
    if (!HasPhoto()) {
        if (imgBg) imgBg->node().SetActive(false);
        return;
    }
    if (imgBg) {
        imgBg->node().SetActive(true);
        // A record without a background takes the type's DefID. The default is written back into
        // the shared record, so the outfit copied for the character below carries it too.
        std::int32_t bgId = _data->dicBodyID.Get(GoodsType::BackGround, 0);
        auto* types = Global::GetData<TypeConfig>();
        const TypeData* first = types ? types->GetDataByID(GoodsType::BackGround) : nullptr;
        if (bgId <= 0 && first) {
            bgId = first->DefID;
            _data->dicBodyID[GoodsType::BackGround] = bgId;
        }
        auto* dress = Global::GetData<DressConfig>();
        auto* pieces = Global::GetData<PieceConfig>();
        const DressData* item = bgId > 0 && dress ? dress->GetDataByID(bgId) : nullptr;
        const PieceData* piece =
            item && !item->ContainPieceID.empty() && pieces ? pieces->GetDataByID(item->ContainPieceID.front()) : nullptr;
        if (piece) {
            TextureTool::getInstance().LoadSprite(imgBg.Get(), piece->ImgName, item->IsLocalRes,
                                                  [](eng::Image* img, std::shared_ptr<eng::Sprite> s) {
                                                      if (img && s) img->sprite = std::move(s);
                                                  });
        }
    }
    RoleBody* body = roleBody.Get();
    if (!body) return;
    body->node().SetActive(true);
    // The scale and the Album mode go into a fresh object, so the record keeps just what was
    // photographed.
    auto role = std::make_shared<RoleBodyData>();
    role->dicBodyID = _data->dicBodyID;
    role->dicMaskSwitch = _data->dicMaskSwitch;
    role->scale = kRoleScale;
    role->primpType = PrimpType::Album;
    body->ReView(role);
    // Has to follow ReView, which is given the outfit first. Without a sticker layer the thumbnail
    // ends with background and character.
    if (body->ListImgSticker.empty() || !body->ListImgSticker.front()) return;
    eng::Node* layer = &body->ListImgSticker.front()->node();
    int unreadable = 0;
    for (const GoodsData& g : _data->listDeco) {
        const float numbers[] = {g.goodsPos.x,       g.goodsPos.y,       g.goodsPos.z,    g.goodsIconScale.x,
                                 g.goodsIconScale.y, g.goodsIconScale.z, g.goodsItemScale, g.goodsRotate};
        // A damaged record's sticker is left out rather than drawn at an infinite scale.
        if (!std::all_of(std::begin(numbers), std::end(numbers), [](float v) { return std::isfinite(v); })) {
            // Counted here and logged once after the loop, so a record with many bad stickers
            // gives one line.
            ++unreadable;
            continue;
        }
        auto d = std::make_shared<DecorateData>();
        d->dressID = g.goodsValue;
        d->itemScale = g.goodsItemScale;
        d->iconScale = g.goodsIconScale;
        d->rotate = g.goodsRotate;
        d->isTouch = false;
        DecorateItem* sticker = decoPool.Get<DecorateItem>(d, layer);
        // A sticker may have closed itself inside Get; its node is then left alone.
        if (!sticker || sticker->GetStatu() != ViewStatu::开启) continue;
        sticker->node().rect.anchoredPosition = {g.goodsPos.x, g.goodsPos.y};
        sticker->node().rect.z = g.goodsPos.z;
    }
    if (unreadable > 0)
        eng::Log::Error("PhotoItem", fmt::format("photo {}: {} sticker(s) with numbers that are not finite are left out",
                                                 _data->localPath, unreadable));
}

void PhotoItem::Close() {
    ViewBase::Close();
    decoPool.Clear();
}

void PhotoItem::OnClickedItem() {
    if (HasPhoto() && _data->clickedCallback) _data->clickedCallback(this);
}
