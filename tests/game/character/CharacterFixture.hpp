#pragma once
#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"
#include "engine/io/Prefs.hpp"
#include "engine/io/WebRequest.hpp"
#include "engine/render/DecodeQueue.hpp"
#include "engine/ui/Mask.hpp"
#include "engine/render/Material.hpp"
#include "engine/ui/Particles.hpp"
#include "engine/template/ComponentFactory.hpp"
#include "engine/template/Template.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Canvas.hpp"
#include "game/GameBoot.hpp"
#include "game/character/CharacterComponents.hpp"
#include "game/character/RoleBody.hpp"
#include "game/character/RolePartIcon.hpp"
#include "game/data/DressConfig.hpp"
#include "game/data/PieceConfig.hpp"
#include "game/data/Storage.hpp"
#include "game/data/TypeConfig.hpp"
#include "game/photo/TextureTool.hpp"
#include "game/shell/EventHub.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/ViewManager.hpp"
#include "sdk/device/FakeDevice.hpp"
#include "tests/support/PictureServer.hpp"
#include "tests/support/Pump.hpp"
#include "tests/support/TestSupport.hpp"
#include "tests/support/GameStatics.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace chartest {

/// A small catalogue over the real wardrobe pictures. Ids name what they are:
///   Body 300 fair, 301 honey, 302 cocoa (three skin tones, in that table order)
///   BackGround 100 (its extra icon); Hair 1100 (default); Light 200 (two pieces)
///   Top 400 tee (tucks, mask), 401 tank (does not tuck, mask), 402 turtleneck (tucks, opacity by
///       body [1, 0.5]), 403 an ad top (locked)
///   Pants 500 jeans (mask), 501 an ad pair (locked); Skirts 600 pleats (mask), 601 denim without
///       a mask picture; Dress 700 sundress (mask), 701 gown (mask)
///   Shoes 1000 kneeboots (mask), 1001 sneakers (no mask), 1002 flats with no piece at position 1
///   Hat 1800 beret (mask), 1801 a hat without a mask picture; Underwear 2200 (default)
///   Socks 800 (opens the "other categories" coin tosses of random dressing)
///   Make-up: Blusher 2400 [1, 0.5]; Eyes 2500 (default), 2501; Eyeliner 2700; Eyelash 2900;
///   Lipstick 3000, 3001 (locked)
/// Exclusions as in the game: Top excludes Dress; Pants Dress and Skirts; Skirts Dress and Pants;
/// Dress Top, Pants and Skirts.
inline constexpr std::string_view kTypes = R"({"data_cache":[
  {"ID":1,"PrimpTy":0,"IsOpen":true,"DefID":0},
  {"ID":2,"PrimpTy":0,"IsOpen":true,"DefID":0},
  {"ID":3,"PrimpTy":0,"IsOpen":true,"DefID":300},
  {"ID":4,"PrimpTy":0,"IsOpen":true,"DefID":0,"ListExclusion":[7]},
  {"ID":5,"PrimpTy":0,"IsOpen":true,"DefID":0,"ListExclusion":[7,6]},
  {"ID":6,"PrimpTy":0,"IsOpen":true,"DefID":0,"ListExclusion":[7,5]},
  {"ID":7,"PrimpTy":0,"IsOpen":true,"DefID":0,"ListExclusion":[4,5,6]},
  {"ID":8,"PrimpTy":0,"IsOpen":true,"DefID":0},
  {"ID":10,"PrimpTy":0,"IsOpen":true,"DefID":0},
  {"ID":11,"PrimpTy":0,"IsOpen":true,"DefID":1100},
  {"ID":18,"PrimpTy":0,"IsOpen":true,"DefID":0},
  {"ID":21,"PrimpTy":0,"IsOpen":false,"DefID":0},
  {"ID":22,"PrimpTy":0,"IsOpen":true,"DefID":2200},
  {"ID":24,"PrimpTy":1,"IsOpen":true,"DefID":0},
  {"ID":25,"PrimpTy":1,"IsOpen":true,"DefID":2500},
  {"ID":27,"PrimpTy":1,"IsOpen":true,"DefID":0},
  {"ID":29,"PrimpTy":1,"IsOpen":true,"DefID":0},
  {"ID":30,"PrimpTy":1,"IsOpen":true,"DefID":0},
  {"ID":31,"PrimpTy":2,"IsOpen":false,"DefID":0}]})";

inline constexpr std::string_view kDresses = R"({"data_cache":[
  {"ID":100,"GoodsTy":1,"SellType":0,"ContainPieceID":[1001],"ImgExtraIcon":"ItemIcon/BackGround/10100011","ListHueVal":[0.2,1,1]},
  {"ID":300,"GoodsTy":3,"SellType":0,"ContainPieceID":[3001,3002,3003,3004,3005],"EffIndex":0},
  {"ID":301,"GoodsTy":3,"SellType":1,"ContainPieceID":[3011,3012,3003,3004,3005],"EffIndex":0},
  {"ID":302,"GoodsTy":3,"SellType":1,"ContainPieceID":[3021,3022,3003,3004,3005],"EffIndex":0},
  {"ID":1100,"GoodsTy":11,"SellType":0,"ContainPieceID":[11001,11002],"EffIndex":1,"ListHueVal":[0,1,1]},
  {"ID":200,"GoodsTy":2,"SellType":1,"ContainPieceID":[2001,2002],"EffIndex":1},
  {"ID":400,"GoodsTy":4,"SellType":1,"ContainPieceID":[4001,4002,4003],"IsTrck":true,"ImgMask":"Doll/Top/tee_mask","EffIndex":2,"ListHueVal":[0.5,1,1],"PartIconPos":{"x":30,"y":80},"PartIconScale":0.2},
  {"ID":401,"GoodsTy":4,"SellType":1,"ContainPieceID":[4011,0,4013],"IsTrck":false,"ImgMask":"Doll/Top/tank_mask","EffIndex":2},
  {"ID":402,"GoodsTy":4,"SellType":1,"ContainPieceID":[4021,4022,4023],"IsTrck":true,"ImgMask":"Doll/Top/turtleneck_mask","EffIndex":2,"ListAlpha":[1,0.5]},
  {"ID":403,"GoodsTy":4,"SellType":3,"ContainPieceID":[4001,4002,4003],"IsTrck":true,"ImgMask":"Doll/Top/tee_mask","EffIndex":2},
  {"ID":500,"GoodsTy":5,"SellType":1,"ContainPieceID":[5001,5002],"ImgMask":"Doll/Pants/jeans_mask","EffIndex":1},
  {"ID":501,"GoodsTy":5,"SellType":3,"ContainPieceID":[5001,5002],"ImgMask":"Doll/Pants/jeans_mask","EffIndex":1},
  {"ID":600,"GoodsTy":6,"SellType":1,"ContainPieceID":[6001,6002],"ImgMask":"Doll/Skirts/pleats_mask","EffIndex":1},
  {"ID":601,"GoodsTy":6,"SellType":1,"ContainPieceID":[0,6012],"ImgMask":"","EffIndex":1},
  {"ID":700,"GoodsTy":7,"SellType":1,"ContainPieceID":[7001,7002],"ImgMask":"Doll/Dress/sundress_mask","EffIndex":1},
  {"ID":701,"GoodsTy":7,"SellType":1,"ContainPieceID":[7011,7012],"ImgMask":"Doll/Dress/gown_mask","EffIndex":1},
  {"ID":800,"GoodsTy":8,"SellType":1,"ContainPieceID":[8001],"EffIndex":0},
  {"ID":1000,"GoodsTy":10,"SellType":1,"ContainPieceID":[10001,10002],"ImgMask":"Doll/Shoes/kneeboots_mask","EffIndex":1},
  {"ID":1001,"GoodsTy":10,"SellType":1,"ContainPieceID":[10011,10012],"EffIndex":1},
  {"ID":1002,"GoodsTy":10,"SellType":1,"ContainPieceID":[10021,0],"ImgMask":"Doll/Shoes/ankleboots_mask","EffIndex":0},
  {"ID":1800,"GoodsTy":18,"SellType":1,"ContainPieceID":[0,18001],"ImgMask":"Doll/Hat/beret_mask","EffIndex":1},
  {"ID":1801,"GoodsTy":18,"SellType":1,"ContainPieceID":[0,18011],"EffIndex":1},
  {"ID":2200,"GoodsTy":22,"SellType":0,"ContainPieceID":[22001,22002],"EffIndex":1},
  {"ID":2400,"GoodsTy":24,"PrimpTy":1,"SellType":1,"ContainPieceID":[24001],"ListAlpha":[1,0.5]},
  {"ID":2500,"GoodsTy":25,"PrimpTy":1,"SellType":0,"ContainPieceID":[25001]},
  {"ID":2501,"GoodsTy":25,"PrimpTy":1,"SellType":1,"ContainPieceID":[25011]},
  {"ID":2700,"GoodsTy":27,"PrimpTy":1,"SellType":1,"ContainPieceID":[27001]},
  {"ID":2900,"GoodsTy":29,"PrimpTy":1,"SellType":1,"ContainPieceID":[29001]},
  {"ID":3000,"GoodsTy":30,"PrimpTy":1,"SellType":1,"ContainPieceID":[30001]},
  {"ID":3001,"GoodsTy":30,"PrimpTy":1,"SellType":3,"ContainPieceID":[30011]}]})";

inline constexpr std::string_view kPieces = R"({"data_cache":[
  {"ID":3001,"ImgName":"Doll/Body/fair_0"},{"ID":3002,"ImgName":"Doll/Body/fair_1"},
  {"ID":3011,"ImgName":"Doll/Body/honey_0"},{"ID":3012,"ImgName":"Doll/Body/honey_1"},
  {"ID":3021,"ImgName":"Doll/Body/cocoa_0"},{"ID":3022,"ImgName":"Doll/Body/cocoa_1"},
  {"ID":3003,"ImgName":"Doll/Body/makeup_2"},{"ID":3004,"ImgName":"Doll/Body/makeup_3"},{"ID":3005,"ImgName":"Doll/Body/makeup_4"},
  {"ID":11001,"ImgName":"Doll/Hair/long_0"},{"ID":11002,"ImgName":"Doll/Hair/long_1"},
  {"ID":2001,"ImgName":"Doll/Light/sparkle_0"},{"ID":2002,"ImgName":"Doll/Light/sparkle_1"},
  {"ID":4001,"ImgName":"Doll/Top/tee_0"},{"ID":4002,"ImgName":"Doll/Top/tee_1"},{"ID":4003,"ImgName":"Doll/Top/tee_2"},
  {"ID":4011,"ImgName":"Doll/Top/tank_0"},{"ID":4013,"ImgName":"Doll/Top/tank_2"},
  {"ID":4021,"ImgName":"Doll/Top/turtleneck_0"},{"ID":4022,"ImgName":"Doll/Top/turtleneck_1"},
  {"ID":4023,"ImgName":"Doll/Top/turtleneck_2"},
  {"ID":5001,"ImgName":"Doll/Pants/jeans_0"},{"ID":5002,"ImgName":"Doll/Pants/jeans_1"},
  {"ID":6001,"ImgName":"Doll/Skirts/pleats_0"},{"ID":6002,"ImgName":"Doll/Skirts/pleats_1"},
  {"ID":6012,"ImgName":"Doll/Skirts/denim_1"},
  {"ID":7001,"ImgName":"Doll/Dress/sundress_0"},{"ID":7002,"ImgName":"Doll/Dress/sundress_1"},
  {"ID":7011,"ImgName":"Doll/Dress/gown_0"},{"ID":7012,"ImgName":"Doll/Dress/gown_1"},
  {"ID":8001,"ImgName":"Doll/Socks/frills_0"},
  {"ID":10001,"ImgName":"Doll/Shoes/kneeboots_0"},{"ID":10002,"ImgName":"Doll/Shoes/kneeboots_1"},
  {"ID":10011,"ImgName":"Doll/Shoes/sneakers_0"},{"ID":10012,"ImgName":"Doll/Shoes/sneakers_1"},
  {"ID":10021,"ImgName":"Doll/Shoes/flats_0"},
  {"ID":18001,"ImgName":"Doll/Hat/beret_1"},{"ID":18011,"ImgName":"Doll/Hat/beanie_1"},
  {"ID":22001,"ImgName":"Doll/Underwear/cami_0"},{"ID":22002,"ImgName":"Doll/Underwear/cami_1"},
  {"ID":24001,"ImgName":"Doll/Blusher/rosy_0"},
  {"ID":25001,"ImgName":"Doll/Eyes/hazel_0"},{"ID":25011,"ImgName":"Doll/Eyes/sky_0"},
  {"ID":27001,"ImgName":"Doll/Eyeliner/fine_0"},{"ID":29001,"ImgName":"Doll/Eyelash/natural_0"},
  {"ID":30001,"ImgName":"Doll/Lipstick/natural_0"},{"ID":30011,"ImgName":"Doll/Lipstick/cherry_0"}]})";

/// A headless scene with a clean game state, an in-memory save store, the character's components
/// registered and a canvas to put characters on.
class CharacterTest : public SceneTest {
protected:
    void SetUp() override {
        eng::Log::SetEcho(false);
        StartGameProcess();
        RegisterGameComponents(eng::ComponentFactory::Instance());
        RegisterCharacterComponents(eng::ComponentFactory::Instance());
        SceneTest::SetUp();
        // Download time-outs run on a clock that only a test moves: a held picture must not time
        // out because the machine is slow or busy.
        eng::WebClient::SetClock([] { return 0.0; });
        canvas_ = scene().CreateNode("Canvas");
        canvas_->rect.Stretch();
        canvas_->AddComponent<eng::Canvas>();
        canvas_->AddComponent<eng::CanvasScaler>();
    }
    void TearDown() override {
        // Pictures and tweens hold textures and nodes of the harness: drop them before it goes.
        DropSceneResources();
        SceneTest::TearDown();
        EndGameProcess();
    }

    /// The small catalogue above (or other tables given as text).
    void LoadTables(std::string_view types = kTypes, std::string_view dresses = kDresses,
                    std::string_view pieces = kPieces) {
        Global::config_datas.clear();
        Global::config_datas.push_back(TypeConfig::FromText(types, "fixture types"));
        Global::config_datas.push_back(PieceConfig::FromText(pieces, "fixture pieces"));
        Global::config_datas.push_back(DressConfig::FromText(dresses, "fixture items"));
    }

    /// A character from the template under the canvas; null (test fails) when it cannot be built.
    RoleBody* MakeBody(eng::Node* parent = nullptr) {
        eng::Node* n = eng::Templates::InstantiateUnder("RoleBody", parent ? *parent : *canvas_);
        if (!n) {
            ADD_FAILURE() << "layouts/RoleBody.json could not be built";
            return nullptr;
        }
        auto* body = n->GetComponent<RoleBody>();
        if (!body) ADD_FAILURE() << "the template carries no RoleBody";
        return body;
    }

    /// A fresh default record shown on `body` (scale 1 unless given).
    std::shared_ptr<RoleBodyData> Show(RoleBody& body, float scale = 1, PrimpType mode = PrimpType::DressUp) {
        auto data = std::make_shared<RoleBodyData>();
        data->scale = scale;
        data->primpType = mode;
        body.ReView(data);
        return data;
    }

    /// A part icon from its template under the canvas.
    RolePartIcon* MakeIcon() {
        eng::Node* n = eng::Templates::InstantiateUnder("RolePartIcon", *canvas_);
        if (!n) {
            ADD_FAILURE() << "layouts/RolePartIcon.json could not be built";
            return nullptr;
        }
        auto* icon = n->GetComponent<RolePartIcon>();
        if (!icon) ADD_FAILURE() << "the template carries no RolePartIcon";
        return icon;
    }
    static std::vector<std::string> Pictures(const RolePartIcon& icon, GoodsType gty) {
        std::vector<std::string> out;
        if (const auto* list = icon.ImagesOf(gty))
            for (const auto& ref : *list) {
                const eng::Image* img = ref.Get();
                if (!img) out.push_back("-");
                else if (!img->sprite || img->sprite == icon.SprSpace) out.push_back("");
                else out.push_back(img->sprite->name);
            }
        return out;
    }

    /// The sprite names on a category's layers ("" for the empty picture, "-" for a layer that
    /// has no image).
    static std::vector<std::string> Pictures(const RoleBody& body, GoodsType gty) {
        std::vector<std::string> out;
        if (const auto* list = body.GetImgList(gty))
            for (const auto& ref : *list) {
                const CustomImage* img = ref.Get();
                if (!img) out.push_back("-");
                else if (!img->sprite || img->sprite == body.SprSpace) out.push_back("");
                else out.push_back(img->sprite->name);
            }
        return out;
    }
    static CustomImage* Layer(const RoleBody& body, GoodsType gty, size_t i) {
        const auto* list = body.GetImgList(gty);
        return list && i < list->size() ? (*list)[i].Get() : nullptr;
    }
    bool PumpUntil(const std::function<bool()>& done) { return ::PumpUntil(h(), done); }
    bool Settle() { return SettleLoads(h()); }

    eng::Node* canvas_ = nullptr;
};

}  // namespace chartest
